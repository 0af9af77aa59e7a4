#pragma once

#include "platform/core/CharacterSet.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

// Escapes every UTF-8 byte of a code point outside allowed as %XX (upper-case
// hexadecimal). Bytes that are not UTF-8 are always escaped.
std::string addingPercentEncoding(std::string_view utf8, CharacterSet const& allowed);
// Undoes %XX escapes. A "%" without two hexadecimal digits, or bytes that are
// not UTF-8 once decoded, give nothing. "+" stays "+".
std::optional<std::string> removingPercentEncoding(std::string_view text);

using FormFields = std::vector<std::pair<std::string, std::string>>;
// The fields of a query or an application/x-www-form-urlencoded body, in
// order: "+" reads as a space, then %XX escapes are undone; a pair without "="
// is a name with an empty value. A field without a name, or whose name or
// value has a bad escape or is not UTF-8 once decoded, is left out: its value
// is not what the sender wrote, and an empty one in its place could stand for
// a value the sender never gave.
FormFields formFields(std::string_view text);
// The first value of each name of formFields(text).
std::map<std::string, std::string> firstFormValues(std::string_view text);
// For a sender that must write well-formed forms: nothing unless every pair
// has a name and an "=" and reads; an empty text has no fields.
std::optional<FormFields> strictFormFields(std::string_view text);

// The three escaping flavours the app uses.
// Legacy: escapes only what may appear nowhere in a URL (space, control
// characters, '"', '%', '<', '>', '[', '\', ']', '^', '`', '{', '|', '}' and
// non-ASCII); "?&=/:,#" stay.
CharacterSet legacyAllowed();
// URI component: only letters, digits and "-._~" stay.
CharacterSet uriComponentAllowed();
// The query's allowed characters without the given ones (the app removes "&=").
CharacterSet queryAllowedMinus(std::string_view characters);

std::string escapeLegacy(std::string_view utf8);
std::string escapeURIComponent(std::string_view utf8);
// A query name or value: query-allowed minus "&" and "=".
std::string escapeQueryValue(std::string_view utf8);

}
