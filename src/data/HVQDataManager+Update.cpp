/*
 * Drives an update from its start to its final status. Each start creates an UpdateRun that
 * travels through the callbacks: the section list is fetched, unlisted sections are dropped, the
 * rest are sorted into downloads and mere list entries, and arriving sections are archived and
 * published. The run's counters and flags are guarded by m_stateMutex, and whichever path first
 * sets ended is the one that finishes the run. An update of all sections also owns the flags in
 * m_state, while one of named sections leaves them alone.
 */
#include "data/HVQDataManager.h"

#include "data/HVQDataHooks.h"
#include "data/HVQQueueManager.h"

#include "config/HVQDefaults.h"
#include "config/HVQDefaultsParser.h"
#include "config/HVQNewsRouter.h"
#include "foundation/HVQNetworkActivityIndicator.h"
#include "network/HVQURLRequestAdditions.h"
#include "parsing/HVQKAPISectionMetadataTranslator.h"
#include "parsing/HVQLatestFeedsParser.h"
#include "parsing/HVQSectionMetadataProvider.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <set>

namespace {

// The latest-feeds reader asks through its own small interface.
class LocalMetadataAnswers : public HVQSectionLocalMetadataControlling {
public:
    explicit LocalMetadataAnswers(HVQSectionLocalMetadataController& controller)
        : m_controller(controller)
    {
    }
    bool shouldForceFeedUpdateForUniqueFeedName(std::string const& uniqueFeedName) override
    {
        return m_controller.shouldForceFeedUpdateForUniqueFeedName(uniqueFeedName);
    }

private:
    // Not owned: the controller has to outlive this object. processSections keeps the adapter on
    // its stack for a single reader call.
    HVQSectionLocalMetadataController& m_controller;
};

// Compares feed names rather than pointers, since a placeholder and the section a caller named can
// be different objects. An empty list names nothing, so the answer is false.
bool isNamed(HVQSection const& section, HVQDataManager::Sections const& named)
{
    return std::any_of(named.begin(), named.end(),
        [&](auto const& one) { return one && one->uniqueFeedName() == section.uniqueFeedName(); });
}

// The status sent is the network error in every case, including a section list that is too long.
void postFailure()
{
    core::postNotificationOnMainQueue(HVQSectionUpdateDidFailNotification, nullptr,
        core::Value::dictionary(
            { { std::string(HVQDataManagerUpdateStatusKey), core::Value(int(HVQUpdateStatusNetworkError)) } }));
}

}

// Null stands for no counting: a feed outside an update of all sections does not move the counters
// of that update.
HVQDataManager::RunPtr HVQDataManager::runForFlag(bool isUpdatingAllSections) const
{
    return isUpdatingAllSections ? currentFullRun() : nullptr;
}

// Refuses to start while another update of all sections is running or still being parsed, and
// reports that as its status. updateSections has no such check: called directly for all sections,
// it replaces the running update.
void HVQDataManager::updateAllSections()
{
    bool refused = false;
    {
        std::lock_guard lock(m_stateMutex);
        // Checked and set under one lock, so of two callers at the same moment only one can start.
        refused = m_state.updatingAllSections || m_state.allSectionsCurrentlyBeingParsed;
        if (!refused) {
            m_state.updatingAllSections = true;
            m_state.allSectionsCurrentlyBeingParsed = true;
        }
    }
    if (refused) {
        finishContentUpdate(HVQUpdateStatusAlreadyRunning);
        return;
    }
    core::postNotificationOnMainQueue(HVQSectionsStartedUpdateNotification);
    updateSections(std::nullopt);
}

void HVQDataManager::updateSingleSection(SectionPtr const& section)
{
    if (section)
        updateSections(Sections { section });
}

