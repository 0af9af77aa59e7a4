/*
 * Runs a block on the main run loop after an interval, once or repeatedly. scheduled() obtains a
 * token and queues the first firing; a firing runs the block, then either invalidates the timer or
 * queues the next one under the same token. The mutex guards the state that changes and is never
 * held while the block runs.
 */
#include "platform/core/Timer.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

    // Non-positive intervals become this, as on the platform.
    constexpr double minimumInterval = 0.0001;

}

// NaN fails the comparison too, so m_interval is always positive and can be divided by.
Timer::Timer(double interval, bool repeats, std::function<void(Timer&)> block)
    : m_interval(interval > 0 ? interval : minimumInterval)
    , m_repeats(repeats)
    , m_block(std::move(block))
{
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, std::function<void(Timer&)> block)
{
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(block));
    double fireSeconds = Clock::nowSeconds() + timer->m_interval;
    // The timer is still returned valid, so fire() works by hand. Its token stays 0, which tells
    // invalidate() there is nothing to cancel.
    if (!RunLoop::isMainThread()) {
        log::warning("timer scheduled off the main thread will never fire");
        std::lock_guard lock(timer->m_mutex);
        timer->m_fireSeconds = fireSeconds;
        return timer;
    }
    {
        std::lock_guard lock(timer->m_mutex);
        timer->m_token = RunLoop::main().newToken();
    }
    timer->schedule(fireSeconds);
    return timer;
}

void Timer::schedule(double fireSeconds)
{
    std::uint64_t token;
    {
        std::lock_guard lock(m_mutex);
        // A block that invalidated its own repeating timer is stopped here, before another firing
        // is queued.
        if (!m_valid)
            return;
        m_fireSeconds = fireSeconds;
        token = m_token;
    }
    // The captured shared pointer keeps the timer alive while it is queued; shared_from_this()
    // needs the timer to be owned by a shared_ptr already.
    RunLoop::main().scheduleAt(fireSeconds, token, [self = shared_from_this()] { self->fireFromRunLoop(); });
}

void Timer::call()
{
    std::function<void(Timer&)> block;
    {
        std::lock_guard lock(m_mutex);
        if (!m_valid)
            return;
        // Called from a copy and outside the lock, the block may call invalidate() on its own
        // timer: the mutex is not recursive, and invalidate() empties m_block.
        block = m_block;
    }
    if (block)
        block(*this);
}

void Timer::fireFromRunLoop()
{
    double fired;
    {
        std::lock_guard lock(m_mutex);
        fired = m_fireSeconds;
    }
    call();
    if (!m_repeats) {
        invalidate();
        return;
    }
    double now = Clock::nowSeconds();
    double next = fired + m_interval;
    // Counting from the planned time, not from now, keeps the rhythm free of drift. Planned at 10
    // with interval 2 and now 15: 12 has passed, so floor(5 / 2) + 1 = 3 intervals give 16.
    if (next <= now)
        next = fired + m_interval * (std::floor((now - fired) / m_interval) + 1);
    schedule(next);
}

void Timer::fire()
{
    call();
    if (!m_repeats)
        invalidate();
}

void Timer::invalidate()
{
    // Declared outside the locked scope so that the captures are destroyed after the mutex is
    // released; their destructors may then use this timer.
    std::function<void(Timer&)> block;
    std::uint64_t token;
    {
        std::lock_guard lock(m_mutex);
        if (!m_valid)
            return;
        m_valid = false;
        // Dropping the block breaks a cycle through what it captured.
        block = std::move(m_block);
        m_block = nullptr;
        token = m_token;
    }
    if (token)
        RunLoop::main().cancel(token);
}

bool Timer::isValid() const
{
    std::lock_guard lock(m_mutex);
    return m_valid;
}

Date Timer::fireDate() const
{
    std::lock_guard lock(m_mutex);
    return Date::fromTimeIntervalSince1970(m_fireSeconds);
}

}
