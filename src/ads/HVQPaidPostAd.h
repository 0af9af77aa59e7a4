#pragma once

#include <memory>

class HVQAdResponse;

// A paid post placed among a front's items; it carries the ad response that
// fills its cell, none until the ad has loaded.
class HVQPaidPostAd {
public:
    std::shared_ptr<HVQAdResponse> const& sectionFrontAdResponse() const { return m_sectionFrontAdResponse; }
    void setSectionFrontAdResponse(std::shared_ptr<HVQAdResponse> response)
    {
        m_sectionFrontAdResponse = std::move(response);
    }

private:
    std::shared_ptr<HVQAdResponse> m_sectionFrontAdResponse;
};
