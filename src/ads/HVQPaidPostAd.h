#pragma once

#include "model/HVQModelObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQAdResponse;
class HVQSection;

namespace ui {
class ViewController;
}

inline constexpr std::string_view HVQPaidPostAdDisabledSectionsDefault = "HVQPaidPostAdDisabledSectionsDefault";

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

    // The unique feed names of the sections that never show paid posts
    // (user defaults); nullopt removes the list.
    static void setPaidPostsDisabledSectionNames(std::optional<std::vector<std::string>> names);
    static std::vector<std::string> paidPostsDisabledSectionNames();
    // NO for the saved, recently viewed, numbered and multimedia sections
    // and for those in the disabled list.
    static bool paidPostsEnabledForSection(HVQSection const& section);

    // Asks the ad server for the section's paid post (a 300x250 creative
    // with "pos" = "paidpost"); the completion gets it, or null when there
    // is none (offline, no fill, a failure), on the main thread.
    static void fetchPaidPostForSection(std::shared_ptr<HVQSection> const& section,
        std::weak_ptr<ui::ViewController> presenter, long orientation,
        std::function<void(std::shared_ptr<HVQPaidPostAd>)> completion);

private:
    std::shared_ptr<HVQAdResponse> m_sectionFrontAdResponse;
};
