/*
 * Fetches news feeds for a list of sections, hands each decoded feed to the loader as it arrives
 * and tracks in a run object whether downloading is over. Foreground batches answer through a
 * block and background sessions through the two networkClient callbacks; both meet in
 * processSectionDownloadForResponse. Run counts and flags are guarded by m_stateMutex, the choice
 * of downloader by m_propertiesMutex. Parsing goes on after the last download, so work that
 * depends on stored sections is put on the feeds write queue.
 */
#include "data/HVQDataManager.h"

#include "data/HVQDataHooks.h"
#include "data/HVQNewsFeedRequest.h"
#include "data/HVQQueueManager.h"

#include "config/HVQDefaults.h"
#include "foundation/HVQNetworkActivityIndicator.h"
#include "model/HVQSectionMetadata.h"
#include "parsing/HVQSectionMetadataProvider.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/net/URLSession.h"

namespace {

// A blog and a section may share a feed name: the record must be of the same kind.
std::shared_ptr<HVQSectionMetadata> recordForSection(
    HVQSection const& section, std::optional<HVQSectionMetadataArray> const& records)
{
    // Without records each request is built with no metadata, and
    // processSectionDownloadForResponse then falls back on the section's own dictionary.
    if (!records)
        return nullptr;
    for (auto const& record : *records) {
        if (record && record->uniqueFeedName() == section.uniqueFeedName()
            && record->isBlogSection() == section.isBlog())
            return record;
    }
    return nullptr;
}

// An error and the causes under it, outermost first.
std::string reasonsOf(core::Error const& error)
{
    // For an error A with debug detail d, caused by B, which is caused by C, the result is "A: d
    // (B) (C)".
    auto describe = [](core::Error const& one) {
        std::string text = one.localizedDescription();
        if (auto const* detail = one.userInfo()["NSDebugDescription"].asString())
            text += ": " + *detail;
        return text;
    };
    std::string text = describe(error);
    for (auto const* cause = error.underlyingError(); cause; cause = cause->underlyingError())
        text += " (" + describe(*cause) + ")";
    return text;
}

bool isBackgroundFeedSession(std::shared_ptr<net::URLSession> const& session)
{
    auto const& identifier = session ? session->configuration().identifier() : std::nullopt;
    return identifier && *identifier == HVQNewsFeedDownloaderBackgroundDownloadsSessionIdentifier;
}

}

// Fetches the section metadata first and starts the feeds from its callback. A failed metadata
// fetch does not stop the batch: records stays empty and the feeds are requested without it. If
// the manager is gone by then, completion is not called.
void HVQDataManager::downloadSections(
    Sections const& sections, DownloadedItemBlock downloadedItemBlock, DownloadCompletion completion)
{
    auto provider = std::make_shared<HVQSectionMetadataProvider>(networkClient(),
        std::make_shared<HVQSectionMetadataRequestItemSerializer>(),
        std::make_shared<HVQSectionMetadataContainerParser>());
    std::weak_ptr<HVQDataManager> weakSelf = weak_from_this();
    provider->fetchLatestSectionMetadataWithCompletionBlock(
        [weakSelf, sections, downloadedItemBlock = std::move(downloadedItemBlock), completion = std::move(completion)](
            std::shared_ptr<HVQSectionMetadataResponse const> const& response) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            std::optional<HVQSectionMetadataArray> records;
            if (response && !response->error())
                records = response->sectionMetadataArray();
            // False gives the batch a run of its own, so its feeds change no count of a full
            // update.
            self->downloadSections(sections, records, downloadedItemBlock, completion, false);
        });
}

void HVQDataManager::downloadSections(Sections const& sections,
    std::optional<HVQSectionMetadataArray> const& sectionMetadataArray, DownloadedItemBlock downloadedItemBlock,
    DownloadCompletion completion, bool isUpdatingAllSections)
{
    // A batch outside an update still counts its stored sections, for the date.
    auto run = isUpdatingAllSections ? currentFullRun() : std::make_shared<UpdateRun>(UpdateRun::Kind::Uncounted);
    downloadSections(sections, sectionMetadataArray, std::move(downloadedItemBlock), std::move(completion), run);
}

