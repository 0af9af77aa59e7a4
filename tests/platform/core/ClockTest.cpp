/*
 * Checks a clock that is either real or moved by hand. Its mode, time and listeners are static and
 * shared by the whole process, so the fixture resets them after each test. The tests set a mode or
 * a date first and then advance.
 */
#include "platform/core/Clock.h"
#include "platform/core/Date.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

using core::Clock;
using core::Date;

namespace {

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::resetForTesting(); }
};

}

TEST_F(ClockTest, VirtualModeFreezesAndMovesOnlyForward)
{
    Clock::setMode(Clock::Mode::Virtual);
    EXPECT_EQ(Clock::mode(), Clock::Mode::Virtual);
    double frozen = Clock::nowSeconds();
    EXPECT_EQ(Clock::nowSeconds(), frozen);
    Clock::advance(2.5);
    EXPECT_EQ(Clock::nowSeconds(), frozen + 2.5);
    // Neither a negative step nor a target 2.5 seconds in the past may turn the clock back.
    Clock::advance(-10);
    Clock::advanceTo(Date::fromTimeIntervalSince1970(frozen));
    EXPECT_EQ(Clock::nowSeconds(), frozen + 2.5);
    // The target is absolute: the clock lands on frozen + 4, not frozen + 6.5.
    Clock::advanceTo(Date::fromTimeIntervalSince1970(frozen + 4));
    EXPECT_EQ(Clock::now(), Date::fromTimeIntervalSince1970(frozen + 4));
}

TEST_F(ClockTest, RealModeIgnoresAdvancing)
{
    Clock::setNowForTesting(Date::fromTimeIntervalSince1970(1000));
    Clock::setMode(Clock::Mode::Real);
    EXPECT_FALSE(Clock::isManual());
    Clock::advance(1e9);
    Clock::advanceTo(Date::distantFuture());
    // Wall-clock time, far from both the frozen date and the advanced ones.
    EXPECT_GT(Clock::nowSeconds(), 1'500'000'000);
    EXPECT_LT(Clock::nowSeconds(), 1e10);
}

TEST_F(ClockTest, ListenersHearEveryChangeAndStopWhenRemoved)
{
    int heard = 0;
    auto id = Clock::addChangeListener([&] { ++heard; });
    Clock::setNowForTesting(Date::fromTimeIntervalSince1970(1000));
    Clock::advanceForTesting(1);
    Clock::advance(1);
    Clock::advanceTo(Date::fromTimeIntervalSince1970(2000));
    // One call per change, as the time goes 1000, 1001, 1002, 2000.
    EXPECT_EQ(heard, 4);
    Clock::removeChangeListener(id);
    Clock::advance(1);
    EXPECT_EQ(heard, 4);
}

TEST_F(ClockTest, AdvancesFromEightThreadsAllCount)
{
    Clock::setNowForTesting(Date::fromTimeIntervalSince1970(1000));
    std::latch ready(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            ready.arrive_and_wait();
            for (int i = 0; i < 100; ++i)
                Clock::advanceForTesting(1);
        });
    }
    for (auto& thread : threads)
        thread.join();
    // 1000 + 8 * 100; a lost update between threads would leave less.
    EXPECT_EQ(Clock::nowSeconds(), 1800);
}
