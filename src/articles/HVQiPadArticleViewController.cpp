/*
 * Builds an article page, fills it and keeps its layout right as text size, width and content
 * change. loadView makes the views from a nib registered in code, viewDidLoad connects them, and
 * the first viewWillAppear configures them. If the content is not ready, configureViews starts a
 * download whose notifications lead back to the body text or to a failure notice. didInit has to
 * run after construction, once a shared pointer owns the page, because the observers and the user
 * activity need self(). Callbacks hold the page weakly and do nothing once it is gone.
 */
#include "articles/HVQiPadArticleViewController.h"
#include "articles/HVQiPadArticleTextSearch.h"
#include "articles/HVQiPadMoreArticlesViewController.h"

#include "articles/HVQArticleContentDownloader.h"
#include "articles/HVQArticleTextViewAdditions.h"

#include "ads/HVQAdFetcher.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "config/HVQDefaults.h"
#include "extensions/HVQHandoff.h"
#include "foundation/ColorAdditions.h"
#include "foundation/ViewAdditions.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"
#include "search/HVQiPhoneSearchArticleFailedDownloadView.h"
#include "text/TextViewLayoutSubviews.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/text/LayoutManager.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/ViewControllerTransitioning.h"

#include <cmath>
#include <numbers>

namespace {

// One slot serves all pages. The function-local static is created on first use, so it does not
// depend on the order in which globals are initialised.
std::shared_ptr<HVQArticleContentDownloading>& downloaderSlot()
{
    static std::shared_ptr<HVQArticleContentDownloading> downloader;
    return downloader;
}

}

void HVQiPadArticleViewController::setContentDownloader(std::shared_ptr<HVQArticleContentDownloading> downloader)
{
    // Passing null empties the slot, and contentDownloader then falls back to the shared
    // downloader.
    downloaderSlot() = std::move(downloader);
}

std::shared_ptr<HVQArticleContentDownloading> HVQiPadArticleViewController::contentDownloader()
{
    if (auto const& installed = downloaderSlot())
        return installed;
    return HVQArticleContentDownloader::sharedDownloader();
}

void HVQiPadArticleViewController::registerInterfaceFile()
{
    // Each page calls this from loadView, so a name already registered is left as it is.
    if (ui::Nib::exists(nibName))
        return;
    ui::Nib::registerNib(std::string(nibName), [](ui::NibContents& contents) {
        // The frames are for a 1024 by 768 page, and the resizing masks adapt them to the real
        // size.
        auto articleView = core::make<HVQiPadArticleView>(gfx::Rect { 0, 0, 1024, 768 });
        articleView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        articleView->setBackgroundColor(gfx::Color::whiteColor());
        auto textView = core::make<HVQiPadArticleTextView>(articleView->bounds());
        textView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        textView->setBackgroundColor(gfx::Color::whiteColor());
        articleView->addSubview(textView);
        articleView->setArticleTextView(textView);

        auto kicker = core::make<ui::Label>();
        // Zero lines means no limit, so long text wraps instead of being cut off.
        kicker->setNumberOfLines(0);
        auto headline = core::make<ui::Label>();
        headline->setNumberOfLines(0);
        auto seo = core::make<ui::Label>();
        seo->setNumberOfLines(0);
        auto rule = core::make<ui::View>();
        auto byline = core::make<ui::Label>();
        byline->setNumberOfLines(0);
        auto ender = core::make<ui::ImageView>();
        ender->setHidden(true);
        // These views go inside the text view, not beside it, so they scroll with the text.
        for (auto const& view :
            std::initializer_list<std::shared_ptr<ui::View>> { kicker, headline, seo, rule, byline, ender })
            textView->addSubview(view);
        articleView->setKickerLabel(kicker);
        articleView->setHeadlineLabel(headline);
        articleView->setSEOHeadlineLabel(seo);
        articleView->setRuleView(rule);
        articleView->setBylineLabel(byline);
        articleView->setEnderImageView(ender);

        auto indicator = core::make<ui::ActivityIndicatorView>();
        // This is the centre of the page: (1024 - 20) / 2 = 502 and (768 - 20) / 2 = 374. The four
        // flexible margins keep it there when the page changes size.
        indicator->setFrame({ 502, 374, 20, 20 });
        indicator->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin
            | ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
        indicator->setHidesWhenStopped(true);
        indicator->setHidden(true);
        articleView->addSubview(indicator);

        // The position is provisional. layoutFailedDownloadView moves the notice under the header
        // and keeps its height of 120.
        auto failed = core::make<HVQiPhoneSearchArticleFailedDownloadView>(gfx::Rect { 0, 300, 1024, 120 });
        failed->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        failed->setHidden(true);
        articleView->addSubview(failed);

        contents.topLevelViews.push_back(articleView);
        // These keys must match the names loadView asks for. A key that differs leaves that member
        // empty.
        contents.outlets["view"] = articleView;
        contents.outlets["articleTextView"] = textView;
        contents.outlets["activityIndicator"] = indicator;
        contents.outlets["searchArticleFailedDownloadView"] = failed;
    });
}

