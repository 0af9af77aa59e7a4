#pragma once

#include "platform/core/Result.h"
#include "platform/core/Value.h"

#include <string_view>

namespace core {

// The XML property-list format, read and written by us: the reader takes
// UTF-8 text only, expands no entities beyond XML's five and character
// references, never loads anything external, and caps nesting; the writer
// keeps every date the platform can hold (whole seconds, as XML does).
class XmlPropertyList {
public:
    static constexpr std::size_t maxDepth = 512;

    static Result<Value> read(std::string_view text);
    // Refuses null, UIDs beyond 32 bits, strings XML 1.0 cannot carry
    // (NUL and most other control characters, invalid UTF-8), and values
    // whose shared parts would be repeated past a limit (XML has no
    // references, so sharing levels would expand exponentially).
    static Result<std::string> write(Value const&);
};

}
