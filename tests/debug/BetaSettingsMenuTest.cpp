/*
 * Works through the debug settings menu: the layout of its sections, what each kind of row stores,
 * and the sheets, alerts and screens its taps open. The fixture mounts the menu in a navigation
 * controller with the network reported as unreachable, and records four notifications by name.
 * Helpers build a row anew from the data source, so a text or switch read after an action reflects
 * stored state and not an old cell. Tests flip, tap or answer a dialog, then compare the defaults,
 * the managers behind them, the rebuilt row and the recorded notifications.
 */
#include "debug/HVQBetaSettingsViewController.h"

#include "alerts/HVQNewsPellinoSubscriptionManager.h"
#include "alerts/HVQPellinoSubscription.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsHooks.h"
#include "analytics/HVQGoogleTagManagerProvider.h"
#include "comments/HVQCommentsManager.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "config/UserDefaultsBetaSettings.h"
#include "data/HVQDataManager.h"
#include "debug/HVQABBetaViewController.h"
#include "debug/HVQAdsBetaSettingsViewController.h"
#include "debug/HVQAnalyticsEventManager.h"
#include "debug/HVQBetaSettingsArticleAPIViewController.h"
#include "debug/HVQBetaSettingsBackgroundUpdatesTrackerViewController.h"
#include "debug/HVQBetaSettingsFeatureFlagTogglesViewController.h"
#include "debug/HVQBetaSettingsFeedTogglesViewController.h"
#include "debug/HVQDebugInteractionViewController.h"
#include "debug/HVQPackageTesting.h"
#include "debug/HVQSectionFreezer.h"
#include "debug/HVQiPadBetaSettingsSectionFrontViewController.h"
#include "foundation/HVQAlertView.h"
#include "media/ImageViewCropDisplay.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"
#include "settings/HVQAppRatingPromoDefaults.h"
#include "settings/HVQSettingsTableViewController.h"

#include "platform/core/Bundle.h"
#include "platform/core/Container.h"
#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/ProgressHUD.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>

using Menu = HVQBetaSettingsViewController;
using ui::testing::Alerts;

namespace {

// Holds the menu as the root of a navigation controller, so pushed screens are found on top of the
// stack and modal ones as its presented controller. Much of the state touched is process-wide,
// which is why TearDown resets the shared services one by one.
class BetaSettingsMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        // Edition changes and the preview would update the feeds; nothing here goes out.
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
        HVQRouter::setCustomFeedURLWithType(408);
        // The feed address is a loopback one, so a request that did go out would stay on this
        // machine.
        defaults.set(HVQDefaultsFeedEditableBaseURLKey, core::Value("http://127.0.0.1:9"));
        registerModelArchiveClasses();
        // The factory returns a general controller pointer, and null in store builds, so the
        // result is asserted before it is put on screen.
        menu = std::static_pointer_cast<Menu>(Menu::menuForSettings());
        ASSERT_TRUE(menu);
        navigation = core::make<ui::NavigationController>(menu);
        harness.window().setRootViewController(navigation);
        harness.runUntilIdle();
        // The observers are added once the menu is on screen, so whatever its own start posts is
        // not counted.
        auto& center = core::NotificationCenter::defaultCenter();
        for (auto name : { "HVQReloadCurrentSectionNotification", "HVQMemoryTestingToggleNotification",
                 "HVQEditionSelected", "HVQRouterBrovikEnvironmentDidChangeNotification" })
            observers.push_back(
                center.addObserver(name, nullptr, [this](core::Notification const& n) { posted.push_back(n.name); }));
    }
    void TearDown() override
    {
        HVQConfiguration::resetForTesting();
        HVQAnalytics::resetForTesting();
        HVQAnalyticsHooks::resetForTesting();
        ui::Pasteboard::resetForTesting();
        net::Reachability::resetForTesting();
        core::Bundle::resetForTesting();
    }

    std::shared_ptr<ui::TableViewCell> cell(long section, long row)
    {
        // Builds the cell through the data source, so it carries the state stored at this moment.
        // A cell the table already shows may be older.
        return menu->cellForRowAtIndexPath(menu->tableView(), ui::IndexPath::forRow(row, section));
    }
    std::string text(long section, long row)
    {
        auto c = cell(section, row);
        // A row without a cell or label reads as empty text, so a comparison fails with a message
        // and does not dereference null.
        return c && c->textLabel() ? c->textLabel()->text() : std::string();
    }
    std::shared_ptr<ui::Switch> switchAt(long section, long row)
    {
        // Null when the accessory is not a switch, which flip checks before it touches the
        // control.
        return std::dynamic_pointer_cast<ui::Switch>(cell(section, row)->accessoryView());
    }
    // Flips the row's switch as a finger would.
    void flip(long section, long row)
    {
        auto control = switchAt(section, row);
        // A failed ASSERT leaves only this helper and the calling test goes on, so the row is
        // printed to place the failure.
        ASSERT_TRUE(control) << section << "," << row;
        // The control changes first and the event follows, because the handler compares the switch
        // with the stored value.
        control->setOn(!control->isOn());
        control->sendActionsForControlEvents(ui::ControlEventValueChanged);
        harness.runUntilIdle();
    }
    void tap(long section, long row)
    {
        menu->didSelectRowAtIndexPath(menu->tableView(), ui::IndexPath::forRow(row, section));
        harness.runUntilIdle();
    }
    long rows(long section) { return menu->numberOfRowsInSection(menu->tableView(), section); }
    std::string hudText()
    {
        auto hud = HVQAlertView::sharedHUD();
        // Joins both labels so that a caller need not know which one holds the message, and gives
        // an empty string when no HUD is showing.
        return hud && hud->isShowing() ? hud->labelText() + hud->detailsLabelText() : std::string();
    }
    // A section the store holds, as after a launch with nothing kept.
    std::shared_ptr<HVQSection> storedSection(std::string const& feed, std::string const& title)
    {
        auto manager = HVQDataManager::sharedDataManager();
        // The store is loaded only if it has no dictionary yet, so a second call in one test adds
        // to the sections already there.
        if (!manager->sectionsDictionary())
            manager->loadSections();
        auto section = std::make_shared<HVQSection>();
        section->setUniqueFeedName(feed);
        section->setTitle(title);
        manager->insertOrUpdateSection(section, false);
        harness.runUntilIdle();
        return section;
    }

    ui::testing::Harness harness;
    std::shared_ptr<Menu> menu;
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<core::ObserverToken> observers;
    // Names in the order they arrived. A test clears the list just before the action it wants to
    // observe.
    std::vector<std::string> posted;
    core::UserDefaults& defaults = core::UserDefaults::standard();
};

}

