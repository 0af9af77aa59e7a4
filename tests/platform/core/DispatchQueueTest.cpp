/*
 * Checks serial queues, the main and global queues, delayed blocks, run-once, parallel loops and
 * thread tokens. The clock is set by hand and RunLoop::main() drives main-queue and delayed work,
 * so tests that need either must pump the loop from the test thread. Plain variables written
 * inside blocks rely on the serial queue for exclusion, while atomics carry results that cross
 * threads without it. HeldQueue occupies a queue so that later callers can be lined up in a known
 * order. The death tests cover the sync cycles that could otherwise only hang.
 */
#include "platform/core/DispatchQueue.h"
#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <latch>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using core::Clock;
using core::Date;
using core::DispatchQueue;
using core::RunLoop;

namespace {

constexpr double start = 1'000'000'000;

class DispatchQueueTest : public ::testing::Test {
protected:
    // A clock set by hand lets the delay tests compare times exactly.
    void SetUp() override { Clock::setNowForTesting(Date::fromTimeIntervalSince1970(start)); }
    void TearDown() override
    {
        // The run loop and clock are shared by the process, so leftovers would reach the next
        // test.
        RunLoop::resetForTesting();
        Clock::resetForTesting();
    }
};

using DispatchQueueDeathTest = DispatchQueueTest;

}

