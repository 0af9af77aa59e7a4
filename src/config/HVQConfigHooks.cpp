/*
 * Keeps one process-wide table of hooks behind a mutex. install edits the table in place, while
 * current copies it under the lock and fills the empty slots of the copy only, so the stored table
 * still shows which hooks were really installed. A copy does not follow later installs.
 */
#include "config/HVQConfigHooks.h"

#include "foundation/DeviceAdditions.h"
#include "platform/core/UserDefaults.h"

#include <mutex>

namespace {

// Guards installed; hooks are copied out and called without the lock, so a
// hook may install hooks itself.
std::mutex mutex;
HVQConfigHooks installed;

// remoteConfigurationApplied needs no default, because looping over an empty list already does
// nothing.
void fillDefaults(HVQConfigHooks& hooks)
{
    if (!hooks.updateVersionInformationFromDictionary)
        hooks.updateVersionInformationFromDictionary = [](core::Dictionary const&) {};
    if (!hooks.populateUpdatesWithUpdates)
        hooks.populateUpdatesWithUpdates = [](core::Array const&) {};
    if (!hooks.syncSavedArticlesWithFeedDefaults)
        hooks.syncSavedArticlesWithFeedDefaults = [] {};
    if (!hooks.sharedContainerDefaults)
        hooks.sharedContainerDefaults = []() -> std::shared_ptr<core::UserDefaults> { return nullptr; };
    if (!hooks.setAdFetcherEnvironment)
        hooks.setAdFetcherEnvironment = [](std::int64_t) {};
    // Neither is higher, so every version range holds.
    if (!hooks.versionStringIsHigherThanVersionString)
        hooks.versionStringIsHigherThanVersionString = [](std::string const&, std::string const&) { return false; };
    if (!hooks.currentAccountType)
        hooks.currentAccountType = []() -> std::optional<std::string> { return std::nullopt; };
    if (!hooks.currentOSVersion)
        hooks.currentOSVersion = [] { return std::string(); };
    // The device's own idiom.
    if (!hooks.interfaceIdiom)
        hooks.interfaceIdiom = [] {
            return isiPadUserInterface()  ? HVQInterfaceIdiom::Pad
                : isiPhoneUserInterface() ? HVQInterfaceIdiom::Phone
                                          : HVQInterfaceIdiom::Unspecified;
        };
}

}

HVQConfigHooks HVQConfigHooks::current()
{
    HVQConfigHooks copy;
    {
        std::lock_guard lock(mutex);
        copy = installed;
    }
    // Runs on the local copy after the lock is released, so the neutral defaults never reach the
    // installed table.
    fillDefaults(copy);
    return copy;
}

void HVQConfigHooks::install(std::function<void(HVQConfigHooks&)> const& change)
{
    // The lock is held while change runs, and the mutex is not recursive, so change must not call
    // install or current itself.
    std::lock_guard lock(mutex);
    change(installed);
}

void HVQConfigHooks::resetForTesting()
{
    std::lock_guard lock(mutex);
    installed = HVQConfigHooks();
}

HVQConfigHooks HVQConfigHooks::installedForTesting()
{
    std::lock_guard lock(mutex);
    return installed;
}
