/*
 * Drives the main run loop through turns, timers, phase hooks, poll sources and wakes, mostly on a
 * virtual clock that the fixture pins to a known instant. With that clock, runUntil jumps to the
 * next due date when nothing else is in flight, so seconds of delay cost no real time. Work
 * counted by WorkTracker or running on a DispatchQueue holds the jump back. Tests of real waiting
 * reset the clock first. Loop and clock are shared by the process, so the fixture resets both
 * after each test.
 */
#include "platform/core/RunLoop.h"
#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/WorkTracker.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using core::Clock;
using core::Date;
using core::RunLoop;

namespace {

// Pairs with a WorkTracker::begin made before the thread starts. As the first local in a thread
// body it is destroyed last, so the work ends after the thread's posts and after its locks are
// released.
struct EndWork {
    ~EndWork() { core::WorkTracker::end(); }
};

// Seconds since 1970. A whole number of this size plus a few seconds is exact in a double, so the
// tests can compare times with EXPECT_EQ.
constexpr double start = 1'000'000'000;

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setNowForTesting(Date::fromTimeIntervalSince1970(start)); }
    void TearDown() override
    {
        RunLoop::resetForTesting();
        Clock::resetForTesting();
    }
    RunLoop& loop = RunLoop::main();
};

}

TEST_F(RunLoopTest, PostedBlocksRunAfterTheCallInOrderAndLaterPostsWaitForTheNextTurn)
{
    std::vector<std::string> order;
    loop.post([&] {
        order.push_back("a");
        // Posted while the first turn is running, so it waits for the second turn even though b,
        // posted later in the source, runs in the first.
        loop.post([&] { order.push_back("c"); });
    });
    loop.post([&] { order.push_back("b"); });
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(order, (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(order, (std::vector<std::string> { "a", "b", "c" }));
    // Nothing is left to run, which runOnce reports as false.
    EXPECT_FALSE(loop.runOnce());
}

TEST_F(RunLoopTest, DelayedBlocksFireByTheClockInDateThenCreationOrder)
{
    std::vector<std::string> order;
    loop.postAfter(5, [&] { order.push_back("five"); });
    loop.postAfter(2, [&] { order.push_back("two-first"); });
    loop.postAfter(2, [&] { order.push_back("two-second"); });
    // Going idle does not move the clock to the pending timers. Only runUntil does that here.
    loop.runUntilIdle();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(Clock::nowSeconds(), start);

    // Now start + 2: both two-second blocks are due and the five-second one is not.
    Clock::advanceForTesting(2);
    loop.runOnce();
    EXPECT_EQ(order, (std::vector<std::string> { "two-first", "two-second" }));

    // The last block is due 3 seconds on, within the 10 allowed, so the loop moves the clock there
    // itself.
    EXPECT_TRUE(loop.runUntil([&] { return order.size() == 3; }, 10));
    EXPECT_EQ(order.back(), "five");
    // The clock moved to the due date, not past it.
    EXPECT_EQ(Clock::nowSeconds(), start + 5);
}

TEST_F(RunLoopTest, CancelledDelayedBlockNeverRuns)
{
    bool cancelledRan = false;
    bool otherRan = false;
    auto token = loop.postAfter(1, [&] { cancelledRan = true; });
    // Due after the cancelled block. Once this one has run, the other's date has passed and it
    // would have run as well.
    loop.postAfter(2, [&] { otherRan = true; });
    loop.cancel(token);
    EXPECT_TRUE(loop.runUntil([&] { return otherRan; }, 10));
    EXPECT_FALSE(cancelledRan);
}

TEST_F(RunLoopTest, RunUntilGivesUpAtTheTimeoutWithoutRunningLaterWork)
{
    bool ran = false;
    loop.postAfter(20, [&] { ran = true; });
    // The block is due at start + 20 but the wait ends at start + 10, so the loop gives up without
    // jumping.
    EXPECT_FALSE(loop.runUntil([&] { return ran; }, 10));
    EXPECT_FALSE(ran);
    // Giving up leaves the clock where the last due work put it.
    EXPECT_EQ(Clock::nowSeconds(), start);
    // The clock still stands at start, so this wait reaches to start + 25 and covers the due date.
    EXPECT_TRUE(loop.runUntil([&] { return ran; }, 25));
    EXPECT_EQ(Clock::nowSeconds(), start + 20);
}

TEST_F(RunLoopTest, PostsFromEightThreadsAllArriveOnceInEachThreadsOrder)
{
    constexpr int threads = 8;
    constexpr int perThread = 500;
    // Neither seen nor total needs a lock, because the posted blocks touch them on the main thread
    // alone.
    std::vector<std::vector<int>> seen(threads);
    int total = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // Counted from before the thread starts, so runUntil can not miss it.
        core::WorkTracker::begin();
        // t is captured by value, as the loop variable changes while the threads run.
        workers.emplace_back([&, t] {
            EndWork busy;
            for (int i = 0; i < perThread; ++i) {
                loop.post([&, t, i] {
                    EXPECT_TRUE(RunLoop::isMainThread());
                    seen[t].push_back(i);
                    ++total;
                });
            }
        });
    }
    EXPECT_TRUE(loop.runUntil([&] { return total == threads * perThread; }, 10, 60));
    for (auto& worker : workers)
        worker.join();
    // One more pass after the joins: a block delivered twice would push total above 8 * 500 =
    // 4000.
    loop.runUntilIdle();
    EXPECT_EQ(total, threads * perThread);
    for (int t = 0; t < threads; ++t) {
        // Fatal on a mismatch, so the indexing below stays within the vector.
        ASSERT_EQ(seen[t].size(), std::size_t(perThread));
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(seen[t][i], i);
    }
}

TEST_F(RunLoopTest, OneTurnRunsEventsTimersQueueAnimationsThenCommit)
{
    std::vector<std::string> order;
    // Hooks are added in the reverse of the order expected, and the post comes before the timer,
    // so the result can come only from the phases.
    loop.addPhaseHook(RunLoop::Phase::Commit, [&] {
        order.push_back("commit");
        return false;
    });
    loop.addPhaseHook(RunLoop::Phase::Animations, [&] {
        order.push_back("animations");
        return false;
    });
    loop.addPhaseHook(RunLoop::Phase::Events, [&] {
        order.push_back("events");
        return false;
    });
    loop.post([&] { order.push_back("queue"); });
    // A delay of zero is due at once and so fires in this same turn.
    loop.postAfter(0, [&] { order.push_back("timer"); });
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(order, (std::vector<std::string> { "events", "timer", "queue", "animations", "commit" }));
}

TEST_F(RunLoopTest, HookDueDatesMoveTheVirtualClockAndRemovedHooksStop)
{
    // Shared by the hook and its due-date callback. While it is empty, the hook asks for no
    // wake-up.
    std::optional<double> due = start + 3;
    int fired = 0;
    auto id = loop.addPhaseHook(
        RunLoop::Phase::Animations,
        [&] {
            if (!due || Clock::nowSeconds() < *due)
                return false;
            ++fired;
            due.reset();
            return true;
        },
        [&] { return due; });
    EXPECT_TRUE(loop.runUntil([&] { return fired == 1; }, 10));
    EXPECT_EQ(Clock::nowSeconds(), start + 3);

    loop.removePhaseHook(id);
    // Within the 10-second wait, so a hook still installed would fire a second time.
    due = start + 4;
    EXPECT_FALSE(loop.runUntil([&] { return fired == 2; }, 10));
}

TEST_F(RunLoopTest, RunUntilWaitsForBackgroundWorkInsteadOfMovingTheClock)
{
    bool timerFired = false;
    bool answered = false;
    loop.postAfter(1, [&] { timerFired = true; });
    auto queue = core::DispatchQueue::make("com.hovaquin.test");
    std::mutex gate;
    // Locked before the async call, so the queue's block stays in flight until the posted block
    // below unlocks it from inside the loop. The timer at start + 1 would fire if the loop jumped
    // meanwhile.
    std::unique_lock closed(gate);
    queue->async([&] {
        {
            // Held until the main thread is inside runUntil.
            std::lock_guard open(gate);
        }
        core::DispatchQueue::main().async([&] { answered = true; });
    });
    loop.post([&] { closed.unlock(); });
    EXPECT_TRUE(loop.runUntil([&] { return answered; }, 10));
    EXPECT_FALSE(timerFired);
    EXPECT_EQ(Clock::nowSeconds(), start);
    // Waits behind the async block, so it has returned before the locals it refers to are
    // destroyed.
    queue->sync([] {});
}

TEST_F(RunLoopTest, RealModeWaitsForPostsFromOtherThreads)
{
    // Drops the fixed time set in SetUp, so the timeout below is counted in real seconds.
    Clock::resetForTesting();
    std::atomic<bool> done { false };
    std::thread worker([&] { loop.post([&] { done = true; }); });
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 30));
    worker.join();
}

