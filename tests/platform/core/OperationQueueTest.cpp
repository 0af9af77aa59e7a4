/*
 * Exercises operation queues: the order in which operations start, the concurrency limit,
 * suspension, cancellation, dependencies, the main queue and running an operation on the caller's
 * own thread. Private queues run ordinary blocks on workers, so tests wait for the queue before
 * reading results; main queue work runs only when the test turns the run loop. Many tests suspend
 * a queue, fill it and then resume it, which fixes what is waiting before the first choice is
 * made. Three small operation classes finish at chosen moments, to show that a slot is freed by
 * finish() and not by the return of main().
 */
#include "platform/core/OperationQueue.h"
#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

using core::BlockOperation;
using core::Clock;
using core::Date;
using core::Operation;
using core::OperationQueue;
using core::QueuePriority;
using core::RunLoop;

namespace {

// Sets the clock to one fixed time before each test, and afterwards resets the queues, the run
// loop and the clock, which are shared by the whole process.
class OperationQueueTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setNowForTesting(Date::fromTimeIntervalSince1970(1'000'000'000)); }
    void TearDown() override
    {
        OperationQueue::resetForTesting();
        RunLoop::resetForTesting();
        Clock::resetForTesting();
    }
};

// Finishes only when told, from another thread.
class ManualOperation : public Operation {
public:
    // Tells the queue that the return of main() does not end the operation; it stays executing
    // until finish() is called.
    bool isAsynchronous() const override { return true; }
    void main() override { started.count_down(); }
    void finishNow() { finish(); }
    // Lets a test wait until main() has really begun on its worker before it looks at the state.
    // It counts one start, so an instance serves for a single run.
    std::latch started { 1 };
};

}

TEST_F(OperationQueueTest, HighestPriorityReadyOperationStartsFirstEvenWithMaxOne)
{
    auto queue = OperationQueue::make("priorities");
    queue->setMaxConcurrentOperationCount(1);
    // Everything must be queued before the first choice is made; otherwise "low", added first,
    // could start at once.
    queue->setSuspended(true);
    std::vector<std::string> order;
    std::mutex orderMutex;
    struct Case {
        char const* name;
        QueuePriority priority;
    };
    for (auto [name, priority] :
        std::vector<Case> { { "low", QueuePriority::Low }, { "normal-1", QueuePriority::Normal },
            { "very-high", QueuePriority::VeryHigh }, { "normal-2", QueuePriority::Normal },
            { "very-low", QueuePriority::VeryLow }, { "high", QueuePriority::High } }) {
        // The name is copied into the block because the loop variable is gone by the time the
        // block runs.
        auto operation = BlockOperation::make([&, name = std::string(name)] {
            std::lock_guard lock(orderMutex);
            order.push_back(name);
        });
        operation->setQueuePriority(priority);
        queue->addOperation(operation);
    }
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    // Equal priorities keep the order of adding, so "normal-1" comes before "normal-2".
    EXPECT_EQ(order, (std::vector<std::string> { "very-high", "high", "normal-1", "normal-2", "low", "very-low" }));
}

TEST_F(OperationQueueTest, SuspendedQueueStartsNothingUntilResumed)
{
    auto queue = OperationQueue::make();
    queue->setSuspended(true);
    std::atomic<int> ran { 0 };
    for (int i = 0; i < 5; ++i)
        queue->addOperation([&] { ++ran; });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ran.load(), 0);
    // Waiting operations count too: the number falls only as operations finish, and it reaches
    // zero below.
    EXPECT_EQ(queue->operationCount(), 5u);
    for (auto& operation : queue->operations())
        EXPECT_FALSE(operation->isExecuting() || operation->isFinished());
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 5);
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST_F(OperationQueueTest, CancelledOperationsSkipTheirWorkButRunTheirCompletion)
{
    auto queue = OperationQueue::make();
    queue->setSuspended(true);
    std::atomic<int> worked { 0 };
    std::atomic<int> completed { 0 };
    // Holding the operations here lets their final state be read after the queue has let go of
    // them.
    std::vector<std::shared_ptr<BlockOperation>> operations;
    for (int i = 0; i < 4; ++i) {
        auto operation = BlockOperation::make([&] { ++worked; });
        operation->setCompletionBlock([&] { ++completed; });
        operations.push_back(operation);
        queue->addOperation(operation);
    }
    // Cancelling does not take the operations out of the queue. They still pass through it after
    // the resume, and each finishes without running its block.
    queue->cancelAllOperations();
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(worked.load(), 0);
    // Read straight after the wait, so the wait has to cover the completion blocks and not just
    // the finished state.
    EXPECT_EQ(completed.load(), 4);
    for (auto& operation : operations)
        EXPECT_TRUE(operation->isCancelled() && operation->isFinished());
}