HVQiPadArticleViewController::HVQiPadArticleViewController(
    std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section)
    : m_article(std::move(article))
    , m_section(std::move(section))
{
}

HVQiPadArticleViewController::HVQiPadArticleViewController(
    std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section, std::shared_ptr<void> referringData)
    : HVQiPadArticleViewController(std::move(article), std::move(section))
{
    m_referringData = std::move(referringData);
    // Only this constructor sets the ad fetcher. It is a plain pointer to a shared object, which
    // the page does not own.
    m_adFetcher = &HVQAdFetcher::sharedFetcher();
}

// Kept out of the constructors because shared_from_this throws until a shared pointer owns the
// page.
void HVQiPadArticleViewController::didInit()
{
    // An article with a live alert marks its view as breaking news here, before the page first
    // appears.
    if (m_article && m_article->hasActiveBreakingNewsAlert())
        articleView().setIsBreakingNews(true);
    std::weak_ptr<HVQiPadArticleViewController> weak = self();
    m_observers.push_back(core::NotificationCenter::defaultCenter().addObserver(
        "UIContentSizeCategoryDidChangeNotification", nullptr, [weak](core::Notification const&) {
            if (auto page = weak.lock())
                page->preferredTextSizeDidChange();
        }));
    m_observers.push_back(core::NotificationCenter::defaultCenter().addObserver(
        "UIApplicationDidBecomeActiveNotification", nullptr, [weak](core::Notification const&) {
            if (auto page = weak.lock())
                page->updateBreakingNewsIfNeeded();
        }));
    // The page is the activity's delegate, so userActivityWillSave can fill it in when it is about
    // to be saved.
    m_userActivity = HVQHandoff::newArticleViewingActivityWithDelegate(
        std::static_pointer_cast<sys::UserActivityDelegate>(self()));
}

HVQiPadArticleViewController::~HVQiPadArticleViewController()
{
    if (m_userActivity)
        m_userActivity->invalidate();
    if (auto textView = m_articleTextView.lock()) {
        // The text view may outlive the page, so the layout manager must not keep pointing at it.
        // A delegate set by someone else in the meantime is left in place.
        if (textView->layoutManager().delegate() == this)
            textView->layoutManager().setDelegate(nullptr);
    }
}

std::shared_ptr<HVQiPadArticleViewController> HVQiPadArticleViewController::self()
{
    // The page must already be owned by a shared pointer, so this cannot be used in a constructor
    // or the destructor.
    return std::static_pointer_cast<HVQiPadArticleViewController>(shared_from_this());
}

// This only swaps the pointer. What is on screen changes when the caller configures the text or
// the views afterwards.
void HVQiPadArticleViewController::setArticle(std::shared_ptr<HVQArticle> article) { m_article = std::move(article); }

// Either the article or the section is enough. An ordinary article in a magazine section gives 1
// here but 0 from sectionStyleForArticle.
HVQSectionStyle HVQiPadArticleViewController::sectionStyle() const
{
    bool const magazine
        = (m_article && m_article->isMagazineArticle()) || (m_section && m_section->isMagazineSection());
    return magazine ? 1 : 0;
}

HVQSectionStyle HVQiPadArticleViewController::sectionStyleForArticle() const
{
    return m_article && m_article->isMagazineArticle() ? 1 : 0;
}

