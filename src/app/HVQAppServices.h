#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HVQSection;

// A background update's record in the testers' log.
struct HVQBackgroundUpdateItem {
    enum Type : int { Full = 0, TopNews = 1 };
    int type = Full;
    double startDate = 0;
    std::optional<int> updateStatus;
    std::vector<std::string> updatedSections;
};

// What the app shell asks of the subsystems that are not built yet (accounts,
// push alerts, analytics, advertising, extensions, saved articles, comments,
// settings, debug) and of the shell's own later screens (launch counter,
// crash-reporter set-up, memory overlay, edition picker, deep links, push
// handling). Each default is a recorder: it writes the call to sdk::CallLog
// under the subsystem's name and gives the neutral answer. A subsystem, once
// built, installs its real calls here at launch.
struct HVQAppServices {
    // Accounts.
    std::function<void()> createUserActionCoordinator;
    // Push alerts.
    std::function<void()> setupServerSideTags;
    std::function<bool()> shouldPreventPushRegistration;
    std::function<void()> registerDeviceWithApple;
    std::function<void()> setBreakingNewsNetworkClient;
    std::function<void()> fetchLatestBreakingNewsArticles;
    std::function<void(core::Value const& payload, bool didCauseLaunch)> processRemoteNotification;
    // Analytics.
    std::function<void()> setupAnalytics;
    std::function<void()> activateAnalytics;
    std::function<void(core::Value const& payload)> handlePushNotificationUserInfo;
    std::function<void(std::string const& error, std::string const& message, bool causedCrash)> logError;
    std::function<void()> beginAffiliateTracking;
    std::function<void()> resumeAffiliateTracking;
    std::function<void(std::shared_ptr<HVQSection> const&, int orientation, core::Value const& referringData)>
        logSectionView;
    // Advertising.
    std::function<void(std::int64_t environment, bool disabled)> configureAdFetcher;
    // Extensions: Newsstand.
    std::function<bool(core::Value const& launchOptions)> newsstandDownloadCausedLaunch;
    std::function<void()> resumeAllNewsstandDownloads;
    std::function<bool()> isUpdatingFromPush;
    std::function<void()> purgeAllIssues;
    // Saved articles.
    std::function<void()> persistSavedInformation;
    std::function<bool()> savedArticlesHaveChanges;
    std::function<void()> persistSavedSection;
    // Comments: the network client, the environment, then a fetch.
    std::function<void(std::int64_t environment)> setupAndFetchComments;
    std::function<void()> fetchCommentsData;
    // Settings.
    std::function<void()> updateAppRatingPromoDefaultsForNewSession;
    // Debug: the interaction log and the background-update log.
    std::function<void()> writeDebugInteractionsToFile;
    std::function<bool()> shouldLogBackgroundUpdates;
    std::function<void(HVQBackgroundUpdateItem const&)> persistBackgroundUpdateItem;
    // Media: movies playing in the screens.
    std::function<void()> pauseAnyPlayingMovies;
    // The shell's later parts: launch counter and crash reporter, memory
    // overlay and edition picker, deep links, the Today widget's first access.
    std::function<void()> incrementAndStoreLaunchCount;
    std::function<void()> setupHockeyService;
    std::function<void()> setupMemoryView;
    std::function<void()> showEditionPickerIfNecessary;
    std::function<std::optional<std::string>(core::Value const& launchOptions)> deepLinkURLWithLaunchOptions;
    std::function<bool(std::string const& url)> hostIsWhitelistedForURL;
    std::function<void(std::string const& url, std::string const& sourceApplication)> showContentForDeepLinkURL;
    std::function<void()> logTodayWidgetFirstAccess;

    // A copy of the installed services, each filled with its recorder where
    // nothing was installed.
    static HVQAppServices current();
    static void install(std::function<void(HVQAppServices&)> const& change);
    static void resetForTesting();
};
