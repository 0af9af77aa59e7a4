/*
 * Checks what the app offers, blocks or records around a launch: update prompts, the edition
 * picker, the memory overlay, the launch count, the crash reporter and taps on the status bar.
 * Much of the state lives in shared managers and UserDefaults, so tests reset, set or remove what
 * they depend on before they act. Clock, locale and network status are overridden where a result
 * would otherwise depend on the machine or the day. Tests built on LinkTest install their services
 * before launch() and then reach the screens through the app delegate; the others drive a single
 * manager with a harness of their own.
 */
#include "LinkTestSupport.h"

#include "app/HVQHockey.h"
#include "app/HVQLaunchTracker.h"
#include "app/HVQUpdateManager.h"
#include "app/HVQVersionManager.h"
#include "app/HVQWindowTouchObserver.h"
#include "config/HVQConfigHooks.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQDefaultsParser.h"
#include "foundation/HVQBlockBasedButton.h"
#include "foundation/HVQOverlayViewController.h"
#include "platform/ui/TableViewCell.h"
#include "settings/HVQEditionPickerView.h"
#include "settings/HVQEditionPickerViewController.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Locale.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"

using linktest::LinkTest;

namespace {

// The rows fix these rules: components compare as numbers, a missing or non-numeric one counts as
// 0, and equal versions are not higher. So 1.10 beats 1.9 because 10 is more than 9, and 3.0b ties
// with 3.0a because only the leading digits count.
TEST(VersionComparisonTest, DottedVersionsCompareComponentByComponent)
{
    struct Case {
        // Optional because a version may be unknown; a nil on either side must give false.
        std::optional<std::string> a, b;
        bool higher;
    };
    // Large components are held at 2147483647: 99999999999 is cut to that and ties with it, while
    // 2147483648 is cut to it too and still beats 2147483646. The empty middle of 1..2 counts as
    // 0, which makes it 1.0.2 against 1.0.1.
    for (auto const& c : std::vector<Case> {
             { "1.2", "1.2.0", false },
             { "1.2.0", "1.2", false },
             { "1.2.1", "1.2", true },
             { "1.10", "1.9", true },
             { "1.9", "1.10", false },
             { "2", "1.9.9", true },
             { "1.9.9", "2", false },
             { "3.0b", "3.0a", false },
             { "3.1b", "3.0z", true },
             { "beta", "0", false },
             { "1.beta", "0.9", true },
             { "", "0", false },
             { "0.0.1", "", true },
             { "-1", "0", false },
             { "99999999999", "2147483647", false },
             { "2147483648", "2147483646", true },
             { "1..2", "1.0.1", true },
             { std::nullopt, "1", false },
             { "1", std::nullopt, false },
         }) {
        EXPECT_EQ(HVQVersionManager::versionStringIsHigherThanVersionString(c.a, c.b), c.higher)
            << c.a.value_or("nil") << " > " << c.b.value_or("nil");
    }
}

// Follows the skipped version from its default 1.0.0 to the store's 4.2 and, once cleared, back to
// the default.
TEST(VersionComparisonTest, TheSkippedVersionAndTheStoreVersion)
{
    ui::testing::Harness harness;
    HVQVersionManager::resetForTesting();
    EXPECT_EQ(HVQVersionManager::skipVersionString(), "1.0.0");
    auto& versions = HVQVersionManager::sharedManager();
    // Without a "current" entry the store version is nil, not an empty string.
    versions.updateVersionInformationFromDictionary(core::Dictionary {});
    EXPECT_EQ(versions.currentAppStoreShortVersionString(), std::nullopt);
    // The dictionary is dereferenced and used within one expression, while the temporary value
    // that holds it is still alive.
    versions.updateVersionInformationFromDictionary(
        *core::Value::dictionary({ { "current", core::Value("4.2") } }).asDictionary());
    // Takes the store version known at this moment, so 4.2 has to be applied first.
    versions.skipUpdatingTheCurrentAppVersion();
    EXPECT_EQ(HVQVersionManager::skipVersionString(), "4.2");
    HVQVersionManager::clearSkipVersionString();
    EXPECT_EQ(HVQVersionManager::skipVersionString(), "1.0.0");
}

// The optional update: store version S, app version A, skipped version K, last nag.
TEST(UpdatePromptTest, AnUpdateIsOfferedByTheVersionsAndTheDay)
{
    ui::testing::Harness harness;
    // The nag dates below are counted back from this same number, so the two must change together.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'798'000'000));
    auto app = HVQVersionManager::shortVersionString();
    struct Case {
        std::optional<std::string> store;
        std::optional<std::string> skipped;
        // Age of the last prompt in seconds: a negative one puts the date in the future, and
        // nullopt means no date is stored.
        std::optional<double> naggedSecondsAgo;
        bool offered;
    };
    // A nag date holds the prompt back when it is less than a day, 86400 seconds, away in either
    // direction. So 3600 blocks and 86401 does not, and a date 86401 seconds ahead, as after the
    // clock was set back, does not block either. A skipped version blocks only when it is the
    // store's own: 998 does not stop 999.0. An equal, older or unknown store version offers
    // nothing.
    for (auto const& c : std::vector<Case> {
             { "999.0", std::nullopt, std::nullopt, true },
             { "999.0", "999.0", std::nullopt, false },
             { "999.0", "998", std::nullopt, true },
             { "999.0", std::nullopt, 3600, false },
             { "999.0", std::nullopt, 86401, true },
             { "999.0", std::nullopt, -86401, true },
             { "999.0", std::nullopt, -3600, false },
             { app, std::nullopt, std::nullopt, false },
             { "0.0.1", std::nullopt, std::nullopt, false },
             { std::nullopt, std::nullopt, std::nullopt, false },
         }) {
        // The rows share the stored settings, so the manager, the store version, the skipped
        // version and the nag date are all set or cleared again for each.
        HVQUpdateManager::resetForTesting();
        HVQVersionManager::sharedManager().setCurrentAppStoreShortVersionString(c.store);
        if (c.skipped)
            HVQVersionManager::setSkipVersionString(*c.skipped);
        else
            HVQVersionManager::clearSkipVersionString();
        // A prompt from an earlier row can leave a nag date behind, and with the clock standing
        // still it would hold back the rows that follow.
        core::UserDefaults::standard().remove(HVQDefaultsVersionNaggedDateKey);
        if (c.naggedSecondsAgo)
            HVQUpdateManager::setNaggedDate(core::Date::fromTimeIntervalSince1970(1'798'000'000 - *c.naggedSecondsAgo));
        HVQUpdateManager::sharedManager()->checkForAvailableUpdate();
        // Queued work has to run first, so that a missing alert means no offer and not one still
        // to come.
        harness.runUntilIdle();
        auto alert = ui::testing::Alerts::top();
        EXPECT_EQ(alert != nullptr, c.offered) << c.store.value_or("nil") << " skipped " << c.skipped.value_or("nil");
        // An alert left open would still be on top when the next row looks for its own.
        while (ui::testing::Alerts::top())
            ASSERT_TRUE(ui::testing::Alerts::tap("Remind Me Later"));
        harness.runUntilIdle();
    }
}

TEST(UpdatePromptTest, TheOptionalPromptsButtonsAndItsPicture)
{
    ui::testing::Harness harness;
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'798'000'000));
    HVQUpdateManager::resetForTesting();
    HVQVersionManager::sharedManager().setCurrentAppStoreShortVersionString("999.1");
    // An older skipped version does not stop the offer, and it makes the change to 999.1 after the
    // tap visible.
    HVQVersionManager::setSkipVersionString("2.0");
    HVQUpdateManager::sharedManager()->checkForAvailableUpdate();
    harness.runUntilIdle();
    auto alert = ui::testing::Alerts::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Update Now Available");
    EXPECT_EQ(
        alert->alertButtonTitles(), (std::vector<std::string> { "Skip This Version", "Remind Me Later", "Update" }));
    EXPECT_NE(alert->alertMessage().find("A newer version of the "), std::string::npos);
    // %@ is a format placeholder; finding none shows that the message was filled in.
    EXPECT_EQ(alert->alertMessage().find("%@"), std::string::npos);
    ASSERT_TRUE(harness.writePNG("update-available"));
    // "Skip This Version" skips the store's version.
    ASSERT_TRUE(ui::testing::Alerts::tap("Skip This Version"));
    EXPECT_EQ(HVQVersionManager::skipVersionString(), "999.1");
    EXPECT_TRUE(HVQUpdateManager::naggedDate().has_value());
}

// The first rule wants at least app version 999, which the running app does not reach, so it is
// passed over. The second sets no limits and matches, and the third would match too but comes
// later. One alert results, with no button to put it off, while all three rules are kept.
TEST(UpdatePromptTest, TheFirstMatchingRuleBlocksTheApp)
{
    ui::testing::Harness harness;
    HVQUpdateManager::resetForTesting();
    // With no store version the optional prompt has nothing to offer, so the alert counted below
    // comes from the rules.
    HVQVersionManager::sharedManager().setCurrentAppStoreShortVersionString(std::nullopt);
    // Must come before the populate call below, which reaches the update manager through these
    // hooks.
    installApplicationHooks();
    // Applied as the remote configuration applies it.
    auto rules = core::Value::array({
        core::Value::dictionary({ { "updateTitle", core::Value("Not this one") }, { "updateMessage", core::Value("x") },
            { "appVersionMinimum", core::Value("999") } }),
        core::Value::dictionary({ { "updateTitle", core::Value("Update Required") },
            { "updateMessage", core::Value("This version of the app is no longer supported.") } }),
        core::Value::dictionary(
            { { "updateTitle", core::Value("Second match") }, { "updateMessage", core::Value("y") } }),
    });
    HVQConfigHooks::current().populateUpdatesWithUpdates(*rules.asArray());
    harness.runUntilIdle();
    EXPECT_EQ(ui::testing::Alerts::count(), 1u);
    auto alert = ui::testing::Alerts::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Update Required");
    EXPECT_EQ(alert->alertButtonTitles(), (std::vector<std::string> { "Update" }));
    EXPECT_EQ(HVQUpdateManager::sharedManager()->updates().size(), 3u);
    ASSERT_TRUE(harness.writePNG("update-required"));
}

// Tests when the picker is offered and how its overlay behaves; the picker itself is a plain card
// supplied by the factory installed in SetUp.
class EditionPickerTest : public LinkTest {
protected:
    // A picker card to present; the settings screens bring the real one.
    class CardPicker : public ui::ViewController {
    public:
        // A test recognises the card inside the overlay by this name, so the two strings must stay
        // the same.
        std::string className() const override { return "EditionPickerCard"; }
        void viewDidLoad() override
        {
            view()->setBackgroundColor(gfx::Color::whiteColor());
            // The labels start at 30, 90 and 150 and are 40 high, so the last ends at 190, within
            // the card's height of 240. Sideways they end at 430 of 460.
            double y = 30;
            for (auto const& [text, size] : std::vector<std::pair<std::string, double>> {
                     { "Choose your edition", 24 }, { "U.S. Edition", 18 }, { "International Edition", 18 } }) {
                auto label = core::make<ui::Label>(gfx::Rect { { 30, y }, { 400, 40 } });
                label->setText(text);
                label->setFont(text::Font::systemFont(size));
                view()->addSubview(label);
                y += 60;
            }
        }
    };

    void SetUp() override
    {
        LinkTest::SetUp();
        HVQAppServices::install([](HVQAppServices& s) {
            s.makeEditionPickerViewController = [] {
                auto picker = core::make<CardPicker>();
                picker->setPreferredContentSize({ 460, 240 });
                return picker;
            };
        });
    }
};

TEST_F(EditionPickerTest, OfferedOnceOutsideTheUnitedStates)
{
    struct Case {
        char const* locale;
        bool shown;
    };
    // The region decides and not the language: es_US is treated like en_US.
    for (auto const& c :
        std::vector<Case> { { "en_US", false }, { "es_US", false }, { "en_GB", true }, { "fr_FR", true } }) {
        // A row for the United States sets this key, which would keep the picker from the locales
        // after it.
        core::UserDefaults::standard().remove(HVQDefaultsEditionPickerWasPresentedToUserKey);
        core::Locale::setCurrentForTesting(core::Locale(c.locale));
        EXPECT_EQ(HVQAppDelegate::shouldShowEditionPicker(), c.shown) << c.locale;
        // Asking has a side effect: for a United States locale the question itself marks the
        // picker as presented. Elsewhere the key stays false, because asking is not yet showing.
        EXPECT_EQ(core::UserDefaults::standard().boolForKey(HVQDefaultsEditionPickerWasPresentedToUserKey), !c.shown)
            << c.locale;
    }
    // The override is shared by the whole process, so it is lifted for the tests that follow.
    core::Locale::setCurrentForTesting(std::nullopt);
}

TEST_F(EditionPickerTest, ThePickerWaitsForTheScreensAndDismissTapMakesTheChoice)
{
    core::Locale::setCurrentForTesting(core::Locale("en_GB"));
    core::UserDefaults::standard().remove(HVQDefaultsEditionPickerWasPresentedToUserKey);
    launch();
    delegate->showEditionPickerIfNecessary();
    settle();
    // The side panel controller presents the overlay, and the overlay holds the picker as its
    // child.
    auto overlay = std::dynamic_pointer_cast<HVQOverlayViewController>(
        delegate->sidePanelViewController()->presentedViewController());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->childViewController()->className(), "EditionPickerCard");
    EXPECT_TRUE(core::UserDefaults::standard().boolForKey(HVQDefaultsEditionPickerWasPresentedToUserKey));
    ASSERT_TRUE(harness.writePNG("edition-picker"));

    ASSERT_TRUE(overlay->tapAction());
    // tapAction() only hands back the action; the second pair of parentheses runs it.
    overlay->tapAction()();
    EXPECT_EQ(sdk::CallLog::shared().count("settings", "makeEditionSelectionEffective"), 1u);
    auto logged = sdk::CallLog::shared().calls("analytics");
    EXPECT_NE(std::find_if(logged.begin(), logged.end(),
                  [](auto const& c) {
                      // The call's name is compared first, so the argument is read as a string
                      // only for the call known to carry one.
                      return c.call == "logEditionSelectedEventWithAction" && *c.args.asString() == "Dismiss";
                  }),
        logged.end());
    // Not again.
    EXPECT_FALSE(HVQAppDelegate::shouldShowEditionPicker());
    core::Locale::setCurrentForTesting(std::nullopt);
}

TEST_F(EditionPickerTest, TheMemoryOverlayFollowsTheDebugSwitch)
{
    // Goes up when tracking is switched on and down when it is switched off, so 0 at the end means
    // that the two calls balance.
    int tracking = 0;
    // Both services must be in place before launch(), since with the switch on the overlay already
    // exists when launch() returns.
    HVQAppServices::install([&](HVQAppServices& s) {
        s.makeMemoryView = [](gfx::Rect const& frame) { return core::make<ui::View>(frame); };
        s.enableMemoryTracking = [&](ui::View&, bool enabled) { tracking += enabled ? 1 : -1; };
    });
    core::UserDefaults::standard().set(HVQDebugMemoryTestingStateKey, core::Value(true));
    launch();
    // Other builds show no overlay even with the switch on, so the rest applies to alpha and beta
    // builds only.
    if (!HVQConfiguration::isAlphaOrBetaConfiguration()) {
        EXPECT_FALSE(delegate->memoryView());
        return;
    }
    // Kept for later comparison: it must leave its superview when the switch goes off, and
    // switching on again must make a different view.
    auto first = delegate->memoryView();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame().origin.x, 10);
    EXPECT_EQ(first->frame().origin.y, 75);
    EXPECT_EQ(first->window(), delegate->window().get());
    EXPECT_EQ(tracking, 1);
    core::UserDefaults::standard().set(HVQDebugMemoryTestingStateKey, core::Value(false));
    // The delegate reads the switch again on this notification, so the new value has to be stored
    // before it is posted.
    core::NotificationCenter::defaultCenter().post(HVQMemoryTestingToggleNotification);
    EXPECT_FALSE(delegate->memoryView());
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(tracking, 0);
    core::UserDefaults::standard().set(HVQDebugMemoryTestingStateKey, core::Value(true));
    core::NotificationCenter::defaultCenter().post(HVQMemoryTestingToggleNotification);
    EXPECT_TRUE(delegate->memoryView());
    EXPECT_NE(delegate->memoryView(), first);
}

TEST(LaunchTrackerTest, CountsOncePerProcessAndKnowsTheFirstLaunch)
{
    ui::testing::Harness harness;
    HVQLaunchTracker::resetForTesting();
    EXPECT_TRUE(HVQLaunchTracker::isFirstLaunch());
    EXPECT_EQ(HVQLaunchTracker::launchCountInteger(), 0);
    // Called twice in a row on purpose: the count goes from 0 to 1 and stays there, since one
    // process is one launch.
    HVQLaunchTracker::incrementAndStoreLaunchCount();
    HVQLaunchTracker::incrementAndStoreLaunchCount();
    EXPECT_EQ(HVQLaunchTracker::launchCountInteger(), 1);
    EXPECT_TRUE(HVQLaunchTracker::isFirstLaunch()) << "settled for the whole run";
    // The reset that follows drops what the tracker holds in memory but not the stored count. That
    // plays a second run, in which the count goes from 1 to 2 and the launch is no longer the
    // first.
    core::UserDefaults::standard().synchronize();
    // The next run.
    HVQLaunchTracker::resetForTesting();
    EXPECT_FALSE(HVQLaunchTracker::isFirstLaunch());
    HVQLaunchTracker::incrementAndStoreLaunchCount();
    EXPECT_EQ(HVQLaunchTracker::launchCountInteger(), 2);
}

TEST(HockeyTest, TheCrashReporterStartsOnlyWithAnIdentifierOutsideDebugBuilds)
{
    ui::testing::Harness harness;
    sdk::CrashReporter::resetForTesting();
    auto hockey = std::make_shared<HVQHockey>();
    EXPECT_EQ(HVQHockey::hockeyDistributionIdentifier(), std::string(HVQHockeyTabletIdentifier));
    hockey->setupHockeyService();
    // Worked out from the build and the identifier, so that the test holds in each configuration.
    bool expected = !HVQConfiguration::isDebugConfiguration() && HVQHockey::hockeyBetaIdentifier().has_value();
    EXPECT_EQ(sdk::CrashReporter::sharedManager().isStarted(), expected);
    if (!HVQConfiguration::isDistributionConfiguration()) {
        EXPECT_FALSE(HVQHockey::hockeyBetaIdentifier()) << "the beta identifier is empty in this build";
    }

    // The previous run's activity log rides along with a report.
    hockey->loadPreviousUserActivity();
    // With no file to read, the activity is missing but the log for the report is an empty string.
    EXPECT_FALSE(hockey->userActivityString());
    EXPECT_EQ(hockey->applicationLogForCrashManager(), "");
    auto folder = core::Container::cachesPath();
    // The caches folder may not exist yet, and the file below can't be written without it.
    ASSERT_TRUE(core::FileManager::defaultManager().createDirectory(folder, true));
    // Folder and name must match what loadPreviousUserActivity() reads; the text has to come back
    // unchanged, line ends included.
    ASSERT_TRUE(core::writeFileAtomically(folder + "/user_events", "tapped Lead\nopened World\n"));
    hockey->loadPreviousUserActivity();
    EXPECT_EQ(hockey->applicationLogForCrashManager(), "tapped Lead\nopened World\n");
}

}

