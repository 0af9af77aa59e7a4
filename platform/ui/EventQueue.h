#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

// Events injected for a virtual time (the touch script, the text script):
// the run loop's event phase delivers those due, in time order, before the
// timers of the same turn. Main thread only.
class EventQueue {
public:
    static EventQueue& shared();

    // at is seconds since 1970 on core::Clock.
    void schedule(double at, std::function<void()> deliver);
    std::size_t pending() const;
    std::optional<double> nextDate() const;
    bool deliverDue();

    static void resetForTesting();

private:
    EventQueue() = default;
    struct Entry {
        double at;
        std::uint64_t order;
        std::function<void()> deliver;
    };
    std::vector<Entry> m_entries;
    std::uint64_t m_order = 0;
    std::uint64_t m_hook = 0;
};

}
