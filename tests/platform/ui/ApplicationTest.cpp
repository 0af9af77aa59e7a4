/*
 * Drives the shared Application through AppDriver and checks what the delegate hears, in which
 * order and in which state. RecordingDelegate and the fixture's notification observers write to
 * one shared log, so an expected list also fixes the order between a delegate call and its
 * notification. A test performs a step, then calls take, which returns the entries since the last
 * take and empties the log. Application is shared by the tests, so SetUp resets it before each
 * one. Time-limited behaviour runs on the harness clock.
 */
#include "platform/ui/Application.h"
#include "platform/core/Cache.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;
using Log = std::vector<std::string>;

namespace {

// Writes each delegate call and each life-cycle notification to one log.
class RecordingDelegate : public ApplicationDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {
    }
    bool didFinishLaunchingWithOptions(Application& app, core::Value const&) override
    {
        note("didFinishLaunching", app);
        return true;
    }
    void applicationDidBecomeActive(Application& app) override { note("didBecomeActive", app); }
    void applicationWillResignActive(Application& app) override { note("willResignActive", app); }
    void applicationDidEnterBackground(Application& app) override { note("didEnterBackground", app); }
    void applicationWillEnterForeground(Application& app) override { note("willEnterForeground", app); }
    void applicationDidReceiveMemoryWarning(Application& app) override { note("didReceiveMemoryWarning", app); }
    bool openURL(Application& app, std::string const& url, core::Value const& options) override
    {
        // The suffix is added only when the options hold a string under this key, so a URL opened
        // without a source logs just its text.
        auto const* source = options[ApplicationOpenURLOptionsSourceApplicationKey].asString();
        note("openURL " + url + (source ? " from " + std::string(*source) : ""), app);
        return true;
    }
    void performFetchWithCompletionHandler(Application& app, std::function<void(BackgroundFetchResult)> done) override
    {
        // Logged before the work is posted, so the entry shows the state at the call and not the
        // state two seconds later, when the result is given.
        note("performFetch", app);
        // Answers on a later turn, as real work would.
        core::RunLoop::main().postAfter(2, [done] { done(BackgroundFetchResult::NewData); });
    }
    void didReceiveRemoteNotification(
        Application& app, core::Value const& userInfo, std::function<void(BackgroundFetchResult)> done) override
    {
        // A payload with no string id is logged as "?", so the call still leaves an entry.
        auto const* id = userInfo["id"].asString();
        note("didReceiveRemoteNotification " + (id ? std::string(*id) : std::string("?")), app);
        done(BackgroundFetchResult::NoData);
    }
    void handleEventsForBackgroundURLSession(
        Application& app, std::string const& identifier, std::function<void()> done) override
    {
        note("handleEventsForBackgroundURLSession " + identifier, app);
        // Answers within the call, unlike the fetch handler above.
        done();
    }
    void didRegisterUserNotificationSettings(Application& app, UserNotificationSettings const& settings) override
    {
        // The types are written as their combined number, so a test can compare the granted set as
        // text.
        note("didRegisterUserNotificationSettings " + std::to_string(settings.types), app);
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(
        Application& app, std::vector<std::uint8_t> const& token) override
    {
        note("didRegisterForRemoteNotifications " + std::to_string(token.size()), app);
    }
    void didReceiveLocalNotification(Application& app, LocalNotification const& n) override
    {
        note("didReceiveLocalNotification " + n.alertBody, app);
    }
    bool continueUserActivity(Application& app, UserActivity const& activity) override
    {
        note("continueUserActivity " + activity.activityType, app);
        return true;
    }

private:
    void note(std::string what, Application& app)
    {
        // Indexed by the enum's numeric value, so the names must stay in the order of
        // ApplicationState. The state is read at the moment of the call, which is how the tests
        // tell willEnterForeground [background] from didBecomeActive [active].
        static char const* states[] = { "active", "inactive", "background" };
        m_log->push_back(what + " [" + states[static_cast<int>(app.applicationState())] + "]");
    }
    std::shared_ptr<Log> m_log;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The members below are built before SetUp runs, so the driver already exists here. The
        // delegate is set after the reset, and the observers come last, so nothing from the reset
        // can reach the log through them.
        Application::resetForTesting();
        Application::shared().setDelegate(delegate);
        for (auto name : { ApplicationDidFinishLaunchingNotification, ApplicationDidBecomeActiveNotification,
                 ApplicationWillResignActiveNotification, ApplicationDidEnterBackgroundNotification,
                 ApplicationWillEnterForegroundNotification, core::ApplicationDidReceiveMemoryWarningNotification }) {
            // The callback reaches the log through the fixture, and the tokens are kept as a
            // member for as long as the test runs.
            tokens.push_back(core::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](core::Notification const& n) { log->push_back("notification " + n.name); }));
        }
    }
    // Emptying the log with each read means an expectation covers only what happened since the
    // previous take. Tests also call it with the result dropped, to skip entries of a setup step.
    Log take()
    {
        auto copy = *log;
        log->clear();
        return copy;
    }

    ui::testing::Harness h;
    // Members are initialised in the order they are declared: the delegate needs the log and the
    // driver needs the delegate, so these three lines can't be reordered.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(log);
    ui::testing::AppDriver driver { delegate };
    std::vector<core::ObserverToken> tokens;
};

}

