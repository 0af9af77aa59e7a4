/*
 * Drives the video player, inline and full screen, through a simulated window against a local demo
 * backend, and checks its state, overlay, poster, notifications and picture. A fixture test places
 * a player in a host view controller, starts it by a call, a tap or a control event, and lets the
 * harness run until a state or a picture is reached. The demo clips carry a frame number in the
 * picture, so with 25 frames a second the shown frame can be held against the player's clock; the
 * usual clip lasts four seconds. Loading, playing, pausing and stopping are followed through the
 * player's state, and a full-screen player takes over the inline one's queue player and hands it
 * back. The tests of visible share and service addresses need no playback.
 */
#include "video/HVQInlineVideoPlayback.h"
#include "video/HVQTamselProvider.h"
#include "video/HVQVideoViewController.h"

#include "config/HVQRouter.h"
#include "model/HVQNewsVideo.h"
#include "network/HVQNetworkClient.h"

#include "demo/Backend.h"
#include "demo/VideoClips.h"
#include "demo/VideoService.h"
#include "video/VideoTestBackend.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/gfx/Image.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerView.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Reads the number drawn into a demo clip's picture, or gives -1 when there is no picture.
int frameNumber(std::shared_ptr<gfx::Image const> const& image)
{
    if (!image)
        return -1;
    auto size = image->pixelSize();
    return demo::readFrameNumber(size.width, size.height, [&](int x, int y) {
        auto p = image->pixel(x, y);
        // The weights add up to 1000, so a grey keeps its value: 200, 200, 200 gives 200.
        return (p.red * 299 + p.green * 587 + p.blue * 114) / 1000;
    });
}

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startVideoBackend(backend));
        for (auto const& [id, asset] : backend->content()->assets) {
            if (asset["data_type"].stringView() == "video")
                videoIDs.push_back(id);
        }
        // Tests with a list or with two players use the first two IDs, so fewer than two must stop
        // the test here.
        ASSERT_GE(videoIDs.size(), 2u);
        host = core::make<ui::ViewController>();
        // Without a place in the window the views would have no screen to be laid out, tapped or
        // measured against.
        harness.window().setRootViewController(host);
        harness.runUntilIdle();
    }
    void TearDown() override
    {
        // Lets go of the fixture's players and then runs what is still pending, while the backend
        // is up to answer it.
        players.clear();
        harness.runUntilIdle();
        net::Reachability::resetForTesting();
    }

    // Makes a new asset each time, so played state is not carried from one player to another
    // unless a test shares the object.
    std::shared_ptr<HVQNewsVideo> video(std::int64_t id)
    {
        auto clip = std::make_shared<HVQNewsVideo>();
        clip->setAssetID(id);
        clip->setTitle("Clip " + std::to_string(id));
        return clip;
    }

    // An inline player in the host's view, as a front cell puts it.
    std::shared_ptr<HVQVideoViewController> inlinePlayer(std::vector<std::shared_ptr<HVQVideoAsset>> assets)
    {
        auto player = core::make<HVQVideoViewController>(
            std::move(assets), HVQVideoContextSectionFront, HVQVideoOriginRegular, HVQNetworkClient::sharedClient());
        // The ad type is set before the player appears or plays, so it holds for the whole test.
        player->setAdType(0);
        host->addChildViewController(player);
        // Window coordinates in the tests below are worked out from this frame: its centre is at
        // 40 + 320, 40 + 180.
        player->view()->setFrame({ 40, 40, 640, 360 });
        host->view()->addSubview(player->view());
        // Told of its parent only once its view is in the tree with its frame set, and of its
        // appearance after that.
        player->didMoveToParentViewController(host.get());
        player->viewDidAppear(false);
        players.push_back(player);
        return player;
    }

    // True once the player is in the state, false when the time runs out. The state is read as the
    // harness polls, so waits are best made for states that last.
    bool runUntilState(HVQVideoViewController& player, int state, double seconds = 20)
    {
        return harness.runUntil([&] { return player.playerState() == state; }, seconds);
    }

    // The -1 for a missing view or picture keeps a wait for "at least frame n" going until a
    // picture is up.
    int shownFrame(HVQVideoViewController& player)
    {
        return player.playerView() ? frameNumber(player.playerView()->image()) : -1;
    }

    // Declared first and so destroyed last: the host and the players live in its window.
    ui::testing::Harness harness;
    std::unique_ptr<demo::Backend> backend;
    std::vector<std::int64_t> videoIDs;
    std::shared_ptr<ui::ViewController> host;
    std::vector<std::shared_ptr<HVQVideoViewController>> players;
};

