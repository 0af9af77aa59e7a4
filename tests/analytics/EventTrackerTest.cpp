/*
 * Runs the analytics facade, the event tracker behind it and the session counter against a demo
 * backend whose collector records the posts it accepts. Most tests log through the facade, settle
 * both queues and then read the stored events back; the queue and session tests talk to the
 * tracker directly. Relaunches are played by resetting the shared objects while the temporary
 * container keeps its files, so whatever is still there afterwards came from disk. The shared
 * objects outlive a single test, which is why the fixture points them at its own backend before
 * each test and resets them after it.
 */
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsHooks.h"
#include "analytics/HVQAnalyticsSettings.h"
#include "analytics/HVQEventTracker.h"
#include "analytics/HVQKruxEventTracker.h"

#include "model/HVQSection.h"
#include "network/HVQNetworkClient.h"

#include "demo/Backend.h"
#include "demo/EventCollector.h"
#include "support/TempContainer.h"

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/net/TLSTrust.h"
#include "platform/system/AdvertisingIdentifier.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Holds one backend per test. A test that needs the app running calls setUpAndActivate(); the
// others start from an app that has not been launched.
class EventTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The status is pinned because the tests expect it in the events: the Share event must
        // carry the network status "Wi-Fi".
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        startBackend();
    }
    void TearDown() override
    {
        // The facade, the trackers and the network client go first, while the backend can still
        // answer what they have under way. Settings, hooks and certificates are put back once
        // nothing is left to use them.
        HVQAnalytics::resetForTesting();
        HVQKruxEventTracker::resetForTesting();
        HVQNetworkClient::resetForTesting();
        // A test that stops at a failed assertion after holdPosts() never reaches its own release,
        // so held posts are let go here before the backend is stopped.
        collector().releaseHeldPosts();
        backend->stop();
        HVQAnalyticsSettings::resetForTesting();
        HVQAnalyticsHooks::resetForTesting();
        sys::AdvertisingIdentifierManager::resetForTesting();
        net::setAdditionalTrustedCertificatesFile(std::nullopt);
        net::Reachability::resetForTesting();
        ui::Application::resetForTesting();
    }

    void startBackend()
    {
        // The account data lies inside the temporary container, so nothing carries over from one
        // test to the next.
        backend = std::make_unique<demo::Backend>(
            demo::Backend::Options { .seed = 1, .accountDataFolder = folder.root() + "/demo" });
        // A failed ASSERT returns from this function alone, and it needs a function returning
        // void. SetUp has nothing after the call, so nothing there runs on a half-configured
        // backend.
        ASSERT_TRUE(backend->start(0).ok());
        auto* accounts = backend->accountService();
        // The collector is reached through the account service's base URL, so that service's
        // certificate authority has to be trusted before the first post.
        net::setAdditionalTrustedCertificatesFile(accounts->certificateAuthorityPath());
        HVQAnalyticsSettings::Values values;
        // Every environment's host is pointed at the same collector, so a test may pick any
        // configured environment and still find its events here.
        for (auto& host : values.eventTrackerBaseURLs)
            host = accounts->baseURL() + std::string(demo::EventCollector::pathPrefix);
        HVQAnalyticsSettings::setValues(values);
    }

    // Dereferences the backend, so it may be called only after startBackend() has created it.
    demo::EventCollector& collector() { return *backend->eventCollector(); }

    // Lets the facade hand its events to the tracker and the posts finish.
    static void settle()
    {
        // The facade is drained first: waiting for the tracker before that could return while
        // events are still on their way to it.
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        HVQEventTracker::sharedTracker().waitUntilIdleForTesting();
        // A successful post starts a flush of what is queued.
        HVQEventTracker::sharedTracker().waitUntilIdleForTesting();
    }

    static void setUpAndActivate()
    {
        // Usable more than once in a test: an app not yet launched is launched, one that is
        // launched but not active is brought to the foreground, and an active one is left as it
        // is.
        auto& application = ui::Application::shared();
        if (!application.isLaunched())
            ASSERT_TRUE(application.launch(core::Value(), false).ok());
        else if (application.applicationState() != ui::ApplicationState::Active)
            application.enterForeground();
        // The set-up comes after the launch, so it finds an active app;
        // SessionlessEventsSurviveARelaunchAndAreLoggedOnceWhileActive depends on that difference.
        HVQAnalytics::setupAnalytics();
        HVQAnalytics::sharedInstance().activate();
    }

    // One event stored in the collector under that name.
    demo::EventCollector::Event onlyEvent(std::string_view name)
    {
        // Reports a wrong count with EXPECT, since ASSERT cannot be used in a function that
        // returns a value. With no match it returns an empty event, so the caller's field checks
        // fail instead of reading past an empty list.
        auto events = collector().eventsNamed(name);
        EXPECT_EQ(events.size(), 1u) << name;
        return events.empty() ? demo::EventCollector::Event() : events.front();
    }

    // Members are destroyed in reverse order: the backend goes before the folder that holds its
    // data.
    hvq::testing::TempContainer folder;
    ui::testing::Harness harness;
    std::unique_ptr<demo::Backend> backend;
};

}

