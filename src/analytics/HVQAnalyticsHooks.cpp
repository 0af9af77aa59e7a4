#include "analytics/HVQAnalyticsHooks.h"

#include "foundation/HVQHookStore.h"

HVQAnalyticsHooks HVQAnalyticsHooks::current()
{
    auto hooks = HVQHookStore<HVQAnalyticsHooks>::copy();
    fillHook(hooks.isUserLoggedIn, [] { return false; });
    fillHook(hooks.userIDString, [] { return std::string(); });
    fillHook(hooks.authenticatedRequest, [](net::URLRequest const& request) { return request; });
    fillHook(hooks.hasCurrentUser, [] { return false; });
    fillHook(hooks.isFirstLaunch, [] { return false; });
    fillHook(hooks.captureDebugEvent, [](std::string const&, core::Value const&) {});
    return hooks;
}

void HVQAnalyticsHooks::install(std::function<void(HVQAnalyticsHooks&)> const& change)
{
    HVQHookStore<HVQAnalyticsHooks>::install(change);
}

void HVQAnalyticsHooks::resetForTesting() { HVQHookStore<HVQAnalyticsHooks>::reset(); }

HVQAnalyticsHooks HVQAnalyticsHooks::installedForTesting() { return HVQHookStore<HVQAnalyticsHooks>::copy(); }
