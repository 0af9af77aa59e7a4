#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HVQAsset;
class HVQSection;

// Calls from the section store into the subsystems built on it (the update
// of all sections, the feed downloaders, the in-case-you-missed-it provider,
// the status-bar activity indicator, the activity log, the recently viewed
// section's class, the application's background time). Each is installed at launch or by a test; until then the
// neutral answer holds: nothing happens, and the recently viewed section is a
// plain section.
struct HVQDataHooks {
    // Starts an update of all sections.
    std::function<void()> updateAllSections;
    // Cancels every pending background feed request.
    std::function<void()> cancelAllBackgroundFeedRequests;
    // Hands the home section's what-you-missed articles to the provider.
    std::function<void(std::vector<std::shared_ptr<HVQAsset>> const&)> setICYMIArticles;
    // Hides the network activity indicator whatever its count.
    std::function<void()> hideAllNetworkActivity;
    // One "System Action" entry of the activity log.
    std::function<void(std::string const& event, core::Value const& parameters)> logSystemEvent;
    // A new, empty recently viewed section.
    std::function<std::shared_ptr<HVQSection>()> makeRecentlyViewedSection;
    // Asks the application for background time under a name; the expiration
    // handler runs, on any thread, when the time is up. Gives the task's id,
    // 0 when none was given.
    std::function<std::uint64_t(std::string const& name, std::function<void()> expirationHandler)>
        beginBackgroundTask;
    std::function<void(std::uint64_t identifier)> endBackgroundTask;

    // A copy of the installed hooks, each filled with its neutral default
    // where nothing was installed.
    static HVQDataHooks current();
    static void install(std::function<void(HVQDataHooks&)> const& change);
    static void resetForTesting();
};
