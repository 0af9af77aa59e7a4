#pragma once

#include "model/HVQModelObject.h"

#include <memory>
#include <string_view>

class HVQAdResponse;

// A paid post placed among a front's items; it carries the ad response that
// fills its cell, none until the ad has loaded. Kept in memory only: its
// section never archives it.
class HVQPaidPostAd : public HVQModelObject {
public:
    std::string_view archiveClassName() const override { return "HVQPaidPostAd"; }
    void encodeWithCoder(core::KeyedArchiver&) const override { }

    std::shared_ptr<HVQAdResponse> const& sectionFrontAdResponse() const { return m_sectionFrontAdResponse; }
    void setSectionFrontAdResponse(std::shared_ptr<HVQAdResponse> response)
    {
        m_sectionFrontAdResponse = std::move(response);
    }

private:
    std::shared_ptr<HVQAdResponse> m_sectionFrontAdResponse;
};
