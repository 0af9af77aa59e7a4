/*
 * Helps view controllers show videos, either inline in a scrolling screen or full screen. For
 * inline players it measures how much of the player's view can be seen and turns that share into a
 * pause, a resume or a volume; a separate step detaches the player from its parent. For full
 * screen it builds a player, sets it up and starts it once it has been presented. The functions
 * keep no state of their own: it lives in the receiver and the player.
 */
#include "video/HVQInlineVideoPlayback.h"

#include "video/HVQVideoViewController.h"

#include "analytics/HVQAnalytics.h"
#include "analytics/HVQKruxEventTracker.h"
#include "config/HVQDefaults.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQArticle.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

double ratioForVisiblePartOfView(ui::ViewController& receiver, ui::View const& view)
{
    if (!receiver.isViewLoaded())
        return 0;
    // A table view scrolls its own bounds: what it shows is seen in its superview.
    ui::View* area = receiver.view().get();
    if (dynamic_cast<ui::TableView*>(area))
        area = area->superview();
    if (!area)
        return 0;
    auto shown = view.convertRectToView(view.bounds(), area);
    if (!(shown.height() > 0))
        return 0;
    auto visible = area->frame().intersection(shown);
    if (visible.isEmpty())
        return 0;
    double ratio = visible.height() / shown.height();
    // What lies under the navigation bar counts as hidden.
    double barBottom = 0;
    if (auto* navigation = receiver.navigationController())
        barBottom = navigation->navigationBar().frame().maxY();
    // With the bar ending at 64 and a view 200 high from y 14 to 214, wholly inside the area, the
    // share is 1 - 50 / 200 = 0.75. The result can drop below 0 when the little that is left lies
    // under the bar; the caller's test against 0.1 covers that.
    if (shown.minY() < barBottom)
        ratio -= (barBottom - visible.minY()) / shown.height();
    // Rounding turns a share such as 0.997 into exactly 1, which the caller compares with ==.
    return std::round(ratio * 100) / 100;
}

void toggleAutopauseOrAdjustVolumeForVideoViewController(ui::ViewController& receiver, HVQVideoViewController& player)
{
    double ratio = ratioForVisiblePartOfView(receiver, *player.view());
    if (ratio < 0.1) {
        player.autopausePlayback();
    } else if (ratio == 1) {
        if (player.isAutopaused())
            player.resumePlaybackIfPossible();
        player.adjustPlaybackVolume(1);
    } else if (ratio < 0.9) {
        // Half visible gives 0.4 x 1.25 = 0.5. From 0.9 to just under 1 no branch applies, so the
        // volume keeps its last value and an auto-paused player stays paused.
        player.adjustPlaybackVolume((ratio - 0.1) * 1.25);
    }
}

void cleanupVideoViewControllerContainmentForInlineVideoPlayerView(
    ui::ViewController& receiver, HVQInlineVideoPlayerView& playerView)
{
    auto player = playerView.videoViewController();
    // A player that has moved to another parent meanwhile is left alone, since detaching it here
    // would take it out of its new screen.
    if (!player || player->parentViewController() != &receiver)
        return;
    player->willMoveToParentViewController(nullptr);
    // The test keeps view() from loading a view only to remove it.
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
    std::shared_ptr<HVQArticle> const& relatedArticle, int, int context, unsigned origin)
{
    if (!video)
        return nullptr;
    auto player = HVQVideoViewController::videoViewControllerForVideoAsset(video, context, origin);
    player->setVideoSource(section ? section->uniqueFeedName() : std::string());
    player->setStyle(HVQVideoPlayerStyleFullScreen);
    if (auto delegate = std::dynamic_pointer_cast<HVQVideoViewControllerDelegate>(receiver.shared_from_this()))
        player->setDelegate(delegate);
    // A server that handles ads itself leaves the pre-roll to the player.
    if (!HVQDefaults::shouldHandleVideoAdsServerSide()
        && (video->adsDisabled() || (relatedArticle && relatedArticle->adsDisabled().value_or(false))))
        player->setAdType(0);
    player->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    HVQKruxEventTracker::sharedEventTracker().trackEvent(HVQKruxEventTracker::Video, video->kruxProperties());
    // Playback waits until the presentation is done, and the captured pointer keeps the player
    // alive until then.
    receiver.presentViewController(player, true, [player] { player->play(); });
    HVQAnalytics::logEventForMultimedia(video, section ? std::optional(section->title()) : std::nullopt,
        orientationForAnalytics(static_cast<long>(ui::Application::shared().statusBarOrientation())),
        relatedArticle != nullptr);
    return player;
}

void hvq_AVPlayerSafeDismissViewControllerAnimated(
    ui::ViewController& receiver, bool animated, std::function<void()> completion)
{
    receiver.dismissViewController(animated, std::move(completion));
}

double videoPercentagePlayed(double currentPlaybackTime, double duration)
{
    // Written as a negation so that a NaN duration also gives 0. 30 of 120 seconds gives 25; a
    // time past the duration gives more than 100.
    if (!(duration > 0))
        return 0;
    return currentPlaybackTime / duration * 100;
}