TEST_F(VideoPlayerTest, aFrontVideoGoesFromThePosterThroughPlayingToCompletedAndAnnouncesItsFinishOnce)
{
    auto asset = video(videoIDs[0]);
    auto player = inlinePlayer({ asset });
    EXPECT_EQ(player->playerState(), HVQVideoPlayerStateInitialized);
    // The running time and the still come from the service's document.
    ASSERT_TRUE(harness.runUntil(
        [&] { return player->posterView()->durationText() == "0:04" && player->posterView()->posterImage(); }));
    harness.runUntilIdle();
    // The picture is written for people to look at; the test fails only if it cannot be written.
    ASSERT_TRUE(harness.writePNG("video-player-poster"));

    std::vector<std::string> events;
    auto& center = core::NotificationCenter::defaultCenter();
    // Registered before the tap, so the begin notification cannot be missed, and tied to this
    // player, so others do not count.
    auto began = center.addObserver(HVQVideoViewControllerPlaybackDidBeginNotification, player.get(),
        [&](core::Notification const&) { events.push_back("begin"); });
    auto finished = center.addObserver(
        HVQVideoViewControllerPlaybackDidFinishNotification, player.get(), [&](core::Notification const& n) {
            events.push_back("finish " + std::string(n.userInfo[HVQVideoViewControllerVideoIDKey].stringView()));
        });
    std::vector<int> states;
    player->posterViewWasTapped(*player->posterView());
    // Nothing has run since the tap, so the change to Loading happens within the call.
    EXPECT_EQ(player->playerState(), HVQVideoPlayerStateLoading);
    ASSERT_TRUE(runUntilState(*player, HVQVideoPlayerStatePlaying));
    EXPECT_EQ(events, (std::vector<std::string> { "begin" }));
    harness.runUntilIdle();
    EXPECT_FALSE(player->posterViewIsVisible()) << "faded out";
    EXPECT_EQ(player->videoOverlayViewController()->status(), HVQVideoPlaybackStatusContentPlay);
    // The title is the service's headline of the video.
    EXPECT_EQ(player->videoOverlayViewController()->titleLabel()->text(),
        backend->content()->assets.at(videoIDs[0])["headline"].stringView());
    EXPECT_FALSE(player->videoOverlayViewController()->controlsAreHidden());

    // The HLS rendition is chosen; the picture follows the clock.
    ASSERT_TRUE(harness.runUntil([&] { return shownFrame(*player) >= 30; }));
    // Seconds times 25 gives the frame that is due. The picture may be one frame off the clock,
    // hence the 1.01.
    EXPECT_NEAR(shownFrame(*player), player->queuePlayer()->currentTime().toSeconds() * 25, 1.01);
    EXPECT_FALSE(player->videoOverlayViewController()->controlsAreHidden());
    ASSERT_TRUE(harness.runUntil([&] { return shownFrame(*player) >= 55; }));
    harness.runUntilIdle();
    EXPECT_TRUE(player->videoOverlayViewController()->controlsAreHidden()) << "hidden two seconds after play";
    // Called directly, without a touch, to bring the hidden controls back.
    player->videoOverlayViewController()->handleBackgroundSingleTap();
    harness.runUntilIdle();
    EXPECT_FALSE(player->videoOverlayViewController()->controlsAreHidden());
    EXPECT_GT(player->videoOverlayViewController()->bufferingProgress(), 0);
    EXPECT_LE(player->videoOverlayViewController()->bufferingProgress(), 1);
    ASSERT_TRUE(harness.writePNG("video-player-playing-overlay"));

    ASSERT_TRUE(runUntilState(*player, HVQVideoPlayerStateCompleted));
    // Compared as a whole list, so a second begin or finish would fail as much as a missing one.
    EXPECT_EQ(events, (std::vector<std::string> { "begin", "finish " + std::to_string(videoIDs[0]) }));
    // Played to the end clears the part-played mark: the two are not true together here.
    EXPECT_TRUE(asset->isPlayed());
    EXPECT_FALSE(asset->isPartiallyPlayed());
    EXPECT_TRUE(player->posterViewIsVisible());
    EXPECT_EQ(player->posterView()->look(), HVQVideoPosterView::Look::PostPlay);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("video-player-completed"));
}

