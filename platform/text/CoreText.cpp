/*
 * Sets attributed text in a rectangle and reports the result line by line in y-up coordinates.
 * Framing and measuring both go through layOut, which builds its own storage, layout manager and
 * container on each call, then turns the manager's line fragments into lines and origins. The
 * frame holds on to storage and manager because its lines keep only an index into the manager's
 * fragment list. Drawing and measuring look fragments up by that index, so it must keep matching
 * the list, and lines and origins must stay parallel.
 */
#include "platform/text/CoreText.h"

#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"

#include <algorithm>
#include <cmath>

namespace text::ct {

double Line::typographicBounds(double* ascent, double* descent, double* leading) const
{
    if (ascent)
        *ascent = m_ascent;
    if (descent)
        *descent = m_descent;
    if (leading)
        *leading = m_leading;
    return m_width;
}

void Frame::draw(gfx::Canvas& canvas) const
{
    if (!m_layout)
        return;
    auto const& fragments = m_layout->fragmentsForTesting();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        auto const& f = fragments[m_lines[i].m_fragment];
        canvas.save();
        // Translate must come before the flip, as the origin is already y-up. The negative offset
        // then puts the fragment's first glyph, at its baseline, exactly on that origin.
        canvas.translate(m_bounds.minX() + m_origins[i].x, m_bounds.minY() + m_origins[i].y);
        canvas.scale(1, -1);
        m_layout->drawGlyphsForGlyphRange({ f.start, f.length }, { -f.glyphX, -f.baseline }, canvas);
        canvas.restore();
    }
}

Framesetter::Framesetter(AttributedString string)
    : m_string(std::move(string))
{
}

Framesetter::~Framesetter() = default;

std::shared_ptr<Frame> Framesetter::layOut(Range range, gfx::Rect bounds, FrameAttributes const& attributes) const
{
    long total = long(m_string.length());
    if (range.location < 0 || range.location > total)
        return nullptr;
    // A length of zero or less means the rest, and longer ones are cut: with 10 characters, { 4,
    // 20 } gives 6. A location equal to the total passes with length 0.
    long length = range.length <= 0 ? total - range.location : std::min(range.length, total - range.location);
    auto frame = std::make_shared<Frame>();
    frame->m_bounds = bounds;
    frame->m_storage = std::make_shared<TextStorage>(
        m_string.attributedSubstring({ std::size_t(range.location), std::size_t(length) }));
    frame->m_layout = std::make_shared<LayoutManager>(LayoutManager::Mode::CoreText);
    auto container = std::make_shared<TextContainer>(bounds.size);
    container->setLineFragmentPadding(0);
    std::vector<gfx::Path> exclusions;
    for (auto const& clip : attributes.clippingPaths) {
        gfx::Rect r = clip.bounds();
        if (r.isNull())
            continue;
        r = r.standardized();
        // From the path's y-up space into the container's top-down one.
        exclusions.push_back(
            gfx::Path::rect({ r.minX() - bounds.minX(), bounds.maxY() - r.maxY(), r.width(), r.height() }));
    }
    container->setExclusionPaths(std::move(exclusions));
    frame->m_layout->addTextContainer(container);
    frame->m_storage->addLayoutManager(frame->m_layout);

    auto const& fragments = frame->m_layout->layOutAll();
    std::size_t placed = 0;
    for (std::size_t k = 0; k < fragments.size(); ++k) {
        auto const& f = fragments[k];
        Line line;
        // Fragments count from the substring's start, so the range's location is added back:
        // location 4 and start 3 give 7.
        line.m_range = { range.location + long(f.start), long(f.length) };
        line.m_usedWidth = f.usedWidth;
        line.m_width = f.usedWidth;
        line.m_ascent = f.ascent;
        line.m_descent = f.descent;
        line.m_leading = f.leading;
        line.m_fragment = k;
        frame->m_lines.push_back(line);
        frame->m_origins.push_back({ f.glyphX, bounds.height() - f.baseline });
        placed = f.start + f.length;
    }
    // Trailing white space counts in a line's typographic width.
    auto const& text = frame->m_storage->string();
    for (auto& line : frame->m_lines) {
        auto const& f = fragments[line.m_fragment];
        std::size_t end = f.start + f.length;
        // Line ends are left out of the measured range; a line holding nothing else measures an
        // empty one.
        while (end > f.start && (text[end - 1] == u'\n' || text[end - 1] == u'\r' || text[end - 1] == u'\u2029'))
            --end;
        gfx::Rect whole = frame->m_layout->boundingRectForGlyphRange({ f.start, end - f.start }, *container);
        // The maximum keeps trailingWhitespaceWidth from going negative.
        line.m_width = std::max(line.m_usedWidth, whole.width());
    }
    frame->m_visible = { range.location, long(placed) };
    return frame;
}

gfx::Size Framesetter::suggestFrameSize(
    Range range, FrameAttributes const& attributes, gfx::Size constraints, Range* fitRange) const
{
    // Set first, so every early return leaves "nothing placed" behind.
    if (fitRange)
        *fitRange = { -1, 0 };
    // Infinite, NaN and negative constraints become 0.
    double w = std::isfinite(constraints.width) && constraints.width > 0 ? constraints.width : 0;
    double h = std::isfinite(constraints.height) && constraints.height > 0 ? constraints.height : 0;
    auto frame = layOut(range, { 0, 0, w, h }, attributes);
    if (!frame || frame->m_lines.empty())
        return {};
    auto const& fragments = frame->m_layout->fragmentsForTesting();
    double width = 0, height = 0;
    for (auto const& line : frame->m_lines) {
        auto const& f = fragments[line.m_fragment];
        // Measured from the container's left edge, so an indent counts: glyphX 10 and used width
        // 80 give 90.
        width = std::max(width, f.glyphX + f.usedWidth);
        height = std::max(height, f.usedRect.maxY());
    }
    if (fitRange)
        *fitRange = frame->m_visible;
    return { width, height };
}

std::shared_ptr<Frame> Framesetter::createFrame(
    Range range, gfx::Path const& path, FrameAttributes const& attributes) const
{
    gfx::Rect bounds = path.bounds();
    if (bounds.isNull())
        bounds = gfx::Rect::zero();
    auto frame = layOut(range, bounds.standardized(), attributes);
    // Only the path's bounds shape the text; the path itself is just kept for callers.
    if (frame)
        frame->m_path = path;
    return frame;
}

}
