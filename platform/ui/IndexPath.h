#pragma once

#include <compare>
#include <cstddef>
#include <functional>

namespace ui {

// A (section, item) pair: items of a collection view, rows of a table view.
struct IndexPath {
    long section = 0;
    long item = 0;

    static constexpr IndexPath forItem(long item, long section) { return { section, item }; }
    static constexpr IndexPath forRow(long row, long section) { return { section, row }; }
    constexpr long row() const { return item; }
    constexpr auto operator<=>(IndexPath const&) const = default;
};

}

template<> struct std::hash<ui::IndexPath> {
    std::size_t operator()(ui::IndexPath const& p) const noexcept
    {
        return std::hash<long>()(p.section) * 1000003u ^ std::hash<long>()(p.item);
    }
};