void HVQiPadArticleViewController::loadView()
{
    registerInterfaceFile();
    auto contents = ui::Nib::nibWithName(nibName)->instantiate();
    m_articleTextView = std::dynamic_pointer_cast<HVQiPadArticleTextView>(contents.outlet("articleTextView"));
    m_activityIndicator = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(contents.outlet("activityIndicator"));
    m_failedDownloadView = std::dynamic_pointer_cast<HVQiPhoneSearchArticleFailedDownloadView>(
        contents.outlet("searchArticleFailedDownloadView"));
    // The text view is held weakly by the page. The root view must be set while contents still
    // exists, since from then on the view tree keeps the text view alive.
    setView(contents.outlet("view"));
}

// The cast is unchecked and relies on loadView having installed an HVQiPadArticleView as the root
// view.
HVQiPadArticleView& HVQiPadArticleViewController::articleView() { return static_cast<HVQiPadArticleView&>(*view()); }

// Unlike articleView, this gives null before the view is loaded, so callers must test the result.
HVQiPadArticleView* HVQiPadArticleViewController::articleViewIfLoaded() const
{
    return static_cast<HVQiPadArticleView*>(viewIfLoaded());
}

gfx::Point HVQiPadArticleViewController::scrollOffset() const
{
    auto textView = articleTextView();
    return textView ? textView->contentOffset() : gfx::Point {};
}

double HVQiPadArticleViewController::pageHeight() const
{
    auto const* view = viewIfLoaded();
    // Gives 0 until the view is loaded, and does not load it to find out.
    return view ? view->bounds().size.height : 0;
}

void HVQiPadArticleViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    if (m_section && m_section->isMagazineSection())
        articleView().setShouldHideRuleForSectionStyle(true);
    if (auto textView = articleTextView()) {
        // Glyph positions are used to keep the reader's place. With non-contiguous layout, TextKit
        // may estimate positions in text it has not laid out yet.
        textView->layoutManager().setAllowsNonContiguousLayout(false);
        textView->setLayoutDelegate(self());
        textView->setDelegate(self());
    }
    std::vector<ui::MenuItem> items;
    if (isTextSearchEnabled())
        items.push_back({ core::Bundle::main().localizedString("Find All", ""), "findAllSelectedTextWithSender:" });
    // The menu controller is shared, so the list is set even when it is empty. That replaces items
    // put there earlier.
    ui::MenuController::shared().setMenuItems(std::move(items));
    std::weak_ptr<HVQiPadArticleViewController> weak = self();
    auto& center = core::NotificationCenter::defaultCenter();
    // No sender is named, so players on other screens are heard too. videoPlaybackBegan and
    // videoPlaybackStopped pick out the ones that matter.
    m_observers.push_back(center.addObserver(
        HVQVideoViewControllerPlaybackDidBeginNotification, nullptr, [weak](core::Notification const& notification) {
            if (auto page = weak.lock())
                page->videoPlaybackBegan(notification);
        }));
    m_observers.push_back(center.addObserver(
        HVQVideoViewControllerPlaybackDidFinishNotification, nullptr, [weak](core::Notification const& notification) {
            if (auto page = weak.lock())
                page->videoPlaybackStopped(notification);
        }));
}

void HVQiPadArticleViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Later appearances skip this. setupTextViewInsets adds to the present inset, so a second run
    // would push the text down twice.
    if (!m_hasConfiguredViews) {
        configureViews();
        setupTextViewInsets();
    }
    tagScreen();
    if (m_article && !m_article->hasActiveBreakingNewsAlert())
        updatePromoViews();
    if (m_article)
        m_article->setRead(true);
    logArticleView();
    // Balanced by resignCurrent in viewDidDisappear.
    if (m_userActivity)
        m_userActivity->becomeCurrent();
}

void HVQiPadArticleViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    updateBreakingNewsIfNeeded();
    // Makes the system ask for preferredStatusBarStyle again, as a presented overlay may have
    // changed the answer.
    setNeedsStatusBarAppearanceUpdate();
    syncAdViewControllers();
}

void HVQiPadArticleViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // The alert's article is fetched afresh for the next time it shows.
    if (m_article && m_article->hasActiveBreakingNewsAlert())
        HVQBreakingNewsAlertManager::sharedManager().updateBreakingNewsArticle(m_article, nullptr);
    // The popover is closed without animation, because the page it belongs to is already leaving.
    if (m_popoverViewController && m_popoverViewController->isPopoverVisible())
        m_popoverViewController->dismissPopover(false);
    if (m_textSearch)
        m_textSearch->endWithoutLogging();
}

void HVQiPadArticleViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    // A page no longer shown stops offering its article; the next one shown takes over.
    if (m_userActivity)
        m_userActivity->resignCurrent();
}

void HVQiPadArticleViewController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    auto textView = articleTextView();
    // Until the reader touches the article, each layout pass returns it to its start. With a bar
    // of 44 and a status bar of 20, a scrolling page starts at -64, which puts the first line just
    // below the bars, while a paginated one starts at 0.
    if (textView && !m_userHasInteractedWithArticle) {
        gfx::Point const offset = HVQDefaults::isPaginated() ? gfx::Point { 0, 0 }
                                                             : gfx::Point { 0, -contentAdjustmentForArticleTextView() };
        // The offset is set only when it differs, so a pass that changes nothing does not cause
        // another scroll.
        if (textView->contentOffset().x != offset.x || textView->contentOffset().y != offset.y)
            textView->setContentOffset(offset);
    }
    syncAdViewControllers();
    layoutFailedDownloadView();
    if (textView) {
        // Copied into a list of plain views, the type the layout function takes. The rules stand
        // 16 points inside the left text inset, so an inset of 40 puts them at 56.
        std::vector<std::shared_ptr<ui::View>> rules(m_blockquoteRuleViews.begin(), m_blockquoteRuleViews.end());
        layoutBlockquoteRuleViews(*textView, rules, textView->textContainerInset().left + 16);
    }
    layoutPageControl();
}

void HVQiPadArticleViewController::configureViews()
{
    // The text is configured before the page control, whose page count comes from it.
    // refreshWithArticle runs this method again, so the steps must bear repeating.
    m_hasConfiguredViews = true;
    configureText();
    setupSearchFailureView();
    if (HVQNetworkReachability::isOnline())
        requestSponsoredByAd();
    // The header is filled from what the article already has, and the indicator turns while the
    // body is fetched.
    if (m_article && !m_article->contentIsReady()) {
        activityIndicatorHidden(false);
        fetchArticleContent();
    }
    setupPageControl();
    configureSupplementalViews(*this);
}

// Also the way to redraw after a text size change or a fresh breaking news article. It starts no
// download.
void HVQiPadArticleViewController::configureText()
{
    configureBreakingNewsLabel();
    configureSponsoredBy();
    configureKicker();
    configureHeadline();
    configureSEOHeadline();
    configureByline();
    configureArticleTextView();
}

// Separate from configureText so that a finished download can fill in the body and media without
// redoing the header labels.
void HVQiPadArticleViewController::configureArticleTextView()
{
    configureArticleBodyView();
    configureTopMediaView();
    configureSprinkleViews();
}

void HVQiPadArticleViewController::refreshWithArticle(
    std::shared_ptr<HVQArticle> article, std::function<void()> completion)
{
    // Without a completion nothing happens at all, and the article is not replaced either. A null
    // article runs the completion and leaves the page unchanged.
    if (!completion)
        return;
    if (!article) {
        completion();
        return;
    }
    setArticle(std::move(article));
    configureViews();
    // The article is marked read and the completion runs here only if the content is ready and the
    // page is within the window.
    if (m_article->contentIsReady() && isViewWithinWindowBounds(viewIfLoaded())) {
        m_article->setRead(true);
        completion();
    }
}

void HVQiPadArticleViewController::setupTextViewInsets()
{
    if (HVQDefaults::isPaginated())
        return;
    auto textView = articleTextView();
    if (!textView)
        return;
    auto insets = textView->contentInset();
    // The bar heights are added to the inset already there: 0 with a bar of 44 and a status bar of
    // 20 becomes 64. The scroll indicator gets the same insets so that it also starts below the
    // bars.
    insets.top += contentAdjustmentForArticleTextView();
    textView->setContentInset(insets);
    textView->setScrollIndicatorInsets(insets);
}

void HVQiPadArticleViewController::updateArticleTextViewScrollInsetsForTopEmptyHeight(double height)
{
    auto textView = articleTextView();
    if (!textView)
        return;
    // Starts from the content inset, not from the indicator's present one, so repeated calls do
    // not add up. A top of 64 and a height of 20 give 44.
    auto insets = textView->contentInset();
    insets.top -= height;
    insets.bottom = 0;
    textView->setScrollIndicatorInsets(insets);
}

