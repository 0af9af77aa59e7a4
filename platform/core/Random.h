#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace core {

// The app's source of random choices. Seeded from the operating system; a
// test can seed it to get the same sequence every run. Safe from any thread.
class Random {
public:
    // Uniform in [0, n), without modulo bias; 0 when n is 0 or 1.
    static std::uint32_t uniformBelow(std::uint32_t n);
    static std::uint64_t next();

    // Fisher-Yates: every order equally likely.
    template<typename T> static void shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i) {
            std::size_t j = uniformBelow(static_cast<std::uint32_t>(i));
            using std::swap;
            swap(items[i - 1], items[j]);
        }
    }
    template<typename T> static std::vector<T> shuffled(std::vector<T> items)
    {
        shuffle(items);
        return items;
    }

    static void seedForTesting(std::uint64_t seed);
    static void resetForTesting();
};

}
