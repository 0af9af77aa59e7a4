/*
 * Builds the shared section store and gives access to what it holds: sections by feed name,
 * network clients and downloaders, and the flags and counters of a running update. Three guards
 * split the state: the sections queue for the dictionary, m_stateMutex for update state,
 * m_propertiesMutex for the delegate, clients and downloaders. Callers get copies or shared
 * pointers taken under the guard, so they can go on working after it is released. The instance is
 * made first and starts observing second, and the dictionary stays empty of value until the launch
 * load creates it. Placeholders are built from stored section info and do not enter the dictionary
 * here.
 */
#include "data/HVQDataManager.h"

#include "data/HVQAssetsCleaner.h"
#include "data/HVQDataHooks.h"
#include "data/HVQQueueManager.h"

#include "config/HVQDefaults.h"
#include "foundation/HVQNetworkActivityIndicator.h"
#include "model/HVQModelArchive.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQURLParameterHandling.h"

#include "platform/core/OperationQueue.h"
#include "platform/core/QueueCheck.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Strings.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/URLSessionConfiguration.h"

#include <algorithm>

// From text/HVQCoreTextHelper.h, whose font names clash with the model's section styles.
void registerTextArchiveClasses();

namespace {

std::mutex& sharedInstanceMutex()
{
    // Guards the shared data manager.
    static std::mutex mutex;
    return mutex;
}

// Function-local statics are built on first use, so the pointer and its mutex exist however early
// the manager is asked for. Touch the pointer only with sharedInstanceMutex() held.
std::shared_ptr<HVQDataManager>& sharedInstance()
{
    static std::shared_ptr<HVQDataManager> instance;
    return instance;
}

}

std::shared_ptr<HVQDataManager> HVQDataManager::sharedDataManager()
{
    // The lock stays held while the instance is constructed and starts observing, so two first
    // callers cannot make two managers. The mutex is not recursive: neither step may call
    // sharedDataManager() on this thread, or it would wait for itself.
    std::lock_guard lock(sharedInstanceMutex());
    auto& instance = sharedInstance();
    if (!instance) {
        instance = std::make_shared<HVQDataManager>(PassKey());
        instance->setFeedsNeedsResetForCurrentEdition(true);
        // Cannot move into the constructor: shared_from_this() works only once a shared pointer
        // owns the object, and throws std::bad_weak_ptr before that.
        instance->startObserving();
    }
    return instance;
}

void HVQDataManager::resetForTesting()
{
    // Let queued loads and saves finish before the store they touch goes.
    HVQQueueManager::feedsReadQueue()->sync([] {});
    // Drained after the read queue, so a write queued by a finishing load is waited for too.
    HVQQueueManager::feedsWriteQueue()->sync([] {});
    HVQSectionLocalMetadataController::serialQueue()->sync([] {});
    // Taken only after the queues are drained. A queued block that calls sharedDataManager() needs
    // this mutex, and waiting for that block while holding it would deadlock.
    std::lock_guard lock(sharedInstanceMutex());
    // Drops only this reference; a caller that still holds the pointer keeps the old manager alive
    // beside the next one.
    sharedInstance().reset();
}

// std::make_shared needs a public constructor; the private PassKey type keeps its use to the class
// itself.
HVQDataManager::HVQDataManager(PassKey)
    : m_dataManagerSectionsQueue(HVQQueueManager::dataManagerSectionsQueue())
    , m_localMetadataController(std::make_shared<HVQSectionLocalMetadataController>())
    , m_ICYMIArticleProvider(std::make_shared<HVQICYMIArticleProvider>())
{
    // fullRun must never be null: the counter accessors and cancelAllUpdates() dereference it
    // without a check, even before any update has started.
    m_state.fullRun = std::make_shared<UpdateRun>(UpdateRun::Kind::AllSections);
    // Parsed sections carry model and styled-text objects; the store must
    // read back every archive it writes, or a launch would set them aside.
    registerModelArchiveClasses();
    registerTextArchiveClasses();
}

HVQDataManager::~HVQDataManager() = default;

// Gives an empty list when the section has no such group. Assets of the group that are not
// HVQArticle objects are left out, so the result can be shorter than the group.
HVQICYMIArticleProvider::Articles HVQDataManager::whatYouMissedArticles(HVQSection const& section)
{
    HVQICYMIArticleProvider::Articles articles;
    if (auto const& group = section.whatYouMissedGroup()) {
        for (auto const& asset : group->articles()) {
            if (auto article = std::dynamic_pointer_cast<HVQArticle>(asset))
                articles.push_back(std::move(article));
        }
    }
    return articles;
}

