/*
 * Turns gestures into timed touch events. Each gesture works out one path of points per finger and
 * a list of times to match, and schedule() has target() check them before it queues one event per
 * step on the shared EventQueue. m_cursor carries the end of the last gesture, so calls made back
 * to back play one after another, but nothing is delivered until the main run loop turns. A path
 * that fails its checks queues nothing and leaves the cursor where it was.
 */
#include "platform/ui/testing/TouchScript.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/EventQueue.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <fmt/format.h>

namespace ui::testing {

namespace {
    core::Error error(TouchScriptErrorCode code, std::string message)
    {
        return core::Error(std::string(TouchScriptErrorDomain), code, std::move(message));
    }

    gfx::Point lerp(gfx::Point a, gfx::Point b, double t) { return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t }; }

    bool finitePoint(gfx::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}

TouchScript::TouchScript(std::weak_ptr<Window> window)
    : m_window(std::move(window))
{
}

gfx::Point TouchScript::centerOf(View const& view)
{
    auto b = view.bounds();
    return view.convertPointToView({ b.midX(), b.midY() }, nullptr);
}

double TouchScript::start()
{
    double now = core::Clock::nowSeconds();
    if (m_cursor < now)
        m_cursor = now;
    return m_cursor;
}

void TouchScript::pause(double seconds)
{
    // A NaN let into the cursor would stay there, as start() compares it with the clock and finds
    // it not smaller.
    if (std::isfinite(seconds) && seconds > 0)
        m_cursor = start() + seconds;
}

core::Result<std::shared_ptr<Window>> TouchScript::target(std::vector<gfx::Point> const& points) const
{
    auto window = m_window.lock();
    // An expired window looks the same as none given, so both fall back to the key window.
    if (!window)
        window = Window::keyWindowHandle();
    if (!window)
        return error(TouchScriptErrorNoWindow, "No window to touch: make a window key first.");
    auto b = window->bounds();
    for (auto p : points) {
        if (!finitePoint(p))
            return error(TouchScriptErrorBadArgument, "A touch point is not a number.");
        if (!b.contains(p))
            return error(TouchScriptErrorOutsideWindow,
                fmt::format(
                    "The point ({}, {}) lies outside the window ({} x {} points).", p.x, p.y, b.width(), b.height()));
    }
    return window;
}

// Expects at least one finger, a non-empty times in rising order, and as many points in each path
// as there are times.
core::Result<void> TouchScript::schedule(std::vector<std::vector<gfx::Point>> fingers, std::vector<double> times)
{
    std::vector<gfx::Point> all;
    for (auto const& f : fingers)
        all.insert(all.end(), f.begin(), f.end());
    // The whole path is checked before any step is queued, so a drag that would leave the window
    // is refused outright rather than cut off midway.
    auto window = target(all);
    if (!window)
        return window.error();
    double t0 = start();
    // Queued steps don't keep the window alive; once it is gone they do nothing. The Touch objects
    // are shared by all the steps, so one touch goes from Began to Ended.
    std::weak_ptr<Window> weak = window.value();
    std::vector<std::shared_ptr<Touch>> touches;
    for (std::size_t i = 0; i < fingers.size(); ++i)
        touches.push_back(std::make_shared<Touch>());
    unsigned tapCount = 1;
    // Second tap of a doubleTap: it starts 0.1 s after the first lift, at distance 0, so its count
    // is 2. A negative m_lastTapEnd means there is no tap to follow.
    if (fingers.size() == 1 && m_lastTapEnd >= 0 && t0 - m_lastTapEnd <= 0.35
        && std::hypot(fingers[0][0].x - m_lastTapPoint.x, fingers[0][0].y - m_lastTapPoint.y) < 45)
        tapCount = m_tapCount + 1;
    std::size_t steps = times.size();
    for (std::size_t step = 0; step < steps; ++step) {
        double at = t0 + times[step];
        bool last = step + 1 == steps;
        std::vector<gfx::Point> points;
        for (auto const& f : fingers)
            points.push_back(f[step]);
        EventQueue::shared().schedule(at, [weak, touches, points, step, last, at, tapCount] {
            auto w = weak.lock();
            if (!w)
                return;
            Event event(EventType::Touches, at);
            for (std::size_t i = 0; i < touches.size(); ++i) {
                auto& t = touches[i];
                if (step == 0) {
                    t->setInitialLocation(points[i]);
                    t->setPhase(TouchPhase::Began);
                    t->setTapCount(tapCount);
                } else {
                    t->moveTo(points[i]);
                    t->setPhase(last ? TouchPhase::Ended : TouchPhase::Moved);
                }
                // Stamped with the planned time, not the moment of delivery, so a late loop turn
                // doesn't distort speeds.
                t->setTimestamp(at);
                event.addTouch(t);
            }
            w->sendEvent(event);
        });
    }
    m_cursor = t0 + times.back();
    // A drag has at least three steps and a pinch two fingers, so both end a run of taps.
    if (fingers.size() == 1 && fingers[0].front() == fingers[0].back() && steps == 2) {
        m_lastTapEnd = m_cursor;
        m_lastTapPoint = fingers[0].back();
        m_tapCount = tapCount;
    } else {
        m_lastTapEnd = -1;
    }
    return {};
}

core::Result<void> TouchScript::tap(gfx::Point p) { return schedule({ { p, p } }, { 0, 0.05 }); }

core::Result<void> TouchScript::doubleTap(gfx::Point p)
{
    if (auto first = tap(p); !first)
        return first;
    m_cursor += 0.1;
    return tap(p);
}

core::Result<void> TouchScript::longPress(gfx::Point p, double duration)
{
    if (!std::isfinite(duration) || duration <= 0)
        return error(TouchScriptErrorBadArgument, "A long press needs a positive duration.");
    return schedule({ { p, p } }, { 0, duration });
}

core::Result<void> TouchScript::drag(gfx::Point from, gfx::Point to, double duration, int steps)
{
    if (!std::isfinite(duration) || duration <= 0 || steps < 1 || steps > 10000)
        return error(TouchScriptErrorBadArgument, "A drag needs a positive duration and 1 to 10000 steps.");
    // Ends up with steps + 2 points: 0 to 100 in 10 steps gives 0, 10, ... 100, then 100 again for
    // the lift. The lift shares the last move's time, so it must be scheduled after it.
    std::vector<gfx::Point> path { from };
    std::vector<double> times { 0 };
    for (int i = 1; i <= steps; ++i) {
        path.push_back(lerp(from, to, double(i) / steps));
        times.push_back(duration * i / steps);
    }
    // The lift, where the last move left the finger.
    path.push_back(to);
    times.push_back(duration);
    return schedule({ path }, times);
}

core::Result<void> TouchScript::fling(gfx::Point from, gfx::Point velocity)
{
    constexpr double time = 0.1;
    // At 1000 points per second this covers 100 points in five moves of 20, each 0.02 s apart. The
    // end point must lie in the window too.
    return drag(from, { from.x + velocity.x * time, from.y + velocity.y * time }, time, 5);
}

core::Result<void> TouchScript::pinch(gfx::Point center, double startSpan, double endSpan, double duration, int steps)
{
    // Written as !(span > 0) so that NaN is refused as well; an infinite span is caught later by
    // target().
    if (!(startSpan > 0) || !(endSpan > 0) || !std::isfinite(duration) || duration <= 0 || steps < 1 || steps > 10000)
        return error(TouchScriptErrorBadArgument, "A pinch needs positive spans, duration and steps.");
    std::vector<gfx::Point> left, right;
    std::vector<double> times;
    for (int i = 0; i <= steps; ++i) {
        // Spans of 100 to 200 around x = 300 take the left touch from 250 to 200 and the right
        // from 350 to 400.
        double span = startSpan + (endSpan - startSpan) * i / steps;
        left.push_back({ center.x - span / 2, center.y });
        right.push_back({ center.x + span / 2, center.y });
        times.push_back(duration * i / steps);
    }
    left.push_back(left.back());
    right.push_back(right.back());
    times.push_back(duration);
    return schedule({ left, right }, times);
}

core::Result<void> TouchScript::swipe(SwipeDirection direction)
{
    auto window = target({});
    if (!window)
        return window.error();
    auto b = window.value()->bounds();
    return swipe(direction, { b.midX(), b.midY() });
}

core::Result<void> TouchScript::swipe(SwipeDirection direction, gfx::Point from)
{
    gfx::Point delta;
    switch (direction) {
    case SwipeDirection::Left:
        delta = { -200, 0 };
        break;
    case SwipeDirection::Right:
        delta = { 200, 0 };
        break;
    case SwipeDirection::Up:
        delta = { 0, -200 };
        break;
    case SwipeDirection::Down:
        delta = { 0, 200 };
        break;
    }
    // In a window 300 points wide, a left swipe from the centre would end at -50 and is refused.
    return drag(from, from + delta, 0.15, 6);
}

bool TouchScript::finish()
{
    // Waits for the whole shared queue, not just this script's events. The limit grows with the
    // script: a cursor 30 s ahead allows 31 s, a short one 10 s.
    return core::RunLoop::main().runUntil(
        [] { return EventQueue::shared().pending() == 0; }, std::max(10.0, m_cursor - core::Clock::nowSeconds() + 1));
}

}
