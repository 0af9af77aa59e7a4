/*
 * Holds the single application object and moves it through its states: launch() leads to active or
 * background, and enterBackground() and enterForeground() go between them. Each step tells the
 * delegate first and then posts a notification. The deliver methods pass outside events to the
 * delegate and give a default answer when there is none. Background tasks live in a map that one
 * expiry timer empties. Work put off to a later turn finds the application through shared() and
 * looks the delegate up again, since it is held weakly and may have changed or gone.
 */
#include "platform/ui/Application.h"

#include "platform/core/Cache.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/URL.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <limits>

namespace ui {

Application& Application::shared()
{
    static Application application;
    return application;
}

void Application::resetForTesting()
{
    auto& app = shared();
    // The timers are cancelled before the assignment below, which would lose their tokens and
    // leave them to fire into the fresh object.
    for (auto token : app.m_localTimers)
        core::RunLoop::main().cancel(token);
    if (app.m_expiryTimer)
        core::RunLoop::main().cancel(app.m_expiryTimer);
    app = Application();
}

Window* Application::keyWindow() const { return Window::keyWindow(); }

std::vector<Window*> Application::windows() const { return Window::allWindows(); }

// In screen coordinates, 20 points high across the main screen, or an empty rectangle while the
// bar is hidden.
gfx::Rect Application::statusBarFrame() const
{
    if (m_statusBarHidden)
        return {};
    return { 0, 0, Screen::main().bounds().size.width, 20 };
}

void Application::setStatusBarHidden(bool hidden)
{
    if (m_statusBarHidden == hidden)
        return;
    m_statusBarHidden = hidden;
    // The bar's frame has changed, so every window lays out again; the early return above spares
    // them that when nothing changed.
    for (auto* window : windows())
        window->setNeedsLayout();
}

void Application::updateStatusBarAppearance()
{
    auto* window = keyWindow();
    if (!window || !window->rootViewController())
        return;
    // The front-most presented controller decides, or the child it names.
    ViewController* controller = window->rootViewController().get();
    while (controller->presentedViewController())
        controller = controller->presentedViewController().get();
    // Style and visibility are followed separately from the same front controller, because a
    // container may name a different child for each.
    auto* styleSource = controller;
    while (auto* child = styleSource->childViewControllerForStatusBarStyle())
        styleSource = child;
    auto* hiddenSource = controller;
    while (auto* child = hiddenSource->childViewControllerForStatusBarHidden())
        hiddenSource = child;
    m_statusBarStyle = styleSource->preferredStatusBarStyle();
    setStatusBarHidden(hiddenSource->prefersStatusBarHidden());
}

void Application::setPreferredContentSizeCategoryForTesting(std::string category)
{
    // Setting the current category again posts nothing.
    if (category == m_contentSizeCategory)
        return;
    m_contentSizeCategory = std::move(category);
    post(ContentSizeCategoryDidChangeNotification);
}

// --- URLs

core::Value userActivityValue(UserActivity const& activity)
{
    auto value = core::Value::dictionary({ { "activityType", core::Value(activity.activityType) },
        { "title", core::Value(activity.title) }, { "userInfo", activity.userInfo } });
    // The key is left out when there is no page, so userActivityFromValue() reads the field back
    // as unset and not as an empty string.
    if (activity.webpageURL)
        value.mutableDictionary().set("webpageURL", core::Value(*activity.webpageURL));
    return value;
}

// Reads back what userActivityValue() writes. Only the activity type is required; a missing title
// or page address leaves that field at its default.
std::optional<UserActivity> userActivityFromValue(core::Value const& value)
{
    auto const* type = value["activityType"].asString();
    if (!value.isDictionary() || !type)
        return std::nullopt;
    UserActivity activity;
    activity.activityType = std::string(*type);
    if (auto const* title = value["title"].asString())
        activity.title = std::string(*title);
    if (auto const* url = value["webpageURL"].asString())
        activity.webpageURL = std::string(*url);
    activity.userInfo = value["userInfo"];
    return activity;
}

bool Application::canOpenURL(std::string const& url) const
{
    // Text without a colon, or with nothing before it, has no scheme and is refused.
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string scheme = url.substr(0, colon);
    // "HTTP:..." is looked up as "http", so the entries of m_schemes must be in lower case to
    // match. The unsigned char matters because tolower is undefined for negative values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(m_schemes.begin(), m_schemes.end(), scheme) != m_schemes.end();
}

bool Application::openURL(std::string const& url)
{
    UI_MAIN_THREAD();
    if (!canOpenURL(url)) {
        core::log::info("ui: no application opens {}", url);
        return false;
    }
    // Noted before the opener is asked, so the list also holds addresses the opener then turns
    // down. Without an opener the call counts as a success.
    m_openedURLs.push_back(url);
    return m_opener ? m_opener(url) : true;
}

// --- Background time

BackgroundTaskIdentifier Application::beginBackgroundTask(std::string name, std::function<void()> expirationHandler)
{
    // Identifiers count up and are not reused, so ending an old task twice cannot end a newer one.
    auto id = m_nextTask++;
    m_tasks[id] = { std::move(name), std::move(expirationHandler) };
    return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier)
{
    // Ending the invalid identifier is accepted silently; any other identifier that is not running
    // is logged.
    if (!m_tasks.erase(identifier) && identifier != BackgroundTaskInvalid)
        core::log::warning("ui: background task {} ended twice or never began", identifier);
}

std::vector<std::string> Application::runningBackgroundTaskNames() const
{
    std::vector<std::string> names;
    for (auto const& [id, task] : m_tasks)
        names.push_back(task.name);
    return names;
}

// Outside the background there is no limit, shown as the largest double. In the background the
// result stops at 0 once the limit has passed.
double Application::backgroundTimeRemaining() const
{
    if (m_state != ApplicationState::Background || !m_backgroundSince)
        return std::numeric_limits<double>::max();
    return std::max(0.0, BackgroundTaskTimeLimit - (core::Clock::nowSeconds() - *m_backgroundSince));
}

void Application::expireBackgroundTasks()
{
    // This timer has fired, so its token is cleared and later state changes do not try to cancel
    // it.
    m_expiryTimer = 0;
    // The loop runs over a copy because expiry handlers normally call endBackgroundTask(), which
    // erases from m_tasks. A task that an earlier handler ended is skipped, and one begun inside a
    // handler is not in the copy and stays running.
    auto tasks = m_tasks;
    for (auto& [id, task] : tasks) {
        if (!m_tasks.count(id))
            continue;
        if (task.expiration)
            task.expiration();
        // erase() still finds the task only if its handler did not end it, so the task is ended
        // here and logged.
        if (m_tasks.erase(id))
            core::log::warning("ui: background task \"{}\" did not end in its expiry handler", task.name);
    }
}

void Application::setBackgroundRefreshStatusForTesting(BackgroundRefreshStatus status)
{
    if (status == m_refreshStatus)
        return;
    m_refreshStatus = status;
    post(ApplicationBackgroundRefreshStatusDidChangeNotification);
}

// --- Life cycle

void Application::post(std::string_view name, core::Value userInfo)
{
    core::NotificationCenter::defaultCenter().post(name, this, std::move(userInfo));
}

// Runs the launch steps once; a second call returns an error and changes nothing. The delegate
// hears both launch calls before the notification is posted, then any launch address is delivered,
// and only then does a foreground launch become active.
core::Result<void> Application::launch(core::Value const& options, bool inBackground)
{
    UI_MAIN_THREAD();
    if (m_launched)
        return core::Error("com.hovaquin.ui.application", 1, "The application has already launched.");
    m_launched = true;
    m_state = inBackground ? ApplicationState::Background : ApplicationState::Inactive;
    if (inBackground) {
        // A background launch starts the same clock and expiry timer as enterBackground(), since
        // it never goes through that method.
        m_backgroundSince = core::Clock::nowSeconds();
        m_expiryTimer
            = core::RunLoop::main().postAfter(BackgroundTaskTimeLimit, [] { shared().expireBackgroundTasks(); });
    }
    auto delegate = m_delegate.lock();
    bool handlesURL = true;
    if (delegate) {
        handlesURL = delegate->willFinishLaunchingWithOptions(*this, options);
        // The delegate's call stands on the left of && so that it runs even when the first answer
        // was false. One false from either keeps the launch address from being delivered below.
        handlesURL = delegate->didFinishLaunchingWithOptions(*this, options) && handlesURL;
    }
    post(ApplicationDidFinishLaunchingNotification, options);
    if (auto const* url = options[ApplicationLaunchOptionsURLKey].asString(); url && handlesURL) {
        auto const* source = options[ApplicationLaunchOptionsSourceApplicationKey].asString();
        deliverOpenURL(std::string(*url), source ? std::string(*source) : std::string());
    }
    if (!inBackground)
        becomeActive();
    return {};
}

void Application::becomeActive()
{
    // The state is set before anyone is told, so the delegate and observers already read Active.
    m_state = ApplicationState::Active;
    if (auto delegate = m_delegate.lock())
        delegate->applicationDidBecomeActive(*this);
    post(ApplicationDidBecomeActiveNotification);
}

// Does nothing before launch or when already in the background. From Active it goes through
// Inactive first, and the resign calls run while the state still reads Active.
void Application::enterBackground()
{
    UI_MAIN_THREAD();
    if (!m_launched || m_state == ApplicationState::Background)
        return;
    if (m_state == ApplicationState::Active) {
        if (auto delegate = m_delegate.lock())
            delegate->applicationWillResignActive(*this);
        post(ApplicationWillResignActiveNotification);
        m_state = ApplicationState::Inactive;
    }
    m_state = ApplicationState::Background;
    // Set before the delegate is told, so backgroundTimeRemaining() already counts down inside its
    // callback.
    m_backgroundSince = core::Clock::nowSeconds();
    if (auto delegate = m_delegate.lock())
        delegate->applicationDidEnterBackground(*this);
    post(ApplicationDidEnterBackgroundNotification);
    // A timer left from before is replaced, so there is one expiry per stay in the background.
    if (m_expiryTimer)
        core::RunLoop::main().cancel(m_expiryTimer);
    m_expiryTimer = core::RunLoop::main().postAfter(BackgroundTaskTimeLimit, [] { shared().expireBackgroundTasks(); });
}

// The mirror of enterBackground(): the delegate and observers hear of it while the state still
// reads Background. beforeActive then runs in the Inactive state, as the last step before the
// application becomes active.
void Application::enterForeground(std::function<void()> beforeActive)
{
    UI_MAIN_THREAD();
    if (!m_launched || m_state != ApplicationState::Background)
        return;
    // Cancelled first, so tasks still running are not expired after the return to the foreground.
    if (m_expiryTimer) {
        core::RunLoop::main().cancel(m_expiryTimer);
        m_expiryTimer = 0;
    }
    if (auto delegate = m_delegate.lock())
        delegate->applicationWillEnterForeground(*this);
    post(ApplicationWillEnterForegroundNotification);
    m_state = ApplicationState::Inactive;
    m_backgroundSince.reset();
    if (beforeActive)
        beforeActive();
    becomeActive();
}

void Application::receiveMemoryWarning()
{
    UI_MAIN_THREAD();
    if (auto delegate = m_delegate.lock())
        delegate->applicationDidReceiveMemoryWarning(*this);
    post(core::ApplicationDidReceiveMemoryWarningNotification);
    // Every controller on screen or in a window's trees hears it too.
    std::function<void(ViewController&)> warn = [&](ViewController& controller) {
        controller.didReceiveMemoryWarning();
        // A copy, so a controller that drops children while handling the warning does not upset
        // the loop.
        auto children = controller.childViewControllers();
        for (auto const& child : children)
            warn(*child);
        if (auto presented = controller.presentedViewController())
            warn(*presented);
    };
    for (auto* window : windows()) {
        if (auto root = window->rootViewController())
            warn(*root);
    }
}

// Tells the delegate and observers only; the state and the running tasks are left as they are.
void Application::terminate()
{
    if (!m_launched)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->applicationWillTerminate(*this);
    post(ApplicationWillTerminateNotification);
}

bool Application::deliverOpenURL(std::string const& url, std::string const& sourceApplication)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return false;
    core::Value options = core::Value::dictionary({});
    // The key is set only for a known source, so the delegate can tell an unknown one by its
    // absence.
    if (!sourceApplication.empty())
        options.mutableDictionary().set(std::string(ApplicationOpenURLOptionsSourceApplicationKey), sourceApplication);
    return delegate->openURL(*this, url, options);
}

