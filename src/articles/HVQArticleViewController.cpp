/*
 * Shows one article in a scrolling text view, with a header above the text, a footer below it, and
 * pictures, videos, web embeds and ads set between paragraphs. A configuration pass builds these
 * views in a fixed order, and its later steps read paragraph ranges that earlier ones stored.
 * Image downloads, insert placement, ad delivery and breaking news refreshes answer through
 * callbacks that hold weak pointers and check them before touching a view. The article itself can
 * be swapped while the screen is open. Scrolling drives the navigation bar position, ad logging
 * and video playback.
 */
#include "articles/HVQArticleViewController.h"

#include "ads/HVQAdContainerView.h"
#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdHelpers.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "analytics/HVQKruxEventTracker.h"
#include "articles/HVQArticleTextViewAdditions.h"
#include "articles/HVQAuthorImageView.h"
#include "articles/HVQBlockquoteRuleView.h"
#include "articles/HVQMediaPosterView.h"
#include "articles/HVQStackedContainerView.h"
#include "articles/HVQiPhoneArticleFooterView.h"
#include "articles/HVQiPhoneArticleHeaderView.h"
#include "articles/HVQiPhoneArticleSprinkleView.h"
#include "config/HVQDefaults.h"
#include "config/HVQFeatureFlagManager.h"
#include "data/HVQDataManager.h"
#include "data/HVQMediaLoader.h"
#include "extensions/HVQHandoff.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/StringAdditions.h"
#include "foundation/ViewAdditions.h"
#include "foundation/ViewControllerAdditions.h"
#include "fronts/HVQFrontImages.h"
#include "media/HVQNewsPhotosViewController.h"
#include "model/HVQArticle.h"
#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQModelKinds.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "model/HVQSlideshow.h"
#include "model/HVQTwitterTweetInteractive.h"
#include "model/HVQYouTubeVideoInteractive.h"
#include "network/HVQAB.h"
#include "network/HVQNetworkReachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "text/HVQArticleTextView.h"
#include "text/HVQCoreTextHelper.h"
#include "text/HVQDateFormatter.h"
#include "text/HVQTextRanges.h"
#include "text/HVQTextViewAttachmentView.h"
#include "video/HVQInlineVideoPlayback.h"
#include "video/HVQVideoViewController.h"
#include "web/HVQPlaceHolderImageWebView.h"
#include "web/HVQWebViewController.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Image.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cfloat>
#include <fmt/format.h>
#include <random>

namespace {

constexpr double margin = HVQiPhoneArticleHorizontalMargin;

// Turns the tagline's links into the plain form the text helper takes: an array with one
// dictionary per link, holding its target under "href" and its boxed character range under
// "range". An article without links gives an empty array.
core::Value taglineAttributesOf(HVQArticle const& article)
{
    core::Array entries;
    for (auto const& attribute : article.taglineAttributes())
        entries.push_back(
            core::Value::dictionary({ { "href", attribute.href }, { "range", boxRange(attribute.range) } }));
    return core::Value(std::move(entries));
}

// Two articles count as the same when their URLs match, even if they are separate objects. A null
// on either side gives false, so two nulls are not equal.
bool sameArticle(std::shared_ptr<HVQArticle> const& a, std::shared_ptr<HVQArticle> const& b)
{
    return a && b && a->url() == b->url();
}

// Linear search by URL, used to keep the "More In" list free of duplicates.
bool contains(std::vector<std::shared_ptr<HVQArticle>> const& list, std::shared_ptr<HVQArticle> const& article)
{
    return std::any_of(list.begin(), list.end(), [&](auto const& item) { return sameArticle(item, article); });
}

}

// Stores the article and its section and nothing more. Observers and delegates need self(), which
// relies on shared_from_this() and so cannot run until a shared_ptr owns the object; that work
// waits for didInit() and viewDidLoad().
HVQArticleViewController::HVQArticleViewController(
    std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section)
    : m_article(std::move(article))
    , m_section(std::move(section))
{
}

// Breaks the links that point back here. The text view may outlive the screen if something else
// still holds it, so both of its delegates are cleared, and the user activity is invalidated
// because its delegate is this screen. self() must not be called from here: shared_from_this() no
// longer works during destruction.
HVQArticleViewController::~HVQArticleViewController()
{
    if (m_textView) {
        m_textView->setDelegate({});
        m_textView->setLongPressURLDelegate({});
    }
    if (m_userActivity)
        m_userActivity->invalidate();
}

namespace {

// Posted by the app's window when the reader taps the status bar.
constexpr std::string_view statusBarTapNotification = "HVQWindowTouchObserverDidTapStatusBarNotification";

}

// Second stage of construction, to be called once a shared_ptr owns the screen. The observers
// capture a weak pointer, since a strong one stored in m_observers would make the screen keep
// itself alive.
void HVQArticleViewController::didInit()
{
    std::weak_ptr<HVQArticleViewController> weak = self();
    auto& center = core::NotificationCenter::defaultCenter();
    m_observers.push_back(
        center.addObserver(ui::ContentSizeCategoryDidChangeNotification, nullptr, [weak](core::Notification const&) {
            if (auto screen = weak.lock())
                screen->preferredTextSizeDidChange();
        }));
    m_observers.push_back(center.addObserver(statusBarTapNotification, nullptr, [weak](core::Notification const&) {
        if (auto screen = weak.lock())
            screen->handleStatusBarPressed();
    }));
    m_userActivity = HVQHandoff::newArticleViewingActivityWithDelegate(
        std::static_pointer_cast<sys::UserActivityDelegate>(self()));
}

// Acts as a toggle. The first press away from the top saves the offset and scrolls up; a press at
// the top goes back to the saved place. With a top inset of 64 and the reader at y 900, the first
// press stores 900 and scrolls to -64, and the next one returns to 900.
void HVQArticleViewController::handleStatusBarPressed()
{
    if (!m_textView)
        return;
    // With a top inset the resting position of the text is the negative inset, not zero.
    double const top = m_textView->contentInset().top;
    auto const offset = m_textView->contentOffset();
    if (offset.x == 0 && offset.y == -top) {
        // With nothing saved yet the stored y is not above 0, and a press at the top does nothing.
        if (m_readingProgressOffset.y > 0)
            m_textView->setContentOffset(m_readingProgressOffset, true);
        return;
    }
    m_readingProgressOffset = offset;
    m_textView->setContentOffset({ 0, -top }, true);
}

// Applies a new system text size to views that already exist instead of rebuilding the screen.
// Header, inserts and footer update their own fonts, while the body text is generated again
// because its fonts are baked into the attributed string.
void HVQArticleViewController::preferredTextSizeDidChange()
{
    if (m_headerView) {
        m_headerView->updatePreferredFonts();
        m_headerView->setupHeadlinePreferredFontForSectionStyle(sectionStyle());
    }
    if (m_textView) {
        // An attachment holds either one view or a stack of several. Both shapes go through the
        // same update step, which handles native inserts and web placeholders and leaves other
        // views, such as spacers and ads, alone.
        for (auto const& attachment : m_textView->attachmentViews()) {
            auto update = [](ui::View* view) {
                if (auto* insert = dynamic_cast<HVQiPhoneArticleSprinkleView*>(view))
                    insert->updatePreferredFonts();
                else if (auto* web = dynamic_cast<HVQPlaceHolderImageWebView*>(view))
                    web->updatePreferredFonts();
            };
            if (auto* stack = dynamic_cast<HVQStackedContainerView*>(attachment->contentView().get()))
                for (auto const& sub : stack->subviews())
                    update(sub.get());
            else
                update(attachment->contentView().get());
            // New fonts change the height of an insert, so the attachment has to measure its
            // content again.
            attachment->setNeedsLayout();
        }
    }
    // Without ready content there is no body text to rebuild, and the next refresh will pick up
    // the new size anyway.
    if (m_article && m_article->contentIsReady())
        refreshTextViewWithArticle();
    if (m_footerView)
        m_footerView->updatePreferredFonts();
    view()->setNeedsLayout();
}

// Gives a typed shared_ptr to this screen for delegates and weak captures. It needs a shared_ptr
// owner to exist already, so it is unusable in the constructor and the destructor.
std::shared_ptr<HVQArticleViewController> HVQArticleViewController::self()
{
    return std::static_pointer_cast<HVQArticleViewController>(shared_from_this());
}

// Returns 1 for the magazine look and 0 for the normal one. Either the article or the surrounding
// section can bring the magazine look, so a magazine article keeps it when opened from an ordinary
// section. A null article is allowed and leaves the decision to the section.
HVQSectionStyle HVQArticleViewController::sectionStyleForArticle(HVQArticle const* article) const
{
    bool const magazine = (article && article->isMagazineArticle()) || (m_section && m_section->isMagazineSection());
    return magazine ? 1 : 0;
}

// Creates the controller on first use and returns the same one afterwards, so the header and the
// inserts share it. That sharing lets viewWillDisappear() pause a YouTube video through a single
// object.
std::shared_ptr<HVQArticleEmbeddedInteractiveController> const&
HVQArticleViewController::articleEmbeddedInteractiveController()
{
    if (!m_interactiveController) {
        m_interactiveController = std::make_shared<HVQArticleEmbeddedInteractiveController>();
        m_interactiveController->setDelegate(std::static_pointer_cast<HVQArticleEmbeddedInteractiveDelegate>(self()));
    }
    return m_interactiveController;
}

// Decides whether tweets quoted in the body are cut from the text in favour of live embeds.
// Offline the answer is no, which leaves the quoted text readable.
bool HVQArticleViewController::shouldReplaceTwitterBlockquotesWithSprinkle() const
{
    return HVQNetworkReachability::isOnline()
        && HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagRenderTwitterSocialEmbeds);
}

