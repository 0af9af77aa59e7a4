#pragma once

#include "platform/core/Value.h"

#include <string>
#include <string_view>

namespace core {
class UserDefaults;
}

// Debug overrides of feed-configurable values. An override lives beside the
// remote value, under the value's key followed by "BetaOverride", and never
// changes it. Which readers honour an override is HVQDefaults' business.

inline constexpr std::string_view BetaOverrideKeySuffix = "BetaOverride";

std::string betaOverrideKeyForKey(std::string_view key);

// Whether any object is stored under the override key.
bool feedToggleBetaOverrideExistsForKey(core::UserDefaults const&, std::string_view key);
// The override's boolean; NO when there is none.
bool feedToggleBetaOverrideIsDisabledForKey(core::UserDefaults const&, std::string_view key);
void setFeedToggleBetaOverrideForKey(core::UserDefaults&, std::string_view key, bool disabled);
// Only a number is stored; anything else changes nothing.
void setFeedToggleBetaOverrideForKeyNumber(core::UserDefaults&, std::string_view key, core::Value const& number);
void removeFeedToggleBetaOverrideForKey(core::UserDefaults&, std::string_view key);
