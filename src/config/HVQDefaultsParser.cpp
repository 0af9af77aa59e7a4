/*
 * Stores a delivered remote configuration in the user defaults and tells the rest of the app about
 * it. A table file in the bundle names the keys that are copied as they are and the type each must
 * have; a few other keys have their own update functions. updateDefaultsFromDictionary() runs
 * these steps in order, synchronizes, then calls the hooks and posts a notification. A value of
 * the wrong type is logged and leaves the stored one alone, while a missing value is kept or
 * removed depending on the key. The table is cached behind tableMutex.
 */
#include "config/HVQDefaultsParser.h"

#include "config/BundlePropertyList.h"
#include "config/HVQConfigHooks.h"
#include "config/HVQDefaults.h"
#include "foundation/DictionaryAdditions.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"
#include "platform/core/UserDefaults.h"

#include <mutex>

namespace {

core::UserDefaults& standard() { return core::UserDefaults::standard(); }

// The table file, read once; guarded by tableMutex.
std::mutex tableMutex;
// The outer optional says whether a read was tried, the inner one whether it gave a dictionary. A
// failed read is therefore remembered too and not repeated until resetForTesting().
std::optional<std::optional<core::Value>> loadedTable;

std::optional<core::Value> readTable() { return bundlePropertyListDictionary("HVQDefaultsFeedToggleTableData"); }

std::optional<core::Value> table()
{
    // Held during the read, so two first callers cannot both load the file. The result is returned
    // by value, which lets callers use it after the lock is released.
    std::lock_guard lock(tableMutex);
    if (!loadedTable)
        loadedTable = readTable();
    return *loadedTable;
}

// JSON nulls have no place in a property list; a dictionary entry or array
// element that is null is left out rather than losing the whole value.
core::Value withoutNulls(core::Value const& value)
{
    // Works through nested values: {"a": null, "b": [1, null, 2]} becomes {"b": [1, 2]}. Elements
    // after a dropped null move up, so array positions are not kept.
    if (auto const* array = value.asArray()) {
        core::Array copy;
        copy.reserve(array->size());
        for (auto const& element : *array) {
            if (!element.isNull())
                copy.push_back(withoutNulls(element));
        }
        return core::Value(std::move(copy));
    }
    if (auto const* dictionary = value.asDictionary()) {
        core::Dictionary copy;
        for (auto const& [key, element] : *dictionary) {
            if (!element.isNull())
                copy.append(key, withoutNulls(element));
        }
        return core::Value(std::move(copy));
    }
    return value;
}

}

bool HVQDefaultsParser::CopiedKey::admits(core::Value const& value) const
{
    switch (kind) {
    case Kind::Number:
        return value.isNumber();
    case Kind::String:
        return value.isString();
    case Kind::Dictionary:
        return value.isDictionary();
    case Kind::Array:
        return value.isArray();
    }
    return false;
}

