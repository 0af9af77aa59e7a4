// What the front presents besides articles: the in-app browser for web
// pages and full-screen interactives, styled by whose site it shows; the
// search popover; the share menu of a long-pressed multimedia cell; the
// missed-stories strip; the inline players.
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "fronts/HVQSectionsPanelPresenter.h"
#include "fronts/HVQiPadMultimediaSectionFrontCell.h"

#include "config/HVQConfiguration.h"
#include "data/HVQDataManager.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQPopoverController.h"
#include "foundation/StringAdditions.h"
#include "foundation/ViewControllerAdditions.h"
#include "media/HVQMediaView.h"
#include "model/HVQArticle.h"
#include "model/HVQContentWhatYouMissedGroup.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"
#include "text/ActivityViewControllerAdditions.h"
#include "web/HVQWebViewController.h"

#include "platform/core/Bundle.h"
#include "platform/core/URL.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"

namespace {

// The publisher's own web domain, the one the deep-link router whitelists.
constexpr std::string_view publisherWebDomain = "hovaquin.example";

}

// Accepts the bare domain or a true subdomain, in either letter case. The answer decides in
// setupStyleForWebViewController whether a page gets the full-screen treatment.
bool HVQiPadSectionFrontViewController::isPublisherHost(std::string_view host)
{
    // A host that merely contains the domain ("hovaquin.example.other.test")
    // is someone else's site.
    if (isEqualToCaseInsensitiveString(host, publisherWebDomain))
        return true;
    std::string const subdomain = "." + std::string(publisherWebDomain);
    return host.size() > subdomain.size()
        && isEqualToCaseInsensitiveString(host.substr(host.size() - subdomain.size()), subdomain);
}

// Takes either a browser or the navigation controller wrapped around one. A URL that cannot be
// parsed is treated like a foreign site and gets the page sheet.
void HVQiPadSectionFrontViewController::setupStyleForWebViewController(
    ui::ViewController& controller, std::string const& url)
{
    auto parsed = core::URL::parse(url);
    if (parsed && isPublisherHost(parsed->host())) {
        controller.setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
        controller.setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
        auto* browser = dynamic_cast<HVQWebViewController*>(&controller);
        // The modal factory hands out a navigation controller, so the browser is its top
        // controller. If that is some other kind of controller, or there is none, the cast gives
        // null and only the title step is skipped.
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(&controller))
            browser = dynamic_cast<HVQWebViewController*>(navigation->topViewController().get());
        if (browser)
            browser->setOverriddenTitle("");
        return;
    }
    controller.setModalPresentationStyle(ui::ModalPresentationStyle::PageSheet);
}

// Shows the page as a sheet whatever its host, so setupStyleForWebViewController is not consulted
// here.
void HVQiPadSectionFrontViewController::marketsBannerViewShouldOpenURL(
    HVQMarketsReusableBannerView&, std::string const& url)
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::offlineInternetRequiredAlertView()->show();
        return;
    }
    auto browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(url);
    if (!browser)
        return;
    browser->setModalPresentationStyle(ui::ModalPresentationStyle::PageSheet);
    presentViewController(browser, true);
}

// Shows the interactive above the front, after clearing away whatever the top controller of the
// navigation stack still presents. Being offline is reported with an alert, while an empty URL
// ends the call silently.
void HVQiPadSectionFrontViewController::presentFullscreenInteractiveWithURL(
    std::string const& url, std::string const& shareURL, std::shared_ptr<HVQArticle> const& articleToSave)
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::offlineInternetRequiredAlertView()->show();
        return;
    }
    if (url.empty())
        return;
    std::shared_ptr<ui::NavigationController> browser;
    // With a share URL the browser keeps the style its factory gave it. Only without one is the
    // style picked by the host of the page.
    if (!shareURL.empty()) {
        browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(url, shareURL, articleToSave);
    } else {
        browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(url, {}, articleToSave);
        if (browser)
            setupStyleForWebViewController(*browser, url);
    }
    if (!browser)
        return;
    auto* navigation = navigationController();
    auto top = navigation ? navigation->topViewController() : nullptr;
    // The callback may run after the dismissal has finished, when the front could be gone. It
    // holds the front weakly and the browser strongly, so the browser survives until then and
    // nothing is presented from a dead front.
    std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
    auto present = [weak, browser] {
        if (auto front = weak.lock())
            front->presentViewController(browser, true);
    };
    if (top)
        dismissPresentedViewControllerFromViewController(*top, true, present);
    else
        present();
}

// The one place where the front's popovers are dressed. With the front as delegate, closing a
// popover reaches popoverControllerDidDismissPopover, whether it held the search or a share sheet;
// callers keep the result in m_popoverViewController.
std::shared_ptr<ui::PopoverController> HVQiPadSectionFrontViewController::makePopover(
    std::shared_ptr<ui::ViewController> content)
{
    auto popover = std::make_shared<HVQPopoverController>(std::move(content));
    popover->setBackgroundColor(gfx::Color::whiteColor());
    popover->setDelegate(std::static_pointer_cast<ui::PopoverControllerDelegate>(self()));
    return popover;
}

