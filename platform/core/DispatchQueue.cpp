#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/QueueCheck.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"
#include "platform/core/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <thread>
#include <vector>

namespace core {

namespace {

    // The queues whose blocks this thread is running or waiting in (a sync
    // chain: A's block syncing onto B holds both), to catch a sync back onto one
    // of them, which could never return.
    thread_local std::vector<DispatchQueue const*> heldQueues;
    // The queue whose block this thread runs right now.
    thread_local DispatchQueue const* currentQueue = nullptr;
    // The main thread waiting in sync for a serial queue while a block of that
    // queue waits in sync for the main thread would never return. Guarded by
    // mainSyncMutex: the queue the main thread waits for, and the queues held by
    // each thread whose sync onto main has not run yet.
    std::mutex mainSyncMutex;
    DispatchQueue const* mainWaitsFor = nullptr;
    std::vector<std::vector<DispatchQueue const*> const*> pendingMainSyncs;

    bool holds(std::vector<DispatchQueue const*> const& held, DispatchQueue const* queue)
    {
        return std::find(held.begin(), held.end(), queue) != held.end();
    }

    class Running {
    public:
        explicit Running(DispatchQueue const* queue)
            : m_previous(currentQueue)
        {
            heldQueues.push_back(queue);
            currentQueue = queue;
        }
        ~Running()
        {
            heldQueues.pop_back();
            currentQueue = m_previous;
        }
        Running(Running const&) = delete;
        Running& operator=(Running const&) = delete;

    private:
        DispatchQueue const* m_previous;
    };

    // A sync caller waits for the main thread to have run its block.
    struct Handshake {
        std::mutex mutex;
        std::condition_variable changed;
        bool done { false };
    };

    [[noreturn]] void deadlock(std::string const& label)
    {
        log::error("dispatch sync would deadlock on queue \"{}\": the calling thread runs or waits for it", label);
        std::abort();
    }

}

// A sync caller that found its serial queue busy, on the caller's stack. The
// thread that ends the block before it hands it the queue: the caller runs
// its block on its own thread.
struct DispatchQueue::SyncWaiter {
    // Under the queue's m_mutex, which the hand-over holds while it notifies:
    // the caller can't leave (and take woken with it) before that ends.
    bool turn { false };
    std::condition_variable woken;
};

DispatchQueue::DispatchQueue(std::string label, Kind kind)
    : m_label(std::move(label))
    , m_kind(kind)
{
}

std::shared_ptr<DispatchQueue> DispatchQueue::make(std::string label)
{
    return std::make_shared<DispatchQueue>(std::move(label), Kind::Serial);
}

DispatchQueue& DispatchQueue::main()
{
    static auto* queue = new DispatchQueue("main", Kind::Main);
    return *queue;
}

DispatchQueue& DispatchQueue::global()
{
    static auto* queue = new DispatchQueue("global", Kind::Concurrent);
    return *queue;
}

bool DispatchQueue::isCurrent() const
{
    if (m_kind == Kind::Main)
        return RunLoop::isMainThread();
    return currentQueue == this;
}

bool holdsQueue(DispatchQueue const& queue)
{
    if (queue.kind() == DispatchQueue::Kind::Main)
        return RunLoop::isMainThread();
    return holds(heldQueues, &queue);
}

void checkOnQueue(DispatchQueue const& queue, char const* where)
{
    if (holdsQueue(queue))
        return;
    log::error("{} called off queue \"{}\"", where, queue.label());
    std::abort();
}

void checkMainThread(char const* where)
{
    if (RunLoop::isMainThread())
        return;
    log::error("{} called off the main thread", where);
    std::abort();
}

std::size_t DispatchQueue::waitingCountForTesting()
{
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

void DispatchQueue::checkNotHeld() const
{
    if (std::find(heldQueues.begin(), heldQueues.end(), this) != heldQueues.end())
        deadlock(m_label);
}

void DispatchQueue::async(std::function<void()> block)
{
    if (!block)
        return;
    switch (m_kind) {
    case Kind::Main:
        RunLoop::main().post(std::move(block));
        return;
    case Kind::Concurrent:
        WorkTracker::begin();
        detail::submitToWorkerPool([this, self = weak_from_this().lock(), block = std::move(block)] {
            {
                Running running(this);
                block();
            }
            WorkTracker::end();
        });
        return;
    case Kind::Serial:
        break;
    }
    WorkTracker::begin();
    std::lock_guard lock(m_mutex);
    m_pending.push_back({ .block = [block = std::move(block)] {
        block();
        WorkTracker::end();
    } });
    if (!m_running) {
        m_running = true;
        startDraining();
    }
}

void DispatchQueue::startDraining()
{
    // A queue made by make() stays alive while it has work, as a caller may drop it at once.
    auto self = weak_from_this().lock();
    detail::submitToWorkerPool([this, self = std::move(self)] { drain(); });
}

void DispatchQueue::drain()
{
    Running running(this);
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_pending.empty()) {
            m_running = false;
            return;
        }
        if (auto* waiter = m_pending.front().waiter) {
            m_pending.pop_front();
            handTo(*waiter);
            return;
        }
        {
            auto block = std::move(m_pending.front().block);
            m_pending.pop_front();
            lock.unlock();
            block();
            // Its captures die here, off the lock.
        }
        lock.lock();
    }
}

