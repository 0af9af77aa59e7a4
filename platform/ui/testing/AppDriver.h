#pragma once

#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui::testing {

inline constexpr std::string_view AppDriverErrorDomain = "com.hovaquin.ui.appdriver";
enum AppDriverErrorCode : std::int64_t {
    AppDriverErrorNotLaunched = 1,
    AppDriverErrorRefused = 2, // the app does not allow it (an orientation it does not support)
    AppDriverErrorTimedOut = 3, // a completion handler was never called
    AppDriverErrorBadArgument = 4,
    AppDriverErrorNothingToDo = 5, // no popover to tap outside of
};

struct LaunchOptions {
    // The launch-options dictionary (ApplicationLaunchOptions… keys).
    core::Value options;
    // A launch for a fetch, a push or a Newsstand download stays in the background.
    bool inBackground = false;
};

// Plays the system's part for the application: launch, rotation, leaving
// and returning, fetches, memory warnings, URLs, pushes, and a tap outside
// a popover, in the platform's order. Completion handlers are waited for
// on the run loop (virtual time).
class AppDriver {
public:
    explicit AppDriver(std::shared_ptr<ApplicationDelegate> delegate = nullptr);

    Application& application() { return Application::shared(); }

    core::Result<void> launch(LaunchOptions options = {});
    core::Result<void> rotate(InterfaceOrientation orientation);
    core::Result<void> background();
    core::Result<void> foreground();
    // Launches in the background first when the app is not running.
    core::Result<BackgroundFetchResult> fetch(double timeoutSeconds = 30);
    void memoryWarning();
    core::Result<bool> openURL(std::string const& url, std::string const& sourceApplication = {});
    // A push; tapped by the reader brings the app to the screen first.
    core::Result<BackgroundFetchResult> push(
        core::Value const& userInfo, bool tapped = false, double timeoutSeconds = 30);
    core::Result<BackgroundFetchResult> push(std::string_view json, bool tapped = false);
    core::Result<void> backgroundURLSessionEvents(std::string const& identifier, double timeoutSeconds = 30);
    // Launches for it first when the app is not running; brings it back from the background.
    core::Result<bool> continueUserActivity(UserActivity const& activity);
    core::Result<void> tapOutsidePopover();
    // The system's background-time limit passes now.
    void expireBackgroundTasks();

    // The text commands (for scripts): "launch", "rotate <orientation>",
    // "background", "foreground", "fetch", "memory-warning", "open-url URL",
    // "push JSON", "push-tapped JSON", "handoff JSON", "tap-outside-popover",
    // "alert-tap <index or title>". Answers a syntax error for an unknown one.
    core::Result<void> perform(std::string_view command, std::vector<std::string> const& arguments);
    static bool handlesCommand(std::string_view command);
    static std::optional<InterfaceOrientation> orientationNamed(std::string_view name);

private:
    std::shared_ptr<ApplicationDelegate> m_delegate;
};

}