// Asked twice for an article: when the body text is built and again when the inserts are made.
// Since connectivity can change in between, the second answer may differ from the first.
bool HVQArticleViewController::shouldReplaceYouTubeTextWithSprinkle() const
{
    return HVQNetworkReachability::isOnline()
        && HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagRenderYouTubeSocialEmbeds);
}

// --- Life cycle

void HVQArticleViewController::viewDidLoad()
{
    view()->setBackgroundColor(gfx::Color::whiteColor());
    // Builds the text view and all that hangs on it, so it has to come before any step that
    // touches m_textView.
    configureArticleViews();
    std::weak_ptr<HVQArticleViewController> weak = self();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->textViewWasTapped();
    });
    // Lets touches pass on to the text view, so links and selection keep working while the same
    // tap also shows or hides the navigation bar.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
    auto& center = core::NotificationCenter::defaultCenter();
    // Only the screen's own players, and not while another screen is over it.
    m_observers.push_back(center.addObserver(
        HVQVideoViewControllerPlaybackDidBeginNotification, nullptr, [weak](core::Notification const& notification) {
            auto screen = weak.lock();
            if (!screen || screen->presentedViewController())
                return;
            // The notification reaches every open article screen. Comparing the sender's address
            // with the child players picks out a video that belongs to this one.
            for (auto const& child : screen->childViewControllers()) {
                auto player = std::dynamic_pointer_cast<HVQVideoViewController>(child);
                if (player && static_cast<void const*>(player.get()) == notification.object) {
                    // Remembering the player lets a later header or insert rebuild reuse it when
                    // it shows the same video; see setupViewForInlinePlaybackOfVideo().
                    screen->m_activeVideoViewController = player;
                    break;
                }
            }
        }));
    m_observers.push_back(center.addObserver(
        HVQVideoViewControllerPlaybackDidFinishNotification, nullptr, [weak](core::Notification const& notification) {
            // Clears the active player only if the finished one is that player, so the end of an
            // older video does not drop a newer one that has already begun.
            auto screen = weak.lock();
            if (screen && screen->m_activeVideoViewController
                && static_cast<void const*>(screen->m_activeVideoViewController.get()) == notification.object)
                screen->m_activeVideoViewController = nullptr;
        }));
    observeSocialVideoPauses();
}

void HVQArticleViewController::viewWillAppear(bool)
{
    // The swipe reminder is left untouched for an article with an active breaking news alert.
    if (m_article && !m_article->hasActiveBreakingNewsAlert())
        updateSwipeReminder();
    if (m_userActivity)
        m_userActivity->becomeCurrent();
    // Ads are set up here at most until one attempt succeeds. An attempt that ends early, for
    // instance because the article has too few long paragraphs, leaves the flag false and is
    // repeated at the next appearance.
    if (!m_hasSetupAds)
        setupAds();
}

// Runs both when the reader leaves and when another screen covers this one. A non-null
// presentedViewController() marks the second case, in which the logged ad views and the bar
// position are kept for the return.
void HVQArticleViewController::viewWillDisappear(bool)
{
    if (!presentedViewController())
        m_loggedAttachmentViews.clear();
    // The navigation bar belongs to the navigation controller and is shared with the next screen,
    // so it must not be left pushed up or faded.
    if (!presentedViewController() && isNavigationBarIsHidden())
        showNavigationBar();
    // Search state is put back before its views are taken down.
    if (m_textSearchController) {
        m_textSearchController->restoreStartState();
        tearDownTextSearchViews();
    }
    if (m_interactiveController)
        m_interactiveController->pauseCurrentlyPlayingYouTubeVideo();
}

void HVQArticleViewController::viewDidDisappear(bool)
{
    // A screen no longer shown stops offering its article.
    if (m_userActivity)
        m_userActivity->resignCurrent();
}

void HVQArticleViewController::viewDidAppear(bool)
{
    // Marking as read needs both the owner's permission and ready content. An article still
    // loading at this point is marked later, in the completion inside refreshWithArticle().
    if (m_shouldMarkArticleAsRead && m_article && m_article->contentIsReady())
        m_article->setRead(true);
    updateBreakingNewsIfNeeded();
    if (m_article)
        tagScreen();
}

void HVQArticleViewController::tagScreen() { HVQAnalytics::logScreen(screenName(), m_article); }

void HVQArticleViewController::updateBreakingNewsIfNeeded()
{
    if (m_article && m_article->hasActiveBreakingNewsAlert())
        checkForUpdatesWithBreakingNewsArticle();
}

// Asks the alert manager for a newer copy of the alert's article. Offline the reader gets a
// message and the current copy stays in place.
void HVQArticleViewController::checkForUpdatesWithBreakingNewsArticle()
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::displayCompletedWithMessage("No Internet Connection", nullptr);
        return;
    }
    // Weak, because the answer can arrive after the reader has left the screen.
    std::weak_ptr<HVQArticleViewController> weak = self();
    HVQBreakingNewsAlertManager::sharedManager().updateBreakingNewsArticle(
        m_article, [weak](std::shared_ptr<HVQArticle> const& refreshed) {
            // The manager may answer on another queue; the screen is the main thread's.
            core::DispatchQueue::main().async([weak, refreshed] {
                // The pointer is locked on the main queue and not earlier, so the check that the
                // screen still exists happens right before it is used.
                if (auto screen = weak.lock())
                    screen->breakingNewsArticleArrived(refreshed);
            });
        });
}

// Takes the manager's answer on the main thread. A null result means there is no newer copy, and
// then just the header and footer are redrawn from the article already shown.
void HVQArticleViewController::breakingNewsArticleArrived(std::shared_ptr<HVQArticle> const& refreshed)
{
    if (!refreshed) {
        updateFooterView();
        updateHeaderViewForArticle();
        return;
    }
    // The delegate is told while m_article still holds the old article, so it receives both sides
    // of the swap.
    if (auto delegate = m_delegate.lock())
        delegate->articleWillBeReplacedByArticle(m_article, refreshed);
    m_article = refreshed;
    // Marks the handoff activity as out of date, so that the system asks for its contents again
    // and gets the new article.
    if (m_userActivity)
        m_userActivity->setNeedsSave(true);
    refreshTextViewWithArticle();
}

// Runs before each layout pass, so every step is guarded to have an effect only when something
// changed. The starting offset is set once, and the inset is rewritten only when the bars take a
// different height.
void HVQArticleViewController::viewWillLayoutSubviews()
{
    if (!m_hasSetInitialOffset && m_textView) {
        m_textView->setContentOffset({ 0, 0 });
        m_hasSetInitialOffset = true;
    }
    // The text starts below the bars over it and scrolls under them.
    if (m_textView) {
        auto inset = m_textView->contentInset();
        double const top = topLayoutGuideLength();
        if (inset.top != top) {
            // Has to be worked out from the old inset, before it is overwritten. With an inset
            // going from 0 to 64 and an offset of 0, the reader is at the top and is moved to -64;
            // at an offset of 500 the text stays where it is.
            bool const atTop = m_textView->contentOffset().y <= -inset.top;
            inset.top = top;
            m_textView->setContentInset(inset);
            auto indicators = m_textView->scrollIndicatorInsets();
            indicators.top = top;
            m_textView->setScrollIndicatorInsets(indicators);
            if (atTop)
                m_textView->setContentOffset({ 0, -top });
        }
    }
    layoutOverlayView();
}

// --- Configuration pass

void HVQArticleViewController::configureArticleViews()
{
    // The order of this pass matters. The next articles are fetched first because the footer needs
    // them, and the text view comes before the header and footer attached to it. The refresh then
    // fills all three, and inserts follow because they need the paragraph ranges. The overlay is
    // added last so that it lies on top; an article with an active breaking news alert goes
    // without one.
    updateArticleComponents();
    setupArticleTextView();
    setupHeaderView();
    setupFooterView();
    refreshTextViewWithArticle();
    setupAuthorImageView();
    setupSprinkleViews();
    if (!m_article || !m_article->hasActiveBreakingNewsAlert())
        setupOverlayIfNecessary();
}

// Caches what the footer will offer, asked fresh from the delegate for the current article.
// Without a delegate or an article both results are emptied, so nothing is left over from a
// previous article.
void HVQArticleViewController::updateArticleComponents()
{
    auto delegate = m_delegate.lock();
    m_nextArticle = delegate && m_article ? delegate->nextArticleForArticle(m_article) : nullptr;
    m_nextArticles = delegate && m_article ? delegate->nextUnreadArticlesForArticle(m_article)
                                           : std::vector<std::shared_ptr<HVQArticle>>();
}

// Creates the text view that carries the whole screen: header, footer, inserts and ads are all
// attached to it, so it has to exist before any of them is set up. This screen becomes its
// delegate and its handler for long presses on links; the destructor clears both.
void HVQArticleViewController::setupArticleTextView()
{
    m_textView = core::make<HVQTextView>(view()->bounds());
    m_textView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_textView->setDecelerationRate(0.99);
    m_textView->setAlwaysBounceVertical(true);
    m_textView->setEditable(false);
    m_textView->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self()));
    m_textView->setLongPressURLDelegate(std::static_pointer_cast<HVQTextViewLongPressURLDelegate>(self()));
    auto inset = m_textView->textContainerInset();
    inset.left = inset.right = margin - 5;
    m_textView->setTextContainerInset(inset);
    view()->addSubview(m_textView);
    m_textView->setNeedsLayout();
}