// --- Search

void HVQiPadSectionFrontViewController::presentSearchControllerAnimated(bool animated)
{
    // The search controller is made once and reused by later calls, which lets a search survive a
    // visit to an article. popoverControllerDidDismissPopover drops it when the reader closes the
    // search.
    if (!m_searchViewController) {
        m_searchViewController = core::make<HVQiPadSearchContainerViewController>();
        m_searchViewController->setDelegate(
            std::static_pointer_cast<HVQiPadSearchContainerViewControllerDelegate>(self()));
    }
    // Works as a toggle: with any popover up, a share sheet included, the call closes it and opens
    // nothing. A further call is then needed to get the search.
    if (m_popoverViewController && m_popoverViewController->isPopoverVisible()) {
        m_popoverViewController->dismissPopover(true);
        return;
    }
    if (!m_searchBarButtonItem)
        return;
    m_popoverViewController = makePopover(m_searchViewController);
    m_popoverViewController->presentPopoverFromBarButtonItem(
        *m_searchBarButtonItem, ui::PopoverArrowDirectionAny, animated);
    // Undone in popoverControllerDidDismissPopover, which resumes the player once the popover is
    // closed.
    autopauseActiveVideo();
    // Cleared only once the popover has been presented. The earlier returns leave the request to
    // reopen the search standing.
    m_presentSearchViewControllerOnAppear = false;
}

void HVQiPadSectionFrontViewController::popoverControllerDidDismissPopover(ui::PopoverController& popover)
{
    // Closed by a tap outside: the next search starts afresh.
    if (m_searchViewController && popover.contentViewController() == m_searchViewController)
        m_searchViewController = nullptr;
    // Only a player the front paused by itself goes on; one that is not marked as autopaused stays
    // as it is.
    if (m_currentlyActiveVideoViewController && m_currentlyActiveVideoViewController->isAutopaused())
        m_currentlyActiveVideoViewController->resumePlaybackIfPossible();
}

void HVQiPadSectionFrontViewController::presentArticleFromSearchController(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQSection> const& section, HVQiPadSearchContainerViewController&)
{
    setNavigationBarTransparent(false);
    // Marks the search to be shown again when the reader comes back from the article.
    // presentSearchControllerAnimated clears the mark when it shows the popover.
    m_presentSearchViewControllerOnAppear = true;
    presentArticle(article, section,
        core::Value::dictionary({ { "referringSource", core::Value(std::string(HVQSearchReferringSource)) } }), false);
}

// --- The share menu

void HVQiPadSectionFrontViewController::longPressDidRecognize(ui::GestureRecognizer& recognizer)
{
    // A long press reports several states as the finger stays down, moves and lifts. Reacting to
    // the first alone opens the menu once per press.
    if (recognizer.state() != ui::GestureRecognizerState::Began || !m_collectionView)
        return;
    auto* cell = dynamic_cast<HVQiPadMultimediaSectionFrontCell*>(recognizer.view());
    if (!cell)
        return;
    // The index path is remembered rather than the cell, since the reader picks Share some time
    // later and the cell may by then serve another item.
    m_pressedIndexPath = m_collectionView->indexPathForCell(*cell);
    auto& menu = ui::MenuController::shared();
    // The cell must be first responder before the menu shows, so that the menu's action can travel
    // up the responder chain from the cell to canPerformAction and performAction of this
    // controller.
    cell->becomeFirstResponder();
    menu.setMenuItems({ ui::MenuItem {
        core::Bundle::main().localizedString("Share", "Share"), std::string(HVQShareItemMenuAction) } });
    auto const& media = cell->mediaView();
    // The rectangle is given in the cell's coordinates. A cell without a media view yields an
    // empty rectangle, which puts the menu at the cell's origin.
    menu.setTargetRect(media ? media->frame() : gfx::Rect {}, cell);
    menu.setMenuVisible(true, true);
}

// Has to accept the same action that performAction handles: the menu asks here first and leaves
// out items nobody accepts.
bool HVQiPadSectionFrontViewController::canPerformAction(std::string_view action, void const* sender) const
{
    return action == HVQShareItemMenuAction || ui::ViewController::canPerformAction(action, sender);
}

void HVQiPadSectionFrontViewController::performAction(std::string_view action, void const* sender)
{
    if (action == HVQShareItemMenuAction)
        shareItemMenuButtonWasPressed();
    else
        ui::ViewController::performAction(action, sender);
}

void HVQiPadSectionFrontViewController::shareItemMenuButtonWasPressed()
{
    if (!m_pressedIndexPath || !m_collectionView)
        return;
    if (HVQConfiguration::isAppleDemoConfiguration()) {
        HVQAlertView::alertAppleDemoWithOKButton()->show();
        return;
    }
    // The cell is looked up afresh from the remembered path. It may have scrolled away or be of
    // another kind, and then there is nothing to share or to anchor the popover to.
    auto cell = std::dynamic_pointer_cast<HVQiPadMultimediaSectionFrontCell>(
        m_collectionView->cellForItemAtIndexPath(*m_pressedIndexPath));
    if (!cell || !cell->multimedia())
        return;
    auto section = m_layout->sectionAtIndex(m_pressedIndexPath->section);
    auto sheet = activityViewControllerForItemProvider(*cell->multimedia(), section.get());
    // An open popover is closed instead of being replaced, and the sheet just built is dropped.
    if (m_popoverViewController && m_popoverViewController->isPopoverVisible()) {
        m_popoverViewController->dismissPopover(true);
        return;
    }
    m_popoverViewController = makePopover(sheet);
    auto const& media = cell->mediaView();
    m_popoverViewController->presentPopoverFromRect(
        media ? media->frame() : gfx::Rect {}, *cell, ui::PopoverArrowDirectionAny, true);
    autopauseActiveVideo();
}

