// The providers against the demo backend's collectors: each service gets
// what its provider sends, in order, under its own name.
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsHooks.h"
#include "analytics/HVQAnalyticsSettings.h"
#include "analytics/HVQEventLogger.h"
#include "analytics/HVQEventTracker.h"
#include "analytics/HVQGoogleTagManagerProvider.h"
#include "analytics/HVQKruxEventTracker.h"
#include "analytics/HVQSession.h"

#include "config/HVQFeatureFlagManager.h"
#include "network/HVQNetworkClient.h"

#include "demo/Backend.h"
#include "demo/EventCollector.h"
#include "support/TempContainer.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/net/TLSTrust.h"
#include "platform/sdk/Measurement.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Event = demo::EventCollector::Event;

// All providers report to one collector, which files their calls by provider name. The app is
// launched in SetUp, but each test sets up and activates analytics itself, as the order of those
// two steps is part of what is tested.
class MeasurementCollectorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        backend = std::make_unique<demo::Backend>(
            demo::Backend::Options { .seed = 1, .accountDataFolder = folder.root() + "/demo" });
        ASSERT_TRUE(backend->start(0).ok());
        auto* accounts = backend->accountService();
        net::setAdditionalTrustedCertificatesFile(accounts->certificateAuthorityPath());
        HVQAnalyticsSettings::Values values;
        for (auto& host : values.eventTrackerBaseURLs)
            host = accounts->baseURL() + std::string(demo::EventCollector::pathPrefix);
        HVQAnalyticsSettings::setValues(values);
        // The event tracker has its own hosts; the other services share this uplink, under a
        // separate path of the same backend.
        sdk::MeasurementUplink::setServiceBaseURL(
            accounts->baseURL() + std::string(demo::EventCollector::vendorPathPrefix));
        // Fixed answers in place of the app's own state; the expectations on users, channels and
        // launches below repeat these values.
        HVQAnalyticsHooks::install([](HVQAnalyticsHooks& hooks) {
            hooks.userIDString = [] { return std::string("4711"); };
            hooks.isUserLoggedIn = [] { return true; };
            hooks.pushDeviceID = [] { return std::string("device-1"); };
            // The empty tag in the middle must be skipped and not become a nameless profile
            // attribute. Of the other two only sports-bna is subscribed, so the test sees one YES
            // and one NO.
            hooks.channelTags = [] { return std::vector<std::string> { "sports-bna", "", "politics-bna" }; };
            hooks.isSubscribedToTag = [](std::string const& tag) { return tag == "sports-bna"; };
            hooks.remoteNotificationAlertsEnabled = [] { return true; };
            hooks.launchCount = [] { return std::int64_t(3); };
        });
        ASSERT_TRUE(ui::Application::shared().launch(core::Value(), false).ok());
    }
    void TearDown() override
    {
        // The shared senders are reset while the backend still runs; settings, hooks and
        // certificates follow after its stop.
        HVQAnalytics::resetForTesting();
        HVQKruxEventTracker::resetForTesting();
        HVQEventLogger::resetForTesting();
        HVQNetworkClient::resetForTesting();
        sdk::MeasurementUplink::resetForTesting();
        HVQFeatureFlagManager::resetForTesting();
        backend->stop();
        HVQAnalyticsSettings::resetForTesting();
        HVQAnalyticsHooks::resetForTesting();
        net::setAdditionalTrustedCertificatesFile(std::nullopt);
        net::Reachability::resetForTesting();
        ui::Application::resetForTesting();
    }

    demo::EventCollector& collector() { return *backend->eventCollector(); }

    // Waits until the provider's collector holds a call of that subject and name.
    std::optional<Event> waitFor(std::string_view provider, std::string_view subject, std::string_view name)
    {
        std::optional<Event> found;
        // Runs the main loop until the predicate holds or the limit passes. Without a match the
        // result stays empty, so callers assert on it before reading fields.
        harness.runUntil(
            [&] {
                // The facade is drained on every pass, so events it still has to hand on are not
                // missed.
                HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
                for (auto const& event : collector().eventsOf(provider)) {
                    if (event.subject == subject && event.eventName == name) {
                        // Takes the first match in the collector's order; a later call with the
                        // same subject and name is not looked at.
                        found = event;
                        return true;
                    }
                }
                return false;
            },
            20);
        return found;
    }
    // Lists what has arrived so far, in order and without waiting, so callers wait for something
    // first.
    std::vector<std::string> names(std::string_view provider, std::string_view subject)
    {
        std::vector<std::string> out;
        for (auto const& event : collector().eventsOf(provider))
            if (event.subject == subject)
                out.push_back(event.eventName);
        return out;
    }

    // Declared first and so destroyed last, after the backend that keeps its data there.
    hvq::testing::TempContainer folder;
    ui::testing::Harness harness;
    std::unique_ptr<demo::Backend> backend;
};

}