TEST_F(EventTrackerTest, EventsReachTheCollectorWithTheirNamesAndParameters)
{
    setUpAndActivate();
    // The location permission as the platform reports it: never granted on the desktop.
    HVQAnalytics::logUserLocationServiceStatusIfNeededForStatus(
        static_cast<int>(sys::LocationManager::authorizationStatus()));
    // The same status a second time must add nothing: the table below reads "Location Refused"
    // through onlyEvent(), which fails on two.
    HVQAnalytics::logUserLocationServiceStatusIfNeededForStatus(
        static_cast<int>(sys::LocationManager::authorizationStatus()));
    auto section = std::make_shared<HVQSection>();
    section->setTitle("World");
    HVQAnalytics::logSectionView(section, 3, nullptr);
    HVQAnalytics::logEditionSelectedEventWithAction("Tapped");
    // The values are picked to strain the form encoding: "a&b=c d+e/f" holds the form's own
    // separators, the number must arrive as "3" and the nested dictionary as JSON text. The
    // caller's "eventName" must lose to the real name, Share.
    HVQAnalytics::logEvent("Share",
        core::Value::dictionary({ { "Action Taken", core::Value("a&b=c d+e/f") }, { "Count", core::Value(3) },
            { "Info", core::Value::dictionary({ { "k", core::Value::array({ core::Value(1), core::Value("x") }) } }) },
            { "eventName", core::Value("spoofed") } }));
    // Posting the notification by hand stands for the app going to the background, which must give
    // the "appClosed" event.
    core::NotificationCenter::defaultCenter().post(ui::ApplicationDidEnterBackgroundNotification);
    settle();

    // One expected field of one stored event; several rows may look at the same event.
    struct Case {
        std::string_view event;
        std::string_view subject;
        std::string_view key;
        std::string_view value;
    };
    // Keys are the names as stored, without their spaces: "Action Taken" is looked up as
    // "ActionTaken". The Share rows also cover fields the caller never passed, such as the edition
    // and the session index.
    for (auto const& [event, subject, key, value] : std::vector<Case> {
             { "Section", "page", "Section", "World" },
             { "Section", "page", "Orientation", "Landscape" },
             { "Edition Selected", "module-interactions", "ActionTaken", "Tapped" },
             { "Share", "module-interactions", "ActionTaken", "a&b=c d+e/f" },
             { "Share", "module-interactions", "Count", "3" },
             { "Share", "module-interactions", "Info", R"({"k":[1,"x"]})" },
             { "Share", "module-interactions", "eventName", "Share" },
             { "Share", "module-interactions", "sourceApp", "hvqcore-ipad" },
             { "Share", "module-interactions", "Edition", "US" },
             { "Share", "module-interactions", "NetworkStatus", "Wi-Fi" },
             { "Share", "module-interactions", "LocationEnabled", "FALSE" },
             { "Location Refused", "module-interactions", "LocationEnabled", "FALSE" },
             { "appClosed", "mobileApp", "sourceApp", "hvqcore-ipad" },
             { "Share", "module-interactions", "mobileDirect", "true" },
             { "Share", "module-interactions", "appSessionIndex", "1" },
         }) {
        // Names the row in a failure message, since every row fails on the same source lines.
        SCOPED_TRACE(std::string(event) + " " + std::string(key));
        auto stored = onlyEvent(event);
        EXPECT_EQ(stored.subject, subject);
        EXPECT_EQ(stored.field(key), value);
    }
    auto share = onlyEvent("Share");
    EXPECT_FALSE(share.account) << "nobody is logged in: no session cookie";
    // The agent field is JSON packed into one form field, so it is parsed a second time; its flags
    // are the strings "true" and "false", not booleans.
    auto agent = core::Json::parse(share.field("agent"));
    ASSERT_TRUE(agent.ok());
    EXPECT_EQ(agent.value()["isTablet"].stringView(), "true");
    EXPECT_EQ(agent.value()["isMobile"].stringView(), "false");
    EXPECT_NE(std::stoll(share.field("appSessionStarted")), 0);
    EXPECT_EQ(share.field("agentId"), ui::Device::current().identifierForVendor());
}

