#pragma once

#include "app/HVQAppServices.h"
#include "config/HVQDefaultsParser.h"
#include "config/HVQiOSNewsApp.h"
#include "data/HVQDataManager.h"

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
    static std::string folderForDeletedFiles();
    void clearDeletedFilesFromArchiveFolder();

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
};
