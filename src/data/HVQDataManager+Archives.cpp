/*
 * Keeps each section on disk as an archive of its own, next to a hash list with one metadata entry
 * per section, and rebuilds the sections in memory from both. Saving takes a snapshot on the
 * caller's thread, then writes the archive and after it the hash entry on the feeds write queue.
 * Loading runs on the feeds read queue in rank order, prefers the archive and falls back to a
 * placeholder built from the entry. An entry whose archive is unusable loses its hash, so that the
 * next update fetches the feed again. Consumers hear of the changes on the main thread.
 */
#include "data/HVQDataManager.h"

#include "data/HVQAssetsCleaner.h"
#include "data/HVQDataHooks.h"
#include "data/HVQQueueManager.h"

#include "config/HVQDefaults.h"
#include "foundation/FileManagerAdditions.h"
#include "model/HVQModelHooks.h"

#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

bool isPad() { return HVQModelHooks::current().isPadUserInterface(); }

// These two feeds are archived under Documents and the others under Caches, which the system may
// empty. Reading, writing and removing must all choose the folder through this test, or an archive
// would be looked for in the wrong place.
bool isDocumentsFeedName(std::string_view feedName)
{
    return feedName == HVQSavedSectionFeedName || feedName == HVQRecentlyViewedSectionFeedName;
}

std::string feedNameOf(core::Value const& info)
{
    auto const* name = info["uniqueFeedName"].asString();
    // A missing or non-text name becomes an empty string, which the loading methods take as no
    // section.
    return name ? std::string(*name) : std::string();
}

bool isActive(core::Value const& info)
{
    // The recently viewed section counts as active even when its entry is not marked as selected.
    return info["userSelected"].boolValue() || feedNameOf(info) == HVQRecentlyViewedSectionFeedName;
}

// Entries without a rank go after the ranked ones, in their stored order.
void sortByRank(std::vector<core::Value>& infos)
{
    // Pairs compare by their first part, so ranked entries (0, rank) come before unranked ones (1,
    // 0). Ranks 2, none, 1 sort as (0, 1), (0, 2), (1, 0), that is 1, 2, none.
    auto key = [](core::Value const& info) {
        bool ranked = info["rank"].isNumber();
        return std::pair<int, double>(ranked ? 0 : 1, ranked ? info["rank"].doubleValue() : 0.0);
    };
    std::stable_sort(
        infos.begin(), infos.end(), [&](core::Value const& a, core::Value const& b) { return key(a) < key(b); });
}

}

std::string_view HVQDataManager::sectionsDirectoryComponent() { return isPad() ? "sections-hvq" : "sections"; }

// Folder name and list name depend on the same device test, so a hash list always describes the
// archives of its own layout.
std::string_view HVQDataManager::sectionHashListFileName() { return isPad() ? "sections-hvq.plist" : "sections.plist"; }

std::string HVQDataManager::cachesSectionsDirectoryPath()
{
    return core::joinPath(cachesDirectoryURL().path(), sectionsDirectoryComponent());
}

std::string HVQDataManager::documentsSectionsDirectoryPath()
{
    return core::joinPath(documentsDirectoryURL().path(), sectionsDirectoryComponent());
}

std::string HVQDataManager::sectionHashListPath()
{
    return core::joinPath(documentsDirectoryURL().path(), sectionHashListFileName());
}

std::string HVQDataManager::archivePathForFeedName(std::string_view feedName)
{
    auto folder = isDocumentsFeedName(feedName) ? documentsSectionsDirectoryPath() : cachesSectionsDirectoryPath();
    return core::joinPath(folder, std::string(feedName) + std::string(HVQSectionArchiveExtension));
}

std::optional<core::Dictionary> HVQDataManager::sectionsInfoDictionary() const { return hashList().read(); }

