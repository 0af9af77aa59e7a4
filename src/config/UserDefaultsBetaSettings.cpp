/*
 * Reads, writes and removes debug overrides in user defaults, with every access going through the
 * one function that derives the override key, so that readers and writers agree on it.
 */
#include "config/UserDefaultsBetaSettings.h"

#include "platform/core/UserDefaults.h"

std::string betaOverrideKeyForKey(std::string_view key)
{
    std::string overrideKey(key);
    overrideKey += BetaOverrideKeySuffix;
    return overrideKey;
}

bool feedToggleBetaOverrideExistsForKey(core::UserDefaults const& defaults, std::string_view key)
{
    // A stored false also counts as existing, which the boolean reader alone could not tell from
    // no override.
    return !defaults.objectForKey(betaOverrideKeyForKey(key)).isNull();
}

bool feedToggleBetaOverrideIsDisabledForKey(core::UserDefaults const& defaults, std::string_view key)
{
    return defaults.boolForKey(betaOverrideKeyForKey(key));
}

void setFeedToggleBetaOverrideForKey(core::UserDefaults& defaults, std::string_view key, bool disabled)
{
    defaults.set(betaOverrideKeyForKey(key), core::Value(disabled));
}

void setFeedToggleBetaOverrideForKeyNumber(
    core::UserDefaults& defaults, std::string_view key, core::Value const& number)
{
    // The value is stored as the number it is, not turned into a boolean.
    if (number.isNumber())
        defaults.set(betaOverrideKeyForKey(key), number);
}

void removeFeedToggleBetaOverrideForKey(core::UserDefaults& defaults, std::string_view key)
{
    defaults.remove(betaOverrideKeyForKey(key));
}
