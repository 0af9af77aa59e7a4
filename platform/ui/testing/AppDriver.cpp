/*
 * Drives the shared application from a test or a script the way the system would: launching it,
 * moving it between foreground and background, turning the device, and delivering pushes, URLs,
 * activities and fetches. Deliveries to an application that has not launched launch it first, with
 * launch options that fit the cause. Those that end in a completion handler turn the main run loop
 * until the handler answers or the timeout passes. perform() maps text commands onto the same
 * methods and reduces their answers to success or an error.
 */
#include "platform/ui/testing/AppDriver.h"

#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewControllerTransitioning.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"

#include <charconv>
#include <fmt/format.h>

namespace ui::testing {

namespace {

    core::Error driverError(AppDriverErrorCode code, std::string message)
    {
        return core::Error(std::string(AppDriverErrorDomain), code, std::move(message));
    }

    // Follows the chain of presented controllers from the window's root to the one that presents
    // nothing further. Null when the window has no root controller. The pointer is borrowed: the
    // root or its presenter owns the controller.
    ViewController* frontMost(Window& window)
    {
        auto* controller = window.rootViewController().get();
        while (controller && controller->presentedViewController())
            controller = controller->presentedViewController().get();
        return controller;
    }

    // Searches from the last subview, which is drawn in front, so with several popovers open the
    // newest on top is found. Only direct subviews are looked at, and hidden backdrops are passed
    // over.
    PopoverBackdropView* topBackdrop(View& view)
    {
        auto const& subviews = view.subviews();
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
            if (auto* backdrop = dynamic_cast<PopoverBackdropView*>(it->get()); backdrop && !backdrop->isHidden())
                return backdrop;
        }
        return nullptr;
    }

}

AppDriver::AppDriver(std::shared_ptr<ApplicationDelegate> delegate)
    : m_delegate(std::move(delegate))
{
    // Tests the member because the parameter has been moved from. A null delegate leaves the one
    // the application already has in place.
    if (m_delegate)
        Application::shared().setDelegate(m_delegate);
}

core::Result<void> AppDriver::launch(LaunchOptions options)
{
    // Callers that give no options still hand the application a dictionary, an empty one, rather
    // than a null value.
    if (options.options.isNull())
        options.options = core::Value::dictionary({});
    return application().launch(options.options, options.inBackground);
}

// An orientation must be allowed by the application's delegate and by the front-most controller.
// The masks are intersected, so if the delegate allows only landscape and the controller only
// portrait, nothing is left and each turn is refused.
core::Result<void> AppDriver::rotate(InterfaceOrientation orientation)
{
    if (orientation == InterfaceOrientation::Unknown)
        return driverError(AppDriverErrorBadArgument, "No orientation to turn to.");
    auto* window = Window::keyWindow();
    unsigned mask = InterfaceOrientationMaskAll;
    if (auto delegate = application().delegate())
        mask &= delegate->supportedInterfaceOrientationsForWindow(application(), window);
    auto* top = window ? frontMost(*window) : nullptr;
    if (top) {
        mask &= top->supportedInterfaceOrientations();
        // An empty mask refuses every orientation, including the one already shown.
        if (!top->shouldAutorotate())
            mask = 0;
    }
    // The device turns even when the interface then refuses to follow, so this stays ahead of the
    // mask check.
    Device::current().setOrientation(deviceOrientationFor(orientation));
    if (!(mask & maskFor(orientation)))
        return driverError(AppDriverErrorRefused,
            fmt::format("The front-most controller does not turn to orientation {}.", static_cast<int>(orientation)));
    auto& screen = Screen::main();
    // Asking for the current orientation succeeds without a transition, so controllers and
    // observers hear nothing.
    if (screen.interfaceOrientation() == orientation)
        return {};
    auto upright = screen.fixedCoordinateSpaceBounds().size;
    // The longer side becomes the width for landscape and the height for portrait: an upright 768
    // x 1024 gives 1024 x 768 in landscape. The size is worked out here because the screen's own
    // bounds have not turned yet.
    gfx::Size size = isLandscape(orientation)
        ? gfx::Size { std::max(upright.width, upright.height), std::min(upright.width, upright.height) }
        : gfx::Size { std::min(upright.width, upright.height), std::max(upright.width, upright.height) };
    // One coordinator is shared by all windows: the controllers receive it first, and only then
    // does it run the change.
    TransitionCoordinator coordinator(0.4, true);
    // Every controller hears the new size before the bounds change.
    for (auto* each : Window::allWindows()) {
        if (auto root = each->rootViewController())
            root->viewWillTransitionToSize(size, coordinator);
    }
    coordinator.run([orientation] {
        // The screen turns first, since the window frames below are read from its bounds. The
        // notification goes last, so its observers find the new orientation and frames in place.
        Screen::main().setInterfaceOrientation(orientation);
        for (auto* each : Window::allWindows())
            each->setFrame(Screen::main().bounds());
        core::NotificationCenter::defaultCenter().post(
            ApplicationDidChangeStatusBarOrientationNotification, &Application::shared());
    });
    return {};
}

