#pragma once

#include "debug/HVQBetaSettingsFeedTogglesViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/StaticTableViewController.h"

#include <string>

namespace ui {
class Switch;
}

// "Ads": switches ads off, points the ad fetcher at the staging ad server,
// sends a debug keyword with every request, and overrides the ad caps of
// the feed (each override under its own key, never the feed's value).
class HVQAdsBetaSettingsViewController : public ui::StaticTableViewController,
                                         public ui::AlertViewDelegate,
                                         public HVQBetaSettingsFeedTogglesTableViewCellDelegate {
public:
    static constexpr char const* switchCellIdentifier = "HVQAdsBetaSettingsViewControllerSwitchCellIdentifier";
    static constexpr char const* standardCellIdentifier = "HVQAdsBetaSettingsViewControllerStandardCellIdentifier";
    static constexpr char const* maxAdsPerArticleKey = "HVQDefaultsKeyMaxAdsPerArticle";
    static constexpr char const* maxInterstitialsKey = "MaximumInterstitialAdsPerSession";

    HVQAdsBetaSettingsViewController();
    std::string className() const override { return "HVQAdsBetaSettingsViewController"; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void setupTableViewSections();
    void setupAdsSection();
    void setupAdEnvironmentSection();
    void setupFeedTogglesSection();

    void adsDisabledSwitchValueChanged(ui::Switch& control);
    void adEnvironmentStagingSwitchValueChanged(ui::Switch& control);
    void presentKeywordAlert();

    // ui::AlertViewDelegate
    void clickedButtonAtIndex(ui::AlertView& alert, long index) override;
    // HVQBetaSettingsFeedTogglesTableViewCellDelegate
    void valueDidChange(HVQBetaSettingsFeedTogglesTableViewCell& cell) override;

private:
    std::weak_ptr<HVQAdsBetaSettingsViewController> weakSelf();
    void configureNumberCell(HVQBetaSettingsFeedTogglesTableViewCell& cell, std::string const& title,
        std::string const& key, double maximum, bool withDelegate);
};