TEST_F(OperationQueueTest, CancellingOneWaitingOperationLeavesTheOthers)
{
    auto queue = OperationQueue::make();
    queue->setSuspended(true);
    std::atomic<int> worked { 0 };
    auto kept = BlockOperation::make([&] { ++worked; });
    // The differing amounts show which block ran: 1 means only the kept one, 100 only the dropped
    // one, and 101 both.
    auto dropped = BlockOperation::make([&] { worked += 100; });
    queue->addOperation(kept);
    queue->addOperation(dropped);
    dropped->cancel();
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(worked.load(), 1);
}

TEST_F(OperationQueueTest, NeverRunsMoreThanTheMaximumAtOnceAndLosesNothing)
{
    auto queue = OperationQueue::make();
    queue->setMaxConcurrentOperationCount(2);
    std::atomic<int> active { 0 };
    std::atomic<int> peak { 0 };
    std::atomic<int> ran { 0 };
    std::vector<std::thread> adders;
    for (int t = 0; t < 8; ++t) {
        adders.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                queue->addOperation([&] {
                    // Counts this block as running and takes the new total, which is the number of
                    // blocks active at that moment.
                    int now = ++active;
                    int seen = peak.load();
                    // Raises the peak without a lock. A failed exchange reloads the stored peak
                    // into "seen", so the loop ends either when this thread's value is stored or
                    // when another has stored one at least as high. With a peak of 1 and a total
                    // of 2, it stores 2.
                    while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
                    ++ran;
                    // Comes last, while the block still holds its slot, so the next block to take
                    // that slot can not be counted alongside this one.
                    --active;
                });
            }
        });
    }
    // All adders must be done before waiting on the queue, since it may run empty for a moment
    // while more of the 8 * 100 = 800 blocks are still to come.
    for (auto& adder : adders)
        adder.join();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 800);
    EXPECT_LE(peak.load(), 2);
}

TEST_F(OperationQueueTest, AsynchronousOperationHoldsItsSlotUntilItFinishes)
{
    auto queue = OperationQueue::make();
    queue->setMaxConcurrentOperationCount(1);
    auto first = std::make_shared<ManualOperation>();
    std::atomic<bool> secondRan { false };
    queue->addOperation(first);
    queue->addOperation([&] { secondRan = true; });
    // Reaching the latch proves that the first operation is under way. From here on it keeps the
    // only slot, although its main() has nothing left to do.
    first->started.wait();
    EXPECT_TRUE(first->isExecuting());
    EXPECT_FALSE(secondRan.load());
    // The executing operation and the waiting one are both counted.
    EXPECT_EQ(queue->operationCount(), 2u);
    first->finishNow();
    // Finishing the first operation is what frees the slot; without that call this wait would not
    // return.
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(secondRan.load());
    EXPECT_TRUE(first->isFinished());
}

