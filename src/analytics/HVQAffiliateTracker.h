#pragma once

#include <string>
#include <string_view>

// Stored YES switches install attribution off.
inline constexpr std::string_view HVQAffiliateTrackerDisabledDefaultsKey = "HVQAffiliateTrackerDisabled";

// Install attribution: installs, app sessions and a few account actions,
// measured through the attribution SDK (sdk::InstallAttribution) with the
// publisher's ids of HVQAnalyticsSettings. Every operation first asks
// trackingIsDisabled and does nothing while the switch is on.
class HVQAffiliateTracker {
public:
    static bool trackingIsDisabled();
    // Once per process: starts the SDK with the advertiser id and the
    // conversion key, the advertising identifier and its tracking flag, and
    // whether the reader had the app before this launch.
    static void beginTracking();
    // A session; does not wait for beginTracking (the SDK keeps it until it
    // is started).
    static void resumeTracking();
    static void trackLoginWithUserID(std::string const& userID);
    static void trackRegistrationWithUserID(std::string const& userID);
    // The user id is set only when it is not empty.
    static void trackWatchEnabledWithUserID(std::string const& userID);
    static void resetForTesting();
};
