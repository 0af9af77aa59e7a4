#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class HVQArticle;
class HVQSection;

inline constexpr std::string_view HVQSavedArticleNewCountChagedNotification
    = "HVQSavedArticleNewCountChagedNotification";
inline constexpr std::string_view HVQSavedSectionUpdateInProgressNotification
    = "HVQSavedSectionUpdateInProgressNotification";
inline constexpr std::string_view HVQSavedSectionSavedURLsKey = "HVQSavedSectionSavedURLsKey";
inline constexpr std::string_view HVQSavedSectionArchivedURLsKey = "HVQSavedSectionArchivedURLsKey";
inline constexpr std::string_view HVQSavedSectionUpdatedKey = "HVQSavedSectionUpdatedKey";
// The pending URL sets kept across launches.
inline constexpr std::string_view HVQSavedArticlePendingSavedURLsDefaultsKey = "HVQSavedArticlePendingSavedURLs";
inline constexpr std::string_view HVQSavedArticlePendingRemovedURLsDefaultsKey = "HVQSavedArticlePendingRemovedURLs";

// What saving asks of the accounts subsystem above it. Neutral until
// installed: the reader may save, and log-in does nothing.
struct HVQSavedArticleHooks {
    std::function<bool()> canSaveArticles;
    std::function<void(std::function<void(bool loggedIn)>)> presentLogin;

    static HVQSavedArticleHooks current();
    static void install(std::function<void(HVQSavedArticleHooks&)> const& change);
    static void resetForTesting();
};

// The saved section ("reading-list") of the data manager: saving, removing,
// the count of newly saved articles and the pending changes that the
// reading-list sync sends. Main thread.
class HVQSavedArticleManager {
public:
    using Completion = std::function<void(bool)>;

    static HVQSavedArticleManager& sharedManager();
    static void resetForTesting();

    std::shared_ptr<HVQSection> savedSection() const;
    bool articleIsSaved(HVQArticle const& article) const;
    // Adds the article; with the alert a confirmation shows. The completion
    // runs once the save is done.
    void saveArticle(std::shared_ptr<HVQArticle> const& article, bool withAlertView, Completion completion = {});
    void removeArticle(std::shared_ptr<HVQArticle> const& article, bool withAlertView, Completion completion = {});
    // Saves an unsaved article, removes a saved one; log-in first when the
    // reader cannot save yet. The section is where the article was shown.
    void toggleSavedArticle(std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section,
        bool withAlertView, Completion completion = {});
    // Queues an alert's article address to be saved once it can be fetched.
    void addBreakingNewsAlertToPendingSavedSet(std::string const& articleURL);
    std::set<std::string> pendingSavedURLs() const;

    // Saved since the saved section was last opened; none after a reset.
    std::optional<long> savedArticleNewCount() const;
    void resetSavedArticleNewCount();

    bool hasChanges() const { return m_hasChanges; }
    void persistSavedInformation() const;
    void persistSavedSection();

    HVQSavedArticleManager();

private:
    void changed(std::string const& url, bool saved);

    std::set<std::string> m_pendingSaved;
    std::set<std::string> m_pendingRemoved;
    std::optional<long> m_newCount;
    bool m_hasChanges = false;
};
