/*
 * Runs the scrolling front of all sections: it owns the collection view and its layout and passes
 * opening articles, popovers, expansion and cell building to four helpers that share that layout.
 * Sections enter through loadSections and setSections, which store them at once and post the
 * reload to the main run loop. Data, saved-article, text-size and playback notifications come in
 * through observers set up in viewDidLoad, and many of them end in reloadCollectionView. That
 * method finishes the layout before it places headers and prepares images, as both read the
 * layout's records. didInit has to run before the view loads, because the helpers do not exist
 * until then.
 */
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "config/HVQDefaults.h"
#include "fronts/HVQFrontArtwork.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"

#include "fronts/HVQFrontImagePreparation.h"
#include "fronts/HVQReusableMediaView.h"
#include "fronts/HVQSectionsPanelPresenter.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontHeaderView.h"

#include "analytics/HVQAnalytics.h"
#include "data/HVQDataManager.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "model/HVQSlideshow.h"
#include "network/HVQNetworkReachability.h"
#include "settings/HVQAppRatingPromo.h"
#include "settings/HVQAppRatingPromoDefaults.h"
#include "video/HVQInlineVideoPlayback.h"

#include "platform/core/Clock.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Shared by every front in the process, so the work in sectionFrontInitialization is done once
// even if a second front is created.
std::atomic<bool> frontInitialized { false };

// Takes the player out of a cell that has left the screen, if the cell still holds it.
// isViewLoaded is asked first, so that a player whose view was never needed does not have it
// created just for this test.
void cleanupInlineVideoPlayer(ui::CollectionViewCell& cell, ui::ViewController& front)
{
    auto* host = dynamic_cast<HVQInlineVideoPlayerView*>(&cell);
    auto player = host ? host->videoViewController() : nullptr;
    // A player another cell took over meanwhile stays.
    if (player && player->isViewLoaded() && player->view()->isDescendantOfView(&cell))
        cleanupVideoViewControllerContainmentForInlineVideoPlayerView(front, *host);
}

}

// Only the layout is made here. The helpers need a shared pointer to the front, which does not
// exist during construction, so they wait for didInit.
HVQiPadSectionFrontViewController::HVQiPadSectionFrontViewController()
    : m_layout(std::make_shared<HVQiPadSectionFrontLayout>())
{
}

HVQiPadSectionFrontViewController::~HVQiPadSectionFrontViewController() = default;

// Second step of construction, to be run once a shared pointer owns the front. The order follows
// the dependencies: the presenter takes the navigator, and the data source takes the navigator,
// the presenter and the expander.
void HVQiPadSectionFrontViewController::didInit()
{
    auto front = self();
    m_navigator = std::make_shared<HVQiPadSectionFrontNavigator>(
        std::static_pointer_cast<HVQiPadSectionFrontNavigatorOwner>(front), m_layout);
    m_presenter = std::make_shared<HVQiPadSectionFrontPresenter>(
        std::static_pointer_cast<HVQiPadSectionFrontPresenterOwner>(front), m_layout, m_navigator);
    m_expander = std::make_shared<HVQiPadSectionFrontExpander>(
        std::static_pointer_cast<HVQiPadSectionFrontExpanderOwner>(front), m_layout);
    m_dataSource = std::make_shared<HVQiPadSectionFrontDataSource>(
        std::static_pointer_cast<HVQiPadSectionFrontDataSourceOwner>(front), m_layout, m_navigator, m_presenter,
        m_expander);
}

// The base class supplies the shared pointer, so it has to be cast back to this type. Inside the
// constructor there is no owner yet and shared_from_this would throw.
std::shared_ptr<HVQiPadSectionFrontViewController> HVQiPadSectionFrontViewController::self()
{
    return std::dynamic_pointer_cast<HVQiPadSectionFrontViewController>(shared_from_this());
}

void HVQiPadSectionFrontViewController::resetInitializationForTesting() { frontInitialized = false; }

