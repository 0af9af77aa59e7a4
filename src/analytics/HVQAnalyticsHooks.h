#pragma once

#include <functional>
#include <string>

// What analytics asks of the account facade, which sits above it. Neutral
// until installed: nobody logged in.
struct HVQAnalyticsHooks {
    std::function<bool()> isUserLoggedIn;
    std::function<std::string()> userIDString;

    static HVQAnalyticsHooks current();
    static void install(std::function<void(HVQAnalyticsHooks&)> const& change);
    static void resetForTesting();
};
