#pragma once

#include "ads/HVQAdView.h"
#include "analytics/HVQScreenTaggableViewController.h"
#include "articles/HVQSprinkle.h"
#include "articles/HVQiPhoneArticleFooterTableView.h"
#include "text/HVQFontAdditions.h"
#include "text/HVQTextSearchController.h"
#include "text/HVQTextView.h"
#include "web/HVQArticleEmbeddedInteractiveController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/system/UserActivity.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class HVQArticle;
class HVQAuthorImageView;
class HVQMultimedia;
class HVQNewsVideo;
class HVQVideoViewController;
class HVQiPhoneArticleSubview;
class HVQSection;
class HVQTextViewAttachmentView;
class HVQiPhoneArticleFooterView;
class HVQiPhoneArticleHeaderView;
class HVQiPhoneArticleSprinkleView;
class HVQArticleViewController;

// The pager, answering a phone article's questions about its neighbours.
class HVQArticleViewControllerDelegate {
public:
    virtual ~HVQArticleViewControllerDelegate() = default;
    virtual std::vector<std::shared_ptr<HVQArticle>> moreArticlesForArticle(
        std::shared_ptr<HVQArticle> const& article, bool excludingRead)
        = 0;
    virtual std::vector<std::shared_ptr<HVQArticle>> nextUnreadArticlesForArticle(
        std::shared_ptr<HVQArticle> const& article)
        = 0;
    virtual std::shared_ptr<HVQArticle> nextArticleForArticle(std::shared_ptr<HVQArticle> const& article) = 0;
    virtual void didSelectArticle(std::shared_ptr<HVQArticle> const& article, bool ignoreScrollDirection) = 0;
    virtual void articleWillBeReplacedByArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQArticle> const& replacement)
        = 0;
};

