/*
 * Keeps a record of the last refresh for each feed, loads the records from an archive at
 * construction and helps decide whether a feed is due for another download. Looking up an unknown
 * feed also adds it. The dictionary is touched only in blocks on the shared serial queue, and a
 * method leaves that queue before calling another that enters it. Additions and removals stay in
 * memory until persist() writes them out.
 */
#include "data/HVQSectionLocalMetadataController.h"

#include "config/HVQDefaults.h"
#include "foundation/FileManagerAdditions.h"

#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"

#include <algorithm>

inline constexpr std::string_view localArchiveFileName = "HVQSectionLocalMetadataControllerArchiveFilename.arc";

HVQSectionLocalMetadataController::HVQSectionLocalMetadataController()
{
    // Comes before the setup below, which decodes objects of this class from the archive.
    core::ArchiveClassRegistry::registerClass<HVQSectionLocalMetadata>(
        std::string(HVQSectionLocalMetadata::archiveName));
    setupSectionLocalMetadataDictionary();
}

std::string HVQSectionLocalMetadataController::pathToLocalArchive()
{
    return core::joinPath(applicationSupportDirectoryURL().path(), localArchiveFileName);
}

std::shared_ptr<core::DispatchQueue> HVQSectionLocalMetadataController::serialQueue()
{
    // Serial: the one owner of m_sectionLocalMetadataDictionary and its archive.
    static auto queue = core::DispatchQueue::make("com.hovaquin.localMetadataQueue");
    return queue;
}

void HVQSectionLocalMetadataController::setupSectionLocalMetadataDictionary()
{
    serialQueue()->sync([&] {
        m_sectionLocalMetadataDictionary.clear();
        auto path = pathToLocalArchive();
        // Leaves the block, not just the test: without an archive the dictionary stays empty.
        if (!core::FileManager::defaultManager().fileExists(path))
            return;
        // The dictionary is archived as the array of its records, each keyed by its own name.
        auto bytes = core::readFile(path);
        // A failed read is put into the same Result type as a failed decode, so the one check
        // below covers both.
        auto list = bytes ? core::KeyedUnarchiver::unarchiveObjects<HVQSectionLocalMetadata>(*bytes)
                          : core::Result<std::vector<std::shared_ptr<HVQSectionLocalMetadata>>>(bytes.error());
        if (!list) {
            core::log::warning("The section metadata archive is unreadable: {}", list.error().localizedDescription());
            return;
        }
        for (auto& record : *list) {
            // The name is the key, so a null or nameless record has no place here. If two records
            // share a name, emplace keeps the first.
            if (record && !record->isNameless())
                m_sectionLocalMetadataDictionary.emplace(record->uniqueFeedName(), record);
        }
    });
}

std::shared_ptr<HVQSectionLocalMetadata> HVQSectionLocalMetadataController::metadataByUniqueFeedName(
    std::string const& uniqueFeedName)
{
    if (uniqueFeedName.empty())
        return nullptr;
    std::shared_ptr<HVQSectionLocalMetadata> record;
    serialQueue()->sync([&] {
        auto found = m_sectionLocalMetadataDictionary.find(uniqueFeedName);
        if (found != m_sectionLocalMetadataDictionary.end())
            record = found->second;
    });
    // The lookup block has ended by now, so the add may enter the queue again; from inside that
    // block it would wait for itself.
    if (!record) {
        // A feed seen for the first time counts as just refreshed.
        record = addLocalMetadataCreatedFromUniqueFeedName(uniqueFeedName);
        // The record is already in the dictionary at this point; its own mutex covers a queued
        // write that reads the date meanwhile.
        if (record)
            record->setLastUpdatedDate(core::Date::now());
    }
    return record;
}

std::shared_ptr<HVQSectionLocalMetadata> HVQSectionLocalMetadataController::addLocalMetadataCreatedFromUniqueFeedName(
    std::string const& uniqueFeedName)
{
    // An empty name gives a null record, which addLocalMetadata() ignores and the caller receives
    // as null.
    auto record = HVQSectionLocalMetadata::initWithUniqueFeedName(uniqueFeedName);
    addLocalMetadata(record);
    return record;
}

void HVQSectionLocalMetadataController::addLocalMetadata(std::shared_ptr<HVQSectionLocalMetadata> const& metadata)
{
    if (!metadata || metadata->isNameless())
        return;
    // emplace changes nothing when the name is already present, so the stored record and its date
    // are kept.
    serialQueue()->sync([&] { m_sectionLocalMetadataDictionary.emplace(metadata->uniqueFeedName(), metadata); });
}

