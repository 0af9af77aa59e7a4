/*
 * Tests the debug screen for ad settings by working its controls and then reading the user
 * defaults, the ad fetcher and the ad request for the effect. The fixture's helpers fetch cells by
 * section and row, flip switches and answer the keyword dialog. They all use the screen that
 * show() creates, so the fixture's tests call show() first. The phone case builds its own harness,
 * because the number of feed toggle rows depends on the device idiom.
 */
#include "debug/HVQAdsBetaSettingsViewController.h"

#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdRequest.h"
#include "config/HVQDefaults.h"
#include "config/HVQNewsRouter.h"
#include "config/UserDefaultsBetaSettings.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using Screen = HVQAdsBetaSettingsViewController;
using ui::testing::Alerts;

namespace {

class AdsDebugScreenTest : public ::testing::Test {
protected:
    // Sets the resource path before the screen is made, so that resources are found while it is
    // built. The final run lets the table lay itself out.
    void show(ui::testing::Harness& harness)
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        screen = core::make<Screen>();
        harness.window().setRootViewController(core::make<ui::NavigationController>(screen));
        harness.runUntilIdle();
    }
    void TearDown() override
    {
        // The fetcher is shared by the whole process; without the reset, ads disabled in one test
        // would stay disabled in the next.
        HVQAdFetcher::resetForTesting();
        core::Bundle::resetForTesting();
    }
    std::shared_ptr<ui::TableViewCell> cell(long section, long row)
    {
        // Asks the screen as the table's data source, so the row need not be on display.
        return screen->cellForRowAtIndexPath(screen->tableView(), ui::IndexPath::forRow(row, section));
    }
    std::shared_ptr<HVQBetaSettingsFeedTogglesTableViewCell> toggle(long row)
    {
        // Section 2 holds the feed toggles. Another type of cell gives null, which is why callers
        // check the result before using it.
        return std::dynamic_pointer_cast<HVQBetaSettingsFeedTogglesTableViewCell>(cell(2, row));
    }
    void flip(long section)
    {
        auto control = std::dynamic_pointer_cast<ui::Switch>(cell(section, 0)->accessoryView());
        ASSERT_TRUE(control);
        // The state is set first and the event is sent by hand afterwards, so a handler that reads
        // isOn() finds the new value.
        control->setOn(!control->isOn());
        control->sendActionsForControlEvents(ui::ControlEventValueChanged);
    }
    // Types into the keyword dialog and answers it.
    void keyword(std::string typed, char const* button)
    {
        // Section 0, row 1 is the keyword row. The run that follows lets the dialog come up before
        // Alerts::top() looks for it, and the one after the tap lets the answer take effect.
        screen->didSelectRowAtIndexPath(screen->tableView(), { 0, 1 });
        harness.runUntilIdle();
        auto top = Alerts::top();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->alertTitle(), "Set Custom Keyword");
        EXPECT_EQ(top->alertMessage(), "Enter a custom keyword below.");
        top->alertTextFields()[0]->text = std::move(typed);
        ASSERT_TRUE(Alerts::tap(button));
        harness.runUntilIdle();
    }

    ui::testing::Harness harness;
    std::shared_ptr<Screen> screen;
    core::UserDefaults& defaults = core::UserDefaults::standard();
};

}

TEST_F(AdsDebugScreenTest, SectionsRowsAndTheSwitchesThatTakeEffectAtOnce)
{
    show(harness);
    auto& table = screen->tableView();
    EXPECT_EQ(screen->title(), "Ads");
    ASSERT_EQ(screen->numberOfSectionsInTableView(table), 3);
    EXPECT_EQ(screen->titleForHeaderInSection(table, 0), "Ads");
    EXPECT_EQ(screen->titleForHeaderInSection(table, 1), "Ad Environment");
    EXPECT_EQ(screen->titleForHeaderInSection(table, 2), "Feed Toggles");
    EXPECT_EQ(cell(0, 0)->textLabel()->text(), "Disable Ads");
    EXPECT_EQ(cell(0, 0)->reuseIdentifier(), Screen::switchCellIdentifier);
    EXPECT_EQ(cell(0, 1)->textLabel()->text(), "Debug Keyword: None");
    EXPECT_EQ(cell(0, 1)->reuseIdentifier(), Screen::standardCellIdentifier);
    EXPECT_EQ(cell(1, 0)->textLabel()->text(), "Ad Staging");
    ASSERT_EQ(screen->numberOfRowsInSection(table, 2), 2) << "the tablet has the interstitial cap";
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, { 2, 0 }), 100);

    // One flip has to reach both the stored setting and the live fetcher, with no restart between.
    flip(0);
    EXPECT_TRUE(HVQDefaults::areAdsDisabled());
    EXPECT_TRUE(HVQAdFetcher::sharedFetcher().isDisabled());
    flip(1);
    EXPECT_EQ(HVQNewsRouter::adFetcherEnvironment(), 1);
    // The cell is requested again, so its switch shows the stored environment and not merely the
    // state that flip() set.
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::Switch>(cell(1, 0)->accessoryView())->isOn());
    flip(1);
    EXPECT_EQ(defaults.objectForKey(HVQNewsRouterAdFetcherEnvironmentDefaultsKey).integerValue(), 0)
        << "off stores 0, it does not remove the value";
    // Tells a stored 0 from an absent value, which the number alone might not.
    EXPECT_FALSE(defaults.objectForKey(HVQNewsRouterAdFetcherEnvironmentDefaultsKey).isNull());
}