TEST_F(RunLoopTest, RealModeRunUntilIdleWaitsForBackgroundWork)
{
    Clock::resetForTesting();
    bool answered = false;
    auto queue = core::DispatchQueue::make("com.hovaquin.real");
    queue->async([&] { core::DispatchQueue::main().async([&] { answered = true; }); });
    // Has to outlast two hops, the queue's block and then the block it sends to main. Stopping at
    // the first empty turn would leave answered false.
    loop.runUntilIdle();
    EXPECT_TRUE(answered);
}

TEST_F(RunLoopTest, WhileBackgroundWorkRunsTheLoopSleepsUntilItPostsOrEnds)
{
    // Turns counted by an event hook: waiting on work in flight must not turn
    // the loop until that work posts or ends.
    int turns = 0;
    auto hook = loop.addPhaseHook(RunLoop::Phase::Events, [&] {
        ++turns;
        return false;
    });
    // Counted before the worker exists. The worker then blocks on the gate, so the work is in
    // flight for the whole wait.
    core::WorkTracker::begin();
    std::mutex gate;
    std::unique_lock closed(gate);
    std::thread worker([&] {
        EndWork end;
        std::lock_guard open(gate);
    });
    // Gives up after its real cap with the work still in flight.
    EXPECT_FALSE(loop.runUntil([] { return false; }, 10, 0.3));
    // A loop that polled instead of sleeping would turn many times in 0.3 seconds.
    EXPECT_LE(turns, 2);
    EXPECT_EQ(Clock::nowSeconds(), start);
    // Must come before the join, as the worker can not finish while the gate is closed.
    closed.unlock();
    worker.join();
    loop.removePhaseHook(hook);
}

