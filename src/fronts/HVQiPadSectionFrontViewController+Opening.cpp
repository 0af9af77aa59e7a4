// Opening items from the front: taps, articles, interactive articles,
// slideshows and videos.
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "fronts/HVQArticlePagerPresentation.h"
#include "fronts/HVQReusableMediaView.h"
#include "fronts/HVQSectionsPanelPresenter.h"
#include "fronts/HVQiPadSectionFrontCell.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "analytics/HVQKruxEventTracker.h"
#include "data/HVQDataManager.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQExternalLinks.h"
#include "foundation/HVQTouchDownGestureRecognizer.h"
#include "media/HVQMediaView.h"
#include "media/HVQSlideshowImageViewController.h"
#include "model/HVQArticle.h"
#include "model/HVQInteractive.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "model/HVQSlideshow.h"
#include "model/HVQTapToLaunchInteractive.h"
#include "network/HVQNetworkReachability.h"
#include "video/HVQInlineVideoPlayback.h"
#include "video/HVQVideoViewController.h"

#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Player.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"

#include <algorithm>

namespace {

// The single key written here is the one makeArticlePager reads back. The text is copied into the
// value, so the view passed in need not outlive the call.
core::Value referringDataWithSource(std::string_view source)
{
    return core::Value::dictionary({ { "referringSource", core::Value(std::string(source)) } });
}

// Builds the pager without showing it: the caller pushes it or wraps it for modal presentation.
// The front goes in as the request's delegate.
std::shared_ptr<ui::ViewController> makeArticlePager(std::vector<std::shared_ptr<HVQArticle>> const& assets,
    std::shared_ptr<HVQArticle> const& target, std::shared_ptr<HVQSection> const& section,
    core::Value const& referringData, bool shouldPresentShareViewController,
    std::shared_ptr<HVQiPadSectionFrontViewController> const& front)
{
    HVQArticlePagerRequest request;
    request.assets = assets;
    request.targetAsset = target;
    request.section = section;
    // Referring data with no string under this key becomes nullopt, which keeps "no source" apart
    // from an empty one.
    auto const* source = referringData["referringSource"].asString();
    request.referringData = HVQAnalyticsReferringData::referringDataWithReferringSource(
        source ? std::optional<std::string>(std::string(*source)) : std::nullopt);
    request.shouldPresentShareViewController = shouldPresentShareViewController;
    request.multipleArticlesDelegate = front;
    return articlePagerWithRequest(request);
}

// Gives an empty string when no alert is active for the article. presentArticle looks up whatever
// comes back and falls back to the top news section if that finds none.
std::string alertSectionFeedNameForArticle(HVQArticle const& article)
{
    // The alert the article was opened from names the section it belongs to.
    auto alert = HVQBreakingNewsAlertManager::sharedManager().activeAlertForArticle(article);
    return alert ? alert->sectionUniqueFeedName() : std::string();
}

void postSwitchToSection(std::shared_ptr<HVQSection> const& section)
{
    if (!section)
        return;
    // The application delegate shows the section named by the notification.
    core::Notification notification;
    notification.name = std::string(HVQShouldSwitchToSectionNotification);
    notification.setPayload<HVQSection>(section);
    core::NotificationCenter::defaultCenter().post(notification);
}

// External-browser links open in the system browser; anything else full
// screen over the front, logged as an interactive gone full screen.
void openInteractiveArticle(std::shared_ptr<HVQArticle> const& article, HVQiPadSectionFrontViewController& front)
{
    // An article without an address, or with one that does not parse, opens nothing and logs
    // nothing.
    if (!article || article->url().empty())
        return;
    auto url = core::URL::parse(article->url());
    if (!url)
        return;
    std::string const link = url->absoluteString();
    // The return stands outside the inner check, so an external link for which safariURL gives no
    // address opens nothing at all instead of dropping through to the full-screen view.
    if (hasExternalSafariLinkURLPrefix(*url)) {
        if (auto address = safariURL(*url))
            ui::Application::shared().openURL(address->absoluteString());
        return;
    }
    // A promotion is not an article the reader can save.
    bool const promo = article->assetType() == "promo";
    // The full-screen view gets the address as the parsed URL spells it, while the analytics call
    // below logs the article's own string.
    front.presentFullscreenInteractiveWithURL(link, article->tinyShareURLString(), promo ? nullptr : article);
    auto section = front.currentlyDisplayedSection();
    HVQAnalytics::logInteractiveWentFullscreenWithName(article->headline(),
        std::string(HVQTapToLaunchInteractive().analyticsType()), article->url(),
        section ? std::optional(section->analyticsTitle()) : std::nullopt);
    HVQKruxEventTracker::sharedEventTracker().trackEvent(HVQKruxEventTracker::Interactive, article->kruxProperties());
}

// "video-complete" for a full-screen player the front played, once it stopped.
void logStoppedVideoPlayer(
    HVQVideoViewController const& player, HVQSection const* section, ui::InterfaceOrientation orientation)
{
    auto const& asset = player.currentVideoAsset();
    // An asset of another type leaves this null, and the event is then logged with an empty
    // address.
    auto const* video = dynamic_cast<HVQNewsVideo const*>(asset.get());
    // Where the stopped player stands in its content; a finished one played it all.
    double percentage = 100;
    if (player.playerState() != HVQVideoPlayerStateCompleted) {
        // The asset's own figures are the fallback. They are replaced only when the queue has a
        // current item, no ad is playing, and both the item's duration and the current time are
        // numeric, since a time without a number gives no percentage.
        percentage = videoPercentagePlayed(asset->playedDuration(), asset->duration());
        auto const& queue = player.queuePlayer();
        if (auto item = queue && !player.isPlayingAd() ? queue->currentItem() : nullptr) {
            auto const duration = item->duration();
            auto const time = queue->currentTime();
            if (duration.isNumeric() && time.isNumeric())
                percentage = videoPercentagePlayed(time.toSeconds(), duration.toSeconds());
        }
    }
    std::string url;
    if (video)
        url = video->bestBitrateURL().value_or(video->url());
    // The clamp has to come before the cast, because converting a negative double to unsigned is
    // undefined. The cast then drops the fraction: 99.9 is logged as 99, and 104.2 as 100.
    HVQAnalytics::logVideoURLString(url, static_cast<unsigned>(std::clamp(percentage, 0.0, 100.0)),
        section ? section->analyticsTitle() : std::string(), orientationForAnalytics(static_cast<long>(orientation)),
        section && section->isVideoSection() ? "Video Section" : "Section Front");
}

void cleanupInlineVideoPlayer(ui::CollectionViewCell& cell, HVQiPadSectionFrontViewController& front)
{
    // Cells that do not host an inline player fall out here with a null host. The view is asked
    // for only once it is known to be loaded, and the player is detached only while its view still
    // lies inside this very cell.
    auto* host = dynamic_cast<HVQInlineVideoPlayerView*>(&cell);
    auto player = host ? host->videoViewController() : nullptr;
    // A player another cell took over meanwhile stays.
    if (player && player->isViewLoaded() && player->view()->isDescendantOfView(&cell))
        cleanupVideoViewControllerContainmentForInlineVideoPlayerView(front, *host);
}

}