TEST_F(DispatchQueueTest, SerialQueueRunsBlocksFromEightThreadsOneAtATimeInEachThreadsOrder)
{
    constexpr int threads = 8;
    constexpr int perThread = 400;
    auto queue = DispatchQueue::make("com.hovaquin.serial");
    // Touched only on the queue: the sanitizer reports any overlap.
    std::vector<std::vector<int>> seen(threads);
    int active = 0;
    int overlaps = 0;
    // Lets all threads start submitting together, for as much contention as possible.
    std::latch ready(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            ready.arrive_and_wait();
            for (int i = 0; i < perThread; ++i) {
                queue->async([&, t, i] {
                    // Not atomic on purpose: if two blocks overlapped, the count could pass 1 and
                    // the race would be visible to a sanitizer.
                    if (++active != 1)
                        ++overlaps;
                    EXPECT_TRUE(queue->isCurrent());
                    seen[t].push_back(i);
                    --active;
                });
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    // Every async came before this, so it runs after all of them.
    queue->sync([] {});
    EXPECT_EQ(overlaps, 0);
    for (int t = 0; t < threads; ++t) {
        // Stops here on a lost block, before the loop below would read past the end.
        ASSERT_EQ(seen[t].size(), std::size_t(perThread));
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(seen[t][i], i);
    }
    EXPECT_FALSE(queue->isCurrent());
}

TEST_F(DispatchQueueTest, SyncWaitsForEarlierBlocksAndRunsOnTheQueue)
{
    auto queue = DispatchQueue::make("com.hovaquin.sync");
    std::vector<int> order;
    std::mutex gate;
    // The gate is closed while the block is submitted: an async that ran it in place would lock a
    // mutex its own thread already holds.
    std::unique_lock closed(gate);
    queue->async([&] {
        std::lock_guard open(gate);
        order.push_back(1);
    });
    closed.unlock();
    queue->sync([&] {
        EXPECT_TRUE(queue->isCurrent());
        order.push_back(2);
    });
    // The second block was submitted after the first and must not overtake it, although it comes
    // through sync.
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(queue->label(), "com.hovaquin.sync");
}

// Holds a serial queue in a sync block on a thread of its own until let go,
// so whatever comes meanwhile waits: each caller can be lined up in turn.
class HeldQueue {
public:
    // Returns only after the holder's block is running, so from then on whatever is submitted has
    // to wait. The queue must outlive this object.
    explicit HeldQueue(DispatchQueue& queue)
        : m_queue(queue)
        , m_holder([this] {
            m_queue.sync([this] {
                m_held.count_down();
                m_letGo.wait();
            });
        })
    {
        m_held.wait();
    }
    ~HeldQueue()
    {
        // The holder sits in its block until let go, so joining first would never return. This
        // also covers a test that leaves early.
        letGo();
        m_holder.join();
    }
    HeldQueue(HeldQueue const&) = delete;
    HeldQueue& operator=(HeldQueue const&) = delete;

    // Returns once that many blocks and sync callers wait behind the holder.
    void waitForWaiting(std::size_t count)
    {
        // The holder's own block is running and isn't counted as waiting.
        while (m_queue.waitingCountForTesting() < count)
            std::this_thread::yield();
    }
    void letGo()
    {
        // Counting a latch below zero is undefined, and the destructor calls this again after a
        // test already has. The flag is a plain bool, so call this from one thread.
        if (!m_let) {
            m_let = true;
            m_letGo.count_down();
        }
    }

private:
    DispatchQueue& m_queue;
    std::latch m_held { 1 };
    std::latch m_letGo { 1 };
    bool m_let { false };
    // Declared last because the thread starts in the initializer list and uses both latches at
    // once; members are built in the order of declaration.
    std::thread m_holder;
};

TEST_F(DispatchQueueTest, WaitingSyncCallersAndAsyncBlocksRunInTheOrderTheyCame)
{
    // Each line-up of async blocks and sync callers (each sync from a thread
    // of its own) waits behind a held queue, then runs in arrival order.
    for (std::string const lineUp : { "s", "ss", "as", "sa", "asasa", "ssaass", "saaass" }) {
        SCOPED_TRACE(lineUp);
        auto queue = DispatchQueue::make("com.hovaquin.lineup");
        // Touched only on the queue.
        std::vector<std::size_t> order;
        int active = 0;
        int overlaps = 0;
        std::vector<std::thread> callers;
        // Sized up front, so each caller writes a slot of its own and nothing is moved while
        // threads run.
        std::vector<std::thread::id> callerIds(lineUp.size());
        std::vector<std::thread::id> ranOn(lineUp.size());
        std::vector<char> onQueue(lineUp.size(), 0);
        // The index is copied into each block, while the rest is shared by reference and must
        // outlast the blocks.
        auto blockFor = [&](std::size_t index) {
            return [&, index] {
                if (++active != 1)
                    ++overlaps;
                onQueue[index] = queue->isCurrent();
                ranOn[index] = std::this_thread::get_id();
                order.push_back(index);
                --active;
            };
        };
        {
            HeldQueue held(*queue);
            for (std::size_t index = 0; index < lineUp.size(); ++index) {
                if (lineUp[index] == 'a') {
                    queue->async(blockFor(index));
                } else {
                    callers.emplace_back([&, index] {
                        callerIds[index] = std::this_thread::get_id();
                        queue->sync(blockFor(index));
                        // Returns only once its block has run.
                        EXPECT_EQ(ranOn[index], std::this_thread::get_id());
                        EXPECT_FALSE(queue->isCurrent());
                    });
                }
                // Waits until this caller is really in line before adding the next. Without it,
                // the start-up time of the threads would decide the order.
                held.waitForWaiting(index + 1);
            }
            held.letGo();
            for (auto& caller : callers)
                caller.join();
        }
        // Line-ups such as "sa" end in an async block that no caller waits for; this lets it
        // finish before the results are read.
        queue->sync([] {});
        std::vector<std::size_t> expected(lineUp.size());
        for (std::size_t index = 0; index < expected.size(); ++index)
            expected[index] = index;
        EXPECT_EQ(order, expected);
        EXPECT_EQ(overlaps, 0);
        for (std::size_t index = 0; index < lineUp.size(); ++index) {
            EXPECT_TRUE(onQueue[index]) << index;
            // A waiting sync caller runs its block on its own thread.
            if (lineUp[index] == 's') {
                EXPECT_EQ(ranOn[index], callerIds[index]) << index;
            }
        }
    }
}

TEST_F(DispatchQueueTest, SyncAndAsyncFromEightThreadsKeepEachThreadsOrderOneAtATime)
{
    constexpr int threads = 8;
    constexpr int perThread = 300;
    auto queue = DispatchQueue::make("com.hovaquin.mixed");
    // Touched only on the queue: the sanitizer reports any overlap.
    std::vector<std::vector<int>> seen(threads);
    int active = 0;
    int overlaps = 0;
    int offQueue = 0;
    std::latch ready(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            ready.arrive_and_wait();
            for (int i = 0; i < perThread; ++i) {
                // Copied into async or sync, with t and i by value, so a block still waiting keeps
                // its own numbers after the loop has moved on.
                auto block = [&, t, i] {
                    if (++active != 1)
                        ++overlaps;
                    if (!queue->isCurrent())
                        ++offQueue;
                    seen[t].push_back(i);
                    --active;
                };
                // Every third call syncs, after this thread's earlier asyncs.
                if (i % 3 == 2) {
                    queue->sync(block);
                    std::size_t ranSoFar = 0;
                    // Read on the queue, after this thread's earlier blocks: at i = 5 the blocks 0
                    // to 5 have run, so six are seen.
                    queue->sync([&] { ranSoFar = seen[t].size(); });
                    EXPECT_EQ(ranSoFar, std::size_t(i + 1));
                } else {
                    queue->async(block);
                }
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    queue->sync([] {});
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(offQueue, 0);
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(seen[t].size(), std::size_t(perThread));
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(seen[t][i], i);
    }
}

TEST_F(DispatchQueueTest, SyncBlockThatThrowsLetsTheQueueGoOn)
{
    auto queue = DispatchQueue::make("com.hovaquin.throws");
    // Once on an idle queue, once handed over from a held one.
    for (bool waited : { false, true }) {
        SCOPED_TRACE(waited);
        // Empty in the first round, so the sync finds an idle queue; filled in the second, so it
        // has to wait its turn.
        std::optional<HeldQueue> held;
        if (waited)
            held.emplace(*queue);
        // The exception must come out of sync on the calling thread, in both ways of getting the
        // queue.
        std::thread caller(
            [&] { EXPECT_THROW(queue->sync([] { throw std::runtime_error("parse failed"); }), std::runtime_error); });
        if (held) {
            // Letting go before the caller is in line could turn this round into the idle case
            // again.
            held->waitForWaiting(1);
            held->letGo();
        }
        caller.join();
        held.reset();
        bool ran = false;
        // A queue still marked as busy after the throw would hang here instead of running the
        // block.
        queue->sync([&] { ran = queue->isCurrent(); });
        EXPECT_TRUE(ran);
    }
}

TEST_F(DispatchQueueTest, SyncChainsAcrossQueuesComplete)
{
    auto a = DispatchQueue::make("com.hovaquin.a");
    auto b = DispatchQueue::make("com.hovaquin.b");
    bool reached = false;
    a->sync([&] {
        b->sync([&] {
            EXPECT_TRUE(b->isCurrent());
            // The block of a is still on the stack below, yet only the innermost queue counts as
            // current.
            EXPECT_FALSE(a->isCurrent());
            reached = true;
        });
        // Leaving the inner sync must restore the outer queue as the current one.
        EXPECT_TRUE(a->isCurrent());
    });
    EXPECT_TRUE(reached);
}

TEST_F(DispatchQueueDeathTest, SyncOntoTheQueueItIsRunningOnAbortsWithTheLabel)
{
    // Runs the child by starting the test binary again instead of only forking, because a fork
    // copies just the calling thread while these tests depend on others.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto queue = DispatchQueue::make("com.hovaquin.reentered");
    // The inner block could start only after the outer one ends, and the outer one waits for it.
    // The message must name the queue, with the dots escaped because the text is a pattern.
    EXPECT_DEATH(queue->sync([&] { queue->sync([] {}); }), "com\\.hovaquin\\.reentered");
}

TEST_F(DispatchQueueDeathTest, SyncBackOntoAQueueWaitingInTheChainAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto a = DispatchQueue::make("com.hovaquin.outer");
    auto b = DispatchQueue::make("com.hovaquin.inner");
    // The current queue is b, so looking at that alone would miss the cycle; a, further out in the
    // chain, is the one that can't go on.
    EXPECT_DEATH(a->sync([&] { b->sync([&] { a->sync([] {}); }); }), "com\\.hovaquin\\.outer");
}

TEST_F(DispatchQueueDeathTest, HandedOverSyncBlockSyncingOntoItsQueueAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The caller waited behind another block, so the queue was handed to it.
    auto run = [](bool throughAnother) {
        auto queue = DispatchQueue::make("com.hovaquin.handed");
        auto other = DispatchQueue::make("com.hovaquin.between");
        HeldQueue held(*queue);
        std::thread caller([&] {
            queue->sync([&] {
                // Either straight back onto the held queue or by way of a second one. Both must be
                // noticed when the queue came by handover and not by an idle start.
                if (throughAnother)
                    other->sync([&] { queue->sync([] {}); });
                else
                    queue->sync([] {});
            });
        });
        held.waitForWaiting(1);
        held.letGo();
        caller.join();
    };
    EXPECT_DEATH(run(false), "com\\.hovaquin\\.handed");
    EXPECT_DEATH(run(true), "com\\.hovaquin\\.handed");
}

TEST_F(DispatchQueueDeathTest, SyncOntoMainFromTheMainThreadAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The main queue runs on this very thread, so waiting for it here would block the one thread
    // that could run the block.
    EXPECT_DEATH(DispatchQueue::main().sync([] {}), "\"main\"");
}

TEST_F(DispatchQueueDeathTest, AsyncBlockSyncingOntoItsOwnQueueAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The forbidden sync happens on a background thread. The main thread runs the loop with a
    // condition that never holds, so the process stays alive until the abort.
    EXPECT_DEATH(
        {
            auto queue = DispatchQueue::make("com.hovaquin.self");
            queue->async([queue] { queue->sync([] {}); });
            RunLoop::main().runUntil([] { return false; }, 1, 30);
        },
        "com\\.hovaquin\\.self");
}

TEST_F(DispatchQueueDeathTest, MainWaitingForAQueueWhoseBlockSyncsOntoMainAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Neither side is wrong alone: main waits for the queue while the queue's block waits for
    // main. The latch makes sure the block is running before main starts to wait, so the cycle
    // does close.
    EXPECT_DEATH(
        {
            auto queue = DispatchQueue::make("com.hovaquin.crossed");
            std::latch started(1);
            queue->async([&] {
                started.count_down();
                DispatchQueue::main().sync([] {});
            });
            started.wait();
            queue->sync([] {});
        },
        "com\\.hovaquin\\.crossed");
}

TEST_F(DispatchQueueTest, BackgroundBlockSyncsOntoTheMainQueue)
{
    auto queue = DispatchQueue::make("com.hovaquin.worker");
    bool ranOnMain = false;
    std::atomic<bool> returned { false };
    queue->async([&] {
        // Written and read on the main thread, so this result needs no atomic; the flag for having
        // returned is set on the worker and does.
        DispatchQueue::main().sync([&] { ranOnMain = RunLoop::isMainThread() && DispatchQueue::main().isCurrent(); });
        returned = true;
    });
    // The worker's sync can finish only while the main loop is being run.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return returned.load(); }, 10, 60));
    EXPECT_TRUE(ranOnMain);
}

TEST_F(DispatchQueueTest, AfterSubmitsOnceTheClockReachesTheDelay)
{
    auto queue = DispatchQueue::make("com.hovaquin.later");
    std::atomic<bool> ran { false };
    std::atomic<bool> onQueue { false };
    queue->after(3, [&] {
        onQueue = queue->isCurrent();
        ran = true;
    });
    // Running until idle doesn't move the clock on to the timer, so the block must not have run
    // yet.
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran.load(); }, 10, 60));
    EXPECT_TRUE(onQueue.load());
    // The clock moved just to the due time, not on to the 10 seconds allowed.
    EXPECT_EQ(Clock::nowSeconds(), start + 3);
}

