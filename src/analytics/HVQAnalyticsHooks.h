#pragma once

#include "foundation/HVQHookStore.h"

#include "platform/core/Value.h"
#include "platform/net/URLRequest.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What analytics asks of the subsystems above it (accounts, push alerts,
// the app shell), installed at launch. Neutral until installed: nobody
// logged in, no push subscription, no channels, alerts off.
struct HVQAnalyticsHooks {
    std::function<bool()> isUserLoggedIn;
    std::function<std::string()> userIDString;
    // The request with the current reader's account cookies; as it is when
    // nobody is logged in.
    std::function<net::URLRequest(net::URLRequest const&)> authenticatedRequest;
    // Whether a current user is stored, logged in or not.
    std::function<bool()> hasCurrentUser;
    // The current user's report attributes (null when there is none).
    std::function<core::Value()> reportAttributes;
    // Whether this is the first launch of the install (neutral: it is not).
    std::function<bool()> isFirstLaunch;
    // The app's launch count ("Fresh Session"); neutral 0.
    std::function<std::int64_t()> launchCount;
    // The debug event log's capture of one event (outside store builds,
    // while its switch is on); nothing until the debug tools install it.
    std::function<void(std::string const& name, core::Value const& parameters)> captureDebugEvent;
    // Push alerts: whether alerts are allowed, the stored subscription's
    // device id (empty without one), the device's push token when known,
    // the channel list's tags and whether the subscription holds one.
    std::function<bool()> remoteNotificationAlertsEnabled;
    std::function<std::string()> pushDeviceID;
    std::function<std::optional<core::Data>()> devicePushToken;
    std::function<std::vector<std::string>()> channelTags;
    std::function<bool(std::string const& tag)> isSubscribedToTag;
    // Whether the production event tracker is meant (the app delegate
    // answers; neutral: staging).
    std::function<bool()> shouldUseProductionConfiguration;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("isUserLoggedIn", isUserLoggedIn, HVQSlotUse::Required);
        visit("userIDString", userIDString, HVQSlotUse::Required);
        visit("authenticatedRequest", authenticatedRequest, HVQSlotUse::Required);
        visit("hasCurrentUser", hasCurrentUser, HVQSlotUse::Required);
        visit("reportAttributes", reportAttributes, HVQSlotUse::Required);
        visit("isFirstLaunch", isFirstLaunch, HVQSlotUse::Required);
        visit("launchCount", launchCount, HVQSlotUse::Required);
        visit("captureDebugEvent", captureDebugEvent, HVQSlotUse::Required);
        visit("remoteNotificationAlertsEnabled", remoteNotificationAlertsEnabled, HVQSlotUse::Required);
        visit("pushDeviceID", pushDeviceID, HVQSlotUse::Required);
        visit("devicePushToken", devicePushToken, HVQSlotUse::Required);
        visit("channelTags", channelTags, HVQSlotUse::Required);
        visit("isSubscribedToTag", isSubscribedToTag, HVQSlotUse::Required);
        visit("shouldUseProductionConfiguration", shouldUseProductionConfiguration, HVQSlotUse::Required);
    }
    static HVQAnalyticsHooks current();
    static void install(std::function<void(HVQAnalyticsHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQAnalyticsHooks installedForTesting();
    static void resetForTesting();
};