namespace {

TEST(WindowTouchObserverTest, OnlyATapInTheStatusBarIsAnnounced)
{
    ui::testing::Harness harness;
    HVQWindowTouchObserver observer(harness.windowHandle());
    int taps = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQWindowTouchObserverDidTapStatusBarNotification, nullptr, [&](core::Notification const&) { ++taps; });
    // Wraps one touch at a point of the harness window in the list form that the observer takes.
    auto touchAt = [&](gfx::Point point) {
        auto touch = std::make_shared<ui::Touch>();
        touch->setWindow(harness.windowHandle());
        touch->setInitialLocation(point);
        return std::vector<std::shared_ptr<ui::Touch>> { touch };
    };
    ui::Event event(ui::EventType::Touches, 0);
    observer.touchesObserved(touchAt({ 500, 10 }), &event);
    EXPECT_EQ(taps, 1);
    // None of these three may raise the count: a touch far below the status bar, an empty list,
    // and a touch in the bar that comes without an event.
    observer.touchesObserved(touchAt({ 500, 300 }), &event);
    observer.touchesObserved({}, &event);
    observer.touchesObserved(touchAt({ 500, 10 }), nullptr);
    EXPECT_EQ(taps, 1);
    int modal = 0;
    auto modalToken = core::NotificationCenter::defaultCenter().addObserver(
        HVQWillPresentModalViewControllerNotification, nullptr, [&](core::Notification const&) { ++modal; });
    HVQNotification::postModalViewControllerNotification();
    EXPECT_EQ(modal, 1);
}

}

