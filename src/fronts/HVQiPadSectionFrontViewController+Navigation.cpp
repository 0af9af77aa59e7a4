// Moving about the front: switching to a section, the single-section push,
// where a drag comes to rest, the bar over the front, and keeping the
// reader's place across rotations and the pager.
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "fronts/HVQFrontSavedArticles.h"
#include "fronts/HVQSectionsPanelPresenter.h"
#include "fronts/HVQiPadSectionFrontHeaderView.h"
#include "fronts/HVQiPadSingleSectionFrontViewController.h"

#include "analytics/HVQAnalytics.h"
#include "data/HVQDataManager.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQNamedImages.h"
#include "foundation/HVQOverlayViewController.h"
#include "foundation/ObjectAdditions.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQFontAdditions.h"
#include "video/HVQInlineVideoPlayback.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/gfx/ImageContext.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ViewControllerTransitioning.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

// Headers closer than this below the drag's target pull the target to them.
constexpr double snapDistance = 300;
constexpr double switchFadeDuration = 0.3;
// Gives the animated pop time to end before switchToSection is tried again.
constexpr double switchAfterPopDelay = 0.5;

// Compares addresses, not names: another object for the same section counts as absent and gives
// -1. Callers either test for that or pass it to scrollToSectionAtIndex, which ignores it.
long indexOfSection(HVQiPadSectionFrontViewController::Sections const& sections, HVQSection const& section)
{
    auto found = std::find_if(
        sections.begin(), sections.end(), [&](auto const& candidate) { return candidate.get() == &section; });
    return found == sections.end() ? -1 : static_cast<long>(found - sections.begin());
}

// The view as it is now, in an image view of its frame.
std::shared_ptr<ui::ImageView> snapshotOfView(ui::View& view)
{
    auto snapshot = core::make<ui::ImageView>(view.frame());
    // If rendering fails the image view stays empty, and the jump beneath it is merely not hidden.
    if (auto image = ui::Renderer::renderView(view); image.ok())
        snapshot->setImage(image.value());
    return snapshot;
}

std::shared_ptr<gfx::Image const> transparentBarImage()
{
    // Built once and shared by later calls. Nothing is drawn into the context, so its one pixel
    // stays clear, and the insets let it stretch to the size of the bar.
    static std::shared_ptr<gfx::Image const> const image = [] {
        gfx::ImageContext context(gfx::Size { 1, 1 }, false, 1);
        auto pixel = context.image();
        return pixel ? std::shared_ptr<gfx::Image const>(pixel->resizable(gfx::EdgeInsets { 0.5, 0.5, 0.5, 0.5 }))
                     : nullptr;
    }();
    return image;
}

}

// --- Sections on the front

bool HVQiPadSectionFrontViewController::homepageNeedsToBeMovedToFrontOfSections(Sections const& sections) const
{
    // An empty list has nothing to move and counts as in order.
    return !sections.empty() && !sections.front()->isTopNews();
}

