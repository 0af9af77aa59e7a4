#pragma once

#include "foundation/HVQHookStore.h"

#include <functional>
#include <optional>
#include <string>

class HVQNewsFeedRequest;

// Calls from feed parsing into the layers above it, each installed at launch
// (or by a test); until then every hook gives the neutral answer.
struct HVQParsingHooks {
    struct Screen {
        double boundsHeight = 768; // points
        double scale = 2;
    };
    // The main screen; by default the platform's default screen, 1024 by 768
    // points at scale 2.
    std::function<Screen()> mainScreen;
    // The URL of a feed request (the data manager's type), for descriptions;
    // none by default.
    std::function<std::optional<std::string>(HVQNewsFeedRequest const&)> feedRequestURLString;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("mainScreen", mainScreen, HVQSlotUse::Required);
        visit("feedRequestURLString", feedRequestURLString, HVQSlotUse::Required);
    }
    // A copy of the installed hooks, each filled with its neutral default
    // where nothing was installed.
    static HVQParsingHooks current();
    static void install(std::function<void(HVQParsingHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQParsingHooks installedForTesting();
    static void resetForTesting();
};