// Unlike the deliveries below, this does not launch the application: one that never launched has
// no state to leave, so the call is an error.
core::Result<void> AppDriver::background()
{
    if (!application().isLaunched())
        return driverError(AppDriverErrorNotLaunched, "The application has not launched.");
    application().enterBackground();
    return {};
}

core::Result<void> AppDriver::foreground()
{
    if (!application().isLaunched())
        return driverError(AppDriverErrorNotLaunched, "The application has not launched.");
    application().enterForeground();
    return {};
}

core::Result<BackgroundFetchResult> AppDriver::fetch(double timeoutSeconds)
{
    // A fetch wakes an application that is not running, so it is launched into the background,
    // without a cause in its options.
    if (!application().isLaunched()) {
        if (auto launched = launch({ core::Value::dictionary({}), true }); !launched)
            return launched.error();
    }
    // Shared with the handler instead of living on this stack frame: after a timeout the
    // application may still hold the handler and call it once this method has returned.
    auto result = std::make_shared<std::optional<BackgroundFetchResult>>();
    application().deliverBackgroundFetch([result](BackgroundFetchResult r) { *result = r; });
    if (!core::RunLoop::main().runUntil([&] { return result->has_value(); }, timeoutSeconds))
        return driverError(AppDriverErrorTimedOut, "The background fetch's completion handler was never called.");
    // The first star follows the shared pointer, the second the optional, which has a value
    // because runUntil() saw one.
    return **result;
}

void AppDriver::memoryWarning() { application().receiveMemoryWarning(); }

// The answer is the application's own when it is already running. After a cold launch it is true
// as soon as the launch succeeds, because the URL then travels in the launch options and is not
// delivered a second time here.
core::Result<bool> AppDriver::openURL(std::string const& url, std::string const& sourceApplication)
{
    if (!application().isLaunched()) {
        core::Value options = core::Value::dictionary({});
        options.mutableDictionary().set(std::string(ApplicationLaunchOptionsURLKey), url);
        if (!sourceApplication.empty())
            options.mutableDictionary().set(
                std::string(ApplicationLaunchOptionsSourceApplicationKey), sourceApplication);
        if (auto launched = launch({ options, false }); !launched)
            return launched.error();
        return true;
    }
    if (application().applicationState() == ApplicationState::Background) {
        bool handled = false;
        // The URL is delivered from within the move to the foreground. The block writes to a local
        // by reference, so it has to run before enterForeground() returns.
        application().enterForeground([&] { handled = application().deliverOpenURL(url, sourceApplication); });
        return handled;
    }
    return application().deliverOpenURL(url, sourceApplication);
}

