/*
 * Hands the comment screens a working copy of the installed hooks, with a default put into each
 * slot that the app left empty.
 */
#include "comments/HVQCommentsHooks.h"

#include "foundation/HVQHookStore.h"

#include "platform/core/Log.h"

HVQCommentsHooks HVQCommentsHooks::current()
{
    auto hooks = HVQHookStore<HVQCommentsHooks>::copy();
    // The defaults go into the local copy and not into the store, so installedForTesting() still
    // shows which slots are empty.
    if (!hooks.presentLoginWithDismissCompletion) {
        hooks.presentLoginWithDismissCompletion = [](std::function<void(int)> completion) {
            core::log::info("comments: no log-in screen is installed");
            if (completion)
                completion(0);
        };
    }
    if (!hooks.supportEmailAddress)
        hooks.supportEmailAddress = [] { return std::string("support@hovaquin.example"); };
    return hooks;
}

void HVQCommentsHooks::install(std::function<void(HVQCommentsHooks&)> const& change)
{
    HVQHookStore<HVQCommentsHooks>::install(change);
}

void HVQCommentsHooks::resetForTesting() { HVQHookStore<HVQCommentsHooks>::reset(); }

HVQCommentsHooks HVQCommentsHooks::installedForTesting() { return HVQHookStore<HVQCommentsHooks>::copy(); }
