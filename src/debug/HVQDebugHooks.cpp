/*
 * Hands out the debug screens' table of app calls, with empty slots filled so that callers can
 * invoke them unchecked.
 */
#include "debug/HVQDebugHooks.h"

#include "foundation/HVQHookStore.h"

HVQDebugHooks HVQDebugHooks::current()
{
    // The filler goes into this copy, so installedForTesting still sees an empty slot as empty.
    auto hooks = HVQHookStore<HVQDebugHooks>::copy();
    fillHook(hooks.presentArticle, [](std::shared_ptr<HVQArticle> const&) {});
    return hooks;
}

void HVQDebugHooks::install(std::function<void(HVQDebugHooks&)> const& change)
{
    HVQHookStore<HVQDebugHooks>::install(change);
}

void HVQDebugHooks::resetForTesting() { HVQHookStore<HVQDebugHooks>::reset(); }

HVQDebugHooks HVQDebugHooks::installedForTesting() { return HVQHookStore<HVQDebugHooks>::copy(); }