TEST_F(BetaSettingsMenuTest, TwentySectionsWithTheirHeadersRowsAndHeights)
{
    auto& table = menu->tableView();
    EXPECT_EQ(menu->title(), "Beta Settings");
    ASSERT_EQ(menu->numberOfSectionsInTableView(table), 20);
    struct Section {
        char const* header;
        long rows;
    };
    // The position in this table is the section number, so a section moved in the menu fails on
    // its header as well as its row count.
    Section const expected[] = { { "News Feeds", 1 }, { "Feed Config", 1 }, { "Feature Flags", 1 },
        { "Article API", 1 }, { "BROVIK", 1 }, { "App Rating Promo", 6 }, { "Section Front", 1 }, { "AB Tests", 1 },
        { "Ads", 1 }, { "Comments", 1 }, { "Notifications & Background Updates", 3 }, { "UI", 2 }, { "Sections", 4 },
        { "Edition", 2 }, { "Packages", 1 }, { "Interactives", 2 }, { "Memory Management", 1 }, { "Web View", 2 },
        { "Analytics", 6 }, { "Debug Logs", 1 } };
    for (long s = 0; s < 20; ++s) {
        EXPECT_EQ(menu->titleForHeaderInSection(table, s), expected[s].header);
        EXPECT_EQ(rows(s), expected[s].rows) << expected[s].header;
        // Index paths in braces are section first, then row. One row differs in height: the fourth
        // of the analytics section, which holds the segmented event-tracker cell, is 100 high and
        // the others are 44.
        for (long r = 0; r < rows(s); ++r)
            EXPECT_EQ(menu->heightForRowAtIndexPath(table, { s, r }), s == Menu::AnalyticsSection && r == 3 ? 100 : 44);
    }
    EXPECT_EQ(menu->titleForHeaderInSection(table, 20), std::nullopt);
    // One past the end and a negative section both give zero rows, so the lookup must check its
    // range at both ends.
    EXPECT_EQ(rows(20), 0);
    EXPECT_EQ(rows(-1), 0);
}

TEST_F(BetaSettingsMenuTest, RowTextsAndAccessoriesOfAFreshInstall)
{
    // Value stands for a label as accessory view. None marks a row with neither a disclosure arrow
    // nor a switch.
    enum Accessory { None, Disclosure, Switch, Value };
    struct Row {
        long section, row;
        char const* text;
        Accessory accessory;
    };
    // Rows 2, 4 and 5 of the rating promo are left to the test of the stored promo state, and the
    // analytics row 3 is checked after the loop because its cell is of another class.
    Row const expected[] = {
        { Menu::FeedsSection, 0, "Configure Feeds", Disclosure },
        { Menu::FeedTogglesSection, 0, "Feed Config", Disclosure },
        { Menu::FeatureFlagsSection, 0, "Feature Flags", Disclosure },
        { Menu::ArticleAPISection, 0, "Environment and Preview", Disclosure },
        { Menu::BrovikEnvironmentSection, 0, "Production", None },
        { Menu::AppRatingPromoSection, 0, "Always Show App Rating Promo", Switch },
        { Menu::AppRatingPromoSection, 1, "Clear App Rating Promo Settings", None },
        { Menu::AppRatingPromoSection, 3, "Session Count", Value },
        { Menu::SectionFrontSection, 0, "Layout Debug Mode", Disclosure },
        { Menu::ABTestsSection, 0, "AB Test Overrides", Disclosure },
        { Menu::AdsSection, 0, "Ads", Disclosure },
        { Menu::CommentsSection, 0, "Comment Staging Environment", Switch },
        { Menu::AlertsSection, 0, "Track Background Updates", Disclosure },
        { Menu::AlertsSection, 1, "Push Notification Details", Disclosure },
        { Menu::AlertsSection, 2, "Become Discoverable", Switch },
        { Menu::UISection, 0, "Display Image Information", Switch },
        { Menu::UISection, 1, "Display Cell Information (to come)", None },
        { Menu::SectionsSection, 0, "Freeze Section", None },
        { Menu::SectionsSection, 1, "Unfreeze Section...", None },
        { Menu::SectionsSection, 2, "Delete All Frozen", None },
        { Menu::SectionsSection, 3, "Import Section From File", None },
        { Menu::EditionSection, 0, "Initialize Edition Selection", None },
        { Menu::EditionSection, 1, "Reset Section User Ranks", None },
        { Menu::PackagesSection, 0, "Testing", Switch },
        { Menu::InteractivesSection, 0, "Interactive Testing", Switch },
        { Menu::InteractivesSection, 1, "Set custom URL...", None },
        { Menu::MemorySection, 0, "Memory Use", Switch },
        { Menu::WebviewSection, 0, "Set URL...", None },
        { Menu::WebviewSection, 1, "Launch Web View", Disclosure },
        { Menu::AnalyticsSection, 0, "Capture Logged Events", Switch },
        { Menu::AnalyticsSection, 1, "Show HUD Events", Switch },
        { Menu::AnalyticsSection, 2, "View Analytics Log", Disclosure },
        { Menu::AnalyticsSection, 4, "Google Tag Manager Debug Logging", Switch },
        { Menu::AnalyticsSection, 5, "GTM Staging Environment", Switch },
        { Menu::DebugSection, 0, "Debug Logs", Disclosure },
    };
    for (auto const& r : expected) {
        auto c = cell(r.section, r.row);
        SCOPED_TRACE(r.text);
        EXPECT_EQ(c->reuseIdentifier(), "Beta Settings Cell");
        EXPECT_EQ(c->textLabel()->text(), r.text);
        auto* control = dynamic_cast<ui::Switch*>(c->accessoryView().get());
        // Arrow and switch are compared in both directions, so a row fails for an accessory it
        // should not have as well as for one it lacks.
        EXPECT_EQ(c->accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator, r.accessory == Disclosure);
        EXPECT_EQ(control != nullptr, r.accessory == Switch);
        if (control) {
            // In a fresh install each switch in the table starts off.
            EXPECT_FALSE(control->isOn());
        }
        if (r.accessory == Value) {
            EXPECT_EQ(ui::testing::Harness::textOf(*c->accessoryView()), "0");
        }
    }
    // The event-tracker override cell of the feed configuration.
    auto tracker = std::dynamic_pointer_cast<HVQBetaSettingsFeedTogglesTableViewCell>(cell(Menu::AnalyticsSection, 3));
    ASSERT_TRUE(tracker && tracker->segmentedControl());
    EXPECT_EQ(tracker->key(), "disableEventTracker");
    EXPECT_EQ(tracker->titleLabel().text(), "Event Tracker");
    EXPECT_EQ(tracker->keyLabel().text(), "Enable or Disable Event Tracker logging");
    // Segment 0 means that no override is stored, so the remote value decides.
    EXPECT_EQ(tracker->segmentedControl()->selectedSegmentIndex(), 0);
    ASSERT_TRUE(harness.writePNG("menu-top"));
    // The analytics section lies far down the table, so it is scrolled to the top before the
    // second picture is taken.
    menu->tableView().scrollToRowAtIndexPath({ Menu::AnalyticsSection, 0 }, ui::TableViewScrollPosition::Top, false);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("menu-analytics"));
}