// Both nullopt and an empty list mean all sections. Callers that end up with nothing to update
// must therefore not pass an empty list.
void HVQDataManager::updateSections(std::optional<Sections> const& sections)
{
    // Paired with the hide in hideIndicatorForRun. Both go through the main queue, so the show
    // comes first.
    core::DispatchQueue::main().async([] { HVQNetworkActivityIndicator::show(); });
    bool all = !sections || sections->empty();
    RunPtr run, replaced;
    {
        std::lock_guard lock(m_stateMutex);
        if (all) {
            // A new update of all sections takes over the store's counters.
            // The one it replaces ends here, since its own answers are
            // ignored from now on: status 3, as the newer update now runs.
            if (m_state.fullRun->shownIndicator && !m_state.fullRun->ended)
                replaced = m_state.fullRun;
            // Set even if the old run never showed an indicator: its late callbacks look at this
            // flag and stop.
            m_state.fullRun->ended = true;
            m_state.fullRun = std::make_shared<UpdateRun>(UpdateRun::Kind::AllSections);
            run = m_state.fullRun;
        } else {
            // Not stored in m_state. It lives only through the callbacks that hold it, so several
            // named updates can run beside a full one.
            run = std::make_shared<UpdateRun>(UpdateRun::Kind::NamedSections);
        }
        run->shownIndicator = true;
    }
    if (replaced) {
        core::log::info("An update of all sections was replaced by a new one");
        // Done outside the lock above, because hideIndicatorForRun takes the same mutex.
        hideIndicatorForRun(replaced);
        finishContentUpdate(HVQUpdateStatusAlreadyRunning);
    }
    updateSectionsWithKestovaV5Feed(all ? std::nullopt : sections, run);
}

// Hides the indicator at most once for each run, however many paths end it. This keeps shows and
// hides balanced when runs overlap.
void HVQDataManager::hideIndicatorForRun(RunPtr const& run)
{
    {
        std::lock_guard lock(m_stateMutex);
        if (!run || !run->shownIndicator || run->hidIndicator)
            return;
        run->hidIndicator = true;
    }
    core::DispatchQueue::main().async([] { HVQNetworkActivityIndicator::hide(); });
}

void HVQDataManager::updateSectionsWithKestovaV5Feed(std::optional<Sections> const& sections, RunPtr const& run)
{
    // A list past the limit fails the update; its reading stops there.
    auto parser = std::make_shared<HVQSectionMetadataContainerParser>();
    // Reading stops only after the limit is passed, which is how the size check in the callback
    // can tell a full list from one that is too long.
    parser->setMaximumRecordCount(HVQSectionListMaximumEntryCount);
    auto provider = std::make_shared<HVQSectionMetadataProvider>(
        networkClient(), std::make_shared<HVQSectionMetadataRequestItemSerializer>(), std::move(parser));
    std::weak_ptr<HVQDataManager> weakSelf = weak_from_this();
    // Copied for the callback, which may run after the caller's list is gone. Empty again stands
    // for all sections.
    Sections named = sections.value_or(Sections());
    provider->fetchLatestSectionMetadataWithCompletionBlock(
        [weakSelf, named, run](std::shared_ptr<HVQSectionMetadataResponse const> const& response) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            {
                // An update replaced or cancelled meanwhile has nothing left to do.
                std::lock_guard lock(self->m_stateMutex);
                if (run->ended)
                    return;
            }
            // A list of exactly the maximum size is accepted; one more entry fails the update.
            bool tooMany = response && !response->error() && response->sectionMetadataArray()
                && response->sectionMetadataArray()->size() > HVQSectionListMaximumEntryCount;
            if (tooMany)
                core::log::error("The section list names too many sections and blogs, more than the {} the app "
                                 "takes; the update fails and the stored sections stay",
                    HVQSectionListMaximumEntryCount);
            else if (response && response->error())
                core::log::warning(
                    "The section list could not be fetched: {}", response->error()->localizedDescription());
            if (tooMany || !response || response->error() || !response->sectionMetadataArray()) {
                postFailure();
                self->latestFeedDownloadFailed(run);
            } else {
                auto const& records = *response->sectionMetadataArray();
                // The defaults are updated first, so that processSections, which asks HVQDefaults
                // for the edition, works with the values from this response.
                HVQDefaultsParser::updateDefaultsFromDictionary(
                    response->feedConfigDictionary().value_or(core::Dictionary()),
                    dateFromServerResponse(response->URLResponse().get()));
                // Must come before processSections, which loads the section infos and should no
                // longer find the dropped ones.
                self->removeUnrankedSectionsForMetadataArray(records);
                auto latest = HVQKAPISectionMetadataTranslator().latestFeedDictionaryForSectionMetadataArray(records);
                self->processSections(named, latest, records, run);
            }
            // Runs after a failure too: if the base URL has changed, the update starts again with
            // the new one.
            self->updateFeedsBaseURLWithSections(named, run);
        });
}

