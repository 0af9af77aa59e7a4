#pragma once

#include "alerts/HVQBreakingNewsAlert.h"
#include "app/HVQAppServices.h"
#include "app/HVQDeepLinkRouter.h"
#include "config/HVQDefaultsParser.h"
#include "config/HVQiOSNewsApp.h"
#include "data/HVQDataManager.h"
// The Today widget's key lives with the shared defaults.
#include "extensions/HVQAppExtensionDefaults.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQHockey;

// The audience-measurement client's publisher secret is a setting: the file
// this variable names, else the publisher's default. It is never logged.
inline constexpr std::string_view HVQAudienceMeasurementSecretFileVariable = "HVQ_AUDIENCE_PUBLISHER_SECRET_FILE";
std::string HVQAudienceMeasurementPublisherSecret();

inline constexpr std::string_view HVQDefaultsLastAppRunDateKey = "HVQDefaultsLastAppRunDate";
inline constexpr std::string_view HVQDefaultsCommentEnvironmentKey = "HVQDefaultsCommentEnvironment";
inline constexpr std::string_view HVQVideoViewControllerShouldPauseNotification
    = "HVQVideoViewControllerShouldPauseNotification";
inline constexpr std::string_view HVQViewControllerDidAppearNotification = "HVQViewControllerDidAppearNotification";
inline constexpr std::string_view HVQMemoryTestingToggleNotification = "HVQMemoryTestingToggleNotification";
inline constexpr std::string_view HVQSwitchToSectionScrollsToTopKey = "HVQSwitchToSectionScrollsToTop";
inline constexpr std::string_view HVQDefaultsEditionPickerWasPresentedToUserKey
    = "HVQDefaultsEditionPickerWasPresentedToUser";
inline constexpr std::string_view HVQDebugMemoryTestingStateKey = "HVQDebugMemoryTestingState";
inline constexpr std::string_view HVQDeviceRegisteredForNotification = "HVQDeviceRegisteredForNotification";
inline constexpr std::string_view HVQBNANotificationLaunchedAppReferringSource = "BNA Notification Launched App";
inline constexpr std::string_view HVQBNANotificationWithinAppReferringSource = "BNA Notification Within App";
inline constexpr std::string_view HVQHandoffReferringSource = "Handoff";
inline constexpr std::string_view HVQTodayWidgetReferringSource = "Today Widget";
inline constexpr std::string_view HVQAirdropReferringSource = "Airdrop";