// The header starts with an empty frame. updateHeaderViewForArticle() fills it and then measures
// it, since its height depends on the contents.
void HVQArticleViewController::setupHeaderView()
{
    m_headerView
        = core::make<HVQiPhoneArticleHeaderView>(gfx::Rect {}, sectionStyle(), articleEmbeddedInteractiveController());
    m_textView->setHeaderView(m_headerView);
}

// Maps the experiment's treatment number to a footer. Treatments 2 and 3 give the same kind and
// differ in the number of articles, which setupFooterViewWithTreatment() picks. A number outside 0
// to 3 gives no footer.
HVQArticleViewController::FooterKind HVQArticleViewController::footerKindForTreatment(std::int64_t treatment)
{
    switch (treatment) {
    case 0:
        return FooterKind::NextArticle;
    case 1:
        return FooterKind::MoreInSection;
    case 2:
    case 3:
        return FooterKind::InCaseYouMissedIt;
    default:
        return FooterKind::None;
    }
}

// Without an experiment manager the treatment is 0, which means the plain next-article footer.
void HVQArticleViewController::setupFooterView()
{
    auto ab = HVQAB::defaultManager();
    setupFooterViewWithTreatment(
        ab ? ab->treatmentForExperimentWithIdentifier(HVQAB::endOfArticleExperimentIdentifier) : 0);
}

// Builds the footer for a treatment. The next-article footer is a view of its own kept in
// m_footerView, while the two list kinds share one table view that is handed to the text view and
// not stored here. Articles with an active breaking news alert get no footer from this method.
void HVQArticleViewController::setupFooterViewWithTreatment(std::int64_t treatment)
{
    if (!m_article || m_article->hasActiveBreakingNewsAlert())
        return;
    std::vector<std::shared_ptr<HVQArticle>> articles;
    std::string title;
    switch (footerKindForTreatment(treatment)) {
    case FooterKind::None:
        return;
    case FooterKind::NextArticle:
        setupControlFooter();
        return;
    case FooterKind::MoreInSection:
        articles = nextArticlesForCount(3);
        title = fmt::format("More In {}", m_section ? m_section->title() : std::string());
        break;
    case FooterKind::InCaseYouMissedIt:
        // Treatment 2 asks for one article and treatment 3 for three. With no provider the list
        // stays empty and the footer is dropped below.
        if (auto const& provider = HVQDataManager::sharedDataManager()->ICYMIArticleProvider())
            articles = provider->articlesForArticle(m_article, treatment == 2 ? 1 : 3);
        title = "In Case You Missed It";
        break;
    }
    // A title without rows under it would be pointless, so an empty list gives no footer.
    if (articles.empty())
        return;
    auto footer
        = core::make<HVQiPhoneArticleFooterTableView>(articles, sectionStyle(), title, view()->bounds().width());
    footer->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    footer->setDelegate(std::static_pointer_cast<HVQiPhoneArticleFooterTableViewDelegate>(self()));
    // Both the footer and its table must be laid out before contentSize() is read; until then the
    // rows have not been measured and the height would not fit the list.
    footer->layoutIfNeeded();
    if (auto const& table = footer->tableView()) {
        table->layoutIfNeeded();
        auto frame = footer->frame();
        frame.size.height = table->contentSize().height;
        table->setFrame(frame);
        footer->setFrame(frame);
    }
    m_textView->setFooterView(footer);
}

void HVQArticleViewController::setupControlFooter()
{
    bool const breaking = m_article && m_article->hasActiveBreakingNewsAlert();
    if (!breaking && !(m_nextArticle && !m_nextArticle->headline().empty()))
        return;
    // The footer takes the style of the article it leads to, not of the one on screen, so an
    // ordinary article can end in a magazine-styled footer.
    m_footerView = core::make<HVQiPhoneArticleFooterView>(gfx::Rect {}, sectionStyleForArticle(m_nextArticle.get()));
    m_textView->setFooterView(m_footerView);
    updateFooterView();
}

// Rebuilds the body text from m_article and puts it into the existing text view, then updates
// footer and header. It serves the first setup, a text size change and a breaking news swap alike,
// and does nothing without an article or a text view.
void HVQArticleViewController::refreshTextViewWithArticle()
{
    if (!m_article || !m_textView)
        return;
    text::ParagraphStyle paragraph;
    paragraph.setAlignment(text::TextAlignment::Left);
    paragraph.setLineSpacing(6.6);
    paragraph.setParagraphSpacing(16);
    text::Attributes initial;
    if (auto font = preferredFontForArticleBody())
        initial[std::string(text::attr::Font)] = font;
    initial[std::string(text::attr::ParagraphStyle)] = paragraph;

    // The helper is kept on the article, so a second refresh can use the one made earlier.
    auto helper = std::dynamic_pointer_cast<HVQArticleBodyTextHelper>(m_article->coreTextHelper());
    // A new helper is stored on the article only when the content is ready. While it is still
    // loading, a throwaway helper below does the work, and the lasting one is made by a later
    // refresh.
    if (!helper && m_article->contentIsReady()) {
        auto built = std::make_shared<HVQCoreTextHelper>();
        m_article->setCoreTextHelper(built);
        helper = built;
        // Saves the section now that one of its articles has gained a helper. Search sections are
        // left out.
        if (m_section && !m_section->isSearchSection())
            HVQDataManager::sharedDataManager()->saveSection(m_section);
    }
    if (!helper)
        helper = std::make_shared<HVQCoreTextHelper>();
    // Lists the blockquote classes to cut from the text. With live tweets enabled it holds
    // "twitter-tweet"; otherwise the list is present but empty, and the quoted tweets stay in the
    // body.
    std::optional<std::vector<std::string>> filtered;
    if (shouldReplaceTwitterBlockquotesWithSprinkle())
        filtered = std::vector<std::string> { "twitter-tweet" };
    else
        filtered = std::vector<std::string> {};
    // An empty body is passed as no value, which keeps it distinct from real text.
    std::optional<std::string> body;
    if (!m_article->body().empty())
        body = m_article->body();
    std::weak_ptr<HVQArticleViewController> weak = self();
    auto const style = sectionStyle();
    // The helper hands back the finished string with several sets of ranges: where quote rules go,
    // which paragraphs are quotes, and what was filtered out. The last two are stored for placing
    // inserts and ads.
    helper->attributedStringAndAttributesForCoreTextWithBody(body, m_article->tagline(), initial,
        taglineAttributesOf(*m_article), preferredFontSizeForBodyText(), style, filtered,
        shouldReplaceYouTubeTextWithSprinkle(),
        [weak, style](std::shared_ptr<text::AttributedString const> string, std::vector<core::Range> ruleRanges,
            std::vector<core::Range> quoteParagraphs, std::vector<core::Range> removed, std::size_t endIndex) {
            auto screen = weak.lock();
            if (!screen || !screen->m_textView)
                return;
            // When the helper reports no end position, 0 is passed on in place of the NotFound
            // marker, which is not a usable index.
            setAttributedTextForTextView(string ? *string : text::AttributedString(), *screen->m_textView,
                endIndex == core::NotFound ? 0 : endIndex, static_cast<unsigned>(style));
            std::vector<std::shared_ptr<ui::View>> rules;
            // Each quoted range gets its own rule view, which remembers that range. The full list
            // then goes to the text view in one call.
            for (auto range : ruleRanges) {
                auto rule = core::make<HVQBlockquoteRuleView>(range);
                screen->m_textView->addSubview(rule);
                rules.push_back(rule);
            }
            screen->m_textView->setBlockQuoteRuleViews(std::move(rules));
            screen->m_blockquoteParagraphs = std::move(quoteParagraphs);
            screen->m_filteredTextRanges = std::move(removed);
        });
    // Header and footer come after the text request, and the relayout comes last, so that it works
    // with their new sizes.
    updateFooterView();
    updateHeaderViewForArticle();
    m_textView->setNeedsLayout();
}

// True for opinion articles that have an author photo and a kicker short enough for the image
// view. The header asks this as well and leaves out its own byline when the answer is yes, so the
// name is not set there from the same check.
bool HVQArticleViewController::shouldShowAuthorImage() const
{
    return m_article && m_article->isOpinionArticle() && m_article->authorImage()
        && HVQAuthorImageView::columnistKickerFits(m_article->columnistKicker());
}

// Places the columnist's photo at the top left of the text. The view is attached at once, even if
// the photo still has to be downloaded; offline without a stored photo it shows just the byline.
void HVQArticleViewController::setupAuthorImageView()
{
    if (!shouldShowAuthorImage())
        return;
    m_authorImageView = core::make<HVQAuthorImageView>(gfx::Rect {});
    m_authorImageView->setBylineString(m_article->columnistKicker());
    auto const& photo = m_article->authorImage();
    if (auto image = imageForMultimedia(*photo)) {
        m_authorImageView->setupImageForImageView(image);
    } else if (HVQNetworkReachability::isOnline()) {
        std::weak_ptr<HVQArticleViewController> weak = self();
        // The download can finish after a new pass has replaced the image view, so the callback
        // goes through the member instead of holding on to the view made here.
        HVQMediaLoader::sharedLoader()->downloadImage(*photo, [weak, photo](core::Error const*) {
            if (auto screen = weak.lock(); screen && screen->m_authorImageView)
                screen->m_authorImageView->setupImageForImageView(imageForMultimedia(*photo));
        });
    }
    m_textView->setTopLeftView(m_authorImageView);
}