std::vector<core::Value> HVQDataManager::loadAllSectionsInfoSortedByRank() const
{
    std::vector<core::Value> infos;
    // Without a readable list the result is empty, which loadLocalFiles() reports as nothing to
    // load. Values that are not dictionaries are skipped.
    if (auto list = sectionsInfoDictionary()) {
        for (auto const& [name, info] : *list) {
            if (info.isDictionary())
                infos.push_back(info);
        }
    }
    sortByRank(infos);
    return infos;
}

std::vector<core::Value> HVQDataManager::loadActiveSectionsInfoSortedByRank() const
{
    auto infos = loadAllSectionsInfoSortedByRank();
    std::erase_if(infos, [](core::Value const& info) { return !isActive(info); });
    return infos;
}

namespace {

std::vector<core::Value> entriesOf(HVQDataManager::Sections const& sections)
{
    std::vector<core::Value> entries;
    for (auto const& section : sections) {
        // Null sections and sections without a feed name are left out, because an entry without a
        // name could not be matched to an archive again.
        if (section && !section->uniqueFeedName().empty())
            entries.push_back(section->metadataDictionary());
    }
    return entries;
}

std::vector<std::string> namesOf(HVQDataManager::Sections const& sections)
{
    std::vector<std::string> names;
    for (auto const& section : sections) {
        if (section && !section->uniqueFeedName().empty())
            names.push_back(section->uniqueFeedName());
    }
    return names;
}

}

core::Dictionary HVQDataManager::sectionsHashDictionaryForUpdatedSections(
    Sections const& updatedSections, Sections const& excludedSections) const
{
    // Only computes the merged dictionary; storing it is a separate step through
    // saveSectionsHashDictionary(). updateHashesForSections() does both through a single call on
    // the list.
    return hashList().merged(entriesOf(updatedSections), namesOf(excludedSections));
}

std::optional<core::Dictionary> HVQDataManager::sectionsInfoDictionaryForUpdatedSection(SectionPtr const& section) const
{
    if (!section)
        return std::nullopt;
    return sectionsHashDictionaryForUpdatedSections({ section }, {});
}

void HVQDataManager::saveSectionsHashDictionary(std::optional<core::Dictionary> const& dictionary) const
{
    // No dictionary means nothing to save and leaves the stored list as it is, whereas an empty
    // dictionary is written.
    if (!dictionary)
        return;
    if (auto written = hashList().write(*dictionary); !written)
        core::log::warning("Could not save the section hash list ({} entries): {}", dictionary->size(),
            written.error().localizedDescription());
}

void HVQDataManager::updateHashForSingleSection(SectionPtr const& section) const
{
    if (section)
        updateHashesForSections({ section }, {});
}

void HVQDataManager::updateHashesForSections(Sections const& sections) const { updateHashesForSections(sections, {}); }

void HVQDataManager::updateHashesForSections(Sections const& updatedSections, Sections const& excludedSections) const
{
    auto updated = entriesOf(updatedSections);
    auto excluded = namesOf(excludedSections);
    if (auto written = hashList().update(updated, excluded); !written)
        core::log::warning("Could not update the section hash list ({} entries set, {} dropped): {}", updated.size(),
            excluded.size(), written.error().localizedDescription());
}