void HVQDataManager::startObserving()
{
    // The handlers hold the manager weakly because they are stored outside it; a strong pointer
    // there would keep it alive after resetForTesting(). Once it is gone, lock() gives null and
    // the handler does nothing.
    std::weak_ptr<HVQDataManager> weakSelf = shared_from_this();
    // The cleaner asks for a cleaning when a list it keeps is dropped.
    HVQAssetsCleaner::sharedInstance()->setCleaningRequestHandler([weakSelf] {
        if (auto self = weakSelf.lock())
            self->cleanAssets();
    });
    m_editionObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQEditionSelectedNotification, nullptr, [weakSelf](core::Notification const& notification) {
            if (auto self = weakSelf.lock())
                self->newsEditionChanged(notification);
        });
    m_readingListObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQSavedSectionUpdateDidFinishNotification, nullptr, [weakSelf](core::Notification const& notification) {
            if (auto self = weakSelf.lock())
                self->didCompleteReadingListUpdate(notification);
        });
}

// The delegate is not owned, so this is null when none was set or when it has been destroyed. The
// returned pointer keeps it alive while the caller uses it.
std::shared_ptr<iDataConsumerDelegate> HVQDataManager::consumerDelegate() const
{
    std::lock_guard lock(m_propertiesMutex);
    return m_consumerDelegate.lock();
}

void HVQDataManager::setConsumerDelegate(std::weak_ptr<iDataConsumerDelegate> delegate)
{
    std::lock_guard lock(m_propertiesMutex);
    m_consumerDelegate = std::move(delegate);
}

std::shared_ptr<HVQNetworkClient> HVQDataManager::networkClient()
{
    std::lock_guard lock(m_propertiesMutex);
    if (!m_networkClient)
        m_networkClient = HVQNetworkClient::sharedClient();
    return m_networkClient;
}

std::shared_ptr<HVQNetworkClient> HVQDataManager::backgroundNetworkClient()
{
    std::lock_guard lock(m_propertiesMutex);
    if (!m_backgroundNetworkClient) {
        auto client = std::make_shared<HVQNetworkClient>();
        // Weak because the manager owns the client: a strong delegate would form a cycle and
        // neither would be freed.
        client->setDelegate(std::weak_ptr<HVQBackgroundDownloadDelegate>(shared_from_this()));
        client->setBackgroundSessionConfiguration(net::URLSessionConfiguration::backgroundSessionConfiguration(
            std::string(HVQNewsFeedDownloaderBackgroundDownloadsSessionIdentifier)));
        client->operationQueue()->setMaxConcurrentOperationCount(HVQBackgroundNetworkClientMaxConcurrentOperationCount);
        // Stored only once fully configured, so a client without its delegate, session or
        // operation limit is never kept.
        m_backgroundNetworkClient = std::move(client);
    }
    return m_backgroundNetworkClient;
}

// Setting null makes the next networkClient() call fall back to the shared client.
// newsFeedDownloader() does not look at this client; it is built on the shared one.
void HVQDataManager::setNetworkClient(std::shared_ptr<HVQNetworkClient> client)
{
    std::lock_guard lock(m_propertiesMutex);
    m_networkClient = std::move(client);
}

std::shared_ptr<HVQNewsFeedDownloader> HVQDataManager::newsFeedDownloader()
{
    std::lock_guard lock(m_propertiesMutex);
    if (!m_newsFeedDownloader)
        m_newsFeedDownloader = HVQNewsFeedDownloader::feedDownloaderWithNetworkClient(HVQNetworkClient::sharedClient());
    return m_newsFeedDownloader;
}

std::shared_ptr<HVQNewsFeedDownloader> HVQDataManager::backgroundNewsFeedDownloader()
{
    // Fetched before the lock, since backgroundNetworkClient() locks the same non-recursive mutex
    // and would deadlock inside it. activeNewsFeedDownloader() keeps the same order.
    auto client = backgroundNetworkClient();
    std::lock_guard lock(m_propertiesMutex);
    if (!m_backgroundNewsFeedDownloader)
        m_backgroundNewsFeedDownloader = HVQNewsFeedDownloader::backgroundFeedDownloaderWithNetworkClient(client);
    return m_backgroundNewsFeedDownloader;
}

std::shared_ptr<HVQNewsFeedDownloader> HVQDataManager::activeNewsFeedDownloader()
{
    auto foreground = newsFeedDownloader();
    std::lock_guard lock(m_propertiesMutex);
    // The foreground downloader is the default, taken only while no other has been made active.
    if (!m_activeNewsFeedDownloader)
        m_activeNewsFeedDownloader = foreground;
    return m_activeNewsFeedDownloader;
}

// Each generated getter or setter is one locked step, but a get followed by a set is two, and
// another thread can come between them. Counting therefore goes through the increment methods.
#define HVQ_STATE_ACCESSORS(Type, getter, setter, member)                                                              \
    Type HVQDataManager::getter() const                                                                                \
    {                                                                                                                  \
        std::lock_guard lock(m_stateMutex);                                                                            \
        return member;                                                                                                 \
    }                                                                                                                  \
    void HVQDataManager::setter(Type value)                                                                            \
    {                                                                                                                  \
        std::lock_guard lock(m_stateMutex);                                                                            \
        member = value;                                                                                                \
    }

