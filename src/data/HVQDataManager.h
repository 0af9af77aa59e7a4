#pragma once

#include "data/HVQICYMIArticleProvider.h"
#include "data/HVQNewsFeedDownloader.h"
#include "data/HVQSectionHashList.h"
#include "data/HVQSectionLocalMetadataController.h"

#include "network/HVQNetworkClient.h"
#include "parsing/HVQSectionMetadataContainerParser.h"
#include "parsing/iDataParserDelegate.h"

#include "model/HVQBlogCategory.h"
#include "model/HVQSection.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view HVQSectionLoadedNotification = "HVQSectionLoadedNotification";
inline constexpr std::string_view HVQSectionUpdatedNotification = "HVQSectionUpdatedNotification";
inline constexpr std::string_view HVQDataManagerSectionWasRemovedNotification
    = "HVQDataManagerSectionWasRemovedNotification";
inline constexpr std::string_view HVQShouldSwitchToSectionNotification = "HVQShouldSwitchToSectionNotification";
inline constexpr std::string_view HVQDataManagerSectionNameKey = "sectionName";
inline constexpr int HVQBackgroundNetworkClientMaxConcurrentOperationCount = 15;
inline constexpr std::string_view HVQDefaultsLastViewedSectionFeedNameKey
    = "HVQDefaultsLastViewedSectionFeedName289bd82";

// Notifications of an update of sections, all posted on the main queue.
inline constexpr std::string_view HVQSectionsStartedUpdateNotification = "HVQSectionsStartedUpdateNotification";
inline constexpr std::string_view HVQSectionUpdateDidFailNotification = "HVQSectionUpdateDidFailNotification";
inline constexpr std::string_view HVQSectionDownloadStartedNotification = "HVQSectionDownloadStartedNotification";
inline constexpr std::string_view HVQSectionsDidFinishLatestFeedUpdateNotification
    = "HVQSectionsDidFinishLatestFeedUpdate";
// Its object is the HVQDownloadProgress of the batch (as payload).
inline constexpr std::string_view HVQSectionDownloadedNotification = "HVQSectionDownloadedNotification";
inline constexpr std::string_view HVQDataManagerSectionsDidFinishDownloadingNotification
    = "HVQDataManagerSectionsDidFinishDownloadingNotification";
inline constexpr std::string_view HVQSectionsDidFinishLoadingNotification = "HVQSectionsDidFinishLoadingNotification";
inline constexpr std::string_view HVQDataManagerUpdateStatusKey = "HVQDataManagerUpdateStatusKey";
// Posted by saved articles when a reading-list refresh ends.
inline constexpr std::string_view HVQSavedSectionUpdateDidFinishNotification
    = "HVQSavedSectionUpdateDidFinishNotification";
inline constexpr std::string_view HVQNewsFeedResponseErrorEvent = "HVQNewsFeedResponseErrorEvent";
// The most sections and blogs a section list may name; a longer list fails
// the update and leaves what is stored as it was.
inline constexpr std::size_t HVQSectionListMaximumEntryCount = 500;

// The status that ends every update of sections.
enum HVQUpdateStatus : int {
    HVQUpdateStatusUnspecified = 0,
    HVQUpdateStatusFailed = 1,
    HVQUpdateStatusNetworkError = 2,
    HVQUpdateStatusAlreadyRunning = 3,
    HVQUpdateStatusTimeLimitExceeded = 4,
    HVQUpdateStatusNothingToUpdate = 5,
    HVQUpdateStatusCompleted = 6,
};

// Closing work that the end of an update waits for.
enum HVQUpdateFinishedItem : int {
    HVQUpdateFinishedItemNone = 0,
    HVQUpdateFinishedItemReadingList = 1,
    HVQUpdateFinishedItemToday = 2,
    HVQUpdateFinishedItemWatch = 3,
};

// How far one batch of feed downloads has come.
struct HVQDownloadProgress {
    std::int64_t totalUnitCount = 0;
    std::int64_t completedUnitCount = 0;
    double fractionCompleted() const
    {
        return totalUnitCount > 0 ? static_cast<double>(completedUnitCount) / static_cast<double>(totalUnitCount) : 0.0;
    }
};

