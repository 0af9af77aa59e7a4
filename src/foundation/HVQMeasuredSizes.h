#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/text/AttributedString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>

// Sizes measured from attributed strings, remembered. A measurement is a
// pure function of its strings and its geometry, and layout asks the same
// ones again and again: a template and its alternates measure the same
// article, and every pass after a rotation, a reload or an expanded section
// measures the front once more. A stored size answers only for the exact
// strings (text and every attribute run) and the same geometry bit for bit.
//
// Not thread-safe: each measuring function keeps one per thread.
// Two generations keep the sizes asked recently: when the current one is
// full it becomes the previous one, whose entries move back on use, so a
// working set of up to one generation stays and memory stays bounded.
class HVQMeasuredSizes {
public:
    using Strings = std::initializer_list<text::AttributedString const*>;
    using Geometry = std::initializer_list<double>;

    explicit HVQMeasuredSizes(std::size_t generationSize = 2048);
    ~HVQMeasuredSizes();
    HVQMeasuredSizes(HVQMeasuredSizes const&) = delete;
    HVQMeasuredSizes& operator=(HVQMeasuredSizes const&) = delete;

    // The stored size, or measure()'s, stored.
    template<typename Measure> gfx::Size size(Strings strings, Geometry geometry, Measure&& measure)
    {
        forgetIfAsked();
        if (strings.size() > maximumStrings || geometry.size() > maximumGeometry) {
            countMeasured();
            return measure();
        }
        std::size_t hash = hashOf(strings, geometry);
        if (auto const* found = find(hash, strings, geometry))
            return *found;
        countMeasured();
        gfx::Size measured = measure();
        store(hash, strings, geometry, measured);
        return measured;
    }

    void clear();
    std::size_t count() const { return m_current.size() + m_previous.size(); }

    // Every store empties itself: those of this thread at once, the others
    // before their next answer (benchmarks measuring a first pass; nothing in
    // the app needs it, as keys hold everything a size depends on).
    static void forgetAll();
    // Measurements made, in every store: those no stored size answered.
    static std::uint64_t measuredCount();

    // An entry keeps its strings and values inline, so storing one takes no
    // allocation beyond the strings' copies; a measurement with more than
    // these is made every time.
    static constexpr std::size_t maximumStrings = 2;
    static constexpr std::size_t maximumGeometry = 16;

private:
    struct Entry {
        std::array<text::AttributedString, maximumStrings> strings;
        std::array<std::uint64_t, maximumGeometry> geometry {};
        std::uint8_t stringCount = 0;
        std::uint8_t geometryCount = 0;
        gfx::Size size;
    };
    // Strings that differ only in their attributes share a hash.
    using Table = std::unordered_multimap<std::size_t, Entry>;

    void forgetIfAsked();
    static void countMeasured();
    static std::size_t hashOf(Strings strings, Geometry geometry);
    static bool matches(Entry const& entry, Strings strings, Geometry geometry);
    gfx::Size const* find(std::size_t hash, Strings strings, Geometry geometry);
    void store(std::size_t hash, Strings strings, Geometry geometry, gfx::Size size);

    std::size_t m_generationSize;
    Table m_current;
    Table m_previous;
    std::uint64_t m_epoch = 0;
};
