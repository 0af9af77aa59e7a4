#pragma once

#include "fronts/HVQArticlePagerPresentation.h"
#include "fronts/HVQSectionListViewController.h"
#include "fronts/HVQTappableView.h"
#include "fronts/HVQWhatYouMissedCollectionViewController.h"
#include "fronts/HVQiPadMultimediaSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "markets/HVQMarketsReusableBannerView.h"
#include "saved/HVQSavedArticleManager.h"
#include "search/HVQiPadSearchContainerViewController.h"
#include "video/HVQVideoViewController.h"

#include "platform/core/Date.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PopoverController.h"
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

class HVQAdRequest;
class HVQInteractive;
class HVQSupportEmailController;
class HVQArticle;
class HVQNewsVideo;
class HVQReusableAdView;
class HVQSection;
class HVQSlideshow;
class HVQiPadSectionFrontHeaderView;
class HVQiPadSectionFrontFooterView;
class HVQiPadSectionFrontExpandedFooter;
class HVQMediaView;
class HVQNewsAdViewControllerDelegate;

class HVQiPadWhatYouMissedSupplementaryView;
class HVQInteractiveViewDelegate;
class HVQVideoSectionFrontCell;

namespace ui {
class BarButtonItem;
class TransitionCoordinator;
}

inline constexpr std::string_view HVQReloadCurrentSectionNotification = "HVQReloadCurrentSectionNotification";
inline constexpr std::string_view HVQReloadRecentlyViewedSectionNotification
    = "HVQReloadRecentlyViewedSectionNotification";
inline constexpr std::string_view HVQRecentlyViewedSectionChangedArticleKey
    = "HVQRecentlyViewedSectionChangedArticleKey";
inline constexpr std::string_view HVQSectionFrontReferringSource = "Section Front";
inline constexpr std::string_view HVQInteractiveReferringSource = "Interactive";
inline constexpr std::string_view HVQSearchReferringSource = "Search";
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
inline constexpr double HVQSectionFrontHeaderAlpha = 0.96;
// The reader's selected top sections of the current edition.
inline constexpr int HVQSectionFrontSectionMask = 6;

