/*
 * Draws a toggle of fixed size and flips it when a touch lifts on or near it. The constructor and
 * setFrame keep the origin but force the size to 51 x 31, which drawRect counts on. A touch goes
 * through setOn and then sends ValueChanged; setOn called from code sends nothing.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/Touch.h"

namespace ui {

Switch::Switch()
    : Switch(gfx::Rect {})
{
}

Switch::Switch(gfx::Rect frame)
    : Control({ frame.origin, { 51, 31 } })
{
    setOpaque(false);
}

void Switch::setFrame(gfx::Rect frame) { Control::setFrame({ frame.origin, { 51, 31 } }); }

void Switch::setOn(bool on, bool)
{
    if (on == m_on)
        return;
    m_on = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(std::optional<gfx::Color> color)
{
    m_onTint = color;
    setNeedsDisplay();
}

void Switch::setThumbTintColor(std::optional<gfx::Color> color)
{
    m_thumbTint = color;
    setNeedsDisplay();
}

void Switch::endTracking(Touch* touch, Event* event)
{
    // The lift may miss by up to 20 points, so x from -20 to 71 still toggles.
    if (touch && bounds().inset(-20, -20).contains(touch->locationInView(this))) {
        setOn(!m_on, true);
        sendActionsForControlEvents(ControlEventValueChanged, event);
    }
}

void Switch::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    gfx::Rect track { 0, 0, 51, 31 };
    auto onColor = m_onTint.value_or(gfx::Color::rgba255(76, 217, 100));
    if (m_on) {
        canvas.fill(gfx::Path::roundedRect(track, 15.5), onColor);
    } else {
        canvas.fill(gfx::Path::roundedRect(track, 15.5), gfx::Color::white(0.9));
        canvas.fill(gfx::Path::roundedRect(track.inset(1.5, 1.5), 14), gfx::Color::whiteColor());
    }
    // The knob keeps 1.5 points from either end: when on, it spans 21.5 to 49.5 of 51.
    gfx::Rect knob { m_on ? 21.5 : 1.5, 1.5, 28, 28 };
    canvas.save();
    canvas.setShadow(gfx::Shadow { { 0, 1.5 }, 2, gfx::Color::rgba(0, 0, 0, 0.25) });
    canvas.fill(gfx::Path::oval(knob), m_thumbTint.value_or(gfx::Color::whiteColor()));
    canvas.restore();
}

}
