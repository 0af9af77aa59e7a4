/*
 * Draws random numbers from one 64-bit Mersenne Twister that the whole process shares behind one
 * lock, so a draw on one thread advances the sequence the others see.
 */
#include "platform/core/Random.h"

#include <mutex>
#include <random>

namespace core {

namespace {

    std::mt19937_64 seededFromSystem()
    {
        std::random_device device;
        std::seed_seq seed { device(), device(), device(), device() };
        return std::mt19937_64(seed);
    }

    std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }

    // Guarded by mutex().
    std::mt19937_64& engine()
    {
        static std::mt19937_64 e = seededFromSystem();
        return e;
    }

}

std::uint64_t Random::next()
{
    std::lock_guard lock(mutex());
    return engine()();
}

std::uint32_t Random::uniformBelow(std::uint32_t n)
{
    if (n < 2)
        return 0;
    // Reject the top part of the range that would favour small values.
    std::uint64_t const limit = UINT64_MAX - (UINT64_MAX % n + 1) % n;
    // The engine is called directly, not through next(), which would lock this same non-recursive
    // mutex again.
    std::lock_guard lock(mutex());
    for (;;) {
        std::uint64_t value = engine()();
        // For n = 3 one of the 2^64 values is left over, so limit is 2^64 - 2 and only 2^64 - 1 is
        // drawn again.
        if (value <= limit)
            return static_cast<std::uint32_t>(value % n);
    }
}

void Random::seedForTesting(std::uint64_t seed)
{
    std::lock_guard lock(mutex());
    engine().seed(seed);
}

void Random::resetForTesting()
{
    std::lock_guard lock(mutex());
    engine() = seededFromSystem();
}

}