// The tablet's main screen: one collection view stacking every followed
// section, each laid out by its compositor; a tap opens the item.
class HVQiPadSectionFrontViewController : public ui::ViewController,
                                          public ui::CollectionViewDataSource,
                                          public HVQiPadSectionFrontLayoutDelegate,
                                          public HVQTappableViewDelegate,
                                          public HVQiPadSectionFrontRichMultimediaDelegate,
                                          public HVQArticleSelectionDelegate,
                                          public HVQSectionListDelegate,
                                          public ui::GestureRecognizerDelegate,
                                          public ui::PopoverControllerDelegate,
                                          public HVQiPadSearchContainerViewControllerDelegate,
                                          public HVQWhatYouMissedCollectionViewControllerDelegate,
                                          public HVQVideoViewControllerDelegate,
                                          public HVQMarketsReusableBannerViewDelegate {
public:
    using Sections = std::vector<std::shared_ptr<HVQSection>>;

    HVQiPadSectionFrontViewController();
    ~HVQiPadSectionFrontViewController() override;
    std::string className() const override { return "HVQiPadSectionFrontViewController"; }

    // The status bar, the side panel's navigation bar and a point.
    static double sectionHeaderHeight();

    std::shared_ptr<HVQiPadSectionFrontLayout> const& layout() const { return m_layout; }
    std::shared_ptr<ui::CollectionView> const& collectionView() const { return m_collectionView; }

    // --- Sections
    virtual void loadSections();
    virtual void setSections(Sections sections);
    Sections const& sections() const { return m_sections; }
    virtual bool homepageNeedsToBeMovedToFrontOfSections(Sections const& sections) const;
    Sections sectionsByMovingHomepageToFrontOfSections(Sections const& sections) const;
    void reloadCollectionView();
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
    bool hasInitialLoadingIndicator() const { return m_initialLoadingIndicatorView != nullptr; }

    // --- Refresh
    void setupRefreshControl();
    std::shared_ptr<ui::RefreshControl> const& refreshControl() const { return m_refreshControl; }
    virtual void handleRefresh();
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

    // --- Expansion
    std::set<HVQSection const*> const& expandedSections() const { return m_expandedSections; }
    void toggleExpandedForSection(HVQSection const& section);

    // --- The layout's questions
    Sections sectionsForLayout(HVQiPadSectionFrontLayout&) override { return m_sections; }
    ui::InterfaceOrientation interfaceOrientation() const override;
    bool sectionIsExpanded(HVQSection const& section) const override;
    bool sectionIsPermanentlyExpanded(HVQSection const& section) const override;
    bool shouldShowWhatYouMissedContent() const override;
    bool shouldShowHalfPageAdForSection(HVQSection const& section) const override;
    bool isArticleOpened() const override;

    // --- Data source
    long numberOfSectionsInCollectionView(ui::CollectionView&) override;
    long numberOfItemsInSection(ui::CollectionView&, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, ui::IndexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        ui::CollectionView&, std::string const& kind, ui::IndexPath) override;

    // --- Collection view delegate
    bool shouldHighlightItemAtIndexPath(ui::CollectionView&, ui::IndexPath) override;
    void didUnhighlightItemAtIndexPath(ui::CollectionView&, ui::IndexPath) override;
    void willDisplaySupplementaryView(
        ui::CollectionView&, ui::CollectionReusableView&, std::string const& kind, ui::IndexPath) override;
    void didEndDisplayingCell(ui::CollectionView&, ui::CollectionViewCell&, ui::IndexPath) override;
    void scrollViewDidScroll(ui::ScrollView&) override;

    // --- Opening items
    // The delegate of the media views' touch-down recognizers: they share
    // touches with the scrolling and the side panel's swipe.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override
    {
        return true;
    }
    void tappableViewDidModifyState(HVQTouchDownView& view, unsigned state) override;
    void tappableViewWasTapped(HVQTouchDownView& view) override;
    void richMediaViewWasTapped(HVQMediaView& mediaView) override;
    void presentDetailForObject(std::shared_ptr<HVQModelObject> const& object, std::optional<ui::IndexPath> indexPath);
    void presentArticle(std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> section,
        core::Value const& referringData, bool modal, bool shouldPresentShareViewController = false,
        std::function<void(std::shared_ptr<ui::ViewController> const&)> presentationCompletion = {});
    void pushMultipleArticlesViewControllerWithArticle(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQSection> const& section, core::Value const& referringData,
        bool shouldPresentShareViewController,
        std::function<void(std::shared_ptr<ui::ViewController> const&)> presentationCompletion = {});
    void handleInteractiveArticleTapForArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section);
    void presentSlideshow(std::shared_ptr<HVQSlideshow> const& slideshow, std::shared_ptr<HVQSection> const& section);
    void presentMoviePlayerForVideo(std::shared_ptr<HVQNewsVideo> const& video);
    // Logs the full-screen video the front played once its player stops, and redraws the front.
    void handleMoviePlaybackStateDidChangeNotification(core::Notification const& notification);
    std::shared_ptr<ui::View> snapshotViewForCellWithArticle(HVQArticle const& article) const;
    void dismissPresentedViewControllerFromViewController(
        ui::ViewController& controller, bool animated, std::function<void()> completion);
    std::shared_ptr<ui::View> const& transitionSnapshotView() const { return m_transitionSnapshotView; }
    std::optional<core::Date> previousCellSelectionDate() const { return m_previousCellSelectionDate; }
    std::shared_ptr<HVQNewsVideo> const& viewedVideo() const { return m_viewedVideo; }

    // --- Floating headers and footers
    std::shared_ptr<HVQiPadSectionFrontHeaderView> headerViewForSection(HVQSection const& section);
    void removeHeaderForSection(HVQSection const& section);
    void removeAllHeaders();
    virtual void syncOnscreenHeadersAndFooters();
    void updateTopOnScreenHeaderView();
    using SectionRectBlock = std::function<void(std::shared_ptr<HVQSection> const&, long,
        HVQCollectionViewAttributes const& header, gfx::Rect sectionRect, gfx::Rect visibleRect)>;
    void iterateSectionRects(SectionRectBlock const& block) const;
    void iterateOnscreenSectionRects(SectionRectBlock const& block) const;
    std::shared_ptr<HVQiPadSectionFrontHeaderView> const& topOnScreenHeaderView() const
    {
        return m_topOnScreenHeaderView;
    }
    std::unordered_map<std::string, std::shared_ptr<HVQiPadSectionFrontHeaderView>> const& headerViews() const
    {
        return m_headerViews;
    }
    std::size_t reusableHeaderViewCount() const { return m_reusableHeaderViews.size(); }

    // --- Ads
    std::shared_ptr<ui::CollectionReusableView> reusableAdViewAtIndexPath(ui::IndexPath indexPath);
    // Asks once for the paid post of every shown section that takes one.
    void requestPaidPosts();
    void fetchAdWithRequest(
        std::shared_ptr<HVQAdRequest> const& request, std::shared_ptr<HVQReusableAdView> const& view);
    // Ad requests asked of the fetcher so far, by request key; a failed one
    // is forgotten so the slot asks again the next time it shows.
    std::set<std::string> const& requestedAdKeys() const { return m_requestedAdKeys; }
    // Handed to every ad controller the front embeds: link taps open over the front.
    std::shared_ptr<HVQNewsAdViewControllerDelegate> const& newsAdViewControllerDelegate();

    // --- The view's life
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;

    static void resetInitializationForTesting();

    // --- Moving between sections, and the pager's news (+Navigation.cpp)
    void switchToSection(std::shared_ptr<HVQSection> const& section) override;
    void pushModalSection(std::shared_ptr<HVQSection> const& section);
    void styleNavigationBarForSection(HVQSection const& section);
    void sectionListDidEndEditing() override { loadSections(); }
    void didSelectArticleInSection(std::shared_ptr<HVQSection> const& section) override;
    void didFinishInteractiveTransition(std::shared_ptr<HVQArticle> const& article) override;
    bool transitionWasInteractive() const { return m_transitionWasInteractive; }
    void setTransitionWasInteractive(bool value) { m_transitionWasInteractive = value; }

    // --- Where a drag comes to rest
    void scrollViewWillEndDragging(ui::ScrollView&, gfx::Point velocity, gfx::Point& targetContentOffset) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;
    void performScreenUpdatedActivities();

    // --- The bar, the orientation and the reader's place
    void setupNavButtons();
    virtual void setupLeftBarButtonItems();
    virtual void setupRightBarButtonItems();
    std::shared_ptr<ui::BarButtonItem> const& searchBarButtonItem() const { return m_searchBarButtonItem; }
    std::shared_ptr<ui::BarButtonItem> const& hovaquinAlertBarButtonItem() const
    {
        return m_hovaquinAlertBarButtonItem;
    }
    void searchButtonTapped();
    void hovaquinAlertBellTapped();
    void displayPopoverNotificationsSettings();
    bool hasNavigationItemButtons() const;
    virtual void setNavigationBarTransparent(bool transparent);
    void customizeBackButton();
    void toggleSectionsPanel();
    // The part of viewWillAppear that looks after the bar and the orientation.
    virtual void appearanceWillBegin();
    void reloadCollectionViewIfOrientationChanged();
    std::shared_ptr<HVQCollectionViewAttributes> topMostOnscreenAttributes() const;
    void viewWillTransitionToSize(gfx::Size size, ui::TransitionCoordinator& coordinator) override;
    std::shared_ptr<HVQSection> const& preRotationTopMostSection() const { return m_preRotationTopMostSection; }
    bool isPreventingAutopause() const { return m_preventAutopause; }
    std::shared_ptr<ui::PopoverController> const& popoverViewController() const { return m_popoverViewController; }
    void setPopoverViewController(std::shared_ptr<ui::PopoverController> popover);
    void dismissPopover(bool animated);
    // A share sheet in the popover does not outlive a reload.
    void closeSharePopover();

    // --- The active inline video
    void videoPlaybackBegan(core::Notification const& notification);
    void videoPlaybackStopped(core::Notification const& notification);
    bool isPresentingFullScreenVideoViewController() const;
    std::shared_ptr<ui::ViewController> presentedOverFront() const;
    // Whether the presented controller is the platform's full-screen player.
    bool isShowingFullScreenVideo() const;
    void scrollToCurrentlyPlayingVideoController();
    void adjustVolumeForCurrentlyActiveVideoViewController();
    std::shared_ptr<HVQVideoViewController> const& currentlyActiveVideoViewController() const
    {
        return m_currentlyActiveVideoViewController;
    }
    // Index path -> inline player, neither kept alive by the map.
    std::map<ui::IndexPath, std::weak_ptr<HVQVideoViewController>>& videoViewControllerAtIndexPath()
    {
        return m_videoViewControllerAtIndexPath;
    }
    std::shared_ptr<HVQVideoViewController> videoViewControllerForVideo(
        std::shared_ptr<HVQNewsVideo> const& video, unsigned origin);
    void videoViewControllerDidTapShare(HVQVideoViewController& player) override;
    void presentMultimediaShareOverlayForVideoController(HVQVideoViewController& player);

    // --- Expanding and contracting (+Expanding.cpp)
    bool sectionShouldExpand(HVQSection const& section) const;
    std::shared_ptr<HVQSection> savedSection() const;
    void ensureSavedSectionHasArticlesIfExpanded();
    void handleFooterTap(HVQiPadSectionFrontFooterView& footer);
    void handleExpandedFooterTap(HVQiPadSectionFrontExpandedFooter& footer);
    std::shared_ptr<HVQiPadSectionFrontExpandedFooter> expandedFooterForSection(HVQSection const& section);
    void addFooterForSection(HVQSection const& section);
    // Shows the minus footer of the expanded section in view, hides the rest.
    void syncExpandedFooters();
    gfx::Rect footerFrame() const;
    std::unordered_map<std::string, std::shared_ptr<HVQiPadSectionFrontExpandedFooter>> const&
    expandedFooterViews() const
    {
        return m_expandedFooterViews;
    }
    // True while an expand or contract animation covers the front.
    bool isAnimatingExpansion() const { return m_expansionAnimations > 0; }

    // --- Presentations (+Presentations.cpp)
    // Full screen with a cross-dissolve for the publisher's own site, a page
    // sheet otherwise; a browser's navigation controller styles its browser too.
    static void setupStyleForWebViewController(ui::ViewController& controller, std::string const& url);
    static bool isPublisherHost(std::string_view host);
    // The markets banner's link: offline an alert, online the page in a page sheet.
    void marketsBannerViewShouldOpenURL(HVQMarketsReusableBannerView& banner, std::string const& url) override;
    void presentFullscreenInteractiveWithURL(std::string const& url, std::string const& shareURL = {},
        std::shared_ptr<HVQArticle> const& articleToSave = nullptr);
    // What the front's interactive views ask to open full screen reaches
    // presentFullscreenInteractiveWithURL, without share link or article.
    std::shared_ptr<HVQInteractiveViewDelegate> interactiveViewDelegate();

    // --- Search
    void presentSearchControllerAnimated(bool animated);
    std::shared_ptr<HVQiPadSearchContainerViewController> const& searchViewController() const
    {
        return m_searchViewController;
    }
    bool presentSearchViewControllerOnAppear() const { return m_presentSearchViewControllerOnAppear; }
    void presentArticleFromSearchController(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQSection> const& section, HVQiPadSearchContainerViewController& controller) override;
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;

    // --- The share menu of a long-pressed multimedia cell
    void longPressDidRecognize(ui::GestureRecognizer& recognizer);
    void shareItemMenuButtonWasPressed();
    std::optional<ui::IndexPath> const& pressedIndexPath() const { return m_pressedIndexPath; }
    bool canPerformAction(std::string_view action, void const* sender) const override;
    void performAction(std::string_view action, void const* sender) override;

    // --- The "In Case You Missed It" strip
    std::shared_ptr<HVQWhatYouMissedCollectionViewController> const& whatYouMissedCollectionViewController() const
    {
        return m_whatYouMissedCollectionViewController;
    }
    std::shared_ptr<HVQiPadWhatYouMissedSupplementaryView> const& whatYouMissedSupplementaryView() const
    {
        return m_whatYouMissedSupplementaryView;
    }
    void updateWhatYouMissedCollectionViewLayout();
    void willReturnToSectionFrontFromArticle(std::shared_ptr<HVQArticle> const& article) override;
    void whatYouMissedControllerDidSelectArticle(
        HVQWhatYouMissedCollectionViewController&, std::shared_ptr<HVQArticle> const& article) override;
    void whatYouMissedControllerDidDismissArticle(
        HVQWhatYouMissedCollectionViewController&, std::shared_ptr<HVQArticle> const& article) override;

    // --- The "+ Add More Sections" view at the front's end
    bool layoutShouldIncludeAddMoreSectionsFooter() const override { return true; }
    void handleAddSectionsTap(ui::GestureRecognizer& recognizer);

