/*
 * Gathers the state of the tablet's stacked front in one controller: the section list, the
 * floating headers and their reuse pool, the bar buttons, the section remembered across a rotation
 * and the active inline video. The helpers it owns are handed out by reference, and they ask their
 * questions through the owner interfaces the class inherits. The layout gets its sections from
 * m_sections through sectionsForLayout. The section list panel comes in through switchToSection
 * and sectionListDidEndEditing, and the latter leads straight back to loadSections. Ownership runs
 * from the front to its helpers, so pointers back to the front should not be stored as owning
 * ones.
 */
#pragma once

#include "fronts/HVQArticlePagerPresentation.h"
#include "fronts/HVQSectionListViewController.h"
#include "fronts/HVQiPadSectionFrontDataSource.h"
#include "fronts/HVQiPadSectionFrontExpander.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontNavigator.h"
#include "fronts/HVQiPadSectionFrontPresenter.h"
#include "saved/HVQSavedArticleManager.h"
#include "video/HVQVideoViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Just pointers and references to these types appear below, so forward declarations are enough. A
// source file that calls into them has to include their headers itself.
class HVQArticle;
class HVQSection;
class HVQiPadSectionFrontHeaderView;

namespace ui {
class BarButtonItem;
class TransitionCoordinator;
}

// The inline constexpr form lets many source files include this header without breaking the
// one-definition rule. A string_view does not own its text, which is fine here because literals
// last as long as the program.
inline constexpr std::string_view HVQReloadCurrentSectionNotification = "HVQReloadCurrentSectionNotification";
inline constexpr std::string_view HVQReloadRecentlyViewedSectionNotification
    = "HVQReloadRecentlyViewedSectionNotification";
inline constexpr std::string_view HVQRecentlyViewedSectionChangedArticleKey
    = "HVQRecentlyViewedSectionChangedArticleKey";
inline constexpr std::string_view HVQSectionFrontReferringSource = "Section Front";
inline constexpr std::string_view HVQInteractiveReferringSource = "Interactive";
inline constexpr std::string_view HVQSearchReferringSource = "Search";
// The text differs from the constant's name, so code that matches on it should use the constant
// rather than spell the words out.
inline constexpr std::string_view HVQWhatYouMissedReferringSource = "In Case You Missed It Module";
// The action of the long-press menu's one item.
inline constexpr std::string_view HVQShareItemMenuAction = "shareItemMenuButtonWasPressed";
inline constexpr std::string_view HVQiPadSectionFrontFooterViewIdentifier = "HVQiPadSectionFrontFooterViewIdentifier";
inline constexpr std::string_view HVQiPadSectionFrontBackgroundDecorationViewReuseIdentifier
    = "HVQiPadSectionFrontBackgroundDecorationViewReuseIdentifier";
inline constexpr std::string_view HVQSectionBannerSupplementaryViewReuseIdentifier
    = "HVQSectionBannerSupplementaryViewReuseIdentifier";
// Seconds between two accepted taps.
inline constexpr double HVQSectionFrontTapGuard = 0.5;
// Just under 1: a view drawn at this alpha lets 4 percent of what lies behind it show through.
inline constexpr double HVQSectionFrontHeaderAlpha = 0.96;
// The reader's selected top sections of the current edition.
inline constexpr int HVQSectionFrontSectionMask = 6;