TEST_F(OperationQueueTest, DependenciesAcrossQueuesHoldBackUntilFinished)
{
    auto one = OperationQueue::make();
    auto two = OperationQueue::make();
    one->setSuspended(true);
    std::vector<int> order;
    std::mutex orderMutex;
    auto record = [&](int value) {
        std::lock_guard lock(orderMutex);
        order.push_back(value);
    };
    auto first = BlockOperation::make([&] { record(1); });
    auto second = BlockOperation::make([&] { record(2); });
    // The dependency is set before either operation is added, so the second is not ready when its
    // queue first sees it.
    second->addDependency(first);
    EXPECT_FALSE(second->isReady());
    // This queue is neither suspended nor full, so only the dependency can hold the second
    // operation back.
    two->addOperation(second);
    one->addOperation(first);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(order.empty());
    one->setSuspended(false);
    // Waiting for this queue alone is enough, since its operation can start only after the one in
    // the other queue has finished.
    two->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
}

TEST_F(OperationQueueTest, CurrentQueueIsTheOperationsQueueOrMainOrNone)
{
    auto queue = OperationQueue::make("private");
    std::shared_ptr<OperationQueue> insidePrivate;
    std::shared_ptr<OperationQueue> insideMain;
    // Starts as a real queue so that the null expected later proves the dispatch block wrote it.
    std::shared_ptr<OperationQueue> onDispatchThread = OperationQueue::mainQueue();
    std::atomic<bool> dispatchDone { false };
    queue->addOperation([&] { insidePrivate = OperationQueue::currentQueue(); });
    queue->waitUntilAllOperationsAreFinished();
    OperationQueue::mainQueue()->addOperation([&] { insideMain = OperationQueue::currentQueue(); });
    auto dispatch = core::DispatchQueue::make("com.hovaquin.dispatch");
    dispatch->async([&] {
        onDispatchThread = OperationQueue::currentQueue();
        // Set after the queue pointer is stored, so once the main thread sees the flag it may read
        // the pointer.
        dispatchDone = true;
    });
    // Turns the run loop rather than blocking, because the main queue's operation can run only on
    // this thread.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return insideMain && dispatchDone; }, 10, 60));
    EXPECT_EQ(insidePrivate, queue);
    EXPECT_EQ(insideMain, OperationQueue::mainQueue());
    EXPECT_EQ(onDispatchThread, nullptr);
    // On the main thread the answer is the main queue even outside an operation.
    EXPECT_EQ(OperationQueue::currentQueue(), OperationQueue::mainQueue());
    EXPECT_TRUE(OperationQueue::mainQueue()->isMainQueue());
}

TEST_F(OperationQueueTest, MainQueueOperationsKeepSubmissionOrderWithOtherMainQueueWork)
{
    std::vector<int> order;
    auto main = OperationQueue::mainQueue();
    main->addOperation([&] { order.push_back(1); });
    main->addOperation([&] { order.push_back(2); });
    // Operations, main dispatch blocks and run loop posts share one order, so this block has to
    // land between operations 2 and 4.
    core::DispatchQueue::main().async([&] { order.push_back(3); });
    main->addOperation([&] { order.push_back(4); });
    RunLoop::main().post([&] { order.push_back(5); });
    // Adding from the main thread does not run the work on the spot; it waits for the loop to
    // turn.
    EXPECT_TRUE(order.empty());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(main->operationCount(), 0u);
}

TEST_F(OperationQueueTest, SuspendedMainQueueRunsItsWorkAfterResume)
{
    auto main = OperationQueue::mainQueue();
    main->setSuspended(true);
    std::vector<int> order;
    main->addOperation([&] { order.push_back(1); });
    main->addOperation([&] { order.push_back(2); });
    // Turning the loop while the queue is suspended must neither run the operations nor lose them,
    // as the same two are expected after the resume.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(order.empty());
    main->setSuspended(false);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
}