double HVQiPadArticleViewController::contentAdjustmentForArticleTextView() const
{
    double bar = 0;
    // Outside a navigation controller only the status bar counts.
    if (auto* navigation = navigationController())
        bar = navigation->navigationBar().bounds().size.height;
    return bar + statusBarHeight();
}

void HVQiPadArticleViewController::activityIndicatorHidden(bool hidden)
{
    auto indicator = activityIndicator();
    if (!indicator)
        return;
    indicator->setHidden(hidden);
    if (hidden)
        indicator->stopAnimating();
    else
        indicator->startAnimating();
}

// The download tokens have their own list so that they can be dropped without ending the page's
// other observers.
void HVQiPadArticleViewController::stopObservingDownloads() { m_downloadObservers.clear(); }

void HVQiPadArticleViewController::fetchArticleContent()
{
    if (!m_article)
        return;
    // Fetching again would otherwise leave two sets of observers, and one download would be
    // handled twice.
    stopObservingDownloads();
    std::weak_ptr<HVQiPadArticleViewController> weak = self();
    auto& center = core::NotificationCenter::defaultCenter();
    m_downloadObservers.push_back(
        center.addObserver(HVQArticleDownloadedNotification, nullptr, [weak](core::Notification const& notification) {
            if (auto page = weak.lock())
                page->handleArticleDownloaded(notification);
        }));
    m_downloadObservers.push_back(
        center.addObserver(HVQArticleNotFoundNotification, nullptr, [weak](core::Notification const& notification) {
            if (auto page = weak.lock())
                page->handleArticleNotFound(notification);
        }));
    // Started after the observers are in place, so that an answer posted straight away is not
    // missed.
    if (auto downloader = contentDownloader())
        downloader->downloadContentForArticle(m_article);
}

namespace {

// The article a download notification is about: its payload, else its object.
HVQArticle const* notifiedArticle(core::Notification const& notification)
{
    if (auto payload = notification.payloadAs<HVQArticle>())
        return payload.get();
    // The cast is unchecked, so whoever posts without a payload must pass an HVQArticle as the
    // object.
    return static_cast<HVQArticle const*>(notification.object);
}

bool isAboutArticle(core::Notification const& notification, HVQArticle const* article)
{
    auto const* notified = notifiedArticle(notification);
    if (!notified || !article)
        return false;
    // The download may bring a new object for the same address, so equal URLs count as a match.
    // Empty URLs do not, or two articles without one would be taken for each other.
    return notified == article || (!article->url().empty() && notified->url() == article->url());
}

}

void HVQiPadArticleViewController::handleArticleDownloaded(core::Notification const& notification)
{
    // Other pages' downloads are posted on the same name: only our own counts.
    if (!isAboutArticle(notification, m_article.get()))
        return;
    // A notification that names the article only by its object carries nothing to show, so the
    // page goes on waiting. The cast removes const because the page later changes the article, for
    // example to mark it read.
    auto downloaded = std::const_pointer_cast<HVQArticle>(notification.payloadAs<HVQArticle>());
    if (!downloaded)
        return;
    stopObservingDownloads();
    setArticle(std::move(downloaded));
    // Only the body and media are redone, and they read the article just set.
    configureArticleTextView();
    activityIndicatorHidden(true);
    articleView().setNeedsLayout();
}

void HVQiPadArticleViewController::handleArticleNotFound(core::Notification const& notification)
{
    if (!isAboutArticle(notification, m_article.get()))
        return;
    stopObservingDownloads();
    activityIndicatorHidden(true);
    auto failed = searchArticleFailedDownloadView();
    // The notice is made visible before it is laid out, because layoutFailedDownloadView returns
    // at once for a hidden view.
    if (failed && m_article && !m_article->hasActiveBreakingNewsAlert())
        failed->setHidden(false);
    if (failed) {
        layoutFailedDownloadView();
        failed->setNeedsLayout();
    }
}

void HVQiPadArticleViewController::setupSearchFailureView()
{
    auto failed = searchArticleFailedDownloadView();
    if (!failed || !m_article)
        return;
    // A page with a live alert gives up its failure notice altogether, so a failed download there
    // just stops the indicator.
    if (m_article->hasActiveBreakingNewsAlert()) {
        failed->removeFromSuperview();
        m_failedDownloadView.reset();
        return;
    }
    std::weak_ptr<HVQiPadArticleViewController> weak = self();
    // The notice belongs to the page's own views, so a strong reference in its handler would form
    // a cycle and keep the page alive.
    failed->setTapHandler([weak] {
        if (auto page = weak.lock())
            page->openArticleInBrowser();
    });
}

