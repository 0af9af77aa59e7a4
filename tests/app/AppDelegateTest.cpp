/*
 * Runs the tablet app delegate in a test harness and checks what it does at launch, in the
 * background, on a fetch, on links and on touches. The evidence comes from the shared call log,
 * from counters placed in the hooks and from the delegate's own state. AppDelegateTest installs
 * its hooks before it makes the delegate, and most tests then call launch() themselves; the fetch
 * and flavour fixtures build on it. The saved-article tests go through runTheAppOnce, which runs
 * the app from launch to end on a container that outlives the run.
 */
#include "LaunchTestSupport.h"

#include "app/HVQAppServices.h"
#include "app/HVQApplicationHooks.h"
#include "app/HVQLaunchTracker.h"
#include "app/HVQiPadAppDelegate.h"
#include "articles/HVQiPadMultipleArticlesViewController.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "foundation/ColorAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "saved/HVQSavedArticleManager.h"
#include "support/TempContainer.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/AudienceMeasurement.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using ui::BackgroundFetchResult;

namespace {

// The platform names its launch options by constants; this gives the owned string that a
// dictionary key is built from.
std::string key(std::string_view name) { return std::string(name); }

// A launch off the network: the updates the delegate starts are counted,
// not run, and the A/B client stays off.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk::CallLog::shared().clear();
        // The resets come before the installs below, which they would otherwise wipe out.
        HVQAppServices::resetForTesting();
        HVQDataHooks::resetForTesting();
        core::UserDefaults::standard().set(HVQABTestingDisabledKey, core::Value(true));
        HVQDataHooks::install([this](HVQDataHooks& hooks) { hooks.updateAllSections = [this] { ++updates; }; });
        // Made after the hooks are in place, so that nothing the delegate does can start a real
        // update.
        delegate = core::make<HVQiPadAppDelegate>();
        driver = std::make_unique<ui::testing::AppDriver>(delegate);
    }
    void TearDown() override
    {
        // The driver was built on the delegate, so it goes first; both are gone before endLaunch
        // clears up behind them.
        driver.reset();
        delegate.reset();
        launchtest::endLaunch(harness);
    }

    void launch(core::Value options = {}, bool inBackground = false)
    {
        // A null value, the default, becomes an empty dictionary, so the driver is always given
        // one.
        if (options.isNull())
            options = core::Value::dictionary({});
        // A failed ASSERT leaves only this helper and not the calling test, which goes on with its
        // own checks.
        ASSERT_TRUE(driver->launch({ .options = options, .inBackground = inBackground }));
        harness.runUntilIdle();
        // The sections load after the launch call returns. Waiting for them, and draining the loop
        // before and after, means that a test starts once the launch work has run.
        ASSERT_TRUE(harness.runUntil([] { return HVQDataManager::sharedDataManager()->sections().has_value(); }));
        harness.runUntilIdle();
    }

    static std::vector<std::string> calls() { return sdk::CallLog::shared().names(); }
    // Position of the first call with that name, or -1 if there was none. Comparing two positions
    // tells which call came first.
    static std::ptrdiff_t indexOf(std::vector<std::string> const& names, std::string const& name)
    {
        auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : it - names.begin();
    }
    static bool called(std::string const& name) { return indexOf(calls(), name) >= 0; }

    ui::testing::Harness harness;
    std::shared_ptr<HVQiPadAppDelegate> delegate;
    std::unique_ptr<ui::testing::AppDriver> driver;
    int updates = 0;
};

