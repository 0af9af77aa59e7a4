/*
 * Looks after the ads, logging and videos of the article screen while it is read: delivered ads
 * are resized or lead to a sponsor header, scrolling decides what gets logged, and videos follow
 * the state of the app. An embedded web view is traced to its content in two lookups, first to the
 * attachment view holding it, then from that view to its multimedia. The list of logged
 * attachments and the bottom-of-article flag keep a later scroll from reporting the same thing
 * again. Callbacks that can outlive the screen hold it weakly and lock it first.
 */
#include "articles/HVQArticleViewController.h"

#include "ads/HVQAdContainerView.h"
#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdHelpers.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"
#include "ads/HVQDFPAdView.h"
#include "analytics/HVQAnalytics.h"
#include "articles/HVQiPhoneArticleHeaderView.h"
#include "foundation/ViewAdditions.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQSection.h"
#include "text/HVQTextViewAttachmentView.h"
#include "video/HVQInlineVideoPlayback.h"
#include "video/HVQVideoViewController.h"
#include "web/HVQPlaceHolderImageWebView.h"

#include "platform/core/DispatchQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

namespace {

// Posted by the app delegate when every player should stop (a call, the
// app going away).
constexpr std::string_view videoShouldPauseNotification = "HVQVideoViewControllerShouldPauseNotification";

// The YouTube player's own number for "playing".
constexpr long youTubePlaying = 1;

}

// --- Sponsored and flexible-width ads

void HVQArticleViewController::prepareDeliveredAdView(HVQAdView& adView)
{
    auto* dfp = dynamic_cast<HVQDFPAdView*>(&adView);
    if (!dfp)
        return;
    // The flexible-width test comes first, so an ad that is both flexible and sponsored is resized
    // and brings no sponsor header. Ad views of other classes have already passed through
    // untouched.
    if (dfp->isFlexAd()) {
        dfp->resizeFlexAdToScreenWidth();
    } else if (dfp->isSponsoredAd()) {
        if (m_headerView)
            m_headerView->setSponsored(true);
        requestSponsoredArticleHeader();
    }
}

void HVQArticleViewController::requestSponsoredArticleHeader()
{
    auto request = HVQAdRequest::requestWithAdType(
        18, m_section, m_article, static_cast<long>(interfaceOrientationBasedOnTraitCollection()));
    if (!request)
        return;
    request->setPresentingViewController(self());
    // The keywords are copied, changed and set back as a whole, so the ones the request already
    // carries survive and just pos is added or replaced.
    auto keywords = request->additionalKeywords();
    keywords["pos"] = "sponsT";
    request->setAdditionalKeywords(std::move(keywords));
    std::weak_ptr<HVQArticleViewController> weak = self();
    HVQAdFetcher::sharedFetcher().requestAdWithRequest(request, [weak](HVQAdResponse const& response) {
        // The reply can come after the screen or its header is gone, or with an error or no view;
        // the header then stays as it is.
        auto screen = weak.lock();
        if (!screen || !response.adView() || response.error() || !screen->m_headerView)
            return;
        screen->m_headerView->setSponsorView(response.adView()->viewHandle());
        if (screen->m_textView)
            screen->m_textView->setNeedsLayout();
    });
}

bool HVQArticleViewController::adViewShouldOpenLinkURL(HVQAdView& adView, std::string const& url)
{
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes two arguments.
    return ::adViewShouldOpenLinkURL(*this, adView, url);
}

// --- On-screen logging and the end of the article

bool HVQArticleViewController::shouldLogAttachmentView(HVQTextViewAttachmentView const& view) const
{
    if (!isViewWithinWindowBounds(&view))
        return false;
    // Logged views are held weakly: an expired entry locks to null, so it can't match a new view
    // that happens to get the old address.
    return std::none_of(m_loggedAttachmentViews.begin(), m_loggedAttachmentViews.end(),
        [&](auto const& logged) { return logged.lock().get() == &view; });
}

std::vector<std::shared_ptr<HVQTextViewAttachmentView>> HVQArticleViewController::sortedAdAttachmentViews() const
{
    std::vector<std::shared_ptr<HVQTextViewAttachmentView>> ads;
    if (!m_textView)
        return ads;
    for (auto const& attachment : m_textView->attachmentViews()) {
        if (std::dynamic_pointer_cast<HVQAdContainerView>(attachment->contentView()))
            ads.push_back(attachment);
    }
    // Place in the text, not in the list, gives the ads their numbers; the stable sort leaves two
    // ads at the same location in list order.
    std::stable_sort(ads.begin(), ads.end(),
        [](auto const& a, auto const& b) { return a->paragraphRange().location < b->paragraphRange().location; });
    return ads;
}

