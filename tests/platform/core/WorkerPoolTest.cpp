#include "platform/core/WorkerPool.h"
#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <thread>

using core::Clock;
using core::Date;
using core::DispatchQueue;
using core::RunLoop;
namespace detail = core::detail;

namespace {

class WorkerPoolTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setNowForTesting(Date::fromTimeIntervalSince1970(1'000'000'000)); }
    void TearDown() override
    {
        detail::setWorkerIdleTimeoutForTesting(detail::workerIdleTimeout);
        RunLoop::resetForTesting();
        Clock::resetForTesting();
    }
};

// Closed until opened, from any thread.
class Gate {
public:
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open { false };
};

}

TEST_F(WorkerPoolTest, RunsAtMostOneTaskPerProcessorAtOnceAndTheRestLater)
{
    auto const limit = detail::workerPoolCountsForTesting().limit;
    EXPECT_GE(limit, std::max(2u, std::thread::hardware_concurrency()));
    EXPECT_LE(limit, std::max(2u, std::thread::hardware_concurrency()));
    std::size_t const tasks = limit + 4;
    Gate gate;
    std::atomic<std::size_t> running { 0 };
    std::atomic<std::size_t> most { 0 };
    std::atomic<std::size_t> ended { 0 };
    for (std::size_t i = 0; i < tasks; ++i) {
        DispatchQueue::global().async([&] {
            auto now = ++running;
            auto seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) { }
            gate.pass();
            --running;
            ++ended;
        });
    }
    // Every slot fills; what is left waits for one instead of a new thread.
    while (running.load() < limit)
        std::this_thread::yield();
    auto counts = detail::workerPoolCountsForTesting();
    EXPECT_EQ(counts.running, limit);
    EXPECT_LE(counts.workers, limit);
    gate.open();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ended.load() == tasks; }, 10, 60));
    EXPECT_EQ(most.load(), limit);
}

TEST_F(WorkerPoolTest, WorkersWaitingForASerialQueueLeaveTheirSlotToOtherWork)
{
    // A queue's block holds it until another queue's block runs, while every
    // other slot of the pool is taken by a sync caller waiting for the first
    // queue: the second queue must still get a thread.
    auto const limit = detail::workerPoolCountsForTesting().limit;
    auto held = DispatchQueue::make("com.hovaquin.pool.held");
    auto other = DispatchQueue::make("com.hovaquin.pool.other");
    Gate gate;
    std::latch holding(1);
    held->async([&] {
        holding.count_down();
        gate.pass();
    });
    holding.wait();
    std::atomic<std::size_t> synced { 0 };
    for (std::size_t i = 0; i + 1 < limit; ++i)
        // Each caller keeps the queue: its sync is still passing the queue
        // on after its block counted, when the test may already be ending.
        DispatchQueue::global().async([&synced, held] { held->sync([&] { ++synced; }); });
    while (held->waitingCountForTesting() < limit - 1)
        std::this_thread::yield();
    other->async([&] { gate.open(); });
    bool const done = RunLoop::main().runUntil([&] { return synced.load() == limit - 1; }, 10, 60);
    EXPECT_TRUE(done);
    if (!done) {
        // Let the stuck callers go, so the test ends.
        gate.open();
        RunLoop::main().runUntil([&] { return synced.load() == limit - 1; }, 10, 60);
    }
}

TEST_F(WorkerPoolTest, IdleWorkersEndAndNewWorkStillRuns)
{
    detail::setWorkerIdleTimeoutForTesting(std::chrono::milliseconds(20));
    // Four workers at once, each held until all four run.
    std::latch together(4);
    std::atomic<int> ran { 0 };
    for (int i = 0; i < 4; ++i) {
        DispatchQueue::global().async([&] {
            together.arrive_and_wait();
            ++ran;
        });
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran.load() == 4; }, 10, 60));
    EXPECT_GE(detail::workerPoolCountsForTesting().workers, 4u);
    EXPECT_TRUE(detail::waitForWorkersAtMostForTesting(0, std::chrono::seconds(30)));
    EXPECT_EQ(detail::workerPoolCountsForTesting().workers, 0u);

    auto queue = DispatchQueue::make("com.hovaquin.pool.after");
    bool onQueue = false;
    queue->async([&] { onQueue = queue->isCurrent(); });
    queue->sync([] {});
    EXPECT_TRUE(onQueue);
}

// The end of the process: what is queued runs, including blocks that wait on
// the main queue, and then no worker is left, though idle ones would
// otherwise stay for their idle time-out.
TEST_F(WorkerPoolTest, EndingTheBackgroundWorkRunsWhatIsQueuedAndLeavesNoWorker)
{
    auto queue = DispatchQueue::make("com.hovaquin.pool.ending");
    std::atomic<int> ran { 0 };
    bool postedBack = false;
    for (int i = 0; i < 8; ++i) {
        DispatchQueue::global().async([&] { ++ran; });
        queue->async([&] { ++ran; });
    }
    queue->async([&] {
        DispatchQueue::main().sync([&] { postedBack = true; });
        ++ran;
    });
    EXPECT_TRUE(core::endBackgroundWork(60));
    EXPECT_EQ(ran.load(), 17);
    EXPECT_TRUE(postedBack);
    EXPECT_EQ(detail::workerPoolCountsForTesting().workers, 0u);

    // The pool starts again for work that comes later.
    queue->async([&] { ++ran; });
    queue->sync([] {});
    EXPECT_EQ(ran.load(), 18);
}
