/*
 * Maps between a value in a range and the position of a round thumb on a track. Touches go through
 * track(), which turns x into a value and stores it with setValue(), and drawRect() does the
 * reverse. Setters keep the minimum no greater than the maximum and the value between them.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
    constexpr double thumb = 28;
}

void Slider::setValue(double value, bool)
{
    // NaN would pass through the clamp unchanged, so values that aren't finite are dropped.
    if (!std::isfinite(value))
        return;
    m_value = std::clamp(value, m_minimum, m_maximum);
    setNeedsDisplay();
}

void Slider::setMinimumValue(double value)
{
    if (!std::isfinite(value))
        return;
    m_minimum = value;
    // Pushes the maximum up if needed, as std::clamp requires ordered bounds.
    m_maximum = std::max(m_maximum, value);
    setValue(m_value);
}

void Slider::setMaximumValue(double value)
{
    if (!std::isfinite(value))
        return;
    m_maximum = value;
    m_minimum = std::min(m_minimum, value);
    setValue(m_value);
}

void Slider::track(Touch& touch, Event* event)
{
    // The thumb's center travels the width less one thumb. At 228 wide that is 200, so a touch at
    // x = 64 gives (64 - 14) / 200 = 0.25.
    double usable = std::max(1.0, bounds().width() - thumb);
    double fraction = std::clamp((touch.locationInView(this).x - thumb / 2) / usable, 0.0, 1.0);
    double next = m_minimum + fraction * (m_maximum - m_minimum);
    if (next == m_value)
        return;
    setValue(next);
    if (m_continuous)
        sendActionsForControlEvents(ControlEventValueChanged, event);
}

bool Slider::gestureRecognizerShouldBegin(GestureRecognizer& recognizer)
{
    auto* pan = dynamic_cast<PanGestureRecognizer*>(&recognizer);
    if (!pan || recognizer.view() == this || !isEnabled())
        return Control::gestureRecognizerShouldBegin(recognizer);
    auto t = pan->translationInView(this);
    // Another view's pan, such as a scroll, may begin only if it is more vertical than horizontal;
    // sideways drags stay with the slider.
    return std::abs(t.y) > std::abs(t.x);
}

bool Slider::beginTracking(Touch& touch, Event* event)
{
    track(touch, event);
    return true;
}

bool Slider::continueTracking(Touch& touch, Event* event)
{
    track(touch, event);
    return true;
}

void Slider::endTracking(Touch*, Event* event)
{
    if (!m_continuous)
        sendActionsForControlEvents(ControlEventValueChanged, event);
}

void Slider::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto b = bounds();
    // An empty range would divide by zero, so the thumb rests at the left.
    double fraction = m_maximum > m_minimum ? (m_value - m_minimum) / (m_maximum - m_minimum) : 0;
    double x = thumb / 2 + fraction * std::max(0.0, b.width() - thumb);
    double mid = b.height() / 2;
    canvas.fill(gfx::Rect { thumb / 2, mid - 1, x - thumb / 2, 2 }, tintColor());
    canvas.fill(gfx::Rect { x, mid - 1, b.width() - thumb / 2 - x, 2 }, gfx::Color::white(0.72));
    canvas.save();
    canvas.setShadow(gfx::Shadow { { 0, 1.5 }, 2, gfx::Color::rgba(0, 0, 0, 0.25) });
    canvas.fill(gfx::Path::oval({ x - thumb / 2, mid - thumb / 2, thumb, thumb }), gfx::Color::whiteColor());
    canvas.restore();
}

}
