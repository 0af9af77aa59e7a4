#pragma once

#include "platform/core/Result.h"
#include "platform/core/Value.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

struct JsonWriteOptions {
    bool pretty = false; // two-space indents, "key" : value
    bool sortKeys = false; // keys in byte order instead of insertion order
};

// JSON in and out of Value, as the platform's serializer does it.
//
// Reading accepts any value at the top level (not only arrays and
// dictionaries). Booleans become boolean-kind numbers; integers that fit a
// signed 64 bits stay integers, larger ones (from 2^63) become reals, and
// reals too small to hold read as zero; a repeated key keeps the
// position of its first appearance and the value of its last. Input must be
// UTF-8 (a leading byte-order mark is skipped) and nest at most maxDepth
// arrays and dictionaries. A failure is an
// Error of errorDomain and errorCode whose user info carries the byte offset
// under errorIndexKey.
//
// Writing: strings are escaped (quote, backslash, control characters,
// U+2028 and U+2029; invalid UTF-8 becomes U+FFFD), integers are exact and
// reals are written in their shortest round-trip form, with a fraction when
// whole (1.0), so they read back as reals. Values nested however deep are
// written without deep recursion. Values JSON cannot
// hold (non-finite numbers, data, dates, UIDs) are written as null, and
// isValidJSONObject answers false for anything containing one.
class Json {
public:
    static constexpr std::string_view errorDomain = "NSCocoaErrorDomain";
    static constexpr std::int64_t errorCode = 3840;
    static constexpr std::string_view errorIndexKey = "NSJSONSerializationErrorIndex";
    static constexpr std::size_t maxDepth = 512;

    static Result<Value> parse(std::string_view bytes);
    static std::string write(Value const&, JsonWriteOptions = {});
    // True when write() would represent every part of the value faithfully.
    // Unlike the platform, a lone string, number or null also counts, so a
    // caller can test the members of a dictionary one at a time.
    static bool isValidJSONObject(Value const&);
};

}
