/*
 * Runs units of work by priority and readiness, under a limit on how many run at once, on the main
 * run loop or on pool workers. Adding an operation lists it as pending and calls schedule(), which
 * leads to ready ones being given a slot and started. Control comes back through finish(): it runs
 * the completion block, marks the operation done, reschedules its dependents' queues, then has its
 * own queue free the slot and schedule again. Where both locks are held, the queue's comes before
 * the operation's; schedule() locks the queue itself, so callers must have released that lock.
 */
#include "platform/core/OperationQueue.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"
#include "platform/core/WorkerPool.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <unordered_set>

namespace core {

namespace {

    // The queue whose operation this thread is running.
    thread_local OperationQueue* runningQueue = nullptr;

    // The operation a pool worker runs for its queue. When start() itself
    // finishes it (nothing of the operation runs afterwards), the queue's next
    // operation is handed back to this worker instead of waking another one.
    struct Continuation {
        OperationQueue const* queue;
        Operation const* operation;
        bool finishingAtEnd { false };
        std::shared_ptr<Operation> next;
    };
    thread_local Continuation* continuation = nullptr;

    // Operations started on this thread by schedule() wait here while one is
    // starting, so an operation that finishes at once (cancelled) does not start
    // the next one inside its own finish: a long chain stays flat on the stack.
    using Starts = std::vector<std::pair<std::shared_ptr<OperationQueue>, std::shared_ptr<Operation>>>;
    thread_local Starts* startsHere = nullptr;

    // The check on the operation matters when one operation starts another by hand inside its
    // main(): the inner finish must not mark the worker's own operation as ending.
    void finishingAtEndOfStart(Operation const* operation, bool atEnd)
    {
        if (continuation && continuation->operation == operation)
            continuation->finishingAtEnd = atEnd;
    }

    // Restores the previous queue rather than clearing it, since runs nest: an operation can run
    // another queue's operation through runOnCallingThreadIfIdle.
    class RunningIn {
    public:
        explicit RunningIn(OperationQueue* queue)
            : m_previous(runningQueue)
        {
            runningQueue = queue;
        }
        ~RunningIn() { runningQueue = m_previous; }
        RunningIn(RunningIn const&) = delete;
        RunningIn& operator=(RunningIn const&) = delete;