TEST_F(EventTrackerTest, TheAdvertisingIdIsLeftOutWhileAdTrackingIsLimited)
{
    auto& advertising = sys::AdvertisingIdentifierManager::shared();
    setUpAndActivate();
    // Read before tracking is limited, because that switch replaces the identifier and the old
    // value could not be compared afterwards.
    auto allowed = advertising.advertisingIdentifier();
    HVQAnalytics::logEvent("Allowed");
    settle();
    advertising.setAdvertisingTrackingEnabled(false);
    // The refresh stands between the switch and the next event, so "Limited" is logged with
    // properties collected after the change.
    HVQAnalytics::sharedInstance().updateEventTrackerRecurringProperties();
    HVQAnalytics::logEvent("Limited");
    settle();

    auto first = onlyEvent("Allowed");
    EXPECT_EQ(first.field("advertisingId"), allowed);
    EXPECT_EQ(first.field("AdID"), allowed);
    auto second = onlyEvent("Limited");
    // Asks for the field's absence, not for an empty value: a blank identifier sent along would
    // fail here.
    EXPECT_FALSE(second.hasField("advertisingId"));
    EXPECT_FALSE(second.hasField("AdID"));
    // The choice made a new identifier, which a relaunch keeps.
    advertising.setAdvertisingTrackingEnabled(true);
    auto renewed = advertising.advertisingIdentifier();
    EXPECT_NE(renewed, allowed);
    // Dropping the shared manager plays the relaunch. The next line asks shared() again instead of
    // using the reference taken before the reset.
    sys::AdvertisingIdentifierManager::resetForTesting();
    EXPECT_EQ(sys::AdvertisingIdentifierManager::shared().advertisingIdentifier(), renewed);
}

TEST_F(EventTrackerTest, FailedPostsAreKeptAcrossARelaunchAndSentOnce)
{
    setUpAndActivate();
    // Lets the activation finish before the collector starts to fail, so the counts below cover
    // just the three events logged next.
    settle();
    collector().setFailing(503);
    for (auto name : { "One", "Two", "Three" })
        HVQAnalytics::logEvent(name);
    settle();
    EXPECT_TRUE(collector().events().empty());
    auto& tracker = HVQEventTracker::sharedTracker();
    EXPECT_EQ(tracker.queuedEventCountForTesting(), 3u);
    // A flush that fails again keeps every event stored.
    tracker.start();
    settle();
    // Reads the stored queue itself; the three events must still be in it after the second round
    // of failures.
    EXPECT_EQ(tracker.retrieveEventQueue().size(), 3u);
    tracker.stop();

    // Relaunch: the file is all that is left.
    HVQAnalytics::resetForTesting();
    collector().setFailing(0);
    // Fetched anew after the reset, so that its three events are read back from the file.
    auto& relaunched = HVQEventTracker::sharedTracker();
    EXPECT_EQ(relaunched.retrieveEventQueue().size(), 3u);
    // The launch's activation and the becoming-active right after it.
    relaunched.start();
    // The second start finds the same three events still stored while their posts may be under
    // way; it must not post them again.
    relaunched.start();
    settle();
    std::vector<std::string> names;
    for (auto const& event : collector().events())
        names.push_back(event.eventName);
    // Each once; the posts run side by side, so in any order.
    std::sort(names.begin(), names.end());
    // Sorted as text, "Three" comes before "Two".
    EXPECT_EQ(names, (std::vector<std::string> { "One", "Three", "Two" }));
    EXPECT_TRUE(relaunched.retrieveEventQueue().empty());
}