TEST_F(AppDelegateTest, LaunchWiresTheServicesInOrderThenBuildsTheSidePanel)
{
    launch();
    // Launch steps, then the first activation, then what the launch queued
    // on the main queue and what the A/B client's end registers.
    std::vector<std::string> expected { "accounts.defaultCoordinator", "audiencemeasurement.setAppContext",
        "audiencemeasurement.setAppName", "audiencemeasurement.setCustomerC2", "audiencemeasurement.setPublisherSecret",
        "analytics.setupAnalytics", "analytics.activate", "extensions.newsstandDownloadCausedLaunch",
        "push.setNetworkClient", "ads.configure", "facebook.applicationDidFinishLaunching", "analytics.resumeTracking",
        "analytics.setupAnalytics", "extensions.purgeAllIssues", "comments.setupAndFetchComments",
        "settings.updateAppRatingPromoDefaults", "push.setupServerSideTags", "push.shouldPreventPushRegistration",
        "push.registerDeviceWithApple" };
    auto names = calls();
    std::ptrdiff_t last = -1;
    // Each search starts just behind the previous match, so expected has to appear in this order,
    // though other calls may lie between. A name listed twice, such as "analytics.setupAnalytics",
    // must have been called twice.
    for (auto const& name : expected) {
        auto found = std::find(names.begin() + (last + 1), names.end(), name);
        ASSERT_NE(found, names.end()) << name << " missing or out of order in:\n" << ::testing::PrintToString(names);
        last = found - names.begin();
    }
    EXPECT_EQ(indexOf(names, "fronts.presentArticle"), -1) << "no deep link, nothing shown";
    EXPECT_EQ(indexOf(names, "web.HVQWebViewController"), -1);
    EXPECT_EQ(HVQLaunchTracker::launchCountInteger(), 1);
    EXPECT_EQ(indexOf(names, "extensions.resumeAllDownloads"), -1);

    // The platform's and the data core's parts.
    EXPECT_EQ(HVQRouter::routerDeviceType(), 1u);
    EXPECT_EQ(driver->application().minimumBackgroundFetchInterval(), HVQDefaults::minFeedsMinimalUpdateInterval());
    EXPECT_TRUE(sdk::AudienceMeasurement::shared().hasPublisherSecret());
    for (auto const& call : sdk::CallLog::shared().calls("audiencemeasurement")) {
        if (call.call == "setPublisherSecret") {
            EXPECT_TRUE(call.args.isNull()) << "the secret reached the log";
        }
    }
    EXPECT_FALSE(delegate->isOpenedFromBreakingNewsAlert());
    EXPECT_TRUE(delegate->lastLaunchOptions().isNull()) << "cleared on becoming active";
    // Nothing stored: the load asks for an update.
    EXPECT_EQ(updates, 1);

    // The window: the side panel with the section list and the front.
    auto window = delegate->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(ui::Window::keyWindow(), window.get());
    auto panel = delegate->sidePanelViewController();
    EXPECT_EQ(window->rootViewController(), panel);
    // The centre moves aside by this same width when the panel opens; the drag test compares its x
    // origin with 320.
    EXPECT_EQ(panel->leftFixedWidth(), 320);
    EXPECT_TRUE(panel->shouldResizeLeftPanel());
    EXPECT_FALSE(panel->allowLeftOverpan());
    EXPECT_FALSE(panel->allowRightOverpan());
    EXPECT_FALSE(panel->shouldUnloadLeftPanel());
    // The front sits inside a navigation controller, and that controller is the centre panel;
    // articles are later pushed onto it.
    EXPECT_EQ(panel->centerPanel(), delegate->sectionFrontNavigationController());
    EXPECT_EQ(delegate->sectionFrontNavigationController()->viewControllers().front(), delegate->mainViewController());
    EXPECT_EQ(delegate->mainViewController()->className(), "HVQiPadSectionFrontViewController");
    EXPECT_FALSE(delegate->userInterfaceOperationQueue()->isSuspended());
    EXPECT_EQ(panel->centerPanelButton(), nullptr);
    // Only the writing of the picture is checked, not what it shows.
    ASSERT_TRUE(harness.writePNG("launch"));
}

TEST_F(AppDelegateTest, BackgroundAndNotificationLaunchesDiffer)
{
    // A Newsstand download wakes the app in the background.
    launch(core::Value::dictionary({ { key(ui::ApplicationLaunchOptionsNewsstandDownloadsKey),
               core::Value(core::Array { core::Value("issue-1") }) } }),
        true);
    auto names = calls();
    // setupAnalytics and activate are separate steps: a launch in the background takes the first
    // and leaves out the second.
    EXPECT_GE(indexOf(names, "analytics.setupAnalytics"), 0) << "set up in every launch";
    EXPECT_EQ(indexOf(names, "analytics.activate"), -1) << "not activated in the background";
    EXPECT_GE(indexOf(names, "extensions.resumeAllDownloads"), 0);
    EXPECT_EQ(indexOf(names, "push.registerDeviceWithApple"), -1) << "a Newsstand launch does not register";
    EXPECT_EQ(indexOf(names, "analytics.resumeTracking"), -1) << "never became active";
    // Only the store's own request when nothing is kept; the delegate adds none in the background.
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(delegate->lastLaunchOptions().isNull()) << "kept until the first activation";
}

TEST_F(AppDelegateTest, ANotificationLaunchIsMarkedBeforeTheNotificationIsProcessedAfterTheScreens)
{
    HVQAppServices::install([](HVQAppServices& s) { s.remoteNotificationAlertsEnabled = [] { return true; }; });
    // A notification naming a section: opened, it switches to it.
    auto payload = core::Value::dictionary({ { "aps",
        core::Value::dictionary({ { "alert", core::Value("News") }, { "section", core::Value("world") } }) } });
    // Goes to the driver and not through launch(), which drains the run loop and would hide the
    // moment between marking and processing.
    ASSERT_TRUE(driver->launch({ .options
        = core::Value::dictionary({ { key(ui::ApplicationLaunchOptionsRemoteNotificationKey), payload } }) }));
    // Marked at launch; not processed yet.
    EXPECT_TRUE(delegate->isOpenedFromBreakingNewsAlert());
    EXPECT_FALSE(called("analytics.logPushNotificationTapped"));
    harness.runUntilIdle();
    auto names = calls();
    // The payload is handed to analytics during the launch and logged as tapped only once the
    // screens are up. Checking handed against 0 first rules out -1, so the comparison after it
    // means something.
    auto handed = indexOf(names, "analytics.handlePushNotificationUserInfo");
    // Logged as opened: processed as the notification that launched the app.
    auto processed = indexOf(names, "analytics.logPushNotificationTapped");
    ASSERT_GE(handed, 0);
    ASSERT_GT(processed, handed);
    // One notification passes through two steps, at launch and after it, but may count as one tap.
    EXPECT_EQ(sdk::CallLog::shared().count("analytics", "logPushNotificationTapped"), 1u);
    EXPECT_GE(indexOf(names, "analytics.activate"), 0);
}