TEST_F(ApplicationTest, LifeCycleRowsComeInThePlatformsOrder)
{
    // One step of the life cycle: the action, the entries it must add to the log, and the state it
    // must leave behind.
    struct Row {
        char const* name;
        std::function<void()> act;
        Log expected;
        ApplicationState after;
    };
    // The rows run on one application and each starts from the state the one before left, so their
    // order matters. The fetch row, for example, logs [background] only because the background row
    // precedes it.
    std::vector<Row> rows {
        { "launch", [&] { ASSERT_TRUE(driver.launch()); },
            { "didFinishLaunching [inactive]", "notification UIApplicationDidFinishLaunchingNotification",
                "didBecomeActive [active]", "notification UIApplicationDidBecomeActiveNotification" },
            ApplicationState::Active },
        { "background", [&] { ASSERT_TRUE(driver.background()); },
            { "willResignActive [active]", "notification UIApplicationWillResignActiveNotification",
                "didEnterBackground [background]", "notification UIApplicationDidEnterBackgroundNotification" },
            ApplicationState::Background },
        { "fetch in the background",
            [&] {
                // The delegate answers two seconds after the call, yet the result is read right
                // here, so fetch has to let that time pass before it returns.
                auto result = driver.fetch();
                ASSERT_TRUE(result);
                EXPECT_EQ(result.value(), BackgroundFetchResult::NewData);
            },
            { "performFetch [background]" }, ApplicationState::Background },
        { "foreground", [&] { ASSERT_TRUE(driver.foreground()); },
            { "willEnterForeground [background]", "notification UIApplicationWillEnterForegroundNotification",
                "didBecomeActive [active]", "notification UIApplicationDidBecomeActiveNotification" },
            ApplicationState::Active },
        { "foreground again does nothing", [&] { ASSERT_TRUE(driver.foreground()); }, {}, ApplicationState::Active },
        { "memory warning", [&] { driver.memoryWarning(); },
            { "didReceiveMemoryWarning [active]", "notification UIApplicationDidReceiveMemoryWarningNotification" },
            ApplicationState::Active },
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        // An ASSERT inside a row's action leaves only that lambda. The checks below still run, and
        // so do the later rows, with the row's name in the trace.
        row.act();
        EXPECT_EQ(take(), row.expected);
        EXPECT_EQ(Application::shared().applicationState(), row.after);
    }
    EXPECT_FALSE(driver.launch()) << "a second launch is refused";
}

TEST_F(ApplicationTest, ALaunchForAFetchOrAPushStaysInTheBackground)
{
    // Nothing launched the app before, so fetch launches it first. The log shows
    // didFinishLaunching in the background and no didBecomeActive.
    auto fetched = driver.fetch();
    ASSERT_TRUE(fetched);
    EXPECT_EQ(take(),
        (Log { "didFinishLaunching [background]", "notification UIApplicationDidFinishLaunchingNotification",
            "performFetch [background]" }));
    EXPECT_EQ(Application::shared().applicationState(), ApplicationState::Background);
}

TEST_F(ApplicationTest, APushLaunchStaysInTheBackgroundUnlessTapped)
{
    // The app isn't running yet, so this push launches it as well, and the delegate gets the
    // payload while still in the background.
    ASSERT_TRUE(driver.push(std::string_view(R"({"id":"p1","aps":{"content-available":1}})")));
    EXPECT_EQ(take(),
        (Log { "didFinishLaunching [background]", "notification UIApplicationDidFinishLaunchingNotification",
            "didReceiveRemoteNotification p1 [background]" }));
    // The second argument marks the push as tapped. The app comes forward and gets the payload
    // between willEnterForeground and didBecomeActive, hence [inactive].
    ASSERT_TRUE(driver.push(std::string_view(R"({"id":"p2"})"), true));
    EXPECT_EQ(take(),
        (Log { "willEnterForeground [background]", "notification UIApplicationWillEnterForegroundNotification",
            "didReceiveRemoteNotification p2 [inactive]", "didBecomeActive [active]",
            "notification UIApplicationDidBecomeActiveNotification" }));
    // Text that doesn't parse as JSON is refused.
    EXPECT_FALSE(driver.push(std::string_view("not json")));
}

