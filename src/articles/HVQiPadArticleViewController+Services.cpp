/*
 * Handles what a reader can do with an open page: share or look up selected text, refresh a
 * breaking news article, play inline video and hand the article to another device. A menu action
 * passes through canPerformAction before it is run, and both text actions start from the article
 * text view's selection. Inline players are created on request and remembered weakly by video. The
 * playback notifications then decide which player is held in m_currentlyActiveVideoViewController,
 * and later requests and volume changes read that field. A breaking news answer is brought to the
 * main queue before it touches the page.
 */
#include "articles/HVQArticleTextViewAdditions.h"
#include "articles/HVQiPadArticleViewController.h"

#include "alerts/HVQBreakingNewsAlertManager.h"
#include "config/HVQDefaults.h"
#include "extensions/HVQHandoff.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQOverlayViewController.h"
#include "foundation/ViewAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQMultimedia.h"
#include "model/HVQSection.h"
#include "model/HVQVideoAsset.h"
#include "network/HVQNetworkReachability.h"
#include "video/HVQInlineVideoPlayback.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/PopoverController.h"

namespace {

// These names are compared as plain strings. The find action must stay the same text as the menu
// item added in viewDidLoad, or choosing that item does nothing.
constexpr std::string_view shareQuoteAction = "shareQuote:";
constexpr std::string_view findAllAction = "findAllSelectedTextWithSender:";

}

// The base class is not consulted, so an action other than these two is refused here.
bool HVQiPadArticleViewController::canPerformAction(std::string_view action, void const*) const
{
    if (action != shareQuoteAction && action != findAllAction)
        return false;
    auto textView = articleTextView();
    return textView && textView->selectedRange().length > 0;
}

void HVQiPadArticleViewController::performAction(std::string_view action, void const* sender)
{
    // The selection can be gone by the time the action arrives, so the check is repeated before
    // acting.
    if (!canPerformAction(action, sender))
        return;
    // The check above let just two names through, so whatever is not the share action is the find
    // action.
    if (action == shareQuoteAction)
        shareQuote();
    else
        findAllSelectedTextWithSender(nullptr);
}

ui::StatusBarStyle HVQiPadArticleViewController::preferredStatusBarStyle() const
{
    // With nothing presented the cast gets null and gives null, which selects the default style.
    return dynamic_cast<HVQOverlayViewController const*>(presentedViewController().get())
        ? ui::StatusBarStyle::LightContent
        : ui::StatusBarStyle::Default;
}

// The text view shows more than the body (header labels, the text after
// it), and its own text is what the reader selected.
std::string HVQiPadArticleViewController::selectedQuote() const
{
    auto textView = articleTextView();
    return textView ? selectedTextOfTextView(*textView) : std::string();
}

void HVQiPadArticleViewController::shareQuote()
{
    auto textView = articleTextView();
    if (!m_article || !textView)
        return;
    // The quote goes into the article first, because the call for the activity items takes no
    // quote of its own.
    m_article->setSelectedQuoteToShare(selectedQuote());
    auto sheet = core::make<ui::ActivityViewController>(m_article->shareQuoteActivityItems());
    sheet->setExcludedActivityTypes(m_article->excludedActivityTypes());
    // Without a handler the sheet gets no completion callback. The lambda holds its own copy of
    // the handler, since it runs after this method has returned, and a missing activity type is
    // reported as an empty string.
    if (auto handler = m_article->analyticsHandlerForSectionTitle(m_section ? m_section->title() : "", std::nullopt))
        sheet->setCompletionWithItemsHandler([handler](std::optional<std::string> type, bool completed, auto const&,
                                                 auto const&) { handler(type.value_or(std::string()), completed); });

    // The last line of the selection, unless a line covers all that shows.
    gfx::Rect anchor;
    auto const selected = textView->selectedRange();
    // The range runs from the start to the end of the selection: location 10 with length 5 gives
    // 10 to 15. If no range can be made, there are no rectangles and the anchor stays a default
    // one.
    auto const range = textView->textRange({ selected.location }, { selected.location + selected.length });
    auto const rects = range ? textView->selectionRects(*range) : std::vector<ui::TextSelectionRect> {};
    if (!rects.empty()) {
        anchor = rects.back().rect;
        auto const visible = textView->currentlyVisibleContentViewRect();
        // A rectangle that contains the whole visible area replaces the last one as anchor,
        // because the last line may then lie off screen. If several do, the latest in the list
        // wins.
        for (auto const& rect : rects)
            if (rect.rect.contains(visible))
                anchor = rect.rect;
    }
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    // The source view and rectangle tell the popover where to point, so they are set before the
    // sheet is presented.
    if (auto* popover = sheet->popoverPresentationController()) {
        popover->setSourceView(textView);
        popover->setSourceRect(anchor);
    }
    presentViewController(sheet, true);
}