bool HVQSectionLocalMetadataController::shouldForceFeedUpdateForUniqueFeedName(std::string const& uniqueFeedName)
{
    if (uniqueFeedName.empty())
        return false;
    // A feed without a record gets one dated now by this lookup, so its first check is made
    // against the current time. A stored record that has no date passes none on.
    auto record = metadataByUniqueFeedName(uniqueFeedName);
    return HVQDefaults::shouldUpdateFeedWithDate(record ? record->lastUpdatedDate() : std::nullopt);
}

void HVQSectionLocalMetadataController::cleanPersistenceUsingLatestFeedDictionary(
    core::Value const& latestFeedDictionary)
{
    // An empty dictionary would yield no names, and removal against no names would erase every
    // record.
    if (!latestFeedDictionary.isDictionary() || latestFeedDictionary.size() == 0)
        return;
    // Blogs and sections carry their names under different keys but share one dictionary here. The
    // two lists must be joined before the removal, as cleaning against one alone would erase the
    // records of the other.
    auto names = sectionNamesFromArray(latestFeedDictionary["blogs"], "blogName");
    auto sectionNames = sectionNamesFromArray(latestFeedDictionary["sections"], "sectionName");
    names.insert(names.end(), sectionNames.begin(), sectionNames.end());
    removeSectionsFromLocalDictionaryIfNotInArray(names);
}

std::vector<std::string> HVQSectionLocalMetadataController::sectionNamesFromArray(
    core::Value const& array, std::string_view key)
{
    std::vector<std::string> names;
    // A missing value or one that is not an array counts as no names.
    auto const* elements = array.asArray();
    if (!elements)
        return names;
    for (auto const& element : *elements) {
        // Elements of another type and empty names are passed over: with the key "blogName", a
        // dictionary naming a, a plain string and a dictionary with an empty name give just a.
        auto const* name = element.isDictionary() ? element[key].asString() : nullptr;
        if (name && !name->empty())
            names.emplace_back(*name);
    }
    return names;
}

void HVQSectionLocalMetadataController::removeSectionsFromLocalDictionaryIfNotInArray(
    std::vector<std::string> const& feedNames)
{
    serialQueue()->sync([&] {
        // Records a, b and c checked against the names b and d leave only b; d is not added, since
        // this step only removes.
        std::erase_if(m_sectionLocalMetadataDictionary, [&](auto const& entry) {
            return std::find(feedNames.begin(), feedNames.end(), entry.first) == feedNames.end();
        });
    });
}

void HVQSectionLocalMetadataController::persist()
{
    // Collects pointers, not copies of the records, so a date set before the queued block encodes
    // them is still written.
    std::vector<std::shared_ptr<HVQSectionLocalMetadata>> records;
    serialQueue()->sync([&] {
        for (auto const& [name, record] : m_sectionLocalMetadataDictionary)
            records.push_back(record);
    });
    if (records.empty())
        return;
    // Captures the records but not this, which the static pathToLocalArchive() makes possible, so
    // the write does not depend on the controller still existing. Being on the serial queue,
    // writes keep the order in which they were queued.
    serialQueue()->async([records = std::move(records)] {
        auto path = pathToLocalArchive();
        // Created here so the records outlive the process even on a fresh container.
        (void)core::FileManager::defaultManager().createDirectory(applicationSupportDirectoryURL().path(), true);
        auto bytes = core::KeyedArchiver::archivedDataWithRootObjects(records);
        // An encoding error skips the write, leaving the previous archive as it was, and reaches
        // the same log message as a failed write.
        auto written = bytes ? core::writeFileAtomically(path, *bytes) : core::Result<void>(bytes.error());
        if (!written)
            core::log::warning(
                "Could not write the section metadata archive: {}", written.error().localizedDescription());
    });
}

std::map<std::string, std::shared_ptr<HVQSectionLocalMetadata>>
HVQSectionLocalMetadataController::sectionLocalMetadataDictionary() const
{
    std::map<std::string, std::shared_ptr<HVQSectionLocalMetadata>> snapshot;
    // The map is copied but its records are shared: erasing from the snapshot leaves the
    // controller alone, while setting a date on a record is seen by both.
    serialQueue()->sync([&] { snapshot = m_sectionLocalMetadataDictionary; });
    return snapshot;
}
