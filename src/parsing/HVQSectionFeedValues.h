#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class HVQKAPIAsset;

// Readings of the section feed's values shared by the section, group,
// package and content-group readers. They take outside data and never fail.
namespace section_feed_values {

// The string under key, none when absent or of another JSON type.
core::String const* string(core::Value const& dictionary, std::string_view key);
// The string under key when it is present and not empty.
core::String const* nonEmptyString(core::Value const& dictionary, std::string_view key);
// A number's truth value; absent or of another type is false.
bool flag(core::Value const& dictionary, std::string_view key);
// The value under key when it is of that JSON type, else none.
core::Value const* number(core::Value const& dictionary, std::string_view key);
core::Value const* object(core::Value const& dictionary, std::string_view key);
core::Array const* array(core::Value const& dictionary, std::string_view key);

// A number as an asset id, read as the asset documents' "data_id" is.
std::optional<std::int64_t> assetIDFromNumber(core::Value const& number);
// Whether the asset's id is numerically equal to the number.
bool assetHasID(HVQKAPIAsset const& asset, core::Value const& number);

// The leading decimal number of a string, 0 when it has none, as the
// platform's string-to-number readings go ("12.5px" is 12.5, "x" is 0).
double floatValue(std::string_view text);
// The leading integer of a string, 0 when it has none; clamped to the range.
std::int64_t integerValue(std::string_view text);
// The same of the string under key; absent or not a string is 0.
double floatValueForKey(core::Value const& dictionary, std::string_view key);
std::int64_t integerValueForKey(core::Value const& dictionary, std::string_view key);

}
