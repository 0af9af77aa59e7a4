/*
 * Turns script text into checked commands and plays them one after another against a
 * ScriptEnvironment. Parsing settles command names, argument counts, numbers, orientations and
 * durations, so a syntax error on the last line stops the script before its first command runs,
 * and running can use the arguments without checking them again. Gestures and waits go through the
 * environment's touches and clock, app-level commands through its virtual methods. The run ends at
 * the first failure, whose message carries the script line.
 */
#include "platform/ui/testing/Script.h"

#include "platform/core/FileManager.h"
#include "platform/gfx/Image.h"
#include "platform/ui/EventQueue.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <map>

namespace ui::testing {

namespace {

    core::Error scriptError(ScriptErrorCode code, int line, std::string message)
    {
        return core::Error(std::string(ScriptErrorDomain), code,
            line > 0 ? fmt::format("line {}: {}", line, message) : std::move(message));
    }

    // Commands and their argument counts (min, max); -1 takes the rest of the line as one argument.
    struct Shape {
        // parse looks at min alone to recognise the rest-of-line form, so both fields are set to
        // -1 together.
        int min;
        int max;
    };
    // A command added here also needs a branch in runCommand, or it falls through to systemEvent
    // at the end. If it takes numbers or a duration, parse and durationArgument must learn of it
    // too, because runCommand dereferences parsed numbers unchecked.
    std::map<std::string, Shape, std::less<>> const& shapes()
    {
        static std::map<std::string, Shape, std::less<>> const table {
            { "launch", { 0, 0 } },
            { "tap", { 2, 2 } },
            { "press", { 2, 3 } },
            { "menu-tap", { -1, -1 } },
            { "drag", { 4, 5 } },
            { "pinch", { 4, 5 } },
            { "rotate", { 1, 1 } },
            { "open-url", { 1, 1 } },
            { "push", { -1, -1 } },
            { "push-tapped", { -1, -1 } },
            { "handoff", { -1, -1 } },
            { "alert-tap", { -1, -1 } },
            { "type", { -1, -1 } },
            { "login", { 2, 2 } },
            { "background", { 0, 0 } },
            { "foreground", { 0, 0 } },
            { "fetch", { 0, 0 } },
            { "memory-warning", { 0, 0 } },
            { "wait", { 1, 1 } },
            { "wait-until", { 2, 3 } },
            { "screenshot", { 1, 1 } },
            { "dump-tree", { 1, 1 } },
        };
        return table;
    }

