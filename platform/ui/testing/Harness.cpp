/*
 * Sets up one isolated interface environment per test and takes it down again. The constructor
 * clears process-wide singletons, then fixes container, clock, zone, locale, screen and device
 * before it makes the window, which depends on them. Tests then move virtual time through the main
 * run loop, look views up by walking the window trees, and write artifacts to a folder named after
 * the test. Because that state is shared by the process, two harnesses alive at once would
 * overwrite each other's settings.
 */
#include "platform/ui/testing/Harness.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/Date.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/core/TimeZone.h"
#include "platform/core/UserDefaults.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/EventQueue.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

#ifndef HVQ_DEFAULT_ARTIFACTS_DIR
// A build may define its own folder; this relative one is taken from the working directory.
#    define HVQ_DEFAULT_ARTIFACTS_DIR "test-artifacts"
#endif

namespace ui::testing {

std::string currentTestName()
{
    // The arguments in this file are separated by NUL bytes, hence the getline delimiter. If it
    // cannot be opened, the loop does not run and the name is empty.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    constexpr std::string_view flag = "--gtest_filter=";
    while (std::getline(in, arg, '\0'))
        if (arg.starts_with(flag)) {
            // "--gtest_filter=ViewTest.Layout" gives "ViewTest.Layout"; "ViewTest.*" is passed
            // over, since it may stand for several tests.
            auto name = arg.substr(flag.size());
            // A name fit for a folder: one test, no patterns.
            if (!name.empty() && name.find_first_of("*?:/") == std::string::npos)
                return name;
        }
    return {};
}

Harness::Harness(HarnessOptions options)
    : m_options(std::move(options))
{
    // The resets come before any setting below, so that nothing configured here is wiped again and
    // nothing from an earlier test remains in these singletons.
    core::RunLoop::resetForTesting();
    EventQueue::resetForTesting();
    Animator::resetForTesting();
    Window::resetForTesting();
    Screen::resetForTesting();
    Device::resetForTesting();
    Appearance::resetForTesting();
    Accessibility::resetForTesting();
    resetControllersForTesting();

    if (m_options.freshContainer) {
        char const* tmp = std::getenv("TMPDIR");
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable string;
        // afterwards it holds the real folder's path.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hvq-ui-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            // Set only when the folder exists. An empty root later tells the destructor that there
            // is nothing to remove.
            m_containerRoot = pattern;
            core::UserDefaults::resetForTesting();
            core::Container::setHomeForTesting(m_containerRoot + "/hovaquin");
            (void)core::Container::home();
        } else {
            core::log::error("ui: the harness could not make a temporary container");
        }
    }
    // Virtual mode and the start time are in place before the window exists, so whatever it
    // schedules is timed from startTime.
    core::Clock::setMode(core::Clock::Mode::Virtual);
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(m_options.startTime));
    if (auto zone = core::TimeZone::named(m_options.timeZone))
        core::TimeZone::setDefault(*zone);
    core::Locale::setCurrentForTesting(core::Locale(m_options.locale));

    Screen::main().setScale(m_options.scale);
    if (m_options.screenSize)
        Screen::main().setFixedSize(*m_options.screenSize);
    Screen::main().setInterfaceOrientation(m_options.orientation);
    Device::current().setUserInterfaceIdiom(m_options.idiom);
    Device::current().setOrientation(deviceOrientationFor(m_options.orientation));
    Animator::shared().setMode(m_options.animationMode);

    // The bounds are read once here, so scale, fixed size and orientation must already be set on
    // the screen.
    m_window = core::make<Window>(Screen::main().bounds());
    m_window->makeKeyAndVisible();
    m_touches = TouchScript(m_window);
}

Harness::~Harness()
{
    // The harness lets go of its window while the queue, animator and run loop are still the ones
    // it was used with; the resets follow.
    m_window.reset();
    EventQueue::resetForTesting();
    Animator::resetForTesting();
    Window::resetForTesting();
    core::RunLoop::resetForTesting();
    core::Clock::resetForTesting();
    core::TimeZone::resetDefaultForTesting();
    core::Locale::setCurrentForTesting(std::nullopt);
    if (!m_containerRoot.empty()) {
        core::UserDefaults::resetForTesting();
        core::Container::resetForTesting();
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(m_containerRoot, ignored);
    }
}

bool Harness::runUntil(std::function<bool()> const& predicate, double timeoutSeconds)
{
    return core::RunLoop::main().runUntil(predicate, timeoutSeconds);
}

void Harness::runUntilIdle() { core::RunLoop::main().runUntilIdle(); }