// Refuses just one case: a touch-down recognizer on a media view showing a video while the video
// player is available. Other recognizers, and touch-downs on anything else, may begin.
bool HVQiPadSectionFrontViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer)
{
    // The inline player answers its own touches.
    if (!dynamic_cast<HVQTouchDownGestureRecognizer*>(&recognizer))
        return true;
    auto const* media = dynamic_cast<HVQReusableMediaView const*>(recognizer.view());
    bool video = media && std::dynamic_pointer_cast<HVQNewsVideo>(media->multimedia());
    return !(video && HVQVideoViewController::isAvailable());
}

bool HVQiPadSectionFrontViewController::shouldHighlightItemAtIndexPath(ui::CollectionView&, ui::IndexPath indexPath)
{
    // The highlight travels by notification, not through the cell, and the item may be highlighted
    // whatever it is.
    postHighlight(indexPath, true);
    return true;
}

void HVQiPadSectionFrontViewController::didUnhighlightItemAtIndexPath(ui::CollectionView&, ui::IndexPath indexPath)
{
    postHighlight(indexPath, false);
}

void HVQiPadSectionFrontViewController::postHighlight(ui::IndexPath indexPath, bool highlight)
{
    // There is no sender object; the flag and the index path in the user info are all an observer
    // has to tell which item is meant.
    core::NotificationCenter::defaultCenter().post(HVQReusableMediaViewHighlightedNotification, nullptr,
        HVQReusableMediaView::highlightUserInfo(highlight, indexPath));
}