// Covers the empty body with a spinner while the content is loading. Articles that are ready get
// no overlay.
void HVQArticleViewController::setupOverlayIfNecessary()
{
    if (!m_article || m_article->contentIsReady())
        return;
    m_overlayView = core::make<ui::View>();
    m_overlayView->setBackgroundColor(view()->backgroundColor());
    auto spinner = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    spinner->startAnimating();
    spinner->setAutoresizingMask(45);
    m_overlayView->addSubview(spinner);
    view()->addSubview(m_overlayView);
    // Gives the overlay its frame first, because centring the spinner on the next line needs
    // bounds that are not zero.
    layoutOverlayView();
    spinner->setCenter({ m_overlayView->bounds().midX(), m_overlayView->bounds().midY() });
}

// Keeps the overlay below the header, so the headline stays visible while the body loads. With a
// top inset of 64, a header 300 high and a view of 667, the overlay starts at 364 and is 303 high.
// It is repeated on each layout pass because all three can change.
void HVQArticleViewController::layoutOverlayView()
{
    if (!m_overlayView || !m_textView)
        return;
    double const y = m_textView->contentInset().top + (m_headerView ? m_headerView->frame().height() : 0);
    m_overlayView->setFrame({ 0, y, view()->bounds().width(), view()->bounds().height() - y });
}

// Fades the overlay out and then runs the completion. With no overlay, or one already transparent,
// the completion runs at once, so the caller can rely on it in both cases.
void HVQArticleViewController::hideOverlayWithCompletion(std::function<void()> completion)
{
    if (m_overlayView && m_overlayView->alpha() != 0) {
        // A local copy keeps the overlay alive through the animation even if the screen goes away
        // first.
        auto overlay = m_overlayView;
        std::weak_ptr<HVQArticleViewController> weak = self();
        ui::View::animate(
            0.3, [overlay] { overlay->setAlpha(0); },
            [weak, overlay, completion](bool) {
                overlay->removeFromSuperview();
                if (auto screen = weak.lock())
                    screen->m_overlayView = nullptr;
                if (completion)
                    completion();
            });
        return;
    }
    if (completion)
        completion();
}

// Gives the screen an article, typically one whose content has now arrived. The order matters:
// article first, then the views built from it, then ads, and last the fade that reveals the
// result. A null article changes nothing but still runs the completion.
void HVQArticleViewController::refreshWithArticle(std::shared_ptr<HVQArticle> article, std::function<void()> completion)
{
    if (!article) {
        if (completion)
            completion();
        return;
    }
    m_article = std::move(article);
    if (m_userActivity)
        m_userActivity->setNeedsSave(true);
    // If the view has not been loaded yet, viewDidLoad() will run the same configuration later
    // with the article stored above.
    if (isViewLoaded())
        configureArticleViews();
    setupAds();
    std::weak_ptr<HVQArticleViewController> weak = self();
    hideOverlayWithCompletion([weak, completion] {
        auto screen = weak.lock();
        if (!screen)
            return;
        // Marks the article as read only if its content is there, the owner permits it and the
        // view is within the window. A screen prepared off to the side therefore leaves its
        // article unread.
        if (screen->m_article->contentIsReady() && screen->m_shouldMarkArticleAsRead
            && isViewWithinWindowBounds(screen->view().get()))
            screen->m_article->setRead(true);
        if (completion)
            completion();
    });
}

// Hides the hint when the owner asked for that or when the reader has already swiped between
// articles once. The text view is laid out again only when the state flips, because that changes
// the header's height.
void HVQArticleViewController::updateSwipeReminder()
{
    if (!m_headerView)
        return;
    bool const hidden = m_swipeReminderHidden || HVQDefaults::userHasSwipedArticleToArticle();
    if (hidden != m_headerView->isSwipeReminderHidden()) {
        m_headerView->setSwipeReminderHidden(hidden);
        m_textView->setNeedsLayout();
    }
}

// --- Header and footer

std::optional<std::string> HVQArticleViewController::kickerForArticle() const
{
    if (!m_article)
        return std::nullopt;
    // Magazine articles shown outside a magazine section get a prefix that says where they come
    // from. A kicker of "Travel" becomes "FROM THE MAGAZINE | Travel", and an empty one leaves the
    // prefix by itself. Inside the magazine section the article's own kicker is used unchanged.
    auto own = m_article->kickerForArticle();
    if (m_article->isMagazineArticle() && !(m_section && m_section->isMagazineSection())) {
        std::string kicker = "FROM THE MAGAZINE";
        if (own && !own->empty())
            kicker += fmt::format(" | {}", *own);
        return kicker;
    }
    return own;
}

// Fills the header from m_article and measures it at the end. The contents must all be set before
// sizeThatFits() runs, or the frame would be computed for the previous article.
void HVQArticleViewController::updateHeaderViewForArticle()
{
    if (!m_headerView || !m_article)
        return;
    auto const& article = *m_article;
    m_headerView->setIsBreakingNews(article.hasActiveBreakingNewsAlert());
    m_headerView->setKicker(kickerForArticle());
    m_headerView->setHeadline(article.headline(), sectionStyle());
    if (!shouldShowAuthorImage())
        m_headerView->setByline(article.byline());
    // The magazine style shows a second headline and the publication date beside the byline; the
    // normal style shows the time of the last update instead.
    if (sectionStyle() == 1) {
        std::optional<std::string> seo;
        // The search headline comes first. Without one, an article with a full-bleed display style
        // falls back to its summary, and other articles pass no value.
        if (!article.SEOHeadline().empty())
            seo = article.SEOHeadline();
        else if (!article.fullBleedDisplayStyle().empty())
            seo = article.summary();
        m_headerView->setSEOHeadline(seo);
        std::string date;
        if (auto published = article.pubDate())
            date = core::uppercased(
                std::string_view(HVQStaticDateFormatter::defaultFormatter().stringFromDate(*published)));
        // Two spaces separate the byline from the date. An article without a byline passes an
        // empty one, so no stray gap stands before the date.
        m_headerView->setByline(article.byline().empty() ? std::string() : article.byline() + "  ", date);
    } else {
        m_headerView->setLastUpdatedTimestamp(article.lastUpdatedDisplayString());
    }

    auto top = article.topMultimediaFromFeed();
    if (top && isImage(top.get())) {
        auto text = top->attributedCaptionAndCredit();
        // Lengths are counted in UTF-16 units, not bytes, to match the attributed text's own
        // length. An accented letter that takes two bytes in UTF-8 counts as one here.
        auto const intro = core::toU16(top->captionIntro());
        auto const caption = core::toU16(top->caption());
        core::Range introRange { 0, intro.empty() ? 0 : intro.size() };
        // The extra 1 skips the separator between intro and caption. An intro of 5 units and a
        // caption of 20 give the ranges 0 to 5 and 6 to 26; without an intro the caption starts at
        // 0.
        core::Range captionRange { intro.empty() ? 0 : intro.size() + 1, caption.size() };
        // If the combined text turns out shorter than the computed end, the caption range is
        // emptied, since a range past the end of the string must not be used for styling.
        if (captionRange.end() > text.length())
            captionRange = { 0, 0 };
        m_headerView->setAttributedCaptionAndCredit(std::move(text), introRange, captionRange);
    } else {
        m_headerView->setCaptionIntroForMultimedia(top ? top->captionIntro() : std::string());
        m_headerView->setCaptionForMultimedia(top ? top->caption() : std::string());
    }
    auto image = top ? top->multimediaImage() : nullptr;
    auto layout = image ? image->layoutSize() : HVQLayoutSize {};
    // The size is set even before the picture is there, so the header can reserve its space and
    // the text does not jump when the download ends.
    m_headerView->setTopImageSize({ layout.width, layout.height });
    if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(top)) {
        setupViewForInlinePlaybackOfVideo(*m_headerView, video);
    } else if (top) {
        double const width = m_textView ? m_textView->bounds().width() : view()->bounds().width();
        m_headerView->setMultimedia(top, width, false);
    }
    // The picture is known but not stored on the device. Online it is fetched and the header is
    // filled again; offline the reserved space is given up, so no empty box remains.
    if (image && !imageForMultimedia(*image)) {
        if (HVQNetworkReachability::isOnline()) {
            std::weak_ptr<HVQArticleViewController> weak = self();
            HVQMediaLoader::sharedLoader()->downloadImage(*image, [weak, top](core::Error const*) {
                auto screen = weak.lock();
                if (!screen || !screen->m_headerView)
                    return;
                screen->m_headerView->setMultimedia(top, screen->m_textView->bounds().width(), true);
                screen->m_textView->setNeedsLayout();
            });
        } else {
            m_headerView->setTopImageSize({});
        }
    }
    std::weak_ptr<HVQArticleViewController> weak = self();
    // Set on every update, so a tap opens the media of the current article. Without top media the
    // handler stays in place and does nothing.
    m_headerView->setTapHandler([weak, top] {
        if (auto screen = weak.lock(); screen && top)
            screen->presentMultimedia(top);
    });
    auto origin = m_headerView->frame().origin;
    auto size = m_headerView->sizeThatFits({ view()->bounds().width(), DBL_MAX });
    m_headerView->setFrame({ origin.x, origin.y, size.width, size.height });
    m_headerView->setNeedsLayout();
}