TEST_F(RunLoopTest, WakeListenerHearsPostsAndTimersFromOtherThreadsOnly)
{
    std::atomic<int> heard { 0 };
    loop.setWakeListener([&] { ++heard; });
    loop.post([] {});
    loop.postAfter(1, [] {});
    EXPECT_EQ(heard.load(), 0);
    std::thread worker([&] {
        loop.post([] {});
        loop.postAfter(2, [] {});
        loop.wake();
    });
    worker.join();
    // One each for the post, the timer and the wake. The loop has not turned since, so the
    // listener does not depend on a turn.
    EXPECT_EQ(heard.load(), 3);
    // An empty function removes the listener, so the next post leaves the count at 3.
    loop.setWakeListener({});
    std::thread later([&] { loop.post([] {}); });
    later.join();
    EXPECT_EQ(heard.load(), 3);
}

TEST_F(RunLoopTest, APollSourceIsDispatchedWhenItsDescriptorIsReadyAndPostsStillWakeTheWait)
{
    Clock::resetForTesting();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int prepared = 0;
    std::vector<short> seen;
    auto id = loop.addPollSource({
        .prepare =
            [&](std::vector<pollfd>& out) {
                ++prepared;
                out.push_back(pollfd { fds[0], POLLIN, 0 });
                return -1;
            },
        .dispatch =
            [&](std::vector<pollfd> const& in) {
                ASSERT_EQ(in.size(), 1u);
                // Checked before reading, because a read from an empty pipe would block the loop.
                if (in[0].revents & POLLIN) {
                    char c;
                    // Taking the byte out makes the descriptor quiet again. Left in the pipe, it
                    // would be reported as ready in later waits and seen would grow past one.
                    ASSERT_EQ(::read(fds[0], &c, 1), 1);
                    seen.push_back(in[0].revents);
                }
            },
        .run = [] { return false; },
    });
    // Another thread writes while the loop waits: only the descriptor can end the wait early.
    std::thread writer([&] { ASSERT_EQ(::write(fds[1], "x", 1), 1); });
    EXPECT_TRUE(loop.runUntil([&] { return !seen.empty(); }, 30));
    writer.join();
    EXPECT_GE(prepared, 1);
    // A post from another thread still wakes a wait on descriptors that stay quiet.
    std::atomic<bool> posted { false };
    std::thread poster([&] { loop.post([&] { posted = true; }); });
    EXPECT_TRUE(loop.runUntil([&] { return posted.load(); }, 30));
    poster.join();
    EXPECT_EQ(seen.size(), 1u);
    // Removed before the descriptors are closed, so the loop is not left polling a closed number.
    loop.removePollSource(id);
    ::close(fds[0]);
    ::close(fds[1]);
}