// Drops sections the server no longer lists from memory, from the hash list and from the archives,
// in that order. With records A and B and stored entries A, C and the saved section, only C goes.
void HVQDataManager::removeUnrankedSectionsForMetadataArray(HVQSectionMetadataArray const& records)
{
    // These two are kept even when no record names them.
    std::set<std::string, std::less<>> keep
        = { std::string(HVQSavedSectionFeedName), std::string(HVQRecentlyViewedSectionFeedName) };
    for (auto const& record : records) {
        if (record && !record->uniqueFeedName().empty())
            keep.insert(record->uniqueFeedName());
    }
    std::vector<std::string> dropped;
    if (auto list = sectionsInfoDictionary()) {
        // Names are collected first and removed afterwards, so the list is not changed while it is
        // being walked.
        for (auto const& [name, info] : *list) {
            if (std::string key(name); !keep.contains(key))
                dropped.push_back(std::move(key));
        }
    }
    for (auto const& name : dropped)
        removeSectionWithFeedNameFromInternalSections(name);
    // One read-change-write, so entries written meanwhile by parsed sections stay.
    if (auto written = hashList().update({}, dropped); !written) {
        core::log::warning("Could not drop {} unlisted sections from the section hash list: {}", dropped.size(),
            written.error().localizedDescription());
        return;
    }
    // The archives go with their entries; kept while the list still names them.
    removeArchivesOfSections(dropped);
}

// Decides for each section whether it is downloaded, only entered in the info list, or removed. An
// update that finds nothing to download ends here, since no arriving section will end it later.
void HVQDataManager::processSections(Sections const& sections,
    std::optional<core::Dictionary> const& latestFeedDictionary,
    std::optional<HVQSectionMetadataArray> const& sectionMetadataArray, RunPtr const& run)
{
    auto infos = loadAllSectionsInfoSortedByRank();
    m_localMetadataController->cleanPersistenceUsingLatestFeedDictionary(
        latestFeedDictionary ? core::Value(*latestFeedDictionary) : core::Value());
    LocalMetadataAnswers answers(*m_localMetadataController);
    Sections toUpdate, toExclude;
    // The callback fills locals captured by reference, and they are read right below, so it has to
    // run before this call returns.
    HVQLatestFeedsParser::placeholderSectionsToUpdateFromLatestFeedsDictionary(latestFeedDictionary, infos, sections,
        &answers, [&](HVQSectionArray const& update, HVQSectionArray const& exclude) {
            toUpdate = update;
            toExclude = exclude;
        });

    Sections infoOnly, downloads;
    bool US = HVQDefaults::currentEditionIsUS();
    for (auto const& section : toUpdate) {
        // A section the user has not selected only gets its list entry, unless the caller asked
        // for it by name.
        if (!section->userSelected() && !isNamed(*section, sections))
            infoOnly.push_back(section);
        else if (section->isInternational() && US)
            continue;
        else
            downloads.push_back(section);
    }
    // The empty first list means nothing is added: this call only takes out the excluded sections.
    updateHashesForSections({}, toExclude);
    std::vector<std::string> excludedNames;
    for (auto const& section : toExclude) {
        removeSectionWithFeedNameFromInternalSections(section->uniqueFeedName());
        excludedNames.push_back(section->uniqueFeedName());
    }
    removeArchivesOfSections(excludedNames);
    feedLoaderDidGetSectionsToUpdateSectionsInfo(infoOnly);

    // Sections without a user rank go last.
    std::stable_sort(downloads.begin(), downloads.end(), [](SectionPtr const& a, SectionPtr const& b) {
        auto key = [](SectionPtr const& s) {
            // The pair puts ranked sections in group 0 and the rest in group 1. User ranks 3,
            // none, 1 become (0,3), (1,0), (0,1) and sort to 1, 3, none; sections without a rank
            // keep their order.
            return std::pair<int, std::int64_t>(s->userRank() ? 0 : 1, s->userRank().value_or(0));
        };
        return key(a) < key(b);
    });

    if (!downloads.empty()) {
        std::weak_ptr<HVQDataManager> weakSelf = weak_from_this();
        downloadSections(
            downloads, sectionMetadataArray,
            [weakSelf, run](std::shared_ptr<HVQNewsFeedResponse> const&, HVQDownloadProgress const& progress) {
                auto self = weakSelf.lock();
                // Progress reports before the last one are ignored; only the full fraction marks
                // the downloads as complete.
                if (!self || progress.fractionCompleted() != 1.0)
                    return;
                std::lock_guard lock(self->m_stateMutex);
                // Until this is set, insertOrUpdateSection does not end the run, even if parsed
                // has caught up with downloaded. Otherwise a pause between two downloads would
                // look like the end.
                run->allDownloaded = true;
            },
            [weakSelf, run](HVQNewsFeedDownloader::Responses const&, core::Error const* error) {
                auto self = weakSelf.lock();
                if (!self)
                    return;
                // Persisted on failure as well, so metadata changed by the feeds that did arrive
                // is handed over for storing.
                self->m_localMetadataController->persist();
                if (error) {
                    self->latestFeedDownloadFailed(run);
                    postFailure();
                } else {
                    self->sectionsFinishedDownloading(run);
                }
            },
            run);
    } else {
        bool close = false;
        {
            std::lock_guard lock(m_stateMutex);
            // Remembers whether this call was the one to end the run. If it had been ended
            // earlier, for example by a replacement, closeUpdate is not called again.
            close = !run->ended;
            run->ended = true;
        }
        sectionsFinishedDownloading(run);
        if (close)
            closeUpdate(HVQUpdateStatusNothingToUpdate, run);
    }
    core::postNotificationOnMainQueue(HVQSectionsDidFinishLatestFeedUpdateNotification);
}