    // "640x360", as the tree dump writes a picture's size.
    std::optional<gfx::Size> imageSize(std::string_view text)
    {
        // Splits at the first x, and each side must be a number to its very end: "640x360" gives
        // 640 by 360, while "640x", "0x360" and "640x360x2" give nothing.
        auto x = text.find('x');
        if (x == std::string_view::npos)
            return std::nullopt;
        double width = 0, height = 0;
        auto w = std::from_chars(text.data(), text.data() + x, width);
        auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
        // from_chars also reads "inf" and "nan", so positive and finite are tested separately.
        if (w.ec != std::errc() || w.ptr != text.data() + x || h.ec != std::errc() || h.ptr != text.data() + text.size()
            || !(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
            return std::nullopt;
        return gfx::Size { width, height };
    }

    std::optional<double> number(std::string const& text)
    {
        // The whole text has to be used up: "1.5" and "1e3" pass, "12pt" and "+5" do not, and
        // neither do infinities or NaN. The reading does not depend on the locale.
        double value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

    // The limit itself is allowed: 3600 passes, 3600.5 does not.
    constexpr double maximumDurationSeconds = 3600;

    // Which argument of a command is its duration in seconds, if any.
    std::optional<std::size_t> durationArgument(std::string_view name)
    {
        // Indices count from zero, so "press 10 20 1.5" has its duration at 2. The index may lie
        // past the arguments given when the duration was left out; the caller compares it with
        // their count.
        if (name == "wait")
            return 0;
        if (name == "press" || name == "wait-until")
            return 2;
        if (name == "drag" || name == "pinch")
            return 4;
        return std::nullopt;
    }

    std::optional<InterfaceOrientation> orientationNamed(std::string_view name)
    {
        if (name == "portrait")
            return InterfaceOrientation::Portrait;
        if (name == "portrait-upside-down")
            return InterfaceOrientation::PortraitUpsideDown;
        // Plain "landscape" is the left one, the orientation HarnessOptions also starts with.
        if (name == "landscape" || name == "landscape-left")
            return InterfaceOrientation::LandscapeLeft;
        if (name == "landscape-right")
            return InterfaceOrientation::LandscapeRight;
        return std::nullopt;
    }

    std::string stripComment(std::string_view line)
    {
        // A # opens a comment only at the start of the line or after a blank, so "page#2" stays
        // whole while "tap 1 2 # go" loses its end. Quotes have no effect: "type a # b" types just
        // "a".
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
                return std::string(line.substr(0, i));
        return std::string(line);
    }

    std::string trim(std::string_view s)
    {
        // The carriage return is among the blanks, so text with CRLF line ends parses like any
        // other.
        auto begin = s.find_first_not_of(" \t\r");
        if (begin == std::string_view::npos)
            return {};
        auto end = s.find_last_not_of(" \t\r");
        return std::string(s.substr(begin, end - begin + 1));
    }

    std::string resolve(std::string const& path, std::string const& outputDirectory)
    {
        // Absolute paths stay as they are; without an output folder, relative ones are left to the
        // working directory.
        if (path.empty() || path.front() == '/' || outputDirectory.empty())
            return path;
        return outputDirectory + "/" + path;
    }

    // The run's own output folder is made when missing, as its caller named
    // it; folders the script names are not.
    core::Result<std::string> outputPath(Script::Command const& command, std::string const& outputDirectory)
    {
        std::string const& given = command.arguments[0];
        std::string path = resolve(given, outputDirectory);
        // A failure to make the folder is not reported from here; checkOutputFile then finds it
        // missing and gives the message.
        std::error_code error;
        // The two differ only when resolve put the output folder in front. For "shots/a.png" in
        // "out", "out" is made but "out/shots" must already exist.
        if (path != given)
            std::filesystem::create_directories(outputDirectory, error);
        if (auto checked = checkOutputFile(path); !checked)
            return scriptError(ScriptErrorFailed, command.line,
                fmt::format("{} failed: {}", command.name, checked.error().localizedDescription()));
        return path;
    }

    bool visibleIn(View& view, gfx::Rect windowBounds, std::function<bool(View&)> const& matches)
    {
        // Hiding passes down: a hidden or fully transparent view ends the search of its whole
        // subtree.
        if (view.isHidden() || view.alpha() <= 0)
            return false;
        // A partial overlap with the window is enough, and views lying on top are not considered.
        // A view that fails here still has its children searched, since they may reach outside it
        // or match themselves.
        if (matches(view) && !view.bounds().isEmpty()
            && view.convertRectToView(view.bounds(), nullptr).intersects(windowBounds))
            return true;
        for (auto const& child : view.subviews())
            if (visibleIn(*child, windowBounds, matches))
                return true;
        return false;
    }

    bool visibleInWindow(Window& window, std::function<bool(View&)> const& matches)
    {
        if (visibleIn(window, window.bounds(), matches))
            return true;
        // The overlay is a tree of its own, not reached through the window's subviews, and is
        // asked about only if the window has one.
        return window.hasOverlayView() && visibleIn(window.overlayView(), window.bounds(), matches);
    }

}

core::Result<void> checkOutputFile(std::string const& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // A bare file name has an empty parent, which stands for the working directory.
    auto parent = fs::path(path).parent_path();
    if (!fs::is_directory(parent.empty() ? fs::path(".") : parent, error))
        return core::Error(std::string(ScriptErrorDomain), ScriptErrorFailed,
            fmt::format("there is no folder {} to write {} into", parent.string(), fs::path(path).filename().string()));
    // symlink_status looks at the link itself, so a symbolic link is refused even when it points
    // to a regular file. A path where nothing exists yet passes.
    auto existing = fs::symlink_status(path, error);
    if (fs::exists(existing) && !fs::is_regular_file(existing))
        return core::Error(std::string(ScriptErrorDomain), ScriptErrorFailed,
            fmt::format("{} is no regular file; a script writes only new or regular files", path));
    return {};
}

bool isClassVisible(Window& window, std::string_view className)
{
    // The whole class name has to match; naming a base class does not find its subclasses.
    return visibleInWindow(window, [&](View& view) { return view.className() == className; });
}

bool isTextVisible(Window& window, std::string_view text)
{
    // A view without text has no value here and so equals no string, not even an empty one. Part
    // of a longer text does not match either.
    return visibleInWindow(window, [&](View& view) { return view.displayedText() == text; });
}

bool isImageVisible(Window& window, gfx::Size size)
{
    return visibleInWindow(window, [&](View& view) {
        // Compares the size of the picture itself, not of the view that shows it, with exact
        // equality.
        auto const& image = view.layer().contents();
        return image && image->size() == size;
    });
}

core::Result<void> ScriptEnvironment::launch()
{
    return scriptError(ScriptErrorUnavailable, 0, "launch needs the app; this environment has none");
}

core::Result<void> ScriptEnvironment::openURL(std::string const&)
{
    return scriptError(ScriptErrorUnavailable, 0, "open-url needs the app; this environment has none");
}

core::Result<void> ScriptEnvironment::push(std::string const&)
{
    return scriptError(ScriptErrorUnavailable, 0, "push needs the app; this environment has none");
}

core::Result<void> ScriptEnvironment::systemEvent(std::string const& event)
{
    return scriptError(ScriptErrorUnavailable, 0, event + " needs the app; this environment has none");
}

core::Result<void> ScriptEnvironment::appCommand(std::string const& name, std::string const&)
{
    return scriptError(ScriptErrorUnavailable, 0, name + " needs the app; this environment has none");
}

core::Result<void> ScriptEnvironment::rotate(InterfaceOrientation orientation)
{
    // Unlike its neighbours this default works without an app: it turns the screen and device
    // itself and asks no delegate whether the orientation is supported.
    auto& screen = Screen::main();
    screen.setInterfaceOrientation(orientation);
    Device::current().setOrientation(deviceOrientationFor(orientation));
    // The bounds are read after the screen has turned, so each window takes the new shape.
    for (auto* window : Window::allWindows())
        window->setFrame(screen.bounds());
    return {};
}

core::Result<Script> Script::parse(std::string_view text)
{
    Script script;
    int lineNumber = 0;
    std::size_t start = 0;
    // The end position itself is let in, for empty text or text ending in a newline. "launch\n"
    // has 7 characters: the second pass starts at 7, finds an empty line and stops.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Counts blank and comment lines too, so that messages give the line as an editor shows
        // it.
        ++lineNumber;
        // The comment goes first, so that the blanks before it are trimmed as well.
        auto line = trim(stripComment(text.substr(start, end - start)));
        start = end + 1;
        if (line.empty()) {
            if (end == text.size())
                break;
            continue;
        }
        Command command;
        command.line = lineNumber;
        auto space = line.find_first_of(" \t");
        // Without a blank the position is npos, and the name is the whole line.
        command.name = line.substr(0, space);
        auto shape = shapes().find(command.name);
        if (shape == shapes().end())
            return scriptError(ScriptErrorSyntax, lineNumber, fmt::format("unknown command \"{}\"", command.name));
        std::string rest = space == std::string::npos ? std::string() : trim(line.substr(space));
        // "menu-tap Select All" gives the single argument "Select All"; blanks inside it are kept
        // as written.
        if (shape->second.min < 0) {
            if (rest.empty())
                return scriptError(ScriptErrorSyntax, lineNumber, command.name + " needs an argument");
            command.arguments.push_back(rest);
        } else {
            std::size_t p = 0;
            while (p < rest.size()) {
                auto q = rest.find_first_of(" \t", p);
                if (q == std::string::npos)
                    q = rest.size();
                // Blanks in a row yield no empty arguments. In "10  20" the first blank ends "10",
                // the second is found at p itself and adds nothing, then "20" follows.
                if (q > p)
                    command.arguments.push_back(rest.substr(p, q - p));
                p = q + 1;
            }
            int count = int(command.arguments.size());
            // "press 1" is answered with "press takes 2 to 3 arguments, not 1".
            if (count < shape->second.min || count > shape->second.max)
                return scriptError(ScriptErrorSyntax, lineNumber,
                    fmt::format("{} takes {} argument{}, not {}", command.name,
                        shape->second.min == shape->second.max
                            ? fmt::format("{}", shape->second.min)
                            : fmt::format("{} to {}", shape->second.min, shape->second.max),
                        shape->second.max == 1 ? "" : "s", count));
        }
        // Numbers and names are checked before anything runs.
        auto numeric = [&](std::size_t from, std::size_t to) -> core::Result<void> {
            // The range excludes its end and is cut to the arguments present, so an optional
            // number that was left out is no error.
            for (std::size_t i = from; i < std::min(to, command.arguments.size()); ++i)
                if (!number(command.arguments[i]))
                    return scriptError(
                        ScriptErrorSyntax, lineNumber, fmt::format("\"{}\" is not a number", command.arguments[i]));
            return {};
        };
        // Starts as success, and a failed check replaces it. Commands without a branch below, such
        // as "push" or "open-url", have only their argument count checked here.
        core::Result<void> checked;
        if (command.name == "tap" || command.name == "press" || command.name == "drag" || command.name == "pinch"
            || command.name == "wait")
            checked = numeric(0, command.arguments.size());
        else if (command.name == "wait-until") {
            // The counts above guarantee the first two arguments. The wanted text is a single
            // word, since arguments split at blanks: in "wait-until text Hello World", "World" is
            // read as the timeout and refused as no number.
            if (command.arguments[0] != "visible" && command.arguments[0] != "text" && command.arguments[0] != "image")
                checked = scriptError(ScriptErrorSyntax, lineNumber,
                    fmt::format("unknown condition \"{}\" (known: visible, text, image)", command.arguments[0]));
            else if (command.arguments[0] == "image" && !imageSize(command.arguments[1]))
                checked = scriptError(ScriptErrorSyntax, lineNumber,
                    fmt::format("an image size is WIDTHxHEIGHT, not \"{}\"", command.arguments[1]));
            else
                checked = numeric(2, 3);
        } else if (command.name == "rotate" && !orientationNamed(command.arguments[0]))
            checked = scriptError(ScriptErrorSyntax, lineNumber,
                fmt::format(
                    "unknown orientation \"{}\" (portrait, portrait-upside-down, landscape-left, landscape-right)",
                    command.arguments[0]));
        // A duration past an hour is a typo or an attack, never a test: it
        // would hold the run (and the virtual clock's timers) for good.
        if (auto at = durationArgument(command.name); checked && at && *at < command.arguments.size()) {
            // The numeric check has already passed for this argument, as the condition requires
            // checked to be a success, so the number is there to dereference. "press 10 20" does
            // not get here: index 2 is not below its count of 2.
            double seconds = *number(command.arguments[*at]);
            if (seconds < 0)
                checked = scriptError(
                    ScriptErrorSyntax, lineNumber, fmt::format("{} needs a duration of 0 or more", command.name));
            else if (seconds > maximumDurationSeconds)
                checked = scriptError(ScriptErrorSyntax, lineNumber,
                    fmt::format(
                        "{} takes at most {} s, not {}", command.name, maximumDurationSeconds, command.arguments[*at]));
        }
        if (!checked)
            return checked.error();
        // Reached only by a command that passed its checks, which is what lets runCommand use the
        // arguments directly.
        script.m_commands.push_back(std::move(command));
        if (end == text.size())
            break;
    }
    return script;
}

core::Result<Script> Script::load(std::string const& path)
{
    // A file that cannot be read gives the reader's own error, without a script line.
    auto text = core::readFile(path);
    if (!text)
        return text.error();
    return parse(text.value());
}

core::Result<void> Script::run(ScriptEnvironment& environment, std::string const& outputDirectory) const
{
    for (auto const& command : m_commands) {
        // Later commands build on the state left by earlier ones, so the first failure ends the
        // run.
        auto result = runCommand(command, environment, outputDirectory);
        if (!result) {
            auto const& e = result.error();
            // runCommand's own failures name their line already and pass unchanged, so the line is
            // not added twice.
            if (e.domain() == ScriptErrorDomain && e.localizedDescription().starts_with("line "))
                return result;
            // An error from another domain, such as the driver's, becomes ScriptErrorFailed,
            // because its code would mean something else among the script's codes.
            return scriptError(e.domain() == ScriptErrorDomain ? ScriptErrorCode(e.code()) : ScriptErrorFailed,
                command.line, fmt::format("{} failed: {}", command.name, e.localizedDescription()));
        }
    }
    return {};
}

core::Result<void> Script::runCommand(
    Command const& command, ScriptEnvironment& env, std::string const& outputDirectory) const
{
    auto const& a = command.arguments;
    // Optional arguments get their defaults here: "press 10 20" has no third number, so num(2,
    // 0.8) answers 0.8. For a given argument, parse has made sure that number finds a value.
    auto num = [&](std::size_t i, double fallback) { return i < a.size() ? *number(a[i]) : fallback; };
    auto& name = command.name;
    // Shared by the gestures, which only schedule their touches. A scheduling error comes back at
    // once; otherwise the loop is run, for up to 60 seconds, until the event queue has nothing
    // pending, so that the next command finds the gesture played out.
    auto deliver = [&](core::Result<void> scheduled) -> core::Result<void> {
        if (!scheduled)
            return scheduled;
        double end = env.scriptTouches().endTime();
        env.scriptRunUntil(
            [&] { return env.scriptTouches().endTime() <= end && EventQueue::shared().pending() == 0; }, 60);
        return {};
    };
    if (name == "tap")
        return deliver(env.scriptTouches().tap({ num(0, 0), num(1, 0) }));
    if (name == "press")
        return deliver(env.scriptTouches().longPress({ num(0, 0), num(1, 0) }, num(2, 0.8)));
    if (name == "menu-tap") {
        // Looks up the item's place at this moment, so the menu must already be showing. A frame
        // at (100, 40) sized 60 by 30 is tapped at (130, 55).
        auto frame = MenuController::shared().itemFrame(a[0]);
        if (frame.isNull())
            return scriptError(ScriptErrorFailed, command.line, fmt::format("the edit menu shows no \"{}\"", a[0]));
        return deliver(env.scriptTouches().tap({ frame.midX(), frame.midY() }));
    }
    if (name == "type") {
        // Into the focused field, key by key, as the desktop keyboard types.
        if (!Keyboard::shared().type(a[0]))
            return scriptError(ScriptErrorFailed, command.line, "no field has the keyboard to type into");
        // Lets pending events go through before the next command reads or changes the field.
        env.scriptRunUntil([] { return EventQueue::shared().pending() == 0; }, 60);
        return {};
    }
    // Start point, end point, then seconds: "drag 10 20 110 20" moves 100 points to the right in
    // the default 0.3.
    if (name == "drag")
        return deliver(env.scriptTouches().drag({ num(0, 0), num(1, 0) }, { num(2, 0), num(3, 0) }, num(4, 0.3)));
    if (name == "pinch")
        return deliver(env.scriptTouches().pinch({ num(0, 0), num(1, 0) }, num(2, 0), num(3, 0), num(4, 0.4)));
    if (name == "wait") {
        // Moves the environment's clock; on the harness that is virtual time, so a long wait does
        // not hold the test up for as long.
        env.scriptAdvance(num(0, 0));
        return {};
    }
    if (name == "wait-until") {
        double timeout = num(2, 10);
        // Asked once up front, so that a missing window fails at once and not as a timeout.
        auto* window = env.scriptWindow();
        if (!window)
            return scriptError(ScriptErrorFailed, command.line, "no window to look in");
        std::string const& condition = a[0];
        std::string const& wanted = a[1];
        // Parsed once, outside the predicate. For the other two conditions the value is not used.
        auto size = imageSize(wanted);
        bool seen = env.scriptRunUntil(
            [&] {
                // Fetched anew on each look, because the key window can change or go away during
                // the wait. Having none for a while only means not yet.
                auto* w = env.scriptWindow();
                if (!w)
                    return false;
                if (condition == "text")
                    return isTextVisible(*w, wanted);
                if (condition == "image")
                    return size && isImageVisible(*w, *size);
                // Only "visible" is left here, as parse refuses other conditions; its argument is
                // a class name.
                return isClassVisible(*w, wanted);
            },
            timeout);
        if (!seen)
            return scriptError(ScriptErrorTimedOut, command.line,
                condition == "visible"
                    ? fmt::format("no {} became visible within {} s", wanted, timeout)
                    : fmt::format("no view showing {} \"{}\" became visible within {} s", condition, wanted, timeout));
        return {};
    }
    if (name == "screenshot" || name == "dump-tree") {
        // Checked before outputPath, so that no output folder is made when there is nothing to
        // draw.
        auto* window = env.scriptWindow();
        if (!window)
            return scriptError(ScriptErrorFailed, command.line, "no window to draw");
        auto checked = outputPath(command, outputDirectory);
        if (!checked)
            return checked.error();
        auto const& path = checked.value();
        if (name == "screenshot")
            return Renderer::writePNG(*window, path);
        // dumpTree only reads the views as they stand, so the window is committed first.
        window->commit();
        auto tree = Harness::dumpTree(*window);
        // Then what shows above the views: the edit menu, the keys and their bar.
        if (auto& overlay = window->overlayView(); !overlay.subviews().empty())
            tree += Harness::dumpTree(overlay);
        return core::writeFileAtomically(path, tree);
    }
    // parse refuses unknown orientations, so the name is sure to give a value.
    if (name == "rotate")
        return env.rotate(*orientationNamed(a[0]));
    if (name == "launch")
        return env.launch();
    if (name == "open-url")
        return env.openURL(a[0]);
    if (name == "push")
        return env.push(a[0]);
    // These share one entry point, so the name goes along to tell them apart.
    if (name == "push-tapped" || name == "handoff" || name == "alert-tap")
        return env.appCommand(name, a[0]);
    // Packs both words into one argument. Neither can hold a space or tab, since parse split the
    // line there, so the single space marks the border between them.
    if (name == "login")
        return env.appCommand(name, a[0] + " " + a[1]);
    // What remains is "background", "foreground", "fetch" and "memory-warning", the commands
    // without arguments other than "launch".
    return env.systemEvent(name);
}

}