void HVQDataManager::downloadSections(Sections const& sections,
    std::optional<HVQSectionMetadataArray> const& sectionMetadataArray, DownloadedItemBlock downloadedItemBlock,
    DownloadCompletion completion, RunPtr const& run)
{
    HVQNewsFeedDownloader::Requests requests;
    std::size_t answers = 0; // one for each request with a feed URL
    // Null sections are dropped, and only requests with a feed URL are waited for. With five
    // sections, one null and one without a URL, total is 4 and answers is 3, so the batch ends at
    // the third answer with progress 3 of 4.
    for (auto const& section : sections) {
        if (!section)
            continue;
        requests.push_back(
            std::make_shared<HVQNewsFeedRequest>(section, recordForSection(*section, sectionMetadataArray)));
        answers += requests.back()->URL() ? 1 : 0;
    }
    core::postNotificationOnMainQueue(HVQSectionDownloadStartedNotification);

    // Each feed is routed to the parse queue as it arrives and let go here:
    // the batch keeps only what its completion reports (the answers without
    // their feeds), so a large update never holds every decoded feed at
    // once. One batch's feeds are reported one at a time, so its progress
    // counts up in order and the last report comes after every feed was
    // routed.
    struct Batch {
        // Guards the members below.
        std::mutex mutex;
        std::int64_t reported = 0;
        std::size_t answers = 0;
        HVQNewsFeedDownloader::Responses responses;
        DownloadCompletion completion;
    };
    auto batch = std::make_shared<Batch>();
    batch->answers = answers;
    batch->completion = std::move(completion);
    auto total = static_cast<std::int64_t>(requests.size());
    std::weak_ptr<HVQDataManager> weakSelf = weak_from_this();
    // With no answer to wait for, the block below would not run and the batch would not end. Here
    // the completion is called before this method returns.
    if (answers == 0) {
        finishDownloadBatch(batch->responses, batch->completion, run);
        return;
    }
    activeNewsFeedDownloader()->downloadSections(requests,
        [weakSelf, batch, total, run, downloadedItemBlock = std::move(downloadedItemBlock)](
            std::shared_ptr<HVQNewsFeedResponse> const& response) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            bool last = false;
            {
                // Held across the routing and the caller's block. m_stateMutex may be taken inside
                // it, so code holding m_stateMutex must not wait for this lock, and
                // downloadedItemBlock must not wait for another answer of the same batch.
                std::lock_guard lock(batch->mutex);
                HVQDownloadProgress progress { total, ++batch->reported };
                self->processSectionDownloadForResponse(response, progress, run);
                if (downloadedItemBlock)
                    downloadedItemBlock(response, progress);
                // A copy is stripped, since the block above was given the original and may still
                // hold it.
                auto reported = std::make_shared<HVQNewsFeedResponse>(*response);
                reported->setResponseDictionary(std::nullopt);
                batch->responses.push_back(std::move(reported));
                // Decided under the lock, so two answers arriving together cannot both see the
                // final size. The completion then runs with the lock released.
                last = batch->responses.size() == batch->answers;
            }
            // The last answer is in: nothing else touches the batch.
            if (last)
                self->finishDownloadBatch(batch->responses, batch->completion, run);
        },
        {});
}

// Ends a batch in two independent steps: the date is written later from the write queue, while the
// completion is called at once on the current thread. A completion must therefore not count on the
// new date or on stored feeds.
void HVQDataManager::finishDownloadBatch(
    HVQNewsFeedDownloader::Responses const& responses, DownloadCompletion const& completion, RunPtr const& run)
{
    // Behind the batch's parsing: a batch in which nothing was stored
    // leaves the date of the last feed update as it was.
    std::weak_ptr<HVQDataManager> weakSelf = weak_from_this();
    HVQQueueManager::feedsWriteQueue()->async([weakSelf, run] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        bool stored = false;
        {
            std::lock_guard lock(self->m_stateMutex);
            stored = run->stored > 0;
        }
        if (stored)
            HVQDefaults::setLastUpdatedDate(core::Clock::now());
    });
    if (!completion)
        return;
    auto log = HVQDataHooks::current().logSystemEvent;
    for (auto const& response : responses) {
        auto const* failure = response ? response->error() : nullptr;
        if (failure && failure->userInfo().isDictionary() && !failure->userInfo().asDictionary()->empty())
            log(std::string(HVQNewsFeedResponseErrorEvent), failure->userInfo());
    }
    // The error argument stays null even when feeds failed; a caller finds each failure in its
    // response.
    completion(responses, nullptr);
}