TEST_F(BetaSettingsMenuTest, SwitchesStoreTheOppositeAndTellTheirReaders)
{
    // Each case reads its setting back through stored, and lists the complete set of notifications
    // expected from one flip, which may be none.
    struct Case {
        long section, row;
        std::function<bool()> stored;
        std::vector<std::string> notifications;
    };
    Case const cases[] = {
        { Menu::AppRatingPromoSection, 0, [] { return HVQAppRatingPromoDefaults::alwaysShowAppRatingPromo(); }, {} },
        { Menu::CommentsSection, 0,
            [this] {
                // The comments row has two readers: the stored default and the running comments
                // manager. Both must have moved to 1.
                return defaults.integerForKey(HVQDefaultsCommentEnvironment) == 1
                    && HVQCommentsManager::sharedManager().environment() == 1;
            },
            {} },
        { Menu::UISection, 0, [this] { return defaults.boolForKey(HVQDefaultsUIModeEnabled); }, {} },
        { Menu::InteractivesSection, 0, [this] { return defaults.boolForKey(HVQDefaultsInteractiveTestingEnabled); },
            { "HVQReloadCurrentSectionNotification" } },
        { Menu::MemorySection, 0, [this] { return defaults.boolForKey("HVQDebugMemoryTestingState"); },
            { "HVQMemoryTestingToggleNotification" } },
        { Menu::PackagesSection, 0, [] { return HVQPackageTesting::isTestingEnabled(); }, {} },
        { Menu::AnalyticsSection, 0, [] { return HVQAnalytics::shouldCaptureEventLogs(); }, {} },
        { Menu::AnalyticsSection, 1, [] { return HVQAnalytics::shouldShowHUDEventLogs(); }, {} },
        { Menu::AnalyticsSection, 4,
            [this] { return defaults.boolForKey(HVQDefaultsGoogleTagManagerDebugLoggingEnabled); }, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(text(c.section, c.row));
        posted.clear();
        // The setting has to start out false, otherwise the first flip would turn it off and the
        // later checks would pass or fail for the wrong reason.
        ASSERT_FALSE(c.stored());
        flip(c.section, c.row);
        EXPECT_TRUE(c.stored());
        EXPECT_TRUE(switchAt(c.section, c.row)->isOn()) << "the rebuilt row shows the stored value";
        // Compares the whole list, so a notification posted twice fails just as one not posted
        // does.
        EXPECT_EQ(posted, c.notifications);
        // The helper fetches the row's switch anew, which is now on, so this flip takes the
        // setting back to false.
        flip(c.section, c.row);
        EXPECT_FALSE(c.stored());
    }
    // Comments staging back off stores 0, not nothing.
    EXPECT_EQ(defaults.objectForKey(HVQDefaultsCommentEnvironment).integerValue(), 0);
}

TEST_F(BetaSettingsMenuTest, TheTagManagerRowsReachTheProviderAndAskForARestart)
{
    // Analytics must be set up first, since the rows act on the provider that this creates.
    HVQAnalytics::setupAnalytics();
    auto provider = HVQAnalytics::sharedInstance().GTMProvider();
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->containerID(), HVQGoogleTagManagerProvider::productionContainerID);
    flip(Menu::AnalyticsSection, 4);
    // The logging switch reaches the running provider at once. The staging switch stores its flag
    // and asks for a restart.
    EXPECT_TRUE(provider->isLoggingEnabled());
    flip(Menu::AnalyticsSection, 5);
    EXPECT_TRUE(defaults.boolForKey(HVQDefaultsGoogleTagManagerStagingEnabled));
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Please Restart App");
    EXPECT_EQ(alert->message(), "Provider instance will be relaunched at startup.  Please restart app.");
    // The alert only informs, so its single button has the cancel style and there is nothing to
    // choose.
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->style(), ui::AlertActionStyle::Cancel);
}

