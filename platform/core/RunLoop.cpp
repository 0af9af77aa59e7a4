#include "platform/core/RunLoop.h"
#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/WorkTracker.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace core {

namespace {

    // Static initialisation runs on the thread that starts the process.
    std::thread::id const mainThreadId = std::this_thread::get_id();

}

RunLoop& RunLoop::main()
{
    // Never destroyed: background threads may still post while the process exits.
    static auto* loop = new RunLoop;
    return *loop;
}

bool RunLoop::isMainThread() { return std::this_thread::get_id() == mainThreadId; }

RunLoop::RunLoop()
{
    Clock::addChangeListener([this] { wake(); });
}

void RunLoop::post(std::function<void()> block)
{
    if (!block)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(block));
        wokenLocked();
    }
    m_wake.notify_all();
}

RunLoop::Token RunLoop::newToken()
{
    std::lock_guard lock(m_mutex);
    return m_nextToken++;
}

RunLoop::Token RunLoop::postAfter(double seconds, std::function<void()> block)
{
    if (!block)
        return 0;
    auto token = newToken();
    scheduleAt(Clock::nowSeconds() + std::max(0.0, seconds), token, std::move(block));
    return token;
}

void RunLoop::scheduleAt(double fireSeconds, Token token, std::function<void()> block)
{
    // A rescheduled token replaces its earlier date; the old block dies off the lock.
    decltype(m_timers)::node_type replaced;
    {
        std::lock_guard lock(m_mutex);
        if (auto old = m_timerKeys.find(token); old != m_timerKeys.end())
            replaced = m_timers.extract(old->second);
        TimerKey key { fireSeconds, token };
        m_timers[key] = std::move(block);
        m_timerKeys[token] = key;
        wokenLocked();
    }
    m_wake.notify_all();
}

void RunLoop::cancel(Token token)
{
    std::function<void()> removed;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_timerKeys.find(token);
        if (found == m_timerKeys.end())
            return;
        auto timer = m_timers.find(found->second);
        removed = std::move(timer->second);
        m_timers.erase(timer);
        m_timerKeys.erase(found);
    }
    // The block's captures die here, off the lock.
}

void RunLoop::wake()
{
    {
        std::lock_guard lock(m_mutex);
        wokenLocked();
    }
    m_wake.notify_all();
}

void RunLoop::wokenLocked()
{
    ++m_generation;
    // The main thread looks again before it waits anyway.
    if (m_wakeListener && !isMainThread())
        m_wakeListener();
}

void RunLoop::setWakeListener(std::function<void()> listener)
{
    std::function<void()> replaced;
    std::lock_guard lock(m_mutex);
    replaced.swap(m_wakeListener);
    m_wakeListener = std::move(listener);
}

RunLoop::HookId RunLoop::addPhaseHook(
    Phase phase, std::function<bool()> run, std::function<std::optional<double>()> nextDate)
{
    std::lock_guard lock(m_mutex);
    auto id = m_nextToken++;
    m_hooks.push_back(Hook { id, phase, std::move(run), std::move(nextDate) });
    return id;
}

void RunLoop::removePhaseHook(HookId id)
{
    std::vector<Hook> removed;
    std::lock_guard lock(m_mutex);
    auto it = std::stable_partition(m_hooks.begin(), m_hooks.end(), [id](Hook const& hook) { return hook.id != id; });
    std::move(it, m_hooks.end(), std::back_inserter(removed));
    m_hooks.erase(it, m_hooks.end());
}

bool RunLoop::runHooks(Phase phase)
{
    std::vector<std::function<bool()>> hooks;
    {
        std::lock_guard lock(m_mutex);
        for (auto& hook : m_hooks) {
            if (hook.phase == phase && hook.run)
                hooks.push_back(hook.run);
        }
    }
    bool ran = false;
    for (auto& hook : hooks)
        ran = hook() || ran;
    return ran;
}

bool RunLoop::runTimers()
{
    double now = Clock::nowSeconds();
    // Only the timers due when the phase began; what they schedule waits for a later turn.
    std::vector<TimerKey> due;
    {
        std::lock_guard lock(m_mutex);
        for (auto& [key, block] : m_timers) {
            if (key.first > now)
                break;
            due.push_back(key);
        }
    }
    bool ran = false;
    for (auto& key : due) {
        std::function<void()> block;
        {
            std::lock_guard lock(m_mutex);
            auto found = m_timers.find(key);
            if (found == m_timers.end())
                continue;
            block = std::move(found->second);
            m_timers.erase(found);
            m_timerKeys.erase(key.second);
        }
        block();
        ran = true;
    }
    return ran;
}

