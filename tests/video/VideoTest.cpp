#include "video/HVQInlineVideoPlayback.h"
#include "video/HVQNewsVideoMediaView.h"
#include "video/HVQVideoSectionFrontCell.h"
#include "video/HVQVideoShareOverlayView.h"
#include "video/HVQVideoViewController.h"

#include "model/HVQImage.h"
#include "model/HVQNewsVideo.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/CallLog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        sdk::CallLog::shared().clear();
        video = std::make_shared<HVQNewsVideo>();
        video->setTitle("Launch day");
        video->setUrl("http://127.0.0.1:9/launch.m3u8");
    }
    void TearDown() override { net::Reachability::resetForTesting(); }

    ui::testing::Harness harness;
    std::shared_ptr<HVQNewsVideo> video;
};

}

TEST_F(VideoTest, PlayerStatesPostTheirNotifications)
{
    auto player = HVQVideoViewController::videoViewControllerForVideoAsset(video, HVQVideoContextArticle, 3);
    std::vector<std::string> posted;
    auto& center = core::NotificationCenter::defaultCenter();
    auto began = center.addObserver(HVQVideoViewControllerPlaybackDidBeginNotification, nullptr,
        [&](core::Notification const& n) { posted.push_back(n.object == player.get() ? "begin" : "?"); });
    auto finished = center.addObserver(HVQVideoViewControllerPlaybackDidFinishNotification, nullptr,
        [&](core::Notification const& n) { posted.push_back(n.object == player.get() ? "finish" : "?"); });
    player->setVideoSource("world");
    player->play();
    player->autopausePlayback();
    EXPECT_TRUE(player->isAutopaused());
    player->resumePlaybackIfPossible(); // not in a window: prepares only
    EXPECT_TRUE(player->isAutopaused());
    harness.window().addSubview(player->view());
    player->resumePlaybackIfPossible();
    EXPECT_TRUE(player->isPlaying());
    player->finish();
    EXPECT_EQ(posted, (std::vector<std::string> { "begin", "begin", "finish" }));
    EXPECT_EQ(sdk::CallLog::shared().calls("video").front().args["source"].stringView(), "world");
}

TEST_F(VideoTest, VisibleShareDrivesAutopauseAndVolume)
{
    auto host = core::make<ui::ViewController>();
    auto player = HVQVideoViewController::videoViewControllerForVideo(video, HVQVideoOriginRegular);
    harness.window().addSubview(player->view());
    player->play();
    struct Case {
        double x;
        double volume;
        bool autopaused;
    };
    // 1024 wide window; a 100-wide view at x sticks out by x - 924.
    for (auto const& [x, volume, autopaused] :
        std::vector<Case> { { 0, 1, false }, { 974, 0.5, false }, { 1020, 0.5, true }, { 0, 1, false } }) {
        player->view()->setFrame({ x, 0, 100, 100 });
        toggleAutopauseOrAdjustVolumeForVideoViewController(*host, *player);
        EXPECT_NEAR(player->volume(), volume, 1e-9);
        EXPECT_EQ(player->isAutopaused(), autopaused);
    }
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(videoPercentagePlayed(30, 120), 25);
    EXPECT_EQ(videoPercentagePlayed(30, 0), 0);
}

TEST_F(VideoTest, CanPlayOnlineAndAlertsOffline)
{
    auto host = core::make<ui::ViewController>();
    EXPECT_TRUE(canPlayVideo(*host, *video));
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    EXPECT_FALSE(canPlayVideo(*host, *video));
    harness.runUntilIdle();
    EXPECT_EQ(ui::testing::Alerts::count(), 1u);
}

TEST_F(VideoTest, PlaceholderPlayerCellAndOverlayRender)
{
    harness.window().setBackgroundColor(gfx::Color::whiteColor());
    auto cell = core::make<HVQVideoSectionFrontCell>(gfx::Rect { 20, 20, 480, 380 });
    cell->setVideoViewController(HVQVideoViewController::videoViewControllerForVideo(video, HVQVideoOriginRegular));
    cell->setChannelLabelText("SCIENCE");
    cell->setHeadlineLabelText("Launch day at the coast");
    cell->setShowLabelText("The Week in Space");
    harness.window().addSubview(cell);

    auto still = std::make_shared<HVQImage>();
    still->setWidth(480);
    still->setHeight(270);
    video->setStills({ still });
    auto player = HVQVideoViewController::videoViewControllerForVideo(video, HVQVideoOriginRegular);
    auto mediaView = HVQNewsVideoMediaView::make(video, { 520, 20, 480, 270 }, player->view(), 10);
    harness.window().addSubview(mediaView);

    int plays = 0;
    auto overlay = core::make<HVQVideoShareOverlayView>();
    overlay->setFrame({ 520, 320, 200, 60 });
    overlay->setPlayButtonTappedBlock([&] { ++plays; });
    harness.window().addSubview(overlay);
    harness.runUntilIdle();
    overlay->playButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(player->view()->frame().size, (gfx::Size { 480, 270 }));
    EXPECT_EQ(cell->headlineLabel()->text(), "Launch day at the coast");
    ASSERT_TRUE(harness.writePNG("video-placeholders"));
}
