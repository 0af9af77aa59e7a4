#pragma once

#include "foundation/HVQHookStore.h"

#include <functional>
#include <string>

// What the comment screens need of subsystems built above them, installed
// by the app at launch: the log-in screen (its completion gets 1 once the
// reader is logged in) and the support address the error alerts name.
struct HVQCommentsHooks {
    std::function<void(std::function<void(int status)>)> presentLoginWithDismissCompletion;
    std::function<std::string()> supportEmailAddress;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("presentLoginWithDismissCompletion", presentLoginWithDismissCompletion, HVQSlotUse::Required);
        visit("supportEmailAddress", supportEmailAddress, HVQSlotUse::Required);
    }
    // The installed hooks, each with its neutral default where none was
    // installed: no log-in screen ends the action (status 0).
    static HVQCommentsHooks current();
    static void install(std::function<void(HVQCommentsHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQCommentsHooks installedForTesting();
    static void resetForTesting();
};