// The section archive files and the hash list.
inline constexpr std::string_view HVQSectionArchiveExtension = ".arc";
inline constexpr std::string_view HVQDamagedFileSuffix = ".damaged";

inline constexpr std::string_view HVQRecentlyViewedSectionArchiveName = "HVQRecentlyViewedSection";
inline constexpr std::string_view HVQSavedSectionTitleKey = "Saved for Later";
inline constexpr std::string_view HVQRecentlyViewedSectionTitle = "Recently Viewed";

// The data manager's consumer (the application delegate).
class iDataConsumerDelegate {
public:
    virtual ~iDataConsumerDelegate() = default;
    virtual void sectionsUpdated() = 0;
    virtual void dataManagerDidLoadSections() = 0;
};

// The one store of news sections. Sections are loaded from their archives at
// launch, looked up by feed name, ranked, split by edition and saved.
//
// Threads: the section dictionary is touched only synchronously on the
// sections queue; archives are read on the feeds-read queue and written on
// the feeds-write queue; the hash list belongs to its own queue
// (HVQSectionHashList); the flags and counters belong to m_stateMutex.
// Consumer callbacks and notifications reach the main queue. No member may be
// called from a block running on the sections queue.
class HVQDataManager : public std::enable_shared_from_this<HVQDataManager>,
                       public HVQBackgroundDownloadDelegate,
                       public iDataParserDelegate {
public:
    using SectionPtr = std::shared_ptr<HVQSection>;
    using Sections = std::vector<SectionPtr>;
    using SectionDictionary = std::map<std::string, SectionPtr, std::less<>>;

    static std::shared_ptr<HVQDataManager> sharedDataManager();
    // Waits for the store's queued work, then forgets the shared instance.
    static void resetForTesting();

    ~HVQDataManager();
    HVQDataManager(HVQDataManager const&) = delete;
    HVQDataManager& operator=(HVQDataManager const&) = delete;

    // Section store.
    std::shared_ptr<iDataConsumerDelegate> consumerDelegate() const;
    void setConsumerDelegate(std::weak_ptr<iDataConsumerDelegate> delegate);
    // The shared client until another is set.
    std::shared_ptr<HVQNetworkClient> networkClient();
    void setNetworkClient(std::shared_ptr<HVQNetworkClient> client);
    // The store's own client for section feeds downloaded in the background:
    // its delegate is the store, its session the background one of
    // "HVQNewsFeedDownloaderBackgroundDownloadsSessionIdentifier", 15
    // operations at a time. Made on first use.
    std::shared_ptr<HVQNetworkClient> backgroundNetworkClient();
    std::shared_ptr<HVQSectionLocalMetadataController> const& localMetadataController() const
    {
        return m_localMetadataController;
    }
    // Refilled from the home section's what-you-missed group whenever that
    // section is read from its archive or stored after parsing.
    std::shared_ptr<HVQICYMIArticleProvider> const& ICYMIArticleProvider() const { return m_ICYMIArticleProvider; }
    static HVQICYMIArticleProvider::Articles whatYouMissedArticles(HVQSection const& section);

    bool isUpdatingAllSections() const;
    void setUpdatingAllSections(bool value);
    bool allSectionsCurrentlyBeingParsed() const;
    void setAllSectionsCurrentlyBeingParsed(bool value);
    int sectionsDownloaded() const;
    void setSectionsDownloaded(int value);
    // Adds one and returns the new count, as one step.
    int incrementSectionsDownloaded();
    int sectionsParsed() const;
    void setSectionsParsed(int value);
    int incrementSectionsParsed();
    bool allSectionsDownloaded() const;
    void setAllSectionsDownloaded(bool value);
    bool feedsNeedsResetForCurrentEdition() const;
    void setFeedsNeedsResetForCurrentEdition(bool value);

    void addSectionToInternalSections(SectionPtr const& section);
    void addSectionsToInternalSections(Sections const& sections);
    void removeSectionWithFeedNameFromInternalSections(std::string const& feedName);
    // None before the launch load has created the dictionary.
    std::optional<Sections> sections() const;
    std::optional<SectionDictionary> sectionsDictionary() const;

    SectionPtr placeHolderSectionWithDict(core::Value const& dictionary) const;
    Sections allSectionsPlaceholdersSortedByRank() const;
    std::vector<std::shared_ptr<HVQBlogCategory>> allBlogsPlaceholdersSortedByRank() const;
    Sections blogPlaceholdersForBlogFeedNames(std::vector<std::string> const& feedNames) const;
    SectionPtr requestedSectionForInteractiveURL(core::URL const& url) const;
    void cancelAllUpdates();

    // Archives and the hash list.
    static std::string_view sectionsDirectoryComponent();
    static std::string_view sectionHashListFileName();
    static std::string cachesSectionsDirectoryPath();
    static std::string documentsSectionsDirectoryPath();
    static std::string sectionHashListPath();
    static std::string archivePathForFeedName(std::string_view feedName);

    std::optional<core::Dictionary> sectionsInfoDictionary() const;
    std::vector<core::Value> loadAllSectionsInfoSortedByRank() const;
    std::vector<core::Value> loadActiveSectionsInfoSortedByRank() const;
    core::Dictionary sectionsHashDictionaryForUpdatedSections(
        Sections const& updatedSections, Sections const& excludedSections) const;
    std::optional<core::Dictionary> sectionsInfoDictionaryForUpdatedSection(SectionPtr const& section) const;
    void saveSectionsHashDictionary(std::optional<core::Dictionary> const& dictionary) const;
    void updateHashForSingleSection(SectionPtr const& section) const;
    void updateHashesForSections(Sections const& sections) const;
    // Sets the updated sections' entries and drops the excluded ones in one
    // read-change-write of the hash list.
    void updateHashesForSections(Sections const& updatedSections, Sections const& excludedSections) const;

    SectionPtr localSectionFromUniqueFeedName(std::string const& feedName) const;
    SectionPtr loadLocalSectionFromDictionary(core::Value const& dictionary);
    SectionPtr loadSectionFromDiskFromReferenceSection(SectionPtr const& reference) const;
    SectionPtr existingSectionFromReferenceSection(SectionPtr const& reference) const;
    // Queues the write of the archive and its hash-list entry.
    void saveSection(SectionPtr const& section) const;
    // Queues the removal of the archives of sections the store dropped,
    // behind any write of them still queued.
    void removeArchivesOfSections(std::vector<std::string> const& feedNames) const;

    void loadSections();
    bool loadLocalFiles();
    static std::vector<core::Value> sectionsToLoadFirstFromSectionDictionaries(
        std::vector<core::Value> const& dictionaries, std::vector<std::string> const& priorityFeedNames);
    static std::vector<core::Value> sectionsToLoadFirstFromSectionDictionaries(
        std::vector<core::Value> const& dictionaries);
    static std::vector<std::string> priorityFeedNames();

    void updateTopNewsUserRankIfNecessary();
    static void updateSection(HVQSection& target, HVQSection const& source);
    void updateUserSelectedSection(SectionPtr const& section, bool isPlaceholder = false);

    // Look-ups, ranks and editions.
    SectionPtr sectionByFeedName(std::string_view feedName) const;
    std::optional<std::string> lastViewedSectionName() const;
    SectionPtr lastViewedSection() const;
    void setLastViewedSection(SectionPtr const& section);
    Sections sectionsSortedByRankAscending(bool ascending) const;
    static std::int64_t rankOfSection(HVQSection const& section);
    void rerankSectionsBasedOnUserRankedSectionArray(Sections const& sections);
    void resetSectionDefaultRanks();
    void resetDefaultRankForSection(SectionPtr const& section);
    std::optional<core::Value> infoDictForSectionName(std::string const& feedName) const;
    SectionPtr topNewsSectionForCurrentEdition() const;
    static SectionPtr topNewsSectionForEdition(
        std::uint64_t edition, SectionPtr const& USSection, SectionPtr const& internationalSection);
    SectionPtr USSectionCorrespondingToInternationalSection(SectionPtr const& section) const;
    SectionPtr internationalSectionCorrespondingToUSSection(SectionPtr const& section) const;
    SectionPtr sectionCorrespondingToSectionInCurrentEdition(SectionPtr const& section) const;
    static void configureTopNewsUSSection(SectionPtr const& USSection, SectionPtr const& internationalSection);
    Sections internationalSections() const;
    void setupInternationalSections();
    void resetFeedsWithEdition(std::uint64_t edition, bool shouldSwitchToTopNewsSection);
    void newsEditionChanged(core::Notification const& notification);
    void postSwitchToSection(SectionPtr const& section) const;
    bool globalHomeSectionExistsLocally() const;
    bool shouldProvideBackgroundDownloadUrlsForImagesInSection(HVQSection const& section) const;
    std::vector<std::string> backgroundDownloadableURLsForImagesInArticle(
        HVQArticle const& article, HVQSection const& section) const;
    std::vector<std::string> imageURLsInFeeds() const { return getImageURLsInFeeds(); }
    std::vector<std::string> getImageURLsInFeeds() const;

    // Saved and recently viewed sections, legacy names, masks.
    bool savedSectionExists() const;
    bool recentlyViewedSectionExists() const;
    void setupSavedAndRecentlyViewed();
    void setupSavedSection();
    void setupRecentlyViewedSection();
    void updateSavedSectionTitle();
    static void mapKeyedUnarchiverLegacyClassNames();
    Sections maskedSectionsFromSections(Sections const& sections, int sectionMask) const;
    using SectionSet = std::set<HVQSection const*>;
    void addNonSelectedSectionsToSet(SectionSet& set, Sections const& sectionList) const;
    void addUnloadedSectionsToSet(SectionSet& set, Sections const& sectionList) const;
    void addSectionsNotInCurrentEditionToSet(SectionSet& set, Sections const& sectionList) const;
    bool killSectionHashList() const;

    // The feed downloaders: the foreground one on the shared client, the
    // background one on backgroundNetworkClient(), and the active one of the
    // two through which section feeds go. Made on first use.
    std::shared_ptr<HVQNewsFeedDownloader> newsFeedDownloader();
    std::shared_ptr<HVQNewsFeedDownloader> backgroundNewsFeedDownloader();
    std::shared_ptr<HVQNewsFeedDownloader> activeNewsFeedDownloader();

    // Update of all sections, or of named ones. Each update reports exactly
    // one status through the application delegate's hook. The store's
    // counters are those of the update of all sections; an update of named
    // sections counts on its own.
    void updateAllSections();
    void updateSingleSection(SectionPtr const& section);
    // None or empty: all sections.
    void updateSections(std::optional<Sections> const& sections);
    void removeUnrankedSectionsForMetadataArray(HVQSectionMetadataArray const& records);
    void latestFeedDownloadFailed();
    void insertOrUpdateSection(SectionPtr const& section, bool isUpdatingAllSections) override;

    // Section downloads and background completion.
    using DownloadedItemBlock
        = std::function<void(std::shared_ptr<HVQNewsFeedResponse> const&, HVQDownloadProgress const&)>;
    // Every answer of the batch, in arrival order, without its feed (which
    // went to the parse queue and the item block as it arrived).
    using DownloadCompletion = std::function<void(HVQNewsFeedDownloader::Responses const&, core::Error const*)>;
    // Fetches the section list first; a failed fetch downloads without records.
    void downloadSections(
        Sections const& sections, DownloadedItemBlock downloadedItemBlock, DownloadCompletion completion);
    void downloadSections(Sections const& sections, std::optional<HVQSectionMetadataArray> const& sectionMetadataArray,
        DownloadedItemBlock downloadedItemBlock, DownloadCompletion completion, bool isUpdatingAllSections);
    void processSectionDownloadForResponse(std::shared_ptr<HVQNewsFeedResponse> const& response,
        HVQDownloadProgress const& progress, bool isUpdatingAllSections);
    void sectionsFinishedDownloading();
    void networkClient(std::shared_ptr<HVQNetworkClient> const& client,
        std::shared_ptr<net::URLSessionTask> const& task, std::shared_ptr<net::URLSession> const& session,
        std::shared_ptr<HVQNetworkResponse const> const& downloadResponse) override;
    void networkClient(
        std::shared_ptr<HVQNetworkClient> const& client, std::shared_ptr<net::URLSession> const& session) override;
    void shouldDownloadNewsFeedAtLowPriority();
    void shouldDownloadNewsFeedAtNormalPriority();
    void logSectionWasParsed(SectionPtr const& section) const;
    void finishContentUpdate(int status) const;
    void runUpdateFinishedCompletionWithItem(int item);
    bool hasUpdateFinishedCompletionBlock() const;
    void updateWatchArticlesFromFeed();

    // Parsing downloaded feeds and the end of an update. A feed is read on
    // the caller's thread; the section is stored on the feeds write queue.
    void feedLoaderDidDownloadSection(core::Dictionary const& feed, std::shared_ptr<HVQSectionMetadata> const& metadata,
        core::Value const& metadataDictionary, bool isUpdatingAllSections);
    // An older-system feed: {"section": section info, "section_dict": feed}.
    void feedLoaderDidDownloadSection(core::Value const& dictionary, bool isUpdatingAllSections);
    void feedLoaderDidDownloadAllSections();
    void feedLoaderDidGetSectionsToUpdateSectionsInfo(Sections const& sections);
    void allSectionsParsed() override;
    void allSectionsParsedWithStatus(int status);
    void writeTodaySectionsAndThumbnailsWithCompletion(std::function<void()> completion);
    void didCompleteReadingListUpdate(core::Notification const& notification);
    void cleanAssets();
    // Image file names to keep (value true), from the loaded sections.
    core::Dictionary getImagesInFeeds() const;

    // The counters of one update; the store's own are the update of all
    // sections'. Guarded by the store's m_stateMutex.
    struct UpdateRun;

private:
    struct PassKey { };

public:
    explicit HVQDataManager(PassKey);

private:
    void startObserving();
    // Reads and decodes one archive; a damaged one is moved aside and logged.
    SectionPtr decodeArchive(std::string const& path, std::string const& feedName) const;
    // The section info without its "hash"; a hash it had is also dropped
    // from the stored hash list.
    core::Value withoutStoredHash(core::Value const& info) const;
    static void runOnMain(std::function<void()> block);
    static void postSectionOnMainQueue(std::string_view name, SectionPtr const& section);
    // On the main thread, where consumers are told.
    void notifyConsumer(void (iDataConsumerDelegate::*callback)()) const;
    static HVQSectionHashList hashList() { return HVQSectionHashList(sectionHashListPath()); }

    // The update, run by run.
    using RunPtr = std::shared_ptr<UpdateRun>;
    RunPtr currentFullRun() const;
    RunPtr runForFlag(bool isUpdatingAllSections) const;
    void updateSectionsWithKestovaV5Feed(std::optional<Sections> const& sections, RunPtr const& run);
    void processSections(Sections const& sections, std::optional<core::Dictionary> const& latestFeedDictionary,
        std::optional<HVQSectionMetadataArray> const& sectionMetadataArray, RunPtr const& run);
    void updateFeedsBaseURLWithSections(Sections const& sections, RunPtr const& run);
    void restartUpdateForSections(Sections const& sections);
    void latestFeedDownloadFailed(RunPtr const& run);
    // Queues the hide that matches the run's show, once.
    void hideIndicatorForRun(RunPtr const& run);
    void downloadSections(Sections const& sections, std::optional<HVQSectionMetadataArray> const& sectionMetadataArray,
        DownloadedItemBlock downloadedItemBlock, DownloadCompletion completion, RunPtr const& run);
    // After a batch's last answer: the date of the update, the failures logged, the completion.
    void finishDownloadBatch(
        HVQNewsFeedDownloader::Responses const& responses, DownloadCompletion const& completion, RunPtr const& run);
    void processSectionDownloadForResponse(
        std::shared_ptr<HVQNewsFeedResponse> const& response, HVQDownloadProgress const& progress, RunPtr const& run);
    void sectionsFinishedDownloading(RunPtr const& run);
    void feedLoaderDidDownloadSection(core::Dictionary const& feed, std::shared_ptr<HVQSectionMetadata> const& metadata,
        core::Value const& metadataDictionary, RunPtr const& run);
    void feedLoaderDidDownloadSection(core::Value const& dictionary, RunPtr const& run);
    void insertOrUpdateSection(SectionPtr const& section, RunPtr const& run);
    // Queued on the feeds-write queue behind the run's parsing: ends the run
    // when its downloads are over and every feed that arrived is stored.
    void testEndOfRunOnWriteQueue(RunPtr const& run);
    void closeUpdate(int status, RunPtr const& run);
    // Completed, unless every archive write of the run failed (a full disk,
    // a read-only container): then it failed. Called with m_stateMutex held.
    static int statusOfFinishedRunLocked(UpdateRun const& run);
    // Counts the run's stored or unstored section once the archive write ends.
    void saveSection(SectionPtr const& section, RunPtr const& run) const;

    // Serial: the one owner of m_internalSections.
    std::shared_ptr<core::DispatchQueue> m_dataManagerSectionsQueue;
    // Owned by m_dataManagerSectionsQueue.
    std::optional<SectionDictionary> m_internalSections;

    struct UpdateState {
        bool updatingAllSections = false;
        bool allSectionsCurrentlyBeingParsed = false;
        // Replaced when an update of all sections starts or is cancelled, so
        // answers of an earlier one never count in a later one.
        RunPtr fullRun;
        bool feedsNeedsResetForCurrentEdition = false;
        // The closing work's block, and an id telling one close from the next.
        std::function<void(int)> updateFinishedCompletionBlock;
        std::uint64_t updateFinishedCompletionBlockID = 0;
    };
    // Written from the main thread, network callbacks and the feeds-write
    // queue: this mutex is their one owner.
    mutable std::mutex m_stateMutex;
    UpdateState m_state;

    // Guards the delegate and clients below.
    mutable std::mutex m_propertiesMutex;
    std::weak_ptr<iDataConsumerDelegate> m_consumerDelegate;
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::shared_ptr<HVQNetworkClient> m_backgroundNetworkClient;
    std::shared_ptr<HVQNewsFeedDownloader> m_newsFeedDownloader;
    std::shared_ptr<HVQNewsFeedDownloader> m_backgroundNewsFeedDownloader;
    std::shared_ptr<HVQNewsFeedDownloader> m_activeNewsFeedDownloader;

    std::shared_ptr<HVQSectionLocalMetadataController> m_localMetadataController;
    std::shared_ptr<HVQICYMIArticleProvider> m_ICYMIArticleProvider;
    core::ObserverToken m_editionObserver;
    core::ObserverToken m_readingListObserver;
};

struct HVQDataManager::UpdateRun {
    enum class Kind { AllSections, NamedSections, Uncounted };
    explicit UpdateRun(Kind runKind)
        : kind(runKind)
    {
    }
    bool counts() const { return kind != Kind::Uncounted; }
    bool isAllSections() const { return kind == Kind::AllSections; }

    Kind kind;
    // Feeds handed to parsing, feeds that failed or were not parsed, feeds
    // parsed (a missing section included), sections whose archive was
    // written, and those whose archive write failed.
    int downloaded = 0;
    int failed = 0;
    int parsed = 0;
    int stored = 0;
    int unstored = 0;
    bool allDownloaded = false;
    // Closed, failed, replaced or cancelled: nothing ends it again.
    bool ended = false;
    bool cancelled = false;
    // The run's one show of the activity indicator, and whether its hide was queued.
    bool shownIndicator = false;
    bool hidIndicator = false;
};