void Application::deliverBackgroundFetch(std::function<void(BackgroundFetchResult)> done)
{
    auto delegate = m_delegate.lock();
    // std::function copies its target, so the flag is shared: whichever copy of the completion is
    // called first reports the result, and later calls are only logged.
    auto called = std::make_shared<bool>(false);
    auto completion = [called, done = std::move(done)](BackgroundFetchResult result) {
        if (*called) {
            core::log::warning("ui: a background fetch completion was called twice");
            return;
        }
        *called = true;
        if (done)
            done(result);
    };
    if (!delegate) {
        completion(BackgroundFetchResult::NoData);
        return;
    }
    delegate->performFetchWithCompletionHandler(*this, completion);
}

void Application::deliverBackgroundURLSessionEvents(std::string const& identifier, std::function<void()> done)
{
    auto delegate = m_delegate.lock();
    // Without a delegate nobody else would call done, so it is called here and the caller is not
    // left waiting.
    if (!delegate) {
        if (done)
            done();
        return;
    }
    delegate->handleEventsForBackgroundURLSession(*this, identifier, [done = std::move(done)] {
        if (done)
            done();
    });
}

void Application::deliverRemoteNotification(
    core::Value const& userInfo, std::function<void(BackgroundFetchResult)> done)
{
    auto delegate = m_delegate.lock();
    auto completion = [done = std::move(done)](BackgroundFetchResult result) {
        if (done)
            done(result);
    };
    // With no delegate the sender still gets an answer, NoData, before this call returns.
    if (!delegate) {
        completion(BackgroundFetchResult::NoData);
        return;
    }
    delegate->didReceiveRemoteNotification(*this, userInfo, completion);
}

