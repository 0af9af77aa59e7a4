// Opening items from the front: taps, articles, interactive articles,
// slideshows, videos and web pages.
#include "fronts/HVQiPadSectionFrontNavigator.h"

#include "fronts/HVQArticlePagerPresentation.h"
#include "fronts/HVQReusableMediaView.h"
#include "fronts/HVQSectionsPanelPresenter.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "web/HVQReusableInteractiveView.h"
#include "web/HVQWebViewController.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "analytics/HVQKruxEventTracker.h"
#include "data/HVQDataManager.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQExternalLinks.h"
#include "foundation/HVQTouchDownGestureRecognizer.h"
#include "foundation/StringAdditions.h"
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

// The publisher's own web domain, the one the deep-link router whitelists.
constexpr std::string_view publisherWebDomain = "hovaquin.example";

// The front's answer to its interactive views: a page they open full screen
// shows like any interactive the front opens, without share link or article.
class InteractiveViewDelegate : public HVQInteractiveViewDelegate {
public:
    // The navigator owns this delegate through m_interactiveViewDelegate, so the pointer back to
    // it must stay weak. A strong one would form a cycle and neither object would ever be
    // destroyed.
    explicit InteractiveViewDelegate(std::weak_ptr<HVQiPadSectionFrontNavigator> navigator)
        : m_navigator(std::move(navigator))
    {
    }
    void presentFullscreenInteractiveWithURL(std::string const& url, std::string const&) override
    {
        // A view may still hold the delegate after the navigator is gone; the request is then
        // dropped.
        if (auto navigator = m_navigator.lock())
            navigator->presentFullscreenInteractiveWithURL(url);
    }

private:
    std::weak_ptr<HVQiPadSectionFrontNavigator> m_navigator;
};

// The key written here is the one makeArticlePager reads back, so the two must change together.
core::Value referringDataWithSource(std::string_view source)
{
    return core::Value::dictionary({ { "referringSource", core::Value(std::string(source)) } });
}

// Gathers everything the pager needs into one request. Both the modal and the pushed way of
// opening an article go through here, so they differ only in the assets they pass: one article, or
// a list to swipe through.
std::shared_ptr<ui::ViewController> makeArticlePager(std::vector<std::shared_ptr<HVQArticle>> const& assets,
    std::shared_ptr<HVQArticle> const& target, std::shared_ptr<HVQSection> const& section,
    core::Value const& referringData, bool shouldPresentShareViewController,
    std::weak_ptr<HVQArticleSelectionDelegate> delegate)
{
    HVQArticlePagerRequest request;
    request.assets = assets;
    request.targetAsset = target;
    request.section = section;
    // asString gives a null pointer when the caller sent no such entry or one that is not a
    // string. The referring data is then built from nullopt instead of a made-up source.
    auto const* source = referringData["referringSource"].asString();
    request.referringData = HVQAnalyticsReferringData::referringDataWithReferringSource(
        source ? std::optional<std::string>(std::string(*source)) : std::nullopt);
    request.shouldPresentShareViewController = shouldPresentShareViewController;
    request.multipleArticlesDelegate = std::move(delegate);
    return articlePagerWithRequest(request);
}

std::string alertSectionFeedNameForArticle(HVQArticle const& article)
{
    // The alert the article was opened from names the section it belongs to.
    auto alert = HVQBreakingNewsAlertManager::sharedManager().activeAlertForArticle(article);
    return alert ? alert->sectionUniqueFeedName() : std::string();
}

void postSwitchToSection(std::shared_ptr<HVQSection> const& section)
{
    // The section has to be present, because observers get it as the notification's payload.
    if (!section)
        return;
    // The application delegate shows the section named by the notification.
    core::Notification notification;
    notification.name = std::string(HVQShouldSwitchToSectionNotification);
    notification.setPayload<HVQSection>(section);
    core::NotificationCenter::defaultCenter().post(notification);
}