// The removed top-news section goes back first, so the front keeps the
// reader's edition; without one the current edition's top news is put first.
HVQiPadSectionFrontViewController::Sections
HVQiPadSectionFrontViewController::sectionsByMovingHomepageToFrontOfSections(Sections const& sections) const
{
    // Works on a copy, so the caller's list keeps its order.
    Sections moved = sections;
    // The three values stay at -1 in the logged event when the list holds no top news.
    std::string index = "-1";
    std::string hvqRank = "-1";
    std::string userRank = "-1";
    std::shared_ptr<HVQSection> topNews;
    auto top = std::find_if(moved.begin(), moved.end(), [](auto const& section) { return section->isTopNews(); });
    if (top != moved.end()) {
        // Position and ranks are read before the erase, which invalidates the iterator. Top news
        // at index 3 is logged as 3 and ends at 0, while the sections from 0 to 2 move to 1 to 3.
        index = std::to_string(top - moved.begin());
        hvqRank = std::to_string((*top)->hvqRank().value_or(-1));
        userRank = std::to_string((*top)->userRank().value_or(-1));
        topNews = *top;
        moved.erase(top);
    }
    if (!topNews)
        topNews = HVQDataManager::sharedDataManager()->topNewsSectionForCurrentEdition();
    // The data manager may have no top news either; the list is then returned as it came.
    if (topNews)
        moved.insert(moved.begin(), topNews);
    // Logged on every call, even for a list already in order, so
    // homepageNeedsToBeMovedToFrontOfSections is the test to make beforehand.
    HVQAnalytics::logEvent("Top News Out Of Order",
        core::Value::dictionary({ { "Index", core::Value(index) }, { "hvq-rank", core::Value(hvqRank) },
            { "user-rank", core::Value(userRank) } }));
    return moved;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQiPadSectionFrontViewController::topMostOnscreenAttributes() const
{
    if (!m_collectionView)
        return nullptr;
    gfx::Rect visible { 0, m_collectionView->contentOffset().y, m_collectionView->bounds().width(),
        m_collectionView->bounds().height() };
    // The first cell in the layout's own order counts as the topmost, so the result rests on that
    // order. Records that are not cells, such as headers, are passed over.
    for (auto const& record : m_layout->layoutAttributesForElementsInRect(visible)) {
        if (record->category == ui::CollectionElementCategory::Cell)
            return std::dynamic_pointer_cast<HVQCollectionViewAttributes>(record);
    }
    return nullptr;
}

std::shared_ptr<HVQSection> HVQiPadSectionFrontViewController::currentlyDisplayedSection() const
{
    auto top = topMostOnscreenAttributes();
    // Null when no cell is in view, which callers have to expect.
    return top ? m_layout->sectionAtIndex(top->indexPath.section) : nullptr;
}

void HVQiPadSectionFrontViewController::scrollToSectionAtIndex(long index, bool)
{
    auto const& headers = m_layout->headerAttributes();
    // Also catches the -1 that indexOfSection gives for a section that is not on the front.
    if (index < 0 || index >= static_cast<long>(headers.size()) || !m_collectionView)
        return;
    m_collectionView->setContentOffset(gfx::Point { 0, headers[static_cast<std::size_t>(index)]->frame.minY() });
}

// --- Switching

void HVQiPadSectionFrontViewController::switchToSection(std::shared_ptr<HVQSection> const& section)
{
    // A section that is not on the front is pushed as a screen of its own. One that is on the
    // front, but under another screen, is reached by popping and calling this method again.
    // Otherwise the front jumps to it in place.
    if (!section)
        return;
    // The scroll below is the reader's choice, not a platter view.
    m_lastLoggedAnalyticsSectionTitle = section->analyticsTitle();
    long const index = indexOfSection(m_sections, *section);
    if (index < 0) {
        pushModalSection(section);
        return;
    }
    auto* navigation = navigationController();
    // Two or more controllers mean that a screen lies over the root. Once the pop is done the
    // count is one, and the repeated call gets past this test.
    if (navigation && navigation->viewControllers().size() >= 2) {
        navigation->popToRootViewController(true);
        // The front may be gone when the delay ends, so the block does not hold it.
        std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
        dispatchAfter(switchAfterPopDelay, [weak, section] {
            if (auto front = weak.lock())
                front->switchToSection(section);
        });
        return;
    }
    // The toggle would close a section that is already open, hence the first test. Expanding comes
    // before the scroll, which reads the header positions from the layout.
    if (!sectionIsExpanded(*section) && m_expander->sectionShouldExpand(*section))
        m_expander->toggleExpandedForSection(*section);
    // The jump happens under a picture of the old place, which then fades.
    auto cover = snapshotOfView(*view());
    // The snapshot was made with the view's frame, which is in its parent's coordinates. As a
    // subview it needs the bounds: with the view at 64 in its parent, the picture would otherwise
    // sit 64 too low.
    cover->setFrame(view()->bounds());
    view()->addSubview(cover);
    if (section->isVideoSection())
        m_navigator->forgetViewedVideo();
    scrollToSectionAtIndex(index, false);
    // The cover lies over the whole front, so the option keeps touches working during the fade. It
    // must be removed at the end, since at zero alpha it would still be a subview.
    ui::View::animate(
        switchFadeDuration, 0, ui::AnimationOptionAllowUserInteraction, [cover] { cover->setAlpha(0); },
        [cover](bool) { cover->removeFromSuperview(); });
}

void HVQiPadSectionFrontViewController::pushModalSection(std::shared_ptr<HVQSection> const& section)
{
    if (!section)
        return;
    // A section that already has content can be opened offline; only an empty one gets the alert.
    if (!section->hasContent() && !HVQNetworkReachability::isOnline()) {
        HVQAlertView::offlineEmptySectionAlertView()->show();
        return;
    }
    // The front's clear bar gets its background back before the new screen comes in under it.
    setNavigationBarTransparent(false);
    styleNavigationBarForSection(*section);
    auto single = core::make<HVQiPadSingleSectionFrontViewController>();
    single->setSection(section);
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // The pop goes without animation so that the push is the only movement seen. The stack then
    // holds the root and this one section.
    if (navigation->viewControllers().size() >= 2)
        navigation->popToRootViewController(false);
    navigation->pushViewController(single, true);
}

void HVQiPadSectionFrontViewController::styleNavigationBarForSection(HVQSection const& section)
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // The bar belongs to the navigation controller, not to one screen, so this style stays until
    // something sets another.
    auto& bar = navigation->navigationBar();
    bar.setTitleFont(headerFontForSectionStyle(section.sectionStyle(), 30));
    bar.setTitleVerticalPositionAdjustment(4, ui::BarMetrics::Default);
    // The white bar.
    bar.setBarStyle(ui::BarStyle::Default);
    bar.setBarTintColor(gfx::Color::whiteColor());
}