    private:
        OperationQueue* m_previous;
    };

}

// MARK: Operation

void Operation::start()
{
    // The exchange lets one of two concurrent starts through while the operation executes.
    // finish() clears m_executing again, so it is m_finished that turns away a later start.
    if (m_finished.load() || m_executing.exchange(true))
        return;
    // Read once, before main(): a later cancel does not stop the work, so a long main() has to
    // poll isCancelled() itself. The cancelled path still needs finish() to wake waiters and free
    // the slot.
    if (m_cancelled.load()) {
        finishingAtEndOfStart(this, true);
        finish();
        finishingAtEndOfStart(this, false);
        return;
    }
    main();
    // An asynchronous operation may call finish() inside main(), with code still to run after it.
    // The flag stays false then, so the queue's next operation is not left waiting behind that
    // code.
    if (!isAsynchronous()) {
        finishingAtEndOfStart(this, true);
        finish();
        finishingAtEndOfStart(this, false);
    }
}

void Operation::finish()
{
    std::function<void()> completion;
    std::vector<std::weak_ptr<Operation>> dependents;
    std::shared_ptr<OperationQueue> queue;
    bool tracked;
    {
        // State needed later is taken out under the lock, so the completion block runs with no
        // lock held and can call back into this operation.
        std::lock_guard lock(m_mutex);
        if (m_finished.load())
            return;
        m_finished.store(true);
        m_executing.store(false);
        completion = std::move(m_completion);
        m_completion = nullptr;
        dependents = m_dependents;
        queue = m_queue.lock();
        tracked = m_tracked;
    }
    if (completion) {
        // The completion does not belong to the operation's work: no current queue off the main thread.
        RunningIn outside(nullptr);
        completion();
    }
    {
        // m_done is atomic, yet it is set under the lock: otherwise the store and the notify could
        // fall between a waiter's check and its sleep, and that waiter would miss the wake-up.
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_doneChanged.notify_all();
    for (auto& weakDependent : dependents) {
        if (auto dependent = weakDependent.lock()) {
            std::shared_ptr<OperationQueue> dependentQueue;
            {
                std::lock_guard lock(dependent->m_mutex);
                dependentQueue = dependent->m_queue.lock();
            }
            if (dependentQueue)
                dependentQueue->schedule();
        }
    }
    if (queue)
        queue->operationDidFinish(this);
    // Comes after the queue has scheduled again: an operation started next has had its begin() by
    // then, so tracking has no gap between the two.
    if (tracked)
        WorkTracker::end();
}

void Operation::cancel()
{
    m_cancelled.store(true);
    std::shared_ptr<OperationQueue> queue;
    {
        std::lock_guard lock(m_mutex);
        queue = m_queue.lock();
    }
    // A cancelled operation is ready whatever it waits for.
    if (queue)
        queue->schedule();
}

bool Operation::isReady() const
{
    if (m_cancelled.load() || m_dependencyCount.load() == 0)
        return true;
    std::lock_guard lock(m_mutex);
    // Tests m_done rather than m_finished, so a dependent also waits until the completion block of
    // each dependency has run.
    return std::all_of(
        m_dependencies.begin(), m_dependencies.end(), [](auto const& dependency) { return dependency->m_done.load(); });
}

void Operation::setCompletionBlock(std::function<void()> block)
{
    std::lock_guard lock(m_mutex);
    m_completion = std::move(block);
}

// Holds the dependency strongly and is held weakly in return, so the pair does not keep itself
// alive. Longer cycles are not checked: two operations that wait for each other stay unready until
// one is cancelled or loses its dependency.
void Operation::addDependency(std::shared_ptr<Operation> operation)
{
    if (!operation || operation.get() == this)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (std::find(m_dependencies.begin(), m_dependencies.end(), operation) != m_dependencies.end())
            return;
        m_dependencies.push_back(operation);
        m_dependencyCount.store(m_dependencies.size());
    }
    // The first lock has been released by now. Holding both could deadlock two threads that add
    // dependencies in opposite directions.
    std::lock_guard lock(operation->m_mutex);
    operation->m_dependents.push_back(weak_from_this());
}

void Operation::removeDependency(std::shared_ptr<Operation> const& operation)
{
    std::shared_ptr<OperationQueue> queue;
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_dependencies, operation);
        m_dependencyCount.store(m_dependencies.size());
        queue = m_queue.lock();
    }
    if (queue)
        queue->schedule();
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const
{
    std::lock_guard lock(m_mutex);
    return m_dependencies;
}

std::string Operation::name() const
{
    std::lock_guard lock(m_mutex);
    return m_name;
}

void Operation::setName(std::string name)
{
    std::lock_guard lock(m_mutex);
    m_name = std::move(name);
}

void Operation::waitUntilFinished()
{
    detail::PoolWait counted;
    std::unique_lock lock(m_mutex);
    // m_done is set after the completion block returns, so that block must not wait for its own
    // operation either.
    m_doneChanged.wait(lock, [this] { return m_done.load(); });
}

std::shared_ptr<BlockOperation> BlockOperation::make(std::function<void()> block)
{
    auto operation = std::make_shared<BlockOperation>();
    operation->addExecutionBlock(std::move(block));
    return operation;
}

void BlockOperation::addExecutionBlock(std::function<void()> block)
{
    if (!block)
        return;
    std::lock_guard lock(m_blocksMutex);
    m_blocks.push_back(std::move(block));
}

void BlockOperation::main()
{
    std::vector<std::function<void()>> blocks;
    {
        std::lock_guard lock(m_blocksMutex);
        // Swapping the list out lets a block call addExecutionBlock without deadlock. A block
        // added after the swap is not part of this run.
        blocks.swap(m_blocks);
    }
    for (auto& block : blocks)
        block();
}

// MARK: OperationQueue

