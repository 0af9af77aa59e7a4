/*
 * Holds the geometry of a text region and works out which parts of a horizontal band are free for
 * a line. Setters store their value before calling invalidate, so a layout manager that reads back
 * at once sees the new geometry. Exclusion paths are reduced to the edges of their bounding boxes
 * when set; freeSegments cuts those boxes out of a band, and lineFragmentRectForProposedRect turns
 * the result into rectangles.
 */
#include "platform/text/TextContainer.h"

#include "platform/text/LayoutManager.h"

#include <algorithm>
#include <cmath>

namespace text {

namespace {
    // NaN and infinities become 0, not a large extent; Unlimited is finite and passes through.
    double sane(double v) { return std::isfinite(v) ? v : 0; }
}

TextContainer::TextContainer(gfx::Size size)
    : m_size { sane(size.width), sane(size.height) }
{
}

void TextContainer::invalidate()
{
    if (m_layoutManager)
        m_layoutManager->textContainerChangedGeometry(*this);
}

void TextContainer::setSize(gfx::Size size)
{
    m_size = { sane(size.width), sane(size.height) };
    invalidate();
}

void TextContainer::setExclusionPaths(std::vector<gfx::Path> paths)
{
    m_exclusionPaths = std::move(paths);
    m_exclusions.clear();
    for (auto const& path : m_exclusionPaths) {
        gfx::Rect bounds = path.bounds();
        // A skipped path stays in m_exclusionPaths, so the two lists may differ in length and must
        // not be matched by index.
        if (bounds.isNull())
            continue;
        bounds = bounds.standardized();
        Exclusion e { bounds.minX(), bounds.minY(), bounds.maxX(), bounds.maxY(), bounds.width() };
        if (!std::isfinite(e.minX) || !std::isfinite(e.maxX) || !std::isfinite(e.minY) || !std::isfinite(e.maxY))
            continue;
        m_exclusions.push_back(e);
    }
    invalidate();
}

void TextContainer::setLineFragmentPadding(double padding)
{
    m_lineFragmentPadding = std::isfinite(padding) && padding > 0 ? padding : 0;
    invalidate();
}

void TextContainer::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    invalidate();
}

void TextContainer::setMaximumNumberOfLines(std::size_t lines)
{
    m_maximumNumberOfLines = lines;
    invalidate();
}

void TextContainer::freeSegments(
    double top, double bottom, double left, double right, std::vector<Segment>& out, double* blockingBottom) const
{
    out.clear();
    double blocking = m_size.height;
    bool blocked = false;
    double lo = std::max(0.0, left);
    double hi = std::min(m_size.width, right);
    // Room for the padding at both ends and one unit of text: 11 with the default padding of 5.
    double minimum = 2 * m_lineFragmentPadding + 1;
    auto crosses = [&](auto const& r) { return r.maxY > top && r.minY < bottom && !(r.width <= 0); };
    if (std::none_of(m_exclusions.begin(), m_exclusions.end(), crosses)) {
        // Most lines: the one segment, when wide enough.
        if (hi > lo && !(hi - lo < minimum))
            out.push_back({ lo, hi - lo });
        if (blockingBottom)
            *blockingBottom = m_size.height;
        return;
    }
    if (hi > lo)
        out.push_back({ lo, hi - lo });
    for (auto const& r : m_exclusions) {
        if (!crosses(r))
            continue;
        // The first crossing exclusion replaces the container's height instead of competing with
        // it: with height 100 and a bottom edge of 150 the answer is 150.
        blocking = blocked ? std::min(blocking, r.maxY) : r.maxY;
        blocked = true;
        // Cut [r.minX, r.maxX) out of every segment.
        std::size_t count = out.size();
        // The count is taken before the loop, so parts appended below are not visited again; s is
        // a copy because push_back may move the elements.
        for (std::size_t i = 0; i < count; ++i) {
            Segment s = out[i];
            double sEnd = s.x + s.width;
            if (r.maxX <= s.x || r.minX >= sEnd)
                continue;
            Segment leftPart { s.x, std::max(0.0, r.minX - s.x) };
            Segment rightPart { r.maxX, std::max(0.0, sEnd - r.maxX) };
            out[i] = { 0, -1 }; // marked for removal
            if (leftPart.width > 0)
                out.push_back(leftPart);
            if (rightPart.width > 0)
                out.push_back(rightPart);
        }
        std::erase_if(out, [](Segment const& s) { return s.width < 0; });
    }
    std::erase_if(out, [&](Segment const& s) { return s.width < minimum; });
    // Cutting appends parts out of order: taking 120 to 140, then 50 to 60, from 0 to 200 leaves
    // segments starting at 140, 0 and 60.
    std::sort(out.begin(), out.end(), [](Segment const& a, Segment const& b) { return a.x < b.x; });
    if (blockingBottom)
        *blockingBottom = blocked ? blocking : m_size.height;
}

gfx::Rect TextContainer::lineFragmentRectForProposedRect(gfx::Rect proposed, gfx::Rect* remaining) const
{
    std::vector<Segment> segments;
    proposed = proposed.standardized();
    freeSegments(proposed.minY(), proposed.maxY(), proposed.minX(), proposed.maxX(), segments, nullptr);
    if (remaining)
        *remaining = gfx::Rect::zero();
    if (segments.empty() || proposed.maxY() > m_size.height || proposed.minY() < 0)
        return gfx::Rect::zero();
    // Segments are sorted by x, so this is the leftmost one, whatever its width.
    auto widest = segments.begin();
    if (remaining && widest + 1 != segments.end()) {
        auto const& last = segments.back();
        // Exclusions between the later segments stay inside remaining: segments 0 to 50, 60 to 120
        // and 140 to 200 give x 60 and width 140.
        double x = (widest + 1)->x;
        *remaining = { x, proposed.minY(), last.x + last.width - x, proposed.height() };
    }
    return { widest->x, proposed.minY(), widest->width, proposed.height() };
}

}
