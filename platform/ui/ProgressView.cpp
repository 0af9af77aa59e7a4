/*
 * Keeps the progress and two optional tints, with each setter asking for a redraw, and paints the
 * bar as two rectangles.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cmath>

namespace ui {

ProgressView::ProgressView()
    : ProgressView(gfx::Rect {})
{
}

ProgressView::ProgressView(gfx::Rect frame)
    : View(frame)
{
    setOpaque(false);
}

void ProgressView::setProgress(double progress, bool)
{
    // std::clamp would let NaN through, so non-finite input becomes 0 first: infinity gives 0,
    // while 1.7 gives 1.
    m_progress = std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::setProgressTintColor(std::optional<gfx::Color> color)
{
    m_progressTint = color;
    setNeedsDisplay();
}

void ProgressView::setTrackTintColor(std::optional<gfx::Color> color)
{
    m_trackTint = color;
    setNeedsDisplay();
}

void ProgressView::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto b = bounds();
    canvas.fill(b, m_trackTint.value_or(gfx::Color::white(0.72)));
    // Painted over the track: progress 0.25 in a 200-point width fills 50.
    canvas.fill(
        gfx::Rect { b.minX(), b.minY(), b.width() * m_progress, b.height() }, m_progressTint.value_or(tintColor()));
}

}
