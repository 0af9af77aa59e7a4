#pragma once

#include "platform/core/Result.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"

#include <memory>
#include <vector>

namespace ui::testing {

inline constexpr std::string_view TouchScriptErrorDomain = "com.hovaquin.ui.touchscript";
enum TouchScriptErrorCode : std::int64_t {
    TouchScriptErrorNoWindow = 1,
    TouchScriptErrorOutsideWindow = 2,
    TouchScriptErrorBadArgument = 3,
};

enum class SwipeDirection { Left, Right, Up, Down };

// Touch sequences on the virtual clock, in window coordinates. Each gesture
// is scheduled to start when the previous one ended (or now), and its
// events go to Window::sendEvent as the run loop reaches their times; run
// the loop (Harness::runUntil, finish()) to deliver them.
class TouchScript {
public:
    // The key window at the time of each gesture when none is given.
    TouchScript() = default;
    explicit TouchScript(std::weak_ptr<Window> window);

    core::Result<void> tap(gfx::Point p);
    core::Result<void> doubleTap(gfx::Point p);
    core::Result<void> longPress(gfx::Point p, double duration = 0.8);
    // Moves evenly spaced over duration; the release velocity is the last
    // step's displacement over its time.
    core::Result<void> drag(gfx::Point from, gfx::Point to, double duration = 0.3, int steps = 10);
    // A short drag (0.1 s) at the velocity, in points per second.
    core::Result<void> fling(gfx::Point from, gfx::Point velocity);
    // Two touches either side of center, horizontally.
    core::Result<void> pinch(
        gfx::Point center, double startSpan, double endSpan, double duration = 0.4, int steps = 10);
    // 200 points over 0.15 s from the window's centre (or from).
    core::Result<void> swipe(SwipeDirection direction);
    core::Result<void> swipe(SwipeDirection direction, gfx::Point from);
    // Nothing happens for a while: the next gesture starts later.
    void pause(double seconds);

    // When the last scheduled event happens (seconds since 1970).
    double endTime() const { return m_cursor; }
    // Runs the main loop until every scheduled event was delivered.
    bool finish();

    static gfx::Point centerOf(View const& view);

private:
    struct Finger {
        std::vector<gfx::Point> path; // one point per step, began first
    };
    core::Result<std::shared_ptr<Window>> target(std::vector<gfx::Point> const& points) const;
    // Fingers moving together: step i of each at start + times[i].
    core::Result<void> schedule(std::vector<std::vector<gfx::Point>> fingers, std::vector<double> times);
    double start();

    std::weak_ptr<Window> m_window;
    double m_cursor = 0;
    double m_lastTapEnd = -1;
    gfx::Point m_lastTapPoint;
    unsigned m_tapCount = 0;
};

}
