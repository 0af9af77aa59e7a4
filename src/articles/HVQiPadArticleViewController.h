#pragma once

#include "analytics/HVQScreenTaggableViewController.h"
#include "articles/HVQBlockquoteRuleView.h"
#include "articles/HVQSwipeReminderView.h"
#include "articles/HVQiPadArticleTextView.h"
#include "articles/HVQiPadArticleView.h"
#include "media/HVQMediaView.h"
#include "search/HVQSearchManager.h"
#include "search/HVQiPhoneSearchArticleFailedDownloadView.h"
#include "text/HVQFontAdditions.h"
#include "video/HVQVideoViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/gfx/Geometry.h"
#include "platform/system/UserActivity.h"
#include "platform/text/LayoutManager.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQAdFetcher;
class HVQAdRequest;
class HVQAdViewController;
class HVQArticle;
class HVQMultimedia;
class HVQReusableAdView;
class HVQSection;
class HVQVideoAsset;
class HVQiPadArticleTextSearch;

inline constexpr std::string_view HVQiPadArticleSupplementalMoreInViewController
    = "HVQiPadArticleSupplementalMoreInViewController";
inline constexpr std::string_view HVQiPadArticleSupplementalMostEmailedViewController
    = "HVQiPadArticleSupplementalMostEmailedViewController";

class HVQiPadArticleViewController;

// What a page tells its pager.
class HVQiPadArticleViewControllerDelegate {
public:
    virtual ~HVQiPadArticleViewControllerDelegate() = default;
    virtual void articleViewDidScroll(ui::ScrollView&) = 0;
    virtual void articleViewDidScrollToTop(ui::ScrollView&) = 0;
    virtual void articleViewDidSelectArticle(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQSection> const& section, std::shared_ptr<void> const& referringData)
        = 0;
    virtual bool articleViewShouldShowSwipeReminderView() = 0;
};

// A more-articles module below the text, as the layout pass sees it.
class HVQiPadArticleSupplementalModule {
public:
    virtual ~HVQiPadArticleSupplementalModule() = default;
    virtual bool hasArticles() const = 0;
    virtual std::shared_ptr<HVQSection> moduleSection() const = 0;
    virtual std::shared_ptr<ui::View> moduleView() = 0;
    // Header, grid and spacing for a module view of that width.
    virtual double moduleHeightForWidth(double width) const = 0;
    // After each placement: the grid follows the new width and orientation.
    virtual void reloadModule() = 0;
};

// Fetches a missing body; the result arrives as HVQArticleDownloadedNotification
// (the fetched article as object) or HVQArticleNotFoundNotification (the
// article given as object).
class HVQArticleContentDownloading {
public:
    virtual ~HVQArticleContentDownloading() = default;
    virtual void downloadContentForArticle(std::shared_ptr<HVQArticle> const& article) = 0;
};

