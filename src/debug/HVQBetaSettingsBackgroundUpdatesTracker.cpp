/*
 * Keeps the log of background updates in memory, keyed by item ID, and mirrors it to one archive
 * file in the documents directory. The file is read once, when a tracker is constructed, and
 * rewritten as a whole after each change made through the tracker. Callers get shared pointers to
 * the records, so edits to a record are visible in the log at once but reach the file only with
 * the next save.
 */
#include "debug/HVQBetaSettingsBackgroundUpdatesTracker.h"

#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"

#include "platform/core/Container.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace {

// The log is saved as two parallel lists, in which equal positions belong together.
constexpr std::string_view keysKey = "NS.keys";
constexpr std::string_view objectsKey = "NS.objects";

}

// Has to run before a log is unarchived, since the archive names its classes. The once flag makes
// repeated calls harmless.
void registerBackgroundUpdateLogArchiveClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        core::ArchiveClassRegistry::registerClass<HVQBetaSettingsBackgroundUpdateItem>(
            std::string(HVQBetaSettingsBackgroundUpdateItem::className));
        core::ArchiveClassRegistry::registerClass<HVQBetaSettingsBackgroundUpdatesLog>(
            std::string(HVQBetaSettingsBackgroundUpdatesLog::className));
    });
}

HVQBetaSettingsBackgroundUpdatesLog::HVQBetaSettingsBackgroundUpdatesLog(core::KeyedUnarchiver& coder)
{
    auto keys = coder.decodeStrings(keysKey);
    auto objects = coder.decodeOwnedObjects<HVQBetaSettingsBackgroundUpdateItem>(objectsKey);
    // Stops at the shorter list, so three keys with two objects restore two entries. An object
    // that could not be decoded is skipped, and a repeated key keeps its last object.
    for (std::size_t i = 0; i < std::min(keys.size(), objects.size()); ++i)
        if (objects[i])
            items[keys[i]] = objects[i];
}

void HVQBetaSettingsBackgroundUpdatesLog::encodeWithCoder(core::KeyedArchiver& coder) const
{
    std::vector<std::string> keys;
    std::vector<std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem>> objects;
    // Both lists are filled in the same pass, which keeps their positions matched.
    for (auto const& [id, item] : items) {
        keys.push_back(id);
        objects.push_back(item);
    }
    coder.encodeStrings(keysKey, keys);
    coder.encodeObjects(objectsKey, objects);
}

std::shared_ptr<HVQBetaSettingsBackgroundUpdatesTracker> HVQBetaSettingsBackgroundUpdatesTracker::sharedTracker()
{
    // Guards the shared tracker and the path it was read from.
    static std::mutex mutex;
    static auto* tracker = new std::shared_ptr<HVQBetaSettingsBackgroundUpdatesTracker>();
    std::lock_guard lock(mutex);
    auto path = pathForPersistedBackgroundUpdatesTrackerWithArchiveFileName(HVQBackgroundUpdatesTrackerArchiveFileName);
    // If the documents path has changed, a new tracker is read from the new place. Holders of the
    // former one keep it alive through their own pointer.
    if (!*tracker || (*tracker)->fileArchivePath() != path)
        *tracker
            = std::make_shared<HVQBetaSettingsBackgroundUpdatesTracker>(HVQBackgroundUpdatesTrackerArchiveFileName);
    return *tracker;
}

HVQBetaSettingsBackgroundUpdatesTracker::HVQBetaSettingsBackgroundUpdatesTracker(std::string_view archiveFileName)
    : m_fileArchivePath(pathForPersistedBackgroundUpdatesTrackerWithArchiveFileName(archiveFileName))
{
    registerBackgroundUpdateLogArchiveClasses();
    std::error_code error;
    // No file, or a failed check, means an empty log.
    if (!std::filesystem::exists(m_fileArchivePath, error))
        return;
    // A damaged log starts empty: it is the testers' record, not the reader's.
    auto log = core::KeyedUnarchiver::unarchiveObjectWithFile<HVQBetaSettingsBackgroundUpdatesLog>(m_fileArchivePath);
    if (log.ok() && *log)
        m_items = std::move((*log)->items);
    else
        core::log::warning("background update log at {} could not be read; starting empty", m_fileArchivePath);
}

