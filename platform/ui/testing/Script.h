#pragma once

#include "platform/core/Result.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/testing/TouchScript.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui::testing {

inline constexpr std::string_view ScriptErrorDomain = "com.hovaquin.ui.script";
enum ScriptErrorCode : std::int64_t {
    ScriptErrorSyntax = 1, // an unknown command or a bad argument
    ScriptErrorFailed = 2, // a command could not be carried out
    ScriptErrorTimedOut = 3, // wait-until never saw its condition
    ScriptErrorUnavailable = 4, // the environment cannot do this (no app to launch)
};

// Where a script runs: the harness, or the headless app (which adds the
// app-level commands: launch, open-url, push, background, foreground,
// fetch, memory-warning).
class ScriptEnvironment {
public:
    virtual ~ScriptEnvironment() = default;
    virtual Window* scriptWindow() = 0;
    virtual TouchScript& scriptTouches() = 0;
    virtual bool scriptRunUntil(std::function<bool()> const& predicate, double timeoutSeconds) = 0;
    virtual void scriptAdvance(double seconds) = 0;

    virtual core::Result<void> launch();
    virtual core::Result<void> openURL(std::string const& url);
    virtual core::Result<void> push(std::string const& payload);
    // "background", "foreground", "fetch" or "memory-warning".
    virtual core::Result<void> systemEvent(std::string const& event);
    // The screen and the windows turn; the controllers layer adds its calls.
    virtual core::Result<void> rotate(InterfaceOrientation orientation);
    // "push-tapped JSON", "handoff JSON", "alert-tap TITLE" and "login EMAIL
    // PASSWORD" (the argument "EMAIL PASSWORD"): the app's
    // driver carries them out.
    virtual core::Result<void> appCommand(std::string const& name, std::string const& argument);
};

// The text form of a touch script, one command per line, time advancing by
// each command's duration:
//   launch | tap x y | press x y [seconds] (held still) | drag x1 y1 x2 y2 [seconds]
//   pinch x y startSpan endSpan [seconds] | menu-tap title (a shown edit-menu command, by touch)
//   rotate portrait|portrait-upside-down|landscape-left|landscape-right
//   open-url URL | push JSON | push-tapped JSON | login EMAIL PASSWORD | background | foreground | fetch |
//   memory-warning handoff JSON (a user activity: activityType, webpageURL, userInfo) | alert-tap index-or-title wait
//   seconds | wait-until visible ClassName [seconds] screenshot file.png | dump-tree file.txt (the window's views, then
//   those above them)
// "#" at the start of a line or after white space begins a comment. An
// unknown command, a bad argument or a duration past an hour fails the parse;
// a failing command stops the run. Pictures and trees go only to new files in
// folders that exist, or over regular files.
class Script {
public:
    struct Command {
        int line = 0;
        std::string name;
        std::vector<std::string> arguments;
    };

    static core::Result<Script> parse(std::string_view text);
    static core::Result<Script> load(std::string const& path);

    std::vector<Command> const& commands() const { return m_commands; }
    // Relative screenshot and dump paths go under outputDirectory.
    core::Result<void> run(ScriptEnvironment& environment, std::string const& outputDirectory) const;
    // One command; the app runs them one by one to draw after each.
    core::Result<void> runCommand(
        Command const& command, ScriptEnvironment& environment, std::string const& outputDirectory) const;

private:
    std::vector<Command> m_commands;
};

// Whether a picture or a tree may be written at path: a new file in a folder
// that exists, or a regular file to replace. A device, a link, a folder or a
// missing folder is refused, as the write renames over whatever is there.
core::Result<void> checkOutputFile(std::string const& path);

// Whether a view of the class (by className()) is on screen in the window:
// in the tree, not hidden nor under a hidden ancestor, and overlapping the
// window's bounds.
bool isClassVisible(Window& window, std::string_view className);
// Whether a view showing exactly the text (its displayedText()) is on screen,
// as above.
bool isTextVisible(Window& window, std::string_view text);
// Whether a view whose picture has the size is on screen, as above.
bool isImageVisible(Window& window, gfx::Size size);

}