TEST_F(BetaSettingsMenuTest, TheEventTrackerCellChangesOnlyItsOverride)
{
    // The remote value says false and the override says true. They are set to disagree so that the
    // cell and the analytics query show which one wins.
    defaults.set("disableEventTracker", core::Value(false));
    setFeedToggleBetaOverrideForKey(defaults, "disableEventTracker", true);
    auto tracker = std::dynamic_pointer_cast<HVQBetaSettingsFeedTogglesTableViewCell>(cell(Menu::AnalyticsSection, 3));
    ASSERT_TRUE(tracker);
    // The segments map to the override: 0 is none, 1 is an override of false and 2 an override of
    // true. An override of true disables the tracker.
    EXPECT_EQ(tracker->segmentedControl()->selectedSegmentIndex(), 2);
    EXPECT_TRUE(HVQAnalytics::isEventTrackerDisabled());
    tracker->segmentedControl()->setSelectedSegmentIndex(1);
    // The index is set from code and the handler is then called directly, standing in for the
    // control's event.
    tracker->handleSegmentedControlEvent();
    EXPECT_FALSE(HVQAnalytics::isEventTrackerDisabled());
    EXPECT_EQ(std::dynamic_pointer_cast<HVQBetaSettingsFeedTogglesTableViewCell>(cell(Menu::AnalyticsSection, 3))
                  ->segmentedControl()
                  ->selectedSegmentIndex(),
        1);
    // Choosing segment 0 deletes the override and leaves the remote value alone. The key still
    // holds its stored false, which counts as a number and so differs from an absent key.
    tracker->segmentedControl()->setSelectedSegmentIndex(0);
    tracker->handleSegmentedControlEvent();
    EXPECT_FALSE(feedToggleBetaOverrideExistsForKey(defaults, "disableEventTracker"));
    EXPECT_TRUE(defaults.objectForKey("disableEventTracker").isNumber()) << "the remote value stays";
    EXPECT_FALSE(defaults.boolForKey("disableEventTracker"));
}

TEST_F(BetaSettingsMenuTest, PackageRowsGrowWithTheSwitchesAndCountInWords)
{
    // Turning testing on takes the section from one row to eight.
    flip(Menu::PackagesSection, 0);
    ASSERT_EQ(rows(Menu::PackagesSection), 8);
    EXPECT_EQ(text(Menu::PackagesSection, 1), "     Type: Lede");
    struct Count {
        std::int64_t number;
        char const* articles;
        char const* interactives;
    };
    // Zero is tried for interactives only, since a package holds at least one article: its stepper
    // starts at 1. The number 1 takes the singular, 2 the plural.
    for (auto const& c :
        { Count { 0, nullptr, "     No Interactives" }, Count { 1, "     1 Article", "     1 Interactive" },
            Count { 2, "     2 Articles", "     2 Interactives" } }) {
        if (c.articles) {
            // The number goes straight into the store, and text builds a new cell, so the row's
            // wording is derived from the stored count.
            HVQPackageTesting::setTestableNumberInPackage(c.number);
            EXPECT_EQ(text(Menu::PackagesSection, 2), c.articles);
        }
        HVQPackageTesting::setTestableNumberOfEmbeddedInteractives(c.number);
        EXPECT_EQ(text(Menu::PackagesSection, 3), c.interactives);
    }
    // The steppers keep to their ranges and store whole numbers.
    auto stepper = std::dynamic_pointer_cast<ui::Stepper>(cell(Menu::PackagesSection, 2)->accessoryView());
    ASSERT_TRUE(stepper);
    EXPECT_EQ(stepper->minimumValue(), 1);
    EXPECT_EQ(stepper->maximumValue(), 16);
    // Setting the value does not store it here. The event sent afterwards is what makes the menu
    // read the stepper.
    stepper->setValue(7);
    stepper->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(HVQPackageTesting::testableNumberInPackage(), 7);
    auto interactives = std::dynamic_pointer_cast<ui::Stepper>(cell(Menu::PackagesSection, 3)->accessoryView());
    EXPECT_EQ(interactives->maximumValue(), 4);
    // A stepper action from another kind of control is ignored.
    ui::Switch other;
    // The handler accepts a general control and has to find out whether it is a stepper. With a
    // switch it must leave the stored 7 as it is.
    menu->updateNumInPackageFromStepper(other);
    EXPECT_EQ(HVQPackageTesting::testableNumberInPackage(), 7);

    // The type sheet.
    tap(Menu::PackagesSection, 1);
    ASSERT_TRUE(menu->shownActionSheet());
    // The menu opens several kinds of sheet, and the tag tells them apart.
    EXPECT_EQ(menu->shownActionSheet()->tag(), Menu::PackageTypeActionSheetTag);
    ASSERT_TRUE(Alerts::tap("Photo"));
    // The choice is stored as a number, 1 for Photo, and the rebuilt row turns it back into the
    // word.
    EXPECT_EQ(HVQPackageTesting::testablePackageType(), 1);
    EXPECT_EQ(text(Menu::PackagesSection, 1), "     Type: Photo");

    // The photo height: its switch adds the slider row, which writes the label as it moves.
    flip(Menu::PackagesSection, 7);
    ASSERT_EQ(rows(Menu::PackagesSection), 9);
    // The slider is looked up on screen, so the table must reload to learn of the ninth row and
    // then scroll it into view.
    menu->tableView().reloadData();
    menu->tableView().scrollToRowAtIndexPath({ Menu::PackagesSection, 8 }, ui::TableViewScrollPosition::Middle, false);
    harness.runUntilIdle();
    auto sliderCell = menu->tableView().cellForRowAtIndexPath({ Menu::PackagesSection, 8 });
    ASSERT_TRUE(sliderCell);
    auto slider = harness.find<ui::Slider>();
    ASSERT_TRUE(slider);
    // The slider is 40 narrower than the row's content view, so in one 320 wide it would measure
    // 280.
    EXPECT_EQ(slider->frame().size.width, sliderCell->contentView().bounds().size.width - 40);
    slider->setValue(0.25);
    slider->sendActionsForControlEvents(ui::ControlEventValueChanged);
    // Finds the label that is on screen by its tag, because that is the one the slider writes to.
    // The text helper would build a new cell instead.
    auto* label = dynamic_cast<ui::Label*>(menu->tableView().viewWithTag(Menu::TestableHeightLabelTag));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "      0.25");
    EXPECT_FALSE(HVQPackageTesting::testableHeightPercentage() == 0.25) << "stored only when the finger lifts";
    // Two events divide the work: a changed value moves the label only, and lifting the finger
    // stores the height.
    slider->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_DOUBLE_EQ(HVQPackageTesting::testableHeightPercentage(), 0.25);
    EXPECT_EQ(text(Menu::PackagesSection, 7), "      0.25");
    ASSERT_TRUE(harness.writePNG("menu-packages"));
}