void HVQiPadSectionFrontViewController::willDisplaySupplementaryView(
    ui::CollectionView& collectionView, ui::CollectionReusableView& view, std::string const& kind, ui::IndexPath)
{
    // The section's background lies under everything else of the section
    // (its z-index is the smallest there is).
    if (kind == HVQiPadSectionFrontBackgroundDecorationViewKind)
        collectionView.insertSubview(std::static_pointer_cast<ui::View>(view.shared_from_this()), 0);
}

// A cell leaving the screen gives up its inline player here, so the player does not stay attached
// to a cell that may be reused for other content.
void HVQiPadSectionFrontViewController::didEndDisplayingCell(
    ui::CollectionView&, ui::CollectionViewCell& cell, ui::IndexPath)
{
    cleanupInlineVideoPlayer(cell, *this);
}

void HVQiPadSectionFrontViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    syncOnscreenHeadersAndFooters();
    adjustVolumeForCurrentlyActiveVideoViewController();
    // Once for each arrival at the end of a front taller than its screen.
    double const height = scrollView.bounds().height();
    // The bottom inset counts as content. With a height of 1000, content of 2950 and an inset of
    // 50, the end is at 3000, and an offset of 1999 already counts as the bottom because of the
    // one-point tolerance for fractional offsets. Content no taller than the screen never counts.
    double const contentHeight = scrollView.contentSize().height + scrollView.contentInset().bottom;
    bool const atBottom = contentHeight > height && scrollView.contentOffset().y + height >= contentHeight - 1;
    // Logs on the change from "not at the bottom" to "at the bottom" only. Further scroll
    // callbacks at the end stay silent until the reader has scrolled away and m_atBottomOfStream
    // has gone back to false.
    if (atBottom && !m_atBottomOfStream)
        HVQAnalytics::logBottomOfSectionFrontEventWithSection(
            currentlyDisplayedSection(), static_cast<long>(ui::Application::shared().statusBarOrientation()));
    m_atBottomOfStream = atBottom;
}

// --- Taps

void HVQiPadSectionFrontViewController::tappableViewDidModifyState(HVQTouchDownView& view, unsigned state)
{
    // Goes on only for a media view with rich multimedia and an index path, as the path is needed
    // to find the cell. The cell lookup can still come back null.
    auto* media = dynamic_cast<HVQReusableMediaView*>(&view);
    if (!media || !media->multimedia() || !media->multimedia()->isRich() || !media->indexPath() || !m_collectionView)
        return;
    auto cell = m_collectionView->cellForItemAtIndexPath(*media->indexPath());
    if (!cell)
        return;
    // A state other than these two leaves the highlight as it is.
    if (state == 1)
        cell->setHighlighted(true);
    else if (state == 0)
        cell->setHighlighted(false);
}

void HVQiPadSectionFrontViewController::tappableViewWasTapped(HVQTouchDownView& view)
{
    // Drops a tap that follows an accepted one too closely, so a double tap does not open two
    // things. A dropped tap does not renew the date: with a guard of G, taps at 0, 0.6G and 1.2G
    // open on the first and the third.
    auto now = core::Clock::now();
    if (m_previousCellSelectionDate && now.timeIntervalSince(*m_previousCellSelectionDate) < HVQSectionFrontTapGuard)
        return;
    m_previousCellSelectionDate = now;
    presentDetailForObject(view.representedObject(), view.indexPath());
}