bool Application::deliverUserActivity(UserActivity const& activity)
{
    auto delegate = m_delegate.lock();
    return delegate && delegate->continueUserActivity(*this, activity);
}

// --- Notifications

void Application::registerUserNotificationSettings(UserNotificationSettings settings)
{
    // Only types that are both asked for and granted remain: asking for bits 7 with 5 granted
    // leaves 5. The delegate is given this reduced set.
    settings.types &= m_grantedTypes;
    // The answer comes on a later turn, never inside the call.
    core::RunLoop::main().post([settings = std::move(settings)] {
        auto& app = shared();
        app.m_settings = settings;
        if (auto delegate = app.m_delegate.lock())
            delegate->didRegisterUserNotificationSettings(app, settings);
    });
}

void Application::deliverRemoteNotificationAction(
    std::string const& identifier, core::Value const& userInfo, std::function<void()> done)
{
    auto completion = [done = std::move(done)] {
        if (done)
            done();
    };
    auto delegate = m_delegate.lock();
    // The action is reported as done at once when there is no delegate to handle it.
    if (!delegate) {
        completion();
        return;
    }
    delegate->handleActionWithIdentifierForRemoteNotification(*this, identifier, userInfo, completion);
}

// Answers on a later turn, trying three cases in order: a set error is reported as a failure, a
// token provider is asked while no token is held, and otherwise the held token is handed out
// again.
void Application::registerForRemoteNotifications()
{
    core::RunLoop::main().post([] {
        auto& app = shared();
        auto delegate = app.m_delegate.lock();
        if (app.m_remoteError) {
            if (delegate)
                delegate->didFailToRegisterForRemoteNotificationsWithError(app, *app.m_remoteError);
            return;
        }
        if (app.m_deviceToken.empty() && app.m_tokenProvider) {
            // The push service hands the token out; its answer comes later.
            app.m_tokenProvider([](core::Result<std::vector<std::uint8_t>> token) {
                // The provider may answer much later, so the application and delegate are looked
                // up again here rather than captured.
                auto& later = shared();
                auto receiver = later.m_delegate.lock();
                if (!token) {
                    if (receiver)
                        receiver->didFailToRegisterForRemoteNotificationsWithError(later, token.error());
                    return;
                }
                later.m_registeredForRemote = true;
                // Kept, so the next registration is answered from here without asking the
                // provider.
                later.m_deviceToken = token.value();
                if (receiver)
                    receiver->didRegisterForRemoteNotificationsWithDeviceToken(later, later.m_deviceToken);
            });
            return;
        }
        app.m_registeredForRemote = true;
        if (app.m_deviceToken.empty()) {
            // A fixed token for an app that runs without the push channel (tests).
            for (int i = 0; i < 32; ++i)
                app.m_deviceToken.push_back(static_cast<std::uint8_t>(0xA0 + i));
        }
        if (delegate)
            delegate->didRegisterForRemoteNotificationsWithDeviceToken(app, app.m_deviceToken);
    });
}