TEST_F(BetaSettingsMenuTest, TheAccountServerSheetChangesOnlyADifferentEnvironment)
{
    struct Case {
        char const* button;
        std::int64_t environment;
        bool changes;
    };
    // Each case starts from the environment the one before left. Staging moves to 201, a second
    // Staging and then Cancel change nothing, Development moves to 203 and Production returns to
    // 200.
    for (auto const& c : { Case { "Staging", 201, true }, Case { "Staging", 201, false }, Case { "Cancel", 201, false },
             Case { "Development", 203, true }, Case { "Production", 200, true } }) {
        SCOPED_TRACE(c.button);
        posted.clear();
        tap(Menu::BrovikEnvironmentSection, 0);
        ASSERT_TRUE(menu->shownActionSheet());
        auto& sheet = *menu->shownActionSheet();
        EXPECT_EQ(sheet.tag(), Menu::BrovikEnvironmentActionSheetTag);
        EXPECT_EQ(sheet.alertButtonTitles(),
            (std::vector<std::string> { "Production", "Staging", "Circ Staging", "Development", "Cancel" }));
        // Both iterators below must come from one container, so the titles are held in a local.
        // The distance between them is the button index, for example 1 for "Staging" and 4 for
        // "Cancel".
        auto titles = sheet.alertButtonTitles();
        sheet.tapAlertButton(
            static_cast<std::size_t>(std::find(titles.begin(), titles.end(), c.button) - titles.begin()));
        harness.runUntilIdle();
        EXPECT_EQ(HVQRouter::brovikEnvironment(), c.environment);
        // The router posts on a change of environment, so the count of notifications shows whether
        // it was called with a new value.
        EXPECT_EQ(posted.size(), c.changes ? 1u : 0u) << "the router is left alone for the same value";
        EXPECT_EQ(
            text(Menu::BrovikEnvironmentSection, 0), Menu::brovikEnvironmentNameForEnvironmentValue(c.environment));
    }
    struct Name {
        std::int64_t value;
        char const* text;
    };
    // A value without a name is shown with its number, so 204 reads "Unknown: 204" and not as one
    // of the four known servers.
    for (auto const& n : { Name { 200, "Production" }, Name { 201, "Staging" }, Name { 202, "Circ Staging" },
             Name { 203, "Development" }, Name { 204, "Unknown: 204" } })
        EXPECT_EQ(Menu::brovikEnvironmentNameForEnvironmentValue(n.value), n.text);
}

TEST_F(BetaSettingsMenuTest, URLAlertsStoreClearOrKeepTheirURL)
{
    struct Case {
        long section;
        std::string_view key;
        char const* title;
        char const* shownEmpty;
        char const* shownFormat;
    };
    // The two alerts behave alike and differ in their key, their texts and their row: the URL sits
    // in row 1 of the interactives section and in row 0 of the web view section.
    for (auto const& c : { Case { Menu::InteractivesSection, HVQDefaultsInteractiveTestingURL, "Set Custom URL",
                               "Set custom URL...", "Custom URL: " },
             Case { Menu::WebviewSection, HVQDefaultsWebviewTestingURL, "Set URL", "Set URL...", "URL: " } }) {
        SCOPED_TRACE(c.title);
        // Opens the alert, replaces the text in its field and presses the given button. A failed
        // ASSERT inside leaves only the lambda.
        auto answer = [&](std::string typed, char const* button) {
            posted.clear();
            tap(c.section, c.section == Menu::InteractivesSection ? 1 : 0);
            auto top = Alerts::top();
            ASSERT_TRUE(top);
            EXPECT_EQ(top->alertTitle(), c.title);
            EXPECT_EQ(top->alertButtonTitles(), (std::vector<std::string> { "OK", "Clear" }));
            ASSERT_EQ(top->alertTextFields().size(), 1u);
            top->alertTextFields()[0]->text = std::move(typed);
            ASSERT_TRUE(Alerts::tap(button));
            harness.runUntilIdle();
            // The reload notification is expected after either button, even when OK was pressed on
            // an empty field and the stored URL did not change.
            EXPECT_EQ(posted, (std::vector<std::string> { "HVQReloadCurrentSectionNotification" }));
        };
        long row = c.section == Menu::InteractivesSection ? 1 : 0;
        // The answers build on each other: a URL is stored, an empty OK must keep it, the next
        // alert must show it, and Clear must then remove it.
        answer("http://127.0.0.1:9/page", "OK");
        EXPECT_EQ(text(c.section, row), std::string(c.shownFormat) + "http://127.0.0.1:9/page");
        answer("", "OK");
        EXPECT_EQ(defaults.stringForKey(c.key), "http://127.0.0.1:9/page") << "an empty field changes nothing";
        tap(c.section, row);
        EXPECT_EQ(Alerts::top()->alertTextFields()[0]->text, "http://127.0.0.1:9/page") << "prefilled";
        // Closes the alert with its prefilled text, so the next answer opens a new one and the
        // stored URL is the same as before.
        ASSERT_TRUE(Alerts::tap("OK"));
        harness.runUntilIdle();
        answer("http://other.example/", "Clear");
        EXPECT_TRUE(defaults.objectForKey(c.key).isNull()) << "Clear removes the key even with text typed";
        EXPECT_EQ(text(c.section, row), c.shownEmpty);
    }
}

