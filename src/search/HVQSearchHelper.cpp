/*
 * Runs a search in two stages from the text of a search bar. A change of text starts a local
 * search; when that ends, with results or an error, a web search is scheduled for the end of the
 * typing pause. Both answer through searchCompleted or searchFailedWithError, which update the
 * sections and the status and then call notify. The status decides which info rows appear, so it
 * must be set before the groups are rebuilt.
 */
#include "search/HVQSearchHelper.h"

#include "search/HVQSectionFrontSearchInfoItem.h"

#include "accounts/HVQAuth.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQKruxEventTracker.h"
#include "config/HVQDefaults.h"
#include "lists/HVQSectionFrontArticleItem.h"
#include "lists/HVQSectionFrontGroup.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "network/HVQURLParameterHandling.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/QueueCheck.h"
#include "platform/core/Strings.h"
#include "platform/core/Timer.h"
#include "platform/core/URL.h"

#include <algorithm>

namespace {

// A section gives its feed name to the articles it is given. Web results
// are the search's own; local results are the stored sections' articles,
// which keep the name of the section they are stored in.
std::shared_ptr<HVQSection> searchSection(
    std::string feedName, std::string title, std::vector<std::shared_ptr<HVQArticle>> articles, bool keepFeedNames)
{
    auto section = std::make_shared<HVQSection>();
    section->setIsSearchSection(true);
    section->setUniqueFeedName(std::move(feedName));
    section->setTitle(std::move(title));
    std::stable_sort(
        articles.begin(), articles.end(), [](auto const& a, auto const& b) { return HVQSection::searchOrder(*a, *b); });
    // The names are read before setArticleSet replaces them and are put back by index, so the sort
    // has to come first.
    std::vector<std::string> names;
    if (keepFeedNames)
        for (auto const& article : articles)
            names.push_back(article->uniqueFeedName());
    section->setArticleSet(articles);
    for (std::size_t i = 0; i < names.size(); ++i)
        articles[i]->setUniqueFeedName(names[i]);
    return section;
}

std::vector<std::shared_ptr<HVQSectionFrontItem>> itemsFor(std::shared_ptr<HVQSection> const& section)
{
    std::vector<std::shared_ptr<HVQSectionFrontItem>> items;
    if (!section)
        return items;
    // This sorts a copy. The web section grows by follow-up pages after searchSection sorted it,
    // so the rows need an order of their own.
    auto articles = section->articleSet();
    std::stable_sort(
        articles.begin(), articles.end(), [](auto const& a, auto const& b) { return HVQSection::searchOrder(*a, *b); });
    for (auto const& article : articles)
        items.push_back(std::make_shared<HVQSectionFrontArticleItem>(article));
    return items;
}

}

HVQSearchHelper::HVQSearchHelper(std::weak_ptr<HVQSearchHelperDelegate> delegate,
    std::weak_ptr<HVQSearchManager> manager, std::shared_ptr<ui::SearchController> searchController)
    : m_searchManager(std::move(manager))
    , m_delegate(std::move(delegate))
    , m_searchController(std::move(searchController))
{
    double configured = HVQDefaults::searchPostTypingDelay();
    // Only a delay strictly between 0 and 5 seconds is taken: 2 is kept, while 0, 5 and negative
    // values fall back to 1.5.
    m_delayBeforeWebSearchStart = configured > 0 && configured < 5 ? configured : defaultTypingPause;
}

void HVQSearchHelper::didInit()
{
    // Registration waits until here because weak_from_this is empty while the constructor runs.
    if (auto manager = m_searchManager.lock())
        manager->setDelegate(weak_from_this());
    if (auto controller = m_searchController.lock()) {
        controller->setSearchResultsUpdater(weak_from_this());
        controller->searchBar().setPlaceholder(core::Bundle::main().localizedString("Search Articles"));
    }
    std::weak_ptr<HVQSearchHelper> weak = weak_from_this();
    m_userObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQAuthCurrentUserDidChangeNotification, nullptr, [weak](core::Notification const&) {
            auto self = weak.lock();
            if (!self)
                return;
            // A change of user starts no new search; the present results are regrouped and the
            // delegate is asked to reload.
            self->refreshSearchGroups();
            if (auto delegate = self->m_delegate.lock())
                delegate->promptReloadForSearchHelper(*self);
        });
}

HVQSearchHelper::~HVQSearchHelper()
{
    if (m_webSearchTimer)
        m_webSearchTimer->invalidate();
}

std::string HVQSearchHelper::searchText() const
{
    auto controller = m_searchController.lock();
    return controller ? controller->searchBar().text() : std::string();
}

void HVQSearchHelper::updateSearchResultsForSearchController(ui::SearchController& controller)
{
    std::string text = controller.searchBar().text();
    // Empty text starts no search and leaves the sections of the last one in place.
    if (text.empty())
        return;
    m_lastTypingTime = core::Clock::now();
    startLocalSearchForKeyword(text);
}

