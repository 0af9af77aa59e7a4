#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace core {

// A dispatch queue. Serial queues run their blocks one at a time, in the
// order submitted, on threads of a shared pool; the global queue runs blocks
// concurrently; main() is the main run loop's queue. sync() onto a queue the
// calling thread is already running on would deadlock, so it aborts instead,
// naming the queue.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Kind { Serial, Concurrent, Main };

    static std::shared_ptr<DispatchQueue> make(std::string label);
    static DispatchQueue& main();
    static DispatchQueue& global();

    void async(std::function<void()> block);
    void sync(std::function<void()> const& block);
    // Submits the block once the clock reaches now + seconds (timed by the main run loop).
    void after(double seconds, std::function<void()> block);

    std::string const& label() const { return m_label; }
    Kind kind() const { return m_kind; }
    // True on a thread running a block of this queue (for main(): on the main thread).
    bool isCurrent() const;
    // Serial queues: the async blocks and sync callers waiting for their turn.
    std::size_t waitingCountForTesting();

    DispatchQueue(std::string label, Kind kind);
    DispatchQueue(DispatchQueue const&) = delete;
    DispatchQueue& operator=(DispatchQueue const&) = delete;

private:
    struct SyncWaiter;
    // An async block, or a sync caller waiting for its turn (its block runs on its own thread).
    struct Pending {
        std::function<void()> block;
        SyncWaiter* waiter { nullptr };
    };

    void checkNotHeld() const;
    void syncOnMain(std::function<void()> const& block);
    void syncSerial(std::function<void()> const& block);
    void waitForTurn(SyncWaiter& waiter);
    // Under m_mutex, by the thread leaving the queue: to the next sync caller, a drainer, or idle.
    void passOn();
    void handTo(SyncWaiter& waiter);
    void startDraining();
    void drain();

    std::string const m_label;
    Kind const m_kind;

    // Serial queues. Guarded by m_mutex: what waits to run, and whether a
    // thread owns the queue (draining it, or running a sync block).
    std::mutex m_mutex;
    std::deque<Pending> m_pending;
    bool m_running { false };
};

// Once-only initialisation, also under concurrent first calls.
using OnceFlag = std::once_flag;
void dispatchOnce(OnceFlag& flag, std::function<void()> const& block);

// Runs the block on the main queue once the clock has moved on by seconds; nothing for an empty block.
void dispatchAfter(double seconds, std::function<void()> block);

// Calls work(i) once for every i below iterations, spread over the calling
// thread and workers of the pool, and returns when every call has ended. The
// calling thread takes part, so this never waits on a busy pool. The first
// exception a call throws is rethrown here, after all calls have ended. As
// the caller is blocked meanwhile, a call must never wait on the caller's
// queue (on the main thread: never sync onto main).
void concurrentPerform(std::size_t iterations, std::function<void(std::size_t)> const& work);
// How many threads concurrentPerform uses at most: one per processor.
std::size_t concurrentPerformWidth();
// For the end of the process, on the main thread, once nothing new is
// started: turns the main run loop until no background work is in flight
// (WorkTracker), then waits for the worker pool's threads to end, so that
// none is left using the statics that exit destroys. Gives up after
// timeoutSeconds of real time; false when something still ran then.
bool endBackgroundWork(double timeoutSeconds);
// A number for the calling thread, never given to another thread of the
// process (thread ids may be reused); never 0. Work spread over threads can
// note where each part was made, and later do more with it on that thread.
std::uint32_t currentThreadToken();

}