namespace {

void ignoreWrongType(std::string_view key, core::Value const& value)
{
    core::log::warning("remote configuration: {} is a {}; the stored value stays", key, core::typeName(value.type()));
}

void copyGenericValues(core::Dictionary const& configuration)
{
    for (auto const& copied : HVQDefaultsParser::copiedKeys()) {
        core::Value const* value = configuration.find(copied.key);
        // A missing or null key keeps what an earlier configuration stored. Null is sorted out
        // before admits(), which would otherwise report it as a wrong type.
        if (!value || value->isNull())
            continue;
        if (!copied.admits(*value)) {
            ignoreWrongType(copied.key, *value);
            continue;
        }
        standard().set(copied.key, withoutNulls(*value));
    }
}

void updateSearchProvider(core::Dictionary const& configuration)
{
    core::Value const* value = configuration.find(HVQRemoteSearchProviderKey);
    if (!value || value->isNull())
        return;
    auto const* provider = value->asString();
    if (!provider) {
        ignoreWrongType(HVQRemoteSearchProviderKey, *value);
        return;
    }
    // Letter case is ignored: "CSE" is stored as 0 and "Off" as 2, and any other text, even an
    // empty one, as 1. HVQDefaults::searchProvider() returns these numbers.
    std::string const lower = core::lowercased(*provider);
    std::int64_t const stored = lower == "cse" ? 0 : lower == "off" ? 2 : 1;
    standard().set(HVQDefaultsSearchProviderKey, core::Value(stored));
}

void updateAffiliateTracker(core::Dictionary const& configuration)
{
    // Unlike the copied keys, a missing or null value here removes the stored one, so the
    // configuration can withdraw the setting by leaving it out.
    core::Value const* value = configuration.find(HVQAffiliateTrackerDisabledKey);
    if (!value || value->isNull())
        standard().remove(HVQAffiliateTrackerDisabledKey);
    else if (value->isNumber())
        standard().set(HVQAffiliateTrackerDisabledKey, *value);
    else
        ignoreWrongType(HVQAffiliateTrackerDisabledKey, *value);
    // Posted in every case, including when the value was of the wrong type and nothing changed.
    core::postNotificationOnMainQueue(HVQAffiliateTrackerDefaultUpdatedNotification);
}

void withdrawInternationalEditionIfNeeded()
{
    // Goes through the boolean reader, so outside store builds a tester's override can keep the
    // international edition. With no value at all the feed counts as disabled and the reader is
    // moved to the US edition.
    if (HVQDefaults::internationalFeedIsEnabled() || !HVQDefaults::currentEditionIsInternational())
        return;
    // setCurrentEdition() only stores, so the notification has to be posted here, after the new
    // edition is in place.
    HVQDefaults::setCurrentEdition(HVQDefaults::EditionUS);
    HVQDefaults::postEditionSelected(HVQDefaults::EditionUS);
}

}

void HVQDefaultsParser::updateDefaultsFromDictionary(
    core::Dictionary const& configuration, std::optional<core::Date> serverDate)
{
    // The generic copy comes first, so the special updates have the last word on a key that the
    // table also lists.
    copyGenericValues(configuration);
    updateBlogsMappingFromDictionary(configuration);
    updateSearchProvider(configuration);
    updateAffiliateTracker(configuration);
    updateWatchFeedURLValueFromDictionary(configuration);
    updateWatchFeedUpdateIntervalValueFromDictionary(configuration);
    // Positive when the server is ahead: a server time of 1000 against a device time of 990 stores
    // 10. Without a server date the previous difference stays.
    if (serverDate)
        HVQDefaults::setServerTimeDifference(serverDate->timeIntervalSince1970() - core::Clock::nowSeconds());
    // Has to follow the copying above, because it decides by the stored values and must see the
    // new ones.
    withdrawInternationalEditionIfNeeded();
    standard().synchronize();

    // The hooks run after the defaults are written, so they can read the new values from the
    // store.
    auto const hooks = HVQConfigHooks::current();
    if (auto const* versions = dictionaryForKey(configuration, HVQRemoteVersionsKey))
        hooks.updateVersionInformationFromDictionary(*versions);
    if (auto const* updates = arrayForKey(configuration, HVQRemoteMandatoryUpdatesKey))
        hooks.populateUpdatesWithUpdates(*updates);
    hooks.syncSavedArticlesWithFeedDefaults();
    for (auto const& applied : hooks.remoteConfigurationApplied)
        applied(configuration);

    // Queued last, once every hook has returned.
    core::postNotificationOnMainQueue(HVQDefaultsUpdatedFromFeedNotification);
}

void HVQDefaultsParser::updateBlogsMappingFromDictionary(core::Dictionary const& configuration)
{
    core::Value const* categories = configuration.find(HVQRemoteBlogCategoriesKey);
    if (!categories || categories->isNull())
        return;
    if (!categories->isArray()) {
        ignoreWrongType(HVQRemoteBlogCategoriesKey, *categories);
        return;
    }
    // The array is stored inside a dictionary under its remote key, so a reader of
    // HVQDefaultsBlogConfigurationKey must look up HVQRemoteBlogCategoriesKey in it to reach the
    // categories.
    core::Dictionary mapping;
    mapping.set(std::string(HVQRemoteBlogCategoriesKey), withoutNulls(*categories));
    standard().set(HVQDefaultsBlogConfigurationKey, core::Value(std::move(mapping)));
}

