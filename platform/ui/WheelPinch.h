#pragma once

#include "platform/core/RunLoop.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Touch.h"

#include <memory>
#include <vector>

namespace ui {

// Ctrl+wheel as a pinch of two fingers: the first notch puts the fingers
// down around the pointer and moves them, each notch that follows within
// `gap` seconds moves them on, and they lift once no notch came for that
// long. So a quick run of notches is one pinch that adds up, as a hand's
// pinch does, where each notch on its own would be a small pinch of its own.
class WheelPinch {
public:
    // Each notch changes the fingers' distance by a tenth.
    static constexpr double notchStep = 0.1;
    static constexpr double gap = 0.3;
    static constexpr double startSpan = 200;
    static constexpr double smallestSpan = 20;

    WheelPinch() = default;
    ~WheelPinch();
    WheelPinch(WheelPinch const&) = delete;
    WheelPinch& operator=(WheelPinch const&) = delete;

    // One notch at the point: positive dy spreads the fingers, negative pinches them in.
    void notch(std::shared_ptr<Window> const& window, gfx::Point center, double dy);
    // Lifts the fingers now (another input begins).
    void end();
    bool isPinching() const { return !m_touches.empty(); }
    double span() const { return m_span; }

private:
    void moveTo(double span);
    void send(TouchPhase phase);
    void scheduleEnd();

    std::weak_ptr<Window> m_window;
    std::vector<std::shared_ptr<Touch>> m_touches;
    gfx::Point m_center;
    double m_span = startSpan;
    core::RunLoop::Token m_endToken = 0;
};

}
