#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/Result.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The life-cycle notifications, posted right after the delegate's method.
inline constexpr std::string_view ApplicationDidFinishLaunchingNotification
    = "UIApplicationDidFinishLaunchingNotification";
inline constexpr std::string_view ApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr std::string_view ApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr std::string_view ApplicationDidEnterBackgroundNotification
    = "UIApplicationDidEnterBackgroundNotification";
inline constexpr std::string_view ApplicationWillEnterForegroundNotification
    = "UIApplicationWillEnterForegroundNotification";
inline constexpr std::string_view ApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr std::string_view ApplicationDidChangeStatusBarOrientationNotification
    = "UIApplicationDidChangeStatusBarOrientationNotification";
inline constexpr std::string_view DeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
inline constexpr std::string_view ApplicationBackgroundRefreshStatusDidChangeNotification
    = "UIApplicationBackgroundRefreshStatusDidChangeNotification";
inline constexpr std::string_view ContentSizeCategoryDidChangeNotification
    = "UIContentSizeCategoryDidChangeNotification";

// Launch-option keys.
inline constexpr std::string_view ApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
inline constexpr std::string_view ApplicationLaunchOptionsSourceApplicationKey
    = "UIApplicationLaunchOptionsSourceApplicationKey";
inline constexpr std::string_view ApplicationLaunchOptionsRemoteNotificationKey
    = "UIApplicationLaunchOptionsRemoteNotificationKey";
inline constexpr std::string_view ApplicationLaunchOptionsLocalNotificationKey
    = "UIApplicationLaunchOptionsLocalNotificationKey";
inline constexpr std::string_view ApplicationLaunchOptionsNewsstandDownloadsKey
    = "UIApplicationLaunchOptionsNewsstandDownloadsKey";
inline constexpr std::string_view ApplicationLaunchOptionsUserActivityDictionaryKey
    = "UIApplicationLaunchOptionsUserActivityDictionaryKey";
inline constexpr std::string_view ApplicationOpenURLOptionsSourceApplicationKey
    = "UIApplicationOpenURLOptionsSourceApplicationKey";

enum class ApplicationState : int { Active = 0, Inactive = 1, Background = 2 };
enum class BackgroundFetchResult : int { NewData = 0, NoData = 1, Failed = 2 };
enum class BackgroundRefreshStatus : int { Restricted = 0, Denied = 1, Available = 2 };
enum UserNotificationType : unsigned {
    UserNotificationTypeNone = 0,
    UserNotificationTypeBadge = 1,
    UserNotificationTypeSound = 2,
    UserNotificationTypeAlert = 4,
};
enum class UserNotificationActivationMode : int { Foreground = 0, Background = 1 };
using BackgroundTaskIdentifier = unsigned long;
inline constexpr BackgroundTaskIdentifier BackgroundTaskInvalid = 0;
// How long the system lets background tasks run after the app leaves the screen.
inline constexpr double BackgroundTaskTimeLimit = 180;
inline constexpr double BackgroundFetchIntervalMinimum = 0;
inline constexpr double BackgroundFetchIntervalNever = 1.7976931348623157e308;

struct UserNotificationAction {
    std::string identifier;
    std::string title;
    UserNotificationActivationMode activationMode = UserNotificationActivationMode::Background;
    bool destructive = false;
    bool authenticationRequired = false;
};
struct UserNotificationCategory {
    std::string identifier;
    std::vector<UserNotificationAction> actions;
};
struct UserNotificationSettings {
    unsigned types = UserNotificationTypeNone;
    std::vector<UserNotificationCategory> categories;
};
struct LocalNotification {
    std::optional<double> fireDate; // seconds since 1970; none fires at once
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    std::string category;
    std::optional<long> applicationIconBadgeNumber;
    core::Value userInfo;
};
// An activity handed over from another device or the search index.
struct UserActivity {
    std::string activityType;
    std::string title;
    std::optional<std::string> webpageURL;
    core::Value userInfo;
};
// The activity type of a web page continued from a browser, and those of an
// item of the system's search index (its identifier under the key below).
inline constexpr std::string_view UserActivityTypeBrowsingWeb = "NSUserActivityTypeBrowsingWeb";
inline constexpr std::string_view SearchableItemActionType = "CSSearchableItemActionType";
inline constexpr std::string_view SearchableItemActivityIdentifier = "CSSearchableItemActivityIdentifier";
// A user activity as the launch options carry it, under
// ApplicationLaunchOptionsUserActivityDictionaryKey: a dictionary with
// "activityType", "title", "webpageURL" and "userInfo".
core::Value userActivityValue(UserActivity const& activity);
// None for a value that is not such a dictionary.
std::optional<UserActivity> userActivityFromValue(core::Value const& value);