void HVQiPadArticleViewController::displaySponsorHeaderView()
{
    auto& view = articleView();
    // The flag and the layout request come first, then the header fades in over 0.3 seconds.
    // Without a header the flag still stays set.
    view.setIsSponsoredBy(true);
    view.setNeedsLayout();
    if (auto const& header = view.sponsoredByHeaderView())
        ui::View::animate(0.3, [header] { header->setAlpha(1); });
}

void HVQiPadArticleViewController::updateBreakingNewsIfNeeded()
{
    if (m_article && m_article->hasActiveBreakingNewsAlert())
        checkForUpdatesWithBreakingNewsArticle(m_article);
}

void HVQiPadArticleViewController::checkForUpdatesWithBreakingNewsArticle(std::shared_ptr<HVQArticle> const&)
{
    // Offline, the reader gets a message and the page keeps the article it has.
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::displayCompletedWithMessage(
            core::Bundle::main().localizedString("No Internet Connection", ""), nullptr);
        return;
    }
    // A weak reference, so that a request still under way does not keep a closed page alive.
    std::weak_ptr<HVQiPadArticleViewController> weak = self();
    // The manager may answer on any queue.
    HVQBreakingNewsAlertManager::sharedManager().updateBreakingNewsArticle(
        m_article, [weak](std::shared_ptr<HVQArticle> const& fresh) {
            // Both values are copied into the operation, because the reference to the fresh
            // article may not outlast the callback.
            core::OperationQueue::mainQueue()->addOperation([weak, fresh] {
                auto page = weak.lock();
                if (!page)
                    return;
                // No fresh article came back: the label is set up again and the text stays as it
                // was.
                if (!fresh) {
                    page->configureBreakingNewsLabel();
                    return;
                }
                page->setArticle(fresh);
                auto pageView = page->view();
                // The picture of the old text must be taken before configureText replaces it. It
                // is then laid over the new text at 0.4 opacity, faded to 0 and removed, and
                // without a picture the text changes at once.
                auto snapshot = snapshotView(*pageView);
                if (snapshot)
                    snapshot->setAlpha(0.4);
                page->configureText();
                if (!snapshot)
                    return;
                pageView->addSubview(snapshot);
                ui::View::animate(
                    0.3, [snapshot] { snapshot->setAlpha(0); }, [snapshot](bool) { snapshot->removeFromSuperview(); });
            });
        });
}

// --- Inline video players