// The space the first header needs above the content. A status bar of 20 and a bar of 44 give 65,
// with 1 point added below them. The value can change while the front is alive, so
// viewWillLayoutSubviews asks again.
double HVQiPadSectionFrontViewController::sectionHeaderHeight()
{
    return statusBarHeight() + HVQSectionsPanelPresenter::navigationBarHeight() + 1;
}

// --- The view's life

void HVQiPadSectionFrontViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto const& root = view();
    m_collectionView = core::make<ui::CollectionView>(root->bounds(), m_layout);
    double const top = sectionHeaderHeight();
    m_collectionView->setContentInset(gfx::EdgeInsets { top, 0, 0, 0 });
    m_collectionView->setScrollIndicatorInsets(gfx::EdgeInsets { top, 0, 0, 0 });
    // The first header lies above the content's origin, under the inset.
    m_collectionView->setContentOffset(gfx::Point { 0, -top });
    m_collectionView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_collectionView->setAlwaysBounceVertical(true);
    // Data source, delegates and cell classes are all in place before the view joins the hierarchy
    // below, so its first layout pass finds everything it asks for.
    m_collectionView->setDataSource(m_dataSource);
    m_collectionView->setDelegate(self());
    // The layout puts its questions, such as which sections are expanded, to the front; the
    // answers are further down.
    m_layout->setDelegate(self());
    m_dataSource->registerCollectionViewClasses(*m_collectionView);
    root->setBackgroundColor(gfx::Color::whiteColor());
    m_collectionView->setBackgroundColor(root->backgroundColor());
    root->addSubview(m_collectionView);
    registerForNotifications();
    // Needs m_collectionView, since the refresh control is added to it as a subview.
    setupRefreshControl();
    setupNavButtons();
}

void HVQiPadSectionFrontViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    appearanceWillBegin();
    // The spinner stays until setSections delivers a list that is not empty.
    if (m_sections.empty())
        showInitialLoadingIndicator();
    // Puts back the position saved in viewWillDisappear. Before the first disappearance the saved
    // point is 0, which leaves the offset set in viewDidLoad alone.
    if (m_contentOffset.y != 0 && m_collectionView)
        m_collectionView->setContentOffset(m_contentOffset);
}

void HVQiPadSectionFrontViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    m_transitionWasInteractive = false;
    // The search comes back only if its controller still exists and a return was asked for, as
    // happens when an article is opened from the results.
    if (m_presenter->searchViewController() && m_presenter->presentSearchViewControllerOnAppear())
        m_presenter->presentSearchControllerAnimated(true);
}

void HVQiPadSectionFrontViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    m_contentOffset = m_collectionView ? m_collectionView->contentOffset() : gfx::Point {};
    // A popover is anchored to something on this front, so it goes when the front leaves the
    // screen.
    m_presenter->dismissPopover(animated);
}

void HVQiPadSectionFrontViewController::viewWillLayoutSubviews()
{
    ui::ViewController::viewWillLayoutSubviews();
    // The header height follows the side panel's bar, which may only exist
    // once the front is on screen: the inset follows it, and a front at
    // rest stays at rest.
    if (m_collectionView) {
        double const top = sectionHeaderHeight();
        auto inset = m_collectionView->contentInset();
        // During a refresh the inset is not touched. The comparison is made on every layout pass,
        // so a later pass catches up once the refresh is over.
        if (inset.top != top && !isRefreshing()) {
            // Must be read before inset.top changes. If the top grows from 21 to 65, a front
            // resting at -21 moves to -65, while one scrolled to 300 stays at 300.
            bool atRest = m_collectionView->contentOffset().y == -inset.top;
            inset.top = top;
            m_collectionView->setContentInset(inset);
            m_collectionView->setScrollIndicatorInsets(gfx::EdgeInsets { top, 0, 0, 0 });
            if (atRest)
                m_collectionView->setContentOffset(gfx::Point { 0, -top });
            m_layout->invalidateLayout();
        }
    }
    // The layout was computed for another width, as after a rotation, and has to be worked out
    // again for the present one.
    if (m_collectionView && m_collectionView->bounds().width() != m_layout->contentSize().width) {
        m_layout->invalidateLayout();
    }
}