HVQDataManager::SectionPtr HVQDataManager::decodeArchive(std::string const& path, std::string const& feedName) const
{
    auto& files = core::FileManager::defaultManager();
    auto decoded = core::KeyedUnarchiver::unarchiveObjectWithFile<HVQSection>(path);
    // An archive holding another section (copied, or renamed by hand) would
    // show that section under this one's name and be written back so.
    bool foreign = decoded && *decoded && (*decoded)->uniqueFeedName() != feedName;
    // What falls through is a file that did not decode, an archive without an object, or one with
    // another section's name. The reason below tests for a failed decode first, because the
    // section may be read only after a successful one.
    if (decoded && *decoded && !foreign)
        return *decoded;

    // A damaged archive must not stop the launch: it is kept aside for a look
    // later, and the section comes back from its hash-list entry.
    std::string reason = !decoded ? decoded.error().localizedDescription()
        : foreign                 ? fmt::format("the archive holds section \"{}\"", (*decoded)->uniqueFeedName())
                                  : std::string("the archive holds no section");
    // One damaged copy is kept per archive: an older one under this name is removed before the
    // move. Once moved, the file no longer exists at its usual path, so the next load goes
    // straight to the hash-list entry.
    std::string aside = path + std::string(HVQDamagedFileSuffix);
    (void)files.removeItem(aside);
    bool moved = files.moveItem(path, aside).ok();
    core::log::warning("The archive of section {} is damaged ({}); {}", feedName, reason,
        moved ? "moved it aside" : "could not move it aside");
    HVQDataHooks::current().logSystemEvent("Damaged Section Archive",
        core::Value::dictionary({ { "Section", core::Value(feedName) }, { "Reason", core::Value(reason) } }));
    return nullptr;
}

HVQDataManager::SectionPtr HVQDataManager::localSectionFromUniqueFeedName(std::string const& feedName) const
{
    if (feedName.empty())
        return nullptr;
    auto path = archivePathForFeedName(feedName);
    if (core::FileManager::defaultManager().fileExists(path)) {
        if (auto section = decodeArchive(path, feedName)) {
            // Loading Top News from its archive also refills the provider of missed articles; a
            // placeholder does not, as it comes from the loop below.
            if (feedName == HVQTopNewsFeedName) {
                m_ICYMIArticleProvider->setArticles(whatYouMissedArticles(*section));
            }
            return section;
        }
    }
    // Only active entries can become placeholders. A section that is neither selected nor the
    // recently viewed one gives null when its archive is missing or damaged.
    for (auto const& info : loadActiveSectionsInfoSortedByRank()) {
        if (feedNameOf(info) == feedName)
            return placeHolderSectionWithDict(withoutStoredHash(info));
    }
    return nullptr;
}

core::Value HVQDataManager::withoutStoredHash(core::Value const& info) const
{
    auto const* entries = info.asDictionary();
    // An entry without a hash comes back unchanged and nothing is written, so repeated loads of
    // the same placeholder do not rewrite the list.
    if (!entries || !entries->contains("hash"))
        return info;
    // The hash names the copy on disk; with no usable copy, the section
    // must look changed to the next update, or it stays empty for good.
    core::Dictionary forgotten = *entries;
    forgotten.remove("hash");
    core::Value entry(std::move(forgotten));
    auto name = feedNameOf(info);
    core::log::info("Section {} has no usable archive; its feed is fetched again at the next update", name);
    if (auto written = hashList().update({ entry }, {}); !written)
        core::log::warning(
            "Could not forget the stored hash of section {}: {}", name, written.error().localizedDescription());
    return entry;
}

HVQDataManager::SectionPtr HVQDataManager::loadLocalSectionFromDictionary(core::Value const& dictionary)
{
    auto feedName = feedNameOf(dictionary);
    if (feedName.empty())
        return nullptr;
    // The given dictionary was read earlier and may still carry a hash that this call has just
    // dropped from the stored list. For a section without a current unique ID it is therefore
    // stripped again below, or configuring from it would bring the old hash back.
    auto section = localSectionFromUniqueFeedName(feedName);
    if (!section)
        return nullptr;
    // The hash list's ranks, selection and flags win over the archive's;
    // a placeholder without an archive keeps no hash.
    section->configureWithDictionary(section->currentUniqueID().empty() ? withoutStoredHash(dictionary) : dictionary);
    addSectionToInternalSections(section);
    return section;
}

HVQDataManager::SectionPtr HVQDataManager::loadSectionFromDiskFromReferenceSection(SectionPtr const& reference) const
{
    if (!reference || reference->uniqueFeedName().empty())
        return nullptr;
    auto path = archivePathForFeedName(reference->uniqueFeedName());
    if (!core::FileManager::defaultManager().fileExists(path))
        return nullptr;
    // Unlike localSectionFromUniqueFeedName() this never makes a placeholder, so null means there
    // is no usable archive. A damaged one is moved aside here too.
    return decodeArchive(path, reference->uniqueFeedName());
}

