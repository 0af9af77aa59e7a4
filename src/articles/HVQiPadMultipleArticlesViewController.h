/*
 * Keeps one ordered list of articles and ad pages and maps between an entry, its index and its
 * view controller. The class implements the paging data source and delegate interfaces itself, so
 * swipes, events from the article pages, pinches and ad callbacks all arrive at the same object.
 * They work on shared state: the list, the section, the target entry and the referring data, which
 * setCurrentArticle takes together. Code that needs an owning pointer to the pager has to wait
 * until construction is over, which is why didInit is separate from the constructor.
 */
#pragma once

#include "ads/HVQAdViewController.h"
#include "articles/HVQArticleTransitions.h"
#include "articles/HVQiPadArticleHeaderView.h"
#include "articles/HVQiPadArticleViewController.h"
#include "fronts/HVQArticlePagerPresentation.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/PopoverController.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

class HVQAdFetcher;
class HVQAdRequest;
class HVQAnalyticsReferringData;
class HVQArticle;
class HVQCommentsBarButtonItem;
class HVQSavedForLaterBarButtonItem;
class HVQSection;

// One entry of the pager's list: an article, or an interstitial ad page
// (the presenter is its own page, compared by identity).
struct HVQArticlePagerAsset {
    // Nothing here stops both pointers from being set. Such an entry counts as an interstitial,
    // because assetIsInterstitial looks at the second pointer alone. Both are shared pointers, so
    // a copied entry keeps its article or page alive without the list.
    std::shared_ptr<HVQArticle> article;
    std::shared_ptr<ui::ViewController> interstitial;

    // A default-constructed entry is null, which lets functions that return an entry by value
    // express "no entry" without a pointer or an optional.
    bool isNull() const { return !article && !interstitial; }
    bool operator==(HVQArticlePagerAsset const& other) const;
};

