/*
 * Checks 360-degree video at two levels. The camera controller is first driven directly with a
 * scripted motion source, which makes its arithmetic exact: field of view, turn per motion step,
 * admission of drags, compass reports. The fixture then plays the demo's sphere in a full player,
 * turns it by touch and by device motion, and reads the heading from the colour of one pixel as
 * well as from camera and compass. A positive yaw is a turn to the left. The shared motion manager
 * outlives a test, so SetUp gives it the scripted source and TearDown takes it away.
 */
#include "video/HVQ360.h"
#include "video/HVQ360CompassView.h"
#include "video/HVQTamselProvider.h"
#include "video/HVQVideoViewController.h"

#include "analytics/HVQAffiliateTracker.h"
#include "analytics/HVQAnalytics+Video.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQEventLogger.h"
#include "analytics/HVQKruxEventTracker.h"
#include "config/HVQRouter.h"
#include "model/HVQVideoAsset.h"
#include "network/HVQNetworkClient.h"
#include "support/AnalyticsRecorder.h"

#include "demo/Backend.h"
#include "demo/VideoAds.h"
#include "demo/VideoService.h"
#include "video/VideoTestBackend.h"

#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/gfx/Image.h"
#include "platform/media/PlayerView.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The demo encodes its ad and 360-degree clips on first use, which takes
// real seconds on a loaded machine: the wait allows them as much real time
// as virtual.
bool waitUntil(std::function<bool()> const& predicate, double seconds = 10)
{
    return core::RunLoop::main().runUntil(predicate, seconds, seconds);
}

constexpr double pi = 3.14159265358979323846;

// Names the demo's sphere and always reports itself unplayed. The setters drop what they are
// given, so progress made during playback never feeds back into the asset.
struct Asset : HVQVideoAsset {
    std::string videoID() const override { return std::string(demo::sphericalVideoID); }
    double duration() const override { return 4; }
    double playedDuration() const override { return 0; }
    void setPlayedDuration(double) override { }
    bool isPartiallyPlayed() const override { return false; }
    void setPartiallyPlayed(bool) override { }
    bool isPlayed() const override { return false; }
    void setPlayed(bool) override { }
};

// The demo panorama's marks: front red, right green, back blue, left yellow.
char direction(std::shared_ptr<gfx::Image const> const& image)
{
    if (!image)
        return '-';
    // In a 640 by 360 image the pixel read is x = 320 + 106 = 426, y = 180 - 10 = 170.
    auto size = image->pixelSize();
    // A little right of the centre and above the horizon: clear of the
    // letters, the lines and the moving marker.
    auto p = image->pixel(size.width / 2 + size.width / 6, size.height / 2 - 10);
    // A channel from 110 to 150 is neither high nor low, so a blended or dim colour ends as '?'
    // instead of a wrong heading. Yellow differs from red by its green: (255, 255, 0) fails the
    // 'F' test and reaches 'L'.
    auto high = [](int v) { return v > 150; };
    auto low = [](int v) { return v < 110; };
    if (high(p.red) && low(p.green) && low(p.blue))
        return 'F';
    if (low(p.red) && high(p.green) && low(p.blue))
        return 'R';
    if (low(p.red) && low(p.green) && high(p.blue))
        return 'B';
    if (high(p.red) && high(p.green) && low(p.blue))
        return 'L';
    return '?';
}