TEST_F(OperationQueueTest, OperationsFromEightThreadsToTheMainQueueAllRunOnceInOrder)
{
    constexpr int threads = 8;
    constexpr int perThread = 200;
    // One list per adding thread, because only the order within a thread is fixed. Neither the
    // lists nor the plain counter needs a lock: the blocks run on the main thread.
    std::vector<std::vector<int>> seen(threads);
    std::atomic<int> added { 0 };
    int ran = 0;
    std::vector<std::thread> adders;
    for (int t = 0; t < threads; ++t) {
        adders.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                // The thread number and index are captured by value because the block runs after
                // the loops that hold them have ended.
                OperationQueue::mainQueue()->addOperation([&, t, i] {
                    seen[t].push_back(i);
                    ++ran;
                });
                ++added;
            }
        });
    }
    for (auto& adder : adders)
        adder.join();
    // With every adder joined, all 8 * 200 = 1600 operations are already in the queue, so running
    // until idle is enough.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ran, threads * perThread);
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(seen[t].size(), std::size_t(perThread));
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(seen[t][i], i);
    }
}

TEST_F(OperationQueueTest, AddOperationsCanWaitUntilTheyFinish)
{
    auto queue = OperationQueue::make();
    std::atomic<int> ran { 0 };
    std::vector<std::shared_ptr<Operation>> operations;
    for (int i = 0; i < 6; ++i)
        operations.push_back(BlockOperation::make([&] { ++ran; }));
    // The second argument makes the call return only when the whole batch has finished, so the
    // count can be read at once.
    queue->addOperations(operations, true);
    EXPECT_EQ(ran.load(), 6);
}

TEST_F(OperationQueueTest, AddingAnOperationTwiceIsRefused)
{
    auto queue = OperationQueue::make();
    // Keeps the operation waiting, so the second add meets one that is still in the queue.
    queue->setSuspended(true);
    auto operation = BlockOperation::make([] {});
    queue->addOperation(operation);
    EXPECT_THROW(queue->addOperation(operation), std::invalid_argument);
    // The refused add must leave the first one intact: the operation still has to run for the wait
    // below to return.
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
}

TEST_F(OperationQueueTest, WaitUntilFinishedReturnsAfterTheCompletionBlock)
{
    auto queue = OperationQueue::make();
    std::atomic<bool> completed { false };
    // Starts as the queue so that finding null afterwards proves the completion block ran and
    // changed it.
    std::shared_ptr<OperationQueue> currentInCompletion = queue;
    auto operation = BlockOperation::make([] {});
    operation->setCompletionBlock([&] {
        currentInCompletion = OperationQueue::currentQueue();
        completed = true;
    });
    queue->addOperation(operation);
    operation->waitUntilFinished();
    EXPECT_TRUE(completed.load());
    EXPECT_TRUE(operation->isFinished());
    // The completion does not belong to the operation's work.
    EXPECT_EQ(currentInCompletion, nullptr);
}

namespace {

// Finishes inside main(), then keeps its worker until the queue's next operation has run.
class FinishThenWaitOperation : public Operation {
public:
    bool isAsynchronous() const override { return true; }
    void main() override
    {
        // Gives up the queue's only slot while this worker is still inside main().
        finish();
        nextRan.wait();
    }
    std::latch nextRan { 1 };
};

}

TEST_F(OperationQueueTest, AnOperationThatFinishesEarlyCanWaitForTheNextOne)
{
    auto queue = OperationQueue::make();
    queue->setMaxConcurrentOperationCount(1);
    // Both operations are in place before the first one starts, so its finish() finds the next one
    // waiting.
    queue->setSuspended(true);
    auto first = std::make_shared<FinishThenWaitOperation>();
    queue->addOperation(first);
    // Releases the worker blocked in the first operation's main(). If the queue started this block
    // only after that main() returned, each would wait for the other for ever.
    queue->addOperation([&] { first->nextRan.count_down(); });
    queue->setSuspended(false);
    // The next operation must start on another worker, not after this one's main() returns.
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(first->nextRan.try_wait());
}