// The tablet's main screen: one collection view stacking every followed
// section, each laid out by its compositor; a tap opens the item. The front
// keeps its life cycle, its sections, the floating headers, the bar and the
// reader's place; its data source, navigator, expander and presenter answer
// the rest, each through the small owner interface it declares.
class HVQiPadSectionFrontViewController : public ui::ViewController,
                                          public HVQiPadSectionFrontLayoutDelegate,
                                          public HVQArticleSelectionDelegate,
                                          public HVQSectionListDelegate,
                                          public HVQiPadSectionFrontDataSourceOwner,
                                          public HVQiPadSectionFrontNavigatorOwner,
                                          public HVQiPadSectionFrontExpanderOwner,
                                          public HVQiPadSectionFrontPresenterOwner {
public:
    using Sections = std::vector<std::shared_ptr<HVQSection>>;

    // No owning pointer to the object exists yet while a constructor runs, so set-up that needs
    // self(), such as handing the front out as somebody's host, belongs in didInit and not here.
    HVQiPadSectionFrontViewController();
    ~HVQiPadSectionFrontViewController() override;
    void didInit();
    // The name is a literal, so a subclass reports this same text unless it overrides the method
    // too.
    std::string className() const override { return "HVQiPadSectionFrontViewController"; }

    // The status bar, the side panel's navigation bar and a point.
    static double sectionHeaderHeight();

    // Refers to the member itself. Copy the pointer to keep the layout longer than the front
    // lives; the const covers the pointer and not the layout behind it.
    std::shared_ptr<HVQiPadSectionFrontLayout> const& layout() const { return m_layout; }
    std::shared_ptr<ui::CollectionView> const& collectionView() const override { return m_collectionView; }

    // --- The objects the front owns
    HVQiPadSectionFrontDataSource& dataSource() const { return *m_dataSource; }
    // These accessors dereference without a test, so the helper must have been created before the
    // first call. The reference stays good as long as the front, or another owner, holds the
    // helper.
    HVQiPadSectionFrontNavigator& navigator() const { return *m_navigator; }
    HVQiPadSectionFrontExpander& expander() const { return *m_expander; }
    HVQiPadSectionFrontPresenter& presenter() const { return *m_presenter; }

    // --- Sections
    virtual void loadSections();
    // Takes the list by value, so a caller can move its vector in. The section objects themselves
    // stay shared with whoever else holds them.
    virtual void setSections(Sections sections);
    // This is the live list and not a copy. Replacing m_sections invalidates iterators into it, so
    // copy the list before looping over code that may set new sections.
    Sections const& sections() const override { return m_sections; }
    // Virtual, so a subclass can decide when the homepage has to move. The method below that
    // builds the new order is not virtual; it takes its input as const and returns another list,
    // which leaves the caller's order untouched.
    virtual bool homepageNeedsToBeMovedToFrontOfSections(Sections const& sections) const;
    Sections sectionsByMovingHomepageToFrontOfSections(Sections const& sections) const;
    void reloadCollectionView() override;
    void sectionFrontInitialization();
    virtual void logPlatterEventIfNecessaryForSection(HVQSection const& section);
    std::string const& lastLoggedAnalyticsSectionTitle() const { return m_lastLoggedAnalyticsSectionTitle; }
    void preparePlatterTopMultimediaForDisplay();
    std::shared_ptr<HVQSection> currentlyDisplayedSection() const override;
    void scrollToSectionAtIndex(long index, bool animated);

    // --- The spinner shown until the first sections arrive
    std::shared_ptr<ui::ActivityIndicatorView> const& initialLoadingIndicatorView();
    void showInitialLoadingIndicator();
    void destroyInitialLoadingIndicator();
    // Tests the member directly because the accessor above is not const and cannot be called from
    // here. Asking whether there is a spinner therefore cannot create one.
    bool hasInitialLoadingIndicator() const { return m_initialLoadingIndicatorView != nullptr; }

    // --- Refresh
    void setupRefreshControl();
    std::shared_ptr<ui::RefreshControl> const& refreshControl() const { return m_refreshControl; }
    virtual void handleRefresh();
    // The pointer test makes this false while no refresh control has been set up, so it can be
    // asked at any point in the front's life.
    bool isRefreshing() const { return m_refreshControl && m_refreshControl->isRefreshing(); }
    void endRefreshing();

    // --- Notification handlers
    void registerForNotifications();
    void allSectionsParsed(core::Notification const&);
    void allSectionsDownloaded(core::Notification const&);
    void handleRefreshFailed(core::Notification const&);
    virtual void handleSectionUpdated(core::Notification const&);
    void handleSavedSectionUpdated(core::Notification const&);
    void handleRecentlyViewedUpdated(core::Notification const&);
    void handleApplicationDidEnterBackground(core::Notification const&);
    virtual void savedSectionDidUpdate();
    bool shouldForceReload() const { return m_shouldForceReload; }

    // --- The layout's questions
    Sections sectionsForLayout(HVQiPadSectionFrontLayout&) override { return m_sections; }
    ui::InterfaceOrientation interfaceOrientation() const override;
    bool sectionIsExpanded(HVQSection const& section) const override;
    bool sectionIsPermanentlyExpanded(HVQSection const& section) const override;
    bool shouldShowWhatYouMissedContent() const override;
    bool shouldShowHalfPageAdForSection(HVQSection const& section) const override;
    bool isArticleOpened() const override;

    // --- Collection view delegate
    bool shouldHighlightItemAtIndexPath(ui::CollectionView&, ui::IndexPath) override;
    void didUnhighlightItemAtIndexPath(ui::CollectionView&, ui::IndexPath) override;
    void willDisplaySupplementaryView(
        ui::CollectionView&, ui::CollectionReusableView&, std::string const& kind, ui::IndexPath) override;
    void didEndDisplayingCell(ui::CollectionView&, ui::CollectionViewCell&, ui::IndexPath) override;
    void didEndDisplayingSupplementaryView(
        ui::CollectionView&, ui::CollectionReusableView&, std::string const&, ui::IndexPath) override;
    void scrollViewDidScroll(ui::ScrollView&) override;

    // --- What the app shell and the front's navigation transition ask of the front
    void presentArticle(std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> section,
        core::Value const& referringData, bool modal, bool shouldPresentShareViewController = false,
        std::function<void(std::shared_ptr<ui::ViewController> const&)> presentationCompletion = {});
    std::shared_ptr<ui::View> snapshotViewForCellWithArticle(HVQArticle const& article) const;
    std::shared_ptr<ui::View> const& transitionSnapshotView() const;

    // --- Floating headers and footers
    std::shared_ptr<HVQiPadSectionFrontHeaderView> headerViewForSection(HVQSection const& section);
    void removeHeaderForSection(HVQSection const& section);
    void removeAllHeaders() override;
    void syncOnscreenHeadersAndFooters() override;
    void updateTopOnScreenHeaderView();
    void iterateSectionRects(SectionRectBlock const& block) const override;
    void iterateOnscreenSectionRects(SectionRectBlock const& block) const;
    // Null until a header has been picked as the top one, so test the pointer before using it.
    std::shared_ptr<HVQiPadSectionFrontHeaderView> const& topOnScreenHeaderView() const
    {
        return m_topOnScreenHeaderView;
    }
    std::unordered_map<std::string, std::shared_ptr<HVQiPadSectionFrontHeaderView>> const& headerViews() const
    {
        return m_headerViews;
    }
    // Gives out the count alone, so the pool cannot be changed or its views taken from outside.
    std::size_t reusableHeaderViewCount() const { return m_reusableHeaderViews.size(); }

    // --- The view's life
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;

    // Being static, it has no front to act on: what it resets is shared by the process and is not
    // one of the members below.
    static void resetInitializationForTesting();

    // --- Moving between sections, and the pager's news (+Navigation.cpp)
    void switchToSection(std::shared_ptr<HVQSection> const& section) override;
    void pushModalSection(std::shared_ptr<HVQSection> const& section);
    void styleNavigationBarForSection(HVQSection const& section);
    // The reader may have changed which sections are on top and their order, so the list is loaded
    // afresh. loadSections is virtual, so a subclass's own version runs here.
    void sectionListDidEndEditing() override { loadSections(); }
    void didSelectArticleInSection(std::shared_ptr<HVQSection> const& section) override;
    void willReturnToSectionFrontFromArticle(std::shared_ptr<HVQArticle> const& article) override;
    void didFinishInteractiveTransition(std::shared_ptr<HVQArticle> const& article) override;
    bool transitionWasInteractive() const { return m_transitionWasInteractive; }
    // A plain stored flag that keeps its last value until it is written again. Whoever drives a
    // transition has to write false as well as true, or an earlier interactive one is still
    // reported.
    void setTransitionWasInteractive(bool value) { m_transitionWasInteractive = value; }

    // --- Where a drag comes to rest
    void scrollViewWillEndDragging(ui::ScrollView&, gfx::Point velocity, gfx::Point& targetContentOffset) override;
    // When willDecelerate is true the content is still moving and comes to rest later, in
    // scrollViewDidEndDecelerating. When it is false no deceleration follows, so this call marks
    // the resting place.
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;
    void performScreenUpdatedActivities();

    // --- The bar, the orientation and the reader's place
    void setupNavButtons();
    virtual void setupLeftBarButtonItems();
    virtual void setupRightBarButtonItems();
    std::shared_ptr<ui::BarButtonItem> const& searchBarButtonItem() const override { return m_searchBarButtonItem; }
    std::shared_ptr<ui::BarButtonItem> const& hovaquinAlertBarButtonItem() const override
    {
        return m_hovaquinAlertBarButtonItem;
    }
    void searchButtonTapped();
    void hovaquinAlertBellTapped();
    bool hasNavigationItemButtons() const;
    void setNavigationBarTransparent(bool transparent) override;
    void customizeBackButton();
    void toggleSectionsPanel();
    // The part of viewWillAppear that looks after the bar and the orientation.
    virtual void appearanceWillBegin();
    void reloadCollectionViewIfOrientationChanged();
    std::shared_ptr<HVQCollectionViewAttributes> topMostOnscreenAttributes() const;
    void viewWillTransitionToSize(gfx::Size size, ui::TransitionCoordinator& coordinator) override;
    std::shared_ptr<HVQSection> const& preRotationTopMostSection() const { return m_preRotationTopMostSection; }
    bool isPreventingAutopause() const { return m_preventAutopause; }

    // --- The active inline video
    void videoPlaybackBegan(core::Notification const& notification);
    void videoPlaybackStopped(core::Notification const& notification);
    bool isPresentingFullScreenVideoViewController() const;
    std::shared_ptr<ui::ViewController> presentedOverFront() const;
    // Whether the presented controller is the platform's full-screen player.
    bool isShowingFullScreenVideo() const;
    void scrollToCurrentlyPlayingVideoController();
    void adjustVolumeForCurrentlyActiveVideoViewController();
    std::shared_ptr<HVQVideoViewController> const& currentlyActiveVideoViewController() const override
    {
        return m_currentlyActiveVideoViewController;
    }

    // --- The share menu of a long-pressed multimedia cell reaches the front
    // through the responder chain.
    bool canPerformAction(std::string_view action, void const* sender) const override;
    // Actions arrive as text. A name that canPerformAction accepts needs a matching branch here,
    // or the menu offers an item that does nothing. The view of the name is borrowed, so copy it
    // if it must outlast the call.
    void performAction(std::string_view action, void const* sender) override;

    // --- The "+ Add More Sections" view at the front's end
    bool layoutShouldIncludeAddMoreSectionsFooter() const override { return true; }

    // --- What the owned objects ask of the front
    std::shared_ptr<ui::ViewController> hostViewController() override { return self(); }
    std::shared_ptr<HVQArticleSelectionDelegate> articleSelectionDelegate() override;

private:
    void keepPlayerIfStarting(std::shared_ptr<HVQVideoViewController> const& player);
    // hostViewController() passes this owning pointer to helpers that the front itself owns. A
    // helper that stored it would close a ring in which neither side is destroyed, so use it for
    // the call and drop it, or keep a weak pointer.
    std::shared_ptr<HVQiPadSectionFrontViewController> self();
    // One path serves both directions, with the flag telling highlight from unhighlight.
    void postHighlight(ui::IndexPath indexPath, bool highlight);

    // Members are destroyed in reverse order of declaration, so the front lets go of its data
    // source and expander first, then the presenter, the navigator, the collection view and last
    // the layout. Moving these lines changes that order.
    std::shared_ptr<HVQiPadSectionFrontLayout> m_layout;
    std::shared_ptr<ui::CollectionView> m_collectionView;
    std::shared_ptr<HVQiPadSectionFrontNavigator> m_navigator;
    std::shared_ptr<HVQiPadSectionFrontPresenter> m_presenter;
    std::shared_ptr<HVQiPadSectionFrontExpander> m_expander;
    std::shared_ptr<HVQiPadSectionFrontDataSource> m_dataSource;
    // sections() returns a reference to this vector while sectionsForLayout returns a copy. The
    // copy keeps its order and its sections alive even if the list is replaced during a layout
    // pass; the reference does not.
    Sections m_sections;
    std::shared_ptr<ui::ActivityIndicatorView> m_initialLoadingIndicatorView;
    // Kept as text and not as a section pointer, so it still compares after a section object is
    // replaced. Two sections with the same title look alike to it.
    std::string m_lastLoggedAnalyticsSectionTitle;
    std::shared_ptr<ui::RefreshControl> m_refreshControl;
    bool m_shouldForceReload = false;
    // A stored copy, which does not follow the collection view's own offset unless it is written.
    gfx::Point m_contentOffset;

    // Keyed by text and not by section pointer, so a replaced section with the same key finds its
    // existing header. A key has at most one header.
    std::unordered_map<std::string, std::shared_ptr<HVQiPadSectionFrontHeaderView>> m_headerViews;
    // A header waiting here must not also be in the map above, or one view could be claimed for
    // two sections at once.
    std::vector<std::shared_ptr<HVQiPadSectionFrontHeaderView>> m_reusableHeaderViews;
    // A set sorts by text, so walking it does not give the order on screen. Adding a name twice
    // leaves one entry.
    std::set<std::string> m_onscreenSectionFeedNames;
    // An extra share in a header that may also be in m_headerViews. Erasing it from the map does
    // not release it, so this pointer has to be updated when that header goes.
    std::shared_ptr<HVQiPadSectionFrontHeaderView> m_topOnScreenHeaderView;

    // The reader is at the end of the front; "Bottom of Stream" went for this arrival.
    bool m_atBottomOfStream = false;
    bool m_transitionWasInteractive = false;
    bool m_preventAutopause = false;
    // Owning, so the remembered section stays alive through a rotation even if m_sections is
    // replaced meanwhile. Null while nothing is remembered.
    std::shared_ptr<HVQSection> m_preRotationTopMostSection;
    std::shared_ptr<ui::BarButtonItem> m_searchBarButtonItem;
    std::shared_ptr<ui::BarButtonItem> m_hovaquinAlertBarButtonItem;
    // Owning, so the player outlives the cell that showed it for as long as it is held here. Null
    // while no player is held, which callers must test.
    std::shared_ptr<HVQVideoViewController> m_currentlyActiveVideoViewController;
    // Declared last, so the tokens are the first members to go when the front is destroyed, ahead
    // of the state the handlers work on. Add new members above this line.
    std::vector<core::ObserverToken> m_observers;
};