// --- What the pager tells the front

void HVQiPadSectionFrontViewController::didSelectArticleInSection(std::shared_ptr<HVQSection> const& section)
{
    // When the reader's article lies in the section already at the top, the front keeps its exact
    // offset instead of jumping to the header.
    if (!section || section == currentlyDisplayedSection())
        return;
    long const index = indexOfSection(m_sections, *section);
    // Recorded before the scroll, as in switchToSection, so that the move is not taken for the
    // reader scrolling to a new section.
    m_lastLoggedAnalyticsSectionTitle = section->analyticsTitle();
    scrollToSectionAtIndex(index, false);
}

void HVQiPadSectionFrontViewController::willReturnToSectionFrontFromArticle(std::shared_ptr<HVQArticle> const& article)
{
    m_dataSource->willReturnToSectionFrontFromArticle(article);
}

void HVQiPadSectionFrontViewController::didFinishInteractiveTransition(std::shared_ptr<HVQArticle> const& article)
{
    // appearanceWillBegin leaves the bar alone during an interactive transition, so it is made
    // transparent here, once the transition has finished.
    setNavigationBarTransparent(true);
    willReturnToSectionFrontFromArticle(article);
}

// --- Where a drag comes to rest

void HVQiPadSectionFrontViewController::scrollViewWillEndDragging(
    ui::ScrollView&, gfx::Point, gfx::Point& targetContentOffset)
{
    // Collects the headers of the sections in view as the finger lifts, not of those around the
    // target.
    std::vector<double> headerTops;
    iterateOnscreenSectionRects([&](auto const&, long, auto const& header, gfx::Rect, gfx::Rect) {
        headerTops.push_back(header.frame.minY());
    });
    // With a single section in view the drag comes to rest wherever it was heading.
    if (headerTops.size() < 2)
        return;
    // Each header is measured from the target as moved so far, so a chain of
    // close headers pulls the target down one after the other.
    for (double top : headerTops) {
        // With headers at 1000 and 1200 and a target of 800, the first pulls the target to 1000
        // and the second, now 200 away, to 1200. A header at or above the target, or 300 or more
        // below it, leaves it alone.
        double const distance = top - targetContentOffset.y;
        if (distance > 0 && distance < snapDistance)
            targetContentOffset.y = top;
    }
}

void HVQiPadSectionFrontViewController::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate)
{
    // A drag that does not decelerate gets no scrollViewDidEndDecelerating, so the scroll has
    // already come to rest here. Otherwise that method does the work, and it is done once per
    // drag.
    if (!willDecelerate)
        performScreenUpdatedActivities();
}

void HVQiPadSectionFrontViewController::scrollViewDidEndDecelerating(ui::ScrollView&)
{
    performScreenUpdatedActivities();
}

