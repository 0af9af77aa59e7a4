#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace core {

class OperationQueue;

enum class QueuePriority : int { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

// A unit of work for an OperationQueue. Subclasses override main(); an
// asynchronous one (isAsynchronous() true) returns from main() early and
// calls finish() when its work is done, from any thread.
class Operation : public std::enable_shared_from_this<Operation> {
public:
    Operation() = default;
    virtual ~Operation() = default;
    Operation(Operation const&) = delete;
    Operation& operator=(Operation const&) = delete;

    // Runs main() unless cancelled; a cancelled operation finishes at once,
    // and its completion block still runs.
    virtual void start();
    virtual void main() { }
    virtual bool isAsynchronous() const { return false; }

    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    bool isExecuting() const { return m_executing.load(); }
    bool isFinished() const { return m_finished.load(); }
    // Every dependency finished; a cancelled operation is ready regardless.
    bool isReady() const;

    QueuePriority queuePriority() const { return m_priority.load(); }
    void setQueuePriority(QueuePriority priority) { m_priority.store(priority); }

    // Runs once, after the operation finished, on the thread that finished it.
    void setCompletionBlock(std::function<void()> block);

    void addDependency(std::shared_ptr<Operation> operation);
    void removeDependency(std::shared_ptr<Operation> const& operation);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    std::string name() const;
    void setName(std::string name);

    // Must not be called from the operation itself.
    void waitUntilFinished();

protected:
    void finish();
    // True when start() returns at once and asks nothing of the thread that
    // runs it (it hands its work elsewhere): a private queue then starts it
    // on the thread that schedules it instead of waking a worker for it.
    virtual bool startsOnSchedulingThread() const { return false; }

private:
    friend class OperationQueue;

    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_executing { false };
    std::atomic<bool> m_finished { false };
    std::atomic<QueuePriority> m_priority { QueuePriority::Normal };
    // Finished and its completion block run: what waiters and dependents wait for.
    std::atomic<bool> m_done { false };
    // m_dependencies.size(), readable without the lock: a queue asks every
    // waiting operation whether it is ready each time it picks the next.
    std::atomic<std::size_t> m_dependencyCount { 0 };

    // Guarded by m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    std::function<void()> m_completion;
    std::vector<std::shared_ptr<Operation>> m_dependencies;
    std::vector<std::weak_ptr<Operation>> m_dependents;
    std::weak_ptr<OperationQueue> m_queue;
    bool m_enqueued { false };
    // Started by a private queue, so counted by WorkTracker until it finishes.
    bool m_tracked { false };
    std::string m_name;
};

class BlockOperation : public Operation {
public:
    static std::shared_ptr<BlockOperation> make(std::function<void()> block);
    void addExecutionBlock(std::function<void()> block);
    void main() override;

private:
    // Guarded by m_blocksMutex.
    std::mutex m_blocksMutex;
    std::vector<std::function<void()>> m_blocks;
};

// Runs operations: the highest-priority ready one first (ties in the order
// added), at most maxConcurrentOperationCount at a time. The main queue runs
// them on the main run loop, one at a time; a private queue on pool threads
// (one that says it starts promptly on the thread that schedules it).
class OperationQueue : public std::enable_shared_from_this<OperationQueue> {
public:
    static constexpr int DefaultMaxConcurrentOperationCount = -1;

    static std::shared_ptr<OperationQueue> mainQueue();
    // Inside an operation: its queue; on the main thread otherwise: the main queue; else none.
    static std::shared_ptr<OperationQueue> currentQueue();
    static std::shared_ptr<OperationQueue> make(std::string name = {});

    void addOperation(std::function<void()> block);
    void addOperation(std::shared_ptr<Operation> operation);
    void addOperations(std::vector<std::shared_ptr<Operation>> const& operations, bool waitUntilFinished);
    // Runs operation on the calling thread, as one of this queue's workers
    // would, when the queue could start it at once: a private queue, not
    // suspended, nothing waiting, a free slot. The slot is taken first, then
    // beforeStart runs (the caller hands its other duties on there), then the
    // operation starts; the queue goes on as usual when it finishes. Like
    // dispatch_sync, but it never waits: otherwise it does nothing and
    // returns false, and the caller adds the operation as usual.
    bool runOnCallingThreadIfIdle(
        std::shared_ptr<Operation> const& operation, std::function<void()> const& beforeStart = {});

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);
    bool isSuspended() const;
    void setSuspended(bool suspended);

    // Marks every operation cancelled; those not started finish without running their work.
    void cancelAllOperations();
    // Must not be called from an operation of this queue, nor on the main thread for the main queue.
    void waitUntilAllOperationsAreFinished();

    std::vector<std::shared_ptr<Operation>> operations() const;
    std::size_t operationCount() const;
    std::string name() const;
    void setName(std::string name);
    bool isMainQueue() const { return m_isMain; }

    static void resetForTesting();

    OperationQueue(std::string name, bool isMain);
    OperationQueue(OperationQueue const&) = delete;
    OperationQueue& operator=(OperationQueue const&) = delete;

private:
    friend class Operation;

    // With handOff, the first operation to start goes there instead of to
    // a new pool task: the calling worker runs it next.
    void schedule(std::shared_ptr<Operation>* handOff = nullptr);
    std::shared_ptr<Operation> takeNextLocked();
    std::size_t readyCountLocked() const;
    void runOnMain();
    void run(std::shared_ptr<Operation> const& operation);
    void runOnWorker(std::shared_ptr<Operation> operation);
    void startOnThisThread(std::shared_ptr<Operation> operation);
    void operationDidFinish(Operation* operation);

    bool const m_isMain;

    // Guarded by m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_allFinished;
    std::string m_name;
    // Every operation added and not finished, in the order added.
    std::vector<std::shared_ptr<Operation>> m_operations;
    // The subset not started yet.
    std::vector<std::shared_ptr<Operation>> m_pending;
    int m_maxConcurrent { DefaultMaxConcurrentOperationCount };
    int m_executing { 0 };
    bool m_suspended { false };
    // Main queue: turns posted to the run loop and not yet run.
    std::size_t m_postedTurns { 0 };
};

}