// Fills the next-article footer and measures it. It has no effect for the list footers, which do
// not set m_footerView. Empty headlines and summaries are passed as no value.
void HVQArticleViewController::updateFooterView()
{
    if (!m_footerView || !m_nextArticle)
        return;
    std::optional<std::string> headline, summary;
    if (!m_nextArticle->headline().empty())
        headline = m_nextArticle->headline();
    if (!m_nextArticle->summary().empty())
        summary = m_nextArticle->summary();
    m_footerView->setHeadlineText(headline, summary);
    // The thumbnail flag is raised before the picture is available and taken back only when the
    // device is offline and has no stored copy, so a pending download already has its space.
    if (auto thumbnail = m_nextArticle->promotionalMediaSquareThumbnail()) {
        m_footerView->setHasThumbnail(true);
        if (auto image = imageForMultimedia(*thumbnail)) {
            m_footerView->setupImageForImageView(image);
        } else if (HVQNetworkReachability::isOnline()) {
            std::weak_ptr<HVQArticleViewController> weak = self();
            HVQMediaLoader::sharedLoader()->downloadImage(*thumbnail, [weak, thumbnail](core::Error const*) {
                if (auto screen = weak.lock(); screen && screen->m_footerView)
                    screen->m_footerView->setupImageForImageView(imageForMultimedia(*thumbnail));
            });
        } else {
            m_footerView->setHasThumbnail(false);
        }
    }
    std::weak_ptr<HVQArticleViewController> weak = self();
    // Reads m_nextArticle at the time of the tap, not when the handler is made, so it follows
    // later changes of the next article.
    m_footerView->setTapHandler([weak] {
        if (auto screen = weak.lock())
            screen->showArticle(screen->m_nextArticle);
    });
    auto origin = m_footerView->frame().origin;
    auto size = m_footerView->sizeThatFits({ view()->bounds().width(), DBL_MAX });
    m_footerView->setFrame({ origin.x, origin.y, size.width, size.height });
    m_footerView->setNeedsLayout();
}

// Collects up to count articles for the "More In" footer. The next unread articles come first in
// their given order; random picks from the delegate fill the rest. The result can be shorter than
// count, or empty, if the delegate has no more to offer.
std::vector<std::shared_ptr<HVQArticle>> HVQArticleViewController::nextArticlesForCount(std::size_t count) const
{
    std::vector<std::shared_ptr<HVQArticle>> result(
        m_nextArticles.begin(), m_nextArticles.begin() + static_cast<long>(std::min(count, m_nextArticles.size())));
    auto delegate = m_delegate.lock();
    if (!delegate || !m_article)
        return result;
    // Seeded once per thread and then reused, so repeated calls continue one random sequence.
    static thread_local std::mt19937 random { std::random_device {}() };
    // The first pass leaves out articles already read and the second allows them. Asked for three
    // with one next article, a first pass that adds one leaves one place for the second pass. The
    // URL check matters here, as the second list can repeat articles from the first.
    for (bool excludingRead : { true, false }) {
        if (result.size() >= count)
            break;
        auto more = delegate->moreArticlesForArticle(m_article, excludingRead);
        std::shuffle(more.begin(), more.end(), random);
        for (auto const& article : more) {
            if (result.size() >= count)
                break;
            if (!contains(result, article))
                result.push_back(article);
        }
    }
    return result;
}

// Common exit for both footer types. The delegate does the actual navigation; if it is gone,
// nothing opens and nothing is logged. The log entry records a forward move from one article to
// the next.
void HVQArticleViewController::showArticle(std::shared_ptr<HVQArticle> const& article)
{
    auto delegate = m_delegate.lock();
    if (!delegate || !article)
        return;
    delegate->didSelectArticle(article, true);
    auto referringData = HVQAnalyticsReferringData::referringDataWithReferringSource("Article");
    referringData->setNavigationMethod(HVQAnalyticsReferringData::NextArticle);
    referringData->setNavigationDirection(HVQAnalyticsReferringData::Forwards);
    HVQAnalytics::logArticleToArticleNavigationWithArticle(
        article, referringData, static_cast<long>(interfaceOrientationBasedOnTraitCollection()));
}

void HVQArticleViewController::footerViewDidSelectArticle(
    HVQiPhoneArticleFooterTableView&, std::shared_ptr<HVQArticle> const& article)
{
    showArticle(article);
}

// Gives a header or insert its own video player as a child view controller. The order of the calls
// is that of view controller containment: announce the removal, detach, remove; then add, attach,
// and confirm the move.
void HVQArticleViewController::setupViewForInlinePlaybackOfVideo(
    HVQiPhoneArticleSubview& view, std::shared_ptr<HVQNewsVideo> const& video)
{
    if (!video)
        return;
    // The local pointer keeps the old player alive until it is fully removed, even after the view
    // has let go of it.
    if (auto old = view.videoViewController()) {
        old->willMoveToParentViewController(nullptr);
        view.setVideoViewController(nullptr);
        old->removeFromParentViewController();
    }
    std::shared_ptr<HVQVideoViewController> player;
    // A refresh rebuilds the header while a video may be playing. If the active player shows the
    // same video ID, it is moved to the new place instead of starting a new one.
    if (m_activeVideoViewController && m_activeVideoViewController->currentVideoAsset()
        && m_activeVideoViewController->currentVideoAsset()->videoID() == video->videoID())
        player = m_activeVideoViewController;
    else
        player = HVQVideoViewController::videoViewControllerForVideoAsset(video, 1, 2);
    if (!player)
        return;
    player->setVideoSource(m_section ? m_section->uniqueFeedName() : std::string());
    // Switches ads off in the player for videos that forbid them, unless ads are handled on the
    // server side, in which case the player's setting is left as it is.
    if (!HVQDefaults::shouldHandleVideoAdsServerSide() && video->adsDisabled())
        player->setAdType(0);
    addChildViewController(player);
    view.setVideoViewController(player);
    player->didMoveToParentViewController(this);
}

unsigned HVQArticleViewController::videoPlayOriginForVideo(HVQMultimedia const& video)
{
    switch (video.displaySize()) {
    case 1:
    case 2:
    case 3:
        return 2;
    case 0:
        return 3;
    default:
        return 0;
    }
}

// Opens the full view of a media item after a tap and picks the viewer by its kind. A tap is
// ignored while another screen is already presented, since a second one cannot be put on top from
// here.
void HVQArticleViewController::presentMultimedia(std::shared_ptr<HVQMultimedia> const& media)
{
    if (!media || presentedViewController())
        return;
    // A slideshow needs every slide on the device when there is no connection. Otherwise the
    // reader gets an alert instead of a viewer with gaps.
    if (auto slideshow = std::dynamic_pointer_cast<HVQSlideshow>(media);
        slideshow && HVQNetworkReachability::isOffline() && !slideshow->allSlidesDownloaded()) {
        HVQAlertView::offlineSlideShowAlertView()->show();
        return;
    }
    if (isImage(media.get()) || isSlideshow(media.get())) {
        auto viewer = core::make<HVQNewsPhotosViewController>(media, nullptr, m_section);
        presentViewController(viewer, true);
    } else if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(media)) {
        if (canPlayVideo(*this, *video))
            playVideo(*this, video, m_section, m_article, 1, 1, videoPlayOriginForVideo(*video));
    } else if (isInteractive(media.get()) && !media->url().empty()) {
        auto const url = core::URL::parse(media->url());
        // An interactive that stands for a section of the app opens that section.
        if (auto target
            = url ? HVQDataManager::sharedDataManager()->requestedSectionForInteractiveURL(*url) : nullptr) {
            // The switch is requested by notification with the section as payload, so this screen
            // needs no link to whatever shows sections.
            core::Notification notification;
            notification.name = std::string(HVQShouldSwitchToSectionNotification);
            notification.setPayload<HVQSection>(target);
            core::NotificationCenter::defaultCenter().post(notification);
        } else {
            if (auto navigation = HVQWebViewController::modalWebViewNavigationControllerWithURL(
                    media->url(), media->tinyShareURL(), media->article()))
                presentViewController(navigation, true);
            HVQAnalytics::logInteractiveWentFullscreenWithName(media->headline(),
                std::string(HVQArticleInteractive().analyticsType()), media->url(),
                m_section ? std::optional(m_section->analyticsTitle()) : std::nullopt);
            HVQKruxEventTracker::sharedEventTracker().trackEvent(
                HVQKruxEventTracker::Interactive, media->kruxProperties());
        }
    }
    // Videos are logged by their player.
    if (!isVideo(media.get()))
        HVQAnalytics::logEventForMultimedia(media,
            m_section ? std::optional(m_section->analyticsTitle()) : std::nullopt,
            orientationForAnalytics(static_cast<long>(interfaceOrientationBasedOnTraitCollection())), true);
}

// --- Inserts

void HVQArticleViewController::setupSprinkleViews()
{
    if (!m_textView)
        return;
    // Paragraphs are counted in the text as displayed, so this has to follow
    // refreshTextViewWithArticle(), which also supplies the quote and filtered ranges passed along
    // here.
    auto const text = m_textView->attributedText();
    auto paragraphs = paragraphRanges(text.utf8());
    std::weak_ptr<HVQArticleViewController> weak = self();
    // Remembered so that the callback can tell whether its placement still belongs to the text
    // view on screen.
    auto textView = m_textView;
    HVQSprinkle::createSprinklesForArticle(m_article, std::move(paragraphs), m_blockquoteParagraphs,
        m_filteredTextRanges, [weak, textView](auto placed, auto overflow) {
            auto screen = weak.lock();
            // A later pass made a new text view; this placement is for the old one.
            if (!screen || screen->m_textView != textView)
                return;
            screen->setupSprinkles(
                placed ? *placed : HVQSprinkle::Placed {}, overflow ? *overflow : HVQSprinkle::Overflow {});
        });
}

// Receives the placed inserts, grouped by paragraph, and those that found no place in the text.
// The overflow list is rebuilt from scratch each time while the feature flag is off.
void HVQArticleViewController::setupSprinkles(HVQSprinkle::Placed const& placed, HVQSprinkle::Overflow const& overflow)
{
    for (auto const& [index, sprinkles] : placed)
        displaySprinkles(sprinkles);
    if (!HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagKestovaSprinkling)) {
        // The media item belongs to the feed and every other screen that
        // shows it; the large display is this insert's own choice.
        m_overflowSprinkles.clear();
        for (auto const& sprinkle : overflow) {
            if (sprinkle->multimedia() && sprinkle->multimedia()->promotionalMedia())
                sprinkle->setDisplaySize(1);
            m_overflowSprinkles.push_back(sprinkle);
        }
    }
    m_sprinklesArrived = true;
    m_textView->setNeedsLayout();
}