TEST_F(VideoPlayerTest, aListPlaysOnAndEachFinishNamesTheVideoThatFinished)
{
    auto first = video(videoIDs[0]), second = video(videoIDs[1]);
    auto player = inlinePlayer({ first, second });
    std::vector<std::string> finished;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQVideoViewControllerPlaybackDidFinishNotification, player.get(), [&](core::Notification const& n) {
            // Notes the ID carried by the notification, not the player's current asset, which may
            // have moved on by then.
            finished.emplace_back(n.userInfo[HVQVideoViewControllerVideoIDKey].stringView());
        });
    player->play();
    ASSERT_TRUE(runUntilState(*player, HVQVideoPlayerStatePlaying));
    EXPECT_FALSE(player->canPlayPreviousAsset());
    EXPECT_TRUE(player->canPlayNextAsset());
    // Both are needed: the current asset may change before the next video is playing.
    ASSERT_TRUE(harness.runUntil([&] { return player->currentVideoAsset() == second && player->isPlaying(); }, 30));
    ASSERT_TRUE(runUntilState(*player, HVQVideoPlayerStateCompleted, 30));
    // Each finish names the video that ended. Had the first been posted with the next video's ID,
    // the second ID would stand here twice.
    EXPECT_EQ(finished, (std::vector<std::string> { std::to_string(videoIDs[0]), std::to_string(videoIDs[1]) }));
    EXPECT_EQ(player->currentVideoAsset(), first) << "back to the start of the list";
}

TEST_F(VideoPlayerTest, theOverlayPausesScrubsRewindsAndPlaysAgain)
{
    auto asset = video(videoIDs[0]);
    auto player = inlinePlayer({ asset });
    player->play();
    // Frame 10 is 0.4 seconds in, so the place stored by the pause below is not just the 0 a new
    // asset starts with.
    ASSERT_TRUE(harness.runUntil([&] { return player->isPlaying() && shownFrame(*player) >= 10; }));
    auto overlay = player->videoOverlayViewController();
    overlay->playPauseButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(player->playerState(), HVQVideoPlayerStatePaused);
    EXPECT_TRUE(asset->isPartiallyPlayed());
    // Pausing writes the player's place into the asset at once, so the two agree before any more
    // time is run.
    EXPECT_NEAR(asset->playedDuration(), player->queuePlayer()->currentTime().toSeconds(), 1e-9);
    EXPECT_EQ(overlay->status(), HVQVideoPlaybackStatusContentPause);
    // Longer than the two seconds after which the controls hide during play.
    harness.advance(3);
    EXPECT_FALSE(overlay->controlsAreHidden()) << "paused, the controls stay";

    // Dragging the scrub bar: Scrubbing, a seek to the place, then back to Paused.
    overlay->playbackSlider()->setValue(0.75);
    // Setting the value alone tells nobody. The change event starts the scrubbing, and the
    // touch-up event below ends it and restores the state from before.
    overlay->playbackSlider()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(player->playerState(), HVQVideoPlayerStateScrubbing);
    ASSERT_TRUE(harness.runUntil([&] { return shownFrame(*player) == 75; }));
    overlay->playbackSlider()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(player->playerState(), HVQVideoPlayerStatePaused);
    EXPECT_NEAR(player->queuePlayer()->currentTime().toSeconds(), 3.0, 1e-6);
    ASSERT_TRUE(harness.writePNG("video-player-paused-scrubbed"));

    // Past five seconds of content, rewind restarts the item; here it is not.
    overlay->rewindButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    harness.runUntilIdle();
    EXPECT_NEAR(player->queuePlayer()->currentTime().toSeconds(), 3.0, 1e-6);
    overlay->playPauseButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(player->playerState(), HVQVideoPlayerStatePlaying);
    // Playing went on from the scrubbed place at 3.0 seconds.
    ASSERT_TRUE(harness.runUntil([&] { return player->queuePlayer()->currentTime().toSeconds() >= 3.5; }));
}