TEST_F(OperationQueueTest, AnOperationSuspendingItsQueueHoldsBackTheNextAndTheWorkCountSettles)
{
    auto queue = OperationQueue::make();
    queue->setMaxConcurrentOperationCount(1);
    std::atomic<int> ran { 0 };
    auto first = BlockOperation::make([&] {
        // Suspends the queue from inside its own operation, before the slot is free, so the second
        // operation is still waiting when the queue comes to choose again.
        queue->setSuspended(true);
        ++ran;
    });
    queue->addOperation(first);
    queue->addOperation([&] { ++ran; });
    first->waitUntilFinished();
    // The work count has to reach zero although one operation is still queued: work held back by a
    // suspended queue does not count as in flight.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return core::WorkTracker::inFlight() == 0; }));
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(queue->operationCount(), 1u);
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 2);
    // After the resume the count must settle at zero again, which shows that starts and finishes
    // stay balanced over the pause.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return core::WorkTracker::inFlight() == 0; }));
}

namespace {

// Hands its work elsewhere, so its queue starts it on the scheduling thread.
class PromptOperation : public Operation {
public:
    bool isAsynchronous() const override { return true; }
    // Only notes where it was started and returns; the operation goes on executing until
    // finishNow() is called.
    void main() override
    {
        startedOn = std::this_thread::get_id();
        queueInMain = OperationQueue::currentQueue();
    }
    void finishNow() { finish(); }
    std::thread::id startedOn;
    std::shared_ptr<OperationQueue> queueInMain;

protected:
    // Asks the queue to call main() directly on the thread that gives the operation its slot,
    // instead of passing it to a worker.
    bool startsOnSchedulingThread() const override { return true; }
};

}

TEST_F(OperationQueueTest, PromptOperationsStartOnTheSchedulingThreadWithinTheQueuesLimits)
{
    auto queue = OperationQueue::make();
    queue->setMaxConcurrentOperationCount(1);
    auto first = std::make_shared<PromptOperation>();
    auto second = std::make_shared<PromptOperation>();
    queue->addOperation(first);
    queue->addOperation(second);
    // Start-up happened inside addOperation, so the plain fields can be read here without waiting.
    EXPECT_EQ(first->startedOn, std::this_thread::get_id());
    EXPECT_EQ(first->queueInMain, queue);
    // Starting promptly does not get round the limit: the first operation still holds the only
    // slot.
    EXPECT_FALSE(second->isExecuting());

    // The thread that finishes the first operation becomes the scheduling thread for the second,
    // so by the time of the join the second has started there.
    std::thread([&] { first->finishNow(); }).join();
    EXPECT_TRUE(second->isExecuting());
    EXPECT_NE(second->startedOn, std::this_thread::get_id());
    second->finishNow();
    queue->waitUntilAllOperationsAreFinished();
}

