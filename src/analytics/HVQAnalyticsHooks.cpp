/*
 * Serves the hook table to callers as a copy with neutral fallbacks, so that a slot can be called
 * without testing it first. The fallbacks go into that copy and not into the store, which is why
 * installedForTesting() can still show a slot left empty.
 */
#include "analytics/HVQAnalyticsHooks.h"

#include "foundation/HVQHookStore.h"

HVQAnalyticsHooks HVQAnalyticsHooks::current()
{
    // A snapshot: a later install() does not reach a table already fetched.
    auto hooks = HVQHookStore<HVQAnalyticsHooks>::copy();
    // A new slot needs a fallback in this list too, since calling an empty std::function throws
    // std::bad_function_call.
    fillHook(hooks.isUserLoggedIn, [] { return false; });
    fillHook(hooks.userIDString, [] { return std::string(); });
    fillHook(hooks.authenticatedRequest, [](net::URLRequest const& request) { return request; });
    fillHook(hooks.hasCurrentUser, [] { return false; });
    fillHook(hooks.reportAttributes, [] { return core::Value(); });
    fillHook(hooks.isFirstLaunch, [] { return false; });
    fillHook(hooks.launchCount, [] { return std::int64_t(0); });
    fillHook(hooks.captureDebugEvent, [](std::string const&, core::Value const&) {});
    fillHook(hooks.remoteNotificationAlertsEnabled, [] { return false; });
    fillHook(hooks.pushDeviceID, [] { return std::string(); });
    fillHook(hooks.devicePushToken, [] { return std::optional<core::Data>(); });
    fillHook(hooks.channelTags, [] { return std::vector<std::string>(); });
    fillHook(hooks.isSubscribedToTag, [](std::string const&) { return false; });
    fillHook(hooks.shouldUseProductionConfiguration, [] { return false; });
    return hooks;
}

void HVQAnalyticsHooks::install(std::function<void(HVQAnalyticsHooks&)> const& change)
{
    HVQHookStore<HVQAnalyticsHooks>::install(change);
}

void HVQAnalyticsHooks::resetForTesting() { HVQHookStore<HVQAnalyticsHooks>::reset(); }

HVQAnalyticsHooks HVQAnalyticsHooks::installedForTesting() { return HVQHookStore<HVQAnalyticsHooks>::copy(); }