// The tablet article pager: one page per entry of its list, swiped across
// horizontally, with the header band and the buttons on the navigation bar.
// Made with core::make.
class HVQiPadMultipleArticlesViewController : public ui::PageViewController,
                                              public ui::PageViewControllerDataSource,
                                              public ui::PageViewControllerDelegate,
                                              public HVQiPadArticleViewControllerDelegate,
                                              public HVQInterstitialPresenterDelegate,
                                              public HVQiPadArticleInteractivePinchTransitionDelegate,
                                              public ui::GestureRecognizerDelegate {
public:
    // The largest std::size_t, used in place of an index. Compare with it before doing arithmetic:
    // notFound + 1 wraps round to 0, which would then pass for the first page.
    static constexpr std::size_t notFound = std::numeric_limits<std::size_t>::max();
    static constexpr double headerViewHeight = 44;
    static constexpr double headerTextFontSize = 14;
    static constexpr double barAnimationDuration = 0.3;
    // The picture of the page left behind by a jump fades over this.
    static constexpr double coverFadeDuration = 0.3;
    static constexpr double pinchCloseProgress = 0.15;
    static constexpr std::string_view referringSourceArticle = "Article";

    HVQiPadMultipleArticlesViewController(std::vector<HVQArticlePagerAsset> assets, HVQArticlePagerAsset targetAsset,
        std::shared_ptr<HVQSection> section, std::shared_ptr<HVQAnalyticsReferringData> referringData);
    ~HVQiPadMultipleArticlesViewController() override;
    // Second stage of construction. In the constructor no shared_ptr owns the object yet, so
    // anything that hands out an owning or weak pointer to the pager belongs here.
    void didInit();

    // The maker the screens reach through HVQArticlePagerHooks.
    static std::shared_ptr<ui::ViewController> pagerWithRequest(HVQArticlePagerRequest const& request);

    // --- Configuration
    void setCurrentArticle(HVQArticlePagerAsset const& asset, std::shared_ptr<HVQSection> section,
        std::vector<HVQArticlePagerAsset> assets, std::shared_ptr<HVQAnalyticsReferringData> referringData);
    void updateCurrentArticleViewControllerWithArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section);

    // Returns a reference to the live list, not a snapshot. Inserting or removing an entry can
    // invalidate iterators and element references taken from it, so copy the list, or the entry,
    // before calling something that changes it.
    std::vector<HVQArticlePagerAsset> const& assets() const { return m_assets; }
    std::shared_ptr<HVQSection> const& section() const { return m_section; }
    HVQArticlePagerAsset const& targetAsset() const { return m_targetAsset; }
    std::shared_ptr<HVQAnalyticsReferringData> const& referringData() const { return m_referringData; }
    void setMultipleArticlesDelegate(std::weak_ptr<HVQArticleSelectionDelegate> delegate)
    {
        // Held weakly: the pager does not keep its delegate alive, so each use has to lock the
        // pointer and cope with the delegate being gone.
        m_multipleArticlesDelegate = std::move(delegate);
    }
    bool shouldPresentShareViewController() const { return m_shouldPresentShareViewController; }
    void setShouldPresentShareViewController(bool value) { m_shouldPresentShareViewController = value; }
    // Read-only from outside; there is no setter, and the flag stays false unless the class itself
    // changes it.
    bool isFromSectionFront() const { return m_fromSectionFront; }

    // --- Pages and lookup
    std::shared_ptr<ui::ViewController> viewControllerForObject(HVQArticlePagerAsset const& asset);
    void insertAsset(HVQArticlePagerAsset const& asset, std::size_t index);
    std::shared_ptr<ui::ViewController> currentViewController() const;
    // The page on screen can be an ad, which has no article controller, so test the result before
    // using it.
    std::shared_ptr<HVQiPadArticleViewController> currentArticleViewController() const;
    // Takes a borrowed pointer and returns the entry by value, so the result stays usable after
    // the list changes. Test it with isNull() before reading either pointer.
    HVQArticlePagerAsset assetForViewController(ui::ViewController const* controller) const;
    HVQArticlePagerAsset currentAsset() const;
    std::size_t currentAssetIndex() const;
    std::size_t indexOfAsset(HVQArticlePagerAsset const& asset) const;
    // Looks at the entry alone, not at the list, so it can also be asked about an entry that has
    // not been inserted yet.
    bool assetIsInterstitial(HVQArticlePagerAsset const& asset) const { return asset.interstitial != nullptr; }

    // --- Interstitials (HVQiPadMultipleArticlesViewController+Interstitials.cpp)
    static constexpr unsigned interstitialSwipeInterval = 6;
    // The shared fetcher, looked up on each use.
    static HVQAdFetcher& adFetcher();
    std::shared_ptr<ui::ViewController> const& interstitialPresenter() const { return m_interstitialPresenter; }
    // Clearing or replacing the presenter drops every interstitial entry
    // but the one on screen.
    void setInterstitialPresenter(std::shared_ptr<ui::ViewController> presenter);
    // Static, so the answer cannot depend on the list or the current page of one particular pager.
    static bool shouldLoadAds();
    std::shared_ptr<HVQAdRequest> interstitialAdRequestForOrientation(ui::InterfaceOrientation orientation);
    void requestInterstitialForOrientation(ui::InterfaceOrientation orientation);
    bool currentAssetIsAd() const;
    bool shouldInsertInterstitial() const;
    void insertInterstitialAfterCurrentIndex(std::shared_ptr<ui::ViewController> const& presenter);
    void logInterstitialControllerShown();
    bool isSafeToRemoveAssetAtIndex(std::size_t index) const;
    void removeShownInterstitials();
    void removeAllOffscreenInterstitials();
    void handleReachabilityChanged();
    void viewWillTransitionToSize(gfx::Size size, ui::TransitionCoordinator& coordinator) override;
    bool interstitialPresenterShouldOpenURL(
        HVQInterstitialPresenter& presenter, std::string const& url, int type) override;

    // --- Page view data source and delegate
    std::shared_ptr<ui::ViewController> viewControllerBeforeViewController(
        ui::PageViewController&, ui::ViewController&) override;
    std::shared_ptr<ui::ViewController> viewControllerAfterViewController(
        ui::PageViewController&, ui::ViewController&) override;
    void willTransitionToViewControllers(
        ui::PageViewController&, std::vector<std::shared_ptr<ui::ViewController>> const& pending) override;
    void didFinishAnimating(ui::PageViewController&, bool finished,
        std::vector<std::shared_ptr<ui::ViewController>> const& previous, bool completed) override;

    // --- Moving to a chosen article
    void articleViewDidSelectArticle(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQSection> const& section, std::shared_ptr<void> const& referringData) override;
    void switchToAsset(HVQArticlePagerAsset const& asset, std::shared_ptr<HVQSection> const& section,
        std::vector<HVQArticlePagerAsset> assets);
    void updateAssetsIfNeededWithArticle(std::shared_ptr<HVQArticle> const& article);
    void presentAsset(HVQArticlePagerAsset const& asset, ui::PageViewControllerNavigationDirection direction);
    // Counts entries, not articles: an empty list or a single article gives false, while one
    // article plus one ad page makes 2 and gives true.
    bool articleViewShouldShowSwipeReminderView() override { return m_assets.size() >= 2; }
    void reloadCurrentArticleViewController();

    // --- Leaving
    void logSectionViewAnalyticsWithNavigationMethod(unsigned method);
    void backButtonTapped();
    void doneButtonTapped();
    // Receives plain values instead of the recognizer, so it sees one state and one scale per
    // call. Whatever must last from one call to the next has to live in a member.
    void handlePinchGesture(ui::GestureRecognizerState state, double scale);
    void interactivePinchDidBegin() override;
    void interactivePinchDidComplete() override;
    std::shared_ptr<ui::PinchGestureRecognizer> const& pinchGestureRecognizer() const
    {
        return m_pinchGestureRecognizer;
    }

    // --- Bars and header
    std::shared_ptr<HVQiPadArticleHeaderView> const& headerView() const { return m_headerView; }
    std::shared_ptr<ui::View> const& statusBarBackgroundView() const { return m_statusBarBackgroundView; }
    std::shared_ptr<ui::TapGestureRecognizer> const& toggleInterfaceGestureRecognizer() const
    {
        return m_toggleInterfaceGestureRecognizer;
    }
    void setHeaderTextForArticle(std::shared_ptr<HVQArticle> const& article);
    void updateHeaderViewLabelAlphasForViewController(ui::ViewController* controller);
    void updateHeaderViewLayout();
    bool shouldShowStatusAndNavBarForAsset(HVQArticlePagerAsset const& asset) const;
    void toggleInterfaceHiddenForAsset(HVQArticlePagerAsset const& asset, bool animated);
    void hideNavigationBarWithDuration(double duration);
    void showNavigationBarWithDuration(double duration, HVQArticlePagerAsset const& asset);
    void animateNavigationBarBackgroundShown(bool shown, double duration);
    void toggleInterfaceTapRecognized();
    double navigationHeight() const;
    void articleViewDidScroll(ui::ScrollView& scrollView) override;
    void articleViewDidScrollToTop(ui::ScrollView& scrollView) override;
    // Both parameters are ignored, so the pager filters out no touch for a recognizer that asks
    // it, whichever recognizer that is.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::Touch&) override { return true; }

    // --- Bar buttons
    void setupLeftBarButtonItems();
    void setupRightBarButtonItemsForAsset(HVQArticlePagerAsset const& asset);
    // Depends on no pager instance; the count is passed separately from the article, so the caller
    // decides which count is used.
    static bool shouldDisplayBarButtonItemForComments(int commentCount, HVQArticle const& article);
    void updateCommentButtonWithCurrentAsset();
    void actionButtonTapped();
    void savedForLaterButtonTapped();
    void commentsButtonTapped();
    std::shared_ptr<ui::BarButtonItem> const& actionBarButtonItem() const { return m_actionBarButtonItem; }
    std::shared_ptr<HVQSavedForLaterBarButtonItem> const& savedForLaterButton() const { return m_savedForLaterButton; }
    std::shared_ptr<HVQCommentsBarButtonItem> const& commentsBarButtonItem() const { return m_commentsBarButtonItem; }
    // The share or comments popover last opened.
    std::shared_ptr<ui::PopoverController> const& popoverViewController() const { return m_popoverViewController; }
    gfx::Rect commentButtonRectForPopover() const;
    gfx::Size commentsPopoverContentSize() const;
    // Rotation: the comments popover follows its button.
    void popoverWillReposition(ui::PopoverController& popover, gfx::Rect& rect, ui::View*& view);

    // --- Life cycle
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    // A typed owning pointer to this object. It can exist only while a shared_ptr owns the pager,
    // which rules out the constructor and the destructor. Turn it into a weak_ptr before storing
    // it in a callback the pager itself holds, or the two keep each other alive.
    std::shared_ptr<HVQiPadMultipleArticlesViewController> self();
    std::shared_ptr<HVQAnalyticsReferringData> swipeReferringData(unsigned direction) const;
    void observeNotifications();
    void dropOffscreenInterstitialEntries();

    // An index is only a position here, so it goes stale when entries are added or removed ahead
    // of it. With [A, ad, B], dropping the ad moves B from 2 to 1; look the entry up again with
    // indexOfAsset instead of keeping the old number.
    std::vector<HVQArticlePagerAsset> m_assets;
    std::shared_ptr<HVQSection> m_section;
    // A copy, not an index into the list, so it stays valid and keeps its article or ad page alive
    // even when the list no longer holds that entry.
    HVQArticlePagerAsset m_targetAsset;
    std::shared_ptr<HVQAnalyticsReferringData> m_referringData;
    std::weak_ptr<HVQArticleSelectionDelegate> m_multipleArticlesDelegate;
    bool m_shouldPresentShareViewController = false;
    bool m_fromSectionFront = false;
    std::shared_ptr<ui::PinchGestureRecognizer> m_pinchGestureRecognizer;
    // Remembered between pinch callbacks; 0 until a gesture stores a value.
    double m_startScale = 0;

    std::shared_ptr<HVQiPadArticleHeaderView> m_headerView;
    std::shared_ptr<ui::View> m_statusBarBackgroundView;
    std::shared_ptr<ui::TapGestureRecognizer> m_toggleInterfaceGestureRecognizer;

    std::shared_ptr<ui::BarButtonItem> m_actionBarButtonItem;
    std::shared_ptr<HVQSavedForLaterBarButtonItem> m_savedForLaterButton;
    std::shared_ptr<HVQCommentsBarButtonItem> m_commentsBarButtonItem;
    std::shared_ptr<ui::PopoverController> m_popoverViewController;
    // The pager does not inherit PopoverControllerDelegate, so a separate object has to take the
    // popover's callbacks. It is owned here.
    std::shared_ptr<ui::PopoverControllerDelegate> m_popoverDelegate;
    bool dismissVisiblePopover();

    // Shares ownership with any list entry that holds the same presenter. Resetting this member
    // alone therefore does not destroy a presenter that is still in the list.
    std::shared_ptr<ui::ViewController> m_interstitialPresenter;

    // Declared last, so it is destroyed first: the tokens go while the members above still exist.
    // Keep that order when adding members.
    std::vector<core::ObserverToken> m_observers;
};
