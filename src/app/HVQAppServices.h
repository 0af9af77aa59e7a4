#pragma once

#include "foundation/HVQHookStore.h"

#include "platform/core/Error.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQArticle;
class HVQBreakingNewsAlert;
class HVQSection;
namespace ui {
class View;
class ViewController;
}

// A background update's record in the testers' log.
struct HVQBackgroundUpdateItem {
    enum Type : int { Full = 0, TopNews = 1 };
    int type = Full;
    // Upper-case UUID that ties the update's start to its end in the log.
    std::string itemID;
    double startDate = 0;
    std::optional<int> updateStatus;
    std::vector<std::string> updatedSections;
};

// What the app shell asks of the other subsystems (accounts, push alerts,
// analytics, advertising, extensions, saved articles, comments, settings,
// debug) and of the screens they build (the article pager, the in-app browser,
// the log-in screens, the edition picker, the memory overlay). The app fills
// every slot at launch (installServiceHooks); a slot left empty answers
// neutrally (nothing done, a default value, no completion), and the launch
// test names it.
struct HVQAppServices {
    // Accounts.
    std::function<void()> createUserActionCoordinator;
    // Push alerts.
    std::function<void()> setupServerSideTags;
    std::function<bool()> shouldPreventPushRegistration;
    std::function<void()> registerDeviceWithApple;
    std::function<void()> setBreakingNewsNetworkClient;
    std::function<void()> fetchLatestBreakingNewsArticles;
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
    // Push alerts: registration, forced topics, the alert manager, the
    // channel list (phone only).
    std::function<void(std::vector<std::uint8_t> const& token)> registerDeviceIDWithTokenData;
    std::function<void()> verifyCurrentSubscriptionWithTagDefaultsForUser;
    // The application is registered and the reader allows alerts.
    std::function<bool()> remoteNotificationAlertsEnabled;
    std::function<void(std::vector<std::string> const& tags)> forceSubscribeToTagIfNecessary;
    // The alert's article by asset id: (article or none, fallback URL, error).
    std::function<void(HVQBreakingNewsAlert const& alert,
        std::function<void(std::shared_ptr<HVQArticle> const&, std::optional<core::URL> const&, core::Error const*)>)>
        fetchLatestArticleForBreakingNewsAlert;
    std::function<void()> presentNotificationsList;
    // Analytics.
    std::function<void(std::string const& event, core::Value const& parameters)> logEvent;
    std::function<void(std::vector<std::uint8_t> const& token)> setDevicePushToken;
    std::function<void(bool enabled)> setPushNotificationsAreEnabled;
    std::function<void(unsigned grantedTypes)> logPushNotificationPermissionStatus;
    std::function<void(core::Value const& payload)> logPushNotificationTapped;
    std::function<void(std::string const& action)> logEditionSelectedEventWithAction;
    // 3 "Deprecated Release Detected", 4 "New Release Detected".
    std::function<void(int type)> logEventType;
    std::function<core::Value(std::string const& referringSource)> referringDataWithReferringSource;
    std::function<void(std::string const& userID)> trackWatchEnabledWithUserID;
    // Optional: no vendor analytics SDK runs here, so no URL is its test
    // mode's (the neutral answer, NO).
    std::function<bool(std::string const& url)> handleLocalyticsTestModeURL;
    std::function<void(core::URL const& url, std::shared_ptr<HVQSection> const& section)> logOpenedExternalURL;
    // Accounts: the signed-in reader, the log-in screen (1 means logged in).
    std::function<bool()> isUserLoggedIn;
    std::function<std::string()> userIDString;
    std::function<std::string()> userEmail;
    std::function<void()> presentLogin;
    std::function<void(std::function<void(int result)>)> presentLoginWithDismissCompletion;
    // Optional: the identity provider's answer reaches the sign-in itself;
    // a URL opened in the app is never its (the neutral answer, NO).
    std::function<bool(std::string const& url, std::string const& sourceApplication)> handleGoogleSignInURL;
    // Saved articles.
    std::function<void(std::shared_ptr<HVQArticle> const&, bool showConfirmation, std::function<void()> completion)>
        saveArticle;
    std::function<void(HVQBreakingNewsAlert const& alert)> addBreakingNewsAlertToPendingSavedSet;
    // Advertising: none removes the keyword.
    std::function<void(std::optional<std::string> const& keyword)> setAdDebugKeyword;
    // Extensions: AirDrop, Handoff, the Watch.
    std::function<bool(std::string const& url,
        std::function<void(std::shared_ptr<HVQArticle> const&, std::shared_ptr<HVQSection> const&)>)>
        handleSharedArticleViaAirdrop;
    std::function<void()> showNewsstandDisabledAlertIfNecessary;
    std::function<core::Value()> APSPayloadForSimulatedPush;
    std::function<void()> updateWatchArticlesFromFeed;
    // Foundation: the progress indicator and the short notice.
    std::function<void(std::optional<std::string> const& label)> displayActivityHUD;
    std::function<void()> hideActivityHUD;
    std::function<void(std::string const& message)> displayCompletedWithMessage;
    std::function<void(std::string const& message)> displayDeeplinkLoadingHUD;
    std::function<void()> hideDeepLinkLoadingHUD;
    // Screens built elsewhere: the front's article pager, the in-app browser,
    // the edition picker and the debug memory overlay. None when not built.
    std::function<void(std::shared_ptr<HVQArticle> const&, std::shared_ptr<HVQSection> const&,
        core::Value const& referringData, bool modal, bool share, std::function<void()> completion)>
        presentArticleInSection;
    std::function<std::shared_ptr<ui::ViewController>(core::URL const& url, std::optional<core::URL> const& shareURL,
        std::shared_ptr<HVQArticle> const& articleToSave, std::string const& referringSource, bool share)>
        makeWebViewController;
    std::function<std::shared_ptr<ui::ViewController>()> makeEditionPickerViewController;
    std::function<void(ui::ViewController& picker)> makeEditionSelectionEffective;
    std::function<std::shared_ptr<ui::View>(gfx::Rect const& frame)> makeMemoryView;
    std::function<void(ui::View& memoryView, bool enabled)> enableMemoryTracking;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("createUserActionCoordinator", createUserActionCoordinator, HVQSlotUse::Required);
        visit("setupServerSideTags", setupServerSideTags, HVQSlotUse::Required);
        visit("shouldPreventPushRegistration", shouldPreventPushRegistration, HVQSlotUse::Required);
        visit("registerDeviceWithApple", registerDeviceWithApple, HVQSlotUse::Required);
        visit("setBreakingNewsNetworkClient", setBreakingNewsNetworkClient, HVQSlotUse::Required);
        visit("fetchLatestBreakingNewsArticles", fetchLatestBreakingNewsArticles, HVQSlotUse::Required);
        visit("setupAnalytics", setupAnalytics, HVQSlotUse::Required);
        visit("activateAnalytics", activateAnalytics, HVQSlotUse::Required);
        visit("handlePushNotificationUserInfo", handlePushNotificationUserInfo, HVQSlotUse::Required);
        visit("logError", logError, HVQSlotUse::Required);
        visit("beginAffiliateTracking", beginAffiliateTracking, HVQSlotUse::Required);
        visit("resumeAffiliateTracking", resumeAffiliateTracking, HVQSlotUse::Required);
        visit("logSectionView", logSectionView, HVQSlotUse::Required);
        visit("configureAdFetcher", configureAdFetcher, HVQSlotUse::Required);
        visit("newsstandDownloadCausedLaunch", newsstandDownloadCausedLaunch, HVQSlotUse::Required);
        visit("resumeAllNewsstandDownloads", resumeAllNewsstandDownloads, HVQSlotUse::Required);
        visit("isUpdatingFromPush", isUpdatingFromPush, HVQSlotUse::Required);
        visit("purgeAllIssues", purgeAllIssues, HVQSlotUse::Required);
        visit("persistSavedInformation", persistSavedInformation, HVQSlotUse::Required);
        visit("savedArticlesHaveChanges", savedArticlesHaveChanges, HVQSlotUse::Required);
        visit("persistSavedSection", persistSavedSection, HVQSlotUse::Required);
        visit("setupAndFetchComments", setupAndFetchComments, HVQSlotUse::Required);
        visit("fetchCommentsData", fetchCommentsData, HVQSlotUse::Required);
        visit("updateAppRatingPromoDefaultsForNewSession", updateAppRatingPromoDefaultsForNewSession,
            HVQSlotUse::Required);
        visit("writeDebugInteractionsToFile", writeDebugInteractionsToFile, HVQSlotUse::Required);
        visit("shouldLogBackgroundUpdates", shouldLogBackgroundUpdates, HVQSlotUse::Required);
        visit("persistBackgroundUpdateItem", persistBackgroundUpdateItem, HVQSlotUse::Required);
        visit("pauseAnyPlayingMovies", pauseAnyPlayingMovies, HVQSlotUse::Required);
        visit("registerDeviceIDWithTokenData", registerDeviceIDWithTokenData, HVQSlotUse::Required);
        visit("verifyCurrentSubscriptionWithTagDefaultsForUser", verifyCurrentSubscriptionWithTagDefaultsForUser,
            HVQSlotUse::Required);
        visit("remoteNotificationAlertsEnabled", remoteNotificationAlertsEnabled, HVQSlotUse::Required);
        visit("forceSubscribeToTagIfNecessary", forceSubscribeToTagIfNecessary, HVQSlotUse::Required);
        visit("fetchLatestArticleForBreakingNewsAlert", fetchLatestArticleForBreakingNewsAlert, HVQSlotUse::Required);
        visit("presentNotificationsList", presentNotificationsList, HVQSlotUse::Required);
        visit("logEvent", logEvent, HVQSlotUse::Required);
        visit("setDevicePushToken", setDevicePushToken, HVQSlotUse::Required);
        visit("setPushNotificationsAreEnabled", setPushNotificationsAreEnabled, HVQSlotUse::Required);
        visit("logPushNotificationPermissionStatus", logPushNotificationPermissionStatus, HVQSlotUse::Required);
        visit("logPushNotificationTapped", logPushNotificationTapped, HVQSlotUse::Required);
        visit("logEditionSelectedEventWithAction", logEditionSelectedEventWithAction, HVQSlotUse::Required);
        visit("logEventType", logEventType, HVQSlotUse::Required);
        visit("referringDataWithReferringSource", referringDataWithReferringSource, HVQSlotUse::Required);
        visit("trackWatchEnabledWithUserID", trackWatchEnabledWithUserID, HVQSlotUse::Required);
        visit("handleLocalyticsTestModeURL", handleLocalyticsTestModeURL, HVQSlotUse::Optional);
        visit("logOpenedExternalURL", logOpenedExternalURL, HVQSlotUse::Required);
        visit("isUserLoggedIn", isUserLoggedIn, HVQSlotUse::Required);
        visit("userIDString", userIDString, HVQSlotUse::Required);
        visit("userEmail", userEmail, HVQSlotUse::Required);
        visit("presentLogin", presentLogin, HVQSlotUse::Required);
        visit("presentLoginWithDismissCompletion", presentLoginWithDismissCompletion, HVQSlotUse::Required);
        visit("handleGoogleSignInURL", handleGoogleSignInURL, HVQSlotUse::Optional);
        visit("saveArticle", saveArticle, HVQSlotUse::Required);
        visit("addBreakingNewsAlertToPendingSavedSet", addBreakingNewsAlertToPendingSavedSet, HVQSlotUse::Required);
        visit("setAdDebugKeyword", setAdDebugKeyword, HVQSlotUse::Required);
        visit("handleSharedArticleViaAirdrop", handleSharedArticleViaAirdrop, HVQSlotUse::Required);
        visit("showNewsstandDisabledAlertIfNecessary", showNewsstandDisabledAlertIfNecessary, HVQSlotUse::Required);
        visit("APSPayloadForSimulatedPush", APSPayloadForSimulatedPush, HVQSlotUse::Required);
        visit("updateWatchArticlesFromFeed", updateWatchArticlesFromFeed, HVQSlotUse::Required);
        visit("displayActivityHUD", displayActivityHUD, HVQSlotUse::Required);
        visit("hideActivityHUD", hideActivityHUD, HVQSlotUse::Required);
        visit("displayCompletedWithMessage", displayCompletedWithMessage, HVQSlotUse::Required);
        visit("displayDeeplinkLoadingHUD", displayDeeplinkLoadingHUD, HVQSlotUse::Required);
        visit("hideDeepLinkLoadingHUD", hideDeepLinkLoadingHUD, HVQSlotUse::Required);
        visit("presentArticleInSection", presentArticleInSection, HVQSlotUse::Required);
        visit("makeWebViewController", makeWebViewController, HVQSlotUse::Required);
        visit("makeEditionPickerViewController", makeEditionPickerViewController, HVQSlotUse::Required);
        visit("makeEditionSelectionEffective", makeEditionSelectionEffective, HVQSlotUse::Required);
        visit("makeMemoryView", makeMemoryView, HVQSlotUse::Required);
        visit("enableMemoryTracking", enableMemoryTracking, HVQSlotUse::Required);
    }
    // A copy of the installed services; an empty slot gets the tests'
    // fallback where a test binary set one, else its neutral answer.
    static HVQAppServices current();
    // The installed services as they are, empty slots included.
    static HVQAppServices installedForTesting();
    // What fills the empty slots in current(): the app's tests record there.
    static void setFallbacksForTesting(void (*fill)(HVQAppServices&));
    static void install(std::function<void(HVQAppServices&)> const& change);
    static void resetForTesting();
};
