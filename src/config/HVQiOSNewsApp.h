#pragma once

#include "config/HVQAppConfiguration.h"

// The news app, as the shared libraries see it. The store identifiers are
// the bundle's (HVQEndpoints.plist, "appStore").
class HVQiOSNewsApp : public HVQAppConfiguration {
public:
    HVQiOSNewsApp() = default;

    std::string appName() const override;
    // The phone app's on a phone interface, the tablet app's on a tablet,
    // none otherwise.
    std::optional<std::string> itunesID() const override;
};
