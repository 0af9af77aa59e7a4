#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace benchsupport {

// Deterministic text for generated documents: the same bytes on every run, so
// figures of two runs compare.
class Generator {
public:
    explicit Generator(std::span<char const* const> vocabulary)
        : m_vocabulary(vocabulary)
    {
    }

    std::uint64_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return m_state >> 33;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    std::string words(int count)
    {
        std::string out;
        for (int i = 0; i < count; ++i) {
            if (i)
                out += ' ';
            out += m_vocabulary[static_cast<std::size_t>(below(static_cast<int>(m_vocabulary.size())))];
        }
        return out;
    }

private:
    std::span<char const* const> m_vocabulary;
    std::uint64_t m_state { 0x9E3779B97F4A7C15ULL };
};

} // namespace benchsupport