void HVQiPadSectionFrontViewController::performScreenUpdatedActivities()
{
    if (auto section = currentlyDisplayedSection())
        logPlatterEventIfNecessaryForSection(*section);
}

// --- The bar

void HVQiPadSectionFrontViewController::setupNavButtons()
{
    // The side panel opens with a swipe on its own.
    setupLeftBarButtonItems();
    setupRightBarButtonItems();
}

void HVQiPadSectionFrontViewController::setupRightBarButtonItems()
{
    // The front holds these items, so actions holding the front in turn would keep both alive for
    // good.
    std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
    // Kept in a member, like the bell below, because the presenter asks its owner for both items.
    m_searchBarButtonItem = std::make_shared<ui::BarButtonItem>(
        HVQNamedImages::iPadSearchImage(), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto front = weak.lock())
                front->searchButtonTapped();
        });
    m_searchBarButtonItem->setAccessibilityLabel("Search");
    m_hovaquinAlertBarButtonItem = std::make_shared<ui::BarButtonItem>(
        HVQNamedImages::notificationBellImage(), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto front = weak.lock())
                front->hovaquinAlertBellTapped();
        });
    m_hovaquinAlertBarButtonItem->setAccessibilityLabel(core::Bundle::main().localizedString("Notifications", ""));
    navigationItem().setRightBarButtonItems({ m_searchBarButtonItem, m_hovaquinAlertBarButtonItem }, true);
}

void HVQiPadSectionFrontViewController::searchButtonTapped()
{
    // Search and the other popovers share one slot, so what is open goes at once, without an
    // animation to overlap the new one.
    m_presenter->dismissPopover(false);
    m_presenter->presentSearchControllerAnimated(true);
}

void HVQiPadSectionFrontViewController::hovaquinAlertBellTapped()
{
    auto const& popover = m_presenter->popoverViewController();
    // A tap while a popover is up only closes it. As all of the front's popovers share one slot,
    // this also closes the search or a share sheet.
    if (popover && popover->isPopoverVisible()) {
        popover->dismissPopover(true);
        return;
    }
    m_presenter->displayPopoverNotificationsSettings();
}

void HVQiPadSectionFrontViewController::setupLeftBarButtonItems()
{
    // The badge is chosen when the button is made, so newly saved articles show on it only after
    // this method has run again.
    bool const badged = hvqfronts::hasNewlySavedArticles();
    std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
    auto item = std::make_shared<ui::BarButtonItem>(
        badged ? HVQNamedImages::burgerBadgedImage() : HVQNamedImages::burgerImage(), ui::BarButtonItemStyle::Plain,
        [weak](ui::BarButtonItem&) {
            if (auto front = weak.lock())
                front->toggleSectionsPanel();
        });
    item->setAccessibilityLabel("Sections");
    navigationItem().setLeftBarButtonItem(item, true);
}

bool HVQiPadSectionFrontViewController::hasNavigationItemButtons() const
{
    // The cast is there because navigationItem() is not const; the item is only read.
    auto& item = const_cast<HVQiPadSectionFrontViewController*>(this)->navigationItem();
    return item.leftBarButtonItem() != nullptr && !item.rightBarButtonItems().empty();
}

void HVQiPadSectionFrontViewController::setNavigationBarTransparent(bool transparent)
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // Without an image the bar goes back to its default background and shadow. Both are set
    // together, or a clear bar would still show its shadow line.
    auto image = transparent ? transparentBarImage() : nullptr;
    navigation->navigationBar().setBackgroundImage(image, ui::BarMetrics::Default);
    navigation->navigationBar().setShadowImage(image);
}

void HVQiPadSectionFrontViewController::customizeBackButton()
{
    // The back item belongs to the screen being left, so the empty title appears on whatever is
    // pushed over the front.
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", ui::BarButtonItemStyle::Plain));
}

void HVQiPadSectionFrontViewController::toggleSectionsPanel()
{
    m_presenter->dismissPopover(false);
    HVQSectionsPanelPresenter::toggle();
}

// --- Appearance and rotation

