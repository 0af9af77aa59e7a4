/*
 * Plays a news clip through HVQVideoViewController against a demo backend and checks the ad that
 * runs before it. startPlayer picks the ad server's scenario, mounts the player and starts it; the
 * tests then run the main loop with waitUntil until the player reaches a wanted state. Results
 * come from the player and its overlay, the frame number drawn into the picture, the pings the ad
 * server received and the analytics events in the shared call log. That log and the analytics
 * singletons outlive a test, so SetUp clears the log and TearDown resets the singletons.
 */
#include "video/HVQTamselProvider.h"
#include "video/HVQVideoAdTracking.h"
#include "video/HVQVideoViewController.h"

#include "analytics/HVQAffiliateTracker.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQEventLogger.h"
#include "analytics/HVQKruxEventTracker.h"
#include "config/HVQRouter.h"
#include "model/HVQNewsVideo.h"
#include "network/HVQNetworkClient.h"
#include "support/AnalyticsRecorder.h"

#include "demo/Backend.h"
#include "demo/VideoAds.h"
#include "demo/VideoClips.h"
#include "video/VideoTestBackend.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/gfx/Image.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerView.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The demo encodes its ad and 360-degree clips on first use, which takes
// real seconds on a loaded machine: the wait allows them as much real time
// as virtual.
bool waitUntil(std::function<bool()> const& predicate, double seconds = 10)
{
    return core::RunLoop::main().runUntil(predicate, seconds, seconds);
}

// Reads the number the demo clips carry in their picture, so a test can tell which frame is on
// screen without relying on the player's clock. Without an image it gives -1, which fails every
// "at least frame N" wait.
int frameNumber(std::shared_ptr<gfx::Image const> const& image)
{
    if (!image)
        return -1;
    auto size = image->pixelSize();
    return demo::readFrameNumber(size.width, size.height, [&](int x, int y) {
        auto p = image->pixel(x, y);
        // The weights add up to 1000, so the grey value keeps the range of the channels: white
        // gives 255 * 1000 / 1000 = 255.
        return (p.red * 299 + p.green * 587 + p.blue * 114) / 1000;
    });
}

struct Advertiser : HVQVideoViewControllerDelegate {
    std::vector<std::string> visited;
    void videoViewControllerDidTapVisitAdvertiserURL(HVQVideoViewController&, std::string const& URL) override
    {
        visited.push_back(URL);
    }
};

class PrerollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion inside a helper only leaves that helper. The wrapper makes SetUp stop
        // too, so nothing below touches a backend that did not start.
        ASSERT_NO_FATAL_FAILURE(startVideoBackend(backend));
        for (auto const& [id, asset] : backend->content()->assets) {
            if (asset["data_type"].stringView() == "video") {
                videoID = id;
                break;
            }
        }
        ASSERT_NE(videoID, 0);
        host = core::make<ui::ViewController>();
        harness.window().setRootViewController(host);
        harness.runUntilIdle();
        sdk::CallLog::shared().clear();
        hvq::testing::setupAnalyticsWithRecorder();
    }

    // The video events the analytics providers received, by name.
    static std::vector<std::string> videoEvents()
    {
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        std::vector<std::string> names;
        for (auto const& call : sdk::CallLog::shared().calls("analytics")) {
            std::string name(call.args["name"].stringView());
            // rfind with position 0 matches only at the start, so this is a prefix test:
            // "ad-start" passes, "load-ad-start" does not. Other events drop out, which lets the
            // tests compare the whole list.
            if (call.call == "logEvent"
                && (name.rfind("ad-", 0) == 0 || name == "user-play" || name == "video-complete"))
                names.push_back(name);
        }
        return names;
    }
    // The parameters of the first video event of that name.
    static core::Value videoEventParameters(std::string_view event)
    {
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        for (auto const& call : sdk::CallLog::shared().calls("analytics"))
            if (call.call == "logEvent" && call.args["name"].stringView() == event)
                return call.args["parameters"];
        return {};
    }
    void TearDown() override
    {
        // The player goes first and the loop settles, so whatever it reports while closing still
        // finds the analytics in place. Only then are the singletons reset.
        player.reset();
        harness.runUntilIdle();
        HVQAnalytics::resetForTesting();
        HVQKruxEventTracker::resetForTesting();
        HVQEventLogger::resetForTesting();
        HVQAffiliateTracker::resetForTesting();
        // Pings still on their way end before the server does.
        waitUntil([] { return HVQNetworkClient::sharedClient()->operationQueue()->operationCount() == 0; });
        net::Reachability::resetForTesting();
    }

    // Does not wait for playback, so a caller must wait for the state it needs. Each call mounts
    // into the same host, so a test that starts another player has to detach the previous one, as
    // the loop over failing ads does.
    void startPlayer(std::string_view scenario)
    {
        backend->videoAdServer().setScenario(std::string(scenario));
        auto clip = std::make_shared<HVQNewsVideo>();
        clip->setAssetID(videoID);
        clip->setTitle("Clip");
        player = core::make<HVQVideoViewController>(std::vector<std::shared_ptr<HVQVideoAsset>> { clip },
            HVQVideoContextSectionFront, HVQVideoOriginRegular, HVQNetworkClient::sharedClient());
        player->setDelegate(advertiser);
        player->setVideoSource("Top Stories");
        host->addChildViewController(player);
        player->view()->setFrame({ 40, 40, 640, 360 });
        host->view()->addSubview(player->view());
        // Nothing presents this child controller, so containment and appearance are signalled by
        // hand, in a container's order: add the child, add its view, report the move, then the
        // appearance.
        player->didMoveToParentViewController(host.get());
        player->viewDidAppear(false);
        player->play();
    }

    int shownFrame() { return player->playerView() ? frameNumber(player->playerView()->image()) : -1; }
    // During an ad this counts from the ad's start. The countdown test relies on that: at 25
    // frames a second, 5 s should show frame 125, give or take one.
    double now() { return player->queuePlayer()->currentTime().toSeconds(); }
    std::vector<std::string> pings()
    {
        std::vector<std::string> names;
        for (auto const& ping : backend->videoAdServer().pings())
            names.push_back(ping.event);
        return names;
    }
    bool pinged(std::string const& event)
    {
        auto all = pings();
        return std::find(all.begin(), all.end(), event) != all.end();
    }

    // Members are destroyed in reverse order, so the player and its host go before the backend and
    // the harness.
    ui::testing::Harness harness;
    std::unique_ptr<demo::Backend> backend;
    std::int64_t videoID = 0;
    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<HVQVideoViewController> player;
    std::shared_ptr<Advertiser> advertiser = std::make_shared<Advertiser>();
};