TEST_F(EventTrackerTest, AQueuedEventStaysStoredWhileItsPostIsUnderWay)
{
    setUpAndActivate();
    settle();
    collector().setFailing(503);
    HVQAnalytics::logEvent("Kept");
    settle();
    auto& tracker = HVQEventTracker::sharedTracker();
    ASSERT_EQ(tracker.retrieveEventQueue().size(), 1u);

    collector().setFailing(0);
    // Held posts reach the collector but get no answer, which keeps the event between sent and
    // confirmed. The hold has to be in place before start(), or the post could finish first.
    collector().holdPosts();
    tracker.start();
    ASSERT_TRUE(collector().waitForHeldPosts(1, 30));
    tracker.queuedEventCountForTesting(); // the flush has run on the tracker's queue
    // The event leaves the store when its post succeeds, not when it is sent.
    EXPECT_EQ(tracker.retrieveEventQueue().size(), 1u) << "a crash now must not lose it";
    collector().releaseHeldPosts();
    settle();
    EXPECT_TRUE(tracker.retrieveEventQueue().empty());
    EXPECT_EQ(collector().eventsNamed("Kept").size(), 1u);
}

TEST_F(EventTrackerTest, TheQueueKeepsTheNewest200AndAnUnknownEnvironmentPostsNothing)
{
    auto& tracker = HVQEventTracker::sharedTracker();
    tracker.setEnvironment(7);
    // Index 7 has no configured host, so there is no URL at all.
    EXPECT_FALSE(tracker.eventTrackerURLString());
    // The bundle's placeholder hosts get nothing either.
    HVQAnalyticsSettings::Values placeholders;
    // Environment 0 is a configured one, so the missing URL below is due to the placeholder hosts
    // alone.
    tracker.setEnvironment(0);
    // Kept so that the collector's address can be put back; without it the final flush would have
    // nowhere to go.
    auto configured = HVQAnalyticsSettings::values();
    HVQAnalyticsSettings::setValues(placeholders);
    EXPECT_FALSE(tracker.eventTrackerURLString());
    HVQAnalyticsSettings::setValues(configured);
    tracker.setEnvironment(7);
    // With no URL the events pile up in the queue. 205 events are numbered 0 to 204; with room for
    // 200 the oldest five, 0 to 4, drop out, which leaves "Offline 5" in front and "Offline 204"
    // at the back.
    for (int i = 0; i < 205; ++i)
        tracker.logEvent("Offline " + std::to_string(i), core::Value());
    settle();
    auto queued = tracker.retrieveEventQueue();
    ASSERT_EQ(queued.size(), HVQEventTracker::maximumQueuedEvents);
    EXPECT_EQ(queued.front()->properties()["eventName"].stringView(), "Offline 5");
    EXPECT_EQ(queued.back()->properties()["eventName"].stringView(), "Offline 204");
    tracker.setEnvironment(0);
    // With a usable environment again, the start flushes the whole backlog, and the collector must
    // hold exactly the 200 that were kept.
    tracker.start();
    settle();
    EXPECT_EQ(collector().events().size(), 200u);
}