TEST_F(AppDelegateTest, AWhitelistedDeepLinkAtLaunchOpensAndAnOtherOpensNothing)
{
    // Offline, an accepted link ends in the offline notice; a refused one in nothing.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    launch(core::Value::dictionary(
        { { key(ui::ApplicationLaunchOptionsURLKey), core::Value("hovaquin://www.hovaquin.example/a/b/c.html") },
            { key(ui::ApplicationLaunchOptionsSourceApplicationKey), core::Value("com.other") } }));
    // The result is not looked at here, because the count on the next line fails if the notice
    // never came.
    harness.runUntil([] { return sdk::CallLog::shared().count("foundation", "displayCompletedWithMessage") > 0; });
    EXPECT_GE(sdk::CallLog::shared().count("foundation", "displayCompletedWithMessage"), 1u);
    // Emptied so that the zero below speaks of the second link alone.
    sdk::CallLog::shared().clear();
    // The accepted host is only the beginning of this one, so a comparison by prefix would let it
    // through. The link has to be refused, and without a notice.
    EXPECT_FALSE(driver->openURL("hovaquin://www.hovaquin.example.evil.test/a/b/c.html").value());
    harness.runUntilIdle();
    EXPECT_EQ(sdk::CallLog::shared().count("foundation", "displayCompletedWithMessage"), 0u);
}

TEST_F(AppDelegateTest, BlocksForTheScreensWaitForTheTabletLaunch)
{
    // Before the tablet launch the queue exists suspended; a block queued
    // from the shared launch's services sees the window when it runs.
    bool sawWindow = false;
    // configureAdFetcher is called among the shared launch steps, before the window exists, which
    // gives the test a point at which to queue a block too early for the screens.
    HVQAppServices::install([&](HVQAppServices& s) {
        s.configureAdFetcher = [&](std::int64_t, bool) {
            delegate->enqueueBlockForExecutionWhenUIBecomesAvailable(
                [&] { sawWindow = delegate->window() && ui::Window::keyWindow() == delegate->window().get(); });
        };
    });
    ASSERT_TRUE(driver->launch());
    ASSERT_TRUE(harness.runUntil([&] { return sawWindow; }));
    // After the launch a block runs on the next turns.
    bool ran = false;
    delegate->enqueueBlockForExecutionWhenUIBecomesAvailable([&] { ran = true; });
    // The block does not run inside the call even when the queue is open, so a caller cannot count
    // on its effect on return.
    EXPECT_FALSE(ran);
    ASSERT_TRUE(harness.runUntil([&] { return ran; }));
}

TEST_F(AppDelegateTest, StatusesMapToFetchResults)
{
    struct Case {
        int status;
        BackgroundFetchResult result;
        bool cancel;
    };
    // Failed always goes with cancel, but NoData comes both ways: status 3 leaves cancel false and
    // status 5 sets it. Only status 6 gives NewData.
    for (auto const& c : std::vector<Case> { { 0, BackgroundFetchResult::Failed, true },
             { 1, BackgroundFetchResult::Failed, true }, { 2, BackgroundFetchResult::Failed, true },
             { 3, BackgroundFetchResult::NoData, false }, { 4, BackgroundFetchResult::Failed, true },
             { 5, BackgroundFetchResult::NoData, true }, { 6, BackgroundFetchResult::NewData, false } }) {
        // Starts as the opposite of what is expected, so the check also fails if the function
        // leaves cancel unwritten.
        bool cancel = !c.cancel;
        EXPECT_EQ(HVQAppDelegate::backgroundFetchResultForStatus(c.status, &cancel), c.result) << c.status;
        EXPECT_EQ(cancel, c.cancel) << c.status;
    }
}

// Starts from a launch in the background and collects what a fetch reports: its results, and the
// update items the app would store.
class BackgroundFetchTest : public AppDelegateTest {
protected:
    void SetUp() override
    {
        // Has to run first, since it resets the services and would drop the hooks installed below.
        AppDelegateTest::SetUp();
        HVQAppServices::install([this](HVQAppServices& s) {
            s.shouldLogBackgroundUpdates = [] { return true; };
            s.persistBackgroundUpdateItem = [this](HVQBackgroundUpdateItem const& item) { logged.push_back(item); };
        });
        // The hooks are in place by now, so items stored during the launch would be caught as
        // well.
        launch({}, true);
        // A background launch with nothing stored asks for one update itself; from here on only
        // those of the test count.
        updates = 0;
    }
    // Starts a fetch; its result lands in results.
    void fetch()
    {
        // Each call of the handler adds an entry, so a fetch that reported twice would show as one
        // result too many.
        delegate->performFetchWithCompletionHandler(
            driver->application(), [this](BackgroundFetchResult result) { results.push_back(result); });
    }
    std::vector<BackgroundFetchResult> results;
    // Holds a copy for each time an item was stored: the front shows it as created, the back as it
    // ended.
    std::vector<HVQBackgroundUpdateItem> logged;
};