// "video-complete" for a full-screen player the front played, once it stopped.
void logStoppedVideoPlayer(
    HVQVideoViewController const& player, HVQSection const* section, ui::InterfaceOrientation orientation)
{
    // The cast yields null for an asset that is not a HVQNewsVideo. In that case the URL stays
    // empty while the percentage is still worked out from the asset itself.
    auto const& asset = player.currentVideoAsset();
    auto const* video = dynamic_cast<HVQNewsVideo const*>(asset.get());
    // Where the stopped player stands in its content; a finished one played it all.
    double percentage = 100;
    if (player.playerState() != HVQVideoPlayerStateCompleted) {
        // This first figure comes from what the asset has recorded. It stands when the player has
        // no queue, no current item or no numeric times to offer.
        percentage = videoPercentagePlayed(asset->playedDuration(), asset->duration());
        // The live position is more exact than the asset's record, but during an ad the current
        // item is the ad, and its time says nothing about the video. A duration that is not
        // numeric cannot be divided by either.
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
    // The cast cuts off the fraction, so 42.9 is logged as 42. The clamp has to come first:
    // converting a negative double to unsigned is undefined, and a position slightly past the end
    // would otherwise log more than 100.
    HVQAnalytics::logVideoURLString(url, static_cast<unsigned>(std::clamp(percentage, 0.0, 100.0)),
        section ? section->analyticsTitle() : std::string(), orientationForAnalytics(static_cast<long>(orientation)),
        section && section->isVideoSection() ? "Video Section" : "Section Front");
}

}

HVQiPadSectionFrontNavigator::HVQiPadSectionFrontNavigator(
    std::weak_ptr<HVQiPadSectionFrontNavigatorOwner> owner, std::shared_ptr<HVQiPadSectionFrontLayout> layout)
    : m_owner(std::move(owner))
    , m_layout(std::move(layout))
{
}

HVQiPadSectionFrontNavigator::~HVQiPadSectionFrontNavigator() = default;

// Recognizers of other kinds begin freely. A touch-down is refused only over a media view that
// holds a video while the inline player is available; without that player the touch goes through,
// so the tap can open the video full screen.
bool HVQiPadSectionFrontNavigator::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer)
{
    // The inline player answers its own touches.
    if (!dynamic_cast<HVQTouchDownGestureRecognizer*>(&recognizer))
        return true;
    auto const* media = dynamic_cast<HVQReusableMediaView const*>(recognizer.view());
    bool video = media && std::dynamic_pointer_cast<HVQNewsVideo>(media->multimedia());
    return !(video && HVQVideoViewController::isAvailable());
}

// --- Taps

void HVQiPadSectionFrontNavigator::tappableViewDidModifyState(HVQTouchDownView& view, unsigned state)
{
    // Highlights the cell around a media view while it is touched. This happens only for rich
    // media that knows its index path, and the cell is looked up by that path, which gives nothing
    // once it has scrolled away.
    auto* media = dynamic_cast<HVQReusableMediaView*>(&view);
    auto owner = m_owner.lock();
    auto const& collection = owner ? owner->collectionView() : nullptr;
    if (!media || !media->multimedia() || !media->multimedia()->isRich() || !media->indexPath() || !collection)
        return;
    auto cell = collection->cellForItemAtIndexPath(*media->indexPath());
    if (!cell)
        return;
    // State 1 switches the highlight on and 0 switches it off; other values leave the cell as it
    // is.
    if (state == 1)
        cell->setHighlighted(true);
    else if (state == 0)
        cell->setHighlighted(false);
}

void HVQiPadSectionFrontNavigator::tappableViewWasTapped(HVQTouchDownView& view)
{
    // Two quick taps must not open two things. The date is stored only for accepted taps, so
    // ignored ones do not extend the wait: with a guard of length g and a tap at 0, a tap at 0.8g
    // is dropped, but one at 1.1g opens, although only 0.3g has passed since the dropped one.
    auto now = core::Clock::now();
    if (m_previousCellSelectionDate && now.timeIntervalSince(*m_previousCellSelectionDate) < HVQSectionFrontTapGuard)
        return;
    m_previousCellSelectionDate = now;
    presentDetailForObject(view.representedObject(), view.indexPath());
}

