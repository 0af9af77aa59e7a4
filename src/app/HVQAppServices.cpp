#include "app/HVQAppServices.h"

#include "platform/sdk/CallLog.h"
#include "platform/ui/Application.h"

#include <mutex>

namespace {

std::mutex& servicesMutex()
{
    static std::mutex mutex;
    return mutex;
}

HVQAppServices& installedServices()
{
    static HVQAppServices services;
    return services;
}

void record(char const* subsystem, char const* call, core::Value args = {})
{
    sdk::CallLog::shared().record(subsystem, call, std::move(args));
}

template<typename F, typename R> void fill(F& hook, R recorder)
{
    if (!hook)
        hook = std::move(recorder);
}

void fillDefaults(HVQAppServices& s)
{
    fill(s.createUserActionCoordinator, [] { record("accounts", "defaultCoordinator"); });
    fill(s.setupServerSideTags, [] { record("push", "setupServerSideTags"); });
    fill(s.shouldPreventPushRegistration, [] {
        record("push", "shouldPreventPushRegistration");
        return false;
    });
    fill(s.registerDeviceWithApple, [] { record("push", "registerDeviceWithApple"); });
    fill(s.setBreakingNewsNetworkClient, [] { record("push", "setNetworkClient"); });
    fill(s.fetchLatestBreakingNewsArticles, [] { record("push", "fetchLatestBreakingNewsArticles"); });
    fill(s.processRemoteNotification, [](core::Value const& payload, bool didCauseLaunch) {
        record("push", "processRemoteNotification",
            core::Value::dictionary({ { "payload", payload }, { "didCauseAppLaunch", core::Value(didCauseLaunch) } }));
    });
    fill(s.setupAnalytics, [] { record("analytics", "setupAnalytics"); });
    fill(s.activateAnalytics, [] { record("analytics", "activate"); });
    fill(s.handlePushNotificationUserInfo,
        [](core::Value const& payload) { record("analytics", "handlePushNotificationUserInfo", payload); });
    fill(s.logError, [](std::string const& error, std::string const& message, bool causedCrash) {
        record("analytics", "logError",
            core::Value::dictionary({ { "error", core::Value(error) }, { "message", core::Value(message) },
                { "causedCrash", core::Value(causedCrash) } }));
    });
    fill(s.beginAffiliateTracking, [] { record("analytics", "beginTracking"); });
    fill(s.resumeAffiliateTracking, [] { record("analytics", "resumeTracking"); });
    fill(s.logSectionView, [](std::shared_ptr<HVQSection> const&, int orientation, core::Value const&) {
        record("analytics", "logSectionView", core::Value(static_cast<std::int64_t>(orientation)));
    });
    fill(s.configureAdFetcher, [](std::int64_t environment, bool disabled) {
        record("ads", "configure",
            core::Value::dictionary(
                { { "environment", core::Value(environment) }, { "disabled", core::Value(disabled) } }));
    });
    // The launch options tell a Newsstand launch themselves.
    fill(s.newsstandDownloadCausedLaunch, [](core::Value const& options) {
        record("extensions", "newsstandDownloadCausedLaunch");
        return !options[ui::ApplicationLaunchOptionsNewsstandDownloadsKey].isNull();
    });
    fill(s.resumeAllNewsstandDownloads, [] { record("extensions", "resumeAllDownloads"); });
    fill(s.isUpdatingFromPush, [] { return false; });
    fill(s.purgeAllIssues, [] { record("extensions", "purgeAllIssues"); });
    fill(s.persistSavedInformation, [] { record("saved", "persistSavedInformation"); });
    fill(s.savedArticlesHaveChanges, [] { return false; });
    fill(s.persistSavedSection, [] { record("saved", "persistSavedSection"); });
    fill(s.setupAndFetchComments,
        [](std::int64_t environment) { record("comments", "setupAndFetchComments", core::Value(environment)); });
    fill(s.fetchCommentsData, [] { record("comments", "fetchCommentsData"); });
    fill(s.updateAppRatingPromoDefaultsForNewSession, [] { record("settings", "updateAppRatingPromoDefaults"); });
    fill(s.writeDebugInteractionsToFile, [] { record("debug", "writeToFileIfDebugBuild"); });
    fill(s.shouldLogBackgroundUpdates, [] { return false; });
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
    fill(s.incrementAndStoreLaunchCount, [] { record("shell", "incrementAndStoreLaunchCount"); });
    fill(s.setupHockeyService, [] { record("shell", "setupHockeyService"); });
    fill(s.setupMemoryView, [] { record("shell", "setupMemoryView"); });
    fill(s.showEditionPickerIfNecessary, [] { record("shell", "showEditionPickerIfNecessary"); });
    fill(s.deepLinkURLWithLaunchOptions, [](core::Value const& options) -> std::optional<std::string> {
        if (auto const* url = options[ui::ApplicationLaunchOptionsURLKey].asString())
            return std::string(*url);
        return std::nullopt;
    });
    fill(s.hostIsWhitelistedForURL, [](std::string const&) { return false; });
    fill(s.showContentForDeepLinkURL, [](std::string const& url, std::string const& source) {
        record("shell", "showContentForDeepLinkURL",
            core::Value::dictionary({ { "url", core::Value(url) }, { "sourceApplication", core::Value(source) } }));
    });
    fill(s.logTodayWidgetFirstAccess, [] { record("shell", "logTodayWidgetFirstAccess"); });
}

}

HVQAppServices HVQAppServices::current()
{
    HVQAppServices copy;
    {
        std::lock_guard lock(servicesMutex());
        copy = installedServices();
    }
    fillDefaults(copy);
    return copy;
}

void HVQAppServices::install(std::function<void(HVQAppServices&)> const& change)
{
    std::lock_guard lock(servicesMutex());
    change(installedServices());
}

void HVQAppServices::resetForTesting()
{
    std::lock_guard lock(servicesMutex());
    installedServices() = HVQAppServices();
}