void HVQiPadSectionFrontViewController::appearanceWillBegin()
{
    // The navigation controller frames a reappearing front only after this
    // call: a front that missed a rotation takes its container's size first,
    // so it lays out once, for the new width.
    if (auto* navigation = navigationController(); navigation && navigation->isViewLoaded()) {
        // Only the width is compared. If the container is now 768 wide and the front still 1024,
        // the front takes the container's whole size; a difference in height alone changes
        // nothing.
        auto const size = navigation->view()->bounds().size;
        auto frame = view()->frame();
        if (frame.width() != size.width) {
            frame.size = size;
            view()->setFrame(frame);
            view()->layoutIfNeeded();
        }
    }
    // Has to follow the new frame above, so that a reload lays out for the right width.
    reloadCollectionViewIfOrientationChanged();
    // Under an overlay the front leaves both the bar and its buttons as they are.
    if (dynamic_cast<HVQOverlayViewController*>(presentedViewController().get()))
        return;
    // After a pinch back the pager makes the bar transparent when it ends.
    if (!m_transitionWasInteractive)
        setNavigationBarTransparent(true);
    if (!hasNavigationItemButtons())
        setupNavButtons();
}

void HVQiPadSectionFrontViewController::reloadCollectionViewIfOrientationChanged()
{
    // An unknown orientation means that nothing has been laid out yet, so there is no old layout
    // to replace.
    auto const laidOut = m_layout->laidOutInterfaceOrientation();
    bool const changed
        = laidOut != ui::InterfaceOrientation::Unknown && laidOut != interfaceOrientationBasedOnTraitCollection();
    // The flag is set when the size changed while the front was in no window. It forces the reload
    // even if the orientation has since turned back.
    if (!changed && !m_shouldForceReload)
        return;
    // Read before the reload, while the layout still matches the offset the reader left.
    auto top = topMostOnscreenAttributes();
    reloadCollectionView();
    if (top)
        scrollToSectionAtIndex(top->indexPath.section, false);
    // Headers are placed by the scroll offset, so this comes after the scroll.
    syncOnscreenHeadersAndFooters();
    m_shouldForceReload = false;
    // The appearance then restores the offset saved on disappearing, which
    // belongs to the old layout: the section found here is the place to keep.
    if (top && m_collectionView)
        m_contentOffset = m_collectionView->contentOffset();
}

void HVQiPadSectionFrontViewController::viewWillTransitionToSize(gfx::Size size, ui::TransitionCoordinator& coordinator)
{
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    // Keeps adjustVolumeForCurrentlyActiveVideoViewController from acting while cells and offset
    // move. The completion block clears it.
    m_preventAutopause = true;
    // Remembered as a section and not as an offset, because offsets lose their meaning when the
    // width changes. Null if no header is on screen.
    m_preRotationTopMostSection = m_topOnScreenHeaderView ? m_topOnScreenHeaderView->section() : nullptr;
    std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
    coordinator.animateAlongsideTransition(
        [weak](ui::TransitionCoordinator&) {
            auto front = weak.lock();
            if (!front)
                return;
            // Behind another screen the front keeps its old bounds until it
            // comes back: it reloads then, for the section it showed.
            if (!front->view()->window()) {
                front->m_shouldForceReload = true;
                return;
            }
            // The new bounds reach the front's views before it lays out again.
            if (auto* window = front->view()->window())
                window->layoutIfNeeded();
            front->reloadCollectionView();
            if (auto const& top = front->m_preRotationTopMostSection) {
                // Looked up after the reload, when the section may have another index or be gone;
                // if it is gone, the offset is left alone.
                long const index = indexOfSection(front->m_sections, *top);
                if (index >= 0)
                    front->scrollToSectionAtIndex(index, false);
            }
            if (front->m_collectionView)
                front->m_contentOffset = front->m_collectionView->contentOffset();
        },
        [weak](ui::TransitionCoordinator&) {
            auto front = weak.lock();
            if (!front)
                return;
            // Drops the pooled headers as well, so that every header is made anew after the turn
            // instead of being carried over.
            front->removeAllHeaders();
            front->syncOnscreenHeadersAndFooters();
            front->m_dataSource->updateWhatYouMissedCollectionViewLayout();
            front->scrollToCurrentlyPlayingVideoController();
            // Cleared last, so the scroll to the playing video just before it still runs with
            // autopause held off.
            front->m_preventAutopause = false;
        });
}

