#pragma once

#include "platform/core/Value.h"

#include <string>
#include <string_view>

// Typed reads of decoded dictionaries. Every reader of outside data goes
// through them, so a value of another type (JSON null included) counts as
// absent instead of being misread. The results point into the dictionary and
// live as long as it does; temporaries are refused so nothing dangles.
// A Value receiver that is not a dictionary has no values.

core::String const* stringForKey(core::Dictionary const&, std::string_view key);
core::String const* stringForKey(core::Value const&, std::string_view key);
// A number, JSON booleans included.
core::Value const* numberForKey(core::Dictionary const&, std::string_view key);
core::Value const* numberForKey(core::Value const&, std::string_view key);
core::Array const* arrayForKey(core::Dictionary const&, std::string_view key);
core::Array const* arrayForKey(core::Value const&, std::string_view key);
core::Dictionary const* dictionaryForKey(core::Dictionary const&, std::string_view key);
core::Dictionary const* dictionaryForKey(core::Value const&, std::string_view key);
// Any value but null.
core::Value const* objectOrNilForKey(core::Dictionary const&, std::string_view key);
core::Value const* objectOrNilForKey(core::Value const&, std::string_view key);

core::String const* stringForKey(core::Dictionary&&, std::string_view) = delete;
core::String const* stringForKey(core::Value&&, std::string_view) = delete;
core::Value const* numberForKey(core::Dictionary&&, std::string_view) = delete;
core::Value const* numberForKey(core::Value&&, std::string_view) = delete;
core::Array const* arrayForKey(core::Dictionary&&, std::string_view) = delete;
core::Array const* arrayForKey(core::Value&&, std::string_view) = delete;
core::Dictionary const* dictionaryForKey(core::Dictionary&&, std::string_view) = delete;
core::Dictionary const* dictionaryForKey(core::Value&&, std::string_view) = delete;
core::Value const* objectOrNilForKey(core::Dictionary&&, std::string_view) = delete;
core::Value const* objectOrNilForKey(core::Value&&, std::string_view) = delete;

// A copy in which every null, at any depth of nested dictionaries and
// arrays, is the empty string.
core::Dictionary dictionaryByReplacingNullsWithEmptyStrings(core::Dictionary const&);
core::Value dictionaryByReplacingNullsWithEmptyStrings(core::Value const&);

// A copy without the values that cannot be written as JSON (data, dates,
// numbers that are not finite, and containers holding any of them).
core::Dictionary safeJSONDictionary(core::Dictionary const&);
