#pragma once

#include "platform/core/Result.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace core {

using StringsTable = std::unordered_map<std::string, std::string>;

// Reads a localized-strings file: entries `"key" = "value";` (or `"key";`,
// whose value is the key), comments in /* */ and //, C escapes and \Uxxxx
// UTF-16 escapes, UTF-8 or UTF-16 with a byte-order mark. A repeated key:
// the last wins. A syntax error gives an Error naming the line.
Result<StringsTable> parseStringsFile(std::string_view bytes);

}