void HVQiPadSectionFrontViewController::presentDetailForObject(
    std::shared_ptr<HVQModelObject> const& object, std::optional<ui::IndexPath> indexPath)
{
    // Without an index path the section stays null, and presentArticle then picks one itself.
    auto section = indexPath ? m_layout->sectionAtIndex(indexPath->section) : nullptr;
    // The object's type decides how it opens; an object of any other type is ignored.
    if (auto article = std::dynamic_pointer_cast<HVQArticle>(object)) {
        // Must be taken before presentArticle, because the push it leads to clears the snapshot at
        // its end.
        m_transitionSnapshotView = snapshotViewForCellWithArticle(*article);
        presentArticle(article, section, referringDataWithSource(HVQSectionFrontReferringSource), false);
    } else if (auto slideshow = std::dynamic_pointer_cast<HVQSlideshow>(object)) {
        presentSlideshow(slideshow, section);
    } else if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(object)) {
        // Offline, m_viewedVideo keeps its earlier value, though the player is still asked for
        // below and canPlayVideo has the say.
        if (HVQNetworkReachability::isOnline())
            m_viewedVideo = video;
        presentMoviePlayerForVideo(video);
    }
}

// --- Articles

void HVQiPadSectionFrontViewController::presentArticle(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQSection> section, core::Value const& referringData, bool modal,
    bool shouldPresentShareViewController, std::function<void(std::shared_ptr<ui::ViewController> const&)> completion)
{
    if (!article)
        return;
    // The section is settled in order: the caller's, then the one named by the article's active
    // alert, then top news of the current edition. An alert therefore never overrides a section
    // that was passed in.
    auto manager = HVQDataManager::sharedDataManager();
    if (!section && article->hasActiveBreakingNewsAlert())
        section = manager->sectionByFeedName(alertSectionFeedNameForArticle(*article));
    if (!section)
        section = manager->topNewsSectionForCurrentEdition();
    HVQSectionsPanelPresenter::closeIfOpen();
    HVQMediaView::stopAnyPlayingMovies();
    // The modal pager holds this one article, with no neighbours to swipe to, and interactive
    // articles are not treated separately here.
    if (modal) {
        auto pager
            = makeArticlePager({ article }, article, section, referringData, shouldPresentShareViewController, self());
        auto navigation = core::make<ui::NavigationController>(pager);
        std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
        // The front is held weakly, so a pending dismissal does not keep it alive. The navigation
        // controller is held strongly, since until it is presented nothing else here owns it.
        dismissPresentedViewControllerFromViewController(*this, true, [weak, navigation] {
            if (auto front = weak.lock())
                front->presentViewController(navigation, true);
        });
        // Runs once the dismissal has been asked for, so the pager may not be on screen yet.
        if (completion)
            completion(pager);
        return;
    }
    // An interactive article with an active alert opens in the pager like a plain one. Only the
    // others go to the interactive path, which takes neither the referring data nor the
    // completion, so callers get no callback there.
    if (!article->isInteractive() || article->hasActiveBreakingNewsAlert()) {
        pushMultipleArticlesViewControllerWithArticle(
            article, section, referringData, shouldPresentShareViewController, std::move(completion));
        return;
    }
    handleInteractiveArticleTapForArticle(article, section);
}

void HVQiPadSectionFrontViewController::pushMultipleArticlesViewControllerWithArticle(
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section,
    core::Value const& referringData, bool shouldPresentShareViewController,
    std::function<void(std::shared_ptr<ui::ViewController> const&)> completion)
{
    std::vector<std::shared_ptr<HVQArticle>> assets;
    // An alert's article stands alone even when its section is known; otherwise the reader can
    // swipe through the section's articles.
    if (article->hasActiveBreakingNewsAlert() || !section)
        assets = { article };
    else
        assets = section->articlesForSwiping();
    auto pager = makeArticlePager(assets, article, section, referringData, shouldPresentShareViewController, self());
    pushArticlePager(pager);
    if (completion)
        completion(pager);
    // The snapshot belongs to a single opening; dropping it keeps it from being used for the next
    // article.
    m_transitionSnapshotView = nullptr;
}