TEST(CameraControllerTest, theFieldOfViewCompassAxesAndPanAdmissionFollowTheRules)
{
    // The taller a view is for its width, the wider the angle: height over width of 0.1 gives 40
    // degrees, 0.5625 gives 59.91, 0.75 gives 74.58 and 5 gives 111.99. A height of 0 has no
    // useful ratio and must still give a usable 60.
    struct Fov {
        gfx::Size size;
        double degrees;
    } fovs[] = { { { 1024, 768 }, 74.58 }, { { 100, 500 }, 111.99 }, { { 1000, 100 }, 40 }, { { 100, 0 }, 60 },
        { { 1600, 900 }, 59.91 } };
    for (auto const& f : fovs)
        EXPECT_NEAR(HVQ360CameraController::fieldOfViewForSize(f.size), f.degrees, 0.01) << f.size.width;

    auto view = core::make<media::PlayerView>();
    view->setFrame({ 0, 0, 640, 360 });
    auto source = std::make_shared<HVQ360ScriptedMotionSource>();
    auto motion = std::make_shared<HVQ360MotionManager>();
    motion->setDeviceMotionSource(source);
    auto camera = HVQ360CameraController::make(view, view, motion);
    EXPECT_TRUE(view->sphericalCamera());

    // Below 0.12 rad/s a device counts as still; above, each step moves 0.02 s of it.
    camera->startMotionUpdates();
    EXPECT_TRUE(source->isDeviceMotionActive());
    EXPECT_NEAR(source->updateInterval(), 1.0 / 60, 1e-9);
    source->setDeviceMotion(HVQ360DeviceMotion { 0.11, 0.11, 0 });
    camera->updateCameraAngleForCurrentDeviceMotion();
    EXPECT_EQ(camera->currentPosition(), (gfx::Point { 0, 0 }));
    // 0.13 rad/s for 0.02 s is 0.0026 rad on each axis. Only the size is compared, so the check
    // holds whichever way the axes point.
    source->setDeviceMotion(HVQ360DeviceMotion { 0.13, 0.13, 0 });
    camera->updateCameraAngleForCurrentDeviceMotion();
    EXPECT_NEAR(std::fabs(camera->currentPosition().x), 0.0026, 1e-9);
    EXPECT_NEAR(std::fabs(camera->currentPosition().y), 0.0026, 1e-9);
    camera->stopMotionUpdates();
    EXPECT_FALSE(source->isDeviceMotionActive()) << "the last observer gone, updates stop";

    // Switching the drag to the horizontal axis drops the pitch at once.
    camera->setAllowedPanGesturePanningAxes(HVQ360PanningAxesHorizontal);
    EXPECT_EQ(camera->currentPosition().y, 0);

    // The axes value 1 admits sideways drags, 2 upright ones, 3 both and 0 none. With a single
    // axis a drag must run nearly straight along it: 2 points across for 10 along still begins, 3
    // for 10 does not. The delegate method is called directly, so no touches are needed.
    struct Pan {
        int axes;
        gfx::Point translation;
        bool begins;
    } pans[] = { { 1, { 10, 2 }, true }, { 1, { 10, 3 }, false }, { 1, { 0, 10 }, false }, { 2, { 1, 10 }, true },
        { 3, { 0, 10 }, true }, { 0, { 10, 0 }, false } };
    for (auto const& p : pans) {
        camera->setAllowedPanGesturePanningAxes(p.axes);
        camera->panRecognizer()->setTranslation(p.translation, view.get());
        EXPECT_EQ(camera->gestureRecognizerShouldBegin(*camera->panRecognizer()), p.begins)
            << p.axes << " " << p.translation.x << "," << p.translation.y;
    }
}

TEST(CameraControllerTest, theCompassReadsMinusTheYaw)
{
    auto view = core::make<media::PlayerView>();
    view->setFrame({ 0, 0, 640, 360 });
    auto camera = HVQ360CameraController::make(view, view, std::make_shared<HVQ360MotionManager>());
    auto source = std::make_shared<HVQ360ScriptedMotionSource>();
    // Starts at 1 because the expected report is 0: a block that is never called would otherwise
    // pass unnoticed.
    float reported = 1;
    camera->setCompassAngleUpdateBlock([&](float angle) { reported = angle; });
    camera->setAllowedDeviceMotionPanningAxes(HVQ360PanningAxesHorizontal);
    EXPECT_EQ(reported, 0) << "an axis change turns the camera and reports";
    // The camera still has 60 degrees here, although the view's 640 by 360 would give 59.91. It
    // takes a call to updateCameraFOV to apply a size.
    EXPECT_NEAR(view->sphericalCamera()->fieldOfView, 60, 1e-9);
    camera->updateCameraFOV({ 1024, 768 });
    EXPECT_NEAR(view->sphericalCamera()->fieldOfView, 74.58, 0.01);
}

class Video360Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startVideoBackend(backend));
        HVQ360MotionManager::sharedManager()->setDeviceMotionSource(motion);
        host = core::make<ui::ViewController>();
        harness.window().setRootViewController(host);
        harness.runUntilIdle();
        sdk::CallLog::shared().clear();
        hvq::testing::setupAnalyticsWithRecorder();
    }
    void TearDown() override
    {
        player.reset();
        harness.runUntilIdle();
        HVQAnalytics::resetForTesting();
        HVQKruxEventTracker::resetForTesting();
        HVQEventLogger::resetForTesting();
        HVQAffiliateTracker::resetForTesting();
        HVQVideoAnalytics::resetForTesting();
        HVQ360MotionManager::sharedManager()->setDeviceMotionSource(nullptr);
        net::Reachability::resetForTesting();
    }

    ui::testing::Harness harness;
    std::unique_ptr<demo::Backend> backend;
    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<HVQVideoViewController> player;
    std::shared_ptr<HVQ360ScriptedMotionSource> motion = std::make_shared<HVQ360ScriptedMotionSource>();
};

