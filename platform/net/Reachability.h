#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace net {

enum class NetworkStatus { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

inline constexpr std::string_view ReachabilityChangedNotification = "ReachabilityChangedNotification";

// Whether the machine can reach a network, and how, from its interfaces: an
// interface that is up and not the loopback counts as Wi-Fi, one named like
// a modem ("wwan…", "rmnet…") as cellular, Wi-Fi winning over cellular.
// status() may be asked from any thread. Once the notifier runs, a watcher
// thread listens to the kernel's link and address changes and posts
// ReachabilityChangedNotification on the main queue after each change of
// status.
class Reachability {
public:
    struct Interface {
        std::string name;
        bool up { false };
        bool running { false };
        bool loopback { false };
        bool hasAddress { false };
    };

    static Reachability& shared();
    static void resetForTesting();

    NetworkStatus status() const;
    bool isReachable() const { return status() != NetworkStatus::NotReachable; }

    // Starts watching; calling it again changes nothing. False when the
    // kernel's change feed cannot be opened (status() still works).
    bool startNotifier();
    void stopNotifier();
    bool isNotifierRunning() const;

    // Reads the interfaces again; posts the notification if the status changed.
    void refresh();

    // Pins the status (system changes are then ignored) and posts the
    // notification when it changes while the notifier runs.
    void setStatusForTesting(NetworkStatus status);

    static NetworkStatus classify(std::vector<Interface> const& interfaces);
    static std::vector<Interface> systemInterfaces();

    Reachability();
    ~Reachability();
    Reachability(Reachability const&) = delete;
    Reachability& operator=(Reachability const&) = delete;

private:
    void update(NetworkStatus status, bool fromSystem);
    void watch(int netlinkSocket, int stopPipe);

    std::atomic<int> m_status;
    std::atomic<bool> m_pinned { false };
    std::atomic<bool> m_notifying { false };
    mutable std::mutex m_mutex; // guards the watcher below
    std::thread m_watcher;
    int m_stopPipe[2] { -1, -1 };
};

}