// One phone article as one scrolling text view: the header, a columnist's
// photo, the styled body with inserts and ad slots after paragraphs, and a
// footer of next or related articles. A page of the phone pager; made with
// core::make.
class HVQArticleViewController : public ui::ViewController,
                                 public HVQTaggableScreen,
                                 public ui::TextViewDelegate,
                                 public HVQiPhoneArticleFooterTableViewDelegate,
                                 public HVQArticleEmbeddedInteractiveDelegate,
                                 public HVQAdViewUpdatingDelegate,
                                 public HVQAdViewWebViewDelegate,
                                 public HVQTextSearchControllerDelegate,
                                 public HVQTextViewLongPressURLDelegate,
                                 public ui::ActionSheetDelegate,
                                 public sys::UserActivityDelegate {
public:
    // The end-of-article experiment's footers.
    enum class FooterKind { None, NextArticle, MoreInSection, InCaseYouMissedIt };
    static constexpr double adPlaceholderTop = 12;
    static constexpr double adPlaceholderBottom = 32;
    static constexpr std::size_t minimumAdParagraphLength = 120;

    HVQArticleViewController(std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section);
    ~HVQArticleViewController() override;
    void didInit();

    std::shared_ptr<HVQArticle> const& article() const { return m_article; }
    std::shared_ptr<HVQSection> const& section() const { return m_section; }
    std::shared_ptr<HVQArticleViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HVQArticleViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    bool shouldMarkArticleAsRead() const { return m_shouldMarkArticleAsRead; }
    void setShouldMarkArticleAsRead(bool value) { m_shouldMarkArticleAsRead = value; }
    bool isSwipeReminderHidden() const { return m_swipeReminderHidden; }
    void setSwipeReminderHidden(bool value) { m_swipeReminderHidden = value; }
    HVQSectionStyle sectionStyle() const { return sectionStyleForArticle(m_article.get()); }
    HVQSectionStyle sectionStyleForArticle(HVQArticle const* article) const;
    std::shared_ptr<HVQArticle> const& nextArticle() const { return m_nextArticle; }
    std::vector<std::shared_ptr<HVQArticle>> const& nextArticles() const { return m_nextArticles; }
    std::shared_ptr<HVQTextView> const& textView() const { return m_textView; }
    std::shared_ptr<HVQiPhoneArticleHeaderView> const& headerView() const { return m_headerView; }
    std::shared_ptr<HVQAuthorImageView> const& authorImageView() const { return m_authorImageView; }
    std::shared_ptr<HVQiPhoneArticleFooterView> const& footerView() const { return m_footerView; }
    std::shared_ptr<ui::View> const& overlayView() const { return m_overlayView; }
    bool hasSetupAds() const { return m_hasSetupAds; }
    std::vector<core::Range> const& blockquoteParagraphArray() const { return m_blockquoteParagraphs; }
    std::vector<core::Range> const& filteredTextRanges() const { return m_filteredTextRanges; }
    std::shared_ptr<HVQArticleEmbeddedInteractiveController> const& articleEmbeddedInteractiveController();
    std::map<std::size_t, std::weak_ptr<HVQTextViewAttachmentView>> const& adPlaceholders() const
    {
        return m_adPlaceholders;
    }
    // The insert attachment view after the paragraph of that range.
    std::shared_ptr<HVQTextViewAttachmentView> sprinkleAttachmentViewForRange(core::Range range) const;
    // The display size kept with the insert of an overflow media item.
    std::optional<unsigned> overflowDisplaySizeForMultimedia(HVQMultimedia const* media) const;
    bool sprinklesArrived() const { return m_sprinklesArrived; }

    void refreshWithArticle(std::shared_ptr<HVQArticle> article, std::function<void()> completion);

    // The configuration pass and its steps.
    void configureArticleViews();
    void updateArticleComponents();
    void setupArticleTextView();
    void setupHeaderView();
    void setupFooterView();
    void setupFooterViewWithTreatment(std::int64_t treatment);
    static FooterKind footerKindForTreatment(std::int64_t treatment);
    void setupControlFooter();
    void refreshTextViewWithArticle();
    bool shouldShowAuthorImage() const;
    void setupAuthorImageView();
    void setupOverlayIfNecessary();
    void layoutOverlayView();
    void hideOverlayWithCompletion(std::function<void()> completion);
    bool shouldReplaceTwitterBlockquotesWithSprinkle() const;
    bool shouldReplaceYouTubeTextWithSprinkle() const;
    void updateSwipeReminder();

    // An article of an active breaking-news alert is fetched again each
    // time it is shown; a newer version replaces it in place.
    void updateBreakingNewsIfNeeded();
    void checkForUpdatesWithBreakingNewsArticle();
    void breakingNewsArticleArrived(std::shared_ptr<HVQArticle> const& refreshed);
    std::string screenName() const override { return "Article View"; }
    void tagScreen() override;

    // A status-bar tap: to the top, and from the top back to where the
    // reader was.
    void handleStatusBarPressed();
    gfx::Point readingProgressOffset() const { return m_readingProgressOffset; }
    // The reader's text size changed: fonts again, the body rebuilt.
    void preferredTextSizeDidChange();

    // Header and footer content.
    std::optional<std::string> kickerForArticle() const;
    void updateHeaderViewForArticle();
    void updateFooterView();
    std::vector<std::shared_ptr<HVQArticle>> nextArticlesForCount(std::size_t count) const;
    void showArticle(std::shared_ptr<HVQArticle> const& article);
    // A tapped picture, slide show, video or interactive, full screen.
    void presentMultimedia(std::shared_ptr<HVQMultimedia> const& media);
    static unsigned videoPlayOriginForVideo(HVQMultimedia const& video);

    // Inserts.
    void setupSprinkleViews();
    void setupSprinkles(HVQSprinkle::Placed const& placed, HVQSprinkle::Overflow const& overflow);
    void displaySprinkles(std::vector<std::shared_ptr<HVQSprinkle>> const& sprinkles);
    static bool sprinkleMultimediaIsPromo(HVQMultimedia const& media);
    std::shared_ptr<HVQiPhoneArticleSprinkleView> sprinkleViewForMultimedia(
        std::shared_ptr<HVQMultimedia> const& media);

    // Inline video: the view gets a player of its own (the active one when
    // it plays that video already).
    void setupViewForInlinePlaybackOfVideo(HVQiPhoneArticleSubview& view, std::shared_ptr<HVQNewsVideo> const& video);
    std::shared_ptr<HVQVideoViewController> const& currentlyActiveVideoViewController() const
    {
        return m_activeVideoViewController;
    }

    // In-text ads.
    void setupAds();
    // The app's rule: after usable paragraph 5, then every 12, for count
    // slots; none with fewer than 3 usable paragraphs (nullopt: too few).
    std::optional<std::vector<core::Range>> paragraphRangesForAppAds(std::int64_t count) const;
    std::vector<core::Range> paragraphRangesForSprinkledAds() const;
    bool shouldSkipParagraph(std::size_t index, std::vector<core::Range> const& ranges) const;
    bool hasMultimediaInParagraphWithRange(core::Range range) const;
    void requestAdForParagraphWithRange(core::Range range, std::size_t position);
    void setupAdPlaceholderForPosition(std::size_t position, gfx::Size adSize, core::Range paragraphRange);
    void removePlaceholderAtPosition(std::size_t position);
    void setupAdViewForParagraphWithRange(
        std::shared_ptr<HVQAdView> const& adView, core::Range range, std::size_t position);
    static unsigned adTypeForPosition(std::size_t position) { return position < 4 ? 15 : 12; }

    // Ad views that fail later.
    void adViewDidUpdate(HVQAdView& adView, core::Error const* error) override;
    // Removes what holds only the failed ad: its container and spacer, or the
    // attachment view when the ad was all it held.
    std::shared_ptr<ui::View> removeAttachmentViewForAdView(ui::View& view);

    // Sponsored and flexible-width in-text ads, on-screen logging, the end
    // of the article and embedded social video (HVQArticleViewController+Ads.cpp).
    // A delivered ad before it is shown: a flex ad takes the screen's width,
    // a sponsor ad makes the header sponsored and asks for its sponsor line.
    void prepareDeliveredAdView(HVQAdView& adView);
    void requestSponsoredArticleHeader();
    bool adViewShouldOpenLinkURL(HVQAdView& adView, std::string const& url) override;
    void logOnScreenArticleElements();
    bool shouldLogAttachmentView(HVQTextViewAttachmentView const& view) const;
    // The ad attachment views by their paragraph's place in the text.
    std::vector<std::shared_ptr<HVQTextViewAttachmentView>> sortedAdAttachmentViews() const;
    void logReachedBottomOfArticleAnalyticsIfNeededWithScrollView(ui::ScrollView& scrollView);
    bool articleBottomEventLogged() const { return m_articleBottomEventLogged; }
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void adjustVolumeForCurrentlyActiveVideoViewController();
    void pauseCurrentlyPlayingSocialMediaVideoIfAny();
    void autoPauseCurrentlyPlayingSocialMediaOnlyIfOffScreen();
    void resumeAutoPausedYouTubeVideoIfOnScreen();
    bool isCurrentlyPlayingYouTubeWebViewOnScreen() const;
    // The active inline player stops when the app goes away and, coming
    // back, plays on as far as it is visible; a breaking-news article is
    // checked again.
    void applicationDidEnterBackground();
    void applicationDidBecomeActive();
    // The reader used an embedded interactive: logged for article interactives.
    void articleEmbeddedInteractiveWebViewDidNavigate(web::WebView& webView);
    std::shared_ptr<HVQTextViewAttachmentView> textAttachmentViewForKey(ui::View const* view) const;
    // The media item shown by an insert attachment view (the last of its paragraph).
    std::shared_ptr<HVQMultimedia> correspondingSprinkleMultimedia(HVQTextViewAttachmentView const* view) const;

    // The navigation bar that slides away while the reader scrolls down.
    double visibleNavigationBarPosition() const;
    double hiddenNavigationBarPosition() const;
    bool isNavigationBarIsHidden() const;
    void moveNavigationBarToPosition(double position, bool animated);
    void hideNavigationBar() { moveNavigationBarToPosition(hiddenNavigationBarPosition(), true); }
    void showNavigationBar() { moveNavigationBarToPosition(visibleNavigationBarPosition(), true); }
    void toggleNavigationBarHidden();
    void positionNavigationBarRelativeToScrollView(ui::ScrollView& scrollView);
    void textViewWasTapped();
    double lastContentOffset() const { return m_lastContentOffset; }
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    // Find in article and quotes.
    bool canPerformActionWithSelection(std::string_view action) const;
    std::string selectedText() const;
    void shareQuote();
    // From the edit menu (no sender) or the share sheet's activity.
    void findAllSelectedTextWithSender(ui::ViewController const* sender);
    void setupTextSearchViews();
    void tearDownTextSearchViews();
    std::shared_ptr<HVQTextSearchView> const& textSearchView();
    std::shared_ptr<HVQTextSearchController> const& textSearchController() const { return m_textSearchController; }
    std::shared_ptr<ui::View> const& textAccessoryContainerView() const { return m_textAccessoryContainerView; }
    std::string const& textSearchAnalyticsEvent() const { return m_textSearchAnalyticsEvent; }
    void didFinishSearchTextEntryWithTextSearchController(HVQTextSearchController&) override;
    void didFinishSearchingForTextWithTextSearchController(HVQTextSearchController&) override;

    // Footer table.
    void footerViewDidSelectArticle(HVQiPhoneArticleFooterTableView&, std::shared_ptr<HVQArticle> const&) override;
    // Embedded interactives.
    void articleEmbeddedInteractiveWebViewDidResizeHeightToHeight(web::WebView& webView, double height) override;
    void articleEmbeddedInteractiveWebViewDidTapURL(web::WebView& webView, core::URL const& url) override;
    bool respondsToDidTapMailTo() const override { return true; }
    void articleEmbeddedInteractiveWebViewDidTapMailToRecipients(web::WebView& webView,
        std::vector<std::string> const& recipients, std::string const& subject, std::string const& body) override;
    void articleEmbeddedInteractiveWebViewWillScrollToElementAtYOrigin(web::WebView& webView, double y) override;

    // Links in the body text: web links open inside the app, others go to
    // the system; a long press offers the system browser.
    bool textViewShouldInteractWithURL(ui::TextView& textView, core::URL const& url, core::Range range) override;
    void openURL(core::URL const& url);
    void textViewDidLongPressWithURL(HVQTextView& textView, core::URL const& url, core::Range range) override;
    void clickedButtonAtIndex(ui::ActionSheet& sheet, long index) override;
    std::optional<core::URL> const& longPressURL() const { return m_longPressURL; }

    // The article-viewing activity: current while the screen shows, kept
    // up to date with the article, ended with the screen.
    std::shared_ptr<sys::UserActivity> const& userActivity() const { return m_userActivity; }
    void updateActivity(sys::UserActivity& activity);
    void userActivityWillSave(sys::UserActivity& activity) override;

    // A size change keeps the glyph at the top of the screen there.
    void viewWillTransitionToSize(gfx::Size size, ui::TransitionCoordinator& coordinator) override;
    std::size_t topOfScreenGlyphIndex() const { return m_topOfScreenGlyphIndex; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

protected:
    std::shared_ptr<HVQArticleViewController> self();
    std::shared_ptr<ui::View> m_overlayView;

private:
    std::shared_ptr<HVQArticle> m_article;
    std::shared_ptr<HVQSection> m_section;
    std::weak_ptr<HVQArticleViewControllerDelegate> m_delegate;
    bool m_shouldMarkArticleAsRead = false;
    bool m_swipeReminderHidden = false;
    std::shared_ptr<HVQArticle> m_nextArticle;
    std::vector<std::shared_ptr<HVQArticle>> m_nextArticles;
    std::shared_ptr<HVQTextView> m_textView;
    std::shared_ptr<HVQiPhoneArticleHeaderView> m_headerView;
    std::shared_ptr<HVQAuthorImageView> m_authorImageView;
    std::shared_ptr<HVQiPhoneArticleFooterView> m_footerView;
    bool m_hasSetInitialOffset = false;
    std::vector<core::Range> m_blockquoteParagraphs;
    std::vector<core::Range> m_filteredTextRanges;
    bool m_hasSetupAds = false;
    bool m_sprinklesArrived = false;
    std::shared_ptr<HVQArticleEmbeddedInteractiveController> m_interactiveController;
    std::map<std::size_t, std::weak_ptr<HVQTextViewAttachmentView>> m_adPlaceholders;
    std::vector<std::pair<core::Range, std::weak_ptr<HVQTextViewAttachmentView>>> m_sprinkleAttachmentViewsByRange;
    std::map<ui::View const*, std::weak_ptr<HVQTextViewAttachmentView>> m_sprinkledEmbeddedInteractives;
    // The overflow's inserts keep the display size chosen for them.
    HVQSprinkle::Overflow m_overflowSprinkles;
    std::vector<core::ObserverToken> m_observers;
    double m_lastContentOffset = 0;
    std::shared_ptr<HVQVideoViewController> m_activeVideoViewController;
    gfx::Point m_readingProgressOffset;
    std::shared_ptr<HVQTextSearchController> m_textSearchController;
    std::shared_ptr<HVQTextSearchView> m_textSearchView;
    std::shared_ptr<ui::View> m_textAccessoryContainerView;
    std::string m_textSearchAnalyticsEvent;
    std::optional<core::URL> m_longPressURL;
    std::shared_ptr<sys::UserActivity> m_userActivity;
    std::size_t m_topOfScreenGlyphIndex = 0;
    bool m_articleBottomEventLogged = false;
    // Ads logged as on screen since the screen last disappeared.
    std::vector<std::weak_ptr<HVQTextViewAttachmentView>> m_loggedAttachmentViews;
    std::map<HVQTextViewAttachmentView const*, std::shared_ptr<HVQMultimedia>> m_correspondingSprinkleMultimedia;
    void observeSocialVideoPauses();
};
