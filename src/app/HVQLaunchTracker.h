#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::string_view HVQLaunchTrackerDefaultsKeyLaunchCount = "HVQLaunchTrackerDefaultsKeyLaunchCount";

// Counts the launches and knows whether this run is the install's first.
class HVQLaunchTracker {
public:
    // Settled at its first call, which the process makes before it writes
    // any user default: true when nothing was ever stored by this install.
    static bool isFirstLaunch();
    // Once per process; later calls count nothing.
    static void incrementAndStoreLaunchCount();
    static std::int64_t launchCountInteger();

    static void resetForTesting();
};
