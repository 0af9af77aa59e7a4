/*
 * Holds callbacks sorted by due time and runs them from the main run loop's Events phase. The
 * first schedule installs a hook that gives the loop deliverDue and nextDate. resetForTesting
 * removes the hook, and the next schedule installs it again.
 */
#include "platform/ui/EventQueue.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <algorithm>

namespace ui {

EventQueue& EventQueue::shared()
{
    static EventQueue queue;
    return queue;
}

void EventQueue::schedule(double at, std::function<void()> deliver)
{
    // The order number breaks ties: two entries for time 5 run in the order they were scheduled.
    m_entries.push_back({ at, m_order++, std::move(deliver) });
    std::stable_sort(m_entries.begin(), m_entries.end(),
        [](Entry const& a, Entry const& b) { return std::tie(a.at, a.order) < std::tie(b.at, b.order); });
    if (!m_hook)
        m_hook = core::RunLoop::main().addPhaseHook(
            core::RunLoop::Phase::Events, [this] { return deliverDue(); }, [this] { return nextDate(); });
}

std::size_t EventQueue::pending() const { return m_entries.size(); }

std::optional<double> EventQueue::nextDate() const
{
    if (m_entries.empty())
        return std::nullopt;
    return m_entries.front().at;
}

bool EventQueue::deliverDue()
{
    double now = core::Clock::nowSeconds();
    bool ran = false;
    // Entries scheduled while delivering wait for a later turn unless already due.
    while (!m_entries.empty() && m_entries.front().at <= now) {
        // Taken out before it runs, since deliver may schedule more and re-sort the vector.
        auto entry = std::move(m_entries.front());
        m_entries.erase(m_entries.begin());
        entry.deliver();
        ran = true;
    }
    return ran;
}

void EventQueue::resetForTesting()
{
    auto& queue = shared();
    if (queue.m_hook)
        core::RunLoop::main().removePhaseHook(queue.m_hook);
    queue.m_hook = 0;
    queue.m_entries.clear();
}

}