void HVQDataManager::updateFeedsBaseURLWithSections(Sections const& sections, RunPtr const& run)
{
    {
        std::lock_guard lock(m_stateMutex);
        // Tests cancelled, not ended: a run that has failed or finished still gets its base URL
        // checked.
        if (run->cancelled)
            return;
    }
    // Requests take this base while none is stored; storing the same one
    // for the first time changes nothing that was fetched.
    std::string before = HVQNewsRouter::feedBaseURLString();
    std::weak_ptr<HVQDataManager> weakSelf = weak_from_this();
    activeNewsFeedDownloader()->updateFeedsBaseURL([weakSelf, sections, before](bool changed) {
        auto self = weakSelf.lock();
        // Compares the URL itself as well as the flag, because the flag alone would also restart
        // the update when the same base is stored for the first time.
        if (!self || !changed || HVQNewsRouter::feedBaseURLString() == before)
            return;
        core::log::info("The feed base URL changed; the update starts again");
        self->restartUpdateForSections(sections);
    });
}

// Named sections start right away, as their runs are independent. An update of all sections is
// cancelled first, since updateAllSections would refuse while the old flags are set.
void HVQDataManager::restartUpdateForSections(Sections const& sections)
{
    if (!sections.empty()) {
        updateSections(sections);
        return;
    }
    cancelAllUpdates();
    updateAllSections();
}

void HVQDataManager::latestFeedDownloadFailed() { latestFeedDownloadFailed(currentFullRun()); }

// Only the first call for a run has an effect. Later ones see ended and return, so the failure is
// reported once and a run that already finished is not turned into a failed one.
void HVQDataManager::latestFeedDownloadFailed(RunPtr const& run)
{
    {
        std::lock_guard lock(m_stateMutex);
        if (run->ended)
            return;
        run->ended = true;
        // A failed update of named sections must not release the flags of a full update that is
        // still running.
        if (run->isAllSections()) {
            m_state.updatingAllSections = false;
            m_state.allSectionsCurrentlyBeingParsed = false;
        }
    }
    finishContentUpdate(HVQUpdateStatusNetworkError);
    hideIndicatorForRun(run);
    core::postNotificationOnMainQueue(HVQSectionsDidFinishLatestFeedUpdateNotification);
    core::postNotificationOnMainQueue(HVQDataManagerSectionsDidFinishDownloadingNotification);
}

void HVQDataManager::insertOrUpdateSection(SectionPtr const& section, bool isUpdatingAllSections)
{
    insertOrUpdateSection(section, runForFlag(isUpdatingAllSections));
}