TEST_F(MeasurementCollectorsTest, TheAnalyticsServiceGetsSessionsEventsScreensDimensionsAndTheProfile)
{
    HVQAnalytics::setupAnalytics();
    HVQAnalytics::sharedInstance().activate();
    HVQAnalytics::logEvent("Search term", core::Value::dictionary({ { "Search term", core::Value("quake") } }));
    HVQAnalytics::logScreen("Article View", core::Value());
    HVQAnalytics::logPushNotificationSubscriptionTag("sports-bna", true);
    // Goes out before the payload with "ll". Once that later one has arrived, a wrongly forwarded
    // first one would be in the list as well, which makes the count of one below meaningful.
    HVQAnalytics::sharedInstance().handlePushNotificationUserInfo(
        core::Value::dictionary({ { "aps", core::Value(1) } }));
    HVQAnalytics::sharedInstance().handlePushNotificationUserInfo(
        core::Value::dictionary({ { "ll", core::Value("campaign-9") } }));

    ASSERT_TRUE(waitFor("appAnalytics", "openSession", ""));
    // A custom dimension is identified by its number, so "1" stands where other calls have an
    // event name.
    auto dimension = waitFor("appAnalytics", "setCustomDimension", "1");
    ASSERT_TRUE(dimension);
    EXPECT_EQ(dimension->field("value"), "YES");
    auto search = waitFor("appAnalytics", "tagEvent", "Search term");
    ASSERT_TRUE(search);
    // The caller's own parameter must come through beside the recurring ones checked next.
    EXPECT_EQ(search->field("Search term"), "quake");
    // The recurring base parameters ride along.
    for (auto const& [key, value] : std::vector<std::pair<std::string, std::string>> { { "Edition", "US" },
             { "Network Status", "Wi-Fi" }, { "Voiceover Running", "NO" }, { "AB Test EOA", "none" },
             { "AB_PUSHPROMPT", "none" }, { "AB Test Rating 1", "none" }, { "User ID", "4711" } }) {
        EXPECT_EQ(search->field(key), value) << key;
    }
    EXPECT_FALSE(search->hasField("AB Test Rating 2")) << "a tablet has one rating code";
    ASSERT_TRUE(waitFor("appAnalytics", "tagScreen", "Article View"));
    auto channel = waitFor("appAnalytics", "tagEvent", "Push Channel Enabled: sports-bna");
    ASSERT_TRUE(channel);
    // The same 3 that the launchCount hook returns.
    EXPECT_EQ(channel->field("Fresh Session"), "3");
    auto pushed = waitFor("appAnalytics", "handleNotification", "");
    ASSERT_TRUE(pushed);
    EXPECT_NE(pushed->field("payload").find("campaign-9"), std::string::npos);
    EXPECT_EQ(names("appAnalytics", "handleNotification").size(), 1u)
        << "a payload without \"ll\" is not the service's";

    // Attributes may be sent more than once; a later value overwrites an earlier one, so the map
    // ends up with what the service would hold.
    std::map<std::string, std::string> profile;
    for (auto const& event : collector().eventsOf("appAnalytics"))
        if (event.subject == "setProfileAttribute")
            profile[event.eventName] = event.field("value");
    EXPECT_EQ(profile["Regi ID"], "4711");
    EXPECT_EQ(profile["Edition"], "US");
    EXPECT_EQ(profile["Push Token"], "device-1");
    EXPECT_EQ(profile["Logged In"], "YES");
    EXPECT_EQ(profile["Push Channel Enabled: sports-bna"], "YES");
    EXPECT_EQ(profile["Push Channel Enabled: politics-bna"], "NO");
    // Uses count() because operator[] would create the very key whose absence is checked.
    EXPECT_EQ(profile.count("Push Channel Enabled: "), 0u);
    // The number is random, so only its range, 0 to 9, can be checked. If the attribute were
    // missing, stoi would throw on the empty string and fail the test.
    auto number = std::stoi(profile["User Random Number"]);
    EXPECT_TRUE(number >= 0 && number <= 9);

    // Backgrounding closes the service's session.
    core::NotificationCenter::defaultCenter().post(ui::ApplicationDidEnterBackgroundNotification);
    ASSERT_TRUE(waitFor("appAnalytics", "closeSession", ""));
}