TEST_F(AdsDebugScreenTest, TheKeywordIsStoredTrimmedLowerCasedAndRemovedWhenCleared)
{
    show(harness);
    struct Case {
        char const* typed;
        char const* button;
        std::optional<std::string> stored;
        char const* row;
    };
    // The rows build on each other, since each starts from the keyword the one before left. "
    // NoFill \n" is trimmed and lower-cased to "nofill". Blanks alone and Cancel both keep it, and
    // only a truly empty text confirmed with OK removes it.
    Case const cases[] = {
        { "  NoFill \n", "OK", "nofill", "Debug Keyword: nofill" },
        { "   ", "OK", "nofill", "Debug Keyword: nofill" },
        { "malformed", "Cancel", "nofill", "Debug Keyword: nofill" },
        { "", "OK", std::nullopt, "Debug Keyword: None" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.typed);
        keyword(c.typed, c.button);
        // An absent keyword is an empty optional, not an empty string, and the row then reads
        // "None".
        EXPECT_EQ(HVQAdRequest::debugKeyword(), c.stored);
        EXPECT_EQ(cell(0, 1)->textLabel()->text(), c.row);
    }
}

TEST_F(AdsDebugScreenTest, CapOverridesLiveUnderTheirOwnKeysAndReachTheFetcher)
{
    show(harness);
    defaults.set("MaximumInterstitialAdsPerSession", core::Value(std::int64_t(3)));
    defaults.set("HVQDefaultsKeyMaxAdsPerArticle", core::Value(std::int64_t(4)));
    // A number override counts only for the keys the testers listed.
    defaults.set(HVQBetaExceptionsKey, core::Value::array({ core::Value("MaximumInterstitialAdsPerSession") }));
    // The defaults were changed after the screen was shown, so the table has to fetch its rows
    // again to display them.
    screen->tableView().reloadData();
    auto articleAds = toggle(0);
    ASSERT_TRUE(articleAds);
    EXPECT_EQ(articleAds->titleLabel().text(), "Max Article Ads");
    EXPECT_EQ(articleAds->keyLabel().text(), "HVQDefaultsKeyMaxAdsPerArticle");
    EXPECT_EQ(articleAds->slider()->maximumValue(), 12);
    EXPECT_EQ(articleAds->slider()->value(), 4);
    EXPECT_EQ(articleAds->sliderLabel()->text(), "4");
    // The slider shows the feed's value but cannot be moved until the customize switch is on.
    EXPECT_FALSE(articleAds->slider()->isEnabled());
    // Takes the cell from the table itself, unlike toggle(), because the frame of the key label is
    // compared below and needs the table's layout.
    auto shown = std::dynamic_pointer_cast<HVQBetaSettingsFeedTogglesTableViewCell>(
        screen->tableView().cellForRowAtIndexPath({ 2, 0 }));
    ASSERT_TRUE(shown);
    EXPECT_LE(shown->keyLabel().sizeThatFits({}).height, shown->keyLabel().frame().size.height)
        << "the key line is drawn, not clipped away";

    auto cap = toggle(1);
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->titleLabel().text(), "Max Interstitials per Session");
    EXPECT_EQ(cap->slider()->maximumValue(), 10);
    // The handlers are called directly after the controls are set. The switch comes first, as it
    // turns the override on and enables the slider; the slider then supplies the number.
    cap->customizeSwitch()->setOn(true);
    cap->handleCustomizeSwitchEvent();
    cap->slider()->setValue(6.4);
    cap->handleSliderEvent();
    // The override is kept under the feed's key with "BetaOverride" appended. The slider position
    // 6.4 is stored as the whole number 6, the feed's own 3 is untouched, and the fetcher reports
    // 6.
    EXPECT_EQ(defaults.objectForKey("MaximumInterstitialAdsPerSessionBetaOverride").doubleValue(), 6);
    EXPECT_EQ(defaults.objectForKey("MaximumInterstitialAdsPerSession").integerValue(), 3) << "the feed's value stays";
    EXPECT_EQ(HVQAdFetcher::maximumInterstitialsToShow(), 6u);
    EXPECT_TRUE(toggle(1)->slider()->isEnabled());
    ASSERT_TRUE(harness.writePNG("ads"));

    // The article-ads row has no delegate: its changes leave the cap alone.
    articleAds->customizeSwitch()->setOn(true);
    articleAds->handleCustomizeSwitchEvent();
    // Switching on creates an override for this key alone: the base value is still 4, and the
    // interstitial cap set before is still 6.
    EXPECT_TRUE(feedToggleBetaOverrideExistsForKey(defaults, "HVQDefaultsKeyMaxAdsPerArticle"));
    EXPECT_EQ(defaults.objectForKey("HVQDefaultsKeyMaxAdsPerArticle").integerValue(), 4);
    EXPECT_EQ(HVQAdFetcher::maximumInterstitialsToShow(), 6u);
}

TEST(AdsDebugScreenPhoneTest, APhoneHasNoInterstitialCapRow)
{
    // A plain TEST with a harness of its own, because the fixture's harness member stands for a
    // tablet.
    ui::testing::Harness phone(ui::testing::HarnessOptions {
        .orientation = ui::InterfaceOrientation::Portrait, .idiom = ui::UserInterfaceIdiom::Phone });
    core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
    auto screen = core::make<Screen>();
    phone.window().setRootViewController(core::make<ui::NavigationController>(screen));
    phone.runUntilIdle();
    EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(), 2), 1);
    // There is no fixture to tidy up here, so the resource path is reset by hand.
    core::Bundle::resetForTesting();
}
