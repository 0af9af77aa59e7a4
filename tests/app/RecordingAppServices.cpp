// The app's tests see what the shell asked of the other subsystems: every
// service a test did not install is written to the call log under its
// subsystem's name and gives the neutral answer (or, for the few the
// platform or a helper answers alone, that answer).

#include "accounts/HVQAuth.h"
#include "alerts/HVQBreakingNewsAlert.h"
#include "app/HVQAppServices.h"
#include "app/HVQPushServices.h"
#include "data/HVQDataManager.h"
#include "extensions/HVQAirdropHelper.h"
#include "extensions/HVQAppExtensionDefaults.h"
#include "extensions/HVQNewsstandHelper.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/ui/Application.h"
#include "support/CallLog.h"

namespace {

// Without arguments the entry gets an empty value. The parameter is taken by value and moved on,
// so dictionaries built in place by the callers need no further copy here.
void record(char const* subsystem, char const* call, core::Value args = {})
{
    sdk::CallLog::shared().record(subsystem, call, std::move(args));
}

// Sets the recorder only where the hook is still empty. A hook that a test installed therefore
// wins, and its calls reach the log only if it records them itself. It is a template because the
// hooks have different signatures.
template<typename F, typename R> void fill(F& hook, R recorder)
{
    if (!hook)
        hook = std::move(recorder);
}

// The reader's account: the log-in screens are recorded, the rest asks the account store.
void fillAccountDefaults(HVQAppServices& s)
{
    fill(s.createUserActionCoordinator, [] { record("accounts", "defaultCoordinator"); });
    // The store is asked at each call, not when the defaults are filled, so a log-in or log-out
    // halfway through a test is noticed.
    fill(s.isUserLoggedIn, [] { return HVQAuth::isCurrentUserLoggedIn(); });
    // Gives an empty string both when nobody is logged in and when the user has no registration
    // ID; an ID of 42 gives "42". The user is tested first because && then stops before a null
    // pointer is followed.
    fill(s.userIDString, [] {
        auto user = HVQAuth::currentUser();
        return user && user->registrationID() ? std::to_string(*user->registrationID()) : std::string();
    });
    fill(s.userEmail, [] {
        auto user = HVQAuth::currentUser();
        return user ? user->email().value_or(std::string()) : std::string();
    });
    fill(s.presentLogin, [] { record("accounts", "presentLogin"); });
    // The completion gets 0 before this call returns, so code waiting for the log-in goes on
    // without a screen. A test that needs another answer installs its own hook, as the
    // LoginAndSave test does. The check is needed because calling an empty std::function throws.
    fill(s.presentLoginWithDismissCompletion, [](std::function<void(int)> completion) {
        record("accounts", "presentLoginWithDismissCompletion");
        if (completion)
            completion(0);
    });
    // Answers false after logging, so by default this service never claims a URL. The second
    // string is not logged.
    fill(s.handleGoogleSignInURL, [](std::string const& url, std::string const&) {
        record("accounts", "googleHandleURL", core::Value(url));
        return false;
    });
}

// Alerts and the push service's subscription.
void fillPushDefaults(HVQAppServices& s)
{
    fill(s.setupServerSideTags, [] { record("push", "setupServerSideTags"); });
    fill(s.shouldPreventPushRegistration, [] {
        record("push", "shouldPreventPushRegistration");
        return false;
    });
    fill(s.registerDeviceWithApple, [] { record("push", "registerDeviceWithApple"); });
    fill(s.setBreakingNewsNetworkClient, [] { record("push", "setNetworkClient"); });
    fill(s.fetchLatestBreakingNewsArticles, [] { record("push", "fetchLatestBreakingNewsArticles"); });
    // Logs the length and not the bytes: the token { 1, 2, 3 } is written as 3. The cast turns the
    // unsigned size into the signed 64-bit integer stored in the entry.
    fill(s.registerDeviceIDWithTokenData, [](std::vector<std::uint8_t> const& token) {
        record("push", "registerDeviceIDWithTokenData", core::Value(static_cast<std::int64_t>(token.size())));
    });
    fill(s.verifyCurrentSubscriptionWithTagDefaultsForUser,
        [] { record("push", "verifyCurrentSubscriptionWithTagDefaultsForUser"); });
    // The platform answers this one itself.
    fill(s.remoteNotificationAlertsEnabled, [] {
        // Three things must hold: the app is registered for remote notifications, settings exist,
        // and their alert bit is set. The settings have to be tested before they are followed.
        // Settings that allow only sounds give false.
        auto const& application = ui::Application::shared();
        auto const& settings = application.currentUserNotificationSettings();
        return application.isRegisteredForRemoteNotifications() && settings
            && (settings->types & ui::UserNotificationTypeAlert);
    });
    // The tags are copied one by one, as they arrive by const reference. No tags at all are logged
    // as an empty list, not as an empty value.
    fill(s.forceSubscribeToTagIfNecessary, [](std::vector<std::string> const& tags) {
        core::Array list;
        for (auto const& tag : tags)
            list.push_back(core::Value(tag));
        record("push", "forceSubscribeToTagIfNecessary", core::Value(std::move(list)));
    });
    // The entry, with the asset ID or an empty value when there is none, is written before the
    // lookup starts. The lookup is then really made through the router, which is handed the
    // completion. The push arrival tests install their own fetch instead.
    fill(s.fetchLatestArticleForBreakingNewsAlert, [](HVQBreakingNewsAlert const& alert, auto completion) {
        record("push", "fetchLatestArticleForBreakingNewsAlert",
            alert.assetID() ? core::Value(*alert.assetID()) : core::Value());
        fetchBreakingNewsArticleThroughRouter(alert, std::move(completion));
    });
    fill(s.presentNotificationsList, [] { record("push", "presentNotificationsList"); });
}

// Analytics and the affiliate tracker.
void fillAnalyticsDefaults(HVQAppServices& s)
{
    fill(s.setupAnalytics, [] { record("analytics", "setupAnalytics"); });
    fill(s.activateAnalytics, [] { record("analytics", "activate"); });
    fill(s.handlePushNotificationUserInfo,
        [](core::Value const& payload) { record("analytics", "handlePushNotificationUserInfo", payload); });
    // The values go under named keys, so a test can read args["message"] without relying on their
    // order.
    fill(s.logError, [](std::string const& error, std::string const& message, bool causedCrash) {
        record("analytics", "logError",
            core::Value::dictionary({ { "error", core::Value(error) }, { "message", core::Value(message) },
                { "causedCrash", core::Value(causedCrash) } }));
    });
    fill(s.beginAffiliateTracking, [] { record("analytics", "beginTracking"); });
    fill(s.resumeAffiliateTracking, [] { record("analytics", "resumeTracking"); });
    // Only the orientation is kept, so the log cannot tell which section was viewed.
    fill(s.logSectionView, [](std::shared_ptr<HVQSection> const&, int orientation, core::Value const&) {
        record("analytics", "logSectionView", core::Value(static_cast<std::int64_t>(orientation)));
    });
    fill(s.logEvent, [](std::string const& event, core::Value const& parameters) {
        record("analytics", "logEvent",
            core::Value::dictionary({ { "event", core::Value(event) }, { "parameters", parameters } }));
    });
    // Notes just that the call was made; the token's length is found in the
    // registerDeviceIDWithTokenData entry.
    fill(s.setDevicePushToken, [](std::vector<std::uint8_t> const&) { record("analytics", "setDevicePushToken"); });
    fill(s.setPushNotificationsAreEnabled,
        [](bool enabled) { record("analytics", "setPushNotificationsAreEnabled", core::Value(enabled)); });
    // The types form a bit set and the alert bit alone decides: sounds without alerts are logged
    // as "Push Permissions Denied".
    fill(s.logPushNotificationPermissionStatus, [](unsigned types) {
        record("analytics", "logPushNotificationPermissionStatus",
            core::Value(
                types & ui::UserNotificationTypeAlert ? "Push Permissions Granted" : "Push Permissions Denied"));
    });
    fill(s.logPushNotificationTapped,
        [](core::Value const& payload) { record("analytics", "logPushNotificationTapped", payload); });
    fill(s.logEditionSelectedEventWithAction, [](std::string const& action) {
        record("analytics", "logEditionSelectedEventWithAction", core::Value(action));
    });
    fill(s.logEventType,
        [](int type) { record("analytics", "logEventType", core::Value(static_cast<std::int64_t>(type))); });
    // Leaves no entry and builds the answer itself: the source "push" gives { "referringSource":
    // "push" }.
    fill(s.referringDataWithReferringSource, [](std::string const& source) {
        return core::Value::dictionary({ { "referringSource", core::Value(source) } });
    });
    fill(s.trackWatchEnabledWithUserID,
        [](std::string const& userID) { record("analytics", "trackWatchEnabledWithUserID", core::Value(userID)); });
    fill(s.handleLocalyticsTestModeURL, [](std::string const& url) {
        record("analytics", "handleTestModeURL", core::Value(url));
        return false;
    });
    // A missing section is written as an empty string, so the key is there in both cases.
    fill(s.logOpenedExternalURL, [](core::URL const& url, std::shared_ptr<HVQSection> const& section) {
        record("analytics", "logOpenedExternalURL",
            core::Value::dictionary({ { "url", core::Value(url.absoluteString()) },
                { "section", core::Value(section ? section->uniqueFeedName() : std::string()) } }));
    });
}

// The extensions' helpers, which answer themselves.
void fillExtensionDefaults(HVQAppServices& s)
{
    // The Newsstand helper's; each call is also written to the call log,
    // where the launch's order of calls can be seen.
    fill(s.newsstandDownloadCausedLaunch, [](core::Value const& options) {
        // The entry is written before the helper runs, so whatever the helper causes to be logged
        // comes after it.
        record("extensions", "newsstandDownloadCausedLaunch");
        return HVQNewsstandHelper::newsstandDownloadCausedLaunch(options);
    });
    fill(s.resumeAllNewsstandDownloads, [] {
        record("extensions", "resumeAllDownloads");
        HVQNewsstandHelper::sharedHelper().resumeAllDownloads();
    });
    // This question is passed on without an entry, so asking it does not show up in the order of
    // calls.
    fill(s.isUpdatingFromPush, [] { return HVQNewsstandHelper::sharedHelper().isUpdatingFromPush(); });
    fill(s.purgeAllIssues, [] {
        record("extensions", "purgeAllIssues");
        HVQNewsstandHelper::sharedHelper().purgeAllIssues();
    });
    // Also without an entry: the helper receives the completion, and its answer is returned
    // unchanged.
    fill(s.handleSharedArticleViaAirdrop, [](std::string const& url, auto completion) {
        return HVQAirdropHelper::handleSharedArticleViaAirdrop(url, completion);
    });
    // The real helper runs as well, so its effects happen in tests too. The registration test
    // expects this entry between the subscription check and the analytics token.
    fill(s.showNewsstandDisabledAlertIfNecessary, [] {
        record("extensions", "showNewsstandDisabledAlertIfNecessary");
        HVQNewsstandHelper::sharedHelper().showNewsstandDisabledAlertIfNecessary();
    });
    fill(s.APSPayloadForSimulatedPush, [] { return HVQAppExtensionDefaults::APSPayloadForSimulatedPush(); });
    // The shared manager is looked up when the hook is called, so filling the defaults does not
    // ask for it.
    fill(s.updateWatchArticlesFromFeed, [] { HVQDataManager::sharedDataManager()->updateWatchArticlesFromFeed(); });
}

// Saving, comments, the rating promo and the ads.
void fillReadingDefaults(HVQAppServices& s)
{
    fill(s.configureAdFetcher, [](std::int64_t environment, bool disabled) {
        record("ads", "configure",
            core::Value::dictionary(
                { { "environment", core::Value(environment) }, { "disabled", core::Value(disabled) } }));
    });
    fill(s.persistSavedInformation, [] { record("saved", "persistSavedInformation"); });
    // Reports no changes and leaves no entry; a test that needs unsaved changes has to install its
    // own hook.
    fill(s.savedArticlesHaveChanges, [] { return false; });
    fill(s.persistSavedSection, [] { record("saved", "persistSavedSection"); });
    fill(s.setupAndFetchComments,
        [](std::int64_t environment) { record("comments", "setupAndFetchComments", core::Value(environment)); });
    fill(s.fetchCommentsData, [] { record("comments", "fetchCommentsData"); });
    fill(s.updateAppRatingPromoDefaultsForNewSession, [] { record("settings", "updateAppRatingPromoDefaults"); });
    // Nothing is stored here. A null article is logged with an empty url. The confirmation flag
    // goes under "alertView", the key the notification action test reads: false for SaveForLater,
    // true after LoginAndSave. The done callback runs before the call returns, so steps chained to
    // the save follow at once.
    fill(s.saveArticle, [](std::shared_ptr<HVQArticle> const& article, bool confirmation, std::function<void()> done) {
        record("saved", "saveArticle",
            core::Value::dictionary({ { "url", core::Value(article ? article->url() : std::string()) },
                { "alertView", core::Value(confirmation) } }));
        if (done)
            done();
    });
    // An alert without an asset ID still leaves an entry, with an empty value, so counting the
    // calls stays right.
    fill(s.addBreakingNewsAlertToPendingSavedSet, [](HVQBreakingNewsAlert const& alert) {
        record("saved", "addBreakingNewsAlertToPendingSavedSet",
            alert.assetID() ? core::Value(*alert.assetID()) : core::Value());
    });
    // No keyword is logged as an empty value and an empty keyword as a string, which keeps the two
    // apart.
    fill(s.setAdDebugKeyword, [](std::optional<std::string> const& keyword) {
        record("ads", "setDebugKeyword", keyword ? core::Value(*keyword) : core::Value());
    });
}

// The screens, the HUDs and the debug tools the shell makes.
void fillScreenDefaults(HVQAppServices& s)
{
    fill(s.writeDebugInteractionsToFile, [] { record("debug", "writeToFileIfDebugBuild"); });
    fill(s.shouldLogBackgroundUpdates, [] { return false; });
    // A status that was not set is written as an empty value rather than a number, so it cannot be
    // taken for status 0.
    fill(s.persistBackgroundUpdateItem, [](HVQBackgroundUpdateItem const& item) {
        core::Array sections;
        for (auto const& name : item.updatedSections)
            sections.push_back(core::Value(name));
        record("debug", "persistBackgroundUpdateItem",
            core::Value::dictionary({ { "type", core::Value(static_cast<std::int64_t>(item.type)) },
                { "status",
                    item.updateStatus ? core::Value(static_cast<std::int64_t>(*item.updateStatus)) : core::Value() },
                { "updatedSections", core::Value(std::move(sections)) } }));
    });
    fill(s.pauseAnyPlayingMovies, [] { record("media", "pauseAnyPlayingMovies"); });
    fill(s.displayActivityHUD, [](std::optional<std::string> const& label) {
        record("foundation", "displayActivityHUD", label ? core::Value(*label) : core::Value());
    });
    fill(s.hideActivityHUD, [] { record("foundation", "hideActivityHUD"); });
    fill(s.displayDeeplinkLoadingHUD,
        [](std::string const& message) { record("foundation", "displayDeeplinkLoadingHUD", core::Value(message)); });
    fill(s.hideDeepLinkLoadingHUD, [] { record("foundation", "hideDeepLinkLoadingHUD"); });
    fill(s.displayCompletedWithMessage,
        [](std::string const& message) { record("foundation", "displayCompletedWithMessage", core::Value(message)); });
    // No screen is shown. Every argument but the completion is logged, with an empty string for a
    // missing article or section, and the completion runs right after the entry. "share" is the
    // flag that tells the Share action from a plain opening.
    fill(s.presentArticleInSection,
        [](std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section,
            core::Value const& referringData, bool modal, bool share, std::function<void()> completion) {
            record("fronts", "presentArticle",
                core::Value::dictionary({ { "url", core::Value(article ? article->url() : std::string()) },
                    { "section", core::Value(section ? section->uniqueFeedName() : std::string()) },
                    { "referringData", referringData }, { "modal", core::Value(modal) },
                    { "share", core::Value(share) } }));
            if (completion)
                completion();
        });
    // Logs the request under the controller's name but makes no controller: the result is null, so
    // a test that needs a web screen must install its own hook. A missing share URL becomes an
    // empty value, a missing article an empty string.
    fill(s.makeWebViewController,
        [](core::URL const& url, std::optional<core::URL> const& shareURL, std::shared_ptr<HVQArticle> const& article,
            std::string const& source, bool share) -> std::shared_ptr<ui::ViewController> {
            record("web", "HVQWebViewController",
                core::Value::dictionary({ { "url", core::Value(url.absoluteString()) },
                    { "shareURL", shareURL ? core::Value(shareURL->absoluteString()) : core::Value() },
                    { "articleToSave", core::Value(article ? article->url() : std::string()) },
                    { "referringSource", core::Value(source) }, { "share", core::Value(share) } }));
            return nullptr;
        });
    fill(s.makeEditionPickerViewController, []() -> std::shared_ptr<ui::ViewController> {
        record("settings", "HVQEditionPickerViewController");
        return nullptr;
    });
    fill(s.makeEditionSelectionEffective,
        [](ui::ViewController&) { record("settings", "makeEditionSelectionEffective"); });
    // The frame is ignored and no view is made, so callers get null unless a test supplies a view.
    fill(s.makeMemoryView, [](gfx::Rect const&) -> std::shared_ptr<ui::View> {
        record("debug", "HVQMemoryView");
        return nullptr;
    });
    fill(s.enableMemoryTracking,
        [](ui::View&, bool enabled) { record("debug", "enableTracking", core::Value(enabled)); });
}

// The helpers fill different hooks, so their order does not matter, and a second run on the same
// services changes nothing because set hooks are skipped. The function is registered below while
// the binary's globals are initialised. A new service needs a line in one of the helpers, or its
// hook stays empty when no test sets it.
void fillDefaults(HVQAppServices& s)
{
    fillAccountDefaults(s);
    fillPushDefaults(s);
    fillAnalyticsDefaults(s);
    fillExtensionDefaults(s);
    fillReadingDefaults(s);
    fillScreenDefaults(s);
}

// Set before any test runs, for every test of the binary.
[[maybe_unused]] bool const recording = (HVQAppServices::setFallbacksForTesting(&fillDefaults), true);

}