TEST_F(BackgroundFetchTest, WithoutARecentFullUpdateAFetchRunsOneAndEndsWithTheDataManagersStatus)
{
    // No full update has been recorded yet, so the fetch chooses a full one.
    fetch();
    EXPECT_EQ(updates, 1);
    // Already set although no status has come in: the time is stored when the full update starts,
    // not when it ends.
    EXPECT_TRUE(HVQDefaults::lastFullFeedsUpdateDateTime().has_value());
    ASSERT_TRUE(delegate->backgroundUpdateItem());
    EXPECT_EQ(delegate->backgroundUpdateItem()->type, HVQBackgroundUpdateItem::Full);
    // The data manager reports, from its own queue, the parsed sections and the end.
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName("world");
    // join() makes sure that both reports are in before the loop is drained. The section is
    // reported before the end, so that it is on the item when the item is stored for the last
    // time.
    std::thread([&] {
        auto hooks = HVQDataHooks::current();
        hooks.sectionWasParsed(section);
        hooks.runBackgroundFetchCompletionHandlerIfReady(HVQUpdateStatusCompleted);
    }).join();
    harness.runUntilIdle();
    // The result comes only after the main loop has run, as the report was made on another thread.
    ASSERT_EQ(results, std::vector { BackgroundFetchResult::NewData });
    ASSERT_EQ(logged.size(), 2u) << "created, then ended";
    EXPECT_EQ(logged.back().updateStatus, HVQUpdateStatusCompleted);
    EXPECT_EQ(logged.back().updatedSections, std::vector<std::string> { "world" });
    // A later report changes nothing; the old timer does nothing either.
    HVQDataHooks::current().runBackgroundFetchCompletionHandlerIfReady(HVQUpdateStatusFailed);
    // A fetch's timer is due after 29 s, so 40 s would bring out one that still ended a finished
    // fetch.
    harness.advance(40);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(BackgroundFetchTest, WithinTheIntervalOnlyTopNewsIsRefreshedAndNoneMeansNoData)
{
    core::UserDefaults::standard().set(HVQDefaultsFeedUpdateMinIntervalKey, core::Value(std::int64_t(60)));
    ASSERT_EQ(HVQDefaults::minFeedsFullUpdateInterval(), 60);
    // Marks a full update as just done. The interval of 60 has not passed, so the fetch takes the
    // TopNews path, never asks for all sections and, with nothing to refresh, ends with NoData.
    HVQDefaults::saveLastFullUpdateTime();
    fetch();
    harness.runUntilIdle();
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(results, std::vector { BackgroundFetchResult::NoData });
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.front().type, HVQBackgroundUpdateItem::TopNews);
}

TEST_F(BackgroundFetchTest, ASecondFetchEndsTheFirstAndEachTimerEndsOnlyItsOwnFetch)
{
    fetch();
    // The first fetch starts at 0 and is due at 29 s; the second starts at 10 s and is due at 39
    // s. The later steps bring the clock to 30 s, past the first timer only, and then to 40 s,
    // past both.
    harness.advance(10);
    fetch();
    harness.runUntilIdle();
    EXPECT_EQ(results, std::vector { BackgroundFetchResult::NoData }) << "the first ended with no data";
    // The first fetch's timer comes due at 29 s and must leave the second alone.
    harness.advance(20);
    EXPECT_EQ(results.size(), 1u);
    // The first timer has fired by now. If timers were not tied to their own fetch, the second
    // would already have ended here as failed.
    EXPECT_TRUE(delegate->hasPendingBackgroundFetch());
    // The second's own timer ends it as failed at its 29 s.
    harness.advance(10);
    EXPECT_EQ(results, (std::vector { BackgroundFetchResult::NoData, BackgroundFetchResult::Failed }));
    EXPECT_FALSE(delegate->hasPendingBackgroundFetch());
}

