// A sample screen of the view layer, for trying the desktop window and the
// text scripts without the app:
//   hovaquin-ui-sample --window                       opens it in a desktop window
//   hovaquin-ui-sample --script s.txt --screenshots out/   runs a script headless
#include "platform/core/Clock.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowHost.h"
#include "platform/ui/testing/Harness.h"
#include "platform/ui/testing/Script.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Fills the window with a title, a button with its tap counter, a switch and a segmented control.
// Frames are fixed window coordinates: the button ends at y 176 and the counter starts at 200, so
// the two don't touch.
void buildScreen(ui::Window& window)
{
    window.setBackgroundColor(gfx::Color::white(0.96));
    auto title = core::make<ui::Label>(gfx::Rect { 40, 40, 944, 40 });
    title->setFont(text::Font::boldSystemFont(28));
    title->setText("The view layer, on its own");
    window.addSubview(title);

    auto count = core::make<ui::Label>(gfx::Rect { 40, 200, 400, 30 });
    count->setFont(text::Font::systemFont(17));
    count->setText("Not tapped yet");
    window.addSubview(count);

    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({ 40, 120, 200, 56 });
    button->setBackgroundColor(gfx::Color::rgba255(52, 132, 186));
    button->layer().setCornerRadius(8);
    button->setTitle("Tap me", ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
    // The handler holds the label weakly, so it doesn't keep the label alive once the window has
    // let it go.
    std::weak_ptr<ui::Label> weakCount = count;
    // The count lives on the heap because the lambda captures by value and isn't mutable; copies
    // of the handler share one number.
    auto taps = std::make_shared<int>(0);
    button->addTarget(
        [weakCount, taps](ui::Control&, ui::Event*) {
            // The tap is counted even if the label is gone. The first gives "Tapped 1 time", the
            // second "Tapped 2 times".
            int n = ++*taps;
            if (auto label = weakCount.lock())
                label->setText("Tapped " + std::to_string(n) + (n == 1 ? " time" : " times"));
        },
        ui::ControlEventTouchUpInside);
    window.addSubview(button);

    auto toggle = core::make<ui::Switch>(gfx::Rect { 280, 132, 0, 0 });
    window.addSubview(toggle);
    auto segments = core::make<ui::SegmentedControl>(std::vector<std::string> { "U.S.", "International" });
    segments->setFrame({ 360, 134, 260, 29 });
    segments->setSelectedSegmentIndex(0);
    window.addSubview(segments);
}

int usage()
{
    std::fprintf(stderr,
        "usage: hovaquin-ui-sample --window\n"
        "       hovaquin-ui-sample --script FILE [--screenshots DIR]\n");
    return 2;
}

}

int main(int argc, char** argv)
{
    // Screenshots go to the current directory unless told otherwise; the folder is used by a
    // script run only.
    std::string script, screenshots = ".";
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--window")
            window = true;
        else if (arg == "--script" && i + 1 < argc)
            script = argv[++i];
        else if (arg == "--screenshots" && i + 1 < argc)
            screenshots = argv[++i];
        else
            return usage();
    }
    // True when both modes are asked for or neither is, so exactly one of --window and --script
    // gets past this line.
    if (window == !script.empty())
        return usage();

    ui::testing::HarnessOptions options;
    options.name = "ui-sample";
    // Both modes start from the harness and its window, so a script runs against the same screen a
    // person sees.
    ui::testing::Harness harness(options);
    buildScreen(harness.window());

    // The script run returns from inside this block, before the clock and the animator are
    // switched to real time below.
    if (!script.empty()) {
        auto parsed = ui::testing::Script::load(script);
        if (!parsed) {
            std::fprintf(stderr, "%s: %s\n", script.c_str(), parsed.error().localizedDescription().c_str());
            return 1;
        }
        // Loading and running fail separately, but both name the script file and end with status
        // 1.
        auto ran = parsed.value().run(harness, screenshots);
        if (!ran) {
            std::fprintf(stderr, "%s: %s\n", script.c_str(), ran.error().localizedDescription().c_str());
            return 1;
        }
        return 0;
    }

    // A person at the window: real time, animations that take their time.
    core::Clock::setMode(core::Clock::Mode::Real);
    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    // Opening the desktop window can fail, which ends the run with status 1. The host belongs to
    // this result, so it has to outlive the run() call.
    auto host = ui::WindowHost::open({ .title = "Hovaquin sample" });
    if (!host) {
        std::fprintf(stderr, "%s\n", host.error().localizedDescription().c_str());
        return 1;
    }
    host.value()->run();
    return 0;
}