class Application;

// The app's delegate. Every method has an empty default.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // The window the app shows (0.1's "application delegate's window").
    virtual std::shared_ptr<Window> window() const { return nullptr; }

    virtual bool willFinishLaunchingWithOptions(Application&, core::Value const&) { return true; }
    virtual bool didFinishLaunchingWithOptions(Application&, core::Value const&) { return true; }
    virtual void applicationDidBecomeActive(Application&) { }
    virtual void applicationWillResignActive(Application&) { }
    virtual void applicationDidEnterBackground(Application&) { }
    virtual void applicationWillEnterForeground(Application&) { }
    virtual void applicationWillTerminate(Application&) { }
    virtual void applicationDidReceiveMemoryWarning(Application&) { }
    // options carries the source application under ApplicationOpenURLOptionsSourceApplicationKey.
    virtual bool openURL(Application&, std::string const& /*url*/, core::Value const& /*options*/) { return false; }
    virtual void performFetchWithCompletionHandler(Application&, std::function<void(BackgroundFetchResult)> completion)
    {
        completion(BackgroundFetchResult::NoData);
    }
    virtual void handleEventsForBackgroundURLSession(
        Application&, std::string const& /*identifier*/, std::function<void()> completion)
    {
        completion();
    }
    virtual void didRegisterUserNotificationSettings(Application&, UserNotificationSettings const&) { }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, std::vector<std::uint8_t> const&) { }
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, core::Error const&) { }
    virtual void didReceiveRemoteNotification(
        Application&, core::Value const& /*userInfo*/, std::function<void(BackgroundFetchResult)> completion)
    {
        completion(BackgroundFetchResult::NoData);
    }
    virtual void didReceiveLocalNotification(Application&, LocalNotification const&) { }
    virtual void handleActionWithIdentifierForRemoteNotification(Application&, std::string const& /*identifier*/,
        core::Value const& /*userInfo*/, std::function<void()> completion)
    {
        completion();
    }
    virtual bool continueUserActivity(Application&, UserActivity const&) { return false; }
    virtual unsigned supportedInterfaceOrientationsForWindow(Application&, Window*)
    {
        return InterfaceOrientationMaskAll;
    }
    // A request from the paired watch; reply with a dictionary.
    virtual void handleWatchKitExtensionRequest(
        Application&, core::Value const& /*userInfo*/, std::function<void(core::Value)> reply)
    {
        reply({});
    }
};

// The application object: state and life cycle, background time, URLs,
// notifications, the badge and the status bar. The life cycle moves only
// through testing::AppDriver (or the app's host), in the platform's order:
// the delegate's method, then the notification, in the same turn.
class Application {
public:
    static Application& shared();

    std::shared_ptr<ApplicationDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    ApplicationState applicationState() const { return m_state; }
    bool isLaunched() const { return m_launched; }

    Window* keyWindow() const;
    std::vector<Window*> windows() const;

