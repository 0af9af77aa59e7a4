/*
 * Keeps the first-launch answer and a counted flag for the process, and the running count in the
 * user defaults. Ask isFirstLaunch before counting, because the stored count itself creates the
 * defaults whose absence marks a first launch.
 */
#include "app/HVQLaunchTracker.h"

#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"

#include <mutex>
#include <optional>

namespace {

struct TrackerState {
    // Guards the members below.
    std::mutex mutex;
    std::optional<bool> firstLaunch;
    bool counted = false;
};

TrackerState& state()
{
    static TrackerState tracker;
    return tracker;
}

}

bool HVQLaunchTracker::isFirstLaunch()
{
    auto& tracker = state();
    std::lock_guard lock(tracker.mutex);
    if (!tracker.firstLaunch) {
        // Without a bundle identifier the answer is false.
        tracker.firstLaunch = core::Bundle::main().bundleIdentifier().has_value()
            && !core::UserDefaults::standard().persistentDomainExists();
    }
    return *tracker.firstLaunch;
}

void HVQLaunchTracker::incrementAndStoreLaunchCount()
{
    auto& tracker = state();
    {
        // Setting the flag under the lock lets one caller through; the write happens after the
        // lock is released.
        std::lock_guard lock(tracker.mutex);
        if (tracker.counted)
            return;
        tracker.counted = true;
    }
    core::UserDefaults::standard().set(HVQLaunchTrackerDefaultsKeyLaunchCount, core::Value(launchCountInteger() + 1));
}

std::int64_t HVQLaunchTracker::launchCountInteger()
{
    return core::UserDefaults::standard().integerForKey(HVQLaunchTrackerDefaultsKeyLaunchCount);
}

void HVQLaunchTracker::resetForTesting()
{
    // The stored count is left as it is.
    auto& tracker = state();
    std::lock_guard lock(tracker.mutex);
    tracker.firstLaunch.reset();
    tracker.counted = false;
}
