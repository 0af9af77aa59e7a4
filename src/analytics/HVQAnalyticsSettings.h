#pragma once

#include <string>

// Where the in-house event tracker is and the app's keys at the measurement
// services: settings, not code. The launcher (or a test) replaces them; the
// defaults are the publisher's. The tracker's posts carry the reader's
// session cookie and the device's identifiers, so only HTTPS hosts are
// used. Safe from any thread.
class HVQAnalyticsSettings {
public:
    struct Values {
        // Base URL of the tracker in environment 0 production, 1 staging,
        // 2 development; scheme and host, no trailing slash. The bundle's
        // hosts are placeholders (".example"), to which nothing is posted:
        // a deployment or the demo sets real ones.
        std::string eventTrackerBaseURLs[3] = {
            "https://events.hovaquin.example",
            "https://events.staging.hovaquin.example",
            "https://events.dev.hovaquin.example",
        };
        // The analytics service's application keys: phone and tablet, each
        // for store builds and for the others.
        std::string phoneStoreAppKey = "4b2c9d1e8f7a6b5c4d3e2f1-0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d";
        std::string phoneAppKey = "5c3d0e2f9a8b7c6d5e4f3a2-1b2c3d4e-5f6a-7b8c-9d0e-1f2a3b4c5d6e";
        std::string tabletStoreAppKey = "6d4e1f3a0b9c8d7e6f5a4b3-2c3d4e5f-6a7b-8c9d-0e1f-2a3b4c5d6e7f";
        std::string tabletAppKey = "7e5f2a4b1c0d9e8f7a6b5c4-3d4e5f6a-7b8c-9d0e-1f2a-3b4c5d6e7f8a";
        // The tag manager's production and staging containers.
        std::string tagManagerContainerID = "GTM-K7H2Q9P";
        std::string tagManagerStagingContainerID = "GTM-T4M8W3X";
    };

    static Values values();
    // Replaces the settings; a tracker host that is not HTTPS is refused
    // (with a warning) and the previous one kept.
    static void setValues(Values values);
    static void resetForTesting();

    // A host of the reserved ".example" domain, or no URL at all.
    static bool isPlaceholderBase(std::string const& base);
};
