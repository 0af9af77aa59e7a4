#pragma once

#include "foundation/HVQHookStore.h"

#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HVQArticle;
class HVQAsset;
class HVQSection;

// The application's state, as the application delegate reports it.
enum class HVQApplicationState { Active, Inactive, Background };

// Calls from the section store into the subsystems built on it (the
// application delegate, the activity
// log, the recently viewed section's class, accounts, saved articles, the
// Today widget and the Watch, search, spotlight, analytics and the application's background
// time). Each is installed at launch or by a test; until then the
// neutral answer holds: nothing happens, the application is active, nobody
// is logged in, the Today data is written at once, nothing is kept or
// indexed, no background time limit applies, and the recently viewed
// section is a plain section.
struct HVQDataHooks {
    using Sections = std::vector<std::shared_ptr<HVQSection>>;

    // Starts an update of all sections; by default the store's own. Tests
    // of the launch replace it to stay off the network.
    std::function<void()> updateAllSections;
    // One "System Action" entry of the activity log.
    std::function<void(std::string const& event, core::Value const& parameters)> logSystemEvent;
    // A new, empty recently viewed section.
    std::function<std::shared_ptr<HVQSection>()> makeRecentlyViewedSection;
    // Asks the application for background time under a name; the expiration
    // handler runs, on any thread, when the time is up. Gives the task's id,
    // 0 when none was given.
    std::function<std::uint64_t(std::string const& name, std::function<void()> expirationHandler)> beginBackgroundTask;
    std::function<void(std::uint64_t identifier)> endBackgroundTask;

    // The application delegate: the status that ends every update (it
    // completes a pending background fetch), and each stored section.
    std::function<void(int status)> runBackgroundFetchCompletionHandlerIfReady;
    std::function<void(std::shared_ptr<HVQSection> const&)> sectionWasParsed;
    std::function<HVQApplicationState()> applicationState;
    // Accounts and saved articles: whether someone is logged in, and a
    // refresh of the reading list (it ends with
    // "HVQSavedSectionUpdateDidFinishNotification").
    std::function<bool()> isUserLoggedIn;
    std::function<void()> updateReadingList;
    // The Today widget's writer; the completion may run on any thread.
    std::function<void(Sections const&, std::function<void()> completion)> writeSections;
    std::function<std::vector<std::shared_ptr<HVQArticle>>(std::shared_ptr<HVQSection> const&)>
        widgetArticlesForSection;
    // The Watch feed (phones only): whether it is due, and its refresh.
    std::function<bool()> shouldDownloadWatchFeed;
    std::function<void(std::function<void()> completion)> downloadAndUpdateWatchArticles;
    // Search's images to keep, in the assets-to-keep form (file name to true).
    std::function<core::Dictionary()> mediaToKeep;
    // Removes cached images that are not in the dictionary; by default the
    // shared assets cleaner. Tests replace it to see what would be kept.
    std::function<void(core::Dictionary const&)> cleanAssetsWithDictOfAssetsToKeep;
    // Spotlight: the section's front items under the feed name as domain.
    std::function<void(std::vector<std::shared_ptr<HVQAsset>> const&, std::string const& domainIdentifier)> indexAssets;
    // Analytics: a parsed section against the one it replaces (may be null).
    std::function<void(std::shared_ptr<HVQSection> const& newSection, std::shared_ptr<HVQSection> const& oldSection)>
        logForcedUpdateAnalyticWithNewSectionComparison;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("updateAllSections", updateAllSections, HVQSlotUse::Required);
        visit("logSystemEvent", logSystemEvent, HVQSlotUse::Required);
        visit("makeRecentlyViewedSection", makeRecentlyViewedSection, HVQSlotUse::Required);
        visit("beginBackgroundTask", beginBackgroundTask, HVQSlotUse::Required);
        visit("endBackgroundTask", endBackgroundTask, HVQSlotUse::Required);
        visit("runBackgroundFetchCompletionHandlerIfReady", runBackgroundFetchCompletionHandlerIfReady,
            HVQSlotUse::Required);
        visit("sectionWasParsed", sectionWasParsed, HVQSlotUse::Required);
        visit("applicationState", applicationState, HVQSlotUse::Required);
        visit("isUserLoggedIn", isUserLoggedIn, HVQSlotUse::Required);
        visit("updateReadingList", updateReadingList, HVQSlotUse::Required);
        visit("writeSections", writeSections, HVQSlotUse::Required);
        visit("widgetArticlesForSection", widgetArticlesForSection, HVQSlotUse::Required);
        visit("shouldDownloadWatchFeed", shouldDownloadWatchFeed, HVQSlotUse::Required);
        visit("downloadAndUpdateWatchArticles", downloadAndUpdateWatchArticles, HVQSlotUse::Required);
        visit("mediaToKeep", mediaToKeep, HVQSlotUse::Required);
        visit("cleanAssetsWithDictOfAssetsToKeep", cleanAssetsWithDictOfAssetsToKeep, HVQSlotUse::Required);
        visit("indexAssets", indexAssets, HVQSlotUse::Required);
        visit("logForcedUpdateAnalyticWithNewSectionComparison", logForcedUpdateAnalyticWithNewSectionComparison,
            HVQSlotUse::Required);
    }
    // A copy of the installed hooks, each filled with its neutral default
    // where nothing was installed.
    static HVQDataHooks current();
    static void install(std::function<void(HVQDataHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQDataHooks installedForTesting();
    static void resetForTesting();
};