void HVQiPadArticleViewController::layoutFailedDownloadView()
{
    // Where the body would start: under the header and the top picture with
    // its caption, so that the notice covers none of them.
    auto failed = searchArticleFailedDownloadView();
    if (!failed || failed->isHidden())
        return;
    auto* root = view().get();
    double top = 0;
    // Each visible view can only push the notice further down, leaving a gap of 24. With bottoms
    // at 180 for the headline, 210 for the byline and 500 for the picture, top goes 204, 234, 524.
    // Frames are converted to the root view because the views may sit in the scrolling text, and
    // hidden or detached views are ignored.
    auto below = [&](ui::View const* shown) {
        if (shown && shown->superview() && !shown->isHidden())
            top = std::max(top, shown->superview()->convertRectToView(shown->frame(), root).maxY() + 24);
    };
    below(articleView().headlineLabel().get());
    below(articleView().bylineLabel().get());
    if (m_topMediaView) {
        below(m_topMediaView.get());
        below(m_topMediaView->captionOverlayView().get());
    }
    failed->setFrame({ 0, top, root->bounds().width(), failed->frame().height() });
}

void HVQiPadArticleViewController::preferredTextSizeDidChange() { configureText(); }

void HVQiPadArticleViewController::updatePromoViews()
{
    auto delegate = m_delegate.lock();
    // The reminder is offered until the reader has swiped between articles, and only if the
    // delegate agrees. Otherwise null clears one shown earlier.
    if (!HVQDefaults::userHasSwipedArticleToArticle() && delegate && delegate->articleViewShouldShowSwipeReminderView())
        articleView().setPromoView(swipeReminderView());
    else
        articleView().setPromoView(nullptr);
}

std::shared_ptr<HVQSwipeReminderView> HVQiPadArticleViewController::swipeReminderView()
{
    auto textView = articleTextView();
    double const width = textView ? textView->bounds().size.width : 0;
    // The reminder sits lower on a page that scrolls by whole pages: 80 points down instead of 10.
    double const y = textView && textView->isPagingEnabled() ? 80 : 10;
    auto reminder = core::make<HVQSwipeReminderView>(gfx::Rect { 0, y, width, swipeReminderHeight });
    reminder->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    text::Attributes attributes;
    if (auto font = HVQSwipeReminderView::textLabelFont())
        attributes[std::string(text::attr::Font)] = font;
    // Attributed text brings its own attributes, so the label's colour is read and passed along.
    // The font is left out if there is none, since the map should not hold a null value.
    attributes[std::string(text::attr::ForegroundColor)] = reminder->textLabel()->textColor();
    attributes[std::string(text::attr::Kern)] = 0.3;
    reminder->textLabel()->setAttributedText(text::AttributedString(
        core::uppercased(core::Bundle::main().localizedString("Swipe Article to Article", "")), attributes));
    return reminder;
}

