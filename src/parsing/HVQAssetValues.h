#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small readings shared by the asset, article, media and interactive
// readers. Every one of them takes outside data and never fails: a value of
// another type, or one that does not fit, reads as absent.
namespace asset_values {

// A number's value as an asset id. Reals are truncated; a real that is not
// finite or lies beyond the signed 64-bit range has no id.
std::optional<std::int64_t> idFromNumber(core::Value const* number);
// The id of the number under key ("data_id" and friends).
std::optional<std::int64_t> idForKey(core::Value const& dictionary, std::string_view key);

// The decimal text of a number, as the platform writes it ("12", "12.5").
std::string decimalString(core::Value const& number);
// Whether text is decimalString(number), without making it for the usual
// whole numbers.
bool isDecimalStringOf(std::string_view text, core::Value const& number);

// A stable 32-bit hash of a string (FNV-1a over its UTF-8 bytes).
std::uint32_t stringHash(std::string_view text);
// A string of decimal digits only (the empty one counts, giving 0) is its
// signed 64-bit value, none when it is too large; any other string its hash.
// Tags and social-post keys go through this one function, so they meet.
std::optional<std::int64_t> idFromString(std::string_view text);

// A raw value read as a boolean: a number by its value, a string by the
// platform's reading of strings, anything else NO.
bool rawBoolValue(core::Value const* value);
// A number that is present and true.
bool numberIsTrue(core::Value const* number);

// The string under key, "" when absent or of another type.
std::string string(core::Value const& dictionary, std::string_view key);
std::string string(core::Dictionary const& dictionary, std::string_view key);
// The same without a copy, for comparing; it lives as long as the dictionary.
std::string_view stringView(core::Value const& dictionary, std::string_view key);

// A crop list as the parser configuration holds it.
inline std::vector<std::string> const& cropNames(std::vector<std::string> const& names) { return names; }
inline std::vector<std::string> const& cropNames(std::optional<std::vector<std::string>> const& names)
{
    static std::vector<std::string> const none;
    return names ? *names : none;
}

}