TEST_F(ApplicationTest, AURLOpensTheAppAfterLaunchOrBeforeItBecomesActive)
{
    // On a cold start the URL arrives after didFinishLaunching but before the app is active, so
    // the delegate can pick its first screen before didBecomeActive.
    ASSERT_TRUE(driver.openURL("hovaquin://section/world", "com.example.mail"));
    EXPECT_EQ(take(),
        (Log { "didFinishLaunching [inactive]", "notification UIApplicationDidFinishLaunchingNotification",
            "openURL hovaquin://section/world from com.example.mail [inactive]", "didBecomeActive [active]",
            "notification UIApplicationDidBecomeActiveNotification" }));
    ASSERT_TRUE(driver.background());
    // Drops the entries of going to the background, so that the next list starts with the return.
    take();
    ASSERT_TRUE(driver.openURL("hovaquin://article/1"));
    EXPECT_EQ(take(),
        (Log { "willEnterForeground [background]", "notification UIApplicationWillEnterForegroundNotification",
            "openURL hovaquin://article/1 [inactive]", "didBecomeActive [active]",
            "notification UIApplicationDidBecomeActiveNotification" }));
    // The application opens other apps' URLs only for the schemes it knows.
    EXPECT_TRUE(Application::shared().openURL("https://example.com/"));
    EXPECT_FALSE(Application::shared().openURL("unknown-scheme://x"));
    // Only the URL that was accepted is recorded; the refused one leaves no trace.
    EXPECT_EQ(Application::shared().openedURLs(), (std::vector<std::string> { "https://example.com/" }));
}

TEST_F(ApplicationTest, BackgroundTasksExpireAfterTheSystemsLimit)
{
    ASSERT_TRUE(driver.launch());
    auto& app = Application::shared();
    int expired = 0;
    // Declared before the call so that the handler can capture it by reference. The handler reads
    // it at expiry, when the assignment is done; a copy taken by the lambda would still hold the
    // initial 0.
    BackgroundTaskIdentifier task = 0;
    task = app.beginBackgroundTask("save", [&] {
        ++expired;
        app.endBackgroundTask(task);
    });
    // This task ends before the app leaves the foreground. Its handler would raise the counter to
    // 2 if it still ran, so the later check for 1 covers it too.
    auto ended = app.beginBackgroundTask("quick", [&] { ++expired; });
    EXPECT_NE(task, BackgroundTaskInvalid);
    app.endBackgroundTask(ended);
    ASSERT_TRUE(driver.background());
    // The full limit is left right after the move to the background, though the tasks began
    // earlier: time starts to count at the move.
    EXPECT_DOUBLE_EQ(app.backgroundTimeRemaining(), BackgroundTaskTimeLimit);
    h.advance(BackgroundTaskTimeLimit - 1);
    EXPECT_EQ(expired, 0);
    EXPECT_DOUBLE_EQ(app.backgroundTimeRemaining(), 1);
    // One second past the limit in total. Only the "save" task is still running, so one handler
    // runs and ends it, which leaves the list of names empty.
    h.advance(2);
    EXPECT_EQ(expired, 1);
    EXPECT_TRUE(app.runningBackgroundTaskNames().empty());

    // Returning in time cancels the expiry.
    ASSERT_TRUE(driver.foreground());
    app.beginBackgroundTask("later", [&] { ++expired; });
    ASSERT_TRUE(driver.background());
    // Ten seconds in the background are well short of the limit, so the expiry is still pending
    // when the app returns.
    h.advance(10);
    ASSERT_TRUE(driver.foreground());
    h.advance(BackgroundTaskTimeLimit + 1);
    // Still 1 from the first half of the test: the handler of "later" didn't run, although more
    // than the whole limit passed after the return.
    EXPECT_EQ(expired, 1);
}

