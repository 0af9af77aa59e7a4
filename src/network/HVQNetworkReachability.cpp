#include "network/HVQNetworkReachability.h"

#include "platform/core/Log.h"

int HVQNetworkReachability::networkStatus() { return static_cast<int>(net::Reachability::shared().status()); }

bool HVQNetworkReachability::isOffline()
{
    return networkStatus() == static_cast<int>(net::NetworkStatus::NotReachable);
}

bool HVQNetworkReachability::isOnline() { return !isOffline(); }

bool HVQNetworkReachability::isWifi()
{
    return networkStatus() == static_cast<int>(net::NetworkStatus::ReachableViaWiFi);
}

bool HVQNetworkReachability::isCellular()
{
    return networkStatus() == static_cast<int>(net::NetworkStatus::ReachableViaWWAN);
}

void HVQNetworkReachability::enableNetworkStatusNotifications()
{
    auto& reachability = net::Reachability::shared();
    if (reachability.isNotifierRunning())
        return;
    if (!reachability.startNotifier())
        core::log::warning("reachability changes cannot be watched; the status is still answered");
}
