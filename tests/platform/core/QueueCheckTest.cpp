/*
 * Exercises which queues a thread counts as holding, and the checks that abort when code runs off
 * its queue. A table of scenarios records what holdsQueue reports for two queues, from plain calls
 * through nested syncs to a foreign thread. The main queue is covered apart, because its blocks
 * run when the main run loop turns. The aborting checks run as death tests in child processes,
 * which match the message printed on stderr.
 */
#include "platform/core/QueueCheck.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <optional>
#include <thread>

using core::DispatchQueue;
using core::holdsQueue;
using core::RunLoop;

namespace {

class QueueCheckTest : public ::testing::Test {
protected:
    void TearDown() override { RunLoop::resetForTesting(); }
};

using QueueCheckDeathTest = QueueCheckTest;

// What holdsQueue says of a and b inside a block of a's, run as the case says.
struct Held {
    bool a = false;
    bool b = false;
};

}

TEST_F(QueueCheckTest, ThreadHoldsTheQueuesWhoseBlocksItRunsOrWaitsIn)
{
    auto a = DispatchQueue::make("com.hovaquin.check.a");
    auto b = DispatchQueue::make("com.hovaquin.check.b");
    // Evaluated on whichever thread calls it, so the place of the call inside each case decides
    // the answer.
    auto look = [&] { return Held { holdsQueue(*a), holdsQueue(*b) }; };
    struct Case {
        char const* name;
        std::function<Held()> run;
        bool a;
        bool b;
    };
    Case const cases[] = {
        { "outside any block", look, false, false },
        { "sync block of a",
            [&] {
                Held held;
                a->sync([&] { held = look(); });
                return held;
            },
            true, false },
        { "async block of a",
            [&] {
                Held held;
                std::latch done(1);
                // The block writes to locals by reference, so the case must wait on the latch
                // before it returns. The latch also makes the write to held visible to this
                // thread.
                a->async([&] {
                    held = look();
                    done.count_down();
                });
                done.wait();
                return held;
            },
            true, false },
        // a waits in b's sync: b runs the block, a can run nothing else.
        { "a's block syncing onto b",
            [&] {
                Held held;
                a->sync([&] { b->sync([&] { held = look(); }); });
                return held;
            },
            true, true },
        { "after a's block syncing onto b",
            [&] {
                a->sync([&] { b->sync([] {}); });
                return look();
            },
            false, false },
        { "another thread while a's block runs",
            [&] {
                Held held;
                // The join keeps a's block running while the new thread looks. Holding belongs to
                // the thread and is not passed on to threads it starts.
                a->sync([&] { std::thread([&] { held = look(); }).join(); });
                return held;
            },
            false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto held = c.run();
        EXPECT_EQ(held.a, c.a);
        EXPECT_EQ(held.b, c.b);
    }
}

TEST_F(QueueCheckTest, MainQueueIsHeldOnTheMainThreadOnly)
{
    EXPECT_TRUE(holdsQueue(DispatchQueue::main()));
    // Starts empty so that a lookup that never ran fails the comparison too: an empty optional is
    // not equal to false.
    std::optional<bool> elsewhere;
    std::thread([&] { elsewhere = holdsQueue(DispatchQueue::main()); }).join();
    EXPECT_EQ(elsewhere, false);
    // A block synced onto main from another thread runs on the main thread.
    std::optional<bool> synced;
    // The caller blocks in sync until the main loop runs its block, so the loop has to turn before
    // the join. Joining first would deadlock.
    std::thread caller([&] { DispatchQueue::main().sync([&] { synced = holdsQueue(DispatchQueue::main()); }); });
    RunLoop::main().runUntil([&] { return synced.has_value(); }, 1, 30);
    caller.join();
    EXPECT_EQ(synced, true);
}

TEST_F(QueueCheckTest, ChecksOnTheirQueueReturn)
{
    auto queue = DispatchQueue::make("com.hovaquin.check.kept");
    // A failed check would abort the whole test process. The flag proves that the block got past
    // its check.
    bool ran = false;
    queue->sync([&] {
        core::checkOnQueue(*queue, "kept");
        ran = true;
    });
    core::checkMainThread("main");
    core::checkOnQueue(DispatchQueue::main(), "main");
    EXPECT_TRUE(ran);
}

TEST_F(QueueCheckDeathTest, CheckOffItsQueueAbortsNamingTheCallerAndTheQueue)
{
    // This style starts the test binary afresh for each death statement instead of only forking,
    // which matters because a fork carries over just the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto queue = DispatchQueue::make("com.hovaquin.check.owner");
    auto other = DispatchQueue::make("com.hovaquin.check.other");
    EXPECT_DEATH(
        core::checkOnQueue(*queue, "touchState"), "touchState called off queue \"com\\.hovaquin\\.check\\.owner\"");
    // Being on some queue is not enough: the block holds other, and the check asks for queue.
    EXPECT_DEATH(other->sync([&] { core::checkOnQueue(*queue, "touchState"); }), "com\\.hovaquin\\.check\\.owner");
    EXPECT_DEATH(queue->sync([&] { std::thread([&] { core::checkOnQueue(*queue, "fromThread"); }).join(); }),
        "fromThread called off queue");
}

TEST_F(QueueCheckDeathTest, MainThreadCheckOffTheMainThreadAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { core::checkMainThread("onMain"); }).join(), "onMain called off the main thread");
    // The main queue appears in the message under the name "main".
    EXPECT_DEATH(std::thread([] { core::checkOnQueue(DispatchQueue::main(), "mainState"); }).join(),
        "mainState called off queue \"main\"");
}

#ifndef NDEBUG
// Built only where NDEBUG is not defined, since the macros are expected to check there.
TEST_F(QueueCheckDeathTest, MacrosCheckInDebugBuilds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto queue = DispatchQueue::make("com.hovaquin.check.macro");
    EXPECT_DEATH([&] { CORE_ON_QUEUE(*queue); }(), "called off queue \"com\\.hovaquin\\.check\\.macro\"");
    EXPECT_DEATH(std::thread([] { CORE_MAIN_THREAD(); }).join(), "called off the main thread");
}
#endif
