#include "foundation/ArrayAdditions.h"

#include <array>
#include <cstdint>
#include <functional>

namespace {

// A fixed table of locks picked by address: objects that share a slot only
// wait for each other a little longer, and no entry outlives its object.
constexpr std::size_t lockCount = 64;

std::array<std::recursive_mutex, lockCount>& locks()
{
    static std::array<std::recursive_mutex, lockCount> table;
    return table;
}

}

std::unique_lock<std::recursive_mutex> lockObject(void const* object)
{
    auto slot = std::hash<void const*> {}(object);
    slot ^= slot >> 7; // vectors are aligned, so the low bits say little
    return std::unique_lock<std::recursive_mutex>(locks()[slot % lockCount]);
}

namespace foundation_detail {

std::mt19937& randomEngine()
{
    thread_local std::mt19937 engine { std::random_device {}() };
    return engine;
}

}
