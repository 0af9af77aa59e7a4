// What the app wires between analytics and its neighbours: the audience
// segments ride on ad requests, and the app's analytics set-up reports the
// desktop's location status once.

#include "ads/HVQAdRequest.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsHooks.h"
#include "analytics/HVQKruxEventTracker.h"
#include "app/HVQAppServices.h"
#include "app/HVQApplicationHooks.h"

#include "platform/core/UserDefaults.h"
#include "platform/ui/testing/Harness.h"
#include "support/AnalyticsRecorder.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

namespace {

// Both tests run with the app's service hooks installed. Hooks and trackers are shared by the
// whole process, so TearDown puts each of them back for the tests that follow.
class AnalyticsWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk::CallLog::shared().clear();
        installServiceHooks();
    }
    void TearDown() override
    {
        HVQAnalytics::resetForTesting();
        HVQKruxEventTracker::resetForTesting();
        HVQAppServices::resetForTesting();
        HVQAdRequestHooks::resetForTesting();
        HVQAnalyticsHooks::resetForTesting();
    }

    ui::testing::Harness harness;
};

}

TEST_F(AnalyticsWiringTest, AdRequestsCarryTheAudienceSegmentsOnceThereAreAny)
{
    // Builds a new request at each call, so each check sees the segments as they were just set.
    auto keywords
        = [] { return HVQAdRequest::requestWithAdType(HVQAdTypeSectionBanner, nullptr, nullptr, 3)->allKeywords(); };
    EXPECT_FALSE(keywords().contains("ksg"));
    HVQKruxEventTracker::sharedEventTracker().setKruxSegments(std::vector<std::string> {});
    EXPECT_FALSE(keywords().contains("ksg")) << "no segments, no targeting value";
    HVQKruxEventTracker::sharedEventTracker().setKruxSegments(std::vector<std::string> { "sec_world", "usr_anon" });
    // The segments are joined with commas in the order they were given.
    EXPECT_EQ(keywords()["ksg"], "sec_world,usr_anon");
}

TEST_F(AnalyticsWiringTest, TheSetUpReportsTheDesktopsLocationStatusOnce)
{
    // Joins before the set-up runs, so it hears the events of the first call too.
    HVQAnalytics::sharedInstance().addProviders({ std::make_shared<hvq::testing::RecordingAnalyticsProvider>() });
    auto services = HVQAppServices::current();
    services.setupAnalytics();
    // A normal launch also runs the set-up twice, at launch and on becoming active, so a repeat
    // must not report again.
    services.setupAnalytics();
    HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
    std::size_t refused = 0;
    // The comparison counts as 0 or 1, so refused ends as the number of matching events.
    for (auto const& call : sdk::CallLog::shared().calls("analytics"))
        refused += call.call == "logEvent" && call.args["name"].stringView() == "Location Refused";
    EXPECT_EQ(refused, 1u);
    // The user defaults keep the status under the event's name, while the base parameters carry it
    // as the text "FALSE".
    EXPECT_EQ(core::UserDefaults::standard().objectForKey("Location Enabled").stringView(), "Location Refused");
    EXPECT_EQ(HVQAnalytics::baseEventParameters()["Location Enabled"].stringView(), "FALSE");
}