TEST_F(Video360Test, playedThroughItLogsEachQuarterOnceAndNothingAtItsEnd)
{
    player
        = core::make<HVQVideoViewController>(std::vector<std::shared_ptr<HVQVideoAsset>> { std::make_shared<Asset>() },
            HVQVideoContextSectionFront, HVQVideoOriginRegular, HVQNetworkClient::sharedClient());
    host->addChildViewController(player);
    player->view()->setFrame({ 40, 40, 640, 360 });
    host->view()->addSubview(player->view());
    player->didMoveToParentViewController(host.get());
    player->viewDidAppear(false);
    player->play();
    ASSERT_TRUE(waitUntil([&] { return player->playerState() == HVQVideoPlayerStateCompleted; }, 60));
    HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
    std::vector<std::string> quarters;
    for (auto const& call : sdk::CallLog::shared().calls("analytics")) {
        std::string name(call.args["name"].stringView());
        if (call.call == "logEvent" && name.rfind("percent-", 0) == 0)
            quarters.push_back(name);
    }
    // For a 4 s video the quarters fall at 1, 2 and 3 s. Comparing the whole list also rules out a
    // repeated quarter and a fourth event at the end.
    EXPECT_EQ(quarters, (std::vector<std::string> { "percent-25-viewed", "percent-50-viewed", "percent-75-viewed" }));
}

TEST_F(Video360Test, dragsAndDeviceMotionTurnTheViewOfTheSphereAndTheCompassFollows)
{
    player
        = core::make<HVQVideoViewController>(std::vector<std::shared_ptr<HVQVideoAsset>> { std::make_shared<Asset>() },
            HVQVideoContextSectionFront, HVQVideoOriginRegular, HVQNetworkClient::sharedClient());
    host->addChildViewController(player);
    player->view()->setFrame({ 40, 40, 640, 360 });
    host->view()->addSubview(player->view());
    player->didMoveToParentViewController(host.get());
    player->viewDidAppear(false);
    player->play();
    // Playing alone is not enough: the checks below read the picture, so the wait also asks for a
    // source frame and for the image drawn from it.
    ASSERT_TRUE(waitUntil(
        [&] { return player->isPlaying() && player->playerView()->sourceFrame() && player->playerView()->image(); },
        60));
    ASSERT_TRUE(player->is360Video());
    ASSERT_TRUE(player->cameraController());
    EXPECT_TRUE(backend->videoAdServer().adRequestQueries().empty()) << "a 360-degree video has no pre-roll";
    auto overlay = player->videoOverlayViewController();
    EXPECT_FALSE(overlay->compassView()->isHidden());
    // The camera starts at the front, with the field of view of a 16:9 view.
    EXPECT_EQ(direction(player->playerView()->image()), 'F');
    EXPECT_NEAR(player->playerView()->sphericalCamera()->fieldOfView, 59.91, 0.01);
    overlay->showControls(true, false);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("video-360-front"));

    // Half the view's width dragged to the right turns the camera a quarter to the left.
    ASSERT_TRUE(harness.touches().drag({ 150, 200 }, { 470, 200 }, 0.3, 20));
    ASSERT_TRUE(harness.finishTouches());
    harness.runUntilIdle();
    // The drag covers 470 - 150 = 320 of the view's 640 points, and the full width stands for pi,
    // so the yaw should come to pi / 2, about 1.57. Up to 0.3 less is accepted, but no more than
    // the quarter.
    double yaw = player->cameraController()->currentPosition().x;
    EXPECT_GT(yaw, pi / 2 - 0.3);
    EXPECT_LE(yaw, pi / 2 + 1e-9);
    EXPECT_EQ(player->cameraController()->currentPosition().y, 0) << "inline, a drag does not tilt";
    EXPECT_EQ(direction(player->playerView()->image()), 'L');
    EXPECT_NEAR(overlay->compassView()->angle(), -yaw, 1e-5);
    EXPECT_EQ(player->userPanMethod(), "touch");
    overlay->showControls(true, false);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("video-360-left"));

    // Device motion turns it on, paused too: a steady turn of the device to the right.
    player->pause();
    ASSERT_TRUE(motion->isDeviceMotionActive());
    // The same turn of the device is reported with the opposite sign in LandscapeRight, so the
    // rate is chosen by orientation to turn the camera right either way.
    bool right = ui::Screen::main().interfaceOrientation() == ui::InterfaceOrientation::LandscapeRight;
    motion->setDeviceMotion(HVQ360DeviceMotion { right ? -2.0 : 2.0, 0, 0 });
    // Each step adds 2.0 * 0.02 = 0.04 rad, so going from about 1.57 down to -1.37 takes some 74
    // steps. The wait's result is not asserted; the heading read below decides.
    waitUntil([&] { return player->cameraController()->currentPosition().x < -pi / 2 + 0.2; }, 10);
    // Without a motion value the turn ends, so the picture read next stays at the right-hand side
    // instead of moving on towards the back.
    motion->setDeviceMotion(std::nullopt);
    harness.runUntilIdle();
    EXPECT_EQ(direction(player->playerView()->image()), 'R');
    EXPECT_GT(overlay->compassView()->angle(), 0);
}

}