void HVQiPadSectionFrontViewController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    // Counts as 0 when no header is on screen, which also leads to a rebuild. After a turn from
    // 768 to 1024 points the old header is still 768 wide, so headers and the images sized to
    // their frames are made again.
    double headerWidth = m_topOnScreenHeaderView ? m_topOnScreenHeaderView->frame().width() : 0;
    if (headerWidth != view()->bounds().width()) {
        removeAllHeaders();
        syncOnscreenHeadersAndFooters();
        preparePlatterTopMultimediaForDisplay();
    }
}

// --- Sections

void HVQiPadSectionFrontViewController::loadSections()
{
    // The mask is applied to the ranked list, and setSections may then still move the homepage to
    // the front, ahead of the rank order.
    auto manager = HVQDataManager::sharedDataManager();
    auto sorted = manager->sectionsSortedByRankAscending(true);
    setSections(manager->maskedSectionsFromSections(sorted, HVQSectionFrontSectionMask));
}

void HVQiPadSectionFrontViewController::setSections(Sections sections)
{
    if (homepageNeedsToBeMovedToFrontOfSections(sections))
        sections = sectionsByMovingHomepageToFrontOfSections(sections);
    // The new list is readable at once, but the screen follows in a later turn of the main run
    // loop. Two quick calls post two reloads, and both show the second list.
    m_sections = std::move(sections);
    std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
    core::RunLoop::main().post([weak] {
        auto front = weak.lock();
        if (!front)
            return;
        front->reloadCollectionView();
        front->m_dataSource->requestPaidPosts();
        // An empty list keeps the spinner up and leaves the one-time initialization for a later
        // call that brings sections.
        if (!front->m_sections.empty()) {
            front->destroyInitialLoadingIndicator();
            front->sectionFrontInitialization();
        }
    });
}

// The full rebuild behind most changes of content. Headers are placed by the front itself, so they
// are removed before the reload and put back after it.
void HVQiPadSectionFrontViewController::reloadCollectionView()
{
    // Done before anything is laid out, so that an expanded saved section has its articles when
    // the layout asks for them.
    m_expander->ensureSavedSectionHasArticlesIfExpanded();
    removeAllHeaders();
    if (!m_collectionView)
        return;
    m_layout->invalidateLayout();
    m_collectionView->reloadData();
    // The whole pass now, so the headers and images below read finished records.
    m_collectionView->layoutIfNeeded();
    syncOnscreenHeadersAndFooters();
    preparePlatterTopMultimediaForDisplay();
    // The popover may point at a cell that the reload has just retired.
    m_presenter->closeSharePopover();
}

void HVQiPadSectionFrontViewController::sectionFrontInitialization()
{
    // exchange returns the former value and sets the flag in one step, so only the first caller
    // passes. The flag is already up when reloadCollectionView runs below.
    if (frontInitialized.exchange(true))
        return;
    if (!m_sections.empty())
        logPlatterEventIfNecessaryForSection(*m_sections.front());
    if (HVQAppRatingPromoDefaults::appRatingPromoDisplayThisSession()
        || HVQAppRatingPromoDefaults::alwaysShowAppRatingPromo()) {
        m_layout->setAppRatingPromo(std::make_shared<HVQAppRatingPromo>(12));
        // The first sections were laid out already: the card joins them now,
        // not at some later reload.
        reloadCollectionView();
    }
}

void HVQiPadSectionFrontViewController::logPlatterEventIfNecessaryForSection(HVQSection const& section)
{
    auto title = section.analyticsTitle();
    // Only direct repeats are held back: the titles A, A, B, A are logged as A, B, A. A section
    // without a title leaves the remembered one unchanged.
    if (title.empty() || title == m_lastLoggedAnalyticsSectionTitle)
        return;
    HVQAnalytics::logEvent("Platter", core::Value::dictionary({ { "Platter Section", core::Value(title) } }));
    m_lastLoggedAnalyticsSectionTitle = title;
}

