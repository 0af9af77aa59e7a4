#include "video/HVQInlineVideoPlayback.h"

#include "video/HVQVideoViewController.h"

#include "analytics/HVQAnalytics.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

double ratioForVisiblePartOfView(ui::View const& view)
{
    auto* window = view.window();
    auto frame = view.frame();
    double area = frame.width() * frame.height();
    if (!window || !(area > 0))
        return 0;
    auto* superview = view.superview();
    auto inWindow = superview ? superview->convertRectToView(frame, window) : frame;
    auto visible = inWindow.intersection(window->bounds());
    if (visible.isEmpty())
        return 0;
    return std::clamp(visible.width() * visible.height() / area, 0.0, 1.0);
}

void toggleAutopauseOrAdjustVolumeForVideoViewController(ui::ViewController&, HVQVideoViewController& player)
{
    double ratio = ratioForVisiblePartOfView(*player.view());
    if (ratio < 0.1) {
        player.autopausePlayback();
    } else if (ratio == 1) {
        if (player.isAutopaused())
            player.resumePlaybackIfPossible();
        player.adjustPlaybackVolume(1);
    } else if (ratio < 0.9) {
        player.adjustPlaybackVolume((ratio - 0.1) * 1.25);
    }
}

void cleanupVideoViewControllerContainmentForInlineVideoPlayerView(
    ui::ViewController& receiver, HVQInlineVideoPlayerView& playerView)
{
    auto player = playerView.videoViewController();
    if (!player || player->parentViewController() != &receiver)
        return;
    player->willMoveToParentViewController(nullptr);
    if (player->isViewLoaded())
        player->view()->removeFromSuperview();
    player->removeFromParentViewController();
}

bool canPlayVideo(ui::ViewController&, HVQNewsVideo const& video)
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::offlineVideoAlertView()->show();
        return false;
    }
    return video.bestBitrateURL().has_value() || HVQVideoViewController::isAvailable();
}

std::shared_ptr<HVQVideoViewController> playVideo(ui::ViewController& receiver,
    std::shared_ptr<HVQNewsVideo> const& video, std::shared_ptr<HVQSection> const& section,
    std::shared_ptr<HVQArticle> const&, int, int context, unsigned origin)
{
    if (!video)
        return nullptr;
    auto player = HVQVideoViewController::videoViewControllerForVideoAsset(video, context, origin);
    player->setVideoSource(section ? section->uniqueFeedName() : std::string());
    player->setStyle(HVQVideoPlayerStyleFullScreen);
    player->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    receiver.presentViewController(player, true, [player] { player->play(); });
    HVQAnalytics::logEventForMultimedia(video, section ? std::optional(section->title()) : std::nullopt,
        orientationForAnalytics(static_cast<long>(ui::Application::shared().statusBarOrientation())),
        context == HVQVideoContextArticle);
    return player;
}

void hvq_AVPlayerSafeDismissViewControllerAnimated(
    ui::ViewController& receiver, bool animated, std::function<void()> completion)
{
    receiver.dismissViewController(animated, std::move(completion));
}

double videoPercentagePlayed(double currentPlaybackTime, double duration)
{
    if (!(duration > 0))
        return 0;
    return currentPlaybackTime / duration * 100;
}