TEST_F(BetaSettingsMenuTest, TheWebViewRowsPasteAndLaunchOnlyAURL)
{
    // With no URL stored the launch row shows a HUD and presents nothing.
    tap(Menu::WebviewSection, 1);
    EXPECT_EQ(hudText(), "Please provide a URL");
    EXPECT_FALSE(navigation->presentedViewController());

    // The paste button is searched for on screen by its title, so its row has to be scrolled into
    // view first.
    menu->tableView().scrollToRowAtIndexPath({ Menu::WebviewSection, 0 }, ui::TableViewScrollPosition::Middle, false);
    harness.runUntilIdle();
    auto paste = harness.find<ui::Button>([](ui::Button& b) { return ui::testing::Harness::textOf(b) == "CB"; });
    ASSERT_TRUE(paste);
    paste->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(defaults.objectForKey(HVQDefaultsWebviewTestingURL).isNull()) << "an empty pasteboard changes nothing";
    ui::Pasteboard::general().setString("http://127.0.0.1:9/debug.html");
    paste->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    harness.runUntilIdle();
    EXPECT_EQ(text(Menu::WebviewSection, 0), "URL: http://127.0.0.1:9/debug.html");
    ASSERT_TRUE(harness.writePNG("menu-web-view"));
    tap(Menu::WebviewSection, 1);
    // The network is unreachable in this fixture, so the test goes as far as the modal navigation
    // controller and does not look for a loaded page.
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController()));
}

TEST_F(BetaSettingsMenuTest, TapsOpenTheirScreens)
{
    struct Case {
        long section;
        char const* screen;
        long row = 0;
    };
    for (auto const& c : { Case { Menu::FeedsSection, "HVQBetaSettingsFeedsViewController" },
             Case { Menu::FeedTogglesSection, "HVQBetaSettingsFeedTogglesViewController" },
             Case { Menu::FeatureFlagsSection, "HVQBetaSettingsFeatureFlagTogglesViewController" },
             Case { Menu::ArticleAPISection, "HVQBetaSettingsArticleAPIViewController" },
             Case { Menu::ABTestsSection, "HVQABBetaViewController" },
             Case { Menu::AdsSection, "HVQAdsBetaSettingsViewController" },
             Case { Menu::AlertsSection, "HVQBetaSettingsBackgroundUpdatesTrackerViewController" },
             Case { Menu::AlertsSection, "HVQBetaSettingsPellinoDetailsTableViewController", 1 },
             Case { Menu::DebugSection, "HVQDebugInteractionViewController" } }) {
        tap(c.section, c.row);
        ASSERT_TRUE(navigation->topViewController());
        // Screens are compared by class name, which keeps the table of cases to plain strings, and
        // the section and row are printed on a mismatch.
        EXPECT_EQ(navigation->topViewController()->className(), c.screen) << c.section << "," << c.row;
        // Returns to the menu before the next case, so each screen is pushed straight on top of
        // the menu and the stack does not grow.
        navigation->popToRootViewController(false);
        harness.runUntilIdle();
    }
    EXPECT_FALSE(menu->tableView().indexPathForSelectedRow()) << "every tap deselects its row";

    // The layout preview comes modally, in a navigation controller of its own, with the homepage.
    auto homepage = storedSection("homepage", "Home");
    // The homepage has to be in the store before the tap, because the preview picks it up from
    // there.
    tap(Menu::SectionFrontSection, 0);
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    auto preview
        = std::dynamic_pointer_cast<HVQiPadBetaSettingsSectionFrontViewController>(presented->topViewController());
    ASSERT_TRUE(preview);
    // Compares pointers, so the preview must hold the very section object that was stored and not
    // a copy of it.
    EXPECT_EQ(preview->section(), homepage);
}

TEST_F(BetaSettingsMenuTest, EditionRowsResetTheChoiceAndTheRanks)
{
    HVQDefaults::setCurrentEdition(1);
    defaults.set("HVQDefaultsEditionPickerWasPresentedToUser", core::Value(true));
    // Cleared after the preparation, so only what the tap itself posts is compared below.
    posted.clear();
    tap(Menu::EditionSection, 0);
    harness.runUntilIdle();
    EXPECT_EQ(HVQDefaults::currentEdition(), 0u);
    // The flag is removed and not set to false, so the picker counts as not yet presented.
    EXPECT_TRUE(defaults.objectForKey("HVQDefaultsEditionPickerWasPresentedToUser").isNull());
    EXPECT_EQ(posted, (std::vector<std::string> { "HVQEditionSelected" }));
}

