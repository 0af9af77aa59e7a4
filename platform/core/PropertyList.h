#pragma once

#include "platform/core/Result.h"
#include "platform/core/Value.h"

#include <string>
#include <string_view>

namespace core {

enum class PropertyListFormat { Xml, Binary };

// Property lists in and out of Value, as the platform's serializer does it:
// dictionaries with string keys, arrays, strings, integers, reals,
// booleans (kept as boolean-kind numbers), dates (stored as seconds from
// 2001), data and UIDs (32 bits, as archives number their objects). Null is
// no property-list value: writing a value containing one is an Error, as is
// invalid UTF-8 or a wider UID; XML also refuses strings with characters
// XML 1.0 cannot carry (NUL and most control characters) and keeps whole
// seconds of dates. Integers above 2^63 read from a file become reals.
class PropertyList {
public:
    static constexpr std::string_view errorDomain = "NSCocoaErrorDomain";
    static constexpr std::int64_t errorCode = 3840; // read: corrupt
    static constexpr std::int64_t writeErrorCode = 3851; // write: invalid value
    static constexpr std::size_t maxDepth = 512;

    // Detects the format: binary by its header, else XML.
    static Result<Value> read(std::string_view bytes);
    static Result<std::string> write(Value const&, PropertyListFormat);
};

}