private:
    std::shared_ptr<HVQiPadSectionFrontViewController> self();
    void registerCollectionViewClasses();
    void postHighlight(ui::IndexPath indexPath, bool highlight);
    void doContractAnimation(
        std::shared_ptr<ui::View> const& cover, std::shared_ptr<gfx::Image> const& beginning, double origin, bool fade);
    void pushArticlePager(std::shared_ptr<ui::ViewController> pager);

    std::shared_ptr<ui::CollectionViewCell> cellForArticle(
        std::shared_ptr<HVQArticle> const& article, ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionViewCell> cellForInteractive(
        std::shared_ptr<HVQInteractive> const& interactive, ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionViewCell> inlinePlayerCellForVideo(
        std::shared_ptr<HVQNewsVideo> const& video, ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionReusableView> supplementaryInteractiveViewAtIndexPath(
        ui::IndexPath indexPath, std::string const& kind);
    std::shared_ptr<ui::CollectionViewCell> cellForMultimedia(
        std::shared_ptr<HVQMultimedia> const& multimedia, ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionViewCell> cellForAppRatingPromoAtIndexPath(ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionReusableView> supplementaryMediaViewAtIndexPath(
        ui::IndexPath indexPath, std::string const& kind, std::string_view identifier);
    std::shared_ptr<ui::CollectionReusableView> supplementaryWhatYouMissedViewAtIndexPath(ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionReusableView> supplementaryAddSectionsViewAtIndexPath(ui::IndexPath indexPath);
    // A new popover for the controller, white, with the front as delegate.
    std::shared_ptr<ui::PopoverController> makePopover(std::shared_ptr<ui::ViewController> content);
    void autopauseActiveVideo();
    void containInlinePlayer(std::shared_ptr<HVQVideoViewController> const& player, ui::IndexPath indexPath);

    std::shared_ptr<HVQiPadSectionFrontLayout> m_layout;
    // The feedback mail started from the rating card.
    std::shared_ptr<HVQSupportEmailController> m_supportEmailController;
    std::shared_ptr<ui::CollectionView> m_collectionView;
    Sections m_sections;
    std::shared_ptr<ui::ActivityIndicatorView> m_initialLoadingIndicatorView;
    std::string m_lastLoggedAnalyticsSectionTitle;
    std::shared_ptr<ui::RefreshControl> m_refreshControl;
    bool m_shouldForceReload = false;
    gfx::Point m_contentOffset;
    std::set<HVQSection const*> m_expandedSections;

    std::unordered_map<std::string, std::shared_ptr<HVQiPadSectionFrontHeaderView>> m_headerViews;
    std::vector<std::shared_ptr<HVQiPadSectionFrontHeaderView>> m_reusableHeaderViews;
    std::set<std::string> m_onscreenSectionFeedNames;
    std::shared_ptr<HVQiPadSectionFrontHeaderView> m_topOnScreenHeaderView;

    std::shared_ptr<ui::View> m_transitionSnapshotView;
    std::optional<core::Date> m_previousCellSelectionDate;
    // The reader is at the end of the front; "Bottom of Stream" went for this arrival.
    bool m_atBottomOfStream = false;
    std::shared_ptr<HVQNewsVideo> m_viewedVideo;
    core::ObserverToken m_moviePlaybackObserver;
    std::weak_ptr<HVQVideoViewController> m_moviePlayer;
    bool m_moviePlayerStarted = false;

    std::map<std::string, std::weak_ptr<HVQReusableAdView>> m_reusableAdViewDictionary;
    std::set<std::string> m_requestedAdKeys;
    std::set<std::string> m_requestedPaidPostFeedNames;
    // The ad each answered slot shows, kept for the slot's next view: a
    // reload (a rotation) makes new views, and the slot asks only once.
    std::map<std::string, std::shared_ptr<ui::ViewController>> m_answeredAdControllers;
    std::shared_ptr<HVQNewsAdViewControllerDelegate> m_newsAdViewControllerDelegate;
    std::shared_ptr<HVQInteractiveViewDelegate> m_interactiveViewDelegate;

    bool m_transitionWasInteractive = false;
    bool m_preventAutopause = false;
    std::shared_ptr<HVQSection> m_preRotationTopMostSection;
    std::shared_ptr<ui::PopoverController> m_popoverViewController;
    std::shared_ptr<ui::BarButtonItem> m_searchBarButtonItem;
    std::shared_ptr<ui::BarButtonItem> m_hovaquinAlertBarButtonItem;
    std::shared_ptr<HVQiPadSearchContainerViewController> m_searchViewController;
    bool m_presentSearchViewControllerOnAppear = false;
    std::optional<ui::IndexPath> m_pressedIndexPath;
    std::shared_ptr<HVQVideoViewController> m_currentlyActiveVideoViewController;
    std::map<ui::IndexPath, std::weak_ptr<HVQVideoViewController>> m_videoViewControllerAtIndexPath;
    std::shared_ptr<HVQWhatYouMissedCollectionViewController> m_whatYouMissedCollectionViewController;
    std::shared_ptr<HVQiPadWhatYouMissedSupplementaryView> m_whatYouMissedSupplementaryView;
    std::unordered_map<std::string, std::shared_ptr<HVQiPadSectionFrontExpandedFooter>> m_expandedFooterViews;
    int m_expansionAnimations = 0;

    // The article pagers this front pushed, to tell whether one lies over it.
    std::vector<std::weak_ptr<ui::ViewController>> m_pushedPagers;
    std::vector<core::ObserverToken> m_observers;
};