TEST_F(BetaSettingsMenuTest, FreezingNeedsALastViewedSectionAndUnfreezingBringsItBack)
{
    // No section has been viewed yet, so the row reports an error and the list of frozen names
    // stays empty.
    tap(Menu::SectionsSection, 0);
    EXPECT_EQ(hudText(), "Error: Could not find a section to freeze.");
    auto* freezer = HVQSectionFreezer::sharedFreezer();
    ASSERT_TRUE(freezer);
    EXPECT_TRUE(freezer->persistedFrozenSectionNames().empty());

    auto manager = HVQDataManager::sharedDataManager();
    auto business = storedSection("business", "Business");
    // The freeze and mail rows both act on the last viewed section and carry its title.
    manager->setLastViewedSection(business);
    EXPECT_EQ(text(Menu::SectionsSection, 0), "Freeze \"Business\"");
    tap(Menu::SectionsSection, 0);
    EXPECT_EQ(hudText(), "Freezing Business");
    ASSERT_EQ(freezer->persistedFrozenSectionNames().size(), 1u) << "the freeze starts at once";
    // Steps over the menu's own delay, after which the HUD changes from "Freezing Business" to
    // "Frozen!". The name was already stored before that, as the line above shows.
    harness.advance(Menu::freezeAcknowledgementDelay);
    EXPECT_EQ(hudText(), "Frozen!");
    // The mail row exists only if mail can be sent. The answer is forced to no and then to yes,
    // which takes the section from four rows to five.
    ui::MailComposeViewController::setCanSendMailForTesting(false);
    EXPECT_EQ(rows(Menu::SectionsSection), 4) << "no mail row without a mail program";
    ui::MailComposeViewController::setCanSendMailForTesting(true);
    ASSERT_EQ(rows(Menu::SectionsSection), 5);
    EXPECT_EQ(text(Menu::SectionsSection, 4), "Email \"Business\"");
    tap(Menu::SectionsSection, 4);
    EXPECT_TRUE(navigation->presentedViewController()) << "the frozen section goes out by mail";
    navigation->dismissViewController(false);
    harness.runUntilIdle();
    // Lifts the forced answer, which would otherwise outlast this test.
    ui::MailComposeViewController::setCanSendMailForTesting(std::nullopt);

    // Changes the live section after the freeze, so that getting "Business" back can only come
    // from the frozen copy.
    business->setTitle("Changed");
    tap(Menu::SectionsSection, 1);
    ASSERT_TRUE(menu->shownActionSheet());
    EXPECT_EQ(menu->shownActionSheet()->tag(), Menu::FreezerActionSheetTag);
    // The buttons of the sheet carry the persisted names, so the first name is also the button to
    // press.
    ASSERT_TRUE(Alerts::tap(freezer->persistedFrozenSectionNames().front()));
    harness.runUntilIdle();
    EXPECT_EQ(manager->sectionByFeedName("business")->title(), "Business") << "the frozen copy is back";

    tap(Menu::SectionsSection, 2);
    auto top = Alerts::top();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->alertTitle(), "Are you sure?");
    // Cancel must keep the one frozen section. The row is then tapped again, because deletion has
    // to be confirmed in an alert of its own.
    ASSERT_TRUE(Alerts::tap("Cancel"));
    EXPECT_EQ(freezer->persistedFrozenSectionNames().size(), 1u);
    tap(Menu::SectionsSection, 2);
    ASSERT_TRUE(Alerts::tap("Delete Sections"));
    EXPECT_TRUE(freezer->persistedFrozenSectionNames().empty());
}

TEST_F(BetaSettingsMenuTest, TheAnalyticsLogPageIsWrittenAndShown)
{
    // One event is captured first, so the log has an entry to show when its page is opened.
    HVQAnalyticsEventManager::sharedManager()->captureEventWithName("Article", core::Value());
    tap(Menu::AnalyticsSection, 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController()));
}

TEST_F(BetaSettingsMenuTest, TheDiscoverableSwitchFollowsTheAdvertisersNotifications)
{
    auto& control = menu->becomeDiscoverableSwitch();
    // Compares addresses: a newly built row must carry the same switch object, since notifications
    // update that object and not the row.
    EXPECT_EQ(switchAt(Menu::AlertsSection, 2).get(), &control) << "one switch for the life of the menu";
    // The notifications are posted by hand, so the switch is tested without any advertiser
    // running.
    core::NotificationCenter::defaultCenter().post("HVQPushBTLEControllerNotificationDidBecomeDiscoverable");
    EXPECT_TRUE(control.isOn());
    core::NotificationCenter::defaultCenter().post("HVQPushBTLEControllerNotificationDidBecomeNonDiscoverable");
    EXPECT_FALSE(control.isOn());
}

TEST_F(BetaSettingsMenuTest, DiscoveryNeedsAPushTokenAndAMenuOpenedWithoutOneAdvertisesNothing)
{
    auto subscription = HVQNewsPellinoSubscriptionManager::defaultManager()->subscription();
    ASSERT_TRUE(subscription);
    ASSERT_TRUE(subscription->deviceID().empty());
    // The menu was opened in SetUp while the subscription had no device id, and so it made no
    // controller for advertising.
    EXPECT_FALSE(menu->pushBTLEController());

    flip(Menu::AlertsSection, 2);
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Device Not Registered");
    EXPECT_EQ(
        alert->message(), "This device has not yet registered for APNs and therefore cannot\n use auto-discovery");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->style(), ui::AlertActionStyle::Default);
    // The refused switch has to go back off by itself, or the row would claim that the device is
    // discoverable.
    EXPECT_FALSE(menu->becomeDiscoverableSwitch().isOn());
    // The alert is dismissed so that the check after the next flip speaks only of that flip.
    navigation->dismissViewController(false);
    harness.runUntilIdle();

    // The token came after the menu was opened: no alert, no advertiser, the switch stays on.
    subscription->setDeviceID("ab12cd34");
    flip(Menu::AlertsSection, 2);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_TRUE(menu->becomeDiscoverableSwitch().isOn());
    EXPECT_FALSE(menu->pushBTLEController());
    // The subscription belongs to a shared manager, so the id is taken back out. This test itself
    // starts by asserting that it is empty.
    subscription->setDeviceID("");
}

TEST_F(BetaSettingsMenuTest, TheSettingsScreenOpensTheMenuOutsideStoreBuildsOnly)
{
    // The settings screen gets the menu through a factory function that is set from outside, so
    // the test has to supply it.
    HVQSettingsTableViewController::setBetaSettingsFactory(&Menu::menuForSettings);
    for (auto flavour :
        { HVQConfiguration::Flavour::Debug, HVQConfiguration::Flavour::Beta, HVQConfiguration::Flavour::Store }) {
        HVQConfiguration::setFlavourForTesting(flavour);
        bool store = flavour == HVQConfiguration::Flavour::Store;
        // The settings screen is made after the flavour is set, one for each flavour, and it
        // replaces the fixture's menu as root of the window.
        auto settings = core::make<HVQSettingsTableViewController>();
        auto settingsNavigation = core::make<ui::NavigationController>(settings);
        harness.window().setRootViewController(settingsNavigation);
        harness.runUntilIdle();
        EXPECT_EQ(settings->hasBetaSection(), !store);
        // The factory refuses store builds on its own account, so the menu stays out even where
        // the settings row is not the way in.
        EXPECT_EQ(Menu::menuForSettings() == nullptr, store);
        if (store)
            continue;
        settings->didSelectRowAtIndexPath(settings->tableView(), { 1, 0 });
        harness.runUntilIdle();
        EXPECT_TRUE(std::dynamic_pointer_cast<Menu>(settingsNavigation->topViewController()));
    }
    // The factory is static and would carry over into other tests, so an empty one is put back.
    HVQSettingsTableViewController::setBetaSettingsFactory({});
}

