/*
 * Fills one strip along an edge of the bounds; each setter stores its value and asks for a redraw,
 * since drawing reads them all.
 */
#include "foundation/HVQRuleView.h"

#include "foundation/DeviceAdditions.h"

HVQRuleView::HVQRuleView()
{
    setOpaque(false);
    // A size change must draw again, or the old picture would be stretched and the rule's
    // thickness with it.
    setContentMode(ui::ContentMode::Redraw);
}

void HVQRuleView::setColor(gfx::Color color)
{
    m_color = color;
    setNeedsDisplay();
}

void HVQRuleView::setStyle(int style)
{
    m_style = style;
    setNeedsDisplay();
}

void HVQRuleView::setOrientation(int orientation)
{
    m_orientation = orientation;
    setNeedsDisplay();
}

double HVQRuleView::thickness() const { return m_style == 1 ? pixelHeight() : 1.0; }

void HVQRuleView::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto b = bounds();
    double t = thickness();
    canvas.save();
    canvas.setAntialias(false);
    // Any orientation other than 1 draws as horizontal.
    if (m_orientation == 1)
        canvas.fill(gfx::Rect { b.minX(), b.minY(), t, b.height() }, m_color);
    else
        canvas.fill(gfx::Rect { b.minX(), b.minY(), b.width(), t }, m_color);
    canvas.restore();
}