TEST_F(VideoPlayerTest, inlinePlayersPauseForTheAppAndForEachOtherAndSetTheirVolume)
{
    auto one = inlinePlayer({ video(videoIDs[0]) });
    auto other = inlinePlayer({ video(videoIDs[1]) });
    // Moved below the first player, which reaches down to 400, so the two do not overlap.
    other->view()->setFrame({ 40, 420, 320, 180 });
    one->play();
    ASSERT_TRUE(runUntilState(*one, HVQVideoPlayerStatePlaying));
    one->adjustPlaybackVolume(0.4);
    EXPECT_FLOAT_EQ(one->queuePlayer()->volume(), 0.4f);

    // Posted without an object, so it is meant for any player that listens, not for one of them.
    core::NotificationCenter::defaultCenter().post("HVQVideoViewControllerShouldPauseNotification");
    EXPECT_TRUE(one->isAutopaused());
    EXPECT_EQ(one->queuePlayer()->rate(), 0);
    double at = one->queuePlayer()->currentTime().toSeconds();
    harness.advance(1);
    // Compared exactly, since a stopped clock does not move at all during the second that passes.
    EXPECT_DOUBLE_EQ(one->queuePlayer()->currentTime().toSeconds(), at);
    // Resumes because the pause was an automatic one; a pause by the reader is a different matter,
    // as the test of the visible share shows.
    one->resumePlaybackIfPossible();
    EXPECT_TRUE(one->isPlaying());
    EXPECT_EQ(one->queuePlayer()->rate(), 1);
    // The other player saw this one begin and stopped; an autopause outside
    // Playing changes nothing.
    EXPECT_EQ(other->playerState(), HVQVideoPlayerStateStopped);
    other->autopausePlayback();
    EXPECT_EQ(other->playerState(), HVQVideoPlayerStateStopped);

    // Another player starting stops this one, with the replay poster.
    other->play();
    ASSERT_TRUE(runUntilState(*other, HVQVideoPlayerStatePlaying));
    EXPECT_EQ(one->playerState(), HVQVideoPlayerStateStopped);
    EXPECT_TRUE(one->posterViewIsVisible());
    EXPECT_EQ(one->posterView()->look(), HVQVideoPosterView::Look::PausedWithReplay);
    // A tap on its poster plays it again where it stopped, without a new fetch.
    auto requests = backend->requests().size();
    one->posterViewWasTapped(*one->posterView());
    EXPECT_EQ(one->playerState(), HVQVideoPlayerStatePlaying);
    EXPECT_EQ(backend->requests().size(), requests);
}

TEST_F(VideoPlayerTest, fullScreenTakesOverTheSamePlayerAndHandsItBack)
{
    auto asset = video(videoIDs[0]);
    auto player = inlinePlayer({ asset });
    player->play();
    ASSERT_TRUE(harness.runUntil([&] { return player->isPlaying() && shownFrame(*player) >= 10; }));
    // Held here so that the tests below can compare identity: the very object must move to full
    // screen and back.
    auto queue = player->queuePlayer();
    // Counts the service's documents alone, because media files may well be requested while the
    // video plays on.
    auto documents = [&] {
        auto all = backend->requests();
        return std::count_if(
            all.begin(), all.end(), [](auto const& r) { return r.path.rfind("/services/video/", 0) == 0; });
    };
    auto fetched = documents();
    int entered = 0;
    // The sender is matched by address, and a base part's address can differ from that of the
    // whole object, hence the cast to the asset type.
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQVideoViewControllerPlaybackEnteredFullscreenNotification, static_cast<HVQVideoAsset const*>(asset.get()),
        [&](core::Notification const&) { ++entered; });

    player->videoOverlayViewController()->fullScreenButton()->sendActionsForControlEvents(
        ui::ControlEventTouchUpInside);
    std::shared_ptr<HVQVideoViewController> full;
    ASSERT_TRUE(harness.runUntil([&] {
        // Looked up on each round, since the full-screen player is another controller that the
        // host presents only after the tap.
        full = std::dynamic_pointer_cast<HVQVideoViewController>(host->presentedViewController());
        return full && full->isPlaying();
    }));
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(player->isPresentingFullScreenVideoViewController());
    // While full screen lasts, the inline player waits in Transitioning without a queue player; it
    // must not be driven directly in that time.
    EXPECT_EQ(player->playerState(), HVQVideoPlayerStateTransitioning);
    EXPECT_EQ(full->queuePlayer(), queue) << "the same player goes on";
    EXPECT_FALSE(player->queuePlayer());
    EXPECT_EQ(full->view()->bounds().size, harness.window().bounds().size);
    EXPECT_TRUE(full->videoOverlayViewController()->isInFullScreen());
    double at = queue->currentTime().toSeconds();
    // Checks that the clock really goes on after the move, which the state alone would not show.
    ASSERT_TRUE(harness.runUntil([&] { return queue->currentTime().toSeconds() >= at + 0.5; }));
    full->videoOverlayViewController()->showControls(true, false);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("video-player-full-screen"));

    // Paused in full screen, back inline it is paused on the same frame.
    full->videoOverlayViewController()->playPauseButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(full->playerState(), HVQVideoPlayerStatePaused);
    double pausedAt = queue->currentTime().toSeconds();
    full->videoOverlayViewController()->fullScreenButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(harness.runUntil([&] { return !host->presentedViewController(); }));
    EXPECT_EQ(player->playerState(), HVQVideoPlayerStatePaused);
    EXPECT_EQ(player->queuePlayer(), queue);
    // The way back neither seeks nor plays on, so the place is the same to the last digit.
    EXPECT_DOUBLE_EQ(queue->currentTime().toSeconds(), pausedAt);
    EXPECT_NEAR(shownFrame(*player), pausedAt * 25, 1.01) << "the paused picture";
    EXPECT_FALSE(player->videoOverlayViewController()->isInFullScreen());
    EXPECT_EQ(documents(), fetched) << "nothing loaded again";
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("video-player-back-inline"));

    // Dismissed in full screen, it comes back inline stopped, with its poster.
    player->videoOverlayViewController()->fullScreenButton()->sendActionsForControlEvents(
        ui::ControlEventTouchUpInside);
    ASSERT_TRUE(harness.runUntil([&] {
        full = std::dynamic_pointer_cast<HVQVideoViewController>(host->presentedViewController());
        // The inline player was paused when it was handed over, so the full-screen one comes up
        // Paused, and waiting for it to play would time out.
        return full && full->playerState() == HVQVideoPlayerStatePaused;
    }));
    // The dismiss button stops the video, whereas the full-screen button used above carries the
    // state back inline.
    full->videoOverlayViewController()->dismissButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(harness.runUntil([&] { return !host->presentedViewController(); }));
    EXPECT_EQ(player->playerState(), HVQVideoPlayerStateStopped);
    EXPECT_TRUE(player->posterViewIsVisible());
}