// One page of the tablet article pager: one article of one section, its
// header, top media, author photo, body (paginated or scrolling) with the
// inline media and ads placed in it.
class HVQiPadArticleViewController : public ui::ViewController,
                                     public HVQTaggableScreen,
                                     public text::LayoutManagerDelegate,
                                     public ui::TextViewDelegate,
                                     public HVQiPadArticleTextViewLayoutDelegate,
                                     public HVQMediaViewDelegate,
                                     public HVQVideoViewControllerDelegate,
                                     public sys::UserActivityDelegate {
public:
    static constexpr std::string_view nibName = "HVQiPadArticleViewController";
    static constexpr double swipeReminderHeight = 30;

    HVQiPadArticleViewController(std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section);
    HVQiPadArticleViewController(
        std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section, std::shared_ptr<void> referringData);
    ~HVQiPadArticleViewController() override;
    void didInit();

    // The interface file of the page: the article view, its text view with
    // the header labels, the activity indicator and the failed-download view.
    static void registerInterfaceFile();
    // How missing bodies are fetched: from the content service unless
    // another way is installed (null: the content service again).
    static void setContentDownloader(std::shared_ptr<HVQArticleContentDownloading> downloader);
    static std::shared_ptr<HVQArticleContentDownloading> contentDownloader();
    // The title of the breaking-news alert an article carries (the alerts'
    // own type), installed by the alerts subsystem; none by default.
    static void setBreakingNewsAlertTitleProvider(std::function<std::string(std::shared_ptr<void> const&)> provider);

    std::shared_ptr<HVQArticle> const& article() const { return m_article; }
    void setArticle(std::shared_ptr<HVQArticle> article);
    std::shared_ptr<HVQSection> const& section() const { return m_section; }
    HVQSectionStyle sectionStyle() const;
    HVQSectionStyle sectionStyleForArticle() const;
    std::shared_ptr<void> const& referringData() const { return m_referringData; }
    // How the page would be reached again (the pager, after a swipe away from it).
    void setReferringData(std::shared_ptr<void> referringData) { m_referringData = std::move(referringData); }
    std::shared_ptr<HVQiPadArticleViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HVQiPadArticleViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    HVQiPadArticleView& articleView();
    std::shared_ptr<HVQiPadArticleTextView> articleTextView() const { return m_articleTextView.lock(); }
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicator() const { return m_activityIndicator.lock(); }
    std::shared_ptr<HVQiPhoneSearchArticleFailedDownloadView> searchArticleFailedDownloadView() const
    {
        return m_failedDownloadView.lock();
    }
    // The popover on screen, if any (a video's share sheet): it closes when
    // the page goes away or turns.
    std::shared_ptr<ui::PopoverController> const& popoverViewController() const { return m_popoverViewController; }
    void setPopoverViewController(std::shared_ptr<ui::PopoverController> popover)
    {
        m_popoverViewController = std::move(popover);
    }
    std::shared_ptr<HVQMediaView> const& topMediaView() const { return m_topMediaView; }
    std::shared_ptr<HVQAuthorImageView> const& authorImageView() const { return m_authorImageView; }
    std::shared_ptr<ui::PageControl> const& pageControl() const { return m_pageControl; }
    std::vector<std::shared_ptr<HVQBlockquoteRuleView>> const& blockquoteRuleViewArray() const
    {
        return m_blockquoteRuleViews;
    }
    std::map<std::string, std::shared_ptr<HVQiPadArticleSupplementalModule>, std::less<>> const&
    supplementalViews() const
    {
        return m_supplementalViews;
    }
    void setSupplementalViews(
        std::map<std::string, std::shared_ptr<HVQiPadArticleSupplementalModule>, std::less<>> modules)
    {
        m_supplementalViews = std::move(modules);
    }
    bool hasConfiguredViews() const { return m_hasConfiguredViews; }
    bool userHasInteractedWithArticle() const { return m_userHasInteractedWithArticle; }
    std::size_t topOfScreenGlyphIndex() const { return m_topOfScreenGlyphIndex; }
    gfx::Point scrollOffset() const;

    // --- Life cycle
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(gfx::Size size, ui::TransitionCoordinator& coordinator) override;

    void refreshWithArticle(std::shared_ptr<HVQArticle> article, std::function<void()> completion);
    void configureViews();
    void configureText();
    void configureArticleTextView();
    void setupTextViewInsets();
    void updateArticleTextViewScrollInsetsForTopEmptyHeight(double height);
    double contentAdjustmentForArticleTextView() const;
    void activityIndicatorHidden(bool hidden);
    void fetchArticleContent();
    void handleArticleDownloaded(core::Notification const& notification);
    void handleArticleNotFound(core::Notification const& notification);
    void setupSearchFailureView();
    void preferredTextSizeDidChange();
    void updatePromoViews();
    std::shared_ptr<HVQSwipeReminderView> swipeReminderView();

    // --- Page control
    void setupPageControl();
    void syncPageControlPages();
    bool shouldHidePageControl() const;
    void layoutPageControl();
    void pageChanged();

    // --- Header and top media
    void configureBreakingNewsLabel();
    std::string kickerForArticle() const;
    void configureKicker();
    void configureHeadline();
    void configureSEOHeadline();
    void configureByline();
    std::shared_ptr<HVQMediaView> mediaViewForMultimedia(std::shared_ptr<HVQMultimedia> const& multimedia);
    bool mediaCanBeTopMultimedia(std::shared_ptr<HVQMultimedia> const& multimedia) const;
    bool shouldShowAuthorImage() const;
    void configureTopMediaView();
    void setupAuthorImageView();

    // --- Body, rules and sprinkles
    void configureArticleBodyView();
    void configureBlockquoteRuleViews(std::vector<core::Range> const& ranges);
    std::size_t articleWordCount();
    std::size_t adCount();
    void configureSprinkleViews();
    void configureSponsoredBy();
    void requestSponsoredByAd();
    // An in-text ad slot for the index (frame 0, 0, 300, 600) that asks for its ad.
    std::shared_ptr<ui::View> adSlotViewForIndex(std::size_t adIndex);
    bool shouldRequestAdsForArticle() const;
    std::shared_ptr<HVQAdRequest> adRequestForIndex(std::size_t adIndex);
    std::shared_ptr<HVQAdRequest> adRequestForSponsoredArticle();
    void setupAdForAdView(std::shared_ptr<HVQReusableAdView> const& adView, std::size_t adIndex);
    // Puts each ad that came in into the slot of its index.
    void syncAdViewControllers();
    HVQAdFetcher* adFetcher() const { return m_adFetcher; }
    std::map<std::size_t, std::shared_ptr<HVQAdViewController>> const& adViewControllers() const
    {
        return m_adViewControllers;
    }

    // --- Pagination
    std::optional<double> lineSpacingAfterGlyphAtIndex(
        text::LayoutManager&, std::size_t glyph, gfx::Rect rect) override;
    bool rectIsWithinMargin(gfx::Rect rect) const;
    bool pageAtIndexIsBlank(long page);
    long pageCountForText();
    double totalPageHeight();
    double remainingSpaceInTextView();
    double offscreenHeightForView(ui::View const* view);
    bool paginatedLayoutNeedsAdditionalPage();
    double adjustPaginatedSpacingForView(ui::View& view);
    // Modules that would run across the last page of text start the page after it instead.
    void moveOverhangingModulesToTheirOwnPage(std::vector<ui::View*> const& views);
    void ensurePaginatedPagesEndCleanly();
    gfx::Point offsetForCurrentPage();
    void syncScrollViewIndicators();
    void articleTextViewDidFinishLayout() override;
    double bottomContainerInsetForMedia() const;
    void updateArticleTextViewContentInsetWithBottomInset(double bottom);
    virtual bool shouldDisplayMoreArticlesViewControllerForSection(std::shared_ptr<HVQSection> const& section) const;
    virtual void layoutMoreArticlesViewController(HVQiPadArticleSupplementalModule& module, double offset);
    // How many layout passes ran since the page was made (for the bench).
    std::size_t layoutPassCount() const { return m_layoutPassCount; }

    // --- Links, media taps and logging
    bool textViewShouldInteractWithURL(ui::TextView& textView, core::URL const& url, core::Range range) override;
    void openURL(core::URL const& url);
    void mediaViewWasTapped(ui::GestureRecognizer& sender) override;
    void beginSlideshowWithMediaView(HVQMediaView& mediaView) override;
    void beginVideoPlaybackWithMediaView(HVQMediaView& mediaView) override;
    void finishVideoPlaybackWithMediaView(HVQMediaView& mediaView, unsigned percentagePlayed) override;
    // Opens the interactive in the in-app browser (offline, one with a share
    // address only shows the offline alert).
    void interactiveMediaViewWasTapped(HVQMediaView& mediaView) override;
    bool mediaViewShouldRespondToTap(HVQMediaView const&) const { return true; }
    std::string screenName() const override { return "Article View"; }
    void tagScreen() override;
    void logArticleView();
    void logImageEnlarged(std::shared_ptr<HVQMultimedia> const& multimedia);
    // "shareQuote:" and "findAllSelectedTextWithSender:", while text is selected.
    bool canPerformAction(std::string_view action, void const* sender) const override;
    void performAction(std::string_view action, void const* sender) override;

    // --- Page services
    // Light over an overlay screen, else the default.
    ui::StatusBarStyle preferredStatusBarStyle() const override;
    // The selected passage of the text view's own text, clamped to it.
    std::string selectedQuote() const;
    // Shares the selected passage with the article's address.
    void shareQuote();
    // Fades the sponsor header in once the sponsor's ad is in.
    void displaySponsorHeaderView();
    // An article under an active breaking-news alert is fetched afresh and
    // shown, the old page fading out over the new one.
    void updateBreakingNewsIfNeeded();
    void checkForUpdatesWithBreakingNewsArticle(std::shared_ptr<HVQArticle> const& article);

    // --- Inline video players
    // The playing player when it plays that video (by id), else the page's
    // player for that video object, else a new one kept for it.
    std::shared_ptr<HVQVideoViewController> videoViewControllerForVideo(
        std::shared_ptr<HVQVideoAsset> const& video, unsigned origin);
    std::shared_ptr<HVQVideoViewController> const& currentlyActiveVideoViewController() const
    {
        return m_currentlyActiveVideoViewController;
    }
    // The players the page keeps, while their videos and they live.
    std::vector<std::shared_ptr<HVQVideoViewController>> inlineVideoViewControllers() const;
    void videoPlaybackBegan(core::Notification const& notification);
    void videoPlaybackStopped(core::Notification const& notification);
    // Pauses, resumes or quietens the playing player by how much of it shows.
    void adjustVolumeForCurrentlyActiveVideoViewController();

    // --- Handoff
    // The article-viewing activity: current while the page shows.
    std::shared_ptr<sys::UserActivity> const& userActivity() const { return m_userActivity; }
    void updateActivity(sys::UserActivity& activity);
    void userActivityWillSave(sys::UserActivity& activity) override;

    // --- Find in article
    static bool isTextSearchEnabled();
    // A share sheet as sender logs "Find in Article", anything else "Find All Text in Article".
    void findAllSelectedTextWithSender(ui::ViewController const* sender);
    HVQiPadArticleTextSearch& textSearch();
    std::shared_ptr<HVQiPadArticleTextSearch> textSearchHandle();
    bool isTextSearchRunning() const;

    // --- Scrolling and accessibility paging
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidScrollToTop(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    enum class AccessibilityScrollDirection { Right = 1, Left, Up, Down, Next, Previous };
    bool accessibilityScroll(AccessibilityScrollDirection direction);
    bool accessibilityScrollPage();
    bool accessibilityScrollScrolling(double y);

private:
    HVQiPadArticleView* articleViewIfLoaded() const;
    std::shared_ptr<HVQiPadArticleViewController> self();
    double pageHeight() const;
    std::shared_ptr<HVQiPadArticleSupplementalModule> module(std::string_view key) const;
    void stopObservingDownloads();
    // The failed-download view's answer: the article's page on the web.
    void openArticleInBrowser();
    void layoutFailedDownloadView();
    bool isAdSlotView(ui::View const& view) const;
    // What an ad slot whose ad is not in yet is measured with: an ad of type 1.
    double adSlotPlaceholderHeight() const;

    std::shared_ptr<HVQArticle> m_article;
    std::shared_ptr<HVQSection> m_section;
    std::shared_ptr<void> m_referringData;
    std::weak_ptr<HVQiPadArticleViewControllerDelegate> m_delegate;
    std::weak_ptr<HVQiPadArticleTextView> m_articleTextView;
    std::weak_ptr<ui::ActivityIndicatorView> m_activityIndicator;
    std::weak_ptr<HVQiPhoneSearchArticleFailedDownloadView> m_failedDownloadView;
    std::shared_ptr<ui::PopoverController> m_popoverViewController;
    std::shared_ptr<HVQMediaView> m_topMediaView;
    std::shared_ptr<HVQAuthorImageView> m_authorImageView;
    std::size_t m_topOfScreenGlyphIndex = 0;
    bool m_userHasInteractedWithArticle = false;
    std::shared_ptr<ui::PageControl> m_pageControl;
    bool m_hasConfiguredViews = false;
    std::vector<std::shared_ptr<HVQBlockquoteRuleView>> m_blockquoteRuleViews;
    std::map<std::string, std::shared_ptr<HVQiPadArticleSupplementalModule>, std::less<>> m_supplementalViews;
    std::vector<core::ObserverToken> m_observers;
    std::vector<core::ObserverToken> m_downloadObservers;
    std::size_t m_layoutPassCount = 0;
    std::shared_ptr<HVQiPadArticleTextSearch> m_textSearch;
    HVQAdFetcher* m_adFetcher = nullptr; // the shared fetcher, for pages made with referring data
    std::map<std::size_t, std::shared_ptr<HVQAdViewController>> m_adViewControllers;
    std::shared_ptr<HVQVideoViewController> m_currentlyActiveVideoViewController;
    // Video to player, both held weakly (the player by the page as a child).
    std::vector<std::pair<std::weak_ptr<HVQVideoAsset>, std::weak_ptr<HVQVideoViewController>>>
        m_videoViewControllerForVideo;
    std::shared_ptr<sys::UserActivity> m_userActivity;
};