// --- The missed-stories strip

void HVQiPadSectionFrontViewController::willReturnToSectionFrontFromArticle(std::shared_ptr<HVQArticle> const& article)
{
    if (!article || !m_whatYouMissedCollectionViewController)
        return;
    auto const& group = m_whatYouMissedCollectionViewController->whatYouMissedGroup();
    if (!group)
        return;
    auto const& articles = group->articles();
    // The search compares pointers, so the article has to be the very object the group holds. A
    // separate object for the same story does not cause a reload.
    if (std::find(articles.begin(), articles.end(), article) == articles.end())
        return;
    // The article just read drops out of the strip.
    if (auto collection = m_whatYouMissedCollectionViewController->collectionView())
        collection->reloadData();
}

void HVQiPadSectionFrontViewController::whatYouMissedControllerDidSelectArticle(
    HVQWhatYouMissedCollectionViewController&, std::shared_ptr<HVQArticle> const& article)
{
    // A story from the strip opens within the top news section, whichever section it was first
    // filed under.
    auto section = HVQDataManager::sharedDataManager()->sectionByFeedName(std::string(HVQTopNewsFeedName));
    presentArticle(article, section,
        core::Value::dictionary({ { "referringSource", core::Value(std::string(HVQWhatYouMissedReferringSource)) } }),
        false);
}

void HVQiPadSectionFrontViewController::updateWhatYouMissedCollectionViewLayout()
{
    if (!m_whatYouMissedCollectionViewController)
        return;
    auto collection = m_whatYouMissedCollectionViewController->collectionView();
    if (!collection)
        return;
    // The layout takes the orientation when it is built, so a rotation needs a new one rather than
    // a change to the old.
    auto layout = std::make_shared<HVQWhatYouMissedCollectionViewLayout>(interfaceOrientationBasedOnTraitCollection());
    collection->collectionViewLayout().invalidateLayout();
    collection->setCollectionViewLayout(layout);
    // A switch of layout would leave the strip at its old scroll position; it goes back to its
    // start, with a gap of 10 points before the first story.
    collection->setContentOffset(gfx::Point { -10, 0 });
}

// --- Inline players

std::shared_ptr<HVQVideoViewController> HVQiPadSectionFrontViewController::videoViewControllerForVideo(
    std::shared_ptr<HVQNewsVideo> const& video, unsigned origin)
{
    if (!video)
        return nullptr;
    // Videos without an id are never taken for one another.
    auto const& active = m_currentlyActiveVideoViewController;
    auto const id = video->videoID();
    // Handing back the active player lets a video carry on where it is when its cell is built
    // again. In that case the origin passed in has no effect.
    if (active && active->currentVideoAsset() && !id.empty() && active->currentVideoAsset()->videoID() == id)
        return active;
    auto player = HVQVideoViewController::videoViewControllerForVideoAsset(video, HVQVideoContextSectionFront, origin);
    player->setDelegate(std::static_pointer_cast<HVQVideoViewControllerDelegate>(self()));
    return player;
}

void HVQiPadSectionFrontViewController::videoViewControllerDidTapShare(HVQVideoViewController& player)
{
    presentMultimediaShareOverlayForVideoController(player);
}

void HVQiPadSectionFrontViewController::presentMultimediaShareOverlayForVideoController(HVQVideoViewController& player)
{
    // An asset of another kind, or no asset, leaves the share button without effect, because the
    // sheet is built from a HVQNewsVideo.
    auto video = std::dynamic_pointer_cast<HVQNewsVideo>(player.currentVideoAsset());
    if (!video)
        return;
    auto section = currentlyDisplayedSection();
    m_popoverViewController = makePopover(activityViewControllerForItemProvider(*video, section.get()));
    auto const& shown = player.view();
    // The anchor is the player's own bounds, since the rectangle is read in the coordinates of the
    // view passed with it. The cell's share menu passes the media view's frame instead, because
    // there the view is the cell.
    m_popoverViewController->presentPopoverFromRect(shown->bounds(), *shown, ui::PopoverArrowDirectionAny, true);
}

// --- "+ Add More Sections"

void HVQiPadSectionFrontViewController::handleAddSectionsTap(ui::GestureRecognizer& recognizer)
{
    // A recognizer can call with other states as well; waiting for the end opens the panel once,
    // when the tap is complete.
    if (recognizer.state() == ui::GestureRecognizerState::Ended)
        HVQSectionsPanelPresenter::open(true);
}