// Takes one parsed section through counting, archiving and publishing, then checks whether it was
// the last one the run was waiting for. A null section stands for a feed that could not be read;
// it is counted and announced but not stored.
void HVQDataManager::insertOrUpdateSection(SectionPtr const& section, RunPtr const& run)
{
    auto hooks = HVQDataHooks::current();
    bool counts = run && run->counts();
    std::string name = section ? section->uniqueFeedName() : std::string();
    if (counts) {
        {
            std::lock_guard lock(m_stateMutex);
            // Raised for null sections too, or parsed could never reach downloaded and the run
            // would not end.
            ++run->parsed;
        }
        if (section) {
            // Has to run before addSectionToInternalSections below, while the lookup by name can
            // still find the previous version to compare with.
            hooks.logForcedUpdateAnalyticWithNewSectionComparison(section, sectionByFeedName(name));
            if (auto metadata = m_localMetadataController->metadataByUniqueFeedName(name))
                metadata->setLastUpdatedDate(core::Clock::now());
        }
    }
    logSectionWasParsed(section);
    // Archived before it is published: once the main queue has it, the
    // reader may change it.
    if (section && !name.empty()) {
        saveSection(section, run);
        // Only this one feed supplies these articles; the international top news feed does not
        // replace them.
        if (name == HVQTopNewsFeedName)
            m_ICYMIArticleProvider->setArticles(whatYouMissedArticles(*section));
    }
    if (section)
        addSectionToInternalSections(section);
    postSectionOnMainQueue(HVQSectionUpdatedNotification, section);

    bool end = false;
    {
        std::lock_guard lock(m_stateMutex);
        // With 3 downloaded and 3 parsed but allDownloaded still false, the run goes on, as a
        // fourth feed may come. Checking and setting ended under one lock lets only one caller
        // close the run.
        if (counts && !run->ended && run->allDownloaded && run->parsed >= run->downloaded) {
            run->ended = true;
            end = true;
        }
    }
    if (end) {
        // Behind the archive write queued above, so the status comes after
        // it and knows whether anything was stored.
        std::weak_ptr<HVQDataManager> weakSelf = weak_from_this();
        HVQQueueManager::feedsWriteQueue()->async([weakSelf, run] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            int status = HVQUpdateStatusCompleted;
            bool stored = false;
            {
                std::lock_guard lock(self->m_stateMutex);
                // The status and the stored flag are read under the same lock, so they describe
                // the same state of the run.
                status = statusOfFinishedRunLocked(*run);
                stored = run->stored > 0;
            }
            // The date moves before the status goes out, so whoever hears
            // the status sees it.
            if (stored)
                HVQDefaults::setLastUpdatedDate(core::Clock::now());
            self->closeUpdate(status, run);
            // Checked after the close, when the new sections are in place to be paired with their
            // counterparts.
            if (self->feedsNeedsResetForCurrentEdition())
                self->setupInternationalSections();
        });
    }
    if (section && !name.empty())
        hooks.indexAssets(section->sectionFrontItems(), name);
}

// Covers the order insertOrUpdateSection cannot: the last section was parsed before allDownloaded
// was set, so no further insert would notice the end. Going through the write queue puts the test
// behind the inserts already waiting there.
void HVQDataManager::testEndOfRunOnWriteQueue(RunPtr const& run)
{
    std::weak_ptr<HVQDataManager> weakSelf = weak_from_this();
    HVQQueueManager::feedsWriteQueue()->async([weakSelf, run] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        bool failed = false;
        bool stored = false;
        int status = HVQUpdateStatusCompleted;
        {
            std::lock_guard lock(self->m_stateMutex);
            // Returning here is harmless when sections are still to come: the insert of the last
            // one makes the same check and ends the run.
            if (run->ended || !run->allDownloaded || run->parsed < run->downloaded)
                return;
            run->ended = true;
            // Not one feed arrived to be read: the update failed on the network.
            failed = run->downloaded == 0;
            // The flags are released here because the failure path below returns without
            // closeUpdate, which clears them otherwise.
            if (failed && run->isAllSections()) {
                self->m_state.updatingAllSections = false;
                self->m_state.allSectionsCurrentlyBeingParsed = false;
            }
            status = statusOfFinishedRunLocked(*run);
            stored = run->stored > 0;
        }
        if (failed) {
            postFailure();
            self->finishContentUpdate(HVQUpdateStatusNetworkError);
            return;
        }
        // The date moves only if at least one section was archived; an update whose writes all
        // failed keeps the old date.
        if (stored)
            HVQDefaults::setLastUpdatedDate(core::Clock::now());
        self->closeUpdate(status, run);
        if (self->feedsNeedsResetForCurrentEdition())
            self->setupInternationalSections();
    });
}

// The caller must hold m_stateMutex, as the counters are read without locking here.
int HVQDataManager::statusOfFinishedRunLocked(UpdateRun const& run)
{
    // One stored section is enough for success: 2 stored and 5 unstored is completed. So is 0 and
    // 0, where there was nothing to write. Only 0 stored with some unstored, such as 0 and 3,
    // counts as failed.
    if (run.stored > 0 || run.unstored == 0)
        return HVQUpdateStatusCompleted;
    core::log::error("The update stored none of the {} sections it read: every archive write failed", run.unstored);
    return HVQUpdateStatusFailed;
}
