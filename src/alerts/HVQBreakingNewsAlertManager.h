#pragma once

#include "platform/core/Error.h"
#include "platform/core/URL.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class HVQArticle;
class HVQBreakingNewsAlert;

// The store of active breaking-news alerts. The fetch of an alert's latest
// article is installed at launch (the deep-link router lives above); until
// then the stored article is the latest.
class HVQBreakingNewsAlertManager {
public:
    using ArticleCompletion = std::function<void(std::shared_ptr<HVQArticle> const&)>;
    // The article (or none), the web address to fall back on and the error.
    using FetchCompletion
        = std::function<void(std::shared_ptr<HVQArticle> const&, std::optional<core::URL> const&, core::Error const*)>;
    using Fetch = std::function<void(std::shared_ptr<HVQBreakingNewsAlert> const&, FetchCompletion)>;

    static HVQBreakingNewsAlertManager& sharedManager();
    static void resetForTesting();

    void addActiveAlert(std::shared_ptr<HVQBreakingNewsAlert> alert);
    std::vector<std::shared_ptr<HVQBreakingNewsAlert>> activeAlerts() const;
    // An alert stays active while it is younger than the configured display
    // time and its article is not yet among the top-news section's.
    static bool breakingNewsAlertShouldRemainActive(HVQBreakingNewsAlert const& alert);
    // Deactivates and lets go of the alerts that should no longer be active.
    void updateActiveStateForBreakingNewsAlerts();
    // Both refresh the states first.
    bool hasActiveBreakingNews();
    std::shared_ptr<HVQBreakingNewsAlert> latestBreakingNewsAlert();
    // The active alert showing that article (by URL), or none.
    std::shared_ptr<HVQBreakingNewsAlert> activeAlertForArticle(HVQArticle const& article) const;
    // No active alert for the article: the completion runs at once with
    // none; otherwise with the alert's latest article, or none. Any queue.
    void updateBreakingNewsArticle(std::shared_ptr<HVQArticle> const& article, ArticleCompletion completion);
    void setLatestArticleFetch(Fetch fetch);
    // The alert's latest article through the installed fetch, stored in the
    // alert and announced. An alert that cannot be served (not valid, or no
    // fetch installed) completes at once with none, so whoever keeps it
    // waiting can let it go.
    void fetchLatestArticleForBreakingNewsAlert(
        std::shared_ptr<HVQBreakingNewsAlert> const& alert, FetchCompletion completion);
    // After each feed check: refreshes the active states, then fetches the
    // article of every alert still kept, without completion.
    void fetchLatestBreakingNewsArticles();

private:
    void keepAlert(std::shared_ptr<HVQBreakingNewsAlert> const& alert, bool active);

    // Guards m_alerts and m_fetch.
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<HVQBreakingNewsAlert>> m_alerts;
    Fetch m_fetch;
};
