#pragma once

#include "platform/core/Result.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/testing/Script.h"
#include "platform/ui/testing/TouchScript.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui::testing {

struct HarnessOptions {
    InterfaceOrientation orientation = InterfaceOrientation::LandscapeLeft;
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Pad;
    double scale = 2;
    // The screen's upright size in points; none keeps the tablet's.
    std::optional<gfx::Size> screenSize;
    AnimationMode animationMode = AnimationMode::Immediate;
    // 2016-03-05 12:00 in New York.
    double startTime = 1457197200;
    std::string timeZone = "America/New_York";
    std::string locale = "en_US";
    // A fresh app container under a temporary HVQ_HOME, removed at the end.
    bool freshContainer = true;
    // Names the artifacts folder; the running test's name (from
    // --gtest_filter) when empty.
    std::string name;
};

// One per test: a fresh container, the virtual clock, the device and
// screen of a tablet in landscape, a key window, touches and PNGs.
class Harness : public ScriptEnvironment {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness() override;
    Harness(Harness const&) = delete;
    Harness& operator=(Harness const&) = delete;

    Window& window() { return *m_window; }
    std::shared_ptr<Window> const& windowHandle() const { return m_window; }
    TouchScript& touches() { return m_touches; }
    HarnessOptions const& options() const { return m_options; }

    bool runUntil(std::function<bool()> const& predicate, double timeoutSeconds = 10);
    void runUntilIdle();
    // Moves the clock on and runs what came due, turn by turn.
    void advance(double seconds);
    // Delivers every scheduled touch.
    bool finishTouches() { return m_touches.finish(); }

    template<typename T> std::shared_ptr<T> find(std::function<bool(T&)> const& predicate = {}) const
    {
        std::shared_ptr<T> found;
        visit([&](std::shared_ptr<View> const& v) {
            if (found)
                return;
            if (auto t = std::dynamic_pointer_cast<T>(v); t && (!predicate || predicate(*t)))
                found = t;
        });
        return found;
    }
    template<typename T> std::vector<std::shared_ptr<T>> findAll(std::function<bool(T&)> const& predicate = {}) const
    {
        std::vector<std::shared_ptr<T>> found;
        visit([&](std::shared_ptr<View> const& v) {
            if (auto t = std::dynamic_pointer_cast<T>(v); t && (!predicate || predicate(*t)))
                found.push_back(t);
        });
        return found;
    }
    std::shared_ptr<View> findByAccessibilityLabel(std::string_view label) const;
    // The label's, text view's or button's text; empty for other views.
    static std::string textOf(View const& view);
    static gfx::Rect frameInWindow(View const& view);
    static gfx::Point centerOf(View const& view);
    // One line per view: class, frame, hidden/alpha, text, image.
    static std::string dumpTree(View const& view);

    // Runs a text script here; relative output paths go to the artifacts folder.
    core::Result<void> runScript(std::string_view text);

    Window* scriptWindow() override;
    TouchScript& scriptTouches() override { return m_touches; }
    bool scriptRunUntil(std::function<bool()> const& predicate, double timeoutSeconds) override
    {
        return runUntil(predicate, timeoutSeconds);
    }
    void scriptAdvance(double seconds) override { advance(seconds); }

    // The folder of this test's artifacts.
    std::string artifactsDirectory() const;
    // Renders the key window to <artifacts>/<name>.png; answers the path.
    core::Result<std::string> writePNG(std::string const& name);

private:
    void visit(std::function<void(std::shared_ptr<View> const&)> const& fn) const;

    HarnessOptions m_options;
    std::string m_containerRoot;
    std::shared_ptr<Window> m_window;
    TouchScript m_touches;
};

// The running test's name as CTest gives it (--gtest_filter=Suite.Test),
// or an empty string.
std::string currentTestName();

}