void HVQArticleViewController::logOnScreenArticleElements()
{
    if (!m_textView)
        return;
    // Logging never changes the text view's list; a copy keeps the walk safe
    // all the same.
    auto const attachments = m_textView->attachmentViews();
    std::vector<std::shared_ptr<HVQTextViewAttachmentView>> sorted;
    for (auto const& attachment : attachments) {
        if (!shouldLogAttachmentView(*attachment))
            continue;
        if (!std::dynamic_pointer_cast<HVQAdContainerView>(attachment->contentView()))
            continue;
        // Sorted when the first ad needs it, so a pass that finds no new ad on screen costs no
        // sort.
        if (sorted.empty())
            sorted = sortedAdAttachmentViews();
        // The position counts the article's ads from one, whether seen or not: with ads at
        // locations 40, 200 and 900, the one at 200 has index 1 and is logged as 2, even if it is
        // the first to show.
        auto const found = std::find(sorted.begin(), sorted.end(), attachment);
        auto const position = static_cast<unsigned>(found - sorted.begin()) + 1;
        HVQAnalytics::logArticleInlineAdServedWithPosition(position);
        m_loggedAttachmentViews.push_back(attachment);
    }
    // Entries whose views are gone are dropped, so the list doesn't grow as attachment views are
    // replaced.
    std::erase_if(m_loggedAttachmentViews, [](auto const& logged) { return logged.expired(); });
}

void HVQArticleViewController::logReachedBottomOfArticleAnalyticsIfNeededWithScrollView(ui::ScrollView& scrollView)
{
    if (m_articleBottomEventLogged)
        return;
    double const y = scrollView.contentOffset().y;
    auto const inset = scrollView.contentInset();
    bool const atBottom = y + static_cast<ui::View&>(scrollView).frame().height() + inset.top - inset.bottom
        >= scrollView.contentSize().height;
    if (!atBottom)
        return;
    HVQAnalytics::logBottomOfArticleEventWithArticle(
        m_article, m_section, static_cast<long>(interfaceOrientationBasedOnTraitCollection()));
    m_articleBottomEventLogged = true;
}

void HVQArticleViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate)
{
    // A drag that goes on gliding is left to scrollViewDidEndDecelerating(), so the offset is read
    // once the text has come to rest.
    if (!willDecelerate)
        logReachedBottomOfArticleAnalyticsIfNeededWithScrollView(scrollView);
}

void HVQArticleViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    logReachedBottomOfArticleAnalyticsIfNeededWithScrollView(scrollView);
    adjustVolumeForCurrentlyActiveVideoViewController();
}

// --- Inline and embedded social video

void HVQArticleViewController::adjustVolumeForCurrentlyActiveVideoViewController()
{
    auto const& player = m_activeVideoViewController;
    // isViewLoaded() is asked before view(), which could otherwise load the view just to look at
    // its superview. A player outside the view tree is left alone.
    if (player && player->isViewLoaded() && player->view()->superview())
        toggleAutopauseOrAdjustVolumeForVideoViewController(*this, *player);
}

void HVQArticleViewController::observeSocialVideoPauses()
{
    // Each call adds three more observers, so a second call would run the handlers twice. A strong
    // capture would let the notification center keep the screen alive for as long as they stay
    // registered.
    std::weak_ptr<HVQArticleViewController> weak = self();
    auto& center = core::NotificationCenter::defaultCenter();
    m_observers.push_back(center.addObserver(videoShouldPauseNotification, nullptr, [weak](core::Notification const&) {
        if (auto screen = weak.lock())
            screen->pauseCurrentlyPlayingSocialMediaVideoIfAny();
    }));
    m_observers.push_back(
        center.addObserver(ui::ApplicationDidEnterBackgroundNotification, nullptr, [weak](core::Notification const&) {
            if (auto screen = weak.lock())
                screen->applicationDidEnterBackground();
        }));
    m_observers.push_back(
        center.addObserver(ui::ApplicationDidBecomeActiveNotification, nullptr, [weak](core::Notification const&) {
            if (auto screen = weak.lock())
                screen->applicationDidBecomeActive();
        }));
}