TEST_F(VideoPlayerTest, VisibleShareDrivesAutopauseAndVolume)
{
    auto player = inlinePlayer({ video(videoIDs[0]) });
    player->play();
    ASSERT_TRUE(runUntilState(*player, HVQVideoPlayerStatePlaying));
    // At 718, 50 of 100 points show and the volume is 0.5. At 673, 95 points show and it is still
    // 0.5, so the volume goes in steps and not by share. At 763 only 5 points show and the player
    // pauses, its volume unchanged.
    struct Case {
        double y;
        double volume;
        bool autopaused;
    };
    // The host's view fills the 768-point-high window; a 100-point-high
    // player at y shows 868 - y of itself.
    for (auto const& [y, volume, autopaused] : std::vector<Case> {
             { 0, 1, false }, { 718, 0.5, false }, { 673, 0.5, false }, { 763, 0.5, true }, { 0, 1, false } }) {
        // The cases build on each other: the last one shows the player resuming from the autopause
        // of the one before.
        player->view()->setFrame({ 40, y, 100, 100 });
        toggleAutopauseOrAdjustVolumeForVideoViewController(*host, *player);
        EXPECT_NEAR(player->volume(), volume, 1e-6) << y;
        EXPECT_EQ(player->isAutopaused(), autopaused) << y;
    }
    EXPECT_TRUE(player->isPlaying());
    // Paused by the reader, it is not resumed, but its volume comes back.
    player->view()->setFrame({ 40, 718, 100, 100 });
    toggleAutopauseOrAdjustVolumeForVideoViewController(*host, *player);
    // The reader's pause must outlast scrolling back into view, unlike an autopause.
    player->pause();
    player->view()->setFrame({ 40, 0, 100, 100 });
    toggleAutopauseOrAdjustVolumeForVideoViewController(*host, *player);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->volume(), 1, 1e-6);
}

