/*
 * Checks how a list of network interfaces becomes a reachability status, and how changes of that
 * status reach observers. The first test hands classify() made-up interface lists and then looks
 * at the machine's real ones. The second pins statuses on the shared object with
 * setStatusForTesting() and turns the main run loop itself, because the posts are expected on the
 * main thread. Both work on process-wide state, which the fixture resets after each test.
 */
#include "platform/net/Reachability.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace net;

namespace {

struct ReachabilityTest : ::testing::Test {
    void TearDown() override
    {
        // The shared object and the main run loop outlive a test, so a pinned status or a queued
        // post could otherwise reach the next one.
        Reachability::resetForTesting();
        core::RunLoop::resetForTesting();
    }
};

TEST_F(ReachabilityTest, InterfacesGiveTheStatus)
{
    using I = Reachability::Interface;
    struct Case {
        std::vector<I> interfaces;
        NetworkStatus status;
    };
    // Wi-Fi wins whatever the order: rmnet0 listed before wlan0 still gives ReachableViaWiFi. A
    // wired eth0 counts as Wi-Fi too, and a loopback alone as not reachable.
    Case const cases[] = {
        { {}, NetworkStatus::NotReachable },
        { { I { "lo", true, true, true, true } }, NetworkStatus::NotReachable },
        { { I { "lo", true, true, true, true }, I { "eth0", true, true, false, true } },
            NetworkStatus::ReachableViaWiFi },
        { { I { "wlan0", true, true, false, true } }, NetworkStatus::ReachableViaWiFi },
        { { I { "eth0", false, false, false, true } }, NetworkStatus::NotReachable },
        { { I { "eth0", true, true, false, false } }, NetworkStatus::NotReachable },
        { { I { "wwan0", true, true, false, true } }, NetworkStatus::ReachableViaWWAN },
        { { I { "rmnet_data0", true, true, false, true } }, NetworkStatus::ReachableViaWWAN },
        { { I { "rmnet0", true, true, false, true }, I { "wlan0", true, true, false, true } },
            NetworkStatus::ReachableViaWiFi },
    };
    for (auto const& c : cases)
        EXPECT_EQ(Reachability::classify(c.interfaces), c.status) << c.interfaces.size();

    // The machine's own interfaces always include the loopback.
    auto system = Reachability::systemInterfaces();
    EXPECT_TRUE(std::any_of(system.begin(), system.end(), [](I const& i) { return i.loopback; }));
}

TEST_F(ReachabilityTest, ChangesArePostedOnTheMainQueueWhileTheNotifierRuns)
{
    auto& reachability = Reachability::shared();
    int posts = 0;
    bool onMain = false;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        ReachabilityChangedNotification, nullptr, [&](core::Notification const&) {
            ++posts;
            onMain = core::RunLoop::isMainThread();
        });

    reachability.setStatusForTesting(NetworkStatus::ReachableViaWiFi);
    // Gives a post that was wrongly queued the chance to arrive, so that zero means none was sent.
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(posts, 0) << "no notifications before the notifier starts";

    // Without a netlink socket (some sandboxes) changes of the machine are
    // not watched, but the notifier still posts.
    reachability.startNotifier();
    reachability.startNotifier(); // again: nothing changes
    EXPECT_TRUE(reachability.isNotifierRunning());
    // Joined before the checks, so status() must show the new value at once, while the post still
    // has to cross to the main thread.
    std::thread([&] { reachability.setStatusForTesting(NetworkStatus::NotReachable); }).join();
    EXPECT_EQ(reachability.status(), NetworkStatus::NotReachable);
    EXPECT_FALSE(reachability.isReachable());
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return posts == 1; }, 5));
    EXPECT_TRUE(onMain);

    reachability.setStatusForTesting(NetworkStatus::NotReachable); // no change, no post
    // Only this call changes the value, so posts goes from 1 to 2; a post for the repeat above
    // would make it 3 by the last check.
    reachability.setStatusForTesting(NetworkStatus::ReachableViaWWAN);
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return posts == 2; }, 5));
    // A pinned status ignores the machine's interfaces.
    reachability.refresh();
    EXPECT_EQ(reachability.status(), NetworkStatus::ReachableViaWWAN);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(posts, 2);
    reachability.stopNotifier();
    EXPECT_FALSE(reachability.isNotifierRunning());
}

}