HVQDataManager::SectionPtr HVQDataManager::existingSectionFromReferenceSection(SectionPtr const& reference) const
{
    if (!reference || reference->uniqueFeedName().empty())
        return nullptr;
    // The copy in memory is tried first, then the archive, and last the reference itself. The
    // result is null only for a null or unnamed reference, and callers may get back the very
    // object they passed in.
    if (auto loaded = sectionByFeedName(reference->uniqueFeedName()))
        return loaded;
    if (auto fromDisk = loadSectionFromDiskFromReferenceSection(reference))
        return fromDisk;
    return reference;
}

void HVQDataManager::saveSection(SectionPtr const& section) const { saveSection(section, nullptr); }

void HVQDataManager::saveSection(SectionPtr const& section, RunPtr const& run) const
{
    // A waiting write does not keep the manager alive; if the manager is gone when the write runs,
    // the write is dropped.
    std::weak_ptr<HVQDataManager const> weakSelf = shared_from_this();
    // The section is read here, on the caller's thread, and never by the
    // write: the reader may change it (a rank, a saved article) while the
    // write waits on the queue.
    struct Snapshot {
        std::string feedName;
        core::Result<std::string> bytes;
        core::Value hashEntry;
    };
    std::shared_ptr<Snapshot const> snapshot;
    // Without a named section the snapshot stays null, and the write then does no more than make
    // sure the caches folder exists.
    if (section && !section->uniqueFeedName().empty())
        snapshot = std::make_shared<Snapshot const>(Snapshot {
            section->uniqueFeedName(), core::KeyedArchiver::archivedData(section), section->metadataDictionary() });
    auto write = [weakSelf, run, snapshot] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        auto& files = core::FileManager::defaultManager();
        bool documents = snapshot && isDocumentsFeedName(snapshot->feedName);
        auto folder = documents ? documentsSectionsDirectoryPath() : cachesSectionsDirectoryPath();
        bool isDirectory = false;
        // A plain file standing where the folder belongs is removed first. When nothing is there
        // the removal fails, which does not matter.
        if (!files.fileExists(folder, &isDirectory) || !isDirectory) {
            (void)files.removeItem(folder);
            if (auto created = files.createDirectory(folder, true); !created)
                core::log::warning(
                    "Could not create the sections folder {}: {}", folder, created.error().localizedDescription());
        }
        if (!snapshot)
            return;
        auto path = archivePathForFeedName(snapshot->feedName);
        auto const& bytes = snapshot->bytes;
        // A failure to encode the section was kept in the snapshot and becomes a write error here,
        // so it is logged and counted like a failed write.
        auto written = bytes ? core::writeFileAtomically(path, *bytes) : core::Result<void>(bytes.error());
        if (!written) {
            core::log::warning(
                "Could not archive section {}: {}", snapshot->feedName, written.error().localizedDescription());
            if (run) {
                std::lock_guard lock(self->m_stateMutex);
                ++run->unstored;
            }
            // Leaves before the hash list is touched. Were the new hash stored without its
            // archive, the next update would take the old copy on disk for the current one.
            return;
        }
        if (run) {
            // The run's counters are changed only under the manager's state mutex. A save is
            // counted as stored once its archive is written, even if the hash entry then fails.
            std::lock_guard lock(self->m_stateMutex);
            ++run->stored;
        }
        if (auto updated = hashList().update({ snapshot->hashEntry }, {}); !updated)
            core::log::warning("Could not update the section hash list for {}: {}", snapshot->feedName,
                updated.error().localizedDescription());
    };
    // An update saves from the write queue itself: written at once, the
    // archive's bytes are let go before the next section is stored, not
    // kept until every section queued before the write is in.
    auto const& queue = HVQQueueManager::feedsWriteQueue();
    if (queue->isCurrent())
        write();
    else
        queue->async(std::move(write));
}

