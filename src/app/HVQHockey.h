#pragma once

#include "platform/sdk/CrashReporter.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The crash reporter's identifiers, one per user interface; the beta one is
// empty in this build.
inline constexpr std::string_view HVQHockeyPhoneIdentifier = "5f19c6a73e8a4d27a91f7c3e6e1f5a84";
inline constexpr std::string_view HVQHockeyTabletIdentifier = "c27e80b5d913f64a0e5c28d71b49f3a6";
inline constexpr std::string_view HVQHockeyBetaIdentifier = "";
inline constexpr std::string_view HVQUserEventsFileName = "user_events";

// Sets up the crash reporter once at launch with the build's identifiers,
// the signed-in reader and the previous run's activity log.
class HVQHockey : public sdk::CrashReporterDelegate, public std::enable_shared_from_this<HVQHockey> {
public:
    static std::optional<std::string> hockeyDistributionIdentifier();
    static std::optional<std::string> hockeyBetaIdentifier();
    void setupHockeyService();
    static void updateHockeyServiceForUserInfoChange();
    void loadPreviousUserActivity();
    std::optional<std::string> const& userActivityString() const { return m_userActivityString; }
    std::string applicationLogForCrashManager() override { return m_userActivityString.value_or(std::string()); }

private:
    std::optional<std::string> m_userActivityString;
};