// The counters are reached through whichever run is current at the call. If 12 sections were
// downloaded and cancelAllUpdates() then replaces the run, sectionsDownloaded() gives 0.
HVQ_STATE_ACCESSORS(bool, isUpdatingAllSections, setUpdatingAllSections, m_state.updatingAllSections)
HVQ_STATE_ACCESSORS(
    bool, allSectionsCurrentlyBeingParsed, setAllSectionsCurrentlyBeingParsed, m_state.allSectionsCurrentlyBeingParsed)
HVQ_STATE_ACCESSORS(int, sectionsDownloaded, setSectionsDownloaded, m_state.fullRun->downloaded)
HVQ_STATE_ACCESSORS(int, sectionsParsed, setSectionsParsed, m_state.fullRun->parsed)
HVQ_STATE_ACCESSORS(bool, allSectionsDownloaded, setAllSectionsDownloaded, m_state.fullRun->allDownloaded)
HVQ_STATE_ACCESSORS(bool, feedsNeedsResetForCurrentEdition, setFeedsNeedsResetForCurrentEdition,
    m_state.feedsNeedsResetForCurrentEdition)

#undef HVQ_STATE_ACCESSORS

int HVQDataManager::incrementSectionsDownloaded()
{
    std::lock_guard lock(m_stateMutex);
    // The new count is read under the same lock as the change. Two threads that find 4 get 5 and
    // 6, so just one of them sees a given total.
    return ++m_state.fullRun->downloaded;
}

int HVQDataManager::incrementSectionsParsed()
{
    std::lock_guard lock(m_stateMutex);
    return ++m_state.fullRun->parsed;
}

// The caller keeps this run even after the store has moved on to another, so late answers count in
// the run they belong to. Its fields still need m_stateMutex.
HVQDataManager::RunPtr HVQDataManager::currentFullRun() const
{
    std::lock_guard lock(m_stateMutex);
    return m_state.fullRun;
}

void HVQDataManager::addSectionToInternalSections(SectionPtr const& section)
{
    if (!section || section->uniqueFeedName().empty())
        return;
    m_dataManagerSectionsQueue->sync([&] {
        // Before the launch load has created the dictionary the section is dropped, not kept for
        // later. A section with the same feed name is replaced.
        if (m_internalSections)
            (*m_internalSections)[section->uniqueFeedName()] = section;
    });
}

void HVQDataManager::addSectionsToInternalSections(Sections const& sections)
{
    // Each section is its own step on the queue, so a reader can see part of the batch.
    for (auto const& section : sections)
        addSectionToInternalSections(section);
}

void HVQDataManager::removeSectionWithFeedNameFromInternalSections(std::string const& feedName)
{
    if (feedName.empty())
        return;
    bool removed = false;
    m_dataManagerSectionsQueue->sync([&] { removed = m_internalSections && m_internalSections->erase(feedName) > 0; });
    // Posted after the queue's block has ended, and only if an entry was really erased; removing
    // an unknown name, or the same name twice, posts nothing more.
    if (removed) {
        core::postNotificationOnMainQueue(HVQDataManagerSectionWasRemovedNotification, nullptr,
            core::Value::dictionary({ { std::string(HVQDataManagerSectionNameKey), core::Value(feedName) } }));
    }
}

// No value means the dictionary does not exist yet; an empty list means it exists without
// sections. The order is that of the feed names, not of rank.
std::optional<HVQDataManager::Sections> HVQDataManager::sections() const
{
    std::optional<Sections> result;
    m_dataManagerSectionsQueue->sync([&] {
        if (!m_internalSections)
            return;
        result.emplace();
        result->reserve(m_internalSections->size());
        for (auto const& [name, section] : *m_internalSections)
            result->push_back(section);
    });
    return result;
}

std::optional<HVQDataManager::SectionDictionary> HVQDataManager::sectionsDictionary() const
{
    std::optional<SectionDictionary> result;
    // Copies the map but not the sections: later additions and removals do not show in the copy,
    // while changes to a section object do.
    m_dataManagerSectionsQueue->sync([&] { result = m_internalSections; });
    return result;
}

HVQDataManager::SectionPtr HVQDataManager::placeHolderSectionWithDict(core::Value const& dictionary) const
{
    return std::make_shared<HVQSection>(dictionary);
}

HVQDataManager::Sections HVQDataManager::allSectionsPlaceholdersSortedByRank() const
{
    Sections placeholders;
    for (auto const& info : loadAllSectionsInfoSortedByRank()) {
        if (!info["isBlog"].boolValue())
            placeholders.push_back(placeHolderSectionWithDict(info));
    }
    return placeholders;
}