OperationQueue::OperationQueue(std::string name, bool isMain)
    : m_isMain(isMain)
    , m_name(std::move(name))
    , m_maxConcurrent(isMain ? 1 : DefaultMaxConcurrentOperationCount)
{
}

std::shared_ptr<OperationQueue> OperationQueue::mainQueue()
{
    // Never destroyed: other threads may still add to it while the process exits.
    static auto* queue = new std::shared_ptr<OperationQueue>(std::make_shared<OperationQueue>("main", true));
    return *queue;
}

std::shared_ptr<OperationQueue> OperationQueue::currentQueue()
{
    if (runningQueue)
        return runningQueue->shared_from_this();
    if (RunLoop::isMainThread())
        return mainQueue();
    return nullptr;
}

std::shared_ptr<OperationQueue> OperationQueue::make(std::string name)
{
    return std::make_shared<OperationQueue>(std::move(name), false);
}

void OperationQueue::addOperation(std::function<void()> block)
{
    if (!block)
        return;
    addOperation(BlockOperation::make(std::move(block)));
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation)
{
    addOperations({ std::move(operation) }, false);
}

// Checks the whole batch before changing any of it, so a throw leaves the operations as they were.
// For { a, b, a } the third insert into seen reports a duplicate and nothing is enqueued.
void OperationQueue::addOperations(std::vector<std::shared_ptr<Operation>> const& operations, bool waitUntilFinished)
{
    std::unordered_set<Operation const*> seen;
    for (auto& operation : operations) {
        if (!operation)
            continue;
        bool repeated = operations.size() > 1 && !seen.insert(operation.get()).second;
        std::lock_guard lock(operation->m_mutex);
        if (operation->m_enqueued || operation->m_executing.load() || operation->m_finished.load() || repeated) {
            // Adding an operation twice is a programming error.
            log::error("operation added to a queue twice, or after it started");
            throw std::invalid_argument("operation already enqueued, executing or finished");
        }
    }
    for (auto& operation : operations) {
        if (!operation)
            continue;
        std::lock_guard lock(operation->m_mutex);
        operation->m_enqueued = true;
        operation->m_queue = weak_from_this();
    }
    {
        // The batch goes in under one lock and is scheduled afterwards, so priorities compete
        // across it: an idle queue with a limit of 1, given { Low, High }, both ready, starts High
        // first.
        std::lock_guard lock(m_mutex);
        for (auto& operation : operations) {
            if (!operation)
                continue;
            m_operations.push_back(operation);
            m_pending.push_back(operation);
        }
    }
    schedule();
    if (waitUntilFinished) {
        for (auto& operation : operations) {
            if (operation)
                operation->waitUntilFinished();
        }
    }
}

bool OperationQueue::runOnCallingThreadIfIdle(
    std::shared_ptr<Operation> const& operation, std::function<void()> const& beforeStart)
{
    if (!operation || m_isMain)
        return false;
    {
        std::lock_guard lock(operation->m_mutex);
        if (operation->m_enqueued || operation->m_executing.load() || operation->m_finished.load()) {
            log::error("operation added to a queue twice, or after it started");
            throw std::invalid_argument("operation already enqueued, executing or finished");
        }
    }
    if (!operation->isReady())
        return false;
    {
        std::lock_guard lock(m_mutex);
        // Anything waiting goes first, so serial order holds.
        if (m_suspended || !m_pending.empty() || (m_maxConcurrent >= 0 && m_executing >= m_maxConcurrent))
            return false;
        ++m_executing;
        // The queue's lock before the operation's, as takeNextLocked takes them.
        std::lock_guard operationLock(operation->m_mutex);
        operation->m_enqueued = true;
        operation->m_queue = weak_from_this();
        operation->m_tracked = true;
        // Listed here but not in m_pending, so operationDidFinish treats it as started by the
        // queue and gives the slot back.
        m_operations.push_back(operation);
    }
    WorkTracker::begin();
    if (beforeStart)
        beforeStart();
    // A worker's context, not the caller's: no hand-over of the queue's next
    // operation to a worker this thread may be, and no prompt starts queued
    // behind the caller's own.
    auto* outerContinuation = continuation;
    auto* outerStarts = startsHere;
    continuation = nullptr;
    startsHere = nullptr;
    run(operation);
    continuation = outerContinuation;
    startsHere = outerStarts;
    return true;
}