void HVQSearchHelper::startLocalSearchForKeyword(std::string const& keyword)
{
    CORE_MAIN_THREAD();
    // The web results belong to the previous text and go at once, while the local section stays
    // until the new local search has ended.
    m_webSearchSection = nullptr;
    // Set before the manager is called: for a keyword under two characters it reports failure
    // before returning, and that callback moves the status on. Setting it afterwards would undo
    // the change.
    m_searchStatus = HVQSearchStatusLocalSearch;
    if (auto manager = m_searchManager.lock())
        manager->searchForKeyword(keyword, HVQSearchTypeLocal);
}

void HVQSearchHelper::scheduleWebSearchForKeyword()
{
    if (HVQSearchManager::searchProvider() == 2)
        return;
    double elapsed = core::Clock::now().timeIntervalSince1970() - m_lastTypingTime.timeIntervalSince1970();
    m_searchStatus = HVQSearchStatusWebSearchScheduled;
    // Dropping the earlier timer keeps at most one web search waiting.
    if (m_webSearchTimer) {
        m_webSearchTimer->invalidate();
        m_webSearchTimer = nullptr;
    }
    // The pause runs from the last keystroke, not from the end of the local search. If the local
    // search ends 0.4 seconds after typing, a pause of 1.5 leaves a timer of 1.1 seconds; if it
    // ends after 2 seconds, the web search starts immediately.
    if (elapsed > m_delayBeforeWebSearchStart) {
        startWebSearchForKeyword();
        return;
    }
    std::weak_ptr<HVQSearchHelper> weak = weak_from_this();
    m_webSearchTimer = core::Timer::scheduled(m_delayBeforeWebSearchStart - elapsed, false, [weak](core::Timer&) {
        if (auto self = weak.lock()) {
            self->m_webSearchTimer = nullptr;
            self->startWebSearchForKeyword();
        }
    });
}

void HVQSearchHelper::searchWithoutTypingPause()
{
    if (searchText().empty() || HVQSearchManager::searchProvider() == 2)
        return;
    // The pause counts as over.
    m_lastTypingTime = core::Clock::now().addingTimeInterval(-m_delayBeforeWebSearchStart - 1);
    switch (m_searchStatus) {
    case HVQSearchStatusWebSearchScheduled:
    case HVQSearchStatusWebSearchFailed:
        // With a pause of 1.5 the typing time now lies 2.5 seconds back, so this call drops any
        // waiting timer and starts the search directly. From the failed state it serves as a
        // retry.
        scheduleWebSearchForKeyword();
        notify(HVQSearchTypeWeb);
        break;
    case HVQSearchStatusLocalSearch:
        // Its end schedules the web search, which now starts at once.
    case HVQSearchStatusWebSearch:
    case HVQSearchStatusIdle:
        break;
    }
}

void HVQSearchHelper::startWebSearchForKeyword()
{
    CORE_MAIN_THREAD();
    // The text is read when the search starts, so it is what the bar holds now and not a copy from
    // when the timer was set.
    std::string text = searchText();
    m_searchStatus = HVQSearchStatusWebSearch;
    if (auto manager = m_searchManager.lock())
        manager->searchForKeyword(text, HVQSearchTypeWeb);
}

void HVQSearchHelper::notify(HVQSearchType type)
{
    // The groups are rebuilt first, because a delegate that reads sectionFrontGroups in its
    // callback must find the new rows.
    refreshSearchGroups();
    if (auto delegate = m_delegate.lock())
        delegate->searchHelperDidUpdateSectionWithType(*this, type);
}

void HVQSearchHelper::searchCompleted(std::vector<std::shared_ptr<HVQArticle>> const& articles, HVQSearchType type)
{
    CORE_MAIN_THREAD();
    // The argument is const and may be shared, so duplicates are removed from a copy.
    auto found = articles;
    switch (type) {
    case HVQSearchTypeLocal:
        // This sets the scheduled status before notify runs, which is what puts the waiting row
        // into the web group.
        scheduleWebSearchForKeyword();
        m_localSearchSection = searchSection("search", "Search", found, true);
        break;
    case HVQSearchTypeWeb:
        removeDuplicatedArticlesInArticleSet(found);
        m_webSearchSection = searchSection("websearch", "Web Search", found, false);
        break;
    case HVQSearchTypeWebFollowUp: {
        removeDuplicatedArticlesInArticleSet(found);
        // A follow-up page can meet an empty slot, for example after startLocalSearchForKeyword
        // has cleared it.
        if (!m_webSearchSection)
            m_webSearchSection = searchSection("websearch", "Web Search", {}, false);
        // Counted before the page is added. If the duplicate check has removed the whole page, the
        // size stays the same and the status becomes idle.
        std::size_t before = m_webSearchSection->articleSet().size();
        m_webSearchSection->addArticlesInSet(found);
        // A page that adds nothing new ends the paging.
        if (m_webSearchSection->articleSet().size() == before)
            m_searchStatus = HVQSearchStatusIdle;
        break;
    }
    }
    notify(type);
}