TEST_F(BackgroundFetchTest, SessionEventsAreFinishedWhenHandledAlsoInTheBackground)
{
    // The app stays in the background for the whole test, so finishing the events must not wait
    // for it to become active.
    ASSERT_EQ(driver->application().applicationState(), ui::ApplicationState::Background);
    // No update running: handled at delivery, finished on the next turn.
    int finished = 0;
    delegate->handleEventsForBackgroundURLSession(driver->application(), "feeds", [&] { ++finished; });
    harness.runUntilIdle();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(delegate->hasPendingBackgroundSessionCompletion());

    // Delivered and then an update ends in the same turn: called once.
    delegate->handleEventsForBackgroundURLSession(driver->application(), "feeds", [&] { ++finished; });
    // Ends an update before the turn on which the handler is due, so two paths could call it.
    // finished goes from 1 to 2 and not to 3.
    HVQDataHooks::current().runBackgroundFetchCompletionHandlerIfReady(HVQUpdateStatusNetworkError);
    harness.runUntilIdle();
    EXPECT_EQ(finished, 2);
    // Called once: a later end of an update does not call it again.
    HVQDataHooks::current().runBackgroundFetchCompletionHandlerIfReady(HVQUpdateStatusCompleted);
    harness.runUntilIdle();
    EXPECT_EQ(finished, 2);
}

TEST(AudienceMeasurementSecret, IsASettingWithThePublishersDefault)
{
    ::unsetenv(std::string(HVQAudienceMeasurementSecretFileVariable).c_str());
    EXPECT_EQ(HVQAudienceMeasurementPublisherSecret(), "3bd948846ebfb058b6e36a843647806f");
    // The process id in the name keeps test runs at the same time from sharing the file.
    auto path = std::filesystem::temp_directory_path() / ("hvq-secret-" + std::to_string(::getpid()));
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is read. The line break at its end must not become part of the value.
    std::ofstream(path) << "0123abcd\n";
    ::setenv(std::string(HVQAudienceMeasurementSecretFileVariable).c_str(), path.c_str(), 1);
    EXPECT_EQ(HVQAudienceMeasurementPublisherSecret(), "0123abcd");
    std::filesystem::remove(path);
    // The variable still names the file that was just removed. The default comes back, so the file
    // is read at each call and its former content is not kept.
    EXPECT_EQ(HVQAudienceMeasurementPublisherSecret(), "3bd948846ebfb058b6e36a843647806f")
        << "an unreadable file falls back";
    ::unsetenv(std::string(HVQAudienceMeasurementSecretFileVariable).c_str());
}

TEST_F(AppDelegateTest, ResigningActiveWritesTheRunDateAndLifeCycleReachesTheServices)
{
    launch();
    // Drops the calls of the launch, so that the names below come from leaving the foreground.
    sdk::CallLog::shared().clear();
    ASSERT_TRUE(driver->background());
    auto names = calls();
    EXPECT_GE(indexOf(names, "saved.persistSavedInformation"), 0);
    EXPECT_GT(indexOf(names, "debug.writeToFileIfDebugBuild"), indexOf(names, "media.pauseAnyPlayingMovies"));
    EXPECT_FALSE(core::UserDefaults::standard().objectForKey(HVQDefaultsLastAppRunDateKey).isNull());
    // Automatic refresh off: returning updates no sections.
    updates = 0;
    // The setting is read on the way back to the foreground, so changing it after the launch is
    // enough.
    core::UserDefaults::standard().set(HVQDefaultsUpdateAutomaticallyKey, core::Value(false));
    ASSERT_TRUE(driver->foreground());
    EXPECT_EQ(updates, 0);
    // With the setting on, the same way out and back gives exactly one update, which shows that
    // the zero above came from the setting.
    core::UserDefaults::standard().set(HVQDefaultsUpdateAutomaticallyKey, core::Value(true));
    ASSERT_TRUE(driver->background());
    ASSERT_TRUE(driver->foreground());
    EXPECT_EQ(updates, 1);
}

TEST_F(AppDelegateTest, RepeatedEndsOfUpdatesLeaveOneSwitchSectionObserver)
{
    launch();
    int switches = 0;
    // Showing a section logs a view, so counting these calls counts the switches the notification
    // caused.
    HVQAppServices::install([&](HVQAppServices& s) {
        s.logSectionView = [&](std::shared_ptr<HVQSection> const&, int, core::Value const&) { ++switches; };
    });
    auto& center = core::NotificationCenter::defaultCenter();
    center.post(HVQShouldSwitchToSectionNotification);
    harness.runUntilIdle();
    EXPECT_EQ(switches, 0) << "not seen before an update has ended";
    // Each end of an update passes the place where the observer is added. If each added another,
    // the single post below would count three times.
    for (int i = 0; i < 3; ++i)
        center.post(HVQSectionsDidFinishLoadingNotification);
    center.post(HVQShouldSwitchToSectionNotification);
    harness.runUntilIdle();
    EXPECT_EQ(switches, 1);
}

