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
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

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
    if (m_wakeFd >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(m_wakeFd, &one, sizeof one);
    }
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

RunLoop::HookId RunLoop::addPollSource(PollSource source)
{
    std::lock_guard lock(m_mutex);
    if (m_wakeFd < 0)
        m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    auto id = m_nextToken++;
    m_pollSources.emplace_back(id, std::move(source));
    return id;
}

void RunLoop::removePollSource(HookId id)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_pollSources, [id](auto const& entry) { return entry.first == id; });
}

void RunLoop::waitForWake(
    std::unique_lock<std::mutex>& lock, std::uint64_t generation, std::chrono::steady_clock::time_point until)
{
    if (m_pollSources.empty()) {
        m_wake.wait_until(lock, until, [&] { return m_generation != generation; });
        return;
    }
    auto sources = m_pollSources;
    int wakeFd = m_wakeFd;
    lock.unlock();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    int timeout = static_cast<int>(std::clamp<std::int64_t>(left.count() + 1, 0, 60'000));
    std::vector<std::vector<pollfd>> watched(sources.size());
    std::vector<pollfd> all { pollfd { wakeFd, POLLIN, 0 } };
    for (std::size_t i = 0; i < sources.size(); ++i) {
        int wanted = sources[i].second.prepare(watched[i]);
        if (wanted >= 0)
            timeout = std::min(timeout, wanted);
        all.insert(all.end(), watched[i].begin(), watched[i].end());
    }
    {
        // A post between the caller's look and here must not wait out the timeout.
        std::lock_guard again(m_mutex);
        if (m_generation != generation)
            timeout = 0;
    }
    if (::poll(all.data(), all.size(), timeout) > 0 && (all[0].revents & POLLIN)) {
        std::uint64_t count;
        [[maybe_unused]] auto got = ::read(wakeFd, &count, sizeof count);
    }
    std::size_t next = 1;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        for (auto& fd : watched[i])
            fd.revents = all[next++].revents;
        sources[i].second.dispatch(watched[i]);
    }
    lock.lock();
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
    bool ran = false;
    std::vector<std::function<bool()>> polled;
    {
        std::lock_guard lock(m_mutex);
        for (auto& [id, source] : m_pollSources)
            polled.push_back(source.run);
    }
    for (auto& run : polled)
        ran = run() || ran;
    ran = runHooks(Phase::Events) || ran;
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

namespace {

    // Set by runUntilIdle for the one runUntil it makes (a nested one sees it
    // clear): its real cap counts from its start, since a page's engine or a
    // live feed may keep background work moving for ever.
    thread_local bool t_capFromStart = false;

}

bool RunLoop::runUntil(std::function<bool()> const& predicate, double timeoutSeconds, double realCapSeconds)
{
    bool const capFromStart = std::exchange(t_capFromStart, false);
    double deadline = Clock::nowSeconds() + std::max(0.0, timeoutSeconds);
    auto const realCap = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(0.0, realCapSeconds)));
    // The cap counts from the last turn that did something: a loaded machine
    // only makes the wait longer, and only work that stops moving ends it.
    auto lastProgress = std::chrono::steady_clock::now();
    auto const progressed = [&] {
        if (!capFromStart)
            lastProgress = std::chrono::steady_clock::now();
    };
    for (;;) {
        bool ran = runOnce();
        if (predicate())
            return true;
        if (ran) {
            progressed();
            continue;
        }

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
            auto const realDeadline = lastProgress + realCap;
            if (std::chrono::steady_clock::now() >= realDeadline)
                return predicate();
            // Its end wakes the loop (WorkTracker::end), as a post does.
            std::unique_lock lock(m_mutex);
            waitForWake(lock, generation, realDeadline);
            if (m_generation != generation)
                progressed();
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
        waitForWake(lock, generation,
            std::chrono::steady_clock::now()
                + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(std::max(0.0, until - now))));
    }
}

void RunLoop::runUntilIdle()
{
    t_capFromStart = true;
    runUntil([] { return false; }, 0, 5);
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
