#pragma once

#include "debug/HVQBetaSettingsBackgroundUpdateItem.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view HVQBackgroundUpdatesTrackerArchiveFileName
    = "HVQBetaSettingsBackgroundUpdatesTrackerArchive.arc";
inline constexpr std::string_view HVQBackgroundUpdatesTrackingEnabledKey
    = "HVQDDefaultsBackgroundUpdatesTrackingEnabled";

// The testers' log of background updates, one archive in Documents that is
// rewritten whole on every change. At most 100 records are kept before a
// new one is added. Main thread only.
class HVQBetaSettingsBackgroundUpdatesTracker {
public:
    static constexpr std::size_t maximumItems = 100;

    // The tracker of the current container's Documents folder (a test that
    // moves the container gets a new one).
    static std::shared_ptr<HVQBetaSettingsBackgroundUpdatesTracker> sharedTracker();
    explicit HVQBetaSettingsBackgroundUpdatesTracker(std::string_view archiveFileName);

    static std::string pathForPersistedBackgroundUpdatesTrackerWithArchiveFileName(std::string_view name);
    // Never in store builds; otherwise the tester's switch, on by default.
    static bool shouldLogBackgroundUpdates();
    static void setBackgroundUpdateTrackingEnabled(bool enabled);

    // A new record of the type, registered and written.
    std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem> newBackgroundUpdateItemWithType(std::int32_t type);
    // Stores the record under its ID (replacing the earlier one) and writes.
    void persistBackgroundUpdateItem(std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem> const& item);
    std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem> itemWithID(std::string const& itemID) const;
    // Newest first.
    std::vector<std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem>> backgroundUpdates() const;
    std::size_t count() const { return m_items.size(); }
    void clearAllUpdates();
    void persist() const;
    void applyLimitToCurrentArrayOfItemsAndPersist();

    std::string const& fileArchivePath() const { return m_fileArchivePath; }

private:
    std::string m_fileArchivePath;
    std::map<std::string, std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem>> m_items;
};

// The archive's root: the records by ID.
class HVQBetaSettingsBackgroundUpdatesLog : public core::Coding {
public:
    static constexpr std::string_view className = "HVQBetaSettingsBackgroundUpdatesLog";

    HVQBetaSettingsBackgroundUpdatesLog() = default;
    explicit HVQBetaSettingsBackgroundUpdatesLog(core::KeyedUnarchiver& coder);

    std::map<std::string, std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem>> items;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
};

void registerBackgroundUpdateLogArchiveClasses();
