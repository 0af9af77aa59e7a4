#pragma once

#include "foundation/HVQHookStore.h"

#include "platform/core/Value.h"
#include "platform/net/URLRequest.h"

#include <functional>
#include <string>

// What analytics asks of the account facade, which sits above it. Neutral
// until installed: nobody logged in.
struct HVQAnalyticsHooks {
    std::function<bool()> isUserLoggedIn;
    std::function<std::string()> userIDString;
    // The request with the current reader's account cookies; as it is when
    // nobody is logged in.
    std::function<net::URLRequest(net::URLRequest const&)> authenticatedRequest;
    // Whether a current user is stored, logged in or not.
    std::function<bool()> hasCurrentUser;
    // Whether this is the first launch of the install (neutral: it is not).
    std::function<bool()> isFirstLaunch;
    // The debug event log's capture of one event (outside store builds,
    // while its switch is on); nothing until the debug tools install it.
    std::function<void(std::string const& name, core::Value const& parameters)> captureDebugEvent;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("isUserLoggedIn", isUserLoggedIn, HVQSlotUse::Required);
        visit("userIDString", userIDString, HVQSlotUse::Required);
        visit("authenticatedRequest", authenticatedRequest, HVQSlotUse::Required);
        visit("hasCurrentUser", hasCurrentUser, HVQSlotUse::Required);
        visit("isFirstLaunch", isFirstLaunch, HVQSlotUse::Required);
        visit("captureDebugEvent", captureDebugEvent, HVQSlotUse::Required);
    }
    static HVQAnalyticsHooks current();
    static void install(std::function<void(HVQAnalyticsHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQAnalyticsHooks installedForTesting();
    static void resetForTesting();
};