std::size_t OperationQueue::readyCountLocked() const
{
    return std::count_if(
        m_pending.begin(), m_pending.end(), [](auto const& operation) { return operation->isReady(); });
}

// The caller holds m_mutex. Unready operations are passed over, so later ones can overtake them.
// The strict > keeps the earlier of two equals: for Normal (0), High (4), High (4) the second
// entry wins. The result stays in m_operations until it finishes.
std::shared_ptr<Operation> OperationQueue::takeNextLocked()
{
    // Highest priority first; among equals, the one added first.
    auto best = m_pending.end();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (!(*it)->isReady())
            continue;
        if (best == m_pending.end() || (*it)->queuePriority() > (*best)->queuePriority())
            best = it;
    }
    if (best == m_pending.end())
        return nullptr;
    auto operation = *best;
    m_pending.erase(best);
    return operation;
}

void OperationQueue::schedule(std::shared_ptr<Operation>* handOff)
{
    auto self = shared_from_this();
    if (m_isMain) {
        std::size_t turns = 0;
        {
            std::lock_guard lock(m_mutex);
            std::size_t ready = m_suspended ? 0 : readyCountLocked();
            // Just the shortfall is posted: with 3 operations ready and 1 turn outstanding, 2 more
            // are added.
            while (m_postedTurns < ready) {
                ++m_postedTurns;
                ++turns;
            }
        }
        // One run-loop turn per ready operation, posted now, keeps the main
        // queue's operations in submission order with other main-queue work.
        for (std::size_t i = 0; i < turns; ++i)
            RunLoop::main().post([self] { self->runOnMain(); });
        return;
    }
    std::vector<std::shared_ptr<Operation>> start;
    {
        std::lock_guard lock(m_mutex);
        // A negative limit means no limit. The slot is counted under the lock, so concurrent
        // schedule() calls cannot exceed the limit together.
        while (!m_suspended && (m_maxConcurrent < 0 || m_executing < m_maxConcurrent)) {
            auto operation = takeNextLocked();
            if (!operation)
                break;
            ++m_executing;
            start.push_back(std::move(operation));
        }
    }
    // The lock is released by now because a start can finish at once, and finishing locks this
    // queue and calls schedule() again.
    for (auto& operation : start) {
        {
            std::lock_guard lock(operation->m_mutex);
            operation->m_tracked = true;
        }
        WorkTracker::begin();
        if (operation->startsOnSchedulingThread())
            startOnThisThread(std::move(operation));
        else if (handOff && !*handOff)
            *handOff = std::move(operation);
        else
            detail::submitToWorkerPool([self, operation] { self->runOnWorker(operation); });
    }
}

void OperationQueue::startOnThisThread(std::shared_ptr<Operation> operation)
{
    if (startsHere) {
        startsHere->emplace_back(shared_from_this(), std::move(operation));
        return;
    }
    Starts starts;
    starts.emplace_back(shared_from_this(), std::move(operation));
    startsHere = &starts;
    auto* outer = continuation;
    continuation = nullptr;
    // Indexed, with each pair moved out before it runs, because run() can append to starts and
    // reallocate it, which would invalidate iterators and references.
    for (std::size_t i = 0; i < starts.size(); ++i) {
        auto queue = std::move(starts[i].first);
        auto next = std::move(starts[i].second);
        queue->run(next);
    }
    continuation = outer;
    startsHere = nullptr;
}

void OperationQueue::runOnMain()
{
    std::shared_ptr<Operation> operation;
    {
        std::lock_guard lock(m_mutex);
        // Given back before the early returns: schedule() compares this count with the ready
        // operations, and a spent turn still counted would leave one of them without a turn.
        --m_postedTurns;
        if (m_suspended || m_executing >= 1)
            return;
        operation = takeNextLocked();
        if (!operation)
            return;
        ++m_executing;
    }
    run(operation);
}

void OperationQueue::run(std::shared_ptr<Operation> const& operation)
{
    RunningIn inside(this);
    operation->start();
}