TEST_F(OperationQueueTest, ALongRunOfCancelledPromptOperationsFinishesWithoutDeepening)
{
    auto queue = OperationQueue::make();
    queue->setMaxConcurrentOperationCount(1);
    // Holding the queue until all 5000 are in makes one resume work through the whole run.
    queue->setSuspended(true);
    std::vector<std::shared_ptr<Operation>> operations;
    for (int i = 0; i < 5000; ++i) {
        auto operation = std::make_shared<PromptOperation>();
        // Cancelled operations finish without finishNow(), which nobody calls here; the wait below
        // relies on that.
        operation->cancel();
        operations.push_back(std::move(operation));
    }
    queue->addOperations(operations, false);
    // Each finishes at once and starts the next: a recursion this long would overflow the stack.
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST_F(OperationQueueTest, AnIdleQueueRunsAnOperationOnTheCallingThreadOtherwiseItIsLeftAlone)
{
    // Shared by the "slot taken" case and its release step, which ends it so that the queue can go
    // on.
    auto busy = std::make_shared<ManualOperation>();
    auto serial = [] {
        auto queue = OperationQueue::make();
        queue->setMaxConcurrentOperationCount(1);
        return queue;
    };
    struct Case {
        char const* name;
        std::shared_ptr<OperationQueue> queue;
        bool runsHere;
        // Lets a queue that refused go on.
        std::function<void()> release;
    };
    std::vector<Case> cases;
    cases.push_back({ "idle serial", serial(), true, {} });
    cases.push_back({ "idle concurrent", OperationQueue::make(), true, {} });
    auto suspended = OperationQueue::make();
    suspended->setSuspended(true);
    // The release step copies the pointer, so it does not depend on the local variable.
    cases.push_back({ "suspended", suspended, false, [=] { suspended->setSuspended(false); } });
    auto full = serial();
    full->addOperation(busy);
    // Makes sure the slot is really occupied before the case is tried.
    busy->started.wait();
    cases.push_back({ "slot taken", full, false, [=] { busy->finishNow(); } });
    // Refused even when idle and called from the main thread. It needs no release step, as the run
    // loop turned below runs the operation.
    cases.push_back({ "main queue", OperationQueue::mainQueue(), false, {} });

    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> steps;
        std::thread::id ranOn;
        std::shared_ptr<OperationQueue> inside;
        std::atomic<bool> done { false };
        auto operation = BlockOperation::make([&] {
            steps.push_back("operation");
            ranOn = std::this_thread::get_id();
            inside = OperationQueue::currentQueue();
            done = true;
        });
        // The callback runs once the queue has accepted the operation and before the operation
        // starts, so it already sees a count of one. On refusal it is not called at all.
        bool ran = c.queue->runOnCallingThreadIfIdle(operation, [&] {
            steps.push_back("before");
            EXPECT_EQ(c.queue->operationCount(), 1u);
        });
        EXPECT_EQ(ran, c.runsHere);
        // When accepted, everything has happened by the time the call returns: the operation ran
        // on this thread, saw the queue as its current one and has left it.
        if (ran) {
            EXPECT_EQ(steps, (std::vector<std::string> { "before", "operation" }));
            EXPECT_EQ(ranOn, std::this_thread::get_id());
            EXPECT_EQ(inside, c.queue);
            EXPECT_TRUE(operation->isFinished());
            EXPECT_EQ(c.queue->operationCount(), 0u);
            continue;
        }
        // Untouched: it goes in as usual and runs once the queue may run it.
        EXPECT_TRUE(steps.empty());
        // Added before the release step, so the operation is first held back by the same condition
        // that caused the refusal.
        c.queue->addOperation(operation);
        if (c.release)
            c.release();
        // Turning the loop serves both kinds of queue: the main queue's operation runs here, while
        // the others run on workers and report through the atomic flag.
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }));
        EXPECT_EQ(inside, c.queue);
    }
    RunLoop::main().runUntilIdle();
    // Accepted and refused attempts alike must leave the work count balanced.
    EXPECT_EQ(core::WorkTracker::inFlight(), 0);
}

TEST_F(OperationQueueTest, WorkAddedWhileAnOperationRunsOnTheCallingThreadWaitsForItInOrder)
{
    auto queue = OperationQueue::make();
    queue->setMaxConcurrentOperationCount(1);
    // Needed because value 2 is recorded on this thread while 1 and 3 may come from workers.
    std::mutex mutex;
    std::vector<int> order;
    auto record = [&](int value) {
        std::lock_guard lock(mutex);
        order.push_back(value);
    };
    // The callback, given last, runs first and queues the block for 1. The operation then queues
    // the block for 3 and records 2 itself. Once it finishes, the waiting blocks run in the order
    // they were added, giving 2, 1, 3.
    bool ran = queue->runOnCallingThreadIfIdle(BlockOperation::make([&] {
        queue->addOperation([&] { record(3); });
        record(2);
    }),
        [&] { queue->addOperation([&] { record(1); }); });
    ASSERT_TRUE(ran);
    queue->waitUntilAllOperationsAreFinished();
    // The one added before it started still waits: the slot was already taken.
    EXPECT_EQ(order, (std::vector<int> { 2, 1, 3 }));
}