void HVQDefaultsParser::updateWatchFeedURLValueFromDictionary(core::Dictionary const& configuration)
{
    // These values go to the shared container's defaults rather than the standard ones; without a
    // container there is nothing to update.
    auto group = HVQConfigHooks::current().sharedContainerDefaults();
    if (!group)
        return;
    core::Value const* value = configuration.find(HVQWatchFeedURLKey);
    if (value && !value->isNull() && !value->isString()) {
        ignoreWrongType(HVQWatchFeedURLKey, *value);
        return;
    }
    // At this point the value is missing, null or a string. A non-empty string is stored, and the
    // rest remove the old URL.
    auto const* url = value ? value->asString() : nullptr;
    if (url && !url->empty())
        group->set(HVQWatchFeedURLKey, core::Value(*url));
    else
        group->remove(HVQWatchFeedURLKey);
}

void HVQDefaultsParser::updateWatchFeedUpdateIntervalValueFromDictionary(core::Dictionary const& configuration)
{
    auto group = HVQConfigHooks::current().sharedContainerDefaults();
    if (!group)
        return;
    core::Value const* value = configuration.find(HVQWatchFeedUpdateIntervalKey);
    if (!value || value->isNull())
        group->remove(HVQWatchFeedUpdateIntervalKey);
    else if (value->isNumber())
        group->set(HVQWatchFeedUpdateIntervalKey, *value);
    else
        ignoreWrongType(HVQWatchFeedUpdateIntervalKey, *value);
}

// Gives nullopt both when the table could not be read and when it has no "sections" array.
std::optional<core::Array> HVQDefaultsParser::feedToggleTableSections()
{
    auto const file = table();
    if (!file)
        return std::nullopt;
    if (auto const* sections = arrayForKey(*file, "sections"))
        return *sections;
    return std::nullopt;
}

std::vector<HVQDefaultsParser::CopiedKey> HVQDefaultsParser::copiedKeys()
{
    // Collects the section rows first, then the "values" entries. Duplicates are kept: a key
    // listed under two types is checked once for each, and the entry that does not fit logs a
    // warning.
    std::vector<CopiedKey> keys;
    auto const file = table();
    if (!file)
        return keys;
    if (auto const* sections = arrayForKey(*file, "sections")) {
        for (auto const& section : *sections) {
            auto const* rows = arrayForKey(section, "rows");
            if (!rows)
                continue;
            for (auto const& row : *rows) {
                // Toggles and numbers alike are numbers in the configuration.
                if (auto const* key = stringForKey(row, "key"); key && !key->empty())
                    keys.push_back({ std::string(*key), CopiedKey::Kind::Number });
            }
        }
    }
    if (auto const* values = arrayForKey(*file, "values")) {
        for (auto const& value : *values) {
            auto const* key = stringForKey(value, "key");
            auto const* type = stringForKey(value, "type");
            // An entry without a key or type is skipped silently, while an unknown type is logged.
            // "number" counts as unknown here, since numeric keys belong in the section rows.
            if (!key || key->empty() || !type)
                continue;
            if (*type == "string")
                keys.push_back({ std::string(*key), CopiedKey::Kind::String });
            else if (*type == "dictionary")
                keys.push_back({ std::string(*key), CopiedKey::Kind::Dictionary });
            else if (*type == "array")
                keys.push_back({ std::string(*key), CopiedKey::Kind::Array });
            else
                core::log::warning("HVQDefaultsFeedToggleTableData.plist: {} has the unknown type {}", *key, *type);
        }
    }
    return keys;
}

void HVQDefaultsParser::resetForTesting()
{
    std::lock_guard lock(tableMutex);
    // Clears the outer optional, so the next table() call reads the file again.
    loadedTable.reset();
}