TEST(VisibleRatioTest, theShareIsOfTheHeightTheScreenShowsLessWhatItsBarCovers)
{
    ui::testing::Harness harness;
    auto screen = core::make<ui::ViewController>();
    harness.window().setRootViewController(screen);
    harness.runUntilIdle();
    auto view = core::make<ui::View>(gfx::Rect { 0, 0, 100, 100 });
    screen->view()->addSubview(view);
    // 718 leaves 50 of 100 points and -25 leaves 75. At 700 with a height of 300, 68 points show,
    // which is 0.2267 and rounds to 0.23. A height of 0 gives 0 and no division by zero.
    struct Case {
        gfx::Rect frame;
        double ratio;
    };
    for (auto const& c :
        { Case { { 0, 0, 100, 100 }, 1 }, Case { { 900, 718, 100, 100 }, 0.5 }, Case { { 0, -25, 100, 100 }, 0.75 },
            Case { { 0, 768, 100, 100 }, 0 }, Case { { 0, 700, 100, 300 }, 0.23 }, Case { { 0, 0, 100, 0 }, 0 } }) {
        view->setFrame(c.frame);
        // Exact comparison works because the share is rounded to hundredths, as the expected
        // values are.
        EXPECT_EQ(ratioForVisiblePartOfView(*screen, *view), c.ratio) << c.frame.origin.y << " " << c.frame.height();
    }

    // A table screen's table scrolls: what it shows is measured in its superview.
    auto table = core::make<ui::TableViewController>();
    harness.window().setRootViewController(table);
    harness.runUntilIdle();
    auto row = core::make<ui::View>(gfx::Rect { 0, 0, 100, 100 });
    table->tableView().setContentSize({ 1024, 3000 });
    table->tableView().addSubview(row);
    // Scrolled by 40, the row shows 60 of its 100 points.
    table->tableView().setContentOffset({ 0, 40 });
    EXPECT_EQ(ratioForVisiblePartOfView(*table, *row), 0.6);

    // Under a navigation bar counts as hidden.
    auto inner = core::make<ui::ViewController>();
    auto navigation = core::make<ui::NavigationController>(inner);
    harness.window().setRootViewController(navigation);
    harness.runUntilIdle();
    auto covered = core::make<ui::View>(gfx::Rect { 0, 0, 100, 200 });
    inner->view()->addSubview(covered);
    double bar = navigation->navigationBar().frame().maxY();
    // With a bar of no height the check below would expect the full share and prove nothing.
    ASSERT_GT(bar, 0);
    // The hidden part is the bar's, and half of the rest is the percentage of 200. A bar ending at
    // 64 would leave 136 points, 68 per cent, and so 0.68.
    EXPECT_EQ(ratioForVisiblePartOfView(*inner, *covered), std::round((200 - bar) / 2) / 100);
    // Starts right where the bar ends, so nothing is covered.
    covered->setFrame({ 0, bar, 100, 200 });
    EXPECT_EQ(ratioForVisiblePartOfView(*inner, *covered), 1);
}

TEST_F(VideoPlayerTest, aVideoThatCannotPlayShowsTheAlertAndStops)
{
    // Each case breaks at a later point: the document names nothing to play, there is no document,
    // the clip itself is damaged, or the media files are not found.
    struct Case {
        char const* name;
        std::string id;
        demo::Fault fault;
    };
    for (auto const& c : { Case { "no renditions", std::string(demo::videoWithoutRenditionsID), demo::Fault::None },
             Case { "no document", "424242", demo::Fault::None },
             Case { "damaged clip", std::string(demo::damagedVideoID), demo::Fault::None },
             Case { "missing segments", std::to_string(videoIDs[0]), demo::Fault::NotFound } }) {
        SCOPED_TRACE(c.name);
        // A fault set for one case would otherwise still hold in the next.
        backend->clearFaults();
        // Limited to the media files, so the video's document still loads and the failure comes
        // from the player.
        if (c.fault != demo::Fault::None)
            backend->setFault(c.fault, "/video-files/");
        // A document kept from an earlier load would let the player skip the request that the case
        // is about.
        HVQVideoCache::appVideoCache().removeAllObjects();
        // Overrides the ID because the cases need any text as one, not just the number of an
        // asset.
        struct Named : HVQNewsVideo {
            std::string id;
            std::string videoID() const override { return id; }
        };
        auto named = std::make_shared<Named>();
        named->id = c.id;
        // The count runs on over the cases, so only the difference tells how many alerts this one
        // raised.
        auto alerts = ui::testing::Alerts::count();
        auto player = inlinePlayer({ named });
        player->play();
        // A new player starts out as Initialized, so Stopped can only come from the attempt to
        // play.
        ASSERT_TRUE(runUntilState(*player, HVQVideoPlayerStateStopped));
        harness.runUntilIdle();
        EXPECT_EQ(ui::testing::Alerts::count(), alerts + 1);
        EXPECT_TRUE(player->posterViewIsVisible());
        (void)ui::testing::Alerts::tap("OK");
        harness.runUntilIdle();
    }
}

TEST_F(VideoPlayerTest, aLiveStreamPlaysWithoutALengthSoItsProgressStaysZero)
{
    struct Named : HVQNewsVideo {
        std::string videoID() const override { return std::string(demo::liveVideoID); }
    };
    auto player = inlinePlayer({ std::make_shared<Named>() });
    player->play();
    // Any readable frame will do, as a live stream has no fixed place to wait for.
    ASSERT_TRUE(harness.runUntil([&] { return player->isPlaying() && shownFrame(*player) >= 0; }));
    harness.advance(1);
    auto overlay = player->videoOverlayViewController();
    EXPECT_TRUE(player->queuePlayer()->currentItem()->duration().isIndefinite());
    // A length that is not a number above 0 gives no progress, not NaN.
    EXPECT_EQ(overlay->bufferingProgress(), 0);
    EXPECT_EQ(overlay->playbackProgress(), 0);
    // The place of the remaining time shows dashes, since there is no length to count down from.
    EXPECT_EQ(overlay->trailingTimingText(), "--:--");
}