// Picks the way to open an object from its dynamic type. An object of another type, or null, fails
// the three casts and nothing happens. Without an index path the section stays null, and
// presentArticle then finds one itself.
void HVQiPadSectionFrontNavigator::presentDetailForObject(
    std::shared_ptr<HVQModelObject> const& object, std::optional<ui::IndexPath> indexPath)
{
    auto section = indexPath ? m_layout->sectionAtIndex(indexPath->section) : nullptr;
    if (auto article = std::dynamic_pointer_cast<HVQArticle>(object)) {
        // Taken before anything is pushed or dismissed, while the tapped cell is still among the
        // visible ones. pushMultipleArticlesViewControllerWithArticle lets go of it again.
        m_transitionSnapshotView = snapshotViewForCellWithArticle(*article);
        presentArticle(article, section, referringDataWithSource(HVQSectionFrontReferringSource), false);
    } else if (auto slideshow = std::dynamic_pointer_cast<HVQSlideshow>(object)) {
        presentSlideshow(slideshow, section);
    } else if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(object)) {
        // Offline the video is not marked as viewed, yet the call below is still made:
        // canPlayVideo decides there whether it can play.
        if (HVQNetworkReachability::isOnline())
            m_viewedVideo = video;
        presentMoviePlayerForVideo(video);
    }
}

// --- Articles

void HVQiPadSectionFrontNavigator::presentArticle(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQSection> section, core::Value const& referringData, bool modal,
    bool shouldPresentShareViewController, std::function<void(std::shared_ptr<ui::ViewController> const&)> completion)
{
    if (!article)
        return;
    auto owner = m_owner.lock();
    auto host = owner ? owner->hostViewController() : nullptr;
    if (!host)
        return;
    auto manager = HVQDataManager::sharedDataManager();
    // The section is settled in steps: the caller's choice wins, then the section named by the
    // article's alert, then top news. The last step also covers an alert whose section could not
    // be found.
    if (!section && article->hasActiveBreakingNewsAlert())
        section = manager->sectionByFeedName(alertSectionFeedNameForArticle(*article));
    if (!section)
        section = manager->topNewsSectionForCurrentEdition();
    HVQSectionsPanelPresenter::closeIfOpen();
    HVQMediaView::stopAnyPlayingMovies();
    // A modal pager holds this article alone, so there is nothing to swipe to. It is not recorded
    // in m_pushedPagers, and isArticleOpened therefore does not count it.
    if (modal) {
        auto pager = makeArticlePager({ article }, article, section, referringData, shouldPresentShareViewController,
            owner->articleSelectionDelegate());
        auto navigation = core::make<ui::NavigationController>(pager);
        std::weak_ptr<ui::ViewController> weak = host;
        // A controller can present only one other at a time, so the new pager waits until the old
        // one has been dismissed. The lambda keeps the navigation controller alive meanwhile, but
        // holds the front weakly so that a pending dismissal does not prolong its life.
        dismissPresentedViewControllerFromViewController(*host, true, [weak, navigation] {
            if (auto front = weak.lock())
                front->presentViewController(navigation, true);
        });
        // Called at once, possibly while an earlier controller is still being dismissed. The
        // callback may set up the pager but must not count on it being on screen.
        if (completion)
            completion(pager);
        return;
    }
    // An interactive article with an active alert still opens in the pager. Other interactives
    // take the path below, which passes on neither the completion nor the share flag, since it may
    // end in a browser, a section switch or an alert box.
    if (!article->isInteractive() || article->hasActiveBreakingNewsAlert()) {
        pushMultipleArticlesViewControllerWithArticle(
            article, section, referringData, shouldPresentShareViewController, std::move(completion));
        return;
    }
    handleInteractiveArticleTapForArticle(article, section);
}

