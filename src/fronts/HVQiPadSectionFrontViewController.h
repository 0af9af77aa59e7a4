#pragma once

#include "fronts/HVQTappableView.h"
#include "fronts/HVQiPadMultimediaSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "web/HVQArticlePagerPresentation.h"

#include "platform/core/Date.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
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
class HVQArticle;
class HVQNewsVideo;
class HVQReusableAdView;
class HVQSection;
class HVQSlideshow;
class HVQiPadSectionFrontHeaderView;
class HVQMediaView;
class HVQNewsAdViewControllerDelegate;

inline constexpr std::string_view HVQReloadCurrentSectionNotification = "HVQReloadCurrentSectionNotification";
inline constexpr std::string_view HVQReloadRecentlyViewedSectionNotification
    = "HVQReloadRecentlyViewedSectionNotification";
inline constexpr std::string_view HVQRecentlyViewedSectionChangedArticleKey
    = "HVQRecentlyViewedSectionChangedArticleKey";
inline constexpr std::string_view HVQSavedSectionUpdateInProgressNotification
    = "HVQSavedSectionUpdateInProgressNotification";
inline constexpr std::string_view HVQSavedSectionSavedURLsKey = "HVQSavedSectionSavedURLsKey";
inline constexpr std::string_view HVQSavedSectionArchivedURLsKey = "HVQSavedSectionArchivedURLsKey";
inline constexpr std::string_view HVQSavedSectionUpdatedKey = "HVQSavedSectionUpdatedKey";
inline constexpr std::string_view HVQSectionFrontReferringSource = "Section Front";
inline constexpr std::string_view HVQInteractiveReferringSource = "Interactive";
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
                                          public ui::GestureRecognizerDelegate {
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
    void loadSections();
    virtual void setSections(Sections sections);
    Sections const& sections() const { return m_sections; }
    virtual bool homepageNeedsToBeMovedToFrontOfSections(Sections const& sections) const;
    Sections sectionsByMovingHomepageToFrontOfSections(Sections const& sections) const;
    void reloadCollectionView();
    void sectionFrontInitialization();
    void logPlatterEventIfNecessaryForSection(HVQSection const& section);
    std::string const& lastLoggedAnalyticsSectionTitle() const { return m_lastLoggedAnalyticsSectionTitle; }
    void preparePlatterTopMultimediaForDisplay();
    std::shared_ptr<HVQSection> currentlyDisplayedSection() const;
    void scrollToSectionAtIndex(long index, bool animated);

    // --- The spinner shown until the first sections arrive
    std::shared_ptr<ui::ActivityIndicatorView> const& initialLoadingIndicatorView();
    void showInitialLoadingIndicator();
    void destroyInitialLoadingIndicator();
    bool hasInitialLoadingIndicator() const { return m_initialLoadingIndicatorView != nullptr; }

    // --- Refresh
    void setupRefreshControl();
    std::shared_ptr<ui::RefreshControl> const& refreshControl() const { return m_refreshControl; }
    void handleRefresh();
    bool isRefreshing() const { return m_refreshControl && m_refreshControl->isRefreshing(); }
    void endRefreshing();

    // --- Notification handlers
    void registerForNotifications();
    void allSectionsParsed(core::Notification const&);
    void allSectionsDownloaded(core::Notification const&);
    void handleRefreshFailed(core::Notification const&);
    void handleSectionUpdated(core::Notification const&);
    void handleSavedSectionUpdated(core::Notification const&);
    void handleRecentlyViewedUpdated(core::Notification const&);
    void handleApplicationDidEnterBackground(core::Notification const&);
    void savedSectionDidUpdate() { m_shouldForceReload = true; }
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
    void didEndDisplayingSupplementaryView(
        ui::CollectionView&, ui::CollectionReusableView&, std::string const&, ui::IndexPath) override;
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
    void syncOnscreenHeadersAndFooters();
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
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;

    static void resetInitializationForTesting();

private:
    std::shared_ptr<HVQiPadSectionFrontViewController> self();
    void registerCollectionViewClasses();
    void postHighlight(ui::IndexPath indexPath, bool highlight);
    void pushArticlePager(std::shared_ptr<ui::ViewController> pager);

    std::shared_ptr<ui::CollectionViewCell> cellForArticle(
        std::shared_ptr<HVQArticle> const& article, ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionViewCell> cellForInteractive(
        std::shared_ptr<HVQModelObject> const& interactive, ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionViewCell> cellForMultimedia(
        std::shared_ptr<HVQMultimedia> const& multimedia, ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionReusableView> supplementaryMediaViewAtIndexPath(
        ui::IndexPath indexPath, std::string const& kind, std::string_view identifier);

    std::shared_ptr<HVQiPadSectionFrontLayout> m_layout;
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
    std::shared_ptr<HVQNewsVideo> m_viewedVideo;

    std::map<std::string, std::weak_ptr<HVQReusableAdView>> m_reusableAdViewDictionary;
    std::set<std::string> m_requestedAdKeys;
    std::shared_ptr<HVQNewsAdViewControllerDelegate> m_newsAdViewControllerDelegate;

    // The article pagers this front pushed, to tell whether one lies over it.
    std::vector<std::weak_ptr<ui::ViewController>> m_pushedPagers;
    std::vector<core::ObserverToken> m_observers;
};
