/*
 * Lets the reader swipe through a section's articles. The article list and the current article are
 * the shared state: a neighbour is found by looking up the current article's place in the list by
 * URL. The page container asks for the pages on either side, and finished swipes, selections and
 * replacements move the current article on. The bar buttons act on whatever article is current at
 * the tap, and the bar is rebuilt after a swipe or a selection. Comment counts arrive later and
 * are applied on the main thread.
 */
#include "articles/HVQMultipleArticlesViewController.h"

#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"

#include "articles/HVQSearchArticleViewController.h"
#include "articles/HVQiPhoneArticleSubview.h"
#include "comments/HVQComment.h"
#include "comments/HVQCommentsBarButtonItem.h"
#include "comments/HVQCommentsManager.h"
#include "comments/HVQCommentsViewController.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQFeatureFlagManager.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQHUD.h"
#include "foundation/HVQShareActivities.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"
#include "saved/HVQSavedArticleManager.h"
#include "saved/HVQSavedForLaterBarButtonItem.h"
#include "text/ActivityViewControllerAdditions.h"
#include "web/HVQLiveBlogViewController.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Make.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"

HVQMultipleArticlesViewController::HVQMultipleArticlesViewController(
    std::shared_ptr<HVQArticle> currentArticle, std::shared_ptr<HVQSection> section)
    : m_section(std::move(section))
    , m_currentArticle(std::move(currentArticle))
{
}

// Done here and not in the constructor, because self() relies on shared_from_this, which works
// only once a shared_ptr owns the object.
void HVQMultipleArticlesViewController::didInit()
{
    // Runs the full setter on the fields' own values to fill the article list. Both parameters are
    // taken by value, so the setter works on copies and not on the fields it overwrites.
    setCurrentArticle(m_currentArticle, m_section);
    std::weak_ptr<HVQMultipleArticlesViewController> weak = self();
    m_reachabilityObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQReachabilityChangedNotification, nullptr, [weak](core::Notification const&) {
            auto pager = weak.lock();
            // A change in reachability matters only to a section with a paid post, whose article
            // list is then taken anew.
            if (pager && pager->m_section && pager->m_section->paidPostAd())
                pager->reloadDataSource();
        });
}

std::shared_ptr<HVQMultipleArticlesViewController> HVQMultipleArticlesViewController::self()
{
    return std::static_pointer_cast<HVQMultipleArticlesViewController>(shared_from_this());
}

// An article with an active breaking news alert becomes a list of one, so both its neighbours come
// out null. Otherwise the section supplies the list, and without a section it is empty.
void HVQMultipleArticlesViewController::setCurrentArticle(
    std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section)
{
    m_section = std::move(section);
    if (article && article->hasActiveBreakingNewsAlert())
        m_sectionArticles = { article };
    else
        m_sectionArticles = m_section ? m_section->articlesForSwiping() : std::vector<std::shared_ptr<HVQArticle>>();
    setCurrentArticle(std::move(article));
}

// Moves only the current article; the list stays, and the new neighbours are found from the
// article's place in it.
void HVQMultipleArticlesViewController::setCurrentArticle(std::shared_ptr<HVQArticle> article)
{
    m_currentArticle = std::move(article);
    refreshCommentCount();
}

// Compares URLs, so another object for the same story still matches. The first match wins if a URL
// occurs twice; null entries are skipped.
std::size_t HVQMultipleArticlesViewController::indexOfArticle(std::shared_ptr<HVQArticle> const& article) const
{
    if (!article)
        return core::NotFound;
    for (std::size_t i = 0; i < m_sectionArticles.size(); ++i) {
        if (m_sectionArticles[i] && m_sectionArticles[i]->url() == article->url())
            return i;
    }
    return core::NotFound;
}

std::shared_ptr<HVQArticle> HVQMultipleArticlesViewController::articleAtCurrentArticleOffset(long offset) const
{
    auto const index = indexOfArticle(m_currentArticle);
    if (index == core::NotFound)
        return nullptr;
    // Signed arithmetic lets a step back from index 0 give -1, which the range check rejects;
    // unsigned it would wrap. In a list of five, offset 1 from index 4 gives 5, past the last
    // index, and also yields null.
    long const target = static_cast<long>(index) + offset;
    if (target < 0 || target > static_cast<long>(m_sectionArticles.size()) - 1)
        return nullptr;
    return m_sectionArticles[static_cast<std::size_t>(target)];
}