void HVQiPadSectionFrontNavigator::pushMultipleArticlesViewControllerWithArticle(
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section,
    core::Value const& referringData, bool shouldPresentShareViewController,
    std::function<void(std::shared_ptr<ui::ViewController> const&)> completion)
{
    std::vector<std::shared_ptr<HVQArticle>> assets;
    // An article opened from an alert, or without a section, has no neighbours to swipe to and
    // stands alone. Otherwise the section supplies the list and the article is the target within
    // it.
    if (article->hasActiveBreakingNewsAlert() || !section)
        assets = { article };
    else
        assets = section->articlesForSwiping();
    auto owner = m_owner.lock();
    auto pager = makeArticlePager(assets, article, section, referringData, shouldPresentShareViewController,
        owner ? owner->articleSelectionDelegate() : nullptr);
    pushArticlePager(pager);
    if (completion)
        completion(pager);
    // The snapshot belongs to this one opening; keeping it would offer the old cell's picture to a
    // later transition.
    m_transitionSnapshotView = nullptr;
}

void HVQiPadSectionFrontNavigator::pushArticlePager(std::shared_ptr<ui::ViewController> pager)
{
    auto owner = m_owner.lock();
    auto host = owner ? owner->hostViewController() : nullptr;
    auto* navigation = host ? host->navigationController() : nullptr;
    // Without a navigation controller nothing is pushed or recorded.
    if (!navigation || !pager)
        return;
    // The list holds weak pointers, so it does not keep closed pagers alive. Dropping the expired
    // entries before each push stops it from growing with every article read.
    std::erase_if(m_pushedPagers, [](auto const& weak) { return weak.expired(); });
    m_pushedPagers.push_back(pager);
    auto top = navigation->topViewController();
    // navigationController gives a raw pointer, which could dangle if the push has to wait for a
    // dismissal. The weak pointer is made from the object's own shared ownership, and the cast
    // restores the type that shared_from_this returns as a base.
    std::weak_ptr<ui::NavigationController> weakNavigation
        = std::dynamic_pointer_cast<ui::NavigationController>(navigation->shared_from_this());
    auto push = [weakNavigation, pager] {
        if (auto shown = weakNavigation.lock())
            shown->pushViewController(pager, true);
    };
    // Whatever the top controller presents would cover the new pager, so it is dismissed first and
    // the push runs as its completion.
    if (top)
        dismissPresentedViewControllerFromViewController(*top, true, push);
    else
        push();
}

