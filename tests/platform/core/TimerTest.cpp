#include "platform/core/Timer.h"
#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using core::Clock;
using core::Date;
using core::RunLoop;
using core::Timer;

namespace {

constexpr double start = 1'000'000'000;

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setNowForTesting(Date::fromTimeIntervalSince1970(start)); }
    void TearDown() override
    {
        RunLoop::resetForTesting();
        Clock::resetForTesting();
    }
};

}

TEST_F(TimerTest, OneShotFiresOnceWhenTheClockReachesItsDate)
{
    std::vector<double> firedAt;
    auto timer = Timer::scheduled(2, false, [&](Timer&) { firedAt.push_back(Clock::nowSeconds()); });
    EXPECT_EQ(timer->fireDate(), Date::fromTimeIntervalSince1970(start + 2));
    Clock::advanceForTesting(1.9);
    RunLoop::main().runOnce();
    EXPECT_TRUE(firedAt.empty());
    Clock::advanceForTesting(0.1);
    RunLoop::main().runOnce();
    EXPECT_EQ(firedAt, (std::vector<double> { start + 2 }));
    EXPECT_FALSE(timer->isValid());
    Clock::advanceForTesting(10);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(firedAt.size(), 1u);
}

TEST_F(TimerTest, RepeatingTimerFiresEachIntervalAndDoesNotCatchUp)
{
    std::vector<double> firedAt;
    auto timer = Timer::scheduled(1, true, [&](Timer&) { firedAt.push_back(Clock::nowSeconds()); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return firedAt.size() == 3; }, 10));
    EXPECT_EQ(firedAt, (std::vector<double> { start + 1, start + 2, start + 3 }));

    // Three and a half intervals late: one firing, then on from the next interval after now.
    Clock::advanceForTesting(3.5);
    RunLoop::main().runOnce();
    EXPECT_EQ(firedAt.size(), 4u);
    EXPECT_EQ(timer->fireDate(), Date::fromTimeIntervalSince1970(start + 7));
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return firedAt.size() == 5; }, 10));
}

TEST_F(TimerTest, InvalidatingStopsATimerFromOutsideOrFromItsOwnBlock)
{
    int before = 0;
    auto early = Timer::scheduled(1, false, [&](Timer&) { ++before; });
    early->invalidate();
    int own = 0;
    Timer::scheduled(1, true, [&](Timer& timer) {
        if (++own == 2)
            timer.invalidate();
    });
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return own > 2; }, 10));
    EXPECT_EQ(own, 2);
    EXPECT_EQ(before, 0);
}

TEST_F(TimerTest, TimersAndDelayedBlocksFireInClockOrder)
{
    std::vector<std::string> order;
    auto a = Timer::scheduled(3, false, [&](Timer&) { order.push_back("timer-3"); });
    auto b = Timer::scheduled(1, false, [&](Timer&) { order.push_back("timer-1"); });
    auto c = Timer::scheduled(2, false, [&](Timer&) { order.push_back("timer-2"); });
    RunLoop::main().postAfter(2, [&] { order.push_back("block-2"); });
    auto d = Timer::scheduled(1.5, true, [&](Timer& timer) {
        order.push_back("repeat-1.5");
        timer.invalidate();
    });
    // Everything due at once still fires by (date, creation order).
    Clock::advanceForTesting(5);
    RunLoop::main().runOnce();
    EXPECT_EQ(order, (std::vector<std::string> { "timer-1", "repeat-1.5", "timer-2", "block-2", "timer-3" }));
}

TEST_F(TimerTest, TheRunLoopKeepsAScheduledTimerAlive)
{
    int fired = 0;
    std::weak_ptr<Timer> weak;
    {
        auto timer = Timer::scheduled(1, true, [&](Timer&) { ++fired; });
        weak = timer;
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired == 2; }, 10));
    ASSERT_FALSE(weak.expired());
    weak.lock()->invalidate();
    EXPECT_TRUE(weak.expired());
}

TEST_F(TimerTest, TimerScheduledOffTheMainThreadNeverFires)
{
    bool fired = false;
    std::shared_ptr<Timer> timer;
    std::thread([&] { timer = Timer::scheduled(1, false, [&](Timer&) { fired = true; }); }).join();
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return fired; }, 10));
    EXPECT_TRUE(timer->isValid());
}