// Takes a new list from the section, then sets the pages already on show again without animation,
// so the reader stays on the same page.
void HVQMultipleArticlesViewController::reloadDataSource()
{
    m_sectionArticles = m_section ? m_section->articlesForSwiping() : std::vector<std::shared_ptr<HVQArticle>>();
    if (m_pageViewController)
        m_pageViewController->setViewControllers(
            m_pageViewController->viewControllers(), ui::PageViewControllerNavigationDirection::Forward, false);
}

// The order of the tests decides the page: a live blog first, unless the default turns that off;
// then a search page for an article whose content is not ready; then the plain article page. An
// article with an active alert skips the search page even when its content is not ready, and a
// null article ends at the plain page. Live blog pages get neither the delegate nor the
// mark-as-read setting.
std::shared_ptr<ui::ViewController> HVQMultipleArticlesViewController::viewControllerForArticle(
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
{
    if (article && article->isLiveBlog() && !HVQDefaults::shouldDisableLiveBlogsForiPhone())
        return core::make<HVQLiveBlogViewController>(article, section);
    std::weak_ptr<HVQArticleViewControllerDelegate> delegate
        = std::static_pointer_cast<HVQArticleViewControllerDelegate>(self());
    if (article && !article->contentIsReady() && !article->hasActiveBreakingNewsAlert()) {
        auto page = core::make<HVQSearchArticleViewController>(article, section);
        page->setDelegate(delegate);
        page->setShouldMarkArticleAsRead(true);
        return page;
    }
    auto page = core::make<HVQArticleViewController>(article, section);
    page->setDelegate(delegate);
    page->setShouldMarkArticleAsRead(true);
    updateSwipeReminderForArticleViewController(*page);
    return page;
}

// The reminder shows only while an article follows m_currentArticle in the list, so the result
// holds for the article that is current at the time of the call.
void HVQMultipleArticlesViewController::updateSwipeReminderForArticleViewController(
    HVQArticleViewController& page) const
{
    page.setSwipeReminderHidden(articleAtCurrentArticleOffset(1) == nullptr);
}

// Null before the view has loaded, and also when the page on show is not an
// HVQArticleViewController.
std::shared_ptr<HVQArticleViewController> HVQMultipleArticlesViewController::currentArticlePage() const
{
    if (!m_pageViewController || m_pageViewController->viewControllers().empty())
        return nullptr;
    return std::dynamic_pointer_cast<HVQArticleViewController>(m_pageViewController->viewControllers().front());
}

void HVQMultipleArticlesViewController::viewDidLoad()
{
    view()->setBackgroundColor(gfx::Color::whiteColor());
    auto first = viewControllerForArticle(m_currentArticle, m_section);
    m_pageViewController = core::make<ui::PageViewController>(ui::PageViewControllerTransitionStyle::Scroll,
        ui::PageViewControllerNavigationOrientation::Horizontal, HVQiPhoneArticleHorizontalMargin);
    m_pageViewController->view()->setBackgroundColor(view()->backgroundColor());
    m_pageViewController->setDelegate(std::static_pointer_cast<ui::PageViewControllerDelegate>(self()));
    // An alert's article stands alone: nothing to swipe to.
    if (!m_currentArticle || !m_currentArticle->hasActiveBreakingNewsAlert())
        m_pageViewController->setDataSource(std::static_pointer_cast<ui::PageViewControllerDataSource>(self()));
    m_pageViewController->setViewControllers({ first }, ui::PageViewControllerNavigationDirection::Forward, false);
    // The child is added, then its view, and only then is it told that it has a parent: the order
    // view controller containment calls for.
    addChildViewController(m_pageViewController);
    view()->addSubview(m_pageViewController->view());
    // A white band keeps the status bar readable over the text while the
    // navigation bar is slid away.
    m_statusBarBackgroundView = core::make<ui::View>(ui::Application::shared().statusBarFrame());
    m_statusBarBackgroundView->setBackgroundColor(gfx::Color::whiteColor());
    view()->addSubview(m_statusBarBackgroundView);
    m_pageViewController->didMoveToParentViewController(this);
    m_pageViewController->view()->setFrame(view()->bounds());
    updateRightBarButtonItems();
    HVQDefaults::incrementArticleCountToHideSwipe();
}

// A null return ends the swiping in that direction. The neighbour is worked out from
// m_currentArticle and not from the page passed in, so that field has to keep up with the page on
// show; didFinishAnimating sees to that after a swipe.
std::shared_ptr<ui::ViewController> HVQMultipleArticlesViewController::viewControllerBeforeViewController(
    ui::PageViewController&, ui::ViewController&)
{
    auto article = articleAtCurrentArticleOffset(-1);
    return article ? viewControllerForArticle(article, m_section) : nullptr;
}

std::shared_ptr<ui::ViewController> HVQMultipleArticlesViewController::viewControllerAfterViewController(
    ui::PageViewController&, ui::ViewController&)
{
    auto article = articleAtCurrentArticleOffset(1);
    return article ? viewControllerForArticle(article, m_section) : nullptr;
}

void HVQMultipleArticlesViewController::willTransitionToViewControllers(
    ui::PageViewController& pages, std::vector<std::shared_ptr<ui::ViewController>> const&)
{
    // Recorded when the swipe starts, so an abandoned one counts as well.
    HVQDefaults::setUserHasSwipedArticleToArticle(true);
    pages.view()->setBackgroundColor(gfx::Color::whiteColor());
}

void HVQMultipleArticlesViewController::didFinishAnimating(
    ui::PageViewController& pages, bool, std::vector<std::shared_ptr<ui::ViewController>> const&, bool completed)
{
    // An abandoned swipe leaves the old page on show, so the current article must not move.
    if (!completed || pages.viewControllers().empty())
        return;
    auto page = pages.viewControllers().front();
    // Read before the current article changes; afterwards the place the swipe started from is
    // lost.
    auto const oldIndex = indexOfArticle(m_currentArticle);
    if (auto article = std::dynamic_pointer_cast<HVQArticleViewController>(page))
        setCurrentArticle(article->article());
    else if (auto blog = std::dynamic_pointer_cast<HVQLiveBlogViewController>(page))
        setCurrentArticle(blog->article());
    // Compared unsigned, as the list's indexes are: "not found" is the largest.
    auto const newIndex = indexOfArticle(m_currentArticle);
    auto referringData = HVQAnalyticsReferringData::referringDataWithReferringSource("Article");
    referringData->setNavigationMethod(HVQAnalyticsReferringData::Swipe);
    referringData->setNavigationDirection(
        oldIndex < newIndex ? HVQAnalyticsReferringData::Forwards : HVQAnalyticsReferringData::Backwards);
    HVQAnalytics::logArticleToArticleNavigationWithArticle(
        m_currentArticle, referringData, static_cast<long>(interfaceOrientationBasedOnTraitCollection()));
    updateRightBarButtonItems();
}

// Leaves out the given article by URL, wherever it stands, and keeps the list's order. A null
// article excludes nothing.
std::vector<std::shared_ptr<HVQArticle>> HVQMultipleArticlesViewController::moreArticlesForArticle(
    std::shared_ptr<HVQArticle> const& article, bool excludingRead)
{
    std::vector<std::shared_ptr<HVQArticle>> result;
    for (auto const& item : m_sectionArticles) {
        if (!item || (article && item->url() == article->url()))
            continue;
        if (excludingRead && item->isRead())
            continue;
        result.push_back(item);
    }
    return result;
}

// Looks only past the article's position, so unread ones before it are not returned. An article
// that is last, or not in the list, gives an empty result.
std::vector<std::shared_ptr<HVQArticle>> HVQMultipleArticlesViewController::nextUnreadArticlesForArticle(
    std::shared_ptr<HVQArticle> const& article)
{
    std::vector<std::shared_ptr<HVQArticle>> result;
    auto const index = indexOfArticle(article);
    if (index == core::NotFound)
        return result;
    for (std::size_t i = index + 1; i < m_sectionArticles.size(); ++i) {
        if (!m_sectionArticles[i]->isRead())
            result.push_back(m_sectionArticles[i]);
    }
    return result;
}

std::shared_ptr<HVQArticle> HVQMultipleArticlesViewController::nextArticleForArticle(
    std::shared_ptr<HVQArticle> const& article)
{
    auto const index = indexOfArticle(article);
    if (index == core::NotFound || index + 1 >= m_sectionArticles.size())
        return nullptr;
    return m_sectionArticles[index + 1];
}

void HVQMultipleArticlesViewController::didSelectArticle(
    std::shared_ptr<HVQArticle> const& article, bool ignoreScrollDirection)
{
    auto page = viewControllerForArticle(article, m_section);
    auto direction = ui::PageViewControllerNavigationDirection::Forward;
    // Slides back for an article earlier in the list; one that is not in the list has the largest
    // index and slides forward. The comparison has to come before setCurrentArticle, since
    // afterwards both indexes would be the same.
    if (!ignoreScrollDirection && indexOfArticle(article) < indexOfArticle(m_currentArticle))
        direction = ui::PageViewControllerNavigationDirection::Reverse;
    setCurrentArticle(article);
    if (!m_pageViewController)
        return;
    // Touches are off during the animated change, so no swipe can start in the middle of it; the
    // completion turns them back on.
    m_pageViewController->view()->setUserInteractionEnabled(false);
    std::weak_ptr<HVQMultipleArticlesViewController> weak = self();
    m_pageViewController->setViewControllers({ page }, direction, true, [weak](bool) {
        if (auto pager = weak.lock())
            pager->m_pageViewController->view()->setUserInteractionEnabled(true);
    });
    updateRightBarButtonItems();
    // viewControllerForArticle set the reminder while the previous article was still current, so
    // it is worked out again here.
    if (auto articlePage = std::dynamic_pointer_cast<HVQArticleViewController>(page))
        updateSwipeReminderForArticleViewController(*articlePage);
}

void HVQMultipleArticlesViewController::articleWillBeReplacedByArticle(
    std::shared_ptr<HVQArticle> const&, std::shared_ptr<HVQArticle> const& replacement)
{
    // The list keeps its old entry. Lookups go by URL, so the neighbours are still found if the
    // replacement has the same URL.
    setCurrentArticle(replacement);
}

// --- Bar buttons

bool HVQMultipleArticlesViewController::shouldDisplayBarButtonItemForComments(long commentCount) const
{
    // Existing comments get a button whatever the flag or the article says. With a count of 0 it
    // takes both the writing flag and an article with comments enabled.
    if (commentCount != 0)
        return true;
    return HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagCommentWriting) && m_currentArticle
        && m_currentArticle->commentsEnabled();
}

