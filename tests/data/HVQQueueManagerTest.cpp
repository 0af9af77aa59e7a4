/*
 * Checks that racing first calls to the queue manager agree on one instance, that its accessors
 * give distinct and stable queues, and that its helpers run a block in the right place before they
 * return. The waiting is proved with local flags that a block sets and the test reads once the
 * call is back. Work handed to the main thread from another queue gets done only while main turns
 * its run loop, so that test pumps the loop instead of blocking.
 */
#include "data/HVQQueueManager.h"

#include "platform/core/RunLoop.h"
#include "text/HVQXMLParserQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <thread>
#include <vector>

using core::RunLoop;

namespace {

// Pairs a static accessor with the label its queue must bear. A new accessor needs a row in the
// table below and a higher count at the end of that test.
struct QueueCase {
    char const* label;
    HVQQueueManager::Queue (*classAccessor)();
};

}

TEST(HVQQueueManagerTest, ConcurrentFirstCallsMakeOneInstance)
{
    constexpr int threads = 8;
    // Each thread writes only the slot of its own index, so the vectors need no lock; the joins
    // make the writes visible before they are compared.
    std::vector<HVQQueueManager*> seen(threads);
    std::vector<core::DispatchQueue*> queues(threads);
    std::latch ready(threads);
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t) {
        callers.emplace_back([&, t] {
            // No caller goes on until all eight have arrived, so the calls below can overlap
            // instead of running one after another.
            ready.arrive_and_wait();
            seen[t] = HVQQueueManager::sharedManager().get();
            queues[t] = HVQQueueManager::feedsReadQueue().get();
        });
    }
    for (auto& caller : callers)
        caller.join();
    for (int t = 1; t < threads; ++t) {
        EXPECT_EQ(seen[t], seen[0]);
        EXPECT_EQ(queues[t], queues[0]);
    }
}

TEST(HVQQueueManagerTest, EachQueueHasItsLabelAndStaysTheSame)
{
    auto manager = HVQQueueManager::sharedManager();
    std::vector<QueueCase> cases {
        { "com.hovaquin.XMLParserQueue", &HVQQueueManager::XMLParserQueue },
        { "com.hovaquin.feedsReadQueue", &HVQQueueManager::feedsReadQueue },
        { "com.hovaquin.feedsWriteQueue", &HVQQueueManager::feedsWriteQueue },
        { "com.hovaquin.coreTextLowPriorityQueue", &HVQQueueManager::coreTextLowPriorityQueue },
        { "com.hovaquin.articleLayoutQueue", &HVQQueueManager::articleLayoutQueue },
        { "com.hovaquin.newsstandIssueQueue", &HVQQueueManager::newsstandIssueQueue },
        { "com.hovaquin.activityLogQueue", &HVQQueueManager::activityLogQueue },
        { "com.hovaquin.serialUnzipQueue", &HVQQueueManager::serialUnzipQueue },
        { "com.hovaquin.dataManagerSectionsQueue", &HVQQueueManager::dataManagerSectionsQueue },
        { "com.hovaquin.mediaResizingQueue", &HVQQueueManager::mediaResizingQueue },
    };
    // The set collapses repeats: the ten rows plus serialWorkerQueue give 11 only if no two
    // accessors share a queue. One shared pair would give 10.
    std::set<core::DispatchQueue*> distinct;
    for (auto& entry : cases) {
        auto queue = entry.classAccessor();
        ASSERT_TRUE(queue) << entry.label;
        EXPECT_EQ(queue->label(), entry.label);
        EXPECT_EQ(entry.classAccessor(), queue) << entry.label;
        EXPECT_EQ(queue->kind(), core::DispatchQueue::Kind::Serial);
        distinct.insert(queue.get());
    }
    ASSERT_TRUE(manager->serialWorkerQueue());
    EXPECT_EQ(manager->serialWorkerQueue()->label(), "com.hovaquin.serialWorkerQueue");
    EXPECT_EQ(manager->serialWorkerQueue(), manager->serialWorkerQueue());
    distinct.insert(manager->serialWorkerQueue().get());
    EXPECT_EQ(distinct.size(), 11u);
}

TEST(HVQQueueManagerTest, TheXMLParserQueueIsTheOneTheTextTranslatorsParseOn)
{
    // One object, so a feed's stripping and a body's translation never overlap.
    EXPECT_EQ(HVQQueueManager::XMLParserQueue().get(), &HVQXMLParserQueue());
}

TEST(HVQQueueManagerTest, CoreTextBlocksFromMainAndBackgroundRunOnTheCoreTextQueueOneAtATime)
{
    auto queue = HVQQueueManager::coreTextLowPriorityQueue();
    std::atomic<int> active { 0 };
    std::atomic<int> overlaps { 0 };
    std::atomic<int> onQueue { 0 };
    auto block = [&] {
        // The increment yields the new count, so 1 means no other block is inside. A block that
        // enters before another has reached the decrement sees 2 and counts an overlap.
        if (++active != 1)
            ++overlaps;
        if (queue->isCurrent())
            ++onQueue;
        --active;
    };
    constexpr int threads = 8;
    std::vector<std::thread> callers;
    std::atomic<int> returnedAfterRun { 0 };
    for (int t = 0; t < threads; ++t) {
        callers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                // A plain local is enough because the call has to wait for its block; a call that
                // came back early would find it false and lower the total.
                bool ran = false;
                HVQQueueManager::runCoreTextBlock([&] {
                    block();
                    ran = true;
                });
                if (ran)
                    ++returnedAfterRun;
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        bool ran = false;
        HVQQueueManager::sharedManager()->runCoreTextBlock([&] {
            block();
            ran = true;
        });
        EXPECT_TRUE(ran);
    }
    for (auto& caller : callers)
        caller.join();
    // Eight threads with 50 calls each give 400 returns. The main thread's own 50 blocks bring
    // those seen on the queue to 450.
    EXPECT_EQ(returnedAfterRun.load(), threads * 50);
    EXPECT_EQ(onQueue.load(), (threads + 1) * 50);
    EXPECT_EQ(overlaps.load(), 0);
}

TEST(HVQQueueManagerTest, RunBlockOnMainThreadRunsAtOnceOnMainAndWaitsFromElsewhere)
{
    bool ranAtOnce = false;
    HVQQueueManager::runBlockOnMainThread([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);

    bool ranOnMain = false;
    std::atomic<bool> returnedAfter { false };
    // Starting on a background queue forces the inner call to hand its block to main and wait. The
    // flag is copied after that call, so it turns true only if the block had already run on the
    // main thread.
    HVQQueueManager::feedsReadQueue()->async([&] {
        HVQQueueManager::runBlockOnMainThread([&] { ranOnMain = RunLoop::isMainThread(); });
        returnedAfter = ranOnMain;
    });
    // The main thread must keep serving its run loop here: the background queue is waiting for it
    // to run the block.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return returnedAfter.load(); }, 10, 60));
    EXPECT_TRUE(ranOnMain);
}

TEST(HVQQueueManagerTest, SynchronouslyExecuteBlockRunsOnTheSerialWorkerQueue)
{
    auto manager = HVQQueueManager::sharedManager();
    bool onWorker = false;
    manager->synchronouslyExecuteBlock([&] { onWorker = manager->serialWorkerQueue()->isCurrent(); });
    EXPECT_TRUE(onWorker);
}