void HVQArticleViewController::applicationDidEnterBackground()
{
    if (m_activeVideoViewController)
        m_activeVideoViewController->autopausePlayback();
}

void HVQArticleViewController::applicationDidBecomeActive()
{
    updateBreakingNewsIfNeeded();
    // After the player's own return from the background (it resumes at full
    // volume), so that how much of it shows has the last word.
    std::weak_ptr<HVQArticleViewController> weak = self();
    core::DispatchQueue::main().async([weak] {
        auto screen = weak.lock();
        if (screen && screen->m_activeVideoViewController)
            toggleAutopauseOrAdjustVolumeForVideoViewController(*screen, *screen->m_activeVideoViewController);
    });
}

void HVQArticleViewController::pauseCurrentlyPlayingSocialMediaVideoIfAny()
{
    if (m_interactiveController)
        m_interactiveController->pauseCurrentlyPlayingYouTubeVideo();
}

std::shared_ptr<HVQTextViewAttachmentView> HVQArticleViewController::textAttachmentViewForKey(
    ui::View const* view) const
{
    // Null stands for an unknown view as well as for an attachment view that no longer exists.
    auto found = m_sprinkledEmbeddedInteractives.find(view);
    return found == m_sprinkledEmbeddedInteractives.end() ? nullptr : found->second.lock();
}

std::shared_ptr<HVQMultimedia> HVQArticleViewController::correspondingSprinkleMultimedia(
    HVQTextViewAttachmentView const* view) const
{
    auto found = m_correspondingSprinkleMultimedia.find(view);
    return found == m_correspondingSprinkleMultimedia.end() ? nullptr : found->second;
}

bool HVQArticleViewController::isCurrentlyPlayingYouTubeWebViewOnScreen() const
{
    if (!m_interactiveController || !m_textView)
        return false;
    auto const& web = m_interactiveController->currentlyPlayingYouTubeWebView();
    auto attachment = web ? textAttachmentViewForKey(web.get()) : nullptr;
    if (!web || !attachment)
        return false;
    // The web view's frame is taken relative to its attachment view; its x
    // as it stands.
    auto const frame = web->frame();
    // With the attachment at 1200 and the web view at 10 inside it, 200 tall, the rectangle runs
    // from 1210 to 1410 in the text's coordinates. Bounds scrolled to 900 to 1500 meet it; bounds
    // starting at 1500 don't.
    gfx::Rect const rect { frame.minX(), attachment->frame().minY() + frame.minY(), frame.width(), frame.height() };
    return rect.intersects(m_textView->bounds());
}

void HVQArticleViewController::autoPauseCurrentlyPlayingSocialMediaOnlyIfOffScreen()
{
    if (!m_interactiveController)
        return;
    // A playing video whose attachment view can't be found counts as off screen, so it is paused
    // as well.
    if (m_interactiveController->youTubePlayerState() == youTubePlaying && !isCurrentlyPlayingYouTubeWebViewOnScreen())
        m_interactiveController->automaticallyPauseCurrentlyPlayingYouTubeVideo();
}

void HVQArticleViewController::resumeAutoPausedYouTubeVideoIfOnScreen()
{
    if (!m_interactiveController)
        return;
    // Picks up just what the automatic pause stopped; a video not marked that way stays as it is
    // when it scrolls back into view.
    if (m_interactiveController->isCurrentlyPlayingYouTubeWebViewAutomaticallyPaused()
        && isCurrentlyPlayingYouTubeWebViewOnScreen())
        m_interactiveController->resumeAutomaticallyPausedCurrentlyPlayingYouTubeVideo();
}

void HVQArticleViewController::articleEmbeddedInteractiveWebViewDidNavigate(web::WebView& webView)
{
    auto attachment = textAttachmentViewForKey(&webView);
    auto media = attachment ? correspondingSprinkleMultimedia(attachment.get()) : nullptr;
    // A failed lookup leaves a null pointer, and the cast of null is null, so the one check below
    // covers a missing attachment, missing media and media of another class.
    auto interactive = std::dynamic_pointer_cast<HVQArticleInteractive>(media);
    if (!interactive)
        return;
    std::string const name = interactive->name().empty() ? interactive->title() : interactive->name();
    HVQAnalytics::logArticleInteractiveViewedWithName(name, std::string(interactive->analyticsType()),
        interactive->url(), m_section ? std::optional(m_section->analyticsTitle()) : std::nullopt);
}
