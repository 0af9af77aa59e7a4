#pragma once

#include <functional>
#include <memory>

class HVQArticle;
class HVQNewsVideo;
class HVQSection;
class HVQVideoViewController;

namespace ui {
class View;
class ViewController;
}

// Views that host an inline player.
class HVQInlineVideoPlayerView {
public:
    virtual ~HVQInlineVideoPlayerView() = default;
    virtual std::shared_ptr<HVQVideoViewController> videoViewController() const = 0;
    virtual void setVideoViewController(std::shared_ptr<HVQVideoViewController> controller) = 0;
};

// UIViewController(HVQInlineVideoPlayback).
// The share of the view's height that the receiver shows (a table view
// screen: its table's superview), less what its navigation bar covers,
// rounded to hundredths.
double ratioForVisiblePartOfView(ui::ViewController& receiver, ui::View const& view);
// Below a tenth visible: auto-pause; wholly visible: resume an auto-paused
// player at full volume; in between: volume (r - 0.1) x 1.25 up to 0.9.
void toggleAutopauseOrAdjustVolumeForVideoViewController(ui::ViewController& receiver, HVQVideoViewController& player);
// Takes the view's player out of the receiver's children.
void cleanupVideoViewControllerContainmentForInlineVideoPlayerView(
    ui::ViewController& receiver, HVQInlineVideoPlayerView& playerView);

// UIViewController(HVQMediaPlaying).
// Offline: the offline video alert and NO; online YES when the video has a
// playable URL or the player is available.
bool canPlayVideo(ui::ViewController& receiver, HVQNewsVideo const& video);
// Presents the player full screen over the receiver and logs the start.
std::shared_ptr<HVQVideoViewController> playVideo(ui::ViewController& receiver,
    std::shared_ptr<HVQNewsVideo> const& video, std::shared_ptr<HVQSection> const& section,
    std::shared_ptr<HVQArticle> const& relatedArticle, int transition, int context, unsigned origin);

// UIViewController(DismissAVPlayer): dismisses what the receiver presents;
// there is no system movie controller here to spare.
void hvq_AVPlayerSafeDismissViewControllerAnimated(
    ui::ViewController& receiver, bool animated, std::function<void()> completion = {});

// Current time / duration x 100; 0 for a duration that is not positive.
double videoPercentagePlayed(double currentPlaybackTime, double duration);
