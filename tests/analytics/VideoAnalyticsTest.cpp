/*
 * Checks the names and parameters of the video events that the static HVQVideoAnalytics functions
 * send, read back from the shared call log. An Item plays the video, or the ad when advertising is
 * set, and supplies the values that go into an event. events() waits for the analytics queue but
 * leaves the log as it is, so each reading returns everything logged since the test began.
 */
#include "analytics/HVQAffiliateTracker.h"
#include "analytics/HVQAnalytics+Video.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQEventLogger.h"
#include "analytics/HVQKruxEventTracker.h"
#include "support/AnalyticsRecorder.h"

#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

namespace {

// Answers are fixed except for the three fields the tests vary. Null and nullopt stand for values
// a source does not have, and their keys are expected to be missing from the event.
struct Item : HVQVideoAnalyticsDataSource {
    bool advertising = false;
    int stalls = 0;
    std::optional<std::string> id = "v1";
    std::optional<std::string> videoURLString() const override { return "http://v/1.mp4"; }
    std::optional<std::string> videoSection() const override { return "World"; }
    std::optional<std::string> videoID() const override { return id; }
    std::optional<std::string> videoName() const override { return "A video"; }
    core::Value videoDuration() const override { return core::Value(30.0); }
    core::Value videoPrimaryPlaylistId() const override { return core::Value(); }
    std::optional<std::string> videoPrimaryPlaylistName() const override { return std::nullopt; }
    core::Value adDuration() const override { return core::Value(20); }
    std::optional<std::string> adURLString() const override { return "http://ad/1.mp4"; }
    core::Value adID() const override { return core::Value("ad-1"); }
    core::Value videoType() const override { return core::Value("hls"); }
    std::optional<HVQVideoAccessLogEvent> lastLogEvent() const override
    {
        // The fractions are there to show the rounding; stalls decides whether an event carries
        // stall details at all.
        return HVQVideoAccessLogEvent { stalls, 600'000.4, 550'000.6, 0.3 };
    }
    core::Value videoPosition() const override { return core::Value(1.5); }
    core::Value videoFranchise() const override { return core::Value(); }
    bool isAdvertising() const override { return advertising; }
    core::Value contentPlacement() const override { return core::Value(2); }
    core::Value userPanMethod() const override { return core::Value("touch"); }
};

class VideoAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk::CallLog::shared().clear();
        hvq::testing::setupAnalyticsWithRecorder();
    }
    void TearDown() override
    {
        HVQAnalytics::resetForTesting();
        HVQKruxEventTracker::resetForTesting();
        HVQEventLogger::resetForTesting();
        HVQAffiliateTracker::resetForTesting();
        // In-view and pan events go once per video id, and the tests use the same ids, so what was
        // remembered must not carry over.
        HVQVideoAnalytics::resetForTesting();
    }
    static std::vector<core::Value> events()
    {
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        std::vector<core::Value> found;
        for (auto const& call : sdk::CallLog::shared().calls("analytics")) {
            if (call.call == "logEvent")
                found.push_back(call.args);
        }
        return found;
    }
    // Gives the names in the order the events were sent, which lets a test compare the whole
    // sequence at once.
    static std::vector<std::string> names()
    {
        std::vector<std::string> all;
        for (auto const& event : events())
            all.emplace_back(event["name"].stringView());
        return all;
    }
    ui::testing::Harness harness;
};

