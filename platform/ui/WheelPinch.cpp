/*
 * Turns wheel notches into touch events from two synthetic fingers. notch() creates the touches if
 * there are none, moves them through moveTo() and re-arms a run-loop timer whose callback calls
 * end(). send() stamps the touches with a phase and hands them to the window, which is held
 * weakly. A pinch is in progress exactly while m_touches is non-empty, so clearing that list is
 * what ends it.
 */
#include "platform/ui/WheelPinch.h"

#include "platform/core/Clock.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
    // Moves within one notch, so that recognizers see the fingers travel.
    constexpr int stepsPerNotch = 4;
}

WheelPinch::~WheelPinch()
{
    // The posted callback captures this, so it must not outlive the object.
    if (m_endToken)
        core::RunLoop::main().cancel(m_endToken);
}

void WheelPinch::notch(std::shared_ptr<Window> const& window, gfx::Point center, double dy)
{
    if (!window || !std::isfinite(dy) || dy == 0)
        return;
    if (isPinching() && m_window.lock() != window)
        end();
    if (!isPinching()) {
        m_window = window;
        m_center = center;
        m_span = startSpan;
        for (double side : { -1.0, 1.0 }) {
            auto touch = std::make_shared<Touch>();
            touch->setInitialLocation({ center.x + side * m_span / 2, center.y });
            m_touches.push_back(touch);
        }
        send(TouchPhase::Began);
    }
    // Scaling multiplies: from a span of 200, dy 1 gives 220 and dy -1 gives 180. The cap of 10
    // limits growth in one call to a factor of about 2.59.
    double const factor = std::pow(dy > 0 ? 1 + notchStep : 1 - notchStep, std::min(std::abs(dy), 10.0));
    moveTo(std::max(smallestSpan, m_span * factor));
    scheduleEnd();
}

void WheelPinch::end()
{
    if (m_endToken) {
        core::RunLoop::main().cancel(m_endToken);
        m_endToken = 0;
    }
    if (!isPinching())
        return;
    send(TouchPhase::Ended);
    m_touches.clear();
    m_window.reset();
}

void WheelPinch::moveTo(double span)
{
    double const from = m_span;
    // Going from 200 to 220 sends moves at 205, 210, 215 and 220. isPinching() is tested again at
    // each step because a send can clear the touches.
    for (int step = 1; step <= stepsPerNotch && isPinching(); ++step) {
        double const now = from + (span - from) * step / stepsPerNotch;
        for (std::size_t i = 0; i < m_touches.size(); ++i) {
            double const side = i == 0 ? -1 : 1;
            m_touches[i]->moveTo({ m_center.x + side * now / 2, m_center.y });
        }
        send(TouchPhase::Moved);
    }
    m_span = span;
}

void WheelPinch::send(TouchPhase phase)
{
    auto window = m_window.lock();
    if (!window) {
        m_touches.clear();
        return;
    }
    double const now = core::Clock::nowSeconds();
    Event event(EventType::Touches, now);
    for (auto const& touch : m_touches) {
        touch->setPhase(phase);
        touch->setTimestamp(now);
        event.addTouch(touch);
    }
    window->sendEvent(event);
}

void WheelPinch::scheduleEnd()
{
    if (m_endToken)
        core::RunLoop::main().cancel(m_endToken);
    m_endToken = core::RunLoop::main().postAfter(gap, [this] {
        m_endToken = 0;
        end();
    });
}

}