void HVQiPadSectionFrontViewController::pushArticlePager(std::shared_ptr<ui::ViewController> pager)
{
    auto* navigation = navigationController();
    if (!navigation || !pager)
        return;
    // m_pushedPagers holds weak references and owns nothing, so entries for pagers that are gone
    // are cleared out before each addition.
    std::erase_if(m_pushedPagers, [](auto const& weak) { return weak.expired(); });
    m_pushedPagers.push_back(pager);
    auto top = navigation->topViewController();
    std::weak_ptr<ui::NavigationController> weakNavigation
        = std::dynamic_pointer_cast<ui::NavigationController>(navigation->shared_from_this());
    // The lambda may run only after a dismissal has finished. It keeps the pager alive until then,
    // but lets the navigation controller go, in which case nothing is pushed.
    auto push = [weakNavigation, pager] {
        if (auto shown = weakNavigation.lock())
            shown->pushViewController(pager, true);
    };
    // Whatever the top controller is presenting has to go first, or the pager would be pushed
    // underneath it. An empty stack has nothing to dismiss.
    if (top)
        dismissPresentedViewControllerFromViewController(*top, true, push);
    else
        push();
}

void HVQiPadSectionFrontViewController::handleInteractiveArticleTapForArticle(
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
{
    if (!article->isInteractive())
        return;
    auto manager = HVQDataManager::sharedDataManager();
    if (auto url = core::URL::parse(article->url())) {
        // An address that stands for one of the app's sections switches to that section. This
        // comes before the network check, so it works offline too.
        if (auto requested = manager->requestedSectionForInteractiveURL(*url)) {
            postSwitchToSection(requested);
            return;
        }
    }
    if (HVQNetworkReachability::isOnline()) {
        openInteractiveArticle(article, *this);
        return;
    }
    // Offline, an interactive article with its full text can still be read as an ordinary article,
    // logged under the interactive source. Without the text, only the alert is left.
    if (article->hasFullText()) {
        pushMultipleArticlesViewControllerWithArticle(
            article, section, referringDataWithSource(HVQInteractiveReferringSource), false);
        return;
    }
    HVQAlertView::offlineInternetRequiredAlertView()->show();
}

void HVQiPadSectionFrontViewController::presentSlideshow(
    std::shared_ptr<HVQSlideshow> const& slideshow, std::shared_ptr<HVQSection> const& section)
{
    // Offline, a slideshow opens only if every slide has been downloaded; a partly downloaded one
    // gets the alert. The slideshow must not be null, which callers ensure by passing the result
    // of a successful cast.
    if (!HVQNetworkReachability::isOnline() && !slideshow->allSlidesDownloaded()) {
        HVQAlertView::offlineSlideShowAlertView()->show();
        return;
    }
    if (auto controller
        = HVQSlideshowImageViewController::modalNavigationControllerForMultimedia(slideshow, section, nullptr))
        presentViewController(controller, true);
}

void HVQiPadSectionFrontViewController::presentMoviePlayerForVideo(std::shared_ptr<HVQNewsVideo> const& video)
{
    if (!video || !::canPlayVideo(*this, *video))
        return;
    std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
    // Listens to every player, as no sender is named; the handler sorts out the one that counts.
    // Assigning the new observer replaces the one from an earlier video.
    m_moviePlaybackObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQVideoViewControllerPlaybackStateDidChangeNotification, nullptr, [weak](core::Notification const& n) {
            if (auto front = weak.lock())
                front->handleMoviePlaybackStateDidChangeNotification(n);
        });
    // Cleared for each video, so that a start seen on the previous player does not count for this
    // one.
    m_moviePlayerStarted = false;
    m_moviePlayer = ::playVideo(
        *this, video, currentlyDisplayedSection(), nullptr, 0, HVQVideoContextSectionFront, HVQVideoOriginUnknown);
    // m_moviePlayer does not own the player. If it is already expired, no player came of the call
    // and there is nothing to observe.
    if (m_moviePlayer.expired())
        m_moviePlaybackObserver.reset();
}