TEST_F(DispatchQueueTest, DispatchAfterRunsOnTheMainQueueByTheClock)
{
    std::vector<double> firedAt;
    // Submitted with the later one first: the due time decides the order, not the call.
    core::dispatchAfter(1.5, [&] { firedAt.push_back(Clock::nowSeconds()); });
    core::dispatchAfter(0.5, [&] { firedAt.push_back(Clock::nowSeconds()); });
    // A null block must be harmless even though its time falls between the other two.
    core::dispatchAfter(1, nullptr);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return firedAt.size() == 2; }, 10));
    EXPECT_EQ(firedAt, (std::vector<double> { start + 0.5, start + 1.5 }));
}

TEST_F(DispatchQueueTest, MainQueueAsyncSharesTheRunLoopsOrder)
{
    std::vector<int> order;
    DispatchQueue::main().async([&] { order.push_back(1); });
    RunLoop::main().post([&] { order.push_back(2); });
    DispatchQueue::main().async([&] { order.push_back(3); });
    RunLoop::main().runUntilIdle();
    // Both entrances feed one line, so neither may overtake the other.
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
}

TEST_F(DispatchQueueTest, GlobalQueueRunsEveryBlockExactlyOnce)
{
    constexpr int blocks = 2000;
    // Atomics can't be moved, so the vector gets its full size here and isn't grown later.
    std::vector<std::atomic<int>> runs(blocks);
    std::atomic<int> finished { 0 };
    for (int i = 0; i < blocks; ++i) {
        DispatchQueue::global().async([&, i] {
            ++runs[i];
            ++finished;
        });
    }
    // Idle includes the global queue's blocks, so all 2000 must have ended when this returns.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(finished.load(), blocks);
    for (auto& count : runs)
        EXPECT_EQ(count.load(), 1);
}