// The app's own picker on a first run outside the United States: the card
// over the dimmed front, a row picked, OK stores it, announces it and goes.
TEST_F(LinkTest, TheEditionPickerOnAFirstRunStoresTheChosenEdition)
{
    // The app's own hooks make the picker here, so the overlay holds the real controller and not a
    // test card.
    installServiceHooks();
    core::Locale::setCurrentForTesting(core::Locale("fr_FR"));
    core::UserDefaults::standard().remove(HVQDefaultsEditionPickerWasPresentedToUserKey);
    std::vector<std::uint64_t> announced;
    // A notification without an edition is passed over. The single 1 expected at the end shows
    // that the choice is announced once and the pick refused offline not at all.
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQEditionSelectedNotification, nullptr, [&](core::Notification const& notification) {
            if (auto edition = HVQDefaults::editionOfNotification(notification))
                announced.push_back(*edition);
        });
    launch();
    delegate->showEditionPickerIfNecessary();
    settle();
    auto overlay = std::dynamic_pointer_cast<HVQOverlayViewController>(
        delegate->sidePanelViewController()->presentedViewController());
    ASSERT_TRUE(overlay);
    auto picker = std::dynamic_pointer_cast<HVQEditionPickerViewController>(overlay->childViewController());
    ASSERT_TRUE(picker);
    auto card = picker->editionPickerView();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->frame().size, (gfx::Size { 374, 238 }));
    ASSERT_TRUE(card->USEditionTableViewCell());
    // The U.S. edition starts out ticked even for a French locale. Edition 0 is the U.S. one and 1
    // the international one.
    EXPECT_EQ(card->USEditionTableViewCell()->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    ASSERT_TRUE(harness.writePNG("edition-picker-card"));

    // Offline only the stored edition can be picked: the other one's sections must download.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    // Row 1 is the international edition. When the pick is refused, both the selection and the
    // tick must stay where they were.
    card->didSelectRowAtIndexPath(*card->editionTableView(), ui::IndexPath::forRow(1, 0));
    EXPECT_EQ(card->selectedEdition(), 0u);
    EXPECT_EQ(card->USEditionTableViewCell()->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    // The very same call succeeds once the network is back, so only the connection made the
    // difference.
    card->didSelectRowAtIndexPath(*card->editionTableView(), ui::IndexPath::forRow(1, 0));
    settle();
    EXPECT_EQ(card->selectedEdition(), 1u);
    EXPECT_EQ(card->internationalEditionTableViewCell()->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    ASSERT_TRUE(harness.writePNG("edition-picker-international"));
    // Runs the actions registered for this event directly, without a simulated touch.
    card->closeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    EXPECT_EQ(HVQDefaults::currentEdition(), 1u);
    EXPECT_EQ(announced, (std::vector<std::uint64_t> { 1 }));
    EXPECT_FALSE(delegate->sidePanelViewController()->presentedViewController()) << "the overlay went";
    core::Locale::setCurrentForTesting(std::nullopt);
}