// Has images made ready at the width they will be drawn at, ahead of display. It reads the
// layout's finished records, so a completed layout pass has to come before it.
void HVQiPadSectionFrontViewController::preparePlatterTopMultimediaForDisplay()
{
    for (auto const& record : m_layout->platterTopMultimediaAttributes()) {
        auto image = HVQiPadSectionFrontLayout::imageFromAttributes(*record);
        if (!image)
            continue;
        auto const insets = record->insets();
        // The insets are not covered by the image, and fractions are cut off: a frame of 384.5
        // with insets of 10 on both sides gives 364.
        double width = std::floor(record->frame.width() - insets.left - insets.right);
        hvqfrontimages::prepareImageForDisplay(image, width);
    }
}

// --- Spinner

std::shared_ptr<ui::ActivityIndicatorView> const& HVQiPadSectionFrontViewController::initialLoadingIndicatorView()
{
    // Made on demand and kept, so repeated appearances without sections center the same spinner
    // again instead of stacking up new ones.
    if (!m_initialLoadingIndicatorView)
        m_initialLoadingIndicatorView = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    return m_initialLoadingIndicatorView;
}

void HVQiPadSectionFrontViewController::showInitialLoadingIndicator()
{
    auto const& spinner = initialLoadingIndicatorView();
    auto bounds = view()->bounds();
    spinner->setCenter(gfx::Point { bounds.midX(), bounds.midY() });
    spinner->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin
        | ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    view()->addSubview(spinner);
    spinner->startAnimating();
    // Until the top-news header brings it, the bar carries the nameplate.
    auto nameplate = core::make<ui::ImageView>(HVQFrontArtwork::imageNamed(
        HVQDefaults::currentEdition() == HVQDefaults::EditionInternational ? "IntHVQnameplate" : "HVQnameplate"));
    // Without an image the view keeps an empty frame and the bar simply shows no nameplate.
    if (auto const& image = nameplate->image())
        nameplate->setFrame({ 0, 0, image->size().width, image->size().height });
    navigationItem().setTitleView(nameplate);
}

void HVQiPadSectionFrontViewController::destroyInitialLoadingIndicator()
{
    // This check also guards the title view. Later calls to setSections find no spinner and leave
    // alone whatever the bar shows by then.
    if (!m_initialLoadingIndicatorView)
        return;
    m_initialLoadingIndicatorView->stopAnimating();
    m_initialLoadingIndicatorView->removeFromSuperview();
    m_initialLoadingIndicatorView = nullptr;
    navigationItem().setTitleView(nullptr);
}

// --- Refresh

void HVQiPadSectionFrontViewController::setupRefreshControl()
{
    m_refreshControl = core::make<ui::RefreshControl>();
    // The front owns the control and the control owns this handler; a strong pointer here would
    // close the circle and keep the front alive for good.
    std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
    m_refreshControl->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto front = weak.lock())
                front->handleRefresh();
        },
        ui::ControlEventValueChanged);
    m_collectionView->addSubview(m_refreshControl);
}

void HVQiPadSectionFrontViewController::handleRefresh()
{
    if (!m_refreshControl)
        return;
    if (HVQNetworkReachability::isOnline()) {
        // A refresh asked for in code shows the spinner as a pull does.
        if (!m_refreshControl->isRefreshing())
            m_refreshControl->beginRefreshing();
        // The spinner is not stopped here. It ends when the sections have been downloaded or when
        // an update is reported as failed.
        HVQDataManager::sharedDataManager()->updateAllSections();
        return;
    }
    HVQAlertView::offlineAlertView()->show();
    // A pull has already started the spinner by the time this runs, and offline no download will
    // follow to end it.
    endRefreshing();
}

void HVQiPadSectionFrontViewController::endRefreshing()
{
    // Both the success and the failure notification lead here, also for updates the reader did not
    // ask for, so a control at rest has to be accepted.
    if (m_refreshControl && m_refreshControl->isRefreshing())
        m_refreshControl->endRefreshing();
}

// --- Notifications

