#pragma once

#include "platform/core/Result.h"
#include "platform/core/Value.h"

#include <string_view>

namespace core {

// A strict reader of the binary property-list format ("bplist00"), for
// bytes from outside: the header, trailer, offset table, every offset, count
// and object reference are checked against the bounds before use, an object
// that contains itself is refused (property lists are trees; keyed archives
// refer to objects through UIDs, which are plain values here), nesting is
// capped, and strings (ASCII or UTF-16BE) come out as UTF-8. Objects shared
// by several parents are decoded once and shared.
class BinaryPropertyList {
public:
    static constexpr std::size_t maxDepth = 512;

    static bool hasHeader(std::string_view bytes) { return bytes.substr(0, 8) == "bplist00"; }
    static Result<Value> read(std::string_view bytes);
    // Writes every kind the reader reads; equal strings are stored once,
    // and a shared array, dictionary or data (one value held by several
    // parents) is one object with several references.
    // Null, invalid UTF-8, UIDs beyond 32 bits and nesting deeper than
    // maxDepth are refused.
    static Result<std::string> write(Value const&);
};

}
