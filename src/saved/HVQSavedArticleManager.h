#pragma once

#include "foundation/HVQHookStore.h"

#include "platform/core/Date.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class HVQArticle;
class HVQAssetFetcher;
class HVQReadingListAPIClient;
class HVQReadingListItem;
class HVQSection;
namespace core {
class Error;
}

inline constexpr std::string_view HVQSavedArticleNewCountChagedNotification
    = "HVQSavedArticleNewCountChagedNotification";
inline constexpr std::string_view HVQSavedSectionUpdateBeganNotification = "HVQSavedSectionUpdateBeganNotification";
inline constexpr std::string_view HVQSavedSectionUpdateInProgressNotification
    = "HVQSavedSectionUpdateInProgressNotification";
inline constexpr std::string_view HVQSavedSectionSavedURLsKey = "HVQSavedSectionSavedURLsKey";
inline constexpr std::string_view HVQSavedSectionArchivedURLsKey = "HVQSavedSectionArchivedURLsKey";
inline constexpr std::string_view HVQSavedSectionUpdatedKey = "HVQSavedSectionUpdatedKey";
// The pending sets and the new-saved count, kept across launches.
inline constexpr std::string_view HVQDefaultsReadingListPendingSet = "HVQDefaultsReadingListPendingSet";
inline constexpr std::string_view HVQDefaultsReadingListPendingBreakingNewsSet
    = "HVQDefaultsReadingListPendingBreakingNewsSet";
inline constexpr std::string_view HVQDefaultsReadingListArchivedPendingSetV2
    = "HVQDefaultsReadingListArchivedPendingSetV2";
inline constexpr std::string_view HVQSavedArticleManagerNewCountKey = "HVQSavedArticleManagerNewCountKey";
inline constexpr std::string_view HVQSavedArticleManagerKeyViewedSavedIntroAlert
    = "HVQSavedArticleManagerKeyViewedSavedIntroAlert";