void HVQDataManager::removeArchivesOfSections(std::vector<std::string> const& feedNames) const
{
    if (feedNames.empty())
        return;
    // The job holds its own copy of the names and no manager, so it runs even if the manager is
    // gone by then. Hash-list entries are not touched here; updateHashesForSections() drops those
    // through its excluded sections.
    HVQQueueManager::feedsWriteQueue()->async([feedNames] {
        auto& files = core::FileManager::defaultManager();
        for (auto const& name : feedNames) {
            auto path = archivePathForFeedName(name);
            if (!files.fileExists(path))
                continue;
            if (auto removed = files.removeItem(path); !removed)
                core::log::warning("Could not remove the archive of dropped section {}: {}", name,
                    removed.error().localizedDescription());
        }
    });
}

void HVQDataManager::loadSections()
{
    // An update is started only when the hash list has no active section. Otherwise this returns
    // while the sections are still loading on the read queue.
    if (!loadLocalFiles())
        HVQDataHooks::current().updateAllSections();
}

bool HVQDataManager::loadLocalFiles()
{
    // Done synchronously so that the collection exists and is empty before the first read job adds
    // to it.
    m_dataManagerSectionsQueue->sync([&] { m_internalSections.emplace(); });
    auto active = loadActiveSectionsInfoSortedByRank();
    auto self = shared_from_this();
    auto readQueue = HVQQueueManager::feedsReadQueue();
    if (!active.empty()) {
        readQueue->async([self, active] {
            auto first = sectionsToLoadFirstFromSectionDictionaries(active);
            std::vector<core::Value> rest;
            for (auto const& info : active) {
                // Entries are compared as whole values, and those left over keep their rank order.
                if (std::find(first.begin(), first.end(), info) == first.end())
                    rest.push_back(info);
            }
            for (auto const& info : first)
                self->loadLocalSectionFromDictionary(info);
            self->updateTopNewsUserRankIfNecessary();
            // The first group is announced once, after all of it is loaded, so the consumer does
            // not redraw for each of its sections; the rest are announced one by one.
            runOnMain([self] { self->notifyConsumer(&iDataConsumerDelegate::sectionsUpdated); });
            for (auto const& info : rest) {
                auto section = self->loadLocalSectionFromDictionary(info);
                runOnMain([self, section] {
                    self->notifyConsumer(&iDataConsumerDelegate::sectionsUpdated);
                    postSectionOnMainQueue(HVQSectionLoadedNotification, section);
                });
            }
            self->resetFeedsWithEdition(HVQDefaults::currentEdition(), false);
            self->setFeedsNeedsResetForCurrentEdition(false);
            // Repeated because a top news section may have come with the rest: on the pad the
            // priority names do not include it, so it is loaded first only when marked as a top
            // section.
            self->updateTopNewsUserRankIfNecessary();
            runOnMain([self] { self->notifyConsumer(&iDataConsumerDelegate::dataManagerDidLoadSections); });
        });
    }
    // This job and the next are queued even when no section is active, as the cleaner deletes
    // nothing until it hears that loading is over.
    readQueue->async([self] { self->setupSavedAndRecentlyViewed(); });
    // Until every section is in, the images to keep are too few to clean by.
    readQueue->async([] { HVQAssetsCleaner::sharedInstance()->sectionsDidLoad(); });
    return !active.empty();
}

std::vector<std::string> HVQDataManager::priorityFeedNames()
{
    if (isPad())
        return { std::string(HVQRecentlyViewedSectionFeedName) };
    return { std::string(HVQTopNewsFeedName), std::string(HVQInternationalTopNewsFeedName),
        std::string(HVQRecentlyViewedSectionFeedName), std::string(HVQMostEmailedFeedName),
        std::string(HVQSavedSectionFeedName) };
}

