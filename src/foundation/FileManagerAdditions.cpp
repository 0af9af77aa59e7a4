/*
 * Turns the container's folder paths into file URLs; the assets folder's URL is kept behind a lock
 * after the first call, while the others are built afresh on each call.
 */
#include "foundation/FileManagerAdditions.h"

#include "platform/core/Container.h"

#include <mutex>
#include <optional>

namespace {

struct AssetsDirectory {
    std::mutex mutex; // guards url; callers come from the loader's queues too
    std::optional<core::URL> url;
};

AssetsDirectory& assetsDirectory()
{
    // Built on first use, which the language makes thread-safe.
    static AssetsDirectory shared;
    return shared;
}

}

core::URL documentsDirectoryURL() { return core::URL::fileURL(core::Container::documentsPath(), true); }

core::URL cachesDirectoryURL() { return core::URL::fileURL(core::Container::cachesPath(), true); }

core::URL applicationSupportDirectoryURL()
{
    return core::URL::fileURL(core::Container::applicationSupportPath(), true);
}

core::URL assetsDirectoryURL()
{
    auto& shared = assetsDirectory();
    std::lock_guard lock(shared.mutex);
    if (!shared.url)
        shared.url = core::URL::fileURL(core::Container::cachesPath() + "/assets", true);
    // Copied out while the lock is still held, so a reset on another thread cannot interfere.
    return *shared.url;
}

void resetAssetsDirectoryURLForTesting()
{
    auto& shared = assetsDirectory();
    std::lock_guard lock(shared.mutex);
    shared.url.reset();
}
