#include "data/HVQDataHooks.h"

#include "model/HVQSection.h"

#include <mutex>

namespace {

// Installed at launch and read from the store's queues: one mutex owns them.
std::mutex& hooksMutex()
{
    static std::mutex mutex;
    return mutex;
}

HVQDataHooks& installedHooks()
{
    static HVQDataHooks hooks;
    return hooks;
}

void fillDefaults(HVQDataHooks& hooks)
{
    if (!hooks.updateAllSections)
        hooks.updateAllSections = [] {};
    if (!hooks.cancelAllBackgroundFeedRequests)
        hooks.cancelAllBackgroundFeedRequests = [] {};
    if (!hooks.setICYMIArticles)
        hooks.setICYMIArticles = [](std::vector<std::shared_ptr<HVQAsset>> const&) {};
    if (!hooks.hideAllNetworkActivity)
        hooks.hideAllNetworkActivity = [] {};
    if (!hooks.logSystemEvent)
        hooks.logSystemEvent = [](std::string const&, core::Value const&) {};
    if (!hooks.makeRecentlyViewedSection)
        hooks.makeRecentlyViewedSection = [] { return std::make_shared<HVQSection>(); };
    // Without the application no time limit applies: no task, no expiry.
    if (!hooks.beginBackgroundTask)
        hooks.beginBackgroundTask = [](std::string const&, std::function<void()>) -> std::uint64_t { return 0; };
    if (!hooks.endBackgroundTask)
        hooks.endBackgroundTask = [](std::uint64_t) {};
}

}

HVQDataHooks HVQDataHooks::current()
{
    HVQDataHooks hooks;
    {
        std::lock_guard lock(hooksMutex());
        hooks = installedHooks();
    }
    fillDefaults(hooks);
    return hooks;
}

void HVQDataHooks::install(std::function<void(HVQDataHooks&)> const& change)
{
    std::lock_guard lock(hooksMutex());
    change(installedHooks());
}

void HVQDataHooks::resetForTesting()
{
    std::lock_guard lock(hooksMutex());
    installedHooks() = HVQDataHooks();
}
