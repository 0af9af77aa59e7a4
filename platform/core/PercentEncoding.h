#pragma once

#include "platform/core/CharacterSet.h"

#include <optional>
#include <string>
#include <string_view>

namespace core {

// Escapes every UTF-8 byte of a code point outside allowed as %XX (upper-case
// hexadecimal). Bytes that are not UTF-8 are always escaped.
std::string addingPercentEncoding(std::string_view utf8, CharacterSet const& allowed);
// Undoes %XX escapes. A "%" without two hexadecimal digits, or bytes that are
// not UTF-8 once decoded, give nothing. "+" stays "+".
std::optional<std::string> removingPercentEncoding(std::string_view text);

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
