#pragma once

#include <string>
#include <string_view>

// Stored YES switches install attribution off.
inline constexpr std::string_view HVQAffiliateTrackerDisabledDefaultsKey = "HVQAffiliateTrackerDisabled";

// Install attribution. Until its SDK exists each report is written to
// sdk::CallLog under "attribution".
class HVQAffiliateTracker {
public:
    // Once per process, unless switched off.
    static void beginTracking();
    static void resumeTracking();
    static void trackWatchEnabledWithUserID(std::string const& userID);
    static void resetForTesting();
};