TEST_F(VideoAnalyticsTest, eachEventNamesItsKindAndCarriesTheParametersOfItsKind)
{
    Item content, ad;
    ad.advertising = true;
    HVQVideoAnalytics::logStartForVideoAsset(&content);
    HVQVideoAnalytics::logStartForVideoAsset(&ad);
    HVQVideoAnalytics::logPauseForVideoAsset(&ad);
    HVQVideoAnalytics::logCompleteForVideoAsset(&content);
    HVQVideoAnalytics::logPercentageViewed(30, &content);
    HVQVideoAnalytics::logPercentageViewed(25, &content);
    HVQVideoAnalytics::logStartForVideoAsset(nullptr);
    // Seven calls give five names. 25 percent is a logged mark and 30 is not, and a null source
    // logs nothing. Starting is "user-play" for content but "ad-start" for an ad.
    EXPECT_EQ(names(),
        (std::vector<std::string> { "user-play", "ad-start", "ad-pause", "video-complete", "percent-25-viewed" }));

    auto all = events();
    // The indexes follow the order of names above: 2 is the ad's pause, 4 the content's quartile.
    auto const& pause = all[2]["parameters"];
    EXPECT_EQ(pause["adId"].stringView(), "ad-1");
    EXPECT_EQ(pause["adURL"].stringView(), "http://ad/1.mp4");
    EXPECT_TRUE(pause["adEvent"].boolValue());
    // The source does give a pan method, but an ad event leaves it out. The quartile event below
    // is the reverse: it has the method and no ad values.
    EXPECT_TRUE(pause["method"].isNull());
    EXPECT_TRUE(pause["videoPrimaryPlaylistId"].isNull()) << "an absent value leaves its key out";
    EXPECT_FALSE(pause["clientEventTime"].stringView().empty());
    EXPECT_TRUE(pause["network"].isNull()) << "no stalls, no stall details";
    auto const& quartile = all[4]["parameters"];
    EXPECT_EQ(quartile["method"].stringView(), "touch");
    EXPECT_TRUE(quartile["adId"].isNull());

    Item stalled;
    // The pause above had no stalls and no "network" key; two stalls bring the details in.
    stalled.stalls = 2;
    HVQVideoAnalytics::logStallEventForVideoAsset(&stalled);
    auto const& stall = events().back()["parameters"];
    // 600,000.4 becomes 600,000 and 550,000.6 becomes 550,001, so bandwidths go to the nearest
    // whole number, while a start-up time of 0.3 comes out as 1.
    EXPECT_EQ(stall["requiredBandwidth(bit/s)"].integerValue(), 600'000);
    EXPECT_EQ(stall["actualBandwidth(bit/s)"].integerValue(), 550'001);
    EXPECT_EQ(stall["startupTime"].integerValue(), 1);
    EXPECT_FALSE(stall["osName"].stringView().empty());
}

TEST_F(VideoAnalyticsTest, inViewAndPanGoOncePerVideoAndAPlaylistNeedsItsSource)
{
    Item first, second, unnamed;
    second.id = "v2";
    unnamed.id = std::nullopt;
    // Eight calls give three events. The second round adds nothing, first gets one in-view and one
    // pan because the two kinds are remembered apart, second gets its own in-view, and a video
    // without an id is never logged.
    for (int i = 0; i < 2; ++i) {
        HVQVideoAnalytics::logInViewForVideoAsset(&first);
        HVQVideoAnalytics::logUserPanForVideoAsset(&first);
        HVQVideoAnalytics::logInViewForVideoAsset(&second);
        HVQVideoAnalytics::logInViewForVideoAsset(&unnamed);
    }
    // The empty referring source makes this call log nothing, so the one "video-playlist" comes
    // from the next call.
    HVQVideoAnalytics::logPlaylistViewedEventForPlaylist("Best of", "p1", "", "tap");
    HVQVideoAnalytics::logPlaylistViewedEventForPlaylist("Best of", "p1", "front", "tap");
    EXPECT_EQ(names(), (std::vector<std::string> { "video-inview", "user-pan", "video-inview", "video-playlist" }));
    auto playlist = events().back()["parameters"];
    EXPECT_EQ(playlist["videoPrimaryPlaylistId"].stringView(), "p1");
    EXPECT_EQ(playlist["referringSource"].stringView(), "front");
    EXPECT_TRUE(HVQVideoAnalytics::is360VideoEventName("user-pan"));
    // The count covers the full list of names, so adding or removing an event name means changing
    // this number.
    EXPECT_EQ(HVQVideoAnalytics::allEventNames().size(), 27u);
}

}