TEST_F(AppDelegateTest, ASidewaysDragOpensTheSidePanelOverTheFrontAndAnUpwardOneScrollsTheFront)
{
    launch();
    // Touches on the app's own window.
    ui::testing::TouchScript touches(delegate->window());
    auto panel = delegate->sidePanelViewController();
    auto const& front = delegate->mainViewController();
    auto const& collection = front->collectionView();
    ASSERT_TRUE(collection);
    ASSERT_TRUE(collection->window()) << "the front is on screen";
    // The offset at rest need not be zero, so the later checks compare with this value.
    auto start = collection->contentOffset();

    // Whether a recognizer began since its history had `from` entries.
    auto beganSince = [](ui::GestureRecognizer const& recognizer, std::size_t from) {
        // The history holds the states of earlier touches as well. Taking its size before a drag
        // and searching from there limits the answer to that drag.
        auto const& states = recognizer.stateHistory();
        return std::find(
                   states.begin() + static_cast<std::ptrdiff_t>(from), states.end(), ui::GestureRecognizerState::Began)
            != states.end();
    };
    // Both recognizers can claim the same touches; the test shows that the main direction of a
    // drag decides which of the two begins.
    auto& scroll = collection->panGestureRecognizer();
    auto& swipe = *panel->panGestureRecognizer();

    // Mostly upward, a little sideways: the front follows, the panel stays shut.
    auto scrollMark = scroll.stateHistory().size();
    auto swipeMark = swipe.stateHistory().size();
    // 30 points sideways against 300 upward, so the drag counts as vertical.
    ASSERT_TRUE(touches.drag({ 500, 600 }, { 530, 300 }, 0.4));
    ASSERT_TRUE(touches.finish());
    harness.runUntilIdle();
    EXPECT_TRUE(beganSince(scroll, scrollMark)) << "the front's own pan took the upward drag";
    EXPECT_FALSE(beganSince(swipe, swipeMark));
    EXPECT_EQ(panel->state(), sdk::SidePanelState::CenterVisible);
    // Gives the spring-back time to end; until then the offset can still be away from its start.
    harness.advance(5);
    EXPECT_EQ(collection->contentOffset(), start) << "the empty front springs back";

    // Sideways: the side panel opens, the front does not scroll.
    scrollMark = scroll.stateHistory().size();
    swipeMark = swipe.stateHistory().size();
    // 500 points sideways against 20 downward, starting on the centre while the panel is shut.
    ASSERT_TRUE(touches.drag({ 100, 400 }, { 600, 420 }, 0.4));
    ASSERT_TRUE(touches.finish());
    harness.advance(1);
    EXPECT_TRUE(beganSince(swipe, swipeMark));
    EXPECT_FALSE(beganSince(scroll, scrollMark)) << "the front's pan gave way";
    EXPECT_EQ(panel->state(), sdk::SidePanelState::LeftVisible);
    // The centre is moved aside by exactly the fixed width of the left panel.
    EXPECT_EQ(panel->centerContainer()->frame().origin.x, 320);
    EXPECT_EQ(collection->contentOffset(), start);

    // Sideways back: it closes again.
    ASSERT_TRUE(touches.drag({ 700, 400 }, { 200, 410 }, 0.4));
    ASSERT_TRUE(touches.finish());
    harness.advance(1);
    EXPECT_EQ(panel->state(), sdk::SidePanelState::CenterVisible);
    EXPECT_EQ(panel->centerContainer()->frame().origin.x, 0);
}

TEST_F(AppDelegateTest, LinksReachTheFrontsArticlePresentation)
{
    // Puts the app's own article presentation in place of the recorder, which is why the log must
    // show no "presentArticle" below.
    installApplicationHooks();
    launch();
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName("world");
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://www.hovaquin.example/2026/12/27/world/story.html");
    article->setHeadline("A story");
    section->addArticle(article);
    bool completed = false;
    HVQAppServices::current().presentArticleInSection(
        article, section, core::Value::dictionary({}), false, false, [&] { completed = true; });
    harness.runUntilIdle();
    EXPECT_TRUE(completed);
    EXPECT_EQ(sdk::CallLog::shared().count("fronts", "presentArticle"), 0u) << "the front, not the recorder";
    auto const& stack = delegate->sectionFrontNavigationController()->viewControllers();
    // The front stays at the bottom of the stack and the pager lies on top of it, so going back
    // leads to the front.
    ASSERT_EQ(stack.size(), 2u) << "the front pushed the article pager";
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQiPadMultipleArticlesViewController>(stack.back()));
}

// One build flavour with what its launch must do: the router configuration it stores and whether
// it sets up the ad fetcher.
struct FlavourCase {
    HVQConfiguration::Flavour flavour;
    std::int64_t routerConfiguration;
    bool configuresAds;
};

class FlavourLaunchTest : public AppDelegateTest, public ::testing::WithParamInterface<FlavourCase> {
protected:
    void TearDown() override
    {
        // The app is taken down while the flavour it was launched with still holds; only then is
        // the flavour put back for the next test.
        AppDelegateTest::TearDown();
        HVQConfiguration::resetForTesting();
    }
};