TEST_F(DispatchQueueTest, DroppedQueueStillRunsWhatWasSubmitted)
{
    std::atomic<int> ran { 0 };
    {
        // The only handle goes away at the end of the scope, perhaps with blocks still waiting;
        // they must run regardless.
        auto queue = DispatchQueue::make("com.hovaquin.dropped");
        for (int i = 0; i < 10; ++i)
            queue->async([&] { ++ran; });
    }
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ran.load(), 10);
}

TEST_F(DispatchQueueTest, OnceRunsOneBlockUnderConcurrentFirstCalls)
{
    core::OnceFlag flag;
    std::atomic<int> calls { 0 };
    std::latch ready(8);
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&] {
            ready.arrive_and_wait();
            // Each thread passes a closure of its own; the shared flag decides that just one of
            // the eight is called.
            core::dispatchOnce(flag, [&] { ++calls; });
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(DispatchQueueTest, ConcurrentPerformCallsEveryIndexOnceBeforeReturning)
{
    // Covers no calls, a single call and 500, which is likely to be more than there are threads.
    for (std::size_t iterations : { 0u, 1u, 2u, 7u, 500u }) {
        SCOPED_TRACE(iterations);
        std::vector<std::atomic<int>> calls(iterations);
        std::atomic<std::size_t> inside { 0 };
        core::concurrentPerform(iterations, [&](std::size_t index) {
            ++inside;
            ++calls[index];
            --inside;
        });
        // A call still running after the return would leave this above zero.
        EXPECT_EQ(inside.load(), 0u);
        for (auto const& count : calls)
            EXPECT_EQ(count.load(), 1);
    }
}

TEST_F(DispatchQueueTest, ThreadTokensStayWithTheirThreadAndAreNeverShared)
{
    auto const mine = core::currentThreadToken();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(core::currentThreadToken(), mine);
    // Threads that end and threads made later never get a token in use.
    std::vector<std::uint32_t> tokens { mine };
    for (int round = 0; round < 2; ++round) {
        // Sized before the threads start, so the references to its slots stay valid.
        std::vector<std::uint32_t> made(4);
        std::vector<std::thread> threads;
        for (auto& token : made)
            threads.emplace_back([&token] { token = core::currentThreadToken(); });
        // This round's threads have ended before the next begin, which is when a token could be
        // handed out twice.
        for (auto& thread : threads)
            thread.join();
        tokens.insert(tokens.end(), made.begin(), made.end());
    }
    std::sort(tokens.begin(), tokens.end());
    // Sorting puts equal tokens side by side, so among the 1 + 4 + 4 = 9 collected here any repeat
    // is found.
    EXPECT_EQ(std::adjacent_find(tokens.begin(), tokens.end()), tokens.end());
    // The smallest comes first after sorting, so this one check rules out zero for them all.
    EXPECT_NE(tokens.front(), 0u);
}

TEST_F(DispatchQueueTest, ConcurrentPerformRunsFromASerialQueueAndNests)
{
    // From a queue's block, with a nested perform inside each call and the
    // XML-style serial queue synced from every thread.
    auto outer = DispatchQueue::make("perform.outer");
    auto shared = DispatchQueue::make("perform.shared");
    std::atomic<int> total { 0 };
    // Not atomic, because only blocks on the shared serial queue touch it.
    int serialCount = 0;
    outer->sync([&] {
        core::concurrentPerform(8, [&](std::size_t) {
            core::concurrentPerform(8, [&](std::size_t) { ++total; });
            shared->sync([&] { ++serialCount; });
        });
    });
    // Eight outer calls of eight inner ones each; a perform that waited for threads already busy
    // with the outer calls would hang instead.
    EXPECT_EQ(total.load(), 64);
    EXPECT_EQ(serialCount, 8);
}

TEST_F(DispatchQueueTest, ConcurrentPerformRethrowsTheFirstErrorAfterEveryCallEnded)
{
    std::atomic<int> ended { 0 };
    try {
        core::concurrentPerform(64, [&](std::size_t index) {
            // Seven of the 64 calls throw: 3, 13, 23 and so on up to 63.
            if (index % 10 == 3) {
                ++ended;
                throw std::runtime_error("call " + std::to_string(index));
            }
            ++ended;
        });
        FAIL() << "no error came back";
    } catch (std::runtime_error const& error) {
        // Which of the seven comes back depends on timing, so only the start of the message is
        // checked.
        EXPECT_EQ(std::string(error.what()).rfind("call ", 0), 0u);
    }
    // A failing call must not cancel the others: every one of the 64 has ended by the time the
    // error arrives.
    EXPECT_EQ(ended.load(), 64);
}