TEST_F(EventTrackerTest, SessionsContinueWithinFifteenSecondsOfAStop)
{
    // The clock is pinned so that the gaps between stop and start are exact; with a running clock
    // the 15 second limit could not be hit precisely.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'700'000'000));
    auto& tracker = HVQEventTracker::sharedTracker();
    tracker.start();
    EXPECT_EQ(tracker.counter()->sessionIndex(), 1u);
    tracker.stop();
    core::Clock::advanceForTesting(15);
    tracker.start();
    EXPECT_EQ(tracker.counter()->sessionIndex(), 1u) << "exactly 15 s continues the session";
    tracker.stop();
    // The gap counts from the latest stop, not from the first start: 15.5 seconds is just over the
    // limit, so the index goes from 1 to 2.
    core::Clock::advanceForTesting(15.5);
    tracker.start();
    EXPECT_EQ(tracker.counter()->sessionIndex(), 2u);
    // The count survives a relaunch.
    EXPECT_EQ(ETSessionCounter::loadSession()->sessionIndex(), 2u);
    settle();
    // TearDown leaves the clock alone, so the test has to unpin it itself, after the remaining
    // work has settled.
    core::Clock::resetForTesting();
}

TEST_F(EventTrackerTest, SessionlessEventsSurviveARelaunchAndAreLoggedOnceWhileActive)
{
    // Logged before any set-up, so the event is put aside as sessionless. The caller's own
    // "Original Timestamp" is there to be overwritten by the time of logging.
    HVQAnalytics::logEvent("Early", core::Value::dictionary({ { "Original Timestamp", core::Value("caller") } }));
    HVQAnalytics::logEvent("Earlier Still");
    HVQAnalytics::resetForTesting();
    // The facade was reset, so both events must have been read from the archive.
    EXPECT_EQ(HVQAnalytics::sharedInstance().sessionlessController().count(), 2u);

    // A set-up in the background keeps them.
    HVQAnalytics::setupAnalytics();
    settle();
    EXPECT_TRUE(collector().events().empty());
    EXPECT_TRUE(std::filesystem::exists(HVQSessionlessAnalyticsController::sessionlessAnalyticsArchiveURL()));

    setUpAndActivate();
    settle();
    auto early = onlyEvent("Early");
    EXPECT_NE(early.field("OriginalTimestamp"), "caller");
    // Looks for a comma, a space and "20", as in a written date with a year from 2000 on, without
    // tying the test to one day.
    EXPECT_NE(early.field("OriginalTimestamp").find(", 20"), std::string::npos) << early.field("OriginalTimestamp");
    onlyEvent("Earlier Still");
    EXPECT_FALSE(std::filesystem::exists(HVQSessionlessAnalyticsController::sessionlessAnalyticsArchiveURL()));
    // Another set-up with the app active must find nothing left to log; the counts below stay at
    // one each.
    HVQAnalytics::setupAnalytics();
    settle();
    EXPECT_EQ(collector().eventsNamed("Early").size(), 1u);
    EXPECT_EQ(collector().eventsNamed("Earlier Still").size(), 1u);
}

TEST_F(EventTrackerTest, BadFormsAreRefusedByTheCollector)
{
    // A form body and whether the decoder should accept it.
    struct Case {
        std::string_view body;
        bool reads;
    };
    // The refused bodies are a pair without "=", an escape cut short, an escape that is not
    // hexadecimal and an empty name. One bad pair is enough: "a=1&b" is refused although its first
    // pair is good.
    for (auto const& [body, reads] : std::vector<Case> {
             { "a=1&b=x%26y+z", true },
             { "a=1&b", false },
             { "a=%2", false },
             { "a=%zz", false },
             { "=1", false },
         }) {
        SCOPED_TRACE(body);
        auto fields = demo::EventCollector::decodeForm(body);
        EXPECT_EQ(fields.has_value(), reads);
        // Checks the optional as well as the expectation, so a wrong refusal fails above and is
        // not dereferenced here.
        if (fields && reads) {
            // In "x%26y+z" the escape %26 becomes "&" and the plus becomes a space. The escaped
            // "&" must not split the pair.
            EXPECT_EQ(fields->back().second, "x&y z");
        }
    }
}
