#pragma once

#include "platform/net/Reachability.h"

#include <string_view>

inline constexpr std::string_view HVQReachabilityChangedNotification = net::ReachabilityChangedNotification;

// Class queries of the shared reachability monitor: synchronous, without side
// effects, from any thread.
class HVQNetworkReachability {
public:
    // 0 not reachable, 1 cellular, 2 Wi-Fi.
    static int networkStatus();
    static bool isOffline();
    static bool isOnline();
    static bool isWifi();
    static bool isCellular();
    // Posts "ReachabilityChangedNotification" on the main queue after each
    // change from now on; calling it again changes nothing.
    static void enableNetworkStatusNotifications();
};