void HVQiPadSectionFrontViewController::registerForNotifications()
{
    std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
    // Ties a notification to a member function through a weak pointer, so a notification that
    // arrives after the front is gone does nothing. The lambda captures by reference, which is
    // fine as it is only called within this function.
    auto observe
        = [&](std::string_view name, void (HVQiPadSectionFrontViewController::*handler)(core::Notification const&)) {
              m_observers.push_back(core::NotificationCenter::defaultCenter().addObserver(
                  name, nullptr, [weak, handler](core::Notification const& notification) {
                      if (auto front = weak.lock())
                          ((*front).*handler)(notification);
                  }));
          };
    // Parsing and downloading are told apart: the first brings the new sections in through
    // loadSections, the second only stops the refresh spinner.
    observe(HVQSectionsDidFinishLoadingNotification, &HVQiPadSectionFrontViewController::allSectionsParsed);
    observe(HVQDataManagerSectionsDidFinishDownloadingNotification,
        &HVQiPadSectionFrontViewController::allSectionsDownloaded);
    observe(HVQSectionUpdatedNotification, &HVQiPadSectionFrontViewController::handleSectionUpdated);
    observe(HVQSectionUpdateDidFailNotification, &HVQiPadSectionFrontViewController::handleRefreshFailed);
    observe(HVQSavedSectionUpdateInProgressNotification, &HVQiPadSectionFrontViewController::handleSavedSectionUpdated);
    observe(
        HVQReloadRecentlyViewedSectionNotification, &HVQiPadSectionFrontViewController::handleRecentlyViewedUpdated);
    observe(ui::ApplicationDidEnterBackgroundNotification,
        &HVQiPadSectionFrontViewController::handleApplicationDidEnterBackground);
    observe(HVQVideoViewControllerPlaybackDidBeginNotification, &HVQiPadSectionFrontViewController::videoPlaybackBegan);
    observe(
        HVQVideoViewControllerPlaybackDidFinishNotification, &HVQiPadSectionFrontViewController::videoPlaybackStopped);
    // Registered by hand, as reloadCollectionView takes no notification and so does not fit the
    // handler type of observe.
    m_observers.push_back(core::NotificationCenter::defaultCenter().addObserver(
        HVQReloadCurrentSectionNotification, nullptr, [weak](core::Notification const&) {
            if (auto front = weak.lock())
                front->reloadCollectionView();
        }));
    // A new text size (from the settings or the system) reaches the cells
    // at once: every cell is made again with the fonts of the new size.
    m_observers.push_back(core::NotificationCenter::defaultCenter().addObserver(
        ui::ContentSizeCategoryDidChangeNotification, nullptr, [weak](core::Notification const&) {
            if (auto front = weak.lock())
                front->reloadCollectionView();
        }));
}

void HVQiPadSectionFrontViewController::allSectionsParsed(core::Notification const&) { loadSections(); }

void HVQiPadSectionFrontViewController::allSectionsDownloaded(core::Notification const&) { endRefreshing(); }

void HVQiPadSectionFrontViewController::handleRefreshFailed(core::Notification const&) { endRefreshing(); }

void HVQiPadSectionFrontViewController::handleSectionUpdated(core::Notification const& notification)
{
    // The values are taken out of the notification now, because the operation runs later, when the
    // reference may no longer be valid.
    bool const saved = notification.userInfo[HVQSavedSectionUpdatedKey].boolValue();
    auto section = notification.payloadAs<HVQSection>();
    std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
    core::OperationQueue::mainQueue()->addOperation([weak, saved, section] {
        auto front = weak.lock();
        if (!front)
            return;
        // A saved update goes first, whatever the payload is. Otherwise only the top news section
        // makes the front load its sections again; updates of other sections change nothing here.
        if (saved)
            front->savedSectionDidUpdate();
        else if (section && section->isTopNews())
            front->loadSections();
    });
}

void HVQiPadSectionFrontViewController::savedSectionDidUpdate()
{
    // Set in either case, so that a front not on screen still remembers the change. isViewLoaded
    // comes before view() in the test below to avoid loading the view only to look for its window.
    m_shouldForceReload = true;
    // On screen, under a sheet (the settings where the reader logged out),
    // the saved articles shown change now, not only when the front next appears.
    if (isViewLoaded() && view()->window())
        reloadCollectionViewIfOrientationChanged();
}