void HVQDataManager::processSectionDownloadForResponse(std::shared_ptr<HVQNewsFeedResponse> const& response,
    HVQDownloadProgress const& progress, bool isUpdatingAllSections)
{
    processSectionDownloadForResponse(response, progress, runForFlag(isUpdatingAllSections));
}

// Takes one answer, good or bad: routes its feed to the loader, or logs and counts it as failed,
// then posts the progress. Routing needs a response, a decoded feed and the section its request
// was made for; a null at any step leads to the failure path.
void HVQDataManager::processSectionDownloadForResponse(
    std::shared_ptr<HVQNewsFeedResponse> const& response, HVQDownloadProgress const& progress, RunPtr const& run)
{
    bool routed = false;
    auto request = response ? response->originalRequest() : nullptr;
    auto section = request ? request->section() : nullptr;
    if (response && response->responseDictionary() && section) {
        auto const& feed = *response->responseDictionary();
        // A metadata record wins. Without one the feed is wrapped together with the section's
        // stored dictionary, and if that is not a dictionary either, the feed stays unrouted.
        if (request->sectionMetadata()) {
            feedLoaderDidDownloadSection(feed, request->sectionMetadata(), section->metadataDictionary(), run);
            routed = true;
        } else if (auto info = section->metadataDictionary(); info.isDictionary()) {
            feedLoaderDidDownloadSection(
                core::Value::dictionary({ { "section", info }, { "section_dict", core::Value(feed) } }), run);
            routed = true;
        }
    }
    if (!routed) {
        // The status stays what the update reports (a network error when nothing came in);
        // the log says which feed was refused and why.
        auto const* failure = response ? response->error() : nullptr;
        auto URL = response && response->URLResponse() ? std::optional<core::URL>(response->URLResponse()->URL())
                                                       : std::nullopt;
        core::log::warning("The feed of {} was not read: {}",
            section ? section->uniqueFeedName() : (URL ? URL->absoluteString() : std::string("an unknown request")),
            failure ? reasonsOf(*failure)
                    : std::string(section ? "the answer holds no feed" : "the answer matches no request"));
    }
    if (!routed && run && run->counts()) {
        // A feed that will not be parsed is done: it must not hold up the end.
        std::lock_guard lock(m_stateMutex);
        ++run->failed;
    }
    // Posted for failed feeds too. The progress is copied because the caller's object may be gone
    // when the main queue gets there. The object field is the address of that copy, so the payload
    // has to be set first; moving the notification moves the owner and leaves the address valid.
    core::Notification notification;
    notification.name = std::string(HVQSectionDownloadedNotification);
    notification.setPayload<HVQDownloadProgress>(std::make_shared<HVQDownloadProgress const>(progress));
    notification.object = notification.payload.get();
    core::postNotificationOnMainQueue(std::move(notification));
}

void HVQDataManager::sectionsFinishedDownloading() { sectionsFinishedDownloading(currentFullRun()); }

void HVQDataManager::sectionsFinishedDownloading(RunPtr const& run)
{
    {
        std::lock_guard lock(m_stateMutex);
        run->allDownloaded = true;
        // A run replaced by a newer full update must not clear the flag that now belongs to its
        // successor.
        if (run->isAllSections() && run == m_state.fullRun)
            m_state.updatingAllSections = false;
    }
    // A cancelled or replaced update's indicator was hidden already.
    hideIndicatorForRun(run);
    core::postNotificationOnMainQueue(HVQDataManagerSectionsDidFinishDownloadingNotification);
    // The last feeds may have failed after the last section was stored.
    if (run->counts())
        testEndOfRunOnWriteQueue(run);
}

void HVQDataManager::feedLoaderDidDownloadAllSections()
{
    std::lock_guard lock(m_stateMutex);
    m_state.fullRun->allDownloaded = true;
}

