#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace core::detail {

// The threads behind background queues: at most one running task per
// processor. A worker waiting for the pool's other work (a serial queue's
// turn, an operation) does not count while it waits, so such a wait never
// starves the work it waits for. Workers idle for workerIdleTimeout end.
void submitToWorkerPool(std::function<void()> task);

inline constexpr std::chrono::seconds workerIdleTimeout { 5 };

// Marks the calling pool worker as waiting from construction to destruction
// (nothing on other threads).
class PoolWait {
public:
    PoolWait();
    ~PoolWait();
    PoolWait(PoolWait const&) = delete;
    PoolWait& operator=(PoolWait const&) = delete;

private:
    bool m_counted;
};

// For the end of the process: waits (up to timeout) until the queued tasks
// have run and every worker has ended, each as soon as nothing is left for
// it; true when none is left. Tasks submitted meanwhile run first.
bool endWorkerPool(std::chrono::milliseconds timeout);

struct WorkerPoolCounts {
    std::size_t workers; // alive
    std::size_t running; // running a task and not waiting
    std::size_t limit; // running at most
};
WorkerPoolCounts workerPoolCountsForTesting();
// Waits (up to timeout) until at most that many workers are alive.
bool waitForWorkersAtMostForTesting(std::size_t workers, std::chrono::milliseconds timeout);
void setWorkerIdleTimeoutForTesting(std::chrono::milliseconds timeout);

}
