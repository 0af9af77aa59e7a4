/*
 * Holds the section store's outgoing calls in one mutex-guarded table and gives callers a complete
 * copy in which each slot can be called without a null check. Installing changes the shared table,
 * while the defaults go only into the copy, so a slot installed later is seen by the next copy but
 * not by one already taken. Most defaults do nothing or give an empty answer; two of them reach
 * the real data manager and the real assets cleaner.
 */
#include "data/HVQDataHooks.h"

#include "data/HVQAssetsCleaner.h"

#include "data/HVQDataManager.h"

#include "model/HVQArticle.h"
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
    // The shared manager is looked up when the hook runs, not when the copy is made, so filling
    // the defaults does not create it.
    if (!hooks.updateAllSections)
        hooks.updateAllSections = [] { HVQDataManager::sharedDataManager()->updateAllSections(); };
    if (!hooks.logSystemEvent)
        hooks.logSystemEvent = [](std::string const&, core::Value const&) {};
    if (!hooks.makeRecentlyViewedSection)
        hooks.makeRecentlyViewedSection = [] { return std::make_shared<HVQSection>(); };
    // Without the application no time limit applies: no task, no expiry.
    if (!hooks.beginBackgroundTask)
        hooks.beginBackgroundTask = [](std::string const&, std::function<void()>) -> std::uint64_t { return 0; };
    if (!hooks.endBackgroundTask)
        hooks.endBackgroundTask = [](std::uint64_t) {};
    if (!hooks.runBackgroundFetchCompletionHandlerIfReady)
        hooks.runBackgroundFetchCompletionHandlerIfReady = [](int) {};
    if (!hooks.sectionWasParsed)
        hooks.sectionWasParsed = [](std::shared_ptr<HVQSection> const&) {};
    if (!hooks.applicationState)
        hooks.applicationState = [] { return HVQApplicationState::Active; };
    if (!hooks.isUserLoggedIn)
        hooks.isUserLoggedIn = [] { return false; };
    if (!hooks.updateReadingList)
        hooks.updateReadingList = [] {};
    // The default must still run the completion, or a caller that continues from it would stop
    // here. It runs on the calling thread before the hook returns.
    if (!hooks.writeSections) {
        hooks.writeSections = [](HVQDataHooks::Sections const&, std::function<void()> const& completion) {
            if (completion)
                completion();
        };
    }
    if (!hooks.widgetArticlesForSection)
        hooks.widgetArticlesForSection
            = [](std::shared_ptr<HVQSection> const&) { return std::vector<std::shared_ptr<HVQArticle>>(); };
    if (!hooks.shouldDownloadWatchFeed)
        hooks.shouldDownloadWatchFeed = [] { return false; };
    if (!hooks.downloadAndUpdateWatchArticles) {
        hooks.downloadAndUpdateWatchArticles = [](std::function<void()> const& completion) {
            if (completion)
                completion();
        };
    }
    if (!hooks.mediaToKeep)
        hooks.mediaToKeep = [] { return core::Dictionary(); };
    // This default does real work: without a replacement, the call goes on to the cleaner that
    // deletes files not named in the dictionary.
    if (!hooks.cleanAssetsWithDictOfAssetsToKeep)
        hooks.cleanAssetsWithDictOfAssetsToKeep = [](core::Dictionary const& keep) {
            HVQAssetsCleaner::sharedInstance()->cleanAssetsWithDictOfAssetsToKeep(keep);
        };
    if (!hooks.indexAssets)
        hooks.indexAssets = [](std::vector<std::shared_ptr<HVQAsset>> const&, std::string const&) {};
    if (!hooks.logForcedUpdateAnalyticWithNewSectionComparison)
        hooks.logForcedUpdateAnalyticWithNewSectionComparison
            = [](std::shared_ptr<HVQSection> const&, std::shared_ptr<HVQSection> const&) {};
}

}

HVQDataHooks HVQDataHooks::current()
{
    HVQDataHooks hooks;
    {
        std::lock_guard lock(hooksMutex());
        // Copying under the lock and calling later lets a hook use current() or install() without
        // blocking on this mutex.
        hooks = installedHooks();
    }
    fillDefaults(hooks);
    return hooks;
}

void HVQDataHooks::install(std::function<void(HVQDataHooks&)> const& change)
{
    std::lock_guard lock(hooksMutex());
    // Runs under the lock, so the change should only assign slots; calling back into this table
    // from it would lock the same mutex twice.
    change(installedHooks());
}

void HVQDataHooks::resetForTesting()
{
    std::lock_guard lock(hooksMutex());
    installedHooks() = HVQDataHooks();
}

HVQDataHooks HVQDataHooks::installedForTesting()
{
    std::lock_guard lock(hooksMutex());
    return installedHooks();
}