// Tries four outcomes in a fixed order: switch to a section that stands for this URL, open the
// page when online, show the article's text in the pager when offline, and at last tell the reader
// that a connection is needed.
void HVQiPadSectionFrontNavigator::handleInteractiveArticleTapForArticle(
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
{
    if (!article->isInteractive())
        return;
    auto manager = HVQDataManager::sharedDataManager();
    // Checked before the network, because switching sections is a matter of posting a notification
    // and needs no connection at this point. An address that does not parse simply skips this
    // step.
    if (auto url = core::URL::parse(article->url())) {
        if (auto requested = manager->requestedSectionForInteractiveURL(*url)) {
            postSwitchToSection(requested);
            return;
        }
    }
    if (HVQNetworkReachability::isOnline()) {
        openInteractiveArticle(article);
        return;
    }
    // The pager can show the stored text without the page itself. The referring source differs
    // from an ordinary tap, so analytics can tell the two apart.
    if (article->hasFullText()) {
        pushMultipleArticlesViewControllerWithArticle(
            article, section, referringDataWithSource(HVQInteractiveReferringSource), false);
        return;
    }
    HVQAlertView::offlineInternetRequiredAlertView()->show();
}

void HVQiPadSectionFrontNavigator::presentSlideshow(
    std::shared_ptr<HVQSlideshow> const& slideshow, std::shared_ptr<HVQSection> const& section)
{
    // A slideshow opens offline only if every slide is already on the device; with one missing,
    // the reader gets the alert. The slideshow must not be null, as it is dereferenced here. The
    // section may be null.
    if (!HVQNetworkReachability::isOnline() && !slideshow->allSlidesDownloaded()) {
        HVQAlertView::offlineSlideShowAlertView()->show();
        return;
    }
    auto owner = m_owner.lock();
    auto host = owner ? owner->hostViewController() : nullptr;
    if (!host)
        return;
    if (auto controller
        = HVQSlideshowImageViewController::modalNavigationControllerForMultimedia(slideshow, section, nullptr))
        host->presentViewController(controller, true);
}

void HVQiPadSectionFrontNavigator::presentMoviePlayerForVideo(std::shared_ptr<HVQNewsVideo> const& video)
{
    auto owner = m_owner.lock();
    auto host = owner ? owner->hostViewController() : nullptr;
    if (!video || !host || !::canPlayVideo(*host, *video))
        return;
    std::weak_ptr<HVQiPadSectionFrontNavigator> weak = weak_from_this();
    // The player does not exist yet, so no sender can be named and the handler compares the sender
    // with m_moviePlayer instead. The callback holds the navigator weakly, because the navigator
    // itself keeps the token.
    m_moviePlaybackObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQVideoViewControllerPlaybackStateDidChangeNotification, nullptr, [weak](core::Notification const& n) {
            if (auto navigator = weak.lock())
                navigator->handleMoviePlaybackStateDidChangeNotification(n);
        });
    // Cleared for each video, otherwise a start seen on the previous player would count for this
    // one.
    m_moviePlayerStarted = false;
    m_moviePlayer = ::playVideo(*host, video, owner->currentlyDisplayedSection(), nullptr, 0,
        HVQVideoContextSectionFront, HVQVideoOriginUnknown);
    // No player came back, so there is nothing to watch.
    if (m_moviePlayer.expired())
        m_moviePlaybackObserver.reset();
}

void HVQiPadSectionFrontNavigator::handleMoviePlaybackStateDidChangeNotification(core::Notification const& notification)
{
    // Locking gives a strong reference for the rest of the method, so the player outlives the
    // reset of m_moviePlayer and can still be asked for its position. Notifications from other
    // players, such as inline ones, fail the comparison.
    auto player = m_moviePlayer.lock();
    if (!player || notification.object != player.get())
        return;
    int const state = player->playerState();
    // These states prove that playback got under way. Loading, Playing, Completed thus sets the
    // flag twice and then reports 100 percent, while a Stopped that comes first is ignored.
    if (state == HVQVideoPlayerStateLoading || state == HVQVideoPlayerStateReady
        || state == HVQVideoPlayerStatePlaying) {
        m_moviePlayerStarted = true;
        return;
    }
    // A player that never started (one that opens on a paused replay) has nothing to report yet.
    if ((state != HVQVideoPlayerStateStopped && state != HVQVideoPlayerStateCompleted) || !m_moviePlayerStarted)
        return;
    // Forgetting the player before logging means a second stop from it no longer matches, so a
    // video is reported at most once. This happens even if the owner is gone and nothing can be
    // logged.
    m_moviePlaybackObserver.reset();
    m_moviePlayer.reset();
    auto owner = m_owner.lock();
    if (!owner)
        return;
    logStoppedVideoPlayer(*player, owner->currentlyDisplayedSection().get(), owner->interfaceOrientation());
    if (auto const& collection = owner->collectionView())
        collection->reloadData();
}

std::shared_ptr<ui::View> HVQiPadSectionFrontNavigator::snapshotViewForCellWithArticle(HVQArticle const& article) const
{
    auto owner = m_owner.lock();
    auto const& collection = owner ? owner->collectionView() : nullptr;
    if (!collection)
        return nullptr;
    // Only cells on screen can be found, and the article is matched by address, not by content: an
    // equal article held in another object gives no snapshot.
    for (auto const& cell : collection->visibleCells()) {
        auto front = std::dynamic_pointer_cast<HVQiPadSectionFrontCell>(cell);
        if (!front || front->article().get() != &article)
            continue;
        // The cell's frame is in the scrolled content's coordinates. With the list scrolled to
        // 1000, a cell at y 1200 gets a snapshot at y 200.
        auto frame = front->frame();
        frame.origin.x += static_cast<ui::View const&>(*collection).frame().minX();
        frame.origin.y -= collection->contentOffset().y;
        // The cell as it was last drawn, in a view of its own.
        auto snapshot = core::make<ui::ImageView>(frame);
        // If rendering fails, the caller still gets a view with the right frame, only without an
        // image.
        if (auto image = ui::Renderer::renderView(*front); image.ok())
            snapshot->setImage(image.value());
        return snapshot;
    }
    return nullptr;
}