// Handles one file finished by the background session, matching it to its section through the
// pending requests that the background downloader keeps.
void HVQDataManager::networkClient(std::shared_ptr<HVQNetworkClient> const&,
    std::shared_ptr<net::URLSessionTask> const&, std::shared_ptr<net::URLSession> const& session,
    std::shared_ptr<HVQNetworkResponse const> const& downloadResponse)
{
    if (!isBackgroundFeedSession(session) || !downloadResponse)
        return;
    auto response = std::make_shared<HVQNewsFeedResponse>(*downloadResponse);
    // Pending requests are keyed by their whole URL; a gzip file answers for it.
    auto URL = downloadResponse->URL();
    std::string key = URL ? URL->absoluteString() : std::string();
    // An answer whose URL ends in "top.json.gz" is looked up as "top.json"; the suffix is three
    // characters long.
    if (key.ends_with(".gz"))
        key.resize(key.size() - 3);
    auto pending = backgroundNewsFeedDownloader()->backgroundFeedRequests();
    auto found = pending.find(key);
    // With no match the request is null, and the answer takes the failure path instead of being
    // dropped.
    response->setOriginalRequest(found != pending.end() ? found->second : nullptr);
    processSectionDownloadForResponse(response, HVQDownloadProgress {}, currentFullRun());
}

// Closes the background download. Pending requests are cleared, so an answer handled after this
// finds no section.
void HVQDataManager::networkClient(
    std::shared_ptr<HVQNetworkClient> const&, std::shared_ptr<net::URLSession> const& session)
{
    if (!isBackgroundFeedSession(session))
        return;
    backgroundNewsFeedDownloader()->setBackgroundFeedRequests({});
    auto run = currentFullRun();
    bool delivered = false;
    {
        std::lock_guard lock(m_stateMutex);
        run->allDownloaded = true;
        // A session that delivered nothing, neither a download nor a failure, does not start the
        // test for the end of the run.
        delivered = run->downloaded + run->failed > 0;
    }
    if (delivered)
        testEndOfRunOnWriteQueue(run);
}

// Affects later batches; one already started keeps the downloader it began with. The downloader is
// fetched before the lock, so its accessor does not run under m_propertiesMutex.
void HVQDataManager::shouldDownloadNewsFeedAtLowPriority()
{
    auto background = backgroundNewsFeedDownloader();
    std::lock_guard lock(m_propertiesMutex);
    m_activeNewsFeedDownloader = std::move(background);
}

void HVQDataManager::shouldDownloadNewsFeedAtNormalPriority()
{
    auto foreground = newsFeedDownloader();
    {
        std::lock_guard lock(m_propertiesMutex);
        m_activeNewsFeedDownloader = std::move(foreground);
    }
    // Comes after the switch, so an update started once the cancel is done uses the foreground
    // downloader. With no pending background requests, running updates are left alone.
    if (backgroundNewsFeedDownloader()->hasBackgroundFeedRequests())
        cancelAllUpdates();
}

void HVQDataManager::logSectionWasParsed(SectionPtr const& section) const
{
    if (section)
        HVQDataHooks::current().sectionWasParsed(section);
}

void HVQDataManager::finishContentUpdate(int status) const
{
    HVQDataHooks::current().runBackgroundFetchCompletionHandlerIfReady(status);
}

// The block is copied under the lock and called outside it: a block that asks
// hasUpdateFinishedCompletionBlock would otherwise lock m_stateMutex a second time. It is not
// cleared, so it can run again for another item.
void HVQDataManager::runUpdateFinishedCompletionWithItem(int item)
{
    std::function<void(int)> block;
    {
        std::lock_guard lock(m_stateMutex);
        block = m_state.updateFinishedCompletionBlock;
    }
    if (block)
        block(item);
}

bool HVQDataManager::hasUpdateFinishedCompletionBlock() const
{
    std::lock_guard lock(m_stateMutex);
    return static_cast<bool>(m_state.updateFinishedCompletionBlock);
}

void HVQDataManager::updateWatchArticlesFromFeed()
{
    std::weak_ptr<HVQDataManager> weakSelf = weak_from_this();
    HVQDataHooks::current().downloadAndUpdateWatchArticles([weakSelf] {
        if (auto self = weakSelf.lock())
            self->runUpdateFinishedCompletionWithItem(HVQUpdateFinishedItemWatch);
    });
}
