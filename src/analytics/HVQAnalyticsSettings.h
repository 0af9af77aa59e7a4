#pragma once

#include <string>

// Where the in-house event tracker is, and the publisher's ids at the
// measurement services: settings, not code. The launcher (or
// a test) replaces them. The tracker's posts carry the reader's session
// cookie and the device's identifiers, so only HTTPS hosts are used. Safe
// from any thread.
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
        // The publisher's account at the audience-data service: 8 letters or digits.
        std::string audienceDataConfigurationID = "Hq7aD2kx";
        // The publisher's account at the install-attribution service: a
        // 5-digit advertiser id and a 32-digit lower-case hexadecimal
        // conversion key.
        std::string attributionAdvertiserID = "60172";
        std::string attributionConversionKey = "3f1c9e2a7b4d8e6f0a5c1b9d2e7f4a68";
    };

    static Values values();
    // Replaces the settings; a tracker host that is not HTTPS is refused
    // (with a warning) and the previous one kept.
    static void setValues(Values values);
    static void resetForTesting();

    // A host of the reserved ".example" domain, or no URL at all.
    static bool isPlaceholderBase(std::string const& base);
};