// A tapped push brings the application to the foreground, an untapped one leaves it where it is.
// In each case the notification is delivered and its completion handler awaited, also after a cold
// launch whose options already carried the payload.
core::Result<BackgroundFetchResult> AppDriver::push(core::Value const& userInfo, bool tapped, double timeoutSeconds)
{
    auto result = std::make_shared<std::optional<BackgroundFetchResult>>();
    // Captures this call's locals by reference, so it may only run during the call. The inner
    // handler copies the shared result and can outlive it.
    auto deliver = [&] {
        application().deliverRemoteNotification(userInfo, [result](BackgroundFetchResult r) { *result = r; });
    };
    if (!application().isLaunched()) {
        core::Value options = core::Value::dictionary({});
        options.mutableDictionary().set(std::string(ApplicationLaunchOptionsRemoteNotificationKey), userInfo);
        // The second field is inBackground: a tap launches in front, an untapped push in the
        // background.
        if (auto launched = launch({ options, !tapped }); !launched)
            return launched.error();
        deliver();
    } else if (tapped && application().applicationState() == ApplicationState::Background) {
        application().enterForeground(deliver);
    } else {
        deliver();
    }
    if (!core::RunLoop::main().runUntil([&] { return result->has_value(); }, timeoutSeconds))
        return driverError(AppDriverErrorTimedOut, "The push's completion handler was never called.");
    return **result;
}

core::Result<BackgroundFetchResult> AppDriver::push(std::string_view json, bool tapped)
{
    auto parsed = core::Json::parse(json);
    if (!parsed)
        return driverError(AppDriverErrorBadArgument, "The push payload is not JSON.");
    // Valid JSON is not enough: an array such as [1] parses but is refused here.
    if (!parsed.value().isDictionary())
        return driverError(AppDriverErrorBadArgument, "The push payload is not a JSON object.");
    return push(parsed.value(), tapped);
}

core::Result<void> AppDriver::backgroundURLSessionEvents(std::string const& identifier, double timeoutSeconds)
{
    if (!application().isLaunched()) {
        if (auto launched = launch({ core::Value::dictionary({}), true }); !launched)
            return launched.error();
    }
    // The flag is shared for the same reason as the result in fetch(): the handler may be called
    // after the timeout.
    auto done = std::make_shared<bool>(false);
    application().deliverBackgroundURLSessionEvents(identifier, [done] { *done = true; });
    if (!core::RunLoop::main().runUntil([&] { return *done; }, timeoutSeconds))
        return driverError(AppDriverErrorTimedOut, "The background session's completion handler was never called.");
    return {};
}

core::Result<bool> AppDriver::continueUserActivity(UserActivity const& activity)
{
    if (!application().isLaunched()) {
        // Launched for the activity: the launch options name it, then it is delivered.
        core::Value options = core::Value::dictionary({});
        options.mutableDictionary().set(std::string(ApplicationLaunchOptionsUserActivityDictionaryKey),
            core::Value::dictionary({ { "UIApplicationLaunchOptionsUserActivityKey", userActivityValue(activity) } }));
        // A successful launch does not return here but goes on to the delivery below, unlike
        // openURL().
        if (auto launched = launch({ options, false }); !launched)
            return launched.error();
    }
    if (application().applicationState() == ApplicationState::Background) {
        bool continued = false;
        application().enterForeground([&] { continued = application().deliverUserActivity(activity); });
        return continued;
    }
    return application().deliverUserActivity(activity);
}

core::Result<void> AppDriver::tapOutsidePopover()
{
    auto* window = Window::keyWindow();
    // Asks whether there is an overlay before reaching for it. A missing window, overlay or
    // visible backdrop all give the same error.
    if (!window || !window->hasOverlayView())
        return driverError(AppDriverErrorNothingToDo, "No popover is on screen.");
    auto* backdrop = topBackdrop(window->overlayView());
    if (!backdrop)
        return driverError(AppDriverErrorNothingToDo, "No popover is on screen.");
    backdrop->tapOutside();
    return {};
}

void AppDriver::expireBackgroundTasks() { application().expireBackgroundTasks(); }

// Names match exactly, case included: "Portrait" gives no orientation.
std::optional<InterfaceOrientation> AppDriver::orientationNamed(std::string_view name)
{
    if (name == "portrait")
        return InterfaceOrientation::Portrait;
    if (name == "portrait-upside-down")
        return InterfaceOrientation::PortraitUpsideDown;
    if (name == "landscape-left")
        return InterfaceOrientation::LandscapeLeft;
    if (name == "landscape-right")
        return InterfaceOrientation::LandscapeRight;
    return std::nullopt;
}