void DispatchQueue::passOn()
{
    if (m_pending.empty()) {
        m_running = false;
    } else if (auto* waiter = m_pending.front().waiter) {
        m_pending.pop_front();
        handTo(*waiter);
    } else {
        startDraining();
    }
}

void DispatchQueue::handTo(SyncWaiter& waiter)
{
    waiter.turn = true;
    waiter.woken.notify_one();
}

void DispatchQueue::sync(std::function<void()> const& block)
{
    switch (m_kind) {
    case Kind::Main:
        syncOnMain(block);
        return;
    case Kind::Concurrent: {
        Running running(this);
        if (block)
            block();
        return;
    }
    case Kind::Serial:
        syncSerial(block);
        return;
    }
}

void DispatchQueue::syncSerial(std::function<void()> const& block)
{
    checkNotHeld();
    std::unique_lock lock(m_mutex);
    if (m_running) {
        SyncWaiter waiter;
        m_pending.push_back({ .waiter = &waiter });
        lock.unlock();
        waitForTurn(waiter);
    } else {
        // Idle: take the queue and run here.
        m_running = true;
        lock.unlock();
    }
    // However the block ends, the queue goes on to what waits.
    struct PassOn {
        DispatchQueue& queue;
        ~PassOn()
        {
            std::lock_guard lock(queue.m_mutex);
            queue.passOn();
        }
    } passOn { *this };
    Running running(this);
    if (block)
        block();
}

void DispatchQueue::waitForTurn(SyncWaiter& waiter)
{
    bool const onMain = RunLoop::isMainThread();
    if (onMain) {
        std::lock_guard guard(mainSyncMutex);
        for (auto* held : pendingMainSyncs) {
            if (holds(*held, this))
                deadlock(m_label);
        }
        mainWaitsFor = this;
    }
    {
        detail::PoolWait counted;
        std::unique_lock lock(m_mutex);
        waiter.woken.wait(lock, [&] { return waiter.turn; });
    }
    if (onMain) {
        std::lock_guard guard(mainSyncMutex);
        mainWaitsFor = nullptr;
    }
}

void DispatchQueue::syncOnMain(std::function<void()> const& block)
{
    if (RunLoop::isMainThread())
        deadlock(m_label);
    checkNotHeld();
    // The main thread holds the caller's queues while it runs the block, so a
    // sync back onto one of them is caught there too.
    auto held = heldQueues;
    {
        std::lock_guard guard(mainSyncMutex);
        if (mainWaitsFor && holds(held, mainWaitsFor))
            deadlock(mainWaitsFor->label());
        pendingMainSyncs.push_back(&held);
    }
    auto handshake = std::make_shared<Handshake>();
    RunLoop::main().post([this, &block, held, handshake, pending = &held] {
        {
            std::lock_guard guard(mainSyncMutex);
            std::erase(pendingMainSyncs, pending);
        }
        auto depth = heldQueues.size();
        heldQueues.insert(heldQueues.end(), held.begin(), held.end());
        {
            Running running(this);
            if (block)
                block();
        }
        heldQueues.resize(depth);
        {
            std::lock_guard done(handshake->mutex);
            handshake->done = true;
        }
        handshake->changed.notify_all();
    });
    detail::PoolWait counted;
    std::unique_lock wait(handshake->mutex);
    handshake->changed.wait(wait, [&] { return handshake->done; });
}

