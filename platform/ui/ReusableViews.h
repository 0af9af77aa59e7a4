#pragma once

#include "platform/ui/View.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

// The views a list keeps for reuse and the makers registered for them, both
// by one key (a reuse identifier, or a kind and identifier). V has
// prepareForReuse and setReuseIdentifier.
template<typename V> class ReusePool {
public:
    using Factory = std::function<std::shared_ptr<V>()>;

    void registerFactory(std::string const& key, Factory factory) { m_factories[key] = std::move(factory); }

    // A pooled view of the key, prepared for reuse; else a new one from the
    // key's maker, given the identifier; else null.
    std::shared_ptr<V> dequeue(std::string const& key, std::string const& identifier)
    {
        if (auto pool = m_pools.find(key); pool != m_pools.end() && !pool->second.empty()) {
            auto view = std::move(pool->second.back());
            pool->second.pop_back();
            view->prepareForReuse();
            return view;
        }
        auto maker = m_factories.find(key);
        if (maker == m_factories.end() || !maker->second)
            return nullptr;
        auto view = maker->second();
        if (view)
            view->setReuseIdentifier(identifier);
        return view;
    }

    void enqueue(std::string const& key, std::shared_ptr<V> view) { m_pools[key].push_back(std::move(view)); }

    template<typename Visit> void forEachPooled(Visit&& visit) const
    {
        for (auto const& [key, pool] : m_pools)
            for (auto const& view : pool)
                visit(view);
    }

private:
    std::unordered_map<std::string, Factory> m_factories;
    std::unordered_map<std::string, std::vector<std::shared_ptr<V>>> m_pools;
};

// The number of items in each section as the data source last told it.
class SectionCounts {
public:
    bool isRead() const { return m_read; }

    // Reads every count afresh. The counts count as read from the start, so
    // a source that asks the list for its counts meanwhile gets no second read.
    template<typename Sections, typename Items> void read(Sections&& sections, Items&& itemsInSection)
    {
        m_counts.clear();
        m_read = true;
        long const count = std::max(0L, sections());
        m_counts.reserve(static_cast<std::size_t>(count));
        for (long s = 0; s < count; ++s)
            m_counts.push_back(std::max(0L, itemsInSection(s)));
    }

    long sections() const { return static_cast<long>(m_counts.size()); }
    // 0 for a section out of range.
    long items(long section) const
    {
        if (section < 0 || section >= sections())
            return 0;
        return m_counts[static_cast<std::size_t>(section)];
    }
    std::vector<long> const& all() const { return m_counts; }

private:
    std::vector<long> m_counts;
    bool m_read = false;
};

// Puts view in slot in place of the one there, which leaves host; the new
// one goes among host's subviews at index, or stays out without one.
inline void replaceSlotSubview(
    View& host, std::shared_ptr<View>& slot, std::shared_ptr<View> view, std::optional<std::size_t> index)
{
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot && index)
        host.insertSubview(slot, *index);
}

}
