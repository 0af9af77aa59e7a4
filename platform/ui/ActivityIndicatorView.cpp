/*
 * Draws a ring of spokes that fade around the circle, and keeps the view's size and visibility in
 * step with its style and animation flag. Starting and stopping change the flag and the hidden
 * state, while the drawing depends on style, colour and bounds alone.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

namespace ui {

ActivityIndicatorView::ActivityIndicatorView()
    : ActivityIndicatorView(ActivityIndicatorStyle::White)
{
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : m_style(style)
{
    setOpaque(false);
    setUserInteractionEnabled(false);
    setFrame({ { 0, 0 }, sizeThatFits({}) });
    // Matches the field defaults: not animating, and hidden when stopped.
    setHidden(true);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorStyle style)
{
    m_style = style;
    // Resizes about the centre: a 20 by 20 frame at (10, 10) becomes 37 by 37 at (1.5, 1.5).
    auto f = frame();
    setFrame({ f.midX() - sizeThatFits({}).width / 2, f.midY() - sizeThatFits({}).height / 2, sizeThatFits({}).width,
        sizeThatFits({}).height });
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(std::optional<gfx::Color> color)
{
    m_color = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // During animation the view stays visible, and stopAnimating() applies the new setting.
    if (!m_animating)
        setHidden(hides);
}

void ActivityIndicatorView::startAnimating()
{
    m_animating = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    if (m_hidesWhenStopped)
        setHidden(true);
}

gfx::Size ActivityIndicatorView::sizeThatFits(gfx::Size) const
{
    return m_style == ActivityIndicatorStyle::WhiteLarge ? gfx::Size { 37, 37 } : gfx::Size { 20, 20 };
}

void ActivityIndicatorView::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto color
        = m_color.value_or(m_style == ActivityIndicatorStyle::Gray ? gfx::Color::white(0.5) : gfx::Color::whiteColor());
    auto b = bounds();
    // In a 20 by 20 view r is 10, so a spoke is 2.2 wide and 5 long and fills the outer half of
    // the radius.
    double r = std::min(b.width(), b.height()) / 2;
    double width = r * 0.22;
    for (int i = 0; i < 12; ++i) {
        double angle = i * std::numbers::pi / 6;
        gfx::Path spoke = gfx::Path::roundedRect({ -width / 2, -r, width, r * 0.5 }, width / 2);
        // The spoke is laid out around the origin, so it is turned there first and then moved to
        // the middle of the view.
        auto t = gfx::AffineTransform::makeRotation(angle).concat(
            gfx::AffineTransform::makeTranslation(b.midX(), b.midY()));
        // Opacity climbs from a quarter at spoke 0 to full at spoke 11, scaled by the colour's own
        // alpha.
        canvas.fill(spoke.transformed(t), color.withAlpha(color.alpha() * (0.25 + 0.75 * i / 11.0)));
    }
}

}