// A store build routes with configuration 0, every other one with 1; the
// distribution builds (store, demo, enterprise) leave the ad fetcher alone.
TEST_P(FlavourLaunchTest, RoutesByBuildAndConfiguresAdsOutsideDistribution)
{
    // Has to come before the launch, which stores the router configuration and decides on the ads.
    HVQConfiguration::setFlavourForTesting(GetParam().flavour);
    launch();
    EXPECT_EQ(core::UserDefaults::standard().objectForKey(HVQRouterConfigurationKey).integerValue(),
        GetParam().routerConfiguration);
    EXPECT_EQ(called("ads.configure"), GetParam().configuresAds);
}

// Routing and ads are decided apart: Demo and Enterprise route like Debug and Beta but leave the
// ads alone, as Store does.
INSTANTIATE_TEST_SUITE_P(Builds, FlavourLaunchTest,
    ::testing::Values(FlavourCase { HVQConfiguration::Flavour::Store, 0, false },
        FlavourCase { HVQConfiguration::Flavour::Debug, 1, true },
        FlavourCase { HVQConfiguration::Flavour::Beta, 1, true },
        FlavourCase { HVQConfiguration::Flavour::Demo, 1, false },
        FlavourCase { HVQConfiguration::Flavour::Enterprise, 1, false }));

TEST_F(AppDelegateTest, TheDeletedFilesFolderIsEmptiedAtLaunchAndStays)
{
    auto const folder = HVQAppDelegate::folderForDeletedFiles();
    auto& files = core::FileManager::defaultManager();
    // One file lies two folders deep and one at the top, so clearing has to take whole subfolders
    // as well as loose files.
    ASSERT_TRUE(files.createDirectory(folder + "/old/deeper", true).ok());
    std::ofstream(folder + "/old/deeper/archive.arc") << "stale";
    std::ofstream(folder + "/section.arc") << "stale";
    launch();
    // The folder may be cleared after the launch call has returned, so the test waits for it. A
    // folder that cannot be listed does not count as empty, so one that was itself removed would
    // not pass.
    ASSERT_TRUE(harness.runUntil([&] {
        auto left = files.subpathsOfDirectory(folder);
        return left && left.value().empty();
    }));
    EXPECT_TRUE(files.fileExists(folder)) << "the folder itself stays";
}

TEST_F(AppDelegateTest, WithoutADeletedFilesFolderNothingIsMadeOrCleared)
{
    auto const folder = HVQAppDelegate::folderForDeletedFiles();
    ASSERT_FALSE(core::FileManager::defaultManager().fileExists(folder));
    auto kept = core::Container::temporaryPath() + "/FilesForDeletionNot";
    std::ofstream(kept) << "kept";
    launch();
    // Lets work the launch has queued run first; a check that nothing happened would prove little
    // before that.
    harness.runUntilIdle();
    EXPECT_FALSE(core::FileManager::defaultManager().fileExists(folder));
    EXPECT_TRUE(core::FileManager::defaultManager().fileExists(kept)) << "a neighbour of the folder is not touched";
}

TEST_F(AppDelegateTest, SwitchesTakeTheAppsOnTint)
{
    launch();
    auto control = core::make<ui::Switch>(gfx::Rect { 10, 10, 51, 31 });
    // The switch is never given a tint of its own, and it is read only once it is in the app's
    // window, so the colour must come from what the app set up.
    delegate->window()->addSubview(control);
    EXPECT_EQ(control->onTintColor(), std::optional<gfx::Color>(hvqcolor::switchTintColor()));
}

// One run of the app on the container that is current: launched with the
// services the executable installs, then what the test does while it runs.
void runTheAppOnce(std::function<void(ui::testing::Harness&, ui::testing::AppDriver&)> const& whileRunning)
{
    ui::testing::HarnessOptions options;
    // Keeps the files and defaults of the run before. A fresh container would lose the saved
    // articles that the second run looks for.
    options.freshContainer = false;
    ui::testing::Harness harness(options);
    sdk::CallLog::shared().clear();
    HVQAppServices::resetForTesting();
    HVQDataHooks::resetForTesting();
    core::UserDefaults::standard().set(HVQABTestingDisabledKey, core::Value(true));
    HVQDataHooks::install([](HVQDataHooks& hooks) { hooks.updateAllSections = [] {}; });
    // Both installs follow the resets above and put the app's own services in place, so that a
    // save reaches the saved article manager.
    installApplicationHooks();
    installServiceHooks();
    {
        // The inner block ends the driver and then the delegate before endLaunch runs, the same
        // order as in the fixture's TearDown.
        auto delegate = core::make<HVQiPadAppDelegate>();
        ui::testing::AppDriver driver(delegate);
        ASSERT_TRUE(driver.launch());
        // The saved section is loaded after the launch; whileRunning may count on it being there.
        ASSERT_TRUE(harness.runUntil([] { return HVQSavedArticleManager::sharedManager().savedSection() != nullptr; }));
        harness.runUntilIdle();
        whileRunning(harness, driver);
    }
    launchtest::endLaunch(harness);
    HVQSavedArticleManager::resetForTesting();
    // The defaults are written out before they are dropped from memory, and the manager is gone by
    // then, so the next run can see only what was really stored.
    ASSERT_TRUE(core::UserDefaults::standard().synchronize());
    core::UserDefaults::resetForTesting();
}

