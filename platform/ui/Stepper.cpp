/*
 * Steps a number up or down when a touch lifts on the right or left half of a fixed-size control.
 * The setters keep the value finite and inside the range, and endTracking builds on that by
 * working out the next value, then storing it and sending ValueChanged. Setting the value from
 * code sends no event.
 */
#include "platform/ui/Stepper.h"

#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace ui {

Stepper::Stepper()
    : Stepper(gfx::Rect {})
{
}

Stepper::Stepper(gfx::Rect frame)
    : Control({ frame.origin, { 94, 29 } })
{
    setOpaque(false);
}

void Stepper::setFrame(gfx::Rect frame) { Control::setFrame({ frame.origin, { 94, 29 } }); }

void Stepper::setValue(double value)
{
    if (!std::isfinite(value))
        return;
    m_value = std::clamp(value, m_minimum, m_maximum);
    setNeedsDisplay();
}

// A minimum at or above the maximum is ignored, so order matters: moving 0..100 to 200..300 needs
// the maximum set first.
void Stepper::setMinimumValue(double value)
{
    if (!std::isfinite(value) || value >= m_maximum)
        return;
    m_minimum = value;
    // Clamps the current value into the new range.
    setValue(m_value);
}

void Stepper::setMaximumValue(double value)
{
    if (!std::isfinite(value) || value <= m_minimum)
        return;
    m_maximum = value;
    setValue(m_value);
}

void Stepper::setStepValue(double value)
{
    if (std::isfinite(value) && value > 0)
        m_step = value;
}

void Stepper::endTracking(Touch* touch, Event* event)
{
    if (!touch)
        return;
    auto p = touch->locationInView(this);
    if (!bounds().contains(p))
        return;
    double next = p.x < bounds().width() / 2 ? m_value - m_step : m_value + m_step;
    // The tolerance keeps rounding error from counting as an overrun, which would wrap too early;
    // setValue clamps the remainder. With maximum 100 and step 1, 99.5 goes to 100, or to the
    // minimum when wrapping.
    if (next > m_maximum + 1e-9)
        next = m_wraps ? m_minimum : m_maximum;
    else if (next < m_minimum - 1e-9)
        next = m_wraps ? m_maximum : m_minimum;
    // At a limit without wrapping nothing changes, so no event goes out.
    if (next == m_value)
        return;
    setValue(next);
    sendActionsForControlEvents(ControlEventValueChanged, event);
}

void Stepper::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto tint = tintColor();
    auto b = bounds();
    canvas.stroke(gfx::Path::roundedRect(b.inset(0.5, 0.5), 4), tint, 1);
    canvas.fill(gfx::Rect { b.midX() - 0.5, 0, 1, b.height() }, tint);
    double cy = b.midY();
    auto minus = m_value > m_minimum || m_wraps ? tint : tint.withAlpha(0.4);
    auto plus = m_value < m_maximum || m_wraps ? tint : tint.withAlpha(0.4);
    canvas.fill(gfx::Rect { b.width() / 4 - 7, cy - 0.75, 14, 1.5 }, minus);
    canvas.fill(gfx::Rect { b.width() * 3 / 4 - 7, cy - 0.75, 14, 1.5 }, plus);
    canvas.fill(gfx::Rect { b.width() * 3 / 4 - 0.75, cy - 7, 1.5, 14 }, plus);
}

}
