/*
 * Drives the process-wide reachability monitor through its testing setter and checks what the
 * static HVQNetworkReachability queries and the change notification make of it. The monitor
 * outlives a single test, so the fixture resets it afterwards. Notifications are off at first and
 * arrive through the main run loop, which the test has to run itself.
 */
#include "NetworkTestSupport.h"

#include "network/HVQNetworkReachability.h"

using namespace networktest;

class NetworkReachability : public NetworkTest {
protected:
    // Runs before the NetworkTest destructor, whose own resets do not cover the monitor.
    ~NetworkReachability() override { net::Reachability::resetForTesting(); }
};

TEST_F(NetworkReachability, ClassQueriesFollowTheSharedMonitor)
{
    struct Case {
        net::NetworkStatus status;
        int number;
        bool online, wifi, cellular;
    } const cases[] = {
        { net::NetworkStatus::NotReachable, 0, false, false, false },
        { net::NetworkStatus::ReachableViaWWAN, 1, true, false, true },
        { net::NetworkStatus::ReachableViaWiFi, 2, true, true, false },
    };
    for (auto const& test : cases) {
        net::Reachability::shared().setStatusForTesting(test.status);
        EXPECT_EQ(HVQNetworkReachability::networkStatus(), test.number);
        EXPECT_EQ(HVQNetworkReachability::isOnline(), test.online);
        EXPECT_EQ(HVQNetworkReachability::isOffline(), !test.online);
        EXPECT_EQ(HVQNetworkReachability::isWifi(), test.wifi);
        EXPECT_EQ(HVQNetworkReachability::isCellular(), test.cellular);
    }
}

TEST_F(NetworkReachability, NotificationsArriveOnTheMainQueueOnceSwitchedOn)
{
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    int posted = 0;
    bool onMain = false;
    auto observer = core::NotificationCenter::defaultCenter().addObserver(
        HVQReachabilityChangedNotification, nullptr, [&](core::Notification const&) {
            ++posted;
            onMain = core::RunLoop::isMainThread();
        });
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    // Draining the loop gives a wrongly queued notification its chance to arrive, so that a count
    // of zero means something.
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(posted, 0) << "off until switched on";

    // Switched on twice on purpose: one change must still post once, and a count that jumped
    // straight to two would not satisfy the wait.
    HVQNetworkReachability::enableNetworkStatusNotifications();
    HVQNetworkReachability::enableNetworkStatusNotifications();
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWWAN);
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return posted == 1; }, 30));
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(HVQNetworkReachability::isCellular());
}