// Finds the display size chosen for an overflow item. The match is by object identity, so another
// copy of the same media does not count, and no value means that the item is not in the overflow
// list.
std::optional<unsigned> HVQArticleViewController::overflowDisplaySizeForMultimedia(HVQMultimedia const* media) const
{
    for (auto const& sprinkle : m_overflowSprinkles) {
        if (sprinkle->multimedia().get() == media)
            return sprinkle->displaySize();
    }
    return std::nullopt;
}

// Puts all inserts of one paragraph into a single stack and attaches it to the text view at the
// first insert's range. The attachment is also recorded by range, so an ad for the same paragraph
// can join the stack, and by web view, so a height change can find it.
void HVQArticleViewController::displaySprinkles(std::vector<std::shared_ptr<HVQSprinkle>> const& sprinkles)
{
    core::Range const range = sprinkles.empty() ? core::Range {} : sprinkles.front()->paragraphRange();
    auto container = core::make<HVQStackedContainerView>(static_cast<ui::View&>(*m_textView).frame().width());
    auto& controller = articleEmbeddedInteractiveController();
    std::vector<std::shared_ptr<ui::View>> webViews;
    std::shared_ptr<HVQMultimedia> lastMedia;
    for (auto const& sprinkle : sprinkles) {
        auto const& media = sprinkle->multimedia();
        std::shared_ptr<ui::View> insert;
        if (auto embedded = std::dynamic_pointer_cast<HVQArticleEmbeddedInteractive>(media)) {
            insert = controller->sprinkleViewForArticleEmbeddedInteractive(*embedded, m_textView->bounds().width());
            if (insert)
                webViews.push_back(insert);
        } else if (auto video = std::dynamic_pointer_cast<HVQYouTubeVideoInteractive>(media)) {
            // Checked again because the connection may have dropped since the text was built. The
            // video is skipped, and the rest of the paragraph's inserts still appear.
            if (!shouldReplaceYouTubeTextWithSprinkle())
                continue;
            insert = controller->sprinkleViewForYouTubeVideoInteractive(*video, view()->bounds().width());
            webViews.push_back(insert);
        } else if (auto tweet = std::dynamic_pointer_cast<HVQTwitterTweetInteractive>(media)) {
            insert = controller->sprinkleViewForTwitterTweetInteractive(tweet.get());
            if (insert)
                webViews.push_back(insert);
        } else {
            insert = sprinkleViewForMultimedia(media);
        }
        if (insert)
            container->addSubview(insert);
        // One media item is kept per attachment, so with several inserts in a stack the last one
        // stands for all of them.
        lastMedia = media;
    }
    container->setTag(sprinkles.empty() ? 0 : sprinkles.front()->paragraphIndex());
    auto attachment = core::make<HVQTextViewAttachmentView>(container, range);
    attachment->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_textView->addSubview(attachment);
    m_sprinkleAttachmentViewsByRange.emplace_back(range, attachment);
    m_correspondingSprinkleMultimedia[attachment.get()] = lastMedia;
    // The key is the address of the web view itself. The resize callback looks up the web view it
    // is given, so these views must be registered directly and not through a wrapper.
    for (auto const& web : webViews)
        m_sprinkledEmbeddedInteractives[web.get()] = attachment;
}

// Searches from the newest entry backwards. Earlier passes may have left entries for the same
// range whose views are gone; these fail to lock and are passed over. Returns null when the
// paragraph has no living insert.
std::shared_ptr<HVQTextViewAttachmentView> HVQArticleViewController::sprinkleAttachmentViewForRange(
    core::Range range) const
{
    for (auto it = m_sprinkleAttachmentViewsByRange.rbegin(); it != m_sprinkleAttachmentViewsByRange.rend(); ++it) {
        if (it->first == range) {
            if (auto view = it->second.lock())
                return view;
        }
    }
    return nullptr;
}

bool HVQArticleViewController::sprinkleMultimediaIsPromo(HVQMultimedia const& media)
{
    return media.assetType() == "promo";
}

// Builds the native insert for pictures, videos, slideshows, promos and interactives. It returns
// null for missing media, and for a picture that is neither stored nor downloadable, so the
// paragraph gets no empty frame.
std::shared_ptr<HVQiPhoneArticleSprinkleView> HVQArticleViewController::sprinkleViewForMultimedia(
    std::shared_ptr<HVQMultimedia> const& media)
{
    if (!media)
        return nullptr;
    auto image = media->multimediaImage();
    // The item's display size counts only if there is an image to show at that size. Without one
    // the insert is built with 0.
    unsigned const displaySize = media->displaySize() != 0 && image ? media->displaySize() : 0;
    auto insert = core::make<HVQiPhoneArticleSprinkleView>(gfx::Rect {}, displaySize);
    insert->setIsOverflowMediaView(false);
    bool const promo = sprinkleMultimediaIsPromo(*media);
    insert->setIsPromoSprinkleView(promo);
    if (image) {
        auto layout = image->layoutSize();
        insert->setMediaSize({ layout.width, layout.height });
        // A large video plays inside the article through its own player. A small one shows its
        // still picture here and opens the player when tapped.
        if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(media); video && insert->isLargeDisplay()) {
            setupViewForInlinePlaybackOfVideo(*insert, video);
        } else if (imageForMultimedia(*image)) {
            insert->setMedia(media, true);
        } else if (HVQNetworkReachability::isOnline()) {
            // Holds the insert weakly, so a slow download does not keep it alive after it has left
            // the text. The media item is held strongly, since the callback needs it.
            std::weak_ptr<HVQiPhoneArticleSprinkleView> weakInsert = insert;
            HVQMediaLoader::sharedLoader()->downloadImage(*image, [weakInsert, media](core::Error const*) {
                if (auto view = weakInsert.lock())
                    view->setMedia(media, true);
            });
        } else {
            return nullptr;
        }
    } else if (isInteractive(media.get())) {
        insert->setIsInteractiveWithoutImage(true);
        insert->setIconImage(buttonImageForMultimedia(media.get()));
    }
    // Plain pictures show their caption and credit as one styled text. Everything else, promos
    // included, gets a kicker, a title and a caption.
    if (!promo && isImage(media.get())) {
        insert->setIsImageSprinkleView(true);
        auto text = media->attributedCaptionAndCredit();
        auto const intro = core::toU16(media->captionIntro());
        auto const caption = core::toU16(media->caption());
        core::Range introRange { 0, intro.size() };
        core::Range captionRange { intro.empty() ? 0 : intro.size() + 1, caption.size() };
        if (captionRange.end() > text.length())
            captionRange = { 0, 0 };
        insert->setAttributedCaptionAndCredit(std::move(text), introRange, captionRange);
    } else {
        std::string kicker = media->kicker();
        // An item without a kicker falls back to its asset type, so a label still appears. Promos
        // and interactives do not get this fallback; a promo that is an interactive uses its own
        // label text instead.
        if (!promo && !isInteractive(media.get()))
            kicker = media->kicker().empty() ? std::string(media->assetType()) : media->kicker();
        if (promo && kicker.empty())
            if (auto const* interactive = dynamic_cast<HVQArticleInteractive const*>(media.get()))
                kicker = interactive->multimediaLabelText();
        insert->setKicker(core::uppercased(std::string_view(kicker)));
        insert->setMultimediaTitle(media->title());
        insert->setMultimediaCaption(media->caption());
    }
    // No tap handler goes on a large inline video, so that touches are left to the player's own
    // controls.
    bool const inlineVideo = isVideo(media.get()) && insert->isLargeDisplay();
    if (!inlineVideo) {
        std::weak_ptr<HVQArticleViewController> weakScreen = self();
        insert->setTapHandler([weakScreen, media] {
            if (auto screen = weakScreen.lock())
                screen->presentMultimedia(media);
        });
    }
    // Measured last, because the height depends on the texts and the media size set above.
    auto size = insert->sizeThatFits({ view()->bounds().width(), DBL_MAX });
    auto origin = insert->frame().origin;
    insert->setFrame({ origin.x, origin.y, size.width, size.height });
    return insert;
}

// --- In-text ads

std::optional<std::vector<core::Range>> HVQArticleViewController::paragraphRangesForAppAds(std::int64_t count) const
{
    if (!m_article)
        return std::nullopt;
    // Chooses ad positions by counting paragraphs. No value means that the article cannot take ads
    // yet, and setupAds() then stops without marking itself done; an empty list is a final answer
    // of no ads.
    auto const paragraphs = paragraphRanges(m_article->body());
    std::vector<std::size_t> usable;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        // Short paragraphs do not count towards the spacing, so a run of one-line quotes does not
        // bring ads closer together.
        if (paragraphs[i].length >= minimumAdParagraphLength)
            usable.push_back(i);
    }
    if (usable.size() < 3)
        return std::nullopt;
    std::vector<core::Range> slots;
    // A configured count of 0 or less asks for no slots; a negative one
    // would otherwise never run out.
    if (count <= 0)
        return slots;
    // The first ad goes to the sixth long paragraph and the next one 12 further on, always with at
    // least two long paragraphs after it. With 20 long paragraphs, none skipped and a count of 3,
    // the slots are at 5 and 17; with 19 there is just the one at 5.
    for (std::size_t i = 5; i + 2 < usable.size() && count > 0;) {
        // An unsuitable paragraph moves the search on by one and does not use up the count.
        if (shouldSkipParagraph(usable[i], paragraphs)) {
            i += 1;
            continue;
        }
        slots.push_back(paragraphs[usable[i]]);
        i += 12;
        --count;
    }
    return slots;
}

