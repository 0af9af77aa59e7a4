/*
 * Finds measured sizes by a hash of strings and geometry, confirms each candidate by full
 * comparison, and ages entries out through two tables. The epoch and the measurement count are
 * shared by all threads as atomics, while the tables belong to one store. forgetAll raises the
 * epoch, and a store that sees a new value clears itself before answering, so no thread touches
 * another's tables.
 */
#include "foundation/HVQMeasuredSizes.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>

namespace {

std::atomic<std::uint64_t> epoch { 0 };
std::atomic<std::uint64_t> measured { 0 };

// Lists the stores made on the calling thread. A store has to be destroyed on the thread that made
// it, because the destructor removes it from the running thread's list.
std::vector<HVQMeasuredSizes*>& storesOfThisThread()
{
    thread_local std::vector<HVQMeasuredSizes*> stores;
    return stores;
}

}

HVQMeasuredSizes::HVQMeasuredSizes(std::size_t generationSize)
    : m_generationSize(generationSize > 0 ? generationSize : 1)
    , m_epoch(epoch.load(std::memory_order_relaxed))
{
    storesOfThisThread().push_back(this);
}

HVQMeasuredSizes::~HVQMeasuredSizes() { std::erase(storesOfThisThread(), this); }

void HVQMeasuredSizes::forgetAll()
{
    // fetch_add returns the old value, so one is added to get the epoch now in force.
    auto now = epoch.fetch_add(1, std::memory_order_relaxed) + 1;
    for (auto* store : storesOfThisThread()) {
        store->clear();
        store->m_epoch = now;
    }
}

std::uint64_t HVQMeasuredSizes::measuredCount() { return measured.load(std::memory_order_relaxed); }

void HVQMeasuredSizes::countMeasured() { measured.fetch_add(1, std::memory_order_relaxed); }

void HVQMeasuredSizes::forgetIfAsked()
{
    auto now = epoch.load(std::memory_order_relaxed);
    if (now != m_epoch) {
        clear();
        m_epoch = now;
    }
}

std::size_t HVQMeasuredSizes::hashOf(Strings strings, Geometry geometry)
{
    std::size_t hash = 0;
    auto mix = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    for (auto const* string : strings) {
        // A missing string hashes as an empty one, as it matches one.
        mix(std::hash<std::u16string_view>()(string ? std::u16string_view(string->string()) : std::u16string_view()));
        // The run count separates equal texts with different numbers of attribute runs. Other
        // attribute differences still collide, and matches() settles them.
        mix(string ? string->runCount() : 0);
    }
    for (double value : geometry)
        mix(std::hash<std::uint64_t>()(std::bit_cast<std::uint64_t>(value)));
    return hash;
}

bool HVQMeasuredSizes::matches(Entry const& entry, Strings strings, Geometry geometry)
{
    // Equal counts also keep the index below within the slots the entry has filled.
    if (entry.stringCount != strings.size() || entry.geometryCount != geometry.size())
        return false;
    std::size_t index = 0;
    for (auto const* string : strings) {
        // A missing string is stored as an empty one: both measure the same.
        static text::AttributedString const empty;
        if (!(entry.strings[index++] == (string ? *string : empty)))
            return false;
    }
    index = 0;
    // Compared as bits, 0.0 and -0.0 are different keys, and a NaN matches the same NaN.
    for (double value : geometry) {
        if (entry.geometry[index++] != std::bit_cast<std::uint64_t>(value))
            return false;
    }
    return true;
}

gfx::Size const* HVQMeasuredSizes::find(std::size_t hash, Strings strings, Geometry geometry)
{
    for (auto [it, end] = m_current.equal_range(hash); it != end; ++it) {
        if (matches(it->second, strings, geometry))
            return &it->second.size;
    }
    auto [it, end] = m_previous.equal_range(hash);
    while (it != end && !matches(it->second, strings, geometry))
        ++it;
    if (it == end)
        return nullptr;
    // The node is taken out before the tables turn over, since replacing m_previous destroys what
    // is left in it. Moving the node also avoids copying the strings.
    auto node = m_previous.extract(it);
    if (m_current.size() >= m_generationSize) {
        m_previous = std::move(m_current);
        m_current.clear();
    }
    return &m_current.insert(std::move(node))->second.size;
}

void HVQMeasuredSizes::store(std::size_t hash, Strings strings, Geometry geometry, gfx::Size size)
{
    // With a generation of 2 holding A and B, storing C makes A and B the previous table and drops
    // what was there before.
    if (m_current.size() >= m_generationSize) {
        m_previous = std::move(m_current);
        m_current.clear();
    }
    auto& entry = m_current.emplace(hash, Entry {})->second;
    for (auto const* string : strings) {
        if (string)
            entry.strings[entry.stringCount] = *string;
        // A null string still uses up a slot, which keeps its default empty string.
        ++entry.stringCount;
    }
    for (double value : geometry)
        entry.geometry[entry.geometryCount++] = std::bit_cast<std::uint64_t>(value);
    entry.size = size;
}

void HVQMeasuredSizes::clear()
{
    m_current.clear();
    m_previous.clear();
}