// Builds the buttons afresh for the current article. Their handlers hold the pager weakly, because
// the pager itself keeps the saved and comments buttons and a strong capture would form a cycle.
void HVQMultipleArticlesViewController::updateRightBarButtonItems()
{
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    std::weak_ptr<HVQMultipleArticlesViewController> weakPager = self();
    items.push_back(
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Action, [weakPager](ui::BarButtonItem&) {
            if (auto pager = weakPager.lock())
                pager->actionButtonTapped();
        }));
    bool const saved = m_currentArticle && HVQSavedArticleManager::sharedManager().articleIsSaved(*m_currentArticle);
    std::weak_ptr<HVQMultipleArticlesViewController> weak = self();
    m_savedItem = core::make<HVQSavedForLaterBarButtonItem>(saved, [weak](ui::BarButtonItem&) {
        if (auto pager = weak.lock())
            pager->savedForLaterButtonTapped();
    });
    items.push_back(m_savedItem);
    long const count
        = m_currentArticle ? HVQCommentsManager::sharedManager().commentCountForURL(m_currentArticle->url()) : 0;
    if (shouldDisplayBarButtonItemForComments(count)) {
        m_commentsItem
            = std::make_shared<HVQCommentsBarButtonItem>(static_cast<int>(count), [weakPager](ui::BarButtonItem&) {
                  if (auto pager = weakPager.lock())
                      pager->commentsButtonTapped();
              });
        items.push_back(m_commentsItem);
    }
    navigationItem().setRightBarButtonItems(items);
    if (presentingViewController())
        navigationItem().setLeftBarButtonItem(
            std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, [weakPager](ui::BarButtonItem&) {
                if (auto pager = weakPager.lock())
                    pager->doneButtonTapped();
            }));
}