TEST_F(BetaSettingsMenuTest, TheImageInformationSwitchReachesTheCropOverlay)
{
    // Counts the subviews after asking for a crop label on a new image view. A new view each time
    // keeps an earlier label from being counted again, so the result is 0 with the switch off and
    // 1 with it on.
    auto overlays = [] {
        auto image = core::make<ui::ImageView>(gfx::Rect { 0, 0, 320, 200 });
        setupCropLabelWithText(*image, "thumbLarge 150x150");
        return image->subviews().size();
    };
    EXPECT_EQ(overlays(), 0u);
    flip(Menu::UISection, 0);
    EXPECT_EQ(overlays(), 1u);
    flip(Menu::UISection, 0);
    EXPECT_EQ(overlays(), 0u);
}

TEST_F(BetaSettingsMenuTest, ImportListsTheDocumentsFeedsAndLoadsTheOneChosen)
{
    // Also makes sure that the section store is loaded before the import adds to it.
    storedSection("homepage", "Home");
    // The import row lists feeds from the app's documents folder, so a sample feed is placed
    // there. Without an overwrite option copy_file fails if the target already exists.
    std::filesystem::copy_file(HVQ_SOURCE_DIR "/tests/fuzz/corpus/FuzzOlderSectionFeed/books.json",
        std::filesystem::path(core::Container::documentsPath()) / "books.json");
    tap(Menu::SectionsSection, 3);
    ASSERT_TRUE(menu->shownActionSheet());
    EXPECT_EQ(menu->shownActionSheet()->tag(), Menu::LocalSectionActionSheetTag);
    // The file books.json is offered without its extension, and Cancel comes after the feeds, at
    // index 1 here.
    EXPECT_EQ(menu->shownActionSheet()->alertButtonTitles(), (std::vector<std::string> { "books", "Cancel" }));
    EXPECT_EQ(menu->shownActionSheet()->cancelButtonIndex(), 1);
    ASSERT_TRUE(Alerts::tap("books"));
    harness.runUntilIdle();
    // The imported feed is stored under a fixed local name and not under "books", so it does not
    // replace a section of that name.
    EXPECT_TRUE(HVQDataManager::sharedDataManager()->sectionByFeedName("debug.local.section"));
}

TEST_F(BetaSettingsMenuTest, RatingPromoRowsShowTheStoredStateAndClearIt)
{
    // Rows 2, 3 and 4 show the three values set here. Row 5 is left unset and must read "NO".
    HVQAppRatingPromoDefaults::setAppRatingPromoCurrentVersion("4.2");
    HVQAppRatingPromoDefaults::setAppRatingPromoSessionCount(5);
    HVQAppRatingPromoDefaults::setAppRatingPromoDisplayThisVersion(true);
    auto value = [this](long row) {
        // Reads the label of a newly built row, so the same lambda shows the state before and
        // after clearing.
        return ui::testing::Harness::textOf(*cell(Menu::AppRatingPromoSection, row)->accessoryView());
    };
    EXPECT_EQ(value(2), "4.2");
    EXPECT_EQ(value(3), "5");
    EXPECT_EQ(value(4), "YES");
    EXPECT_EQ(value(5), "NO");
    auto label = std::dynamic_pointer_cast<ui::Label>(cell(Menu::AppRatingPromoSection, 3)->accessoryView());
    ASSERT_TRUE(label);
    // The label has a fixed width of 100 and the row's height of 44, and is aligned right so that
    // short values end at the edge of the row.
    EXPECT_EQ(label->frame().size, (gfx::Size { 100, 44 }));
    EXPECT_EQ(label->textAlignment(), text::TextAlignment::Right);
    tap(Menu::AppRatingPromoSection, 1);
    // Clearing takes the session count from 5 to 0 and the display flag from "YES" to "NO", and
    // the rows show it on the next build.
    EXPECT_EQ(value(3), "0");
    EXPECT_EQ(value(4), "NO");
}

TEST_F(BetaSettingsMenuTest, ARowBuiltBeforeAChangeElsewhereDoesNotUndoIt)
{
    struct Case {
        long section, row;
        std::function<void(bool)> store;
        std::function<bool()> stored;
    };
    // The memory and interactives switches post a notification when they really change something,
    // so for these two the empty list below also shows that nothing was written again.
    Case const cases[] = {
        { Menu::MemorySection, 0, [this](bool on) { defaults.set("HVQDebugMemoryTestingState", core::Value(on)); },
            [this] { return defaults.boolForKey("HVQDebugMemoryTestingState"); } },
        { Menu::InteractivesSection, 0,
            [this](bool on) { defaults.set(HVQDefaultsInteractiveTestingEnabled, core::Value(on)); },
            [this] { return defaults.boolForKey(HVQDefaultsInteractiveTestingEnabled); } },
        { Menu::UISection, 0, [this](bool on) { defaults.set(HVQDefaultsUIModeEnabled, core::Value(on)); },
            [this] { return defaults.boolForKey(HVQDefaultsUIModeEnabled); } },
    };
    for (auto const& c : cases) {
        // Keeps the switch of a row built while the setting was false. It stays off when the
        // setting is changed behind its back.
        auto stale = switchAt(c.section, c.row);
        ASSERT_FALSE(stale->isOn());
        c.store(true);
        posted.clear();
        // The finger turns the old switch on while the stored value is already true. A handler
        // that just inverted the stored value would write false here, so it has to compare the two
        // and leave them when they agree.
        stale->setOn(true);
        stale->sendActionsForControlEvents(ui::ControlEventValueChanged);
        EXPECT_TRUE(c.stored()) << "the switch now agrees with the stored value: nothing to store";
        EXPECT_TRUE(posted.empty());
    }
}
