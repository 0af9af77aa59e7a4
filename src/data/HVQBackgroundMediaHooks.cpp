/*
 * Keeps one process-wide table of replaceable calls behind a mutex and hands out copies of it with
 * the empty slots filled by neutral functions. A change edits the stored table in place under the
 * lock. A read copies it under the lock and fills the gaps in the copy afterwards, so the stored
 * table keeps its empty slots and callers run hooks with the mutex free.
 */
#include "data/HVQBackgroundMediaHooks.h"

#include "platform/system/NewsstandIssue.h"

#include <mutex>

namespace {

// Installed at launch and read from the main queue and the download
// delegate's thread: one mutex owns them.
std::mutex& hooksMutex()
{
    static std::mutex mutex;
    return mutex;
}

HVQBackgroundMediaHooks& installedHooks()
{
    static HVQBackgroundMediaHooks hooks;
    return hooks;
}

void fillDefaults(HVQBackgroundMediaHooks& hooks)
{
    if (!hooks.downloadableImagesOfFrontLayout)
        hooks.downloadableImagesOfFrontLayout
            = [](HVQiPadBackgroundMediaDatasource const&) { return std::vector<std::shared_ptr<HVQMultimedia>>(); };
    if (!hooks.isUpdatingFromPush)
        hooks.isUpdatingFromPush = [] { return false; };
    if (!hooks.currentIssue)
        hooks.currentIssue = [] { return std::shared_ptr<sys::NewsstandIssue>(); };
    if (!hooks.isApplicationActive)
        hooks.isApplicationActive = [] { return true; };
}

}

HVQBackgroundMediaHooks HVQBackgroundMediaHooks::current()
{
    HVQBackgroundMediaHooks hooks;
    {
        std::lock_guard lock(hooksMutex());
        hooks = installedHooks();
    }
    fillDefaults(hooks);
    return hooks;
}

void HVQBackgroundMediaHooks::install(std::function<void(HVQBackgroundMediaHooks&)> const& change)
{
    std::lock_guard lock(hooksMutex());
    // The mutex is not recursive and is held here, so the change must not call current() or
    // install() itself.
    change(installedHooks());
}

void HVQBackgroundMediaHooks::resetForTesting()
{
    std::lock_guard lock(hooksMutex());
    installedHooks() = HVQBackgroundMediaHooks();
}

HVQBackgroundMediaHooks HVQBackgroundMediaHooks::installedForTesting()
{
    std::lock_guard lock(hooksMutex());
    return installedHooks();
}