void HVQMultipleArticlesViewController::savedForLaterButtonTapped()
{
    auto article = m_currentArticle;
    if (!article)
        return;
    article->setSavedFrom(1);
    auto pager = self();
    HVQSavedArticleManager::sharedManager().toggleSavedArticle(article, m_section, false, [pager, article](bool) {
        // The button follows the stored state: a save refused (no account,
        // sign-in cancelled) leaves it as it was.
        auto const& item = pager->m_savedItem;
        if (item && item->isSaved() != HVQSavedArticleManager::sharedManager().articleIsSaved(*article))
            item->toggleButtonState();
    });
}

void HVQMultipleArticlesViewController::actionButtonTapped()
{
    if (HVQConfiguration::isAppleDemoConfiguration()) {
        HVQAlertView::alertAppleDemoWithOKButton()->show();
        return;
    }
    if (!m_currentArticle)
        return;
    auto sheet = activityViewControllerForItemProvider(*m_currentArticle, m_section.get());
    if (!sheet)
        return;
    if (m_currentArticle->isBlog()) {
        // Adds to the exclusions the sheet already has, so that a blog loses the text search and
        // the earlier ones still hold.
        auto excluded = sheet->excludedActivityTypes();
        excluded.emplace_back(HVQActivityTypeFindTextInArticleTextView);
        sheet->setExcludedActivityTypes(std::move(excluded));
    }
    // The page on show when the sheet opened runs the find it asks for.
    auto page = currentArticlePage();
    // The sheet keeps its handler, so a strong pointer to the sheet inside it would be a cycle.
    std::weak_ptr<ui::ActivityViewController> weakSheet = sheet;
    sheet->setCompletionWithItemsHandler(
        [page, weakSheet](std::optional<std::string> type, bool completed, auto const&, auto const& error) {
            // An empty type differs from the activity's name, so a sheet closed with no choice
            // leaves here too.
            if (!completed || error || type != HVQActivityTypeFindTextInArticleTextView || !page)
                return;
            auto shown = weakSheet.lock();
            page->findAllSelectedTextWithSender(shown.get());
        });
    presentViewController(sheet, true);
}