bool AppDriver::handlesCommand(std::string_view command)
{
    // Must be kept in step with the branches of perform(), which does not consult this list. A
    // command added only there would work but be denied here.
    static constexpr std::string_view names[] = { "launch", "rotate", "background", "foreground", "fetch",
        "memory-warning", "open-url", "push", "push-tapped", "handoff", "tap-outside-popover", "alert-tap" };
    return std::find(std::begin(names), std::end(names), command) != std::end(names);
}

// Runs one command to its end and answers with its error, if any. Values such as a fetch's result
// are dropped.
core::Result<void> AppDriver::perform(std::string_view command, std::vector<std::string> const& arguments)
{
    // Checks for too few arguments only; it must pass before arguments[0] is read. Surplus ones
    // are ignored by rotate and open-url, and joined by the commands that take free text.
    auto need = [&](std::size_t count) -> core::Result<void> {
        if (arguments.size() < count)
            return driverError(AppDriverErrorBadArgument, fmt::format("\"{}\" needs {} argument(s).", command, count));
        return {};
    };
    // Puts text that was split at spaces back together with single spaces, so a JSON payload or a
    // button title may span several arguments: "Not" and "Now" become "Not Now".
    auto joined = [&] {
        std::string text;
        for (auto const& argument : arguments)
            text += (text.empty() ? "" : " ") + argument;
        return text;
    };
    if (command == "launch")
        return launch();
    if (command == "rotate") {
        if (auto ok = need(1); !ok)
            return ok;
        auto orientation = orientationNamed(arguments[0]);
        if (!orientation)
            return driverError(AppDriverErrorBadArgument, fmt::format("No orientation \"{}\".", arguments[0]));
        return rotate(*orientation);
    }
    if (command == "background")
        return background();
    if (command == "foreground")
        return foreground();
    if (command == "fetch") {
        auto result = fetch();
        if (!result)
            return result.error();
        return {};
    }
    if (command == "memory-warning") {
        memoryWarning();
        return {};
    }
    if (command == "open-url") {
        if (auto ok = need(1); !ok)
            return ok;
        auto result = openURL(arguments[0]);
        // Tests for an error, not for the answer: a URL the application declined still counts as a
        // performed command.
        if (!result)
            return result.error();
        return {};
    }
    if (command == "push" || command == "push-tapped") {
        if (auto ok = need(1); !ok)
            return ok;
        // The joined text is a temporary that lasts until the end of this statement, so the view
        // stays valid throughout the call.
        auto result = push(std::string_view(joined()), command == "push-tapped");
        if (!result)
            return result.error();
        return {};
    }
    if (command == "handoff") {
        if (auto ok = need(1); !ok)
            return ok;
        auto parsed = core::Json::parse(joined());
        // Text that does not parse and JSON that is no activity both end as nullopt and share one
        // error.
        auto activity = parsed ? userActivityFromValue(parsed.value()) : std::nullopt;
        if (!activity)
            return driverError(AppDriverErrorBadArgument, "The activity is not a JSON object with an activityType.");
        auto result = continueUserActivity(*activity);
        if (!result)
            return result.error();
        return {};
    }
    if (command == "tap-outside-popover")
        return tapOutsidePopover();
    if (command == "alert-tap") {
        if (auto ok = need(1); !ok)
            return ok;
        auto text = joined();
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
        // Only text that is a number from end to end is an index: "1" taps the second button,
        // while "1 more" or a number too large for the type is looked up as a title. A button
        // titled "2" can therefore be reached only by its index.
        if (ec == std::errc() && end == text.data() + text.size())
            return Alerts::tap(index);
        return Alerts::tap(std::string_view(text));
    }
    return driverError(AppDriverErrorBadArgument, fmt::format("No command \"{}\".", command));
}

}
