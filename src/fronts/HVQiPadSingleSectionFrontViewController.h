#pragma once

#include "fronts/HVQiPadSectionFrontViewController.h"

#include <string_view>

inline constexpr std::string_view HVQViewControllerViewWillDisappearNotification
    = "HVQViewControllerViewWillDisappearNotification";
inline constexpr std::string_view HVQViewControllerViewDidDisappearNotification
    = "HVQViewControllerViewDidDisappearNotification";

// One section alone, fully expanded, under an opaque bar with its title and
// the navigation controller's back button; pushed by the main front for a
// section it does not show.
class HVQiPadSingleSectionFrontViewController : public HVQiPadSectionFrontViewController {
public:
    std::string className() const override { return "HVQiPadSingleSectionFrontViewController"; }

    std::shared_ptr<HVQSection> section() const;
    // Keeps the shown section's paid-post ad on the new section; null empties the list.
    void setSection(std::shared_ptr<HVQSection> const& section);

    bool homepageNeedsToBeMovedToFrontOfSections(Sections const&) const override { return false; }
    bool sectionIsExpanded(HVQSection const&) const override { return true; }
    bool layoutShouldIncludeAddMoreSectionsFooter() const override { return false; }
    void setNavigationBarTransparent(bool) override { }
    void setupLeftBarButtonItems() override { }
    void syncOnscreenHeadersAndFooters() override { }
    void logPlatterEventIfNecessaryForSection(HVQSection const&) override { }
    void loadSections() override;
    void loadSectionsFromDataManager();
    void switchToSection(std::shared_ptr<HVQSection> const& section) override;
    void adjustNavigationBar();
    void handleRefresh() override;
    void handleSectionUpdated(core::Notification const& notification) override;
    void savedSectionDidUpdate() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
};