// The token is kept, so registering again can hand out the same one.
void Application::unregisterForRemoteNotifications() { m_registeredForRemote = false; }

void Application::scheduleLocalNotification(LocalNotification notification)
{
    if (!notification.fireDate) {
        presentLocalNotificationNow(std::move(notification));
        return;
    }
    // A date already past gives a delay of 0, so the notification still goes through the timer.
    double delay = std::max(0.0, *notification.fireDate - core::Clock::nowSeconds());
    m_scheduled.push_back(notification);
    auto fireDate = *notification.fireDate;
    auto body = notification.alertBody;
    m_localTimers.push_back(core::RunLoop::main().postAfter(delay, [fireDate, body] {
        auto& app = shared();
        // The timer looks its entry up by date and text instead of holding it, and does nothing if
        // the entry has been removed. Two equal entries are still delivered once each, as each
        // timer takes the first match and erases it.
        auto it = std::find_if(app.m_scheduled.begin(), app.m_scheduled.end(),
            [&](auto const& n) { return n.fireDate == fireDate && n.alertBody == body; });
        if (it == app.m_scheduled.end())
            return;
        // Copied and erased before delivery, because erasing ends the entry's life and the
        // delegate may schedule or cancel notifications in its callback.
        auto fired = *it;
        app.m_scheduled.erase(it);
        app.deliverLocal(fired);
    }));
}

void Application::presentLocalNotificationNow(LocalNotification notification) { deliverLocal(notification); }

void Application::deliverLocal(LocalNotification const& notification)
{
    // Inactive is treated like the background here: only an active application has its delegate
    // called.
    if (m_state == ApplicationState::Active) {
        if (auto delegate = m_delegate.lock())
            delegate->didReceiveLocalNotification(*this, notification);
        return;
    }
    // Off screen the system shows it and sets the badge; the app hears of it
    // only when the reader opens it.
    if (notification.applicationIconBadgeNumber)
        m_badge = *notification.applicationIconBadgeNumber;
}

void Application::cancelAllLocalNotifications()
{
    // Both lists go together: the entries so that nothing is left to deliver, and the timers so
    // that they do not fire for nothing.
    m_scheduled.clear();
    for (auto token : m_localTimers)
        core::RunLoop::main().cancel(token);
    m_localTimers.clear();
}

}