// Rejects a paragraph as an ad position if it already carries an insert or an ad, if the next
// paragraph is short, or if both are quotes, which would split a quotation. The last paragraph has
// no neighbour to check, so only the first test applies to it.
bool HVQArticleViewController::shouldSkipParagraph(std::size_t index, std::vector<core::Range> const& ranges) const
{
    auto const range = ranges[index];
    if (hasMultimediaInParagraphWithRange(range))
        return true;
    if (index + 1 >= ranges.size())
        return false;
    auto const next = ranges[index + 1];
    if (next.length < minimumAdParagraphLength)
        return true;
    auto isQuote = [&](core::Range r) {
        return std::find(m_blockquoteParagraphs.begin(), m_blockquoteParagraphs.end(), r)
            != m_blockquoteParagraphs.end();
    };
    return isQuote(range) && isQuote(next);
}

// Looks at the attachments now in the text view, so the answer depends on which inserts have been
// placed by the time of the call.
bool HVQArticleViewController::hasMultimediaInParagraphWithRange(core::Range range) const
{
    if (!m_textView)
        return false;
    auto const& views = m_textView->attachmentViews();
    return std::any_of(views.begin(), views.end(), [&](auto const& view) { return view->paragraphRange() == range; });
}

// Chooses ad positions from tags in the article instead of by counting. Each tag gives the
// paragraph before the one it falls in, as attachments belong to a paragraph's range. Tags without
// a position are ignored.
std::vector<core::Range> HVQArticleViewController::paragraphRangesForSprinkledAds() const
{
    std::vector<core::Range> slots;
    if (!m_article || m_article->adTags().empty() || !m_textView)
        return slots;
    // The filtered ranges are passed in because tag positions refer to text from which those parts
    // may have been removed.
    auto const tags = HVQSprinkle::embeddedMediaTags(m_article->adTags(), m_filteredTextRanges);
    auto search = paragraphRanges(m_textView->attributedText().utf8());
    for (auto const& tag : tags) {
        if (search.empty())
            break;
        auto const p = tag->position().value_or(-1);
        if (p < 0)
            continue;
        auto previous = search.front();
        for (std::size_t i = 0; i < search.size(); ++i) {
            if (search[i].contains(static_cast<std::size_t>(p))) {
                slots.push_back(i == 0 ? search[i] : previous);
                // Drops the paragraphs up to and including the match, so two tags cannot fall in
                // the same paragraph. With tags in paragraphs 2 and 3, the first takes paragraph
                // 1; the search then starts at 3, and the second tag, having nothing before it,
                // takes 3 itself.
                search.erase(search.begin(), search.begin() + static_cast<long>(i) + 1);
                break;
            }
            previous = search[i];
        }
    }
    return slots;
}

// Requests one ad for each chosen paragraph. The feature flag selects between tagged positions and
// the counting rule. The done flag is set only at the end, so an early return leaves the work for
// the next appearance.
void HVQArticleViewController::setupAds()
{
    if (!shouldRequestAdsForArticle(m_article.get()))
        return;
    std::vector<core::Range> slots;
    if (HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagKestovaSprinkling)) {
        slots = paragraphRangesForSprinkledAds();
    } else {
        auto rule
            = paragraphRangesForAppAds(HVQDefaults::feedConfigurableIntegerForKey("HVQDefaultsKeyMaxAdsPerArticle", 0));
        if (!rule)
            return;
        slots = std::move(*rule);
    }
    // Positions start at 1, which gives the keywords "mid1", "mid2" and so on.
    for (std::size_t i = 0; i < slots.size(); ++i)
        requestAdForParagraphWithRange(slots[i], i + 1);
    m_hasSetupAds = true;
}

// Reserves space and asks for one ad. If no request can be made for this position, no placeholder
// is added and the other positions go on.
void HVQArticleViewController::requestAdForParagraphWithRange(core::Range range, std::size_t position)
{
    auto request = HVQAdRequest::requestWithAdType(adTypeForPosition(position), m_section, m_article,
        static_cast<long>(interfaceOrientationBasedOnTraitCollection()));
    if (!request)
        return;
    request->setPresentingViewController(self());
    auto keywords = request->additionalKeywords();
    keywords["pos"] = fmt::format("mid{}", position);
    request->setAdditionalKeywords(std::move(keywords));
    // The placeholder goes in before the request is sent, so even an immediate answer finds it in
    // place.
    setupAdPlaceholderForPosition(position, {}, range);
    std::weak_ptr<HVQArticleViewController> weak = self();
    HVQAdFetcher::sharedFetcher().requestAdWithRequest(request, [weak, range, position](HVQAdResponse const& response) {
        auto screen = weak.lock();
        if (!screen)
            return;
        auto const& ad = response.adView();
        if (ad && !response.error()) {
            screen->prepareDeliveredAdView(*ad);
            // The placeholder is resized to the delivered ad first, so the text settles to its
            // final height before the ad fades in over it.
            screen->setupAdPlaceholderForPosition(position, ad->view().frame().size, range);
            screen->setupAdViewForParagraphWithRange(ad, range, position);
        } else {
            // A failed request gives the reserved space back to the text.
            screen->removePlaceholderAtPosition(position);
        }
    });
}

// Makes sure the position has a placeholder of the given size. An empty size stands for 300 by
// 250. An existing placeholder is kept if it already fits: a delivered 300 by 250 ad leaves the
// default one alone, while a 320 by 50 ad causes it to be replaced.
void HVQArticleViewController::setupAdPlaceholderForPosition(std::size_t position, gfx::Size adSize, core::Range range)
{
    if (auto found = m_adPlaceholders.find(position); found != m_adPlaceholders.end()) {
        if (auto existing = found->second.lock()) {
            auto container = std::dynamic_pointer_cast<HVQAdContainerView>(existing->contentView());
            if (container && container->adView() && container->adView()->frame().size == adSize)
                return;
        }
        removePlaceholderAtPosition(position);
    }
    gfx::Size const size = adSize.width == 0 && adSize.height == 0 ? gfx::Size { 300, 250 } : adSize;
    auto blank = core::make<ui::View>(gfx::Rect { 0, 0, size.width, size.height });
    auto container = core::make<HVQAdContainerView>(blank);
    auto placeholder = core::make<HVQTextViewAttachmentView>(
        container, range, gfx::EdgeInsets { adPlaceholderTop, 0, adPlaceholderBottom, 0 });
    placeholder->setCenter({ m_textView->center().x, placeholder->center().y });
    m_adPlaceholders[position] = placeholder;
    m_textView->addSubview(placeholder);
}

// Removes the view if it still exists and forgets the position in either case. Calling it for a
// position without a placeholder is harmless, which matters because both a resize and the end of
// the fade-in lead here.
void HVQArticleViewController::removePlaceholderAtPosition(std::size_t position)
{
    auto found = m_adPlaceholders.find(position);
    if (found == m_adPlaceholders.end())
        return;
    if (auto placeholder = found->second.lock())
        placeholder->removeFromSuperview();
    m_adPlaceholders.erase(found);
    if (m_textView)
        m_textView->setNeedsLayout();
}

// Puts a delivered ad into the text. A paragraph that already has an insert takes the ad into that
// stack; otherwise the ad gets an attachment of its own. The ad then fades in while its
// placeholder fades out.
void HVQArticleViewController::setupAdViewForParagraphWithRange(
    std::shared_ptr<HVQAdView> const& adView, core::Range range, std::size_t position)
{
    adView->setUpdatingDelegate(std::static_pointer_cast<HVQAdViewUpdatingDelegate>(self()));
    adView->setWebViewDelegate(std::static_pointer_cast<HVQAdViewWebViewDelegate>(self()));
    auto container = core::make<HVQAdContainerView>(adView->viewHandle());
    container->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    auto frame = container->frame();
    // Stretches the container to the width of the text view and keeps its height.
    container->setFrame({ frame.minX(), frame.minY(), m_textView->bounds().width(), frame.height() });
    std::shared_ptr<ui::View> slot;
    if (auto insert = sprinkleAttachmentViewForRange(range); insert && !insert->subviews().empty()) {
        auto stack = insert->subviews().front();
        stack->addSubview(container);
        insert->setNeedsLayout();
        // The insert has grown, so its cached place in the text no longer fits and has to be
        // computed again.
        m_textView->invalidateLayoutForAttachmentView(insert.get());
        slot = insert;
    } else {
        auto attachment = core::make<HVQTextViewAttachmentView>(
            container, range, gfx::EdgeInsets { adPlaceholderTop, 0, adPlaceholderBottom, 0 });
        attachment->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        m_textView->addSubview(attachment);
        slot = attachment;
    }
    // With no placeholder left there is nothing to fade from, and the ad simply stays visible.
    auto found = m_adPlaceholders.find(position);
    if (found == m_adPlaceholders.end() || !found->second.lock())
        return;
    auto placeholder = found->second.lock();
    // This is the whole attachment, so inserts that share the paragraph with the ad fade in
    // together with it.
    slot->setAlpha(0);
    std::weak_ptr<HVQArticleViewController> weak = self();
    ui::View::animate(
        1.0,
        [slot, placeholder] {
            slot->setAlpha(1);
            placeholder->setAlpha(0);
        },
        [weak, position](bool) {
            if (auto screen = weak.lock())
                screen->removePlaceholderAtPosition(position);
        });
}