TEST_F(PrerollTest, aLongAdCountsDownToItsSkipButtonAndSkippingPlaysTheContent)
{
    startPlayer("wrapped");
    ASSERT_TRUE(waitUntil([&] { return player->isPlayingAd() && player->isPlaying(); }, 60));
    auto overlay = player->videoOverlayViewController();
    EXPECT_EQ(overlay->status(), HVQVideoPlaybackStatusAdPlay);
    EXPECT_TRUE(overlay->showVisitAdvertiserButton());
    EXPECT_EQ(player->currentAdvertisingURL(), backend->baseURL() + "/video-ads/click?caid=wrapped");

    // Five seconds in, the overlay shows 10 s to go, which puts the skip button at about 15 s. The
    // check after the next wait accepts it from 14.5 s on.
    ASSERT_TRUE(waitUntil([&] { return now() >= 5.0; }, 30));
    EXPECT_FALSE(overlay->showSkipAdButton());
    EXPECT_EQ(overlay->adCountdownTimingText(), "-0:10");
    EXPECT_FALSE(overlay->adCountdownLabel()->isHidden());
    EXPECT_TRUE(overlay->skipAdButton()->isHidden());
    // The controls have gone by now; the ad's marker and countdown stay.
    EXPECT_TRUE(overlay->controlsAreHidden());
    EXPECT_FALSE(overlay->adPlaybackContainer()->isHidden());
    EXPECT_EQ(overlay->adPlaybackContainer()->alpha(), 1);
    EXPECT_FALSE(overlay->adMarkerLabel()->isHidden());
    EXPECT_EQ(overlay->adMarkerLabel()->text(), "Ad");
    EXPECT_EQ(overlay->adCountdownLabel()->text(), "-0:10s");
    overlay->handleBackgroundSingleTap();
    if (overlay->controlsAreHidden())
        overlay->handleBackgroundSingleTap();
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("video-preroll-countdown"));
    // The ad's own frames play: the clip numbers them from its start.
    EXPECT_NEAR(shownFrame(), now() * 25, 1.01);

    ASSERT_TRUE(waitUntil([&] { return overlay->showSkipAdButton(); }, 30));
    EXPECT_GE(now(), 14.5);
    EXPECT_FALSE(overlay->skipAdButton()->isHidden());
    EXPECT_TRUE(overlay->adCountdownLabel()->isHidden());
    overlay->showControls(true, false);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("video-preroll-skippable"));

    // The skip has to take effect at once: the ad is over before the run loop turns again, and
    // only the start of the content needs a wait.
    overlay->skipAdButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(player->isPlayingAd());
    ASSERT_TRUE(waitUntil([&] { return player->isPlaying() && shownFrame() >= 10; }, 30));
    EXPECT_EQ(overlay->status(), HVQVideoPlaybackStatusContentPlay);
    EXPECT_FALSE(overlay->showVisitAdvertiserButton());
    EXPECT_FALSE(player->currentAdvertisingURL());
    // videoView ends the full ping sequences compared in the other tests, so once it has arrived
    // the list can also be checked for what must be missing.
    ASSERT_TRUE(waitUntil([&] { return pinged("videoView"); }, 10));
    auto sent = pings();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "complete"), 0) << "a skipped ad is not complete";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "generic"), 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "inline-impression"), 1);
    // The button comes up after the middle of the ad, so midPoint has gone out although the ad was
    // cut short.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "midPoint"), 1);
    EXPECT_EQ(videoEvents(), (std::vector<std::string> { "ad-start", "ad-skip", "user-play" }));
}