void HVQiPadSectionFrontNavigator::dismissPresentedViewControllerFromViewController(
    ui::ViewController& controller, bool animated, std::function<void()> completion)
{
    auto const& presented = controller.presentedViewController();
    // With nothing presented, or a dismissal already running, the completion is called right here,
    // before this method returns. Callers must be ready for both the immediate and the delayed
    // call.
    if (presented && !presented->isBeingDismissed()) {
        controller.dismissViewController(animated, std::move(completion));
        return;
    }
    if (completion)
        completion();
}

void HVQiPadSectionFrontNavigator::richMediaViewWasTapped(HVQMediaView& mediaView)
{
    // Unlike presentDetailForObject, this path knows no section, so the slideshow gets none, and
    // it does not update the viewed video. An interactive goes straight to the browser with its
    // share link.
    auto const& multimedia = mediaView.multimedia();
    if (auto slideshow = std::dynamic_pointer_cast<HVQSlideshow>(multimedia)) {
        presentSlideshow(slideshow, nullptr);
    } else if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(multimedia)) {
        presentMoviePlayerForVideo(video);
    } else if (auto interactive = std::dynamic_pointer_cast<HVQInteractive>(multimedia)) {
        presentFullscreenInteractiveWithURL(interactive->url(), interactive->tinyShareURL());
    }
}

// External-browser links open in the system browser; anything else full
// screen over the front, logged as an interactive gone full screen.
void HVQiPadSectionFrontNavigator::openInteractiveArticle(std::shared_ptr<HVQArticle> const& article)
{
    if (!article || article->url().empty())
        return;
    auto url = core::URL::parse(article->url());
    if (!url)
        return;
    std::string const link = url->absoluteString();
    // Such links leave the app, so they are neither presented here nor logged as full-screen
    // interactives.
    if (hasExternalSafariLinkURLPrefix(*url)) {
        if (auto address = safariURL(*url))
            ui::Application::shared().openURL(address->absoluteString());
        return;
    }
    // A promotion is not an article the reader can save.
    bool const promo = article->assetType() == "promo";
    presentFullscreenInteractiveWithURL(link, article->tinyShareURLString(), promo ? nullptr : article);
    auto owner = m_owner.lock();
    auto section = owner ? owner->currentlyDisplayedSection() : nullptr;
    // The temporary interactive exists only to supply its type name, and the copy into a string is
    // made while it is still alive. The section title is left out when no section is displayed,
    // which differs from logging an empty one.
    HVQAnalytics::logInteractiveWentFullscreenWithName(article->headline(),
        std::string(HVQTapToLaunchInteractive().analyticsType()), article->url(),
        section ? std::optional(section->analyticsTitle()) : std::nullopt);
    HVQKruxEventTracker::sharedEventTracker().trackEvent(HVQKruxEventTracker::Interactive, article->kruxProperties());
}

bool HVQiPadSectionFrontNavigator::isArticleOpened() const
{
    auto owner = m_owner.lock();
    auto host = owner ? owner->hostViewController() : nullptr;
    auto* navigation = host ? host->navigationController() : nullptr;
    if (!navigation)
        return false;
    // Being in m_pushedPagers is not enough: a pager may still be alive after it was popped, or
    // may be waiting for a dismissal before its push. Only one found on the stack right now
    // counts.
    auto const& stack = navigation->viewControllers();
    return std::any_of(stack.begin(), stack.end(), [&](auto const& controller) {
        return std::any_of(m_pushedPagers.begin(), m_pushedPagers.end(),
            [&](auto const& pager) { return pager.lock() == controller; });
    });
}