TEST_F(MeasurementCollectorsTest, TheTagManagerHoldsPushesUntilItsContainerOpensThenSendsThemInOrder)
{
    HVQAnalytics::setupAnalytics();
    auto tagManager = HVQAnalytics::sharedInstance().GTMProvider();
    ASSERT_TRUE(tagManager);
    // Before the container: held.
    HVQAnalytics::logEvent("First");
    HVQAnalytics::logScreen("Section List", core::Value());
    HVQAnalytics::logEvent("Second");
    // Gives a push that is sent too early the chance to arrive; without the two waits the empty
    // list below would prove little.
    HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
    harness.runUntilIdle();
    EXPECT_TRUE(collector().eventsOf("tagManager").empty());
    EXPECT_FALSE(tagManager->container());

    // Activation is what opens the container, and the held pushes go out under its name.
    HVQAnalytics::sharedInstance().activate();
    ASSERT_TRUE(waitFor("tagManager", "dataLayer.push", "GTM-HVQPROD"));
    // The wait above ends with the first push, so this one goes on to the third. Its result is not
    // checked here; the size assertion below does that before the list is indexed.
    harness.runUntil([&] { return names("tagManager", "dataLayer.push").size() >= 3; });
    std::vector<std::string> pushed;
    // Joins both fields so that one string tells events from screens: an event has no screen name
    // and gives "First/", a screen gives "screen/Section List".
    for (auto const& event : collector().eventsOf("tagManager"))
        if (event.subject == "dataLayer.push")
            pushed.push_back(event.field("event") + "/" + event.field("screenName"));
    // More than three is allowed, since activation may add pushes of its own; the first three must
    // be the held ones in the order they were logged.
    ASSERT_GE(pushed.size(), 3u);
    EXPECT_EQ(pushed[0], "First/");
    EXPECT_EQ(pushed[1], "screen/Section List");
    EXPECT_EQ(pushed[2], "Second/");
    EXPECT_EQ(tagManager->container(), "GTM-HVQPROD");
}

TEST_F(MeasurementCollectorsTest, TheEventTrackerCarriesTheLastScreenAsModuleAndAppEventsOnlyItsThreeEvents)
{
    // Has to be set before the set-up, which decides on the providers: with the flag there are
    // four, while the last test gets three without it.
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagFacebookAppEvents, true);
    HVQAnalytics::setupAnalytics();
    auto providers = HVQAnalytics::sharedInstance().registeredProviders();
    std::vector<std::string> order;
    for (auto const& provider : providers)
        order.push_back(provider->name());
    // The order is compared too, not just the set of names.
    EXPECT_EQ(order, (std::vector<std::string> { "appAnalytics", "eventTracker", "appEvents", "tagManager" }));
    HVQAnalytics::sharedInstance().activate();
    // Logged before the article event, because the tracker reports the latest screen as that
    // event's module.
    HVQAnalytics::logScreen("Article View", core::Value());
    HVQAnalytics::logEvent("Article", core::Value::dictionary({ { "url", core::Value("https://x/1") } }));
    HVQAnalytics::logEvent("Font Controls");

    auto tracked = waitFor("eventTracker", "page", "Article");
    ASSERT_TRUE(tracked);
    EXPECT_EQ(tracked->field("module"), "Article View");
    ASSERT_TRUE(waitFor("appEvents", "activateApp", ""));
    ASSERT_TRUE(waitFor("appEvents", "logEvent", "Article")) << demo::EventCollector::describe(collector().events());
    // "Font Controls" arriving here shows that the facade has passed it to its providers, so its
    // absence from the app events below is a choice and not a delay.
    ASSERT_TRUE(waitFor("eventTracker", "module-interactions", "Font Controls"));
    HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
    EXPECT_EQ(names("appEvents", "logEvent"), (std::vector<std::string> { "Article" })) << "nor the screen event";
}

TEST_F(MeasurementCollectorsTest, EverySetUpBeginsASessionWithANewIdAndTheNextIndex)
{
    EXPECT_FALSE(HVQSession::currentSessionID());
    // The index is 0 both before any session and during the first one; the missing id is what
    // tells the two apart.
    EXPECT_EQ(HVQSession::currentSessionIndex(), 0u);
    HVQAnalytics::setupAnalytics();
    auto first = HVQSession::currentSessionID();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 36u);
    EXPECT_EQ(core::UserDefaults::standard().objectForKey("HVQSessionIndex").integerValue(), 0);
    // No relaunch is needed for a new session: a second set-up gives another id and moves the
    // index from 0 to 1.
    HVQAnalytics::setupAnalytics();
    EXPECT_NE(HVQSession::currentSessionID(), first);
    EXPECT_EQ(HVQSession::currentSessionIndex(), 1u);
    // Setting up twice must not register the providers again, or each event would go out twice.
    EXPECT_EQ(HVQAnalytics::sharedInstance().registeredProviders().size(), 3u) << "providers once";
}