void HVQiPadSectionFrontViewController::handleMoviePlaybackStateDidChangeNotification(
    core::Notification const& notification)
{
    auto player = m_moviePlayer.lock();
    // Notifications from other players, such as inline ones, end here.
    if (!player || notification.object != player.get())
        return;
    int const state = player->playerState();
    if (state == HVQVideoPlayerStateLoading || state == HVQVideoPlayerStateReady
        || state == HVQVideoPlayerStatePlaying) {
        // Remembers that playback got under way; a later stop or completion is reported only if
        // this has been set.
        m_moviePlayerStarted = true;
        return;
    }
    // A player that never started (one that opens on a paused replay) has nothing to report yet.
    if ((state != HVQVideoPlayerStateStopped && state != HVQVideoPlayerStateCompleted) || !m_moviePlayerStarted)
        return;
    // Both are reset before logging, so one playback is reported once even if further state
    // changes follow. The local pointer keeps the player alive for the report.
    m_moviePlaybackObserver.reset();
    m_moviePlayer.reset();
    logStoppedVideoPlayer(*player, currentlyDisplayedSection().get(), interfaceOrientation());
    if (m_collectionView)
        m_collectionView->reloadData();
}

std::shared_ptr<ui::View> HVQiPadSectionFrontViewController::snapshotViewForCellWithArticle(
    HVQArticle const& article) const
{
    if (!m_collectionView)
        return nullptr;
    for (auto const& cell : m_collectionView->visibleCells()) {
        auto front = std::dynamic_pointer_cast<HVQiPadSectionFrontCell>(cell);
        // Compares addresses, not contents: a different object for the same article does not
        // match.
        if (!front || front->article().get() != &article)
            continue;
        auto frame = front->frame();
        frame.origin.x += static_cast<ui::View const&>(*m_collectionView).frame().minX();
        // Turns the cell's place in the scrolled content into its place on screen: a cell at 1500
        // with the front scrolled to 1200 stands at 300.
        frame.origin.y -= m_collectionView->contentOffset().y;
        // The cell as it was last drawn, in a view of its own.
        auto snapshot = core::make<ui::ImageView>(frame);
        // If drawing fails, the view is still returned with the right frame, only without an
        // image.
        if (auto image = ui::Renderer::renderView(*front); image.ok())
            snapshot->setImage(image.value());
        return snapshot;
    }
    // The article has no visible cell, so there is nothing to picture and callers must accept
    // null.
    return nullptr;
}

void HVQiPadSectionFrontViewController::dismissPresentedViewControllerFromViewController(
    ui::ViewController& controller, bool animated, std::function<void()> completion)
{
    auto const& presented = controller.presentedViewController();
    // Completion runs on both paths: after the dismissal when there is something to dismiss, at
    // once when there is not. A controller already on its way out counts as nothing to dismiss, so
    // completion does not wait for it.
    if (presented && !presented->isBeingDismissed()) {
        controller.dismissViewController(animated, std::move(completion));
        return;
    }
    if (completion)
        completion();
}

void HVQiPadSectionFrontViewController::richMediaViewWasTapped(HVQMediaView& mediaView)
{
    // Opens the media directly, without the tap guard or the m_viewedVideo bookkeeping of the cell
    // path. Multimedia of any other type is ignored.
    auto const& multimedia = mediaView.multimedia();
    if (auto slideshow = std::dynamic_pointer_cast<HVQSlideshow>(multimedia)) {
        // A media view brings no index path here, so the slideshow opens without a section.
        presentSlideshow(slideshow, nullptr);
    } else if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(multimedia)) {
        presentMoviePlayerForVideo(video);
    } else if (auto interactive = std::dynamic_pointer_cast<HVQInteractive>(multimedia)) {
        presentFullscreenInteractiveWithURL(interactive->url(), interactive->tinyShareURL());
    }
}
