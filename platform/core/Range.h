#pragma once

#include <cstddef>

namespace core {

// The location every "not found" range and index carries. It is the 32-bit
// value on purpose: indexes are kept in 32-bit fields and compared with it.
inline constexpr std::size_t NotFound = 2147483647;

// A span of UTF-16 code units, as the platform's ranges count them.
struct Range {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool contains(std::size_t index) const { return index >= location && index < end(); }
    bool found() const { return location != NotFound; }
    bool operator==(Range const&) const = default;

    static constexpr Range notFound() { return Range { NotFound, 0 }; }
};

}