// Loops instead of recursing, so a run of short operations on a serial queue can share one pool
// task at constant stack depth. When nothing was handed over, next is null and the loop ends.
void OperationQueue::runOnWorker(std::shared_ptr<Operation> operation)
{
    RunningIn inside(this);
    while (operation) {
        Continuation here { this, operation.get() };
        auto* outer = continuation;
        continuation = &here;
        operation->start();
        continuation = outer;
        operation = std::move(here.next);
    }
}

void OperationQueue::operationDidFinish(Operation* operation)
{
    {
        std::lock_guard lock(m_mutex);
        auto pending
            = std::find_if(m_pending.begin(), m_pending.end(), [&](auto const& p) { return p.get() == operation; });
        if (pending != m_pending.end())
            m_pending.erase(pending); // started by hand, not by this queue
        else
            --m_executing;
        auto found = std::find_if(
            m_operations.begin(), m_operations.end(), [&](auto const& p) { return p.get() == operation; });
        if (found != m_operations.end())
            m_operations.erase(found);
        if (m_operations.empty())
            m_allFinished.notify_all();
    }
    // A hand-over needs a worker about to come back for it: same queue, same operation, and
    // start() in its closing finish(). Otherwise the next operation would wait for whatever this
    // thread still has to do.
    bool finishedHere = continuation && continuation->queue == this && continuation->operation == operation
        && continuation->finishingAtEnd;
    schedule(finishedHere ? &continuation->next : nullptr);
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_maxConcurrent;
}

// A lower limit does not stop what runs: with 4 running and a new limit of 2, the next start comes
// when m_executing has dropped to 1. On a private queue, zero starts nothing.
void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    {
        std::lock_guard lock(m_mutex);
        // The main queue runs on one thread, one operation at a time.
        m_maxConcurrent = m_isMain ? 1 : (count < 0 ? DefaultMaxConcurrentOperationCount : count);
    }
    schedule();
}

bool OperationQueue::isSuspended() const
{
    std::lock_guard lock(m_mutex);
    return m_suspended;
}

void OperationQueue::setSuspended(bool suspended)
{
    {
        std::lock_guard lock(m_mutex);
        m_suspended = suspended;
    }
    if (!suspended)
        schedule();
}

void OperationQueue::cancelAllOperations()
{
    std::vector<std::shared_ptr<Operation>> operations;
    {
        std::lock_guard lock(m_mutex);
        operations = m_operations;
    }
    // Sets the flags directly because cancel() would schedule once per operation; one pass
    // afterwards is enough.
    for (auto& operation : operations)
        operation->m_cancelled.store(true);
    schedule();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    if (runningQueue == this || (m_isMain && RunLoop::isMainThread())) {
        log::error("waitUntilAllOperationsAreFinished on queue \"{}\" from its own thread would deadlock", name());
        std::abort();
    }
    detail::PoolWait counted;
    std::unique_lock lock(m_mutex);
    // The list is emptied by operationDidFinish, after the completion blocks. Operations added
    // meanwhile extend the wait, and a suspended queue with pending ones holds it until resumed.
    m_allFinished.wait(lock, [this] { return m_operations.empty(); });
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    std::lock_guard lock(m_mutex);
    return m_operations;
}

std::size_t OperationQueue::operationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_operations.size();
}

std::string OperationQueue::name() const
{
    std::lock_guard lock(m_mutex);
    return m_name;
}

void OperationQueue::setName(std::string name)
{
    std::lock_guard lock(m_mutex);
    m_name = std::move(name);
}

void OperationQueue::resetForTesting()
{
    auto queue = mainQueue();
    // Declared before the lock guard, so it is destroyed after the guard releases: operations
    // dropped here are destroyed without the queue's lock held.
    std::vector<std::shared_ptr<Operation>> dropped;
    std::lock_guard lock(queue->m_mutex);
    dropped.swap(queue->m_operations);
    queue->m_pending.clear();
    queue->m_executing = 0;
    queue->m_postedTurns = 0;
    queue->m_suspended = false;
}

}