void HVQiPadArticleViewController::viewWillTransitionToSize(gfx::Size size, ui::TransitionCoordinator& coordinator)
{
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    if (m_popoverViewController && m_popoverViewController->isPopoverVisible())
        m_popoverViewController->dismissPopover(false);
    auto* shown = articleViewIfLoaded();
    // With the find bar up, it is taken down before the width changes. Otherwise the glyph at the
    // top is noted now, while the old layout stands, because the same offset would show other text
    // at the new width.
    if (isTextSearchRunning() && shown && shown->inputAccessoryView())
        m_textSearch->tearDownTextSearchInputAccessory();
    else if (auto textView = articleTextView())
        m_topOfScreenGlyphIndex = glyphIndexAtTopOfTextView(*textView);
    std::weak_ptr<HVQiPadArticleViewController> weak = self();
    coordinator.animateAlongsideTransition({}, [weak](ui::TransitionCoordinator&) {
        auto page = weak.lock();
        if (!page)
            return;
        if (page->isTextSearchRunning()) {
            // The find bar comes back at the new width, with the keyboard
            // where the reader had it.
            auto& articleView = page->articleView();
            // The bar is already there, so the focus is left alone.
            if (articleView.inputAccessoryView())
                return;
            auto& search = *page->m_textSearch;
            search.setupTextSearchInputAccessory();
            // The page may have kept the keys: the keyboard takes the bar again.
            articleView.reloadInputViews();
            auto const& bar = search.textSearchView();
            auto field = bar ? bar->textSearchBar() : nullptr;
            // The search field takes the focus if the keyboard was up. If not, the bar takes it,
            // which keeps it on screen without opening the keyboard.
            if (search.textSearchViewKeyboardIsDisplayed() && field)
                field->becomeFirstResponder();
            else if (bar)
                bar->becomeFirstResponder();
            return;
        }
        auto textView = page->articleTextView();
        if (!textView)
            return;
        // The text is laid out at the new width before it is placed.
        page->view()->layoutIfNeeded();
        // A new width can change the number of pages, so the count is updated before the page's
        // offset is asked for. A scrolling page goes back to the glyph noted before the change.
        if (HVQDefaults::isPaginated()) {
            page->syncPageControlPages();
            textView->setContentOffset(page->offsetForCurrentPage());
        } else {
            scrollToGlyphAtIndex(*textView, page->m_topOfScreenGlyphIndex, false);
        }
    });
}

// --- Page control

void HVQiPadArticleViewController::setupPageControl()
{
    // A page configured again keeps one control: the earlier one leaves.
    if (m_pageControl)
        m_pageControl->removeFromSuperview();
    m_pageControl = core::make<ui::PageControl>();
    m_pageControl->setPageIndicatorTintColor(hvqcolor::gray204Color());
    m_pageControl->setCurrentPageIndicatorTintColor(hvqcolor::gray128Color());
    // A quarter turn makes the row of dots run down the page.
    m_pageControl->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi / 2));
    std::weak_ptr<HVQiPadArticleViewController> weak = self();
    m_pageControl->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto page = weak.lock())
                page->pageChanged();
        },
        ui::ControlEventValueChanged);
    // The count comes first, because layoutPageControl works out the control's length from it.
    syncPageControlPages();
    layoutPageControl();
    view()->addSubview(m_pageControl);
}

void HVQiPadArticleViewController::syncPageControlPages()
{
    if (!m_pageControl)
        return;
    long pages = pageCountForText();
    // The layout may need one page more than the text fills: 4 pages of text then give 5 dots.
    if (paginatedLayoutNeedsAdditionalPage())
        ++pages;
    long current = m_pageControl->currentPage();
    if (current > pages)
        current = pages;
    // The count is set before the current page, because a page control keeps its current page
    // within the count.
    m_pageControl->setNumberOfPages(static_cast<int>(pages));
    m_pageControl->setCurrentPage(static_cast<int>(current));
}

bool HVQiPadArticleViewController::shouldHidePageControl() const
{
    // A scrolling page has no pages to show, and a single page needs no dots.
    if (!HVQDefaults::isPaginated())
        return true;
    return !m_pageControl || m_pageControl->numberOfPages() < 2;
}

void HVQiPadArticleViewController::layoutPageControl()
{
    if (!m_pageControl || !viewIfLoaded())
        return;
    if (HVQDefaults::isPaginated()) {
        auto const bounds = viewIfLoaded()->bounds();
        // Five pages give 16 * 5 + 20 = 100. On a 1024 by 768 page the centre is then x = 1024 -
        // 22 = 1002 and y = 768 - 100 - 36 + 50 = 682, so the control spans 632 to 732 and leaves
        // 36 points below it.
        double const h = 16.0 * m_pageControl->numberOfPages() + 20;
        // The control is turned a quarter: its bounds run along the page.
        m_pageControl->setBounds({ 0, 0, h, 44 });
        // The control is placed by its centre, because a frame is not reliable for a view with a
        // rotation.
        m_pageControl->setCenter({ bounds.size.width - 22, bounds.maxY() - h - 36 + h / 2 });
    }
    // Also done when the page is not paginated, so the control disappears after a change to
    // scrolling.
    m_pageControl->setHidden(shouldHidePageControl());
}

void HVQiPadArticleViewController::pageChanged()
{
    // A tap on the control scrolls with animation, whereas a change of page size sets the offset
    // directly.
    if (auto textView = articleTextView())
        textView->setContentOffset(offsetForCurrentPage(), true);
}
