#pragma once

#include "foundation/HVQHookStore.h"

#include <functional>
#include <memory>
#include <vector>

class HVQiPadBackgroundMediaDatasource;
class HVQMultimedia;

namespace sys {
class NewsstandIssue;
}

// Calls from the background media download into the subsystems built on
// it: the tablet front layout, the Newsstand helper and the application.
// Each is installed at launch or by a test; until then the neutral answer
// holds: a layout shows no images, no update comes from a push, there is no
// issue, and the application is active (so no pass follows another).
struct HVQBackgroundMediaHooks {
    // Lays a new tablet front layout out with the data source as its
    // delegate and gives the layout's downloadable images.
    std::function<std::vector<std::shared_ptr<HVQMultimedia>>(HVQiPadBackgroundMediaDatasource const&)>
        downloadableImagesOfFrontLayout;
    // The Newsstand helper's flag that the update came from a push.
    std::function<bool()> isUpdatingFromPush;
    // The Newsstand helper's issue of today, made when missing.
    std::function<std::shared_ptr<sys::NewsstandIssue>()> currentIssue;
    // The application's state is active.
    std::function<bool()> isApplicationActive;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("downloadableImagesOfFrontLayout", downloadableImagesOfFrontLayout, HVQSlotUse::Required);
        visit("isUpdatingFromPush", isUpdatingFromPush, HVQSlotUse::Required);
        visit("currentIssue", currentIssue, HVQSlotUse::Required);
        visit("isApplicationActive", isApplicationActive, HVQSlotUse::Required);
    }
    // A copy of the installed hooks, each filled with its neutral default
    // where nothing was installed.
    static HVQBackgroundMediaHooks current();
    static void install(std::function<void(HVQBackgroundMediaHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQBackgroundMediaHooks installedForTesting();
    static void resetForTesting();
};