void DispatchQueue::after(double seconds, std::function<void()> block)
{
    if (!block)
        return;
    if (m_kind == Kind::Main) {
        RunLoop::main().postAfter(seconds, std::move(block));
        return;
    }
    auto self = weak_from_this().lock();
    RunLoop::main().postAfter(
        seconds, [this, self = std::move(self), block = std::move(block)]() mutable { async(std::move(block)); });
}

void dispatchOnce(OnceFlag& flag, std::function<void()> const& block) { std::call_once(flag, block); }

void dispatchAfter(double seconds, std::function<void()> block)
{
    DispatchQueue::main().after(seconds, std::move(block));
}

namespace {

    // Shared with the pool's helpers, which may start after the last call has
    // ended: they then find no index left and never touch work.
    struct PerformState {
        std::atomic<std::size_t> next { 0 };
        std::atomic<std::size_t> ended { 0 };
        std::size_t iterations { 0 };
        std::function<void(std::size_t)> const* work { nullptr };
        std::mutex mutex;
        std::condition_variable allEnded;
        std::exception_ptr error; // guarded by mutex
    };

    void performIterations(PerformState& state)
    {
        for (;;) {
            std::size_t index = state.next.fetch_add(1, std::memory_order_relaxed);
            if (index >= state.iterations)
                return;
            try {
                (*state.work)(index);
            } catch (...) {
                std::lock_guard lock(state.mutex);
                if (!state.error)
                    state.error = std::current_exception();
            }
            if (state.ended.fetch_add(1, std::memory_order_acq_rel) + 1 == state.iterations) {
                std::lock_guard lock(state.mutex);
                state.allEnded.notify_all();
            }
        }
    }

}

std::uint32_t currentThreadToken()
{
    static std::atomic<std::uint32_t> next { 1 };
    thread_local std::uint32_t const token = next.fetch_add(1, std::memory_order_relaxed);
    return token;
}

std::size_t concurrentPerformWidth()
{
    static std::size_t const width = std::max(1u, std::thread::hardware_concurrency());
    return width;
}

void concurrentPerform(std::size_t iterations, std::function<void(std::size_t)> const& work)
{
    if (iterations == 0 || !work)
        return;
    if (iterations == 1) {
        work(0);
        return;
    }
    auto state = std::make_shared<PerformState>();
    state->iterations = iterations;
    state->work = &work;
    std::size_t helpers = std::min(iterations, concurrentPerformWidth()) - 1;
    for (std::size_t i = 0; i < helpers; ++i)
        detail::submitToWorkerPool([state] { performIterations(*state); });
    performIterations(*state);
    std::exception_ptr error;
    {
        std::unique_lock lock(state->mutex);
        state->allEnded.wait(lock, [&] { return state->ended.load(std::memory_order_acquire) == iterations; });
        // Taken out, so a helper that drops the state last can't free the
        // error while the caller still handles it.
        error = std::move(state->error);
    }
    if (error)
        std::rethrow_exception(error);
}

bool endBackgroundWork(double timeoutSeconds)
{
    using namespace std::chrono;
    auto const deadline
        = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(std::max(0.0, timeoutSeconds)));
    bool settled
        = RunLoop::main().runUntil([] { return WorkTracker::inFlight() == 0; }, timeoutSeconds, timeoutSeconds);
    auto left = std::max(steady_clock::duration::zero(), deadline - steady_clock::now());
    return detail::endWorkerPool(duration_cast<milliseconds>(left)) && settled;
}

}