// Categories and their blogs keep the order of the stored configuration; the ranked infos serve
// only to look up each feed name. A category without a name is still added, with an empty one, and
// blogs without section info are left out, so a category may end up with none.
std::vector<std::shared_ptr<HVQBlogCategory>> HVQDataManager::allBlogsPlaceholdersSortedByRank() const
{
    std::vector<std::shared_ptr<HVQBlogCategory>> categories;
    auto configuration = core::UserDefaults::standard().objectForKey(HVQDefaultsBlogConfigurationKey);
    auto const* list = configuration["blog-categories"].asArray();
    if (!list)
        return categories;
    auto infos = loadAllSectionsInfoSortedByRank();
    for (auto const& category : *list) {
        if (!category.isDictionary())
            continue;
        auto blogCategory = std::make_shared<HVQBlogCategory>();
        std::string name
            = category["section name"].asString() ? std::string(*category["section name"].asString()) : std::string();
        blogCategory->setCategoryName(core::uppercased(name));
        if (auto const* blogs = category["blogs"].asArray()) {
            for (auto const& blog : *blogs) {
                auto const* feedName = blog.asString();
                if (!feedName)
                    continue;
                auto found = std::find_if(infos.begin(), infos.end(), [&](core::Value const& info) {
                    auto const* infoName = info["uniqueFeedName"].asString();
                    return infoName && *infoName == *feedName;
                });
                if (found != infos.end())
                    blogCategory->blogs().push_back(placeHolderSectionWithDict(*found));
            }
        }
        categories.push_back(std::move(blogCategory));
    }
    return categories;
}

HVQDataManager::Sections HVQDataManager::blogPlaceholdersForBlogFeedNames(
    std::vector<std::string> const& feedNames) const
{
    Sections placeholders;
    auto list = sectionsInfoDictionary();
    if (!list)
        return placeholders;
    // The result follows the order of the names but skips those without info, so the two lists
    // cannot be matched by index: for "a", "x", "b" with "x" unknown it holds two placeholders. A
    // repeated name gives a placeholder each time.
    for (auto const& name : feedNames) {
        if (auto const* info = list->find(name); info && info->isDictionary())
            placeholders.push_back(placeHolderSectionWithDict(*info));
    }
    return placeholders;
}

// The feed name comes from the URL's query: "?hvqsection=sports" looks up "sports". Null when the
// parameter is missing or empty.
HVQDataManager::SectionPtr HVQDataManager::requestedSectionForInteractiveURL(core::URL const& url) const
{
    auto parameters = parametersDictionary(url);
    auto const* name = parameters["hvqsection"].asString();
    if (!name || name->empty())
        return nullptr;
    return sectionByFeedName(*name);
}

void HVQDataManager::cancelAllUpdates()
{
    HVQNetworkActivityIndicator::hideAll();
    // Called before m_stateMutex is taken, so no lock of the store is held while the downloader
    // works. If there was no background downloader yet, this call makes it and its client.
    backgroundNewsFeedDownloader()->cancelAllBackgroundFeedRequests();
    std::lock_guard lock(m_stateMutex);
    // The cancelled update's late answers keep its own counters and never end it.
    m_state.fullRun->ended = true;
    m_state.fullRun->cancelled = true;
    // hideAll() above has already covered this run, so its late end must not queue another hide.
    m_state.fullRun->hidIndicator = true;
    // The old run has to be marked before it is replaced here; afterwards the marks would land on
    // the new run and end it before it began.
    m_state.fullRun = std::make_shared<UpdateRun>(UpdateRun::Kind::AllSections);
    m_state.updatingAllSections = false;
    m_state.allSectionsCurrentlyBeingParsed = false;
}

// The block runs later even when the caller is already on the main thread, so code after the call
// must not count on its effects.
void HVQDataManager::runOnMain(std::function<void()> block) { core::DispatchQueue::main().async(std::move(block)); }

void HVQDataManager::postSectionOnMainQueue(std::string_view name, SectionPtr const& section)
{
    core::Notification notification;
    notification.name = std::string(name);
    // A raw pointer that keeps nothing alive; the payload below passes the owning pointer along
    // with the notification, which is delivered later.
    notification.object = section.get();
    notification.setPayload<HVQSection>(section);
    core::postNotificationOnMainQueue(std::move(notification));
}

void HVQDataManager::notifyConsumer(void (iDataConsumerDelegate::*callback)()) const
{
    CORE_MAIN_THREAD();
    // consumerDelegate() has released its mutex by the time the callback runs, so the consumer may
    // call back into the store, even to replace itself. The local pointer keeps it alive until the
    // callback returns.
    if (auto consumer = consumerDelegate())
        ((*consumer).*callback)();
}