// An ad that reports an error after delivery is taken out of the text again. Successful updates
// need no work here.
void HVQArticleViewController::adViewDidUpdate(HVQAdView& adView, core::Error const* error)
{
    if (error)
        removeAttachmentViewForAdView(adView.view());
}

// Takes an ad out of the text and returns the removed view, or null if the ad is not inside an
// attachment. Whether the whole attachment goes depends on what shares it: in a stack of photo,
// spacer and ad, only the ad and the spacer go, while an ad standing alone takes its attachment
// with it.
std::shared_ptr<ui::View> HVQArticleViewController::removeAttachmentViewForAdView(ui::View& view)
{
    std::shared_ptr<ui::View> removed;
    HVQTextViewAttachmentView* attachment = nullptr;
    // Climbs the view tree until it meets the attachment that holds the ad, however many
    // containers lie between them.
    for (ui::View* parent = view.superview(); parent && !attachment; parent = parent->superview())
        attachment = dynamic_cast<HVQTextViewAttachmentView*>(parent);
    if (attachment) {
        auto* stack = dynamic_cast<HVQStackedContainerView*>(attachment->contentView().get());
        // The stack's own view that holds the ad.
        ui::View* holder = &view;
        while (stack && holder && holder->superview() != stack)
            holder = holder->superview();
        std::size_t contentViews = 0;
        // Spacers carry a tag of their own and are not counted, so one insert and one ad make two.
        if (stack)
            for (auto const& sub : stack->subviews())
                contentViews += sub->tag() != HVQStackedContainerView::spacerTag;
        if (stack && holder && contentViews > 1) {
            // An ad stacked under a paragraph's inserts: only its container
            // and the spacer beside it go; the inserts stay.
            auto const subviews = stack->subviews();
            // Walks a copy of the list, so removing views from the stack does not shift the
            // indexes.
            for (std::size_t i = 0; i < subviews.size(); ++i) {
                if (subviews[i].get() != holder)
                    continue;
                removed = subviews[i];
                // The spacer before the ad is preferred. When the ad comes first, the one after it
                // goes instead, so no gap is left at the edge of the stack.
                if (i > 0 && subviews[i - 1]->tag() == HVQStackedContainerView::spacerTag)
                    subviews[i - 1]->removeFromSuperview();
                else if (i + 1 < subviews.size() && subviews[i + 1]->tag() == HVQStackedContainerView::spacerTag)
                    subviews[i + 1]->removeFromSuperview();
                subviews[i]->removeFromSuperview();
                break;
            }
            attachment->setNeedsLayout();
            if (m_textView)
                m_textView->invalidateLayoutForAttachmentView(attachment);
        } else {
            // A strong reference is taken before the view is detached, since the text view may be
            // holding the last one.
            removed = std::static_pointer_cast<ui::View>(attachment->shared_from_this());
            attachment->removeFromSuperview();
        }
    }
    if (m_textView)
        m_textView->setNeedsLayout();
    return removed;
}

// --- Navigation bar and scrolling

double HVQArticleViewController::visibleNavigationBarPosition() const
{
    // The bar's shown position is directly below the status bar, so it follows changes in the
    // status bar's height.
    return ui::Application::shared().statusBarFrame().height();
}

// The bar is hidden when its top sits one bar height above the edge, so a bar 44 high gives -44.
// Without a navigation controller the result is 0.
double HVQArticleViewController::hiddenNavigationBarPosition() const
{
    auto* navigation = navigationController();
    return navigation ? -navigation->navigationBar().frame().height() : 0;
}

// True for any place other than the fully shown one, so a bar that is only partly pushed up also
// counts as hidden and toggling it brings it back.
bool HVQArticleViewController::isNavigationBarIsHidden() const
{
    auto* navigation = navigationController();
    return navigation && navigation->navigationBar().frame().minY() != visibleNavigationBarPosition();
}

// Moves the bar and fades it in proportion. With a bar 44 high and a status bar of 20, alpha is 1
// at 20 and 0.5 at -12; at -44 the formula gives 0 but the floor holds it at 0.2.
void HVQArticleViewController::moveNavigationBarToPosition(double position, bool animated)
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    auto& bar = navigation->navigationBar();
    if (bar.frame().minY() == position)
        return;
    auto frame = bar.frame();
    frame.origin.y = position;
    double const hidden = std::abs(hiddenNavigationBarPosition());
    double const alpha = std::max(0.2, (position + hidden) / (visibleNavigationBarPosition() + hidden));
    auto apply = [&bar, frame, alpha] {
        bar.setFrame(frame);
        bar.setAlpha(alpha);
    };
    if (animated)
        ui::View::animate(0.4, apply);
    else
        apply();
}

void HVQArticleViewController::toggleNavigationBarHidden()
{
    if (isNavigationBarIsHidden())
        showNavigationBar();
    else
        hideNavigationBar();
}

// Lets the bar follow the finger. At the very top it is fully shown; elsewhere it moves by the
// distance scrolled since the last call, held between hidden and shown.
void HVQArticleViewController::positionNavigationBarRelativeToScrollView(ui::ScrollView& scrollView)
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    double const y = scrollView.contentOffset().y;
    double const height = static_cast<ui::View&>(scrollView).frame().height();
    double const top = scrollView.contentInset().top;
    double const bottom = scrollView.contentInset().bottom;
    double const content = scrollView.contentSize().height;
    double const barHeight = navigation->navigationBar().frame().height();
    double const barY = navigation->navigationBar().frame().minY();
    double const visible = visibleNavigationBarPosition();
    double target = visible;
    if (y > -top) {
        // Positive while the reader moves down the article. m_lastContentOffset must still hold
        // the previous offset here, which is why scrollViewDidScroll() updates it afterwards.
        double const d = y - m_lastContentOffset;
        double const reach = y + height + top - bottom;
        // Close to the end the bar comes back as the last lines appear. With content 2000 high and
        // a bar of 44, a reach of 1970 puts the bar at -30 and a reach of 2000 at 0, up to its
        // shown position.
        if (d > 0 && reach >= content - barHeight)
            target = std::min(reach - content, visible);
        else
            target = std::min(std::max(barY - d, -barHeight), visible);
    }
    moveNavigationBarToPosition(target, false);
}

// A tap toggles the bar only in the middle of the article. At either end the bar's place is set by
// the scrolling rules, and a tap leaves it alone.
void HVQArticleViewController::textViewWasTapped()
{
    if (!m_textView)
        return;
    double const y = m_textView->contentOffset().y;
    auto const inset = m_textView->contentInset();
    bool const atTop = y <= -inset.top;
    bool const atBottom = y + static_cast<ui::View&>(*m_textView).frame().height() + inset.top - inset.bottom
        >= m_textView->contentSize().height;
    if (!atTop && !atBottom)
        toggleNavigationBarHidden();
}

// Runs for every change of offset, whether from the reader or from code. Bar tracking stops while
// another screen is presented, but volume and automatic pause and resume of videos still follow
// the scroll position.
void HVQArticleViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // Only the reader's scrolling counts an ad as seen.
    if (scrollView.isDragging() || scrollView.isDecelerating())
        logOnScreenArticleElements();
    if (!presentedViewController()) {
        positionNavigationBarRelativeToScrollView(scrollView);
        m_lastContentOffset = scrollView.contentOffset().y;
    }
    adjustVolumeForCurrentlyActiveVideoViewController();
    resumeAutoPausedYouTubeVideoIfOnScreen();
    autoPauseCurrentlyPlayingSocialMediaOnlyIfOffScreen();
}

// Starting to drag the text ends the typing of a search term, if a search is open.
void HVQArticleViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    if (m_textSearchController)
        didFinishSearchTextEntryWithTextSearchController(*m_textSearchController);
}

// --- Embedded interactives

void HVQArticleViewController::articleEmbeddedInteractiveWebViewDidResizeHeightToHeight(
    web::WebView& webView, double height)
{
    // The web view may belong to the header, which has its own container, or to an insert in the
    // text. The header is checked first, by address, as it is not in the insert map.
    if (m_headerView && m_headerView->interactiveWebContainerView()
        && m_headerView->interactiveWebContainerView()->webView().get() == &webView) {
        auto container = m_headerView->interactiveWebContainerView();
        auto frame = container->frame();
        frame.size.height = height;
        container->setFrame(frame);
        m_textView->setNeedsLayout();
        return;
    }
    // A web view that is in neither place, or whose attachment has gone, is ignored. This can
    // happen when a page reports its height late.
    auto found = m_sprinkledEmbeddedInteractives.find(&webView);
    if (found == m_sprinkledEmbeddedInteractives.end())
        return;
    auto attachment = found->second.lock();
    if (!attachment)
        return;
    auto frame = attachment->frame();
    frame.size.height = height;
    attachment->setFrame(frame);
    m_textView->invalidateLayoutForAttachmentView(attachment.get());
    // A visible attachment also gets an animated scroll of one point. It is left out during a
    // drag, where it would compete with the reader's finger.
    if (!m_textView->isDragging() && isViewWithinWindowBounds(attachment.get())) {
        auto offset = m_textView->contentOffset();
        m_textView->setContentOffset({ offset.x, offset.y + 1 }, true);
        m_textView->setNeedsLayout();
    }
}

// --- Find in article and quotes

bool HVQArticleViewController::canPerformActionWithSelection(std::string_view action) const
{
    // Only these two actions are offered from here, and only while some text is selected.
    if (action != "shareQuote:" && action != "findAllSelectedTextWithSender:")
        return false;
    return m_textView && m_textView->selectedRange().length != 0;
}

// Gives an empty string while there is no text view.
std::string HVQArticleViewController::selectedText() const
{
    return m_textView ? selectedTextOfTextView(*m_textView) : std::string();
}
