#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace sys {

// The device's advertising identifier and the reader's choice to limit ad
// tracking. The identifier is a random UUID kept in the container
// ("Library/Application Support/AdvertisingIdentifier"); changing the
// choice makes a new one, as resetting it would. While tracking is limited
// the identifier reads as all zeros. Thread-safe.
class AdvertisingIdentifierManager {
public:
    static constexpr std::string_view zeroIdentifier = "00000000-0000-0000-0000-000000000000";

    static AdvertisingIdentifierManager& shared();

    std::string advertisingIdentifier();
    bool isAdvertisingTrackingEnabled();
    // The reader's privacy choice; a change makes a new identifier.
    void setAdvertisingTrackingEnabled(bool enabled);

    static void resetForTesting();

private:
    void loadLocked();
    void storeLocked();

    std::mutex m_mutex;
    bool m_loaded = false;
    std::string m_identifier;
    bool m_trackingEnabled = true;
};

// Where the device is, as far as the app may know: on the desktop there is
// no location service, so the app is never authorised.
enum class LocationAuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4
};

class LocationManager {
public:
    static LocationAuthorizationStatus authorizationStatus() { return LocationAuthorizationStatus::Denied; }
};

}