TEST_F(PrerollTest, aShortAdIsNeverSkippableAndEveryPingOfItsStoryGoesOnceInOrder)
{
    startPlayer(demo::videoAds::shortAd);
    ASSERT_TRUE(waitUntil([&] { return player->isPlayingAd() && player->isPlaying(); }, 60));
    auto overlay = player->videoOverlayViewController();
    ASSERT_TRUE(waitUntil([&] { return now() >= 9.0; }, 30));
    EXPECT_FALSE(overlay->showSkipAdButton());
    EXPECT_EQ(overlay->adCountdownTimingText(), "");
    ASSERT_TRUE(waitUntil([&] { return !player->isPlayingAd() && player->isPlaying() && shownFrame() >= 5; }, 30));
    ASSERT_TRUE(waitUntil([&] { return pinged("videoView"); }, 10));
    // Comparing the whole list catches a ping that is missing, doubled or out of order. Index 7 in
    // the next check, counted from 0, is "generic", and its query marks the ad's end.
    EXPECT_EQ(pings(),
        (std::vector<std::string> { "start", "slotImpression", "defaultImpression", "firstQuartile", "midPoint",
            "thirdQuartile", "complete", "generic", "slotEnd", "videoView" }));
    EXPECT_NE(backend->videoAdServer().pings()[7].query.find("cn=adEnd"), std::string::npos);
    EXPECT_EQ(videoEvents(), (std::vector<std::string> { "ad-start", "ad-complete", "user-play" }));

    // The ad describes itself and the video it runs before; the video names the ad it followed.
    auto ad = videoEventParameters("ad-start");
    auto content = videoEventParameters("user-play");
    EXPECT_EQ(ad["videoType"].stringView(), "ad");
    EXPECT_EQ(content["videoType"].stringView(), "content");
    for (auto const* p : { &ad, &content })
        EXPECT_EQ((*p)["videoPosition"].stringView(), "sectionfront_regular");
    // Both events stem from the same "Top Stories" source, but the ad event keeps the capitals
    // while the content event has it in lower case. The two expectations differ on purpose and
    // cannot share the loop above.
    EXPECT_EQ(ad["videoSection"].stringView(), "Top Stories");
    EXPECT_EQ(content["videoSection"].stringView(), "top stories");
    EXPECT_EQ(ad["videoDuration"].doubleValue(), 0);
    EXPECT_GT(content["videoDuration"].doubleValue(), 0);
    EXPECT_EQ(ad["videoPrimaryPlaylistId"].stringView(), "");
    EXPECT_EQ(ad["videoFranchise"].stringView(), "no Franchise");
    EXPECT_TRUE(ad["adEvent"].boolValue());
    EXPECT_FALSE(content["adEvent"].boolValue());
    ASSERT_TRUE(ad["adId"].isString());
    // "no Ad" is what a video reports when no ad ran before it, so being a string is not enough:
    // the id must be a real one before the content's id is compared with it.
    EXPECT_NE(ad["adId"].stringView(), "no Ad");
    EXPECT_EQ(content["adId"].stringView(), ad["adId"].stringView());
    EXPECT_EQ(content["adURL"].stringView(), ad["adURL"].stringView());
    EXPECT_EQ(content["videoId"].stringView(), ad["videoId"].stringView());
    EXPECT_EQ(content["videoURL"].stringView(), ad["videoURL"].stringView());
    EXPECT_EQ(content["videoURL"].stringView(), backend->content()->assets.at(videoID)["url"].stringView())
        << "the video's page, not the file played";
}