TEST_F(ApplicationTest, RegistrationAnswersComeOnALaterTurn)
{
    ASSERT_TRUE(driver.launch());
    take();
    auto& app = Application::shared();
    // Sound is asked for below but not granted here, so the answer holds Badge and Alert alone,
    // which is the 5 in the log and in the current settings.
    app.setGrantedNotificationTypesForTesting(UserNotificationTypeBadge | UserNotificationTypeAlert);
    app.registerUserNotificationSettings(
        { UserNotificationTypeBadge | UserNotificationTypeSound | UserNotificationTypeAlert });
    app.registerForRemoteNotifications();
    // Both requests have been made, but neither answer may arrive within the call; the registered
    // flag stays false until the loop has run as well.
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(app.isRegisteredForRemoteNotifications());
    h.runUntilIdle();
    // The two answers keep the order of the requests. 32 is the length of the device token in
    // bytes.
    EXPECT_EQ(take(),
        (Log { "didRegisterUserNotificationSettings 5 [active]", "didRegisterForRemoteNotifications 32 [active]" }));
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    // An ASSERT, because the next line dereferences the settings.
    ASSERT_TRUE(app.currentUserNotificationSettings());
    EXPECT_EQ(app.currentUserNotificationSettings()->types, 5u);
}

TEST_F(ApplicationTest, LocalNotificationsUserActivitiesAndTheBadge)
{
    ASSERT_TRUE(driver.launch());
    take();
    auto& app = Application::shared();
    LocalNotification reminder;
    reminder.alertBody = "Read later";
    // Read from core::Clock, which advance moves, so the minute passes without real waiting.
    // Advancing by 61 steps just past the fire time.
    reminder.fireDate = core::Clock::nowSeconds() + 60;
    app.scheduleLocalNotification(reminder);
    EXPECT_EQ(app.scheduledLocalNotifications().size(), 1u);
    h.advance(61);
    EXPECT_EQ(take(), (Log { "didReceiveLocalNotification Read later [active]" }));
    // A notification that has fired leaves the schedule.
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());

    // In the background the system shows it and sets the badge instead.
    ASSERT_TRUE(driver.background());
    take();
    LocalNotification badge;
    badge.alertBody = "New";
    badge.applicationIconBadgeNumber = 3;
    app.presentLocalNotificationNow(badge);
    // The delegate isn't called for a notification shown in the background; the badge number is
    // the only effect the test sees.
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);

    ASSERT_TRUE(driver.foreground());
    take();
    auto continued = driver.continueUserActivity({ "com.hovaquin.article", "Lead", std::nullopt, {} });
    ASSERT_TRUE(continued);
    // The first check is that the driver could deliver the activity, this one is the delegate's
    // own answer.
    EXPECT_TRUE(continued.value());
    ASSERT_TRUE(driver.backgroundURLSessionEvents("com.hovaquin.background"));
    EXPECT_EQ(take(),
        (Log { "continueUserActivity com.hovaquin.article [active]",
            "handleEventsForBackgroundURLSession com.hovaquin.background [active]" }));
}

TEST_F(ApplicationTest, TheScriptCommandsReachTheDriver)
{
    // The order of the commands matters: launch must come first, and fetch runs between background
    // and foreground so that its entry reads [background]. The app is active again for the
    // commands after the loop.
    for (auto command : { "launch", "background", "fetch", "foreground", "memory-warning" }) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(ui::testing::AppDriver::handlesCommand(command));
        ASSERT_TRUE(driver.perform(command, {}));
    }
    ASSERT_TRUE(driver.perform("open-url", { "hovaquin://x" }));
    // The JSON is split over two arguments, as a script line cut at a space would be. The driver
    // has to join them again to get {"id":"s"}.
    ASSERT_TRUE(driver.perform("push", { R"({"id":)", R"("s"})" }));
    ASSERT_TRUE(driver.perform("rotate", { "portrait" }));
    EXPECT_EQ(Screen::main().interfaceOrientation(), InterfaceOrientation::Portrait);
    // Four ways to fail: an orientation with no such name, a URL command without its URL, an
    // unknown command, and a popover command in a test that has shown no popover.
    EXPECT_FALSE(driver.perform("rotate", { "sideways" }));
    EXPECT_FALSE(driver.perform("open-url", {}));
    EXPECT_FALSE(driver.perform("fly", {}));
    EXPECT_FALSE(driver.perform("tap-outside-popover", {}));
    // Nothing was taken before this, so the copy holds the entries of every command above. Only
    // the push and the fetch are looked up; the exact order is covered by the other tests.
    auto log = take();
    EXPECT_NE(std::find(log.begin(), log.end(), "didReceiveRemoteNotification s [active]"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "performFetch [background]"), log.end());
}