// The shared half of the application delegate: the launch that wires the
// long-lived services, the life cycle, the queue of work that waits for the
// screens, the data manager's consumer and the background fetch. Main thread
// unless a member says otherwise.
class HVQAppDelegate : public ui::ApplicationDelegate,
                       public iDataConsumerDelegate,
                       public std::enable_shared_from_this<HVQAppDelegate> {
public:
    // The time a background fetch gets before it is reported as failed.
    static constexpr double backgroundFetchTimeLimit = 29;

    HVQAppDelegate();
    ~HVQAppDelegate() override;

    std::shared_ptr<ui::Window> window() const override { return m_window; }

    bool didFinishLaunchingWithOptions(ui::Application& application, core::Value const& options) override;
    void applicationWillResignActive(ui::Application&) override;
    void applicationDidEnterBackground(ui::Application&) override;
    void applicationWillTerminate(ui::Application&) override;
    void applicationWillEnterForeground(ui::Application&) override;
    void applicationDidBecomeActive(ui::Application&) override;
    void applicationDidReceiveMemoryWarning(ui::Application&) override { }
    void performFetchWithCompletionHandler(
        ui::Application& application, std::function<void(ui::BackgroundFetchResult)> completion) override;
    void handleEventsForBackgroundURLSession(
        ui::Application&, std::string const& identifier, std::function<void()> completion) override;

    // Data-manager consumer.
    void sectionsUpdated() override { }
    void dataManagerDidLoadSections() override;
    virtual void loadSections() { }
    bool contentIsReady();
    bool topSectionsAreAvailable() const;

    // Section switching; the tablet delegate implements it.
    void registerSwitchSectionsObserver();
    virtual void handleSwitchToSectionNotification(core::Notification const&) { }
    virtual void switchToSection(
        std::shared_ptr<HVQSection> const&, core::Value const& /*referringData*/, bool /*shouldScrollToTop*/)
    {
    }

    // The user-interface queue: blocks wait until the screens exist, then
    // run on the main thread.
    void enqueueBlockForExecutionWhenUIBecomesAvailable(std::function<void()> block);
    void resumeUserInterfaceQueue();

    // Background fetch. Any thread.
    void runBackgroundFetchCompletionHandlerIfReady(int status);
    void sectionWasParsed(std::shared_ptr<HVQSection> const& section);
    static void runBackgroundFetchCompletionHandlerOnMainQueue(
        std::function<void(ui::BackgroundFetchResult)> completion, ui::BackgroundFetchResult result);
    static ui::BackgroundFetchResult backgroundFetchResultForStatus(int status, bool* cancel = nullptr);
    bool hasPendingBackgroundFetch() const;
    bool hasPendingBackgroundSessionCompletion() const;

    void updateABTestingExperimentsWithCompletion(std::function<void()> completion);
    // The app's look of the platform's controls (a switch's on tint).
    static void customizeAppearance();
    static std::string folderForDeletedFiles();
    void clearDeletedFilesFromArchiveFolder();

    // --- Opening URLs and showing their content (HVQAppDelegate+Links.cpp)
    bool openURL(ui::Application& application, std::string const& url, core::Value const& options) override;
    // The shared steps: the app's deep links, its log-in command and the SDKs.
    bool openURLWithSourceApplication(ui::Application& application, core::URL const& url,
        std::string const& sourceApplication, core::Value const& annotation);
    void showContentForDeepLinkURL(core::URL const& url, std::string const& sourceApplication);
    void showContentForSectionWithFeedName(std::optional<std::string> const& feedName,
        std::optional<core::URL> articleURL, std::string const& referringSource, int handoffSourceType);
    static std::string sourceApplicationWithAppLinkURL(
        core::URL const& appLinkURL, std::string const& originalSourceApplication);
    void logTodayWidgetFirstAccess();
    void fetchAndSaveArticleForURL(std::optional<core::URL> const& url);
    std::shared_ptr<HVQDeepLinkRouter> const& deepLinkRouter();
    void setDeepLinkRouterForTesting(std::shared_ptr<HVQDeepLinkRouter> router)
    {
        m_deepLinkRouter = std::move(router);
    }

    // Presentation of what links and alerts bring; all of it waits on the
    // user-interface queue.
    void presentArticleWithURL(std::optional<core::URL> const& url, std::shared_ptr<HVQSection> const& section,
        std::string const& referringSource, int handoffSourceType);
    void presentDeepLinkAsset(std::shared_ptr<HVQAsset> const& asset, std::shared_ptr<HVQSection> const& section,
        std::optional<core::URL> const& fallbackURL, core::Error const* error, std::string const& referringSource,
        int handoffSourceType);
    void presentArticle(std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section,
        std::string const& referringSource, bool modal, bool share);
    virtual void presentArticle(std::shared_ptr<HVQArticle> const&, std::shared_ptr<HVQSection> const&,
        std::string const& /*referringSource*/, bool /*modal*/, bool /*share*/, std::function<void()> /*completion*/)
    {
    }
    void presentWebViewWithURL(std::optional<core::URL> const& url, bool animated,
        std::optional<core::URL> const& shareURL, std::shared_ptr<HVQArticle> const& articleToSave,
        std::string const& referringSource, bool share);
    void presentBreakingNewsAlertInWebView(HVQBreakingNewsAlert const& alert, std::string const& referringSource);

    // --- Push notifications (HVQAppDelegate+Push.cpp)
    void didRegisterForRemoteNotificationsWithDeviceToken(
        ui::Application&, std::vector<std::uint8_t> const& token) override;
    void didRegisterUserNotificationSettings(ui::Application&, ui::UserNotificationSettings const& settings) override;
    void didFailToRegisterForRemoteNotificationsWithError(ui::Application&, core::Error const&) override;
    void didReceiveRemoteNotification(ui::Application& application, core::Value const& payload,
        std::function<void(ui::BackgroundFetchResult)> completion) override;
    void handleActionWithIdentifierForRemoteNotification(ui::Application& application, std::string const& identifier,
        core::Value const& payload, std::function<void()> completion) override;
    void processRemoteNotification(
        core::Value const& payload, bool didCauseAppLaunch, std::function<void()> completion);
    static void runNotificationCompletion(std::function<void()> completion);
    void logPushNotification(core::Value const& payload);
    bool didHandleDeepLinkingNotification(HVQBreakingNewsAlert const& alert, bool didCauseAppLaunch);
    bool didHandleWebViewPresentationOfNotification(HVQBreakingNewsAlert const& alert, bool didCauseAppLaunch);
    // The alert's open button shows its web page, or the article the alert manager fetched.
    void handleInAppNotificationReceived(HVQBreakingNewsAlert const& alert, std::shared_ptr<HVQArticle> const& article);
    void presentNotificationArticleForNotification(HVQBreakingNewsAlert const& alert,
        std::shared_ptr<HVQArticle> const& article, std::string const& referringSource);
    void presentNotification(HVQBreakingNewsAlert const& alert, std::function<void()> actionHandler);

    // --- Handoff and the Watch (HVQAppDelegate+Handoff.cpp)
    bool willContinueUserActivityWithType(std::string const&) const { return true; }
    bool continueUserActivity(ui::Application& application, ui::UserActivity const& activity) override;
    static std::shared_ptr<HVQArticle> handoffArticleInSection(
        std::shared_ptr<HVQSection> const& section, core::URL const& url);
    void handleWatchKitExtensionRequest(
        ui::Application& application, core::Value const& request, std::function<void(core::Value)> reply) override;

    // --- Prompts and the memory overlay (HVQAppDelegate+Prompts.cpp)
    void showEditionPickerIfNecessary();
    static bool shouldShowEditionPicker();
    void enqueueEditionPicker();
    void showEditionPicker();
    void setupMemoryView();
    void displayMemoryView();
    void updateMemoryViewEnabled();
    std::shared_ptr<ui::View> const& memoryView() const { return m_memoryView; }

    core::Value const& lastLaunchOptions() const { return m_lastLaunchOptions; }
    bool isOpenedFromBreakingNewsAlert() const { return m_openedFromBreakingNewsAlert; }
    bool wasRegisteredForRemoteNotificationsAtLaunch() const { return m_wasRegisteredForRemoteNotificationsAtLaunch; }
    std::shared_ptr<HVQiOSNewsApp> const& hvqApp() const { return m_hvqApp; }
    std::shared_ptr<core::UserDefaults> const& todayWidgetAppGroupDefaults() const { return m_todayWidgetDefaults; }
    std::shared_ptr<core::OperationQueue> const& userInterfaceOperationQueue() const { return m_uiQueue; }
    std::optional<HVQBackgroundUpdateItem> backgroundUpdateItem() const;

protected:
    virtual void registerForApplicationEventNotifications();
    void observe(std::string_view name, std::function<void(core::Notification const&)> handler);
    void setWindow(std::shared_ptr<ui::Window> window) { m_window = std::move(window); }
    // The end of an update that finished while active.
    void feedCheckDidEnd();

private:
    void installDataHooks();
    void setupComScoreClient();
    void setupBlogCategorization();
    void createBackgroundUpdateItemForType(int type);
    void callBackgroundSessionCompletionHandler();

    std::shared_ptr<ui::Window> m_window;
    core::Value m_lastLaunchOptions;
    bool m_openedFromBreakingNewsAlert = false;
    bool m_wasRegisteredForRemoteNotificationsAtLaunch = false;
    std::shared_ptr<HVQiOSNewsApp> m_hvqApp;
    std::shared_ptr<core::UserDefaults> m_todayWidgetDefaults;
    // Concurrent, suspended until the screens exist: each operation only
    // passes its block on to the main queue; touches no member.
    std::shared_ptr<core::OperationQueue> m_uiQueue;
    std::vector<core::ObserverToken> m_observers;
    std::optional<core::ObserverToken> m_switchSectionsObserver;

    // The data manager reports from its own queues: one mutex owns the
    // pending fetch, its timer, its log record and the session handler.
    mutable std::mutex m_fetchMutex;
    std::function<void(ui::BackgroundFetchResult)> m_backgroundFetchCompletion;
    std::uint64_t m_fetchGeneration = 0;
    core::RunLoop::Token m_fetchTimer = 0;
    std::optional<HVQBackgroundUpdateItem> m_backgroundUpdateItem;
    std::function<void()> m_backgroundSessionCompletion;

    std::shared_ptr<HVQDeepLinkRouter> m_deepLinkRouter;
    std::shared_ptr<HVQHockey> m_hockey;
    // The launch's notification, handled by the launch: the same payload
    // delivered right after is not handled twice.
    std::optional<core::Value> m_launchNotificationPayload;
    std::shared_ptr<ui::View> m_memoryView;
};