// --- Web pages

bool HVQiPadSectionFrontNavigator::isPublisherHost(std::string_view host)
{
    // A host that merely contains the domain ("hovaquin.example.other.test")
    // is someone else's site.
    if (isEqualToCaseInsensitiveString(host, publisherWebDomain))
        return true;
    std::string const subdomain = "." + std::string(publisherWebDomain);
    return host.size() > subdomain.size()
        && isEqualToCaseInsensitiveString(host.substr(host.size() - subdomain.size()), subdomain);
}

void HVQiPadSectionFrontNavigator::setupStyleForWebViewController(
    ui::ViewController& controller, std::string const& url)
{
    // An address that does not parse counts as foreign and gets the page sheet.
    auto parsed = core::URL::parse(url);
    if (parsed && isPublisherHost(parsed->host())) {
        controller.setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
        controller.setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
        // A navigation controller is not itself a browser, so the first cast gives null for it and
        // the browser is taken from the top of its stack.
        auto* browser = dynamic_cast<HVQWebViewController*>(&controller);
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(&controller))
            browser = dynamic_cast<HVQWebViewController*>(navigation->topViewController().get());
        if (browser)
            browser->setOverriddenTitle("");
        return;
    }
    controller.setModalPresentationStyle(ui::ModalPresentationStyle::PageSheet);
}

void HVQiPadSectionFrontNavigator::marketsBannerViewShouldOpenURL(HVQMarketsReusableBannerView&, std::string const& url)
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::offlineInternetRequiredAlertView()->show();
        return;
    }
    // The page is a sheet whatever its host, so setupStyleForWebViewController is not used here.
    // Without a host no browser is built, and one test covers both cases.
    auto owner = m_owner.lock();
    auto host = owner ? owner->hostViewController() : nullptr;
    auto browser = host ? HVQWebViewController::modalWebViewNavigationControllerWithURL(url) : nullptr;
    if (!browser)
        return;
    browser->setModalPresentationStyle(ui::ModalPresentationStyle::PageSheet);
    host->presentViewController(browser, true);
}

void HVQiPadSectionFrontNavigator::presentFullscreenInteractiveWithURL(
    std::string const& url, std::string const& shareURL, std::shared_ptr<HVQArticle> const& articleToSave)
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::offlineInternetRequiredAlertView()->show();
        return;
    }
    auto owner = m_owner.lock();
    auto host = owner ? owner->hostViewController() : nullptr;
    if (url.empty() || !host)
        return;
    std::shared_ptr<ui::NavigationController> browser;
    // Only a page without a share link is styled by its host. With a link the browser keeps the
    // style it was created with.
    if (!shareURL.empty()) {
        browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(url, shareURL, articleToSave);
    } else {
        browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(url, {}, articleToSave);
        if (browser)
            setupStyleForWebViewController(*browser, url);
    }
    if (!browser)
        return;
    auto* navigation = host->navigationController();
    auto top = navigation ? navigation->topViewController() : nullptr;
    std::weak_ptr<ui::ViewController> weak = host;
    // Run at once or after a dismissal, so the browser is held strongly until it is shown and the
    // front only weakly.
    auto present = [weak, browser] {
        if (auto front = weak.lock())
            front->presentViewController(browser, true);
    };
    if (top)
        dismissPresentedViewControllerFromViewController(*top, true, present);
    else
        present();
}

std::shared_ptr<HVQInteractiveViewDelegate> HVQiPadSectionFrontNavigator::interactiveViewDelegate()
{
    // Made on first use because weak_from_this gives an empty pointer until a shared_ptr owns the
    // navigator, which is not yet so in the constructor. Later calls hand out the same delegate.
    if (!m_interactiveViewDelegate)
        m_interactiveViewDelegate = std::make_shared<InteractiveViewDelegate>(weak_from_this());
    return m_interactiveViewDelegate;
}
