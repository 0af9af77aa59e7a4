#pragma once

#include "foundation/HVQHookStore.h"

#include <functional>
#include <memory>

class HVQArticle;

// What the debug screens ask of the app shell, which sits above them.
// Neutral until the app installs its calls: nothing is presented.
struct HVQDebugHooks {
    // The application delegate shows the article modally, outside any
    // section, without a referring source and without the share sheet.
    std::function<void(std::shared_ptr<HVQArticle> const&)> presentArticle;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("presentArticle", presentArticle, HVQSlotUse::Required);
    }
    static HVQDebugHooks current();
    static void install(std::function<void(HVQDebugHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQDebugHooks installedForTesting();
    static void resetForTesting();
};