bool RunLoop::runQueue()
{
    std::deque<std::function<void()>> blocks;
    {
        std::lock_guard lock(m_mutex);
        blocks.swap(m_queue);
    }
    for (auto& block : blocks) {
        block();
        block = nullptr;
    }
    return !blocks.empty();
}

bool RunLoop::runOnce()
{
    if (!isMainThread()) {
        log::error("RunLoop::runOnce called off the main thread");
        std::abort();
    }
    bool ran = runHooks(Phase::Events);
    ran = runTimers() || ran;
    ran = runQueue() || ran;
    ran = runHooks(Phase::Animations) || ran;
    ran = runHooks(Phase::Commit) || ran;
    return ran;
}

std::optional<double> RunLoop::nextDueDate()
{
    std::optional<double> next;
    std::vector<std::function<std::optional<double>()>> sources;
    {
        std::lock_guard lock(m_mutex);
        if (!m_timers.empty())
            next = m_timers.begin()->first.first;
        for (auto& hook : m_hooks) {
            if (hook.nextDate)
                sources.push_back(hook.nextDate);
        }
    }
    for (auto& source : sources) {
        if (auto date = source(); date && (!next || *date < *next))
            next = date;
    }
    return next;
}

bool RunLoop::hasPendingWork()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_queue.empty())
            return true;
    }
    auto next = nextDueDate();
    return next && *next <= Clock::nowSeconds();
}

bool RunLoop::runUntil(std::function<bool()> const& predicate, double timeoutSeconds, double realCapSeconds)
{
    double deadline = Clock::nowSeconds() + std::max(0.0, timeoutSeconds);
    auto realStart = std::chrono::steady_clock::now();
    auto realCap = std::chrono::duration<double>(std::max(0.0, realCapSeconds));
    for (;;) {
        bool ran = runOnce();
        if (predicate())
            return true;
        if (ran)
            continue;

        std::uint64_t generation;
        {
            std::lock_guard lock(m_mutex);
            generation = m_generation;
        }
        // Work posted or come due since the turn (checked after reading the
        // generation, so a post in between is not missed).
        if (hasPendingWork())
            continue;

        bool virtualTime = Clock::isManual();
        auto next = nextDueDate();
        // Background work may still post. In virtual time (and in real time
        // past the deadline, as runUntilIdle is) wait for it up to the real
        // cap; before a real deadline the ordinary wait below covers it.
        if (WorkTracker::inFlight() > 0 && (virtualTime || Clock::nowSeconds() >= deadline)) {
            auto const realDeadline
                = realStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(realCap);
            if (std::chrono::steady_clock::now() >= realDeadline)
                return predicate();
            // Its end wakes the loop (WorkTracker::end), as a post does.
            std::unique_lock lock(m_mutex);
            m_wake.wait_until(lock, realDeadline, [&] { return m_generation != generation; });
            continue;
        }
        if (hasPendingWork())
            continue;
        if (virtualTime) {
            if (next && *next <= deadline) {
                Clock::advanceTo(Date::fromTimeIntervalSince1970(*next));
                continue;
            }
            return predicate();
        }
        // Real time: wait for new work, the next due date or the deadline.
        double now = Clock::nowSeconds();
        if (now >= deadline)
            return predicate();
        double until = next ? std::min(*next, deadline) : deadline;
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::duration<double>(std::max(0.0, until - now)),
            [&] { return m_generation != generation; });
    }
}

void RunLoop::runUntilIdle()
{
    runUntil([] { return false; }, 0);
}

void RunLoop::clear()
{
    std::deque<std::function<void()>> queue;
    std::map<TimerKey, std::function<void()>> timers;
    std::vector<Hook> hooks;
    {
        std::lock_guard lock(m_mutex);
        queue.swap(m_queue);
        timers.swap(m_timers);
        m_timerKeys.clear();
        hooks.swap(m_hooks);
        ++m_generation;
    }
}

void RunLoop::resetForTesting()
{
    main().clear();
    // The main operation queue's turns were posted here and are gone with the
    // queue: left counted, they would keep its next operations from running.
    OperationQueue::resetForTesting();
}

}
