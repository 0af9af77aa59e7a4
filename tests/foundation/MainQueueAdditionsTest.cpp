/*
 * Checks the helpers that bring notifications and delayed work to the main queue. A post from the
 * main thread reaches observers before the call returns, while posts from another thread wait
 * until the main run loop runs. Time is a test clock that moves when told to, so the delays are
 * exact and no test sleeps.
 */
#include "foundation/NotificationCenterAdditions.h"
#include "foundation/ObjectAdditions.h"

#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using core::Clock;
using core::RunLoop;

namespace {

constexpr std::string_view TestNotification = "HVQTestNotification";

class MainQueueAdditionsTest : public ::testing::Test {
protected:
    // Pins the clock before the test body runs, so that a delay is measured from a fixed moment
    // and passes through advanceForTesting() alone.
    void SetUp() override { Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'000'000)); }
    void TearDown() override
    {
        core::NotificationCenter::resetForTesting();
        RunLoop::resetForTesting();
        Clock::resetForTesting();
    }
};

TEST_F(MainQueueAdditionsTest, OnTheMainThreadTheNotificationIsPostedAtOnce)
{
    int sender = 0;
    std::vector<core::Notification> received;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        TestNotification, nullptr, [&](core::Notification const& n) { received.push_back(n); });
    postNotificationOnMainQueueWithName(TestNotification, &sender, core::Value::dictionary({ { "edition", 1 } }));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, TestNotification);
    EXPECT_EQ(received[0].object, &sender);
    EXPECT_EQ(received[0].userInfo["edition"], core::Value(1));
    postNotificationOnMainQueueWithName(TestNotification, nullptr);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(received[1].userInfo.isNull());
}

TEST_F(MainQueueAdditionsTest, FromAnotherThreadPostsArriveOnTheMainThreadInCallOrder)
{
    std::vector<std::int64_t> received;
    bool allOnMain = true;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        TestNotification, nullptr, [&](core::Notification const& n) {
            allOnMain = allOnMain && RunLoop::isMainThread();
            received.push_back(n.userInfo["index"].integerValue());
        });
    std::thread poster([] {
        for (int i = 0; i < 40; ++i)
            postNotificationOnMainQueueWithName(TestNotification, nullptr, core::Value::dictionary({ { "index", i } }));
    });
    poster.join();
    // The poster has finished, yet nothing has been delivered, because the main run loop has not
    // run since. The observer therefore appends on this thread, and the vector needs no lock.
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return received.size() == 40; }));
    EXPECT_TRUE(allOnMain);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(received[i], i);
}

TEST_F(MainQueueAdditionsTest, DispatchAfterRunsOnTheMainQueueOnceTheDelayHasPassed)
{
    std::vector<int> ran;
    // The longer delay is queued first, so the result shows that the due time decides and not the
    // call order. At 1 second 10 is added, at 2 seconds nothing, and at 2.5 seconds 25. The empty
    // function due at 1 second must do no harm and leaves no trace.
    dispatchAfter(2.5, [&] { ran.push_back(25); });
    dispatchAfter(1, [&] { ran.push_back(10); });
    dispatchAfter(1, {});
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ran.empty());
    Clock::advanceForTesting(1);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ran, std::vector<int> { 10 });
    Clock::advanceForTesting(1);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ran, std::vector<int> { 10 });
    Clock::advanceForTesting(0.5);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ran, (std::vector<int> { 10, 25 }));
}

}