void HVQiPadSectionFrontViewController::handleSavedSectionUpdated(core::Notification const& notification)
{
    auto nonEmpty = [&](std::string_view key) {
        auto const* list = notification.userInfo[key].asArray();
        return list && !list->empty();
    };
    // A notification in which neither list has an entry brought no change of articles, so the
    // costly reload is spared. One filled list is enough to go on.
    if (!nonEmpty(HVQSavedSectionSavedURLsKey) && !nonEmpty(HVQSavedSectionArchivedURLsKey))
        return;
    std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
    core::RunLoop::main().post([weak] {
        if (auto front = weak.lock())
            front->reloadCollectionView();
    });
}

void HVQiPadSectionFrontViewController::handleRecentlyViewedUpdated(core::Notification const& notification)
{
    auto article = notification.payloadAs<HVQArticle>();
    if (!article || !m_collectionView)
        return;
    // Only cells on screen are touched, so the scroll position and running videos are not
    // disturbed by a full reload. The match is by object, and more than one cell may show the same
    // article.
    for (auto const& cell : m_collectionView->visibleCells()) {
        auto front = std::dynamic_pointer_cast<HVQiPadSectionFrontCell>(cell);
        if (front && front->article().get() == article.get()) {
            front->reloadAttributedString();
            front->setNeedsLayout();
        }
    }
}

void HVQiPadSectionFrontViewController::handleApplicationDidEnterBackground(core::Notification const&)
{
    // Nothing is reloaded in the background; the flag leaves that for the next time the front
    // checks it.
    m_shouldForceReload = true;
}

// --- The layout's questions

ui::InterfaceOrientation HVQiPadSectionFrontViewController::interfaceOrientation() const
{
    return ui::Application::shared().statusBarOrientation();
}

bool HVQiPadSectionFrontViewController::sectionIsExpanded(HVQSection const& section) const
{
    // Top news counts as expanded without being in the expander's set, which holds the other
    // sections by address.
    return section.isTopNews() || m_expander->expandedSections().contains(&section);
}

bool HVQiPadSectionFrontViewController::sectionIsPermanentlyExpanded(HVQSection const& section) const
{
    return section.isTopNews();
}

bool HVQiPadSectionFrontViewController::shouldShowWhatYouMissedContent() const
{
    // Asks about the current edition's top news. Without such a section, without a group or with
    // an empty group the strip is left out.
    auto top = HVQDataManager::sharedDataManager()->topNewsSectionForCurrentEdition();
    auto const& group = top ? top->whatYouMissedGroup() : nullptr;
    return group && !group->articles().empty();
}

bool HVQiPadSectionFrontViewController::shouldShowHalfPageAdForSection(HVQSection const& section) const
{
    return !section.isRecentlyViewedSection();
}

bool HVQiPadSectionFrontViewController::isArticleOpened() const { return m_navigator->isArticleOpened(); }

// --- Collection view delegate

bool HVQiPadSectionFrontViewController::shouldHighlightItemAtIndexPath(ui::CollectionView&, ui::IndexPath indexPath)
{
    postHighlight(indexPath, true);
    return true;
}

void HVQiPadSectionFrontViewController::didUnhighlightItemAtIndexPath(ui::CollectionView&, ui::IndexPath indexPath)
{
    postHighlight(indexPath, false);
}