TEST_F(VideoPlayerTest, theIDIsOneEscapedPathSegmentOfTheServiceAddress)
{
    // A slash, question mark, hash or blank in an ID is escaped, so it cannot end the segment. In
    // the last case the dots stay, but with "%2F" for the slashes they do not lead to another
    // path.
    struct Case {
        std::string id;
        std::string path;
    };
    for (auto const& c : { Case { "123", "/services/video/api/video/123" },
             Case { "a b/c?d#e", "/services/video/api/video/a%20b%2Fc%3Fd%23e" },
             Case { "../playlist/7", "/services/video/api/video/..%2Fplaylist%2F7" } }) {
        auto url = HVQTamselProvider::videoURLStringForRequest(HVQVideoRequest(c.id, 0));
        ASSERT_TRUE(url);
        EXPECT_EQ(*url, backend->baseURL() + c.path);
    }
    // An empty ID gives no address, which would otherwise name no video; nor does the request
    // below, whose second argument is 2. Callers must check the result.
    EXPECT_FALSE(HVQTamselProvider::videoURLStringForRequest(HVQVideoRequest("", 0)));
    EXPECT_FALSE(HVQTamselProvider::videoURLStringForRequest(HVQVideoRequest("1", 2)));
}

}

TEST_F(VideoPlayerTest, aTapOnThePictureShowsAndHidesTheControlsAndTheScrubBarTakesANearbyFinger)
{
    auto player = inlinePlayer({ video(videoIDs[0]) });
    player->play();
    ASSERT_TRUE(runUntilState(*player, HVQVideoPlayerStatePlaying));
    auto overlay = player->videoOverlayViewController();
    harness.runUntilIdle();
    // Waits for the controls to hide by themselves, so the first tap has something to show.
    ASSERT_TRUE(harness.runUntil([&] { return overlay->controlsAreHidden(); }, 10));
    // Between the controls, away from every one of them: the picture's tap.
    gfx::Point background { 40 + 120, 40 + 150 };
    // Sent through the window as a finger would be, so the views' own hit testing decides who gets
    // it.
    ASSERT_TRUE(harness.touches().tap(background));
    harness.finishTouches();
    harness.runUntilIdle();
    EXPECT_FALSE(overlay->controlsAreHidden()) << "a tap brings the controls";
    ASSERT_TRUE(harness.touches().tap(background));
    harness.finishTouches();
    harness.runUntilIdle();
    EXPECT_TRUE(overlay->controlsAreHidden()) << "a second tap takes them away";

    // The scrub bar is thin; a finger 20 points under it still takes its thumb.
    ASSERT_TRUE(harness.touches().tap(background));
    harness.finishTouches();
    harness.runUntilIdle();
    auto* slider = overlay->playbackSlider();
    // Converted to the window's coordinates, in which touches are given.
    auto thumb = slider->convertRectToView(slider->thumbRect(), nullptr);
    // Measured from the lower edge of the bar itself, so the touch begins outside its bounds,
    // under the middle of the thumb.
    gfx::Point below { thumb.midX(), slider->convertRectToView(slider->bounds(), nullptr).maxY() + 20 };
    double before = player->queuePlayer()->currentTime().toSeconds();
    ASSERT_TRUE(harness.touches().drag(below, { below.x + 400, below.y }, 0.3));
    harness.finishTouches();
    EXPECT_TRUE(harness.runUntil([&] { return player->queuePlayer()->currentTime().toSeconds() > before + 1.5; }, 5))
        << "the drag scrubbed forward";
}