    // --- Status bar
    InterfaceOrientation statusBarOrientation() const { return Screen::main().interfaceOrientation(); }
    // 20 points along the top of the screen; empty when hidden.
    gfx::Rect statusBarFrame() const;
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden);
    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    // Reads style and visibility from the front-most controller again.
    void updateStatusBarAppearance();
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivityVisible; }
    void setNetworkActivityIndicatorVisible(bool visible) { m_networkActivityVisible = visible; }
    std::string preferredContentSizeCategory() const { return m_contentSizeCategory; }
    void setPreferredContentSizeCategoryForTesting(std::string category);

    // --- URLs
    // Hands the URL to the opener (the system's other apps); false when it
    // has no handler for the scheme.
    bool openURL(std::string const& url);
    bool canOpenURL(std::string const& url) const;
    // The schemes the system can open (http, https, mailto, tel and the app's own).
    void setOpenableSchemes(std::vector<std::string> schemes) { m_schemes = std::move(schemes); }
    // Where opened URLs go; tests read openedURLs().
    void setURLOpener(std::function<bool(std::string const&)> opener) { m_opener = std::move(opener); }
    std::vector<std::string> const& openedURLs() const { return m_openedURLs; }

    // --- Background
    BackgroundTaskIdentifier beginBackgroundTask(std::string name, std::function<void()> expirationHandler = {});
    BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler = {})
    {
        return beginBackgroundTask({}, std::move(expirationHandler));
    }
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    std::vector<std::string> runningBackgroundTaskNames() const;
    // Seconds of background time left; very large while active.
    double backgroundTimeRemaining() const;
    BackgroundRefreshStatus backgroundRefreshStatus() const { return m_refreshStatus; }
    void setBackgroundRefreshStatusForTesting(BackgroundRefreshStatus status);
    void setMinimumBackgroundFetchInterval(double interval) { m_fetchInterval = interval; }
    double minimumBackgroundFetchInterval() const { return m_fetchInterval; }

    // --- Notifications
    void registerUserNotificationSettings(UserNotificationSettings settings);
    std::optional<UserNotificationSettings> const& currentUserNotificationSettings() const { return m_settings; }
    // What the reader allows when asked; all types by default.
    void setGrantedNotificationTypesForTesting(unsigned types) { m_grantedTypes = types; }
    void registerForRemoteNotifications();
    void unregisterForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return m_registeredForRemote; }
    void setDeviceTokenForTesting(std::vector<std::uint8_t> token) { m_deviceToken = std::move(token); }
    void setRemoteRegistrationErrorForTesting(std::optional<core::Error> error) { m_remoteError = std::move(error); }
    // Where registerForRemoteNotifications gets the device token (the push
    // channel's service); without one a fixed token is used.
    using RemoteNotificationTokenProvider
        = std::function<void(std::function<void(core::Result<std::vector<std::uint8_t>>)>)>;
    void setRemoteNotificationTokenProvider(RemoteNotificationTokenProvider provider)
    {
        m_tokenProvider = std::move(provider);
    }
    void scheduleLocalNotification(LocalNotification notification);
    void presentLocalNotificationNow(LocalNotification notification);
    std::vector<LocalNotification> const& scheduledLocalNotifications() const { return m_scheduled; }
    void cancelAllLocalNotifications();
    long applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(long number) { m_badge = number; }

    // --- The driver's side (testing::AppDriver, the app's host)
    core::Result<void> launch(core::Value const& options, bool inBackground);
    void enterBackground();
    // beforeActive runs between willEnterForeground and didBecomeActive
    // (a URL or a tapped notification that brought the app back).
    void enterForeground(std::function<void()> beforeActive = {});
    void receiveMemoryWarning();
    void terminate();
    bool deliverOpenURL(std::string const& url, std::string const& sourceApplication);
    void deliverBackgroundFetch(std::function<void(BackgroundFetchResult)> done);
    void deliverBackgroundURLSessionEvents(std::string const& identifier, std::function<void()> done);
    void deliverRemoteNotification(core::Value const& userInfo, std::function<void(BackgroundFetchResult)> done);
    // The reader chose an action of a remote notification.
    void deliverRemoteNotificationAction(
        std::string const& identifier, core::Value const& userInfo, std::function<void()> done);
    bool deliverUserActivity(UserActivity const& activity);
    // Calls the expiry handlers of the background tasks still running.
    void expireBackgroundTasks();

    static void resetForTesting();

private:
    Application() = default;
    void post(std::string_view name, core::Value userInfo = {});
    void becomeActive();
    void deliverLocal(LocalNotification const& notification);
    struct Task {
        std::string name;
        std::function<void()> expiration;
    };

    std::weak_ptr<ApplicationDelegate> m_delegate;
    ApplicationState m_state = ApplicationState::Inactive;
    bool m_launched = false;
    bool m_statusBarHidden = false;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
    bool m_networkActivityVisible = false;
    std::string m_contentSizeCategory = "UICTContentSizeCategoryL";
    std::vector<std::string> m_schemes { "http", "https", "mailto", "tel", "sms", "itms-apps" };
    std::function<bool(std::string const&)> m_opener;
    std::vector<std::string> m_openedURLs;
    std::map<BackgroundTaskIdentifier, Task> m_tasks;
    BackgroundTaskIdentifier m_nextTask = 1;
    std::optional<double> m_backgroundSince;
    core::RunLoop::Token m_expiryTimer = 0;
    BackgroundRefreshStatus m_refreshStatus = BackgroundRefreshStatus::Available;
    double m_fetchInterval = BackgroundFetchIntervalNever;
    std::optional<UserNotificationSettings> m_settings;
    unsigned m_grantedTypes = UserNotificationTypeBadge | UserNotificationTypeSound | UserNotificationTypeAlert;
    bool m_registeredForRemote = false;
    std::vector<std::uint8_t> m_deviceToken;
    std::optional<core::Error> m_remoteError;
    RemoteNotificationTokenProvider m_tokenProvider;
    std::vector<LocalNotification> m_scheduled;
    std::vector<core::RunLoop::Token> m_localTimers;
    long m_badge = 0;
};

}