void Harness::advance(double seconds)
{
    // Written this way round, the test turns away NaN as well as negative numbers. Zero passes and
    // still runs what is due now.
    if (!(seconds >= 0))
        return;
    // Taken before the loop runs, because running it moves the clock.
    double end = core::Clock::nowSeconds() + seconds;
    auto& loop = core::RunLoop::main();
    // runUntil moves the clock from due date to due date up to the end.
    loop.runUntil([] { return false; }, seconds);
    // Covers the stretch after the last due date: from 100, advance(5) with the clock left at 103
    // still ends at 105. The comparison keeps the clock from being set back.
    if (end > core::Clock::nowSeconds())
        core::Clock::advanceTo(core::Date::fromTimeIntervalSince1970(end));
    // Runs what the last jump made due.
    loop.runUntilIdle();
}

void Harness::visit(std::function<void(std::shared_ptr<View> const&)> const& fn) const
{
    std::vector<std::shared_ptr<View>> stack;
    for (auto* w : Window::allWindows()) {
        // A window that no shared_ptr owns gives a null handle here and is skipped.
        auto handle = std::static_pointer_cast<View>(w->weak_from_this().lock());
        if (!handle)
            continue;
        // With windows A and B and an overlay on A, the stack is A, overlay, B; reversed, A is
        // popped first and its whole tree is visited before the overlay, then B.
        stack.push_back(handle);
        if (w->hasOverlayView())
            stack.push_back(std::static_pointer_cast<View>(w->overlayView().weak_from_this().lock()));
    }
    // Depth first, in subview order, without recursion.
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        // The copy keeps the view alive during fn, even if fn takes it out of its parent.
        auto v = stack.back();
        stack.pop_back();
        fn(v);
        auto const& children = v->subviews();
        // Pushed last to first, so that the first subview is popped next.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
}

std::shared_ptr<View> Harness::findByAccessibilityLabel(std::string_view label) const
{
    // The label must match whole. The first match in visiting order wins, hidden views included,
    // and null means none.
    return find<View>([&](View& v) { return v.accessibilityLabel() == label; });
}

std::string Harness::textOf(View const& view) { return view.displayedText().value_or(""); }

gfx::Rect Harness::frameInWindow(View const& view) { return view.convertRectToView(view.bounds(), nullptr); }

gfx::Point Harness::centerOf(View const& view) { return TouchScript::centerOf(view); }

std::string Harness::dumpTree(View const& root)
{
    std::string out;
    // A named std::function, since the lambda has to call itself by reference. A label at depth 2
    // could read, after four spaces, Label (10 20; 100 44) "Done".
    std::function<void(View const&, int)> line = [&](View const& v, int depth) {
        auto f = v.frame();
        out += std::string(std::size_t(depth) * 2, ' ');
        out += fmt::format(
            "{} ({:g} {:g}; {:g} {:g})", v.className(), f.origin.x, f.origin.y, f.size.width, f.size.height);
        if (v.isHidden())
            out += " hidden";
        if (v.alpha() < 1)
            out += fmt::format(" alpha={:g}", v.alpha());
        if (auto text = v.displayedText())
            out += fmt::format(" \"{}\"", *text);
        if (auto const& image = v.layer().contents())
            out += fmt::format(" image={:g}x{:g}", image->size().width, image->size().height);
        if (!v.accessibilityLabel().empty())
            out += fmt::format(" label=\"{}\"", v.accessibilityLabel());
        out += '\n';
        for (auto const& child : v.subviews())
            line(*child, depth + 1);
    };
    line(root, 0);
    return out;
}

Window* Harness::scriptWindow()
{
    // The app may have made another window key, and scripts act on that one; the harness's own is
    // the fallback.
    auto* key = Window::keyWindow();
    return key ? key : m_window.get();
}

core::Result<void> Harness::runScript(std::string_view text)
{
    auto script = Script::parse(text);
    if (!script)
        return script.error();
    return script.value().run(*this, artifactsDirectory());
}

std::string Harness::artifactsDirectory() const
{
    char const* env = std::getenv("HVQ_TEST_ARTIFACTS");
    // An empty variable counts as unset. With HVQ_TEST_ARTIFACTS=/tmp/out and the test
    // ViewTest.Layout the answer is /tmp/out/ViewTest.Layout. This only builds the path; no folder
    // is made.
    std::string base = env && *env ? env : HVQ_DEFAULT_ARTIFACTS_DIR;
    std::string name = m_options.name.empty() ? currentTestName() : m_options.name;
    if (name.empty())
        name = "Harness";
    return base + "/" + name;
}

core::Result<std::string> Harness::writePNG(std::string const& name)
{
    // Keeps the file directly in the artifacts folder: "login.after" passes, while "a/b" and any
    // name with two dots in a row are refused.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return core::Error("com.hovaquin.ui.harness", 1, fmt::format("\"{}\" is no file name for a PNG.", name));
    auto window = Window::keyWindowHandle();
    if (!window)
        window = m_window;
    std::string path = artifactsDirectory() + "/" + name + ".png";
    if (auto written = Renderer::writePNG(*window, path); !written)
        return written.error();
    return path;
}

}
