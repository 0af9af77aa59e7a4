/*
 * Checks a static counter of shows and hides, where the indicator is visible while the count is
 * above zero. A hide at zero leaves the count at zero, and hideAll() drops it to zero whatever it
 * was.
 */
#include "foundation/HVQNetworkActivityIndicator.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class HVQNetworkActivityIndicatorTest : public ::testing::Test {
protected:
    // The count outlives a test, so it is reset here to keep one test's leftover shows out of the
    // next.
    ~HVQNetworkActivityIndicatorTest() override { HVQNetworkActivityIndicator::resetForTesting(); }
};

TEST_F(HVQNetworkActivityIndicatorTest, ShowsUntilEveryShowIsMatchedAndHideAllEndsItAtOnce)
{
    EXPECT_FALSE(HVQNetworkActivityIndicator::isVisible());
    // An unmatched hide must not make the next show cancel out.
    HVQNetworkActivityIndicator::hide();
    EXPECT_EQ(HVQNetworkActivityIndicator::count(), 0);

    HVQNetworkActivityIndicator::show();
    HVQNetworkActivityIndicator::show();
    HVQNetworkActivityIndicator::hide();
    EXPECT_TRUE(HVQNetworkActivityIndicator::isVisible());
    HVQNetworkActivityIndicator::hide();
    EXPECT_FALSE(HVQNetworkActivityIndicator::isVisible());

    HVQNetworkActivityIndicator::show();
    HVQNetworkActivityIndicator::show();
    HVQNetworkActivityIndicator::hideAll();
    EXPECT_FALSE(HVQNetworkActivityIndicator::isVisible());
    EXPECT_EQ(HVQNetworkActivityIndicator::count(), 0);
}

TEST_F(HVQNetworkActivityIndicatorTest, ShowsAndHidesFromManyThreadsBalance)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                HVQNetworkActivityIndicator::show();
                HVQNetworkActivityIndicator::hide();
            }
            // One show per thread is left unmatched, so 8 threads must end at exactly 8. A thread
            // hides after its own show, so the stop at zero cannot swallow a hide and a wrong
            // total means a lost update.
            HVQNetworkActivityIndicator::show();
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(HVQNetworkActivityIndicator::count(), 8);
}

}
