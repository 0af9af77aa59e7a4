#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace demo {

// A small deterministic generator (splitmix64). Every piece of generated
// content draws from a generator seeded by what it is (seed, section, story),
// so one story reads the same in every edition and in every process.
class Rng {
public:
    explicit Rng(std::uint64_t seed)
        : m_state(seed)
    {
    }

    static std::uint64_t mix(std::uint64_t a, std::uint64_t b)
    {
        Rng r(a ^ (b * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull));
        r.next();
        return r.next();
    }

    static std::uint64_t hashString(std::string_view s)
    {
        std::uint64_t h = 1469598103934665603ull; // FNV-1a
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, n); 0 for n == 0.
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : next() % n; }
    int between(int lo, int hi) { return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo + 1))); }
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }

    template<typename T> T const& pick(std::vector<T> const& items) { return items[below(items.size())]; }

private:
    std::uint64_t m_state;
};

}