// --- The active inline video

void HVQiPadSectionFrontViewController::videoPlaybackBegan(core::Notification const& notification)
{
    auto const& children = childViewControllers();
    auto found = std::find_if(
        children.begin(), children.end(), [&](auto const& child) { return child.get() == notification.object; });
    // Only players that are children of the front count. While a player is presented over it, the
    // active one is left as it is.
    if (found == children.end() || isPresentingFullScreenVideoViewController())
        return;
    auto player = std::dynamic_pointer_cast<HVQVideoViewController>(*found);
    if (!player)
        return;
    auto* navigation = navigationController();
    // A player becomes the active one only while the front is the top screen with nothing over it.
    // A different player starting at any other time clears the old one, and the same player
    // starting again changes nothing.
    if (!presentedOverFront() && navigation && navigation->topViewController().get() == this)
        m_currentlyActiveVideoViewController = player;
    else if (m_currentlyActiveVideoViewController != player)
        m_currentlyActiveVideoViewController = nullptr;
}

void HVQiPadSectionFrontViewController::videoPlaybackStopped(core::Notification const& notification)
{
    // A stop reported by some other player must not clear the active one, as it may arrive after
    // the next player has begun.
    if (m_currentlyActiveVideoViewController && notification.object == m_currentlyActiveVideoViewController.get())
        m_currentlyActiveVideoViewController = nullptr;
}

// What the front's presentations show: a contained front presents from its
// outermost container, as the platform does.
std::shared_ptr<ui::ViewController> HVQiPadSectionFrontViewController::presentedOverFront() const
{
    ui::ViewController const* host = this;
    while (auto* parent = host->parentViewController())
        host = parent;
    return host->presentedViewController();
}

bool HVQiPadSectionFrontViewController::isPresentingFullScreenVideoViewController() const
{
    // Any presented player counts here, whatever its style; isShowingFullScreenVideo also asks for
    // the full-screen style.
    return dynamic_cast<HVQVideoViewController*>(presentedOverFront().get()) != nullptr;
}

// The platform's full-screen player is the app's own player presented full
// screen: there is no other player class to look up by name.
bool HVQiPadSectionFrontViewController::isShowingFullScreenVideo() const
{
    auto* player = dynamic_cast<HVQVideoViewController*>(presentedOverFront().get());
    return player && player->modalPresentationStyle() == ui::ModalPresentationStyle::FullScreen;
}

void HVQiPadSectionFrontViewController::scrollToCurrentlyPlayingVideoController()
{
    // Acts only under a full-screen player: after a rotation the front behind it is moved to the
    // video's cell, so the reader finds it there on closing the player.
    if (!isShowingFullScreenVideo() || !m_currentlyActiveVideoViewController || !m_collectionView)
        return;
    auto const& asset = m_currentlyActiveVideoViewController->currentVideoAsset();
    if (!asset)
        return;
    for (auto const& record : m_layout->layoutAttributes()) {
        // Compares the asset by identity. A record holding something else casts to null, which
        // cannot match because the asset was checked above.
        if (dynamic_cast<HVQVideoAsset const*>(record->object().get()) != asset.get())
            continue;
        // Centres the cell: with its middle at 1500 and a view 700 high, the offset becomes 1150.
        double const y = record->frame.midY() - m_collectionView->bounds().height() / 2;
        m_collectionView->setContentOffset(gfx::Point { 0, y });
        return;
    }
    // Reached only when no record in the layout holds the asset. As a child again, the player
    // still passes the test in videoPlaybackBegan, which looks only among the front's children.
    if (!m_currentlyActiveVideoViewController->parentViewController())
        addChildViewController(m_currentlyActiveVideoViewController);
}

void HVQiPadSectionFrontViewController::adjustVolumeForCurrentlyActiveVideoViewController()
{
    auto const& player = m_currentlyActiveVideoViewController;
    // isViewLoaded() is asked before view(), which would otherwise load the view just for this
    // test. A player outside any window is left alone.
    if (!player || m_preventAutopause || !player->isViewLoaded() || !player->view()->window())
        return;
    toggleAutopauseOrAdjustVolumeForVideoViewController(*this, *player);
}