TEST_F(VideoPlayerTest, fullScreenGrowsOutOfTheInlineFrameAndShrinksBackOntoIt)
{
    auto player = inlinePlayer({ video(videoIDs[0]) });
    player->play();
    ASSERT_TRUE(runUntilState(*player, HVQVideoPlayerStatePlaying));
    auto overlay = player->videoOverlayViewController();
    overlay->showControls(true, false);
    harness.runUntilIdle();
    // Animations take their time here, to be seen on the way.
    auto& animator = ui::Animator::shared();
    // In the Immediate mode restored below, the frames on the way could not be measured.
    animator.setMode(ui::AnimationMode::Timed);
    // Restores the mode in a destructor, because a failed ASSERT leaves the test early and the
    // animator is shared with the other tests.
    struct Restore {
        ~Restore() { ui::Animator::shared().setMode(ui::AnimationMode::Immediate); }
    } restore;
    // The reader's tap on the button, and no time after it.
    overlay->fullScreenButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    harness.runUntilIdle();
    auto full = std::dynamic_pointer_cast<HVQVideoViewController>(host->presentedViewController());
    ASSERT_TRUE(full);
    // At its start the full-screen player covers the inline one...
    harness.advance(0.05);
    // The presentation values give what is on screen at this moment of the animation; the view's
    // own bounds may already be the final ones.
    auto start = full->view()->presentationBounds();
    auto centre = full->view()->presentationCenter();
    // The inline player is 640 wide and the window 1024, so below 700 the growth has only just
    // begun. The centre is held to within 40 points of the inline one, 360 and 220.
    EXPECT_LT(start.width(), 700);
    EXPECT_NEAR(centre.x, 40 + 320, 40);
    EXPECT_NEAR(centre.y, 40 + 180, 40);
    harness.advance(0.1);
    ASSERT_TRUE(harness.writePNG("video-full-screen-growing"));
    // ...and ends over the whole window, playing on.
    ASSERT_TRUE(harness.runUntil([&] { return full->isPlaying(); }));
    // The video may play before the growing ends, so a further second lets the animation finish.
    harness.advance(1);
    EXPECT_EQ(full->view()->presentationBounds().size, harness.window().bounds().size);
    EXPECT_TRUE(full->videoOverlayViewController()->isInFullScreen());
    full->videoOverlayViewController()->showControls(true, false);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("video-full-screen-overlay"));

    // Back: it shrinks onto the inline frame and the inline player plays on.
    full->videoOverlayViewController()->fullScreenButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    harness.runUntilIdle();
    harness.advance(0.2);
    // Already narrower than the window's 1024 after 0.2 seconds, so it shrinks on the way and does
    // not jump at the end.
    EXPECT_LT(full->view()->presentationBounds().width(), 1000);
    // The dismissal and the handing back are both waited for, since either alone could come first.
    ASSERT_TRUE(harness.runUntil([&] { return !host->presentedViewController() && player->isPlaying(); }));
    EXPECT_FALSE(player->videoOverlayViewController()->isInFullScreen());
}

TEST_F(VideoPlayerTest, thePostersPillSaysWhatATapWillDo)
{
    auto asset = video(videoIDs[0]);
    auto player = inlinePlayer({ asset });
    // The length comes from the service's document, so the pill is complete only after that has
    // loaded.
    ASSERT_TRUE(harness.runUntil([&] { return player->posterView()->durationText() == "0:04"; }));
    auto poster = player->posterView();
    harness.runUntilIdle();
    EXPECT_EQ(poster->playVideoLabel()->text(), "PLAY VIDEO");
    EXPECT_FALSE(poster->timeLabel()->isHidden());
    EXPECT_TRUE(poster->shareButton()->isHidden());
    EXPECT_TRUE(poster->rightContainer()->isHidden());
    ASSERT_TRUE(harness.writePNG("video-poster-play"));

    // Stopped part-way: resume, or replay from the start; and share.
    poster->transitionToPausedPlayStateWithReplayButton(true);
    harness.runUntilIdle();
    EXPECT_EQ(poster->playVideoLabel()->text(), "RESUME");
    EXPECT_TRUE(poster->timeLabel()->isHidden());
    // The second part of the pill takes the place of the time: one side resumes and the other
    // starts over.
    EXPECT_FALSE(poster->rightContainer()->isHidden());
    EXPECT_EQ(poster->rightContainerLabel()->text(), "REPLAY");
    EXPECT_FALSE(poster->shareButton()->isHidden());
    ASSERT_TRUE(harness.writePNG("video-poster-resume"));

    // At the end, one way on: replay.
    poster->transitionToPostPlayState();
    harness.runUntilIdle();
    EXPECT_EQ(poster->playVideoLabel()->text(), "REPLAY");
    EXPECT_TRUE(poster->rightContainer()->isHidden());

    // A tap on the pill plays, spinning until the video shows.
    poster->transitionToPrePlayState();
    harness.runUntilIdle();
    // In window coordinates for the touch, which lands 30 points in from the pill's left end.
    auto pill = poster->controlContainerView()->convertRectToView(poster->controlContainerView()->bounds(), nullptr);
    ASSERT_TRUE(harness.touches().tap({ pill.minX() + 30, pill.midY() }));
    harness.finishTouches();
    // Checked before waiting for playback, because the spinner is there for the time until the
    // video shows.
    EXPECT_TRUE(poster->isLoading());
    ASSERT_TRUE(runUntilState(*player, HVQVideoPlayerStatePlaying));
}