void HVQiPadSectionFrontViewController::postHighlight(ui::IndexPath indexPath, bool highlight)
{
    // The media view can be a reusable view of its own beside the cell, so the highlight is
    // broadcast with the index path and not set on the cell.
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

void HVQiPadSectionFrontViewController::didEndDisplayingCell(
    ui::CollectionView&, ui::CollectionViewCell& cell, ui::IndexPath)
{
    auto* host = dynamic_cast<HVQInlineVideoPlayerView*>(&cell);
    // Has to come before the cleanup, which takes the player out of the cell. A cell that hosts no
    // player passes null, and that is ignored.
    keepPlayerIfStarting(host ? host->videoViewController() : nullptr);
    cleanupInlineVideoPlayer(cell, *this);
}

void HVQiPadSectionFrontViewController::didEndDisplayingSupplementaryView(
    ui::CollectionView&, ui::CollectionReusableView& view, std::string const&, ui::IndexPath)
{
    // A full-bleed video's player goes with the media view's reuse.
    if (auto* media = dynamic_cast<HVQReusableMediaView*>(&view))
        keepPlayerIfStarting(std::dynamic_pointer_cast<HVQVideoViewController>(media->associatedViewController()));
}

// A reload retires every view before it shows them again: the video a reader
// just tapped would otherwise start over in a new player, the tap lost.
void HVQiPadSectionFrontViewController::keepPlayerIfStarting(std::shared_ptr<HVQVideoViewController> const& player)
{
    // Loading and ready are the states between the tap and the first picture. A player in any
    // other state is not held over by this call.
    if (player && (player->state() == HVQVideoPlayerStateLoading || player->state() == HVQVideoPlayerStateReady))
        m_dataSource->keepStartingPlayerThroughLayout(player);
}

void HVQiPadSectionFrontViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    syncOnscreenHeadersAndFooters();
    adjustVolumeForCurrentlyActiveVideoViewController();
    // Once for each arrival at the end of a front taller than its screen.
    double const height = scrollView.bounds().height();
    double const contentHeight = scrollView.contentSize().height + scrollView.contentInset().bottom;
    // The single point of slack absorbs rounding. With content 2000 high, no bottom inset and a
    // screen of 1024, the end counts as reached from an offset of 975. A front that fits on its
    // screen never counts.
    bool const atBottom = contentHeight > height && scrollView.contentOffset().y + height >= contentHeight - 1;
    if (atBottom && !m_atBottomOfStream)
        HVQAnalytics::logBottomOfSectionFrontEventWithSection(
            currentlyDisplayedSection(), static_cast<long>(ui::Application::shared().statusBarOrientation()));
    // Updated on each scroll, so leaving the end arms the event again for the next arrival.
    m_atBottomOfStream = atBottom;
}

// --- What the app shell and the front's navigation transition ask of the front

void HVQiPadSectionFrontViewController::presentArticle(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQSection> section, core::Value const& referringData, bool modal,
    bool shouldPresentShareViewController, std::function<void(std::shared_ptr<ui::ViewController> const&)> completion)
{
    m_navigator->presentArticle(
        article, std::move(section), referringData, modal, shouldPresentShareViewController, std::move(completion));
}

std::shared_ptr<ui::View> HVQiPadSectionFrontViewController::snapshotViewForCellWithArticle(
    HVQArticle const& article) const
{
    // The navigator opens the articles, so it is also the one asked for the pictures used in the
    // transition to and from them.
    return m_navigator->snapshotViewForCellWithArticle(article);
}

std::shared_ptr<ui::View> const& HVQiPadSectionFrontViewController::transitionSnapshotView() const
{
    return m_navigator->transitionSnapshotView();
}

// The pagers the front opens report to it.
std::shared_ptr<HVQArticleSelectionDelegate> HVQiPadSectionFrontViewController::articleSelectionDelegate()
{
    return std::static_pointer_cast<HVQArticleSelectionDelegate>(self());
}

// --- The share menu through the responder chain

bool HVQiPadSectionFrontViewController::canPerformAction(std::string_view action, void const* sender) const
{
    // Accepts exactly the action that performAction passes to the presenter; everything else is
    // left to the base class.
    return action == HVQShareItemMenuAction || ui::ViewController::canPerformAction(action, sender);
}

void HVQiPadSectionFrontViewController::performAction(std::string_view action, void const* sender)
{
    // The presenter knows which cell was pressed, so the front only passes the choice on.
    if (action == HVQShareItemMenuAction)
        m_presenter->shareItemMenuButtonWasPressed();
    else
        ui::ViewController::performAction(action, sender);
}
