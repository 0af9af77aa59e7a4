/*
 * Draws the compass as a dark disc with a light rim, a cone and a centre dot, all scaled from the
 * view's shorter side. The setters store a changed value and ask for a redraw, and drawRect reads
 * both values when it next runs. A tap goes to the delegate if that still exists.
 */
#include "video/HVQ360CompassView.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Path.h"

#include <cmath>

HVQ360CompassView::HVQ360CompassView(gfx::Rect frame)
    : ui::View(frame)
{
    setOpaque(false);
    setUserInteractionEnabled(true);
}

void HVQ360CompassView::setAngle(float angle)
{
    if (angle == m_angle)
        return;
    m_angle = angle;
    setNeedsDisplay();
}

void HVQ360CompassView::setConeAppearance(int appearance, bool)
{
    if (appearance == m_coneAppearance)
        return;
    m_coneAppearance = appearance;
    setNeedsDisplay();
}

void HVQ360CompassView::handleSingleTap()
{
    if (auto delegate = m_delegate.lock())
        delegate->compassViewWasTapped(*this);
}

void HVQ360CompassView::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto b = bounds();
    double side = std::min(b.size.width, b.size.height);
    if (side <= 0)
        return;
    gfx::Point centre { b.size.width / 2, b.size.height / 2 };
    // The 2 points kept free at the edge hold the rim: its stroke of width 2 is centred on the
    // outline and reaches 1 outwards.
    double radius = side / 2 - 2;
    canvas.fill(gfx::Path::oval({ centre.x - radius, centre.y - radius, 2 * radius, 2 * radius }),
        gfx::Color { 0, 0, 0, 0.45 });
    canvas.stroke(
        gfx::Path::oval({ centre.x - radius, centre.y - radius, 2 * radius, 2 * radius }), gfx::Color::white(0.8), 2);
    // The cone: the field the camera sees, turned by the heading. The compass
    // angle is minus the yaw, and a positive yaw looks left, so the cone
    // turns clockwise with the angle.
    double heading = -double(m_angle);
    double spread = 0.5;
    gfx::Path cone;
    cone.moveTo(centre);
    for (int i = 0; i <= 8; ++i) {
        // Angles count clockwise from straight up, hence sine for x and minus cosine for y. The
        // arc runs from m_angle - 0.5 to m_angle + 0.5: at 0 it straddles the top, at pi/2 it
        // points right.
        double a = -heading - spread + 2 * spread * i / 8;
        cone.lineTo({ centre.x + std::sin(a) * radius * 0.9, centre.y - std::cos(a) * radius * 0.9 });
    }
    cone.close();
    canvas.fill(cone, m_coneAppearance == 0 ? gfx::Color::white(0.9) : gfx::Color { 1, 1, 1, 0.5 });
    double eye = radius * 0.18;
    canvas.fill(gfx::Path::oval({ centre.x - eye, centre.y - eye, 2 * eye, 2 * eye }), gfx::Color::white(1));
}
