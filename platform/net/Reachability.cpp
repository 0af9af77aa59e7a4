/*
 * Derives a network status from the interface list and keeps it in an atomic that readers take
 * without a lock. Construction, refresh() and the watcher thread all go through systemInterfaces()
 * and classify(); later results pass through update(), which decides whether to store and post.
 * startNotifier() opens a netlink socket and a pipe for the thread, which blocks in poll until the
 * kernel reports a change or stopNotifier() writes to the pipe. The destructor stops the thread,
 * since it works on this object.
 */
#include "platform/net/Reachability.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace net {

namespace {

    std::mutex& sharedMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    std::unique_ptr<Reachability>& sharedInstance()
    {
        static std::unique_ptr<Reachability> instance;
        return instance;
    }

    bool isCellularName(std::string_view name)
    {
        return name.substr(0, 4) == "wwan" || name.substr(0, 5) == "rmnet" || name.substr(0, 3) == "ccmni"
            || name.substr(0, 6) == "pdp_ip";
    }

}

// The reference holds only until resetForTesting() destroys the instance; the next call here
// builds a new one.
Reachability& Reachability::shared()
{
    std::lock_guard lock(sharedMutex());
    auto& instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<Reachability>();
    return *instance;
}

void Reachability::resetForTesting()
{
    std::lock_guard lock(sharedMutex());
    sharedInstance().reset();
}

Reachability::Reachability()
    : m_status(static_cast<int>(classify(systemInterfaces())))
{
}

Reachability::~Reachability() { stopNotifier(); }

NetworkStatus Reachability::status() const { return static_cast<NetworkStatus>(m_status.load()); }

// The first usable interface without a modem name settles the answer, while a cellular one is only
// remembered: usable rmnet0 then wlan0 gives ReachableViaWiFi, rmnet0 alone ReachableViaWWAN, an
// empty list NotReachable.
NetworkStatus Reachability::classify(std::vector<Interface> const& interfaces)
{
    bool cellular = false;
    for (auto const& interface : interfaces) {
        if (interface.loopback || !interface.up || !interface.running || !interface.hasAddress)
            continue;
        if (isCellularName(interface.name))
            cellular = true;
        else
            return NetworkStatus::ReachableViaWiFi;
    }
    return cellular ? NetworkStatus::ReachableViaWWAN : NetworkStatus::NotReachable;
}

std::vector<Reachability::Interface> Reachability::systemInterfaces()
{
    std::vector<Interface> interfaces;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        core::log::warning("reachability: getifaddrs failed");
        return interfaces;
    }
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        bool hasAddress
            = entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
        // getifaddrs lists an interface once per address, so entries are merged by name: eth0 with
        // a packet entry and then an AF_INET one becomes a single Interface whose hasAddress turns
        // true.
        auto found = std::find_if(interfaces.begin(), interfaces.end(),
            [&](Interface const& interface) { return interface.name == entry->ifa_name; });
        if (found == interfaces.end()) {
            interfaces.push_back({ entry->ifa_name, (entry->ifa_flags & IFF_UP) != 0,
                (entry->ifa_flags & IFF_RUNNING) != 0, (entry->ifa_flags & IFF_LOOPBACK) != 0, hasAddress });
        } else {
            found->hasAddress = found->hasAddress || hasAddress;
        }
    }
    ::freeifaddrs(list);
    return interfaces;
}

void Reachability::update(NetworkStatus status, bool fromSystem)
{
    if (fromSystem && m_pinned)
        return;
    // exchange hands back the old value in one step, so when two threads store the same new
    // status, only the first sees a difference and posts.
    int previous = m_status.exchange(static_cast<int>(status));
    if (previous != static_cast<int>(status) && m_notifying)
        core::postNotificationOnMainQueue(ReachabilityChangedNotification, this);
}

void Reachability::refresh() { update(classify(systemInterfaces()), true); }

void Reachability::setStatusForTesting(NetworkStatus status)
{
    m_pinned = true;
    update(status, false);
}

bool Reachability::isNotifierRunning() const { return m_notifying; }

bool Reachability::startNotifier()
{
    std::lock_guard lock(m_mutex);
    if (m_notifying)
        return true;
    m_notifying = true;
    int netlinkSocket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (netlinkSocket < 0) {
        core::log::warning("reachability: no netlink socket; changes are not watched");
        return false;
    }
    sockaddr_nl address {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(netlinkSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        ::close(netlinkSocket);
        core::log::warning("reachability: cannot listen to netlink; changes are not watched");
        return false;
    }
    m_watcher = std::thread([this, netlinkSocket, stop = m_stopPipe[0]] { watch(netlinkSocket, stop); });
    return true;
}

// Holds m_mutex while joining, so nothing the watcher runs, refresh() and update() included, may
// take that mutex.
void Reachability::stopNotifier()
{
    std::lock_guard lock(m_mutex);
    m_notifying = false;
    if (m_watcher.joinable()) {
        char byte = 0;
        (void)!::write(m_stopPipe[1], &byte, 1);
        // The pipe is closed only after the join, so the watcher cannot poll a descriptor that was
        // closed or reused.
        m_watcher.join();
    }
    for (int& fd : m_stopPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void Reachability::watch(int netlinkSocket, int stopPipe)
{
    char buffer[8192];
    for (;;) {
        pollfd fds[2] = { { netlinkSocket, POLLIN, 0 }, { stopPipe, POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents)
            break;
        // ENOBUFS means the kernel dropped messages on a full queue; rereading the interfaces
        // still finds the current state, so it leads to refresh() as a received message does.
        if (fds[0].revents & POLLIN) {
            // The message's contents do not matter: any link or address
            // change means "look again".
            if (::recv(netlinkSocket, buffer, sizeof buffer, 0) < 0 && errno != EINTR && errno != ENOBUFS)
                break;
            refresh();
        }
    }
    ::close(netlinkSocket);
}

}