void HVQMultipleArticlesViewController::commentsButtonTapped()
{
    // Tested first, so an offline tap gets a message and is not logged.
    if (HVQNetworkReachability::isOffline()) {
        HVQHUD::showWithMessage(HVQComment::commentsUnavailableOfflineMessage(), 0);
        return;
    }
    if (!m_currentArticle)
        return;
    HVQAnalytics::logEvent("Comments Button Tapped", {}, m_currentArticle->url(),
        m_section ? std::optional(m_section->titleForCurrentEdition()) : std::nullopt, std::nullopt,
        static_cast<long>(interfaceOrientationBasedOnTraitCollection()));
    auto comments = core::make<HVQCommentsViewController>(m_currentArticle);
    // With no comments to read, the screen opens on the writing form.
    if (HVQCommentsManager::sharedManager().commentCountForURL(m_currentArticle->url()) == 0)
        comments->setShowWriteCommentFormOnLoad(true);
    if (auto* navigation = navigationController())
        navigation->pushViewController(comments, true);
}

void HVQMultipleArticlesViewController::refreshCommentCount()
{
    auto article = m_currentArticle;
    if (!article || HVQNetworkReachability::isOffline())
        return;
    // With a known count of 0 the request is made only if commenting is open; otherwise there
    // would be no button to update.
    if (!shouldDisplayBarButtonItemForComments(HVQCommentsManager::sharedManager().commentCountForURL(article->url())))
        return;
    std::weak_ptr<HVQMultipleArticlesViewController> weak = self();
    HVQCommentsManager::sharedManager().commentSummaryForArticle(article->url(), [weak, article] {
        // The manager may answer on another thread; the article and the bar
        // belong to the main thread.
        core::DispatchQueue::main().async([weak, article] {
            auto pager = weak.lock();
            if (!pager || !pager->m_currentArticle)
                return;
            auto const& current = pager->m_currentArticle;
            auto& comments = HVQCommentsManager::sharedManager();
            // This can only turn commenting off: an article already closed to comments stays
            // closed whatever the manager says.
            current->setCommentsEnabled(current->commentsEnabled() && comments.isCommentEnabledForURL(current->url()));
            auto page = pager->currentArticlePage();
            // The reader may have swiped on while the answer was under way; the number changes
            // only if the page on show still has the article asked about.
            if (page && page->article() == article && pager->m_commentsItem)
                pager->m_commentsItem->setNumberOfComments(comments.commentCountForURL(current->url()));
        });
    });
}

// Ads need a portrait screen and an article that does not switch them off; an unset adsDisabled
// counts as allowing them. Without an article page or its text view, the scroll position is not
// considered.
bool HVQMultipleArticlesViewController::shouldDisplayAdvertisements() const
{
    auto orientation = interfaceOrientationBasedOnTraitCollection();
    if (orientation != ui::InterfaceOrientation::Portrait
        && orientation != ui::InterfaceOrientation::PortraitUpsideDown)
        return false;
    if (m_currentArticle && m_currentArticle->adsDisabled().value_or(false))
        return false;
    if (auto page = currentArticlePage(); page && page->textView()) {
        auto const& text = page->textView();
        if (text->contentOffset().y - text->contentInset().top > 1000)
            return false;
    }
    return true;
}
