#pragma once

#include "platform/core/URL.h"

#include <optional>
#include <string>

// What the shared libraries need to know of the app they run in.
class HVQAppConfiguration {
public:
    virtual ~HVQAppConfiguration() = default;

    virtual std::string appName() const = 0;
    // The app's store identifier; none when the app has none configured.
    virtual std::optional<std::string> itunesID() const = 0;
    // The app's store page; none without an identifier.
    std::optional<core::URL> itunesURL() const;
};