TEST_F(PrerollTest, visitingTheAdvertiserPausesAndHandsTheAddressToTheOwner)
{
    startPlayer(demo::videoAds::plainAd);
    ASSERT_TRUE(waitUntil([&] { return player->isPlayingAd() && player->isPlaying(); }, 60));
    auto overlay = player->videoOverlayViewController();
    overlay->showControls(true, false);
    ASSERT_FALSE(overlay->visitAdvertiserButton()->isHidden());
    overlay->visitAdvertiserButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(player->playerState(), HVQVideoPlayerStateSuspended);
    EXPECT_EQ(advertiser->visited,
        (std::vector<std::string> {
            backend->baseURL() + "/video-ads/click?caid=" + std::string(demo::videoAds::plainAd) }));
    // Skip outside an ad does nothing.
    player->play();
    ASSERT_TRUE(waitUntil([&] { return player->isPlaying(); }, 10));
    overlay->skipAdButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(player->isPlayingAd()) << "skipped during the ad";
    // After the first skip the content is current. A second one that restarted it would move the
    // position back, and one that dropped it would stop playback, so both are checked.
    auto skipsAt = now();
    overlay->skipAdButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_GE(now(), skipsAt) << "a second skip has no ad to skip and leaves the content alone";
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(PrerollTest, eachStallHalvesTheAdsPeakBitRateUntilItFallsTooLowAndTheContentPlays)
{
    startPlayer(demo::videoAds::plainAd);
    ASSERT_TRUE(waitUntil([&] { return player->isPlayingAd() && player->isPlaying(); }, 60));
    auto ad = player->queuePlayer()->currentItem();
    std::vector<double> rates;
    for (int stall = 0; stall < 6; ++stall) {
        // A stall is simulated by posting the notification with the ad's item as its object. The
        // checks follow without a wait, so the player has to react before post returns.
        core::NotificationCenter::defaultCenter().post(media::PlayerItemPlaybackStalledNotification, ad.get());
        rates.push_back(ad->preferredPeakBitRate());
        EXPECT_EQ(player->playerState(), HVQVideoPlayerStatePlaying) << "restarted after stall " << stall + 1;
        EXPECT_TRUE(player->isPlayingAd());
    }
    // Six halvings from 5,000,000: the first stall leaves 2,500,000 and the sixth 5,000,000 / 64 =
    // 78,125. A seventh would give 39,062.5, and there the player drops the ad instead.
    EXPECT_EQ(rates, (std::vector<double> { 2'500'000, 1'250'000, 625'000, 312'500, 156'250, 78'125 }));
    core::NotificationCenter::defaultCenter().post(media::PlayerItemPlaybackStalledNotification, ad.get());
    EXPECT_FALSE(player->isPlayingAd()) << "the seventh stall gives the ad up";
    ASSERT_TRUE(waitUntil([&] { return player->isPlaying() && shownFrame() >= 5; }, 30));
    EXPECT_EQ(videoEvents(), (std::vector<std::string> { "ad-start", "user-play" }))
        << "no completion for a given-up ad";
}

TEST_F(PrerollTest, aFailingOrMissingAdLeavesTheContentToPlay)
{
    // noAd has to stay first: the call log is not cleared between rounds, and videoEventParameters
    // returns the first user-play, which must be the one from that round.
    for (auto scenario : { demo::videoAds::noAd, demo::videoAds::emptyAnswer, demo::videoAds::malformedAnswer,
             demo::videoAds::hugeAnswer, demo::videoAds::selfWrapper, demo::videoAds::endlessWrappers,
             demo::videoAds::malformedVast, demo::videoAds::failingMedia }) {
        SCOPED_TRACE(std::string(scenario));
        // Every round plays the same clip, so pings and cached entries left by the round before
        // are dropped to keep one scenario from colouring the next.
        backend->videoAdServer().clearPings();
        HVQVideoCache::appVideoCache().removeAllObjects();
        startPlayer(scenario);
        // The flag is latched inside the predicate because the ad state could come and go during
        // the wait. Reading the status only afterwards would miss it.
        bool sawAd = false;
        ASSERT_TRUE(waitUntil(
            [&] {
                sawAd = sawAd || player->videoOverlayViewController()->status() == HVQVideoPlaybackStatusAdPlay;
                return player->isPlaying() && !player->isPlayingAd() && shownFrame() >= 5;
            },
            60));
        EXPECT_FALSE(sawAd);
        if (scenario == demo::videoAds::noAd) {
            // The server learns that its slot stayed empty.
            ASSERT_TRUE(waitUntil([&] { return pinged("videoView"); }, 10));
            EXPECT_EQ(pings(), (std::vector<std::string> { "slotImpression", "slotEnd", "videoView" }));
            auto content = videoEventParameters("user-play");
            EXPECT_EQ(content["adId"].stringView(), "no Ad");
            EXPECT_EQ(content["adURL"].stringView(), "no Ad");
            EXPECT_EQ(content["adDuration"].doubleValue(), 0);
        }
        // Undoes what startPlayer mounted, since all rounds share the host, and lets the loop
        // settle before the next scenario is set.
        player->stopCurrentAsset();
        player->view()->removeFromSuperview();
        player->removeFromParentViewController();
        player.reset();
        harness.runUntilIdle();
    }
}

}
