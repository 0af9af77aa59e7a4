/*
 * Checks how push channel switches and opened notifications become analytics calls, read back from
 * the shared call log that the recorder fills. Each test clears the log, installs the recorder,
 * makes its calls and waits for the analytics queue before it reads. There is no fixture, so each
 * test resets the shared objects in its last lines.
 */
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQEventLogger.h"
#include "support/AnalyticsRecorder.h"

#include "platform/core/Json.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

namespace {

// Waits for the queue first, then keeps the "logEvent" calls in the order they were made. Other
// entries, such as counter increments, are passed over.
std::vector<std::string> loggedNames()
{
    HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
    std::vector<std::string> names;
    for (auto const& call : sdk::CallLog::shared().calls("analytics"))
        if (call.call == "logEvent")
            names.emplace_back(call.args["name"].stringView());
    return names;
}

}

TEST(PushNotificationAnalytics, ChannelSwitchesAreLoggedByTagAndSourcesToldApart)
{
    ui::testing::Harness harness;
    sdk::CallLog::shared().clear();
    hvq::testing::setupAnalyticsWithRecorder();
    HVQAnalytics::logPushNotificationSubscriptionTag("sports-bna", true);
    HVQAnalytics::logPushNotificationSubscriptionTag("politics-bna", false);
    HVQAnalytics::logPushNotificationSubscriptionTag("", true);
    auto names = loggedNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Push Channel Enabled: sports-bna"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Push Channel Disabled: politics-bna"), names.end());
    // Three switches were logged but only two names appear, because the empty tag produces no
    // event.
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](auto const& n) { return n.starts_with("Push Channel"); }), 2);

    struct Case {
        char const* payload;
        int source;
    };
    // Only a string guid inside "aps" gives source 0. A numeric guid, a missing one, one at the
    // top level and a payload that is an array all give 1.
    for (auto const& c : { Case { R"({"aps":{"guid":"abc"}})", 0 }, Case { R"({"aps":{"guid":5}})", 1 },
             Case { R"({"aps":{}})", 1 }, Case { R"({"guid":"abc"})", 1 }, Case { "[1]", 1 } }) {
        EXPECT_EQ(HVQAnalytics::pushNotificationSourceForUserInfo(core::Json::parse(c.payload).value()), c.source)
            << c.payload;
    }
    EXPECT_EQ(HVQAnalytics::pushNotificationsSourceNameForSource(0), "1st Party");
    EXPECT_EQ(HVQAnalytics::pushNotificationsSourceNameForSource(1), "3rd Party");
    // Sources other than 0 and 1 have no name, so callers must expect nullopt.
    EXPECT_EQ(HVQAnalytics::pushNotificationsSourceNameForSource(2), std::nullopt);
    HVQAnalytics::resetForTesting();
    HVQEventLogger::resetForTesting();
}

TEST(PushNotificationAnalytics, EachOpenedNotificationRaisesTheTappedCounterAndIsLoggedWithItsSource)
{
    ui::testing::Harness harness;
    sdk::CallLog::shared().clear();
    hvq::testing::setupAnalyticsWithRecorder();
    // The first payload has a guid and counts as 1st Party, the second has none and counts as 3rd
    // Party. The empty object and the empty array neither raise the counter nor log an event.
    for (auto const* payload :
        { R"({"aps":{"guid":"abc","alert":"Quake"}})", R"({"aps":{"alert":"Quake"}})", "{}", "[]" })
        HVQAnalytics::logPushNotificationTappedWithUserInfo(core::Json::parse(payload).value());
    HVQAnalytics::sharedInstance().waitUntilIdleForTesting();

    std::vector<std::string> sources;
    int raised = 0;
    // Counter and event are tallied apart, so one going out without the other would show.
    for (auto const& call : sdk::CallLog::shared().calls("analytics")) {
        if (call.call == "incrementValueBy") {
            EXPECT_EQ(call.args["attribute"], core::Value("Push Notifications Tapped"));
            EXPECT_EQ(call.args["value"].integerValue(), 1);
            ++raised;
        } else if (call.call == "logEvent" && call.args["name"].stringView() == "Push Notification Tapped") {
            EXPECT_EQ(call.args["parameters"]["Payload"]["aps"]["alert"], core::Value("Quake"));
            sources.emplace_back(call.args["parameters"]["Source"].stringView());
        }
    }
    EXPECT_EQ(raised, 2) << "an empty payload counts nothing";
    EXPECT_EQ(sources, (std::vector<std::string> { "1st Party", "3rd Party" }));
    HVQAnalytics::resetForTesting();
    HVQEventLogger::resetForTesting();
}
