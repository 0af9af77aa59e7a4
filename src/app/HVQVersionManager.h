#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view HVQSkipNotificationForVersionKey = "skip_notification_for_version";

// The app's own version, the store's current version and the version the
// reader chose to skip, and the comparison of dotted version strings.
class HVQVersionManager {
public:
    static HVQVersionManager& sharedManager();

    std::optional<std::string> currentAppStoreShortVersionString() const;
    void setCurrentAppStoreShortVersionString(std::optional<std::string> version);
    // The string under "current"; anything else leaves no store version.
    void updateVersionInformationFromDictionary(core::Dictionary const& versions);

    static std::string shortVersionString();
    // "1.0.0" when none is stored.
    static std::string skipVersionString();
    static void setSkipVersionString(std::string const& version);
    void skipUpdatingTheCurrentAppVersion() const;
    static void clearSkipVersionString();

    // Component by component, missing ones counting 0, each its leading
    // digits (0 without any) as a signed 32-bit number.
    static bool versionStringIsHigherThanVersionString(
        std::optional<std::string> const& a, std::optional<std::string> const& b);

    static void resetForTesting();

private:
    HVQVersionManager() = default;
    std::optional<std::string> m_current;
};
