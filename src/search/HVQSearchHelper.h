#pragma once

#include "search/HVQSearchManager.h"

#include "platform/core/Date.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/SearchBar.h"

#include <memory>
#include <string>
#include <vector>

class HVQSearchHelper;
class HVQSection;
class HVQSectionFrontGroup;

namespace core {
class Timer;
}

enum HVQSearchStatus : std::int64_t {
    HVQSearchStatusIdle = 0,
    HVQSearchStatusLocalSearch = 1,
    HVQSearchStatusWebSearch = 2, // running, or further pages may follow
    HVQSearchStatusWebSearchScheduled = 3, // waiting for the typing pause
    HVQSearchStatusWebSearchFailed = 4,
};

class HVQSearchHelperDelegate {
public:
    virtual ~HVQSearchHelperDelegate() = default;
    virtual void searchHelperDidUpdateSectionWithType(HVQSearchHelper& helper, HVQSearchType type) = 0;
    virtual void promptReloadForSearchHelper(HVQSearchHelper& helper) = 0;
};

// The logic behind the search screens: a local search on every change of
// the text, a web search once the local one has ended and the reader has
// paused, both kept as sections and handed to the table as groups of rows.
// Main thread only.
class HVQSearchHelper : public std::enable_shared_from_this<HVQSearchHelper>,
                        public ui::SearchResultsUpdating,
                        public HVQSearchDelegate {
public:
    static constexpr double defaultTypingPause = 1.5;

    HVQSearchHelper(std::weak_ptr<HVQSearchHelperDelegate> delegate, std::weak_ptr<HVQSearchManager> manager,
        std::shared_ptr<ui::SearchController> searchController);
    void didInit();
    ~HVQSearchHelper() override;

    HVQSearchStatus searchStatus() const { return m_searchStatus; }
    std::shared_ptr<HVQSearchManager> searchManager() const { return m_searchManager.lock(); }
    std::shared_ptr<ui::SearchController> searchController() const { return m_searchController.lock(); }
    std::vector<std::shared_ptr<HVQSectionFrontGroup>> const& sectionFrontGroups() const { return m_groups; }
    std::shared_ptr<HVQSection> const& localSearchSection() const { return m_localSearchSection; }
    std::shared_ptr<HVQSection> const& webSearchSection() const { return m_webSearchSection; }
    double delayBeforeWebSearchStart() const { return m_delayBeforeWebSearchStart; }
    std::string const& lastSearch() const { return m_lastSearch; }

    void updateSearchResultsForSearchController(ui::SearchController& controller) override;
    void startLocalSearchForKeyword(std::string const& keyword);
    void scheduleWebSearchForKeyword();
    void startWebSearchForKeyword();
    // The reader pressed Return: the web search starts now, or as soon as
    // the local search has ended, without the typing pause.
    void searchWithoutTypingPause();

    void searchCompleted(std::vector<std::shared_ptr<HVQArticle>> const& articles, HVQSearchType type) override;
    void searchFailedWithError(core::Error const& error, HVQSearchType type) override;

    void removeDuplicatedArticlesInArticleSet(std::vector<std::shared_ptr<HVQArticle>>& articles) const;
    void refreshSearchGroups();
    // The local results, then the web results, for paging in the article pager.
    std::shared_ptr<HVQSection> synthesizedSearchSection() const;
    void handleKeyboardDismissedEvent();
    // What the search bar holds.
    std::string searchText() const;

private:
    void notify(HVQSearchType type);

    HVQSearchStatus m_searchStatus = HVQSearchStatusIdle;
    std::weak_ptr<HVQSearchManager> m_searchManager;
    std::weak_ptr<HVQSearchHelperDelegate> m_delegate;
    // Weak: the search controller owns the results table, which owns this helper.
    std::weak_ptr<ui::SearchController> m_searchController;
    std::shared_ptr<HVQSection> m_localSearchSection;
    std::shared_ptr<HVQSection> m_webSearchSection;
    std::vector<std::shared_ptr<HVQSectionFrontGroup>> m_groups;
    std::string m_lastSearch;
    core::Date m_lastTypingTime;
    double m_delayBeforeWebSearchStart = defaultTypingPause;
    std::shared_ptr<core::Timer> m_webSearchTimer;
    core::ObserverToken m_userObserver;
};