std::vector<core::Value> HVQDataManager::sectionsToLoadFirstFromSectionDictionaries(
    std::vector<core::Value> const& dictionaries, std::vector<std::string> const& priorityFeedNames)
{
    std::vector<core::Value> first;
    for (auto const& info : dictionaries) {
        auto name = feedNameOf(info);
        bool priority = std::find(priorityFeedNames.begin(), priorityFeedNames.end(), name) != priorityFeedNames.end();
        // The result follows the order of the dictionaries, not that of the priority names.
        // Entries A, B, C with only C in the names and A marked as a top section give A, C.
        if (info["inTopSections"].boolValue() || priority)
            first.push_back(info);
    }
    return first;
}

std::vector<core::Value> HVQDataManager::sectionsToLoadFirstFromSectionDictionaries(
    std::vector<core::Value> const& dictionaries)
{
    return sectionsToLoadFirstFromSectionDictionaries(dictionaries, priorityFeedNames());
}

void HVQDataManager::updateTopNewsUserRankIfNecessary()
{
    for (auto name : { HVQTopNewsFeedName, HVQInternationalTopNewsFeedName }) {
        auto section = sectionByFeedName(name);
        // A section without a user rank is left alone. A rank of 3 becomes 0 and is saved; a
        // second call finds 0 and writes nothing.
        if (section && section->userRank() && *section->userRank() != 0) {
            section->setUserRank(0);
            saveSection(section);
        }
    }
}

// Copies only the user's choice and the ranks; the target keeps its articles and its hash.
void HVQDataManager::updateSection(HVQSection& target, HVQSection const& source)
{
    target.setUserRank(source.userRank());
    target.setHvqRank(source.hvqRank());
    target.setUserSelected(source.userSelected());
    target.setInTopSections(source.isInTopSections());
}

void HVQDataManager::updateUserSelectedSection(SectionPtr const& section, bool isPlaceholder)
{
    if (!section)
        return;
    // The hash list is updated first, so the choice is stored even when no archive is written
    // below.
    updateHashForSingleSection(section);
    auto counterpart = sectionCorrespondingToSectionInCurrentEdition(section);
    if (counterpart)
        counterpart->setUserSelected(section->userSelected());

    SectionPtr target;
    // The recently viewed section sets no target, so its history is changed in memory and not
    // archived by this call.
    if (section->isRecentlyViewedSection()) {
        if (auto history = sectionByFeedName(HVQRecentlyViewedSectionFeedName))
            history->setUserSelected(section->userSelected());
    } else {
        target = existingSectionFromReferenceSection(section);
        if (target) {
            target->setUserSelected(section->userSelected());
            if (!section->userSelected()) {
                // On phones the sections in memory follow the selection: a deselected one is taken
                // out here and a selected one added below.
                if (HVQModelHooks::current().isPhoneUserInterface())
                    removeSectionWithFeedNameFromInternalSections(section->uniqueFeedName());
            } else {
                updateSection(*target, *section);
                if (counterpart) {
                    if (auto existingCounterpart = existingSectionFromReferenceSection(counterpart))
                        updateSection(*existingCounterpart, *counterpart);
                }
                if (HVQModelHooks::current().isPhoneUserInterface())
                    addSectionToInternalSections(target);
            }
        }
    }

    auto shared = sharedDataManager();
    // A placeholder that came back as its own target was found neither in memory nor on disk.
    // Archiving it would leave a file that later loads prefer to the hash-list entry, so it is not
    // saved.
    if (target && !(isPlaceholder && target == section))
        shared->saveSection(target);
    if (counterpart)
        shared->saveSection(counterpart);

    auto self = shared_from_this();
    // On the main thread the consumer is told before this method returns; from another thread the
    // call is queued and keeps the manager alive until it runs.
    if (core::RunLoop::isMainThread())
        notifyConsumer(&iDataConsumerDelegate::sectionsUpdated);
    else
        runOnMain([self] { self->notifyConsumer(&iDataConsumerDelegate::sectionsUpdated); });
}