// What saving asks of the app above it. Neutral until installed: the log-in
// screen is not there, so it reports a cancel.
struct HVQSavedArticleHooks {
    // Shows the log-in screen; the callback gets 1 once the reader logged in.
    std::function<void(std::function<void(int result)>)> presentLoginWithDismissCompletion;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("presentLoginWithDismissCompletion", presentLoginWithDismissCompletion, HVQSlotUse::Required);
    }
    static HVQSavedArticleHooks current();
    static void install(std::function<void(HVQSavedArticleHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQSavedArticleHooks installedForTesting();
    static void resetForTesting();
};

// The reader's saved articles: the data manager's saved section
// ("reading-list"), the saves and un-saves the reading-list service has not
// confirmed yet, and the exchange with that service. Main thread; service
// answers arrive on the main queue too.
class HVQSavedArticleManager : public ui::AlertViewDelegate,
                               public std::enable_shared_from_this<HVQSavedArticleManager> {
public:
    using Completion = std::function<void(bool)>;

    static HVQSavedArticleManager& sharedManager();
    static void resetForTesting();
    // A fetch of both lists when the reader may sync.
    static void updateReadingList();

    HVQSavedArticleManager(
        std::shared_ptr<HVQReadingListAPIClient> readingListClient, std::shared_ptr<HVQAssetFetcher> assetFetcher);
    ~HVQSavedArticleManager() override;
    // The observers and the replay of what an earlier run left pending.
    void start();

    std::shared_ptr<HVQSection> savedSection() const;

    // Who may save and sync.
    bool isSyncEnabled() const;
    bool userCanSave() const;
    bool userCanSync() const;

    // Saving and un-saving.
    void toggleSavedArticle(std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> section,
        bool withAlertView, Completion completion = {});
    void saveArticle(std::shared_ptr<HVQArticle> const& article, bool withAlertView, Completion completion);
    void saveArticle(std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section);
    void saveArticle(std::shared_ptr<HVQArticle> const& article, bool notify);
    void unsaveArticle(std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section);
    void unsaveArticle(std::shared_ptr<HVQArticle> const& article, bool notify);
    void loginUserAndSaveArticle(std::shared_ptr<HVQArticle> const& article, Completion completion);

    // Questions. Articles are matched everywhere by urlStringForArticle.
    bool articleIsSaved(HVQArticle const& article) const;
    bool articleURLIsSaved(std::string const& urlString) const;
    bool articleURLIsPendingSaved(std::string const& urlString) const;
    std::vector<std::shared_ptr<HVQArticle>> savedArticles() const;
    std::set<std::string> persistedArticleURLs() const;
    static std::optional<std::string> urlStringForArticle(HVQArticle const& article);
    std::optional<long> savedArticleNewCount() const { return m_newCount; }

    std::set<std::string> pendingSavedArticleURLSet() const;
    std::set<std::string> pendingArchivedArticleURLSet() const;
    // The articles of breaking-news alerts to save once they can be fetched,
    // by the alert's article URL.
    std::set<std::string> pendingSavedBreakingNewsAlertSet() const;

    // Hooks of the other subsystems.
    void persistSavedSection();
    void persistSavedInformation();
    bool hasChanges() const { return m_hasChanges; }
    void setHasChanges(bool changes) { m_hasChanges = changes; }
    void addBreakingNewsAlertToPendingSavedSet(std::string const& alertArticleURL);
    void resetSavedArticleNewCount();
    void setSavedArticleNewCount(std::optional<long> count);
    void incrementSavedArticleNewCountIfNecessary();
    void syncWithFeedDefaults() { }
    static std::int64_t savedDateIntegerFromAssetDictionary(core::Value const& dictionary);
    void clearPersistedSavedSection();
    void clearPersistedSavedSectionIncludingURLSets(bool includingSets);

    // The first-save explanation.
    bool shouldShowSavedIntroAlert() const;
    void showSavedIntroAlert();
    void didDismissWithButtonIndex(ui::AlertView& alertView, long buttonIndex) override;

    // The exchange with the reading-list service.
    void syncPendingURLsToCloud();
    void saveArticleToCloudWithURL(std::string const& urlString);
    void deleteArticleFromCloudWithURL(std::string const& urlString);
    void fetchReadingListFromCloud();
    bool isFetchingReadingLists() const { return m_fetchingReadingLists; }
    bool isUpdating() const { return m_isFetching || m_isFetchingArchived; }

    void writeURLSetsToUserDefaults();

private:
    void retrieveURLSetsFromUserDefaults();
    void currentUserDidChange();
    void handleReachabilityChanged();
    void checkErrorForHVQS(core::Error const* error);
    void runCompletionHandlerByURLString(std::string const& urlString, bool success);
    void requestSavedAndUnsavedArticles();
    void runQuicklistRequestCompletion(std::int64_t type, core::Error const* error,
        std::vector<std::shared_ptr<HVQReadingListItem const>> const& items);
    void readingListRequestTypeDidFail(std::int64_t type, core::Error const* error);
    void processSavedQuickListAssets(std::vector<std::shared_ptr<HVQReadingListItem const>> const& items);
    void processUnsavedQuickListAssets(std::vector<std::shared_ptr<HVQReadingListItem const>> const& items);
    void requestAssetsWithURLs(std::vector<std::string> const& urlStrings);
    void setArticleSavedMetadataForArticle(HVQArticle& article);
    void removeArticleURLsInArrayFromPersistedSavedSection(std::vector<std::string> const& urlStrings, bool notify);
    void addFetchCompletion();
    void addArchiveFetchCompletion();
    void readingListFetchCompletion();
    void doneFetching();
    void postSectionUpdatedNotification();
    void postInProgress(std::string_view key, std::vector<std::string> const& urlStrings);
    void removeArticleWithURLString(HVQSection& section, std::string const& urlString);
    void showHUD(std::string const& message, std::string const& imageName);

    // The pending sets have one owner: this mutex. Each change is applied at
    // once, so the write that follows a change always holds it.
    mutable std::mutex m_setsMutex;
    std::set<std::string> m_pendingSaved;
    std::set<std::string> m_pendingArchived;
    std::set<std::string> m_pendingBreakingNews;

    std::shared_ptr<HVQReadingListAPIClient> m_readingListClient;
    std::shared_ptr<HVQAssetFetcher> m_assetFetcher;
    std::map<std::string, Completion> m_completionHandlers;
    std::map<std::string, core::Date> m_articleSavedDates;
    std::optional<long> m_newCount;
    bool m_hasChanges = false;
    bool m_wasUserLoggedIn = false;
    bool m_fetchingReadingLists = false;
    bool m_isFetching = false;
    bool m_isFetchingArchived = false;
    std::vector<core::ObserverToken> m_observers;
};