TEST(SavedArticlesAcrossLaunches, ASaveIsStoredOnLeavingTheScreenAndThereAfterARelaunch)
{
    // Lives for the whole test, so both runs share one container and it goes away only after the
    // second.
    hvq::testing::TempContainer container;
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://www.hovaquin.example/2026/12/27/world/kept.html");
    article->setHeadline("A story to keep");

    runTheAppOnce([&](ui::testing::Harness& harness, ui::testing::AppDriver& driver) {
        // Saved on the device alone: no account is needed then.
        HVQDefaults::setFeedToggleForKey(HVQSavedSectionNetworkingDisabledKey, core::Value(true));
        bool saved = false;
        // The completion may come on a later turn, so the loop is drained before saved is checked.
        HVQAppServices::current().saveArticle(article, false, [&] { saved = true; });
        harness.runUntilIdle();
        ASSERT_TRUE(saved);
        auto& manager = HVQSavedArticleManager::sharedManager();
        ASSERT_TRUE(manager.articleIsSaved(*article));
        EXPECT_FALSE(HVQAppServices::current().savedArticlesHaveChanges()) << "the save archived the section at once";
        ASSERT_TRUE(driver.background());
        EXPECT_FALSE(manager.hasChanges());
        // With networking off the address stays in the pending set as a single entry; the second
        // run expects to find it there again.
        EXPECT_EQ(manager.pendingSavedArticleURLSet().count(article->url()), 1u);
    });

    runTheAppOnce([&](ui::testing::Harness&, ui::testing::AppDriver&) {
        auto& manager = HVQSavedArticleManager::sharedManager();
        // The article object from the first run serves only to look up its address; the manager is
        // a new one and must know it from storage.
        EXPECT_TRUE(manager.articleIsSaved(*article)) << "the save was lost across the relaunch";
        auto section = manager.savedSection();
        ASSERT_TRUE(section);
        ASSERT_EQ(section->articles().size(), 1u);
        // Read from the stored section and not from the article made above, so it shows that the
        // content was kept along with the address.
        EXPECT_EQ(section->articles().front()->headline(), "A story to keep");
        EXPECT_EQ(manager.pendingSavedArticleURLSet().count(article->url()), 1u) << "the pending set is read back";
        EXPECT_FALSE(manager.hasChanges());
    });
}

}

namespace {

// Saves three articles in one run and checks in the next that they are all there with the last one
// saved on top.
TEST(SavedArticlesAcrossLaunches, TheSavedSectionShowsOnTheFrontAfterARelaunch)
{
    hvq::testing::TempContainer container;
    std::vector<std::shared_ptr<HVQArticle>> articles;
    for (auto const& [slug, headline, summary] : std::vector<std::tuple<char const*, char const*, char const*>> {
             { "harbour", "A Harbour Town Rebuilds After the Storm", "Fishermen and shopkeepers pool what is left." },
             { "orchestra", "The Orchestra That Plays in the Dark", "Its players learned every score by ear." },
             { "comet", "A Comet Returns After 6,000 Years", "Astronomers expect it at dusk next week." } }) {
        auto article = std::make_shared<HVQArticle>();
        article->setUrl(std::string("http://www.hovaquin.example/2026/12/27/world/") + slug + ".html");
        article->setHeadline(headline);
        article->setSummary(summary);
        articles.push_back(article);
    }
    runTheAppOnce([&](ui::testing::Harness& harness, ui::testing::AppDriver&) {
        HVQDefaults::setFeedToggleForKey(HVQSavedSectionNetworkingDisabledKey, core::Value(true));
        for (auto const& article : articles) {
            // Moves the clock on by 60 s before each save so that the saving times differ. The
            // harbour story gets the earliest and the comet the latest, which is why the comet has
            // to come first after the relaunch.
            core::Clock::setNowForTesting(core::Clock::now().addingTimeInterval(60));
            // Toggling saves an article that is not saved yet. The container starts empty, so each
            // of the three calls saves; a second call for the same article would take it out
            // again.
            HVQSavedArticleManager::sharedManager().toggleSavedArticle(article, nullptr, false);
        }
        harness.runUntilIdle();
    });
    runTheAppOnce([&](ui::testing::Harness& harness, ui::testing::AppDriver&) {
        auto section = HVQSavedArticleManager::sharedManager().savedSection();
        ASSERT_TRUE(section);
        // A separate list for the checks; its order is the one the section came back with from
        // storage.
        auto saved = section->articles();
        ASSERT_EQ(saved.size(), 3u);
        EXPECT_EQ(saved.front()->headline(), "A Comet Returns After 6,000 Years") << "newest saved first";
        harness.runUntilIdle();
        // The loop was drained first so that the front can show the section before the picture is
        // taken. Again only the writing is checked.
        ASSERT_TRUE(harness.writePNG("saved-section-on-the-front"));
    });
}

}