std::shared_ptr<HVQVideoViewController> HVQiPadArticleViewController::videoViewControllerForVideo(
    std::shared_ptr<HVQVideoAsset> const& video, unsigned origin)
{
    if (!video)
        return nullptr;
    // The active player is matched by video ID, so another asset object for the same video gets
    // the player already running instead of a second one.
    if (auto const& active = m_currentlyActiveVideoViewController)
        if (auto const& playing = active->currentVideoAsset(); playing && playing->videoID() == video->videoID())
            return active;
    // Entries whose video or player is gone are dropped first, so the search below meets live
    // pairs.
    std::erase_if(m_videoViewControllerForVideo,
        [](auto const& entry) { return entry.first.expired() || entry.second.expired(); });
    // Here the match is by object, not by ID.
    for (auto const& [key, value] : m_videoViewControllerForVideo)
        if (key.lock() == video)
            return value.lock();
    auto player = HVQVideoViewController::videoViewControllerForVideoAsset(video, HVQVideoContextArticle, origin);
    player->setDelegate(std::static_pointer_cast<HVQVideoViewControllerDelegate>(self()));
    player->setVideoSource(m_section ? m_section->uniqueFeedName() : std::string());
    // videoPlaybackBegan reads this setting and pauses the earlier player only if it is on.
    player->setDisplayEndSlateWhenOtherVideoPlayerStartsPlaying(true);
    // The ad type is changed only when ads are not handled by the server. Either the video or the
    // article can turn them off, and an article with no value set counts as not having done so.
    if (!HVQDefaults::shouldHandleVideoAdsServerSide()) {
        auto const* media = dynamic_cast<HVQMultimedia const*>(video.get());
        bool const videoWithoutAds = media && media->adsDisabled();
        bool const articleWithoutAds = m_article && m_article->adsDisabled().value_or(false);
        if (videoWithoutAds || articleWithoutAds)
            player->setAdType(0);
    }
    // The list holds the player weakly, so the caller has to keep the returned player alive.
    m_videoViewControllerForVideo.emplace_back(video, player);
    return player;
}

std::vector<std::shared_ptr<HVQVideoViewController>> HVQiPadArticleViewController::inlineVideoViewControllers() const
{
    std::vector<std::shared_ptr<HVQVideoViewController>> players;
    // Dead pairs are skipped but left in the list, as this method is const.
    // videoViewControllerForVideo removes them.
    for (auto const& [key, value] : m_videoViewControllerForVideo)
        if (auto player = value.lock(); player && !key.expired())
            players.push_back(std::move(player));
    return players;
}

void HVQiPadArticleViewController::videoPlaybackBegan(core::Notification const& notification)
{
    // Only the page's own players: those of other screens post too.
    std::shared_ptr<HVQVideoViewController> player;
    for (auto const& child : childViewControllers())
        if (auto candidate = std::dynamic_pointer_cast<HVQVideoViewController>(child);
            candidate && static_cast<void const*>(candidate.get()) == notification.object)
            player = std::move(candidate);
    if (!player)
        return;
    // While another screen is presented over the page, a different player that starts is not
    // recorded as active. The earlier one is forgotten without being paused.
    if (presentedViewController()) {
        if (player != m_currentlyActiveVideoViewController)
            m_currentlyActiveVideoViewController.reset();
        return;
    }
    // The one that played before gives way (its end slate shows).
    if (auto const& previous = m_currentlyActiveVideoViewController;
        previous && previous != player && previous->displayEndSlateWhenOtherVideoPlayerStartsPlaying())
        previous->pause();
    m_currentlyActiveVideoViewController = player;
}

void HVQiPadArticleViewController::videoPlaybackStopped(core::Notification const& notification)
{
    // A stop from a player other than the active one changes nothing.
    if (m_currentlyActiveVideoViewController
        && notification.object == static_cast<void const*>(m_currentlyActiveVideoViewController.get()))
        m_currentlyActiveVideoViewController.reset();
}

void HVQiPadArticleViewController::adjustVolumeForCurrentlyActiveVideoViewController()
{
    // The local copy keeps the player alive through the call, even if the field is cleared
    // meanwhile.
    auto player = m_currentlyActiveVideoViewController;
    if (!player)
        return;
    // viewIfLoaded avoids loading a view just to adjust it, and a player whose view is not in a
    // view tree is left alone.
    if (auto const* playerView = player->viewIfLoaded(); playerView && playerView->superview())
        toggleAutopauseOrAdjustVolumeForVideoViewController(*this, *player);
}

// --- Handoff

void HVQiPadArticleViewController::updateActivity(sys::UserActivity& activity)
{
    HVQHandoff::updateArticleUserActivity(activity, m_article.get(), m_section.get());
}

// The activity is filled in at save time, so it describes the article the page holds now, which
// setArticle may have changed since didInit.
void HVQiPadArticleViewController::userActivityWillSave(sys::UserActivity& activity) { updateActivity(activity); }