void HVQSearchHelper::searchFailedWithError(core::Error const& error, HVQSearchType type)
{
    CORE_MAIN_THREAD();
    // A failed local search still leads on to the web search. Only a plain lack of results clears
    // the local section; after another error the earlier results stay.
    if (type == HVQSearchTypeLocal) {
        if (error.code() == HVQSearchErrorNoResults)
            m_localSearchSection = nullptr;
        scheduleWebSearchForKeyword();
    } else {
        m_searchStatus = HVQSearchStatusIdle;
        // A failed follow-up page just ends the paging and keeps the pages already shown. For a
        // first page, a failed request gets its own status, from which searchWithoutTypingPause
        // can try again.
        if (type == HVQSearchTypeWeb) {
            if (error.code() == HVQSearchErrorNoResults)
                m_webSearchSection = nullptr;
            else if (error.code() == HVQSearchErrorRequestFailed)
                m_searchStatus = HVQSearchStatusWebSearchFailed;
        }
    }
    notify(type);
}

void HVQSearchHelper::removeDuplicatedArticlesInArticleSet(std::vector<std::shared_ptr<HVQArticle>>& articles) const
{
    if (!m_localSearchSection)
        return;
    // The local addresses are parsed once, ahead of the comparison. Two addresses that differ only
    // in their parameters count as the same article, and a web article whose address cannot be
    // parsed is kept.
    std::vector<core::URL> local;
    for (auto const& article : m_localSearchSection->articleSet())
        if (auto url = core::URL::parse(article->url()))
            local.push_back(*url);
    std::erase_if(articles, [&](auto const& article) {
        auto url = core::URL::parse(article->url());
        return url && std::any_of(local.begin(), local.end(), [&](auto const& other) {
            return isEqualToURLIgnoringParameters(*url, other);
        });
    });
}

void HVQSearchHelper::refreshSearchGroups()
{
    auto local = std::make_shared<HVQSectionFrontGroup>(5, itemsFor(m_localSearchSection));
    std::vector<std::shared_ptr<HVQSectionFrontGroup>> groups { local };
    std::shared_ptr<HVQSectionFrontGroup> web;
    // With provider 2 there is no web group, so web stays null and the test for the empty web row
    // below has to check it.
    if (HVQSearchManager::searchProvider() != 2) {
        web = std::make_shared<HVQSectionFrontGroup>(6, itemsFor(m_webSearchSection));
        if (m_searchStatus == HVQSearchStatusWebSearch || m_searchStatus == HVQSearchStatusWebSearchScheduled)
            web->sectionFrontItems().push_back(
                std::make_shared<HVQSectionFrontSearchInfoItem>(HVQSearchInfoTypeWaiting));
        groups.push_back(web);
    }
    bool localEmpty = !m_localSearchSection || m_localSearchSection->articleSet().empty();
    // While the local search is still running, an empty section does not yet mean that nothing was
    // found, so the row is held back.
    if (m_searchStatus != HVQSearchStatusLocalSearch && localEmpty)
        local->sectionFrontItems().push_back(
            std::make_shared<HVQSectionFrontSearchInfoItem>(HVQSearchInfoTypeNothingOnDevice));
    bool webEmpty = !m_webSearchSection || m_webSearchSection->articleSet().empty();
    // These two statuses exclude those of the waiting row, so the web group never shows both kinds
    // of info row.
    if ((m_searchStatus == HVQSearchStatusIdle || m_searchStatus == HVQSearchStatusWebSearchFailed) && webEmpty && web)
        web->sectionFrontItems().push_back(std::make_shared<HVQSectionFrontSearchInfoItem>(
            m_searchStatus == HVQSearchStatusWebSearchFailed ? HVQSearchInfoTypeNoConnection
                                                             : HVQSearchInfoTypeNothingOnWeb));
    m_groups = std::move(groups);
}

std::shared_ptr<HVQSection> HVQSearchHelper::synthesizedSearchSection() const
{
    std::vector<std::shared_ptr<HVQArticle>> articles;
    if (m_localSearchSection)
        articles = m_localSearchSection->articleSet();
    if (m_webSearchSection)
        articles.insert(
            articles.end(), m_webSearchSection->articleSet().begin(), m_webSearchSection->articleSet().end());
    // Feed names are kept, so building this list does not rename stored articles. The sort in
    // searchSection is stable: where it ranks two articles equal, the local one stays first.
    return searchSection("search", "Search", std::move(articles), true);
}

void HVQSearchHelper::handleKeyboardDismissedEvent()
{
    std::string text = searchText();
    // Terms under three characters, or equal to the last one logged, are skipped. The comparison
    // heeds case, so "Paris" followed by "paris" is logged twice.
    if (text == m_lastSearch || core::u16Length(text) < 3)
        return;
    HVQAnalytics::logEvent("Search term", core::Value::dictionary({ { "Search term", core::lowercased(text) } }));
    HVQKruxEventTracker::sharedEventTracker().trackSearchEventWithSearchTerm(text);
    m_lastSearch = text;
}