std::string HVQBetaSettingsBackgroundUpdatesTracker::pathForPersistedBackgroundUpdatesTrackerWithArchiveFileName(
    std::string_view name)
{
    return (std::filesystem::path(core::Container::documentsPath()) / std::string(name)).string();
}

bool HVQBetaSettingsBackgroundUpdatesTracker::shouldLogBackgroundUpdates()
{
    // Store builds never log, whatever the setting says.
    if (HVQConfiguration::isAppStore())
        return false;
    return HVQDefaults::feedConfigurableBooleanForKey(HVQBackgroundUpdatesTrackingEnabledKey, true);
}

// Writes the same key that shouldLogBackgroundUpdates() consults.
void HVQBetaSettingsBackgroundUpdatesTracker::setBackgroundUpdateTrackingEnabled(bool enabled)
{
    core::UserDefaults::standard().set(HVQBackgroundUpdatesTrackingEnabledKey, core::Value(enabled));
}

// Trims the log, then adds and saves a new record right away, so an update that never finishes
// still leaves a trace. The caller completes the returned record and passes it to
// persistBackgroundUpdateItem(). As trimming comes first, the log can hold one more than
// maximumItems until the next call.
std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem>
HVQBetaSettingsBackgroundUpdatesTracker::newBackgroundUpdateItemWithType(std::int32_t type)
{
    applyLimitToCurrentArrayOfItemsAndPersist();
    auto item = std::make_shared<HVQBetaSettingsBackgroundUpdateItem>();
    item->setUpdateType(type);
    m_items[item->itemID()] = item;
    persist();
    return item;
}

void HVQBetaSettingsBackgroundUpdatesTracker::persistBackgroundUpdateItem(
    std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem> const& item)
{
    if (!item)
        return;
    // A record with the same ID is replaced, so saving again after an edit adds no duplicate.
    m_items[item->itemID()] = item;
    persist();
}

std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem> HVQBetaSettingsBackgroundUpdatesTracker::itemWithID(
    std::string const& itemID) const
{
    auto found = m_items.find(itemID);
    return found == m_items.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem>>
HVQBetaSettingsBackgroundUpdatesTracker::backgroundUpdates() const
{
    std::vector<std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem>> sorted;
    sorted.reserve(m_items.size());
    for (auto const& [id, item] : m_items)
        sorted.push_back(item);
    // A record without a date counts as 0 seconds and so sorts behind those dated after 1970.
    auto seconds
        = [](auto const& item) { return item->timestamp() ? item->timestamp()->timeIntervalSince1970() : 0.0; };
    // Newest first; records with equal times keep the order of the map.
    std::stable_sort(
        sorted.begin(), sorted.end(), [&](auto const& a, auto const& b) { return seconds(a) > seconds(b); });
    return sorted;
}

void HVQBetaSettingsBackgroundUpdatesTracker::clearAllUpdates()
{
    m_items.clear();
    persist();
}

void HVQBetaSettingsBackgroundUpdatesTracker::persist() const
{
    auto log = std::make_shared<HVQBetaSettingsBackgroundUpdatesLog>();
    // Copies the map but shares the records, so their current state is what gets written.
    log->items = m_items;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(m_fileArchivePath).parent_path(), error);
    // A failed write is only logged; the log in memory stays complete and the next change tries
    // again.
    if (auto written = core::KeyedArchiver::archiveRootObject(log, m_fileArchivePath); !written)
        core::log::warning("background update log not written: {}", written.error().localizedDescription());
}

void HVQBetaSettingsBackgroundUpdatesTracker::applyLimitToCurrentArrayOfItemsAndPersist()
{
    if (m_items.size() <= maximumItems)
        return;
    auto sorted = backgroundUpdates();
    // The list is newest first, so everything from index maximumItems on is oldest. With a limit
    // of 3 and 5 records, indexes 3 and 4 go. The loop walks the sorted copy, so erasing from the
    // map does not disturb it.
    for (std::size_t i = maximumItems; i < sorted.size(); ++i)
        m_items.erase(sorted[i]->itemID());
    persist();
}
