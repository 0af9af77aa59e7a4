/*
 * Builds paths as a flat list of elements and answers questions about their geometry. The shape
 * builders go through moveTo, lineTo, curveTo and close, which keep m_current and m_subpathStart
 * in step with the list; append and transformed change the list directly and have to update both
 * themselves. A list that is not empty begins with a MoveTo, since drawing without a current point
 * adds one and close then does nothing. The test in contains relies on this.
 */
#include "platform/gfx/Path.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

    // The cubic that best matches a quarter circle has its control points at
    // this fraction of the radius from the ends.
    constexpr double kappa = 0.5522847498307936;

}

Path Path::rect(Rect const& r)
{
    Path path;
    if (r.isNull())
        return path;
    Rect s = r.standardized();
    path.moveTo({ s.minX(), s.minY() });
    path.lineTo({ s.maxX(), s.minY() });
    path.lineTo({ s.maxX(), s.maxY() });
    path.lineTo({ s.minX(), s.maxY() });
    path.close();
    return path;
}

Path Path::oval(Rect const& r)
{
    Path path;
    if (r.isNull())
        return path;
    Rect s = r.standardized();
    double rx = s.width() / 2, ry = s.height() / 2;
    double cx = s.midX(), cy = s.midY();
    // One cubic per quadrant, starting at the right end and going through cy + ry first. Around
    // (0, 0) with both radii 10, the first runs from (10, 0) to (0, 10) with controls (10, 5.52)
    // and (5.52, 10).
    path.moveTo({ cx + rx, cy });
    path.curveTo({ cx, cy + ry }, { cx + rx, cy + ry * kappa }, { cx + rx * kappa, cy + ry });
    path.curveTo({ cx - rx, cy }, { cx - rx * kappa, cy + ry }, { cx - rx, cy + ry * kappa });
    path.curveTo({ cx, cy - ry }, { cx - rx, cy - ry * kappa }, { cx - rx * kappa, cy - ry });
    path.curveTo({ cx + rx, cy }, { cx + rx * kappa, cy - ry }, { cx + rx, cy - ry * kappa });
    path.close();
    return path;
}

Path Path::roundedRect(Rect const& r, CornerRadii radii)
{
    if (r.isNull())
        return {};
    Rect s = r.standardized();
    // In a 100x40 rect the limit is 20, so a radius of 30 becomes 20 and two corners on a short
    // side just meet. NaN and infinite radii count as 0; std::clamp alone would let NaN through.
    double limit = std::min(s.width(), s.height()) / 2;
    auto clamp = [limit](double v) { return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, limit); };
    double tl = clamp(radii.topLeft), tr = clamp(radii.topRight), bl = clamp(radii.bottomLeft),
           br = clamp(radii.bottomRight);
    // Going through rect() gives the same elements as a plain rectangle, so the two paths compare
    // equal; the code below would add a fourth line back to the start.
    if (tl == 0 && tr == 0 && bl == 0 && br == 0)
        return rect(s);
    double x0 = s.minX(), x1 = s.maxX(), y0 = s.minY(), y1 = s.maxY();
    Path path;
    path.moveTo({ x0 + tl, y0 });
    path.lineTo({ x1 - tr, y0 });
    // A square corner needs no curve, because the lines on either side already meet there.
    if (tr > 0)
        path.curveTo({ x1, y0 + tr }, { x1 - tr + tr * kappa, y0 }, { x1, y0 + tr - tr * kappa });
    path.lineTo({ x1, y1 - br });
    if (br > 0)
        path.curveTo({ x1 - br, y1 }, { x1, y1 - br + br * kappa }, { x1 - br + br * kappa, y1 });
    path.lineTo({ x0 + bl, y1 });
    if (bl > 0)
        path.curveTo({ x0, y1 - bl }, { x0 + bl - bl * kappa, y1 }, { x0, y1 - bl + bl * kappa });
    path.lineTo({ x0, y0 + tl });
    if (tl > 0)
        path.curveTo({ x0 + tl, y0 }, { x0, y0 + tl - tl * kappa }, { x0 + tl - tl * kappa, y0 });
    path.close();
    return path;
}

Path Path::roundedRect(Rect const& r, double radius)
{
    return roundedRect(r, CornerRadii { radius, radius, radius, radius });
}

Path Path::roundedRect(Rect const& r, unsigned corners, Size radii)
{
    // The height is not used, so corners are circular. Corners 5 (top left and bottom left) with
    // width 8 give radii 8, 0, 8, 0.
    double v = radii.width;
    return roundedRect(r,
        CornerRadii { corners & RectCornerTopLeft ? v : 0, corners & RectCornerTopRight ? v : 0,
            corners & RectCornerBottomLeft ? v : 0, corners & RectCornerBottomRight ? v : 0 });
}

void Path::moveTo(Point p)
{
    m_elements.push_back({ ElementType::MoveTo, { p, {}, {} } });
    m_current = p;
    m_subpathStart = p;
}

void Path::lineTo(Point p)
{
    // The first line on an empty path thus adds two elements, a move and a line of no length, both
    // at p.
    if (!m_current)
        moveTo(p);
    m_elements.push_back({ ElementType::LineTo, { p, {}, {} } });
    m_current = p;
}

void Path::curveTo(Point end, Point control1, Point control2)
{
    // With no current point, the first control point serves as the start.
    if (!m_current)
        moveTo(control1);
    m_elements.push_back({ ElementType::CurveTo, { control1, control2, end } });
    m_current = end;
}

void Path::close()
{
    if (!m_current)
        return;
    m_elements.push_back({ ElementType::Close, {} });
    // The current point goes back to the start of the subpath, so a line added next continues from
    // there without a new MoveTo.
    m_current = m_subpathStart;
}

void Path::append(Path const& other)
{
    m_elements.insert(m_elements.end(), other.m_elements.begin(), other.m_elements.end());
    // An empty path has no current point to offer, so the one here stays. The fill rule of this
    // path is kept in either case.
    if (other.m_current) {
        m_current = other.m_current;
        m_subpathStart = other.m_subpathStart;
    }
}

Path Path::transformed(AffineTransform const& t) const
{
    Path path = *this;
    for (auto& e : path.m_elements)
        for (auto& p : e.points)
            p = t.apply(p);
    // Both points share the elements' coordinates; left behind, the next line or close would
    // continue from the old place.
    if (path.m_current)
        path.m_current = t.apply(*path.m_current);
    if (path.m_subpathStart)
        path.m_subpathStart = t.apply(*path.m_subpathStart);
    return path;
}

std::optional<Point> Path::currentPoint() const { return m_current; }

Rect Path::bounds() const
{
    // Starting from the null rect lets the first point alone set the box; a zero rect would pull
    // in the origin.
    Rect box = Rect::null();
    auto add = [&](Point p) { box = box.unionWith(Rect { p.x, p.y, 0, 0 }); };
    for (auto const& e : m_elements) {
        switch (e.type) {
        case ElementType::MoveTo:
        case ElementType::LineTo:
            add(e.points[0]);
            break;
        case ElementType::CurveTo:
            for (auto const& p : e.points)
                add(p);
            break;
        // Close has no point of its own, and its zeroed slots would stretch the box to the origin.
        case ElementType::Close:
            break;
        }
    }
    return box;
}

bool Path::contains(Point p) const
{
    // Winding number over the path flattened into lines, each subpath closed.
    int winding = 0;
    int crossings = 0;
    auto edge = [&](Point a, Point b) {
        // An end level with p counts as being on the lower-y side, so a vertex shared by two edges
        // counts once: for p.y = 5, an edge from y 0 to 5 is skipped and one from 5 to 10 is
        // taken. Horizontal edges are skipped too, which keeps the divisor below from being zero.
        if ((a.y <= p.y) == (b.y <= p.y))
            return;
        double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        // Only crossings strictly to the right of p count. In a rect from 0 to 10, a point on the
        // left side is therefore inside and one on the right side outside.
        if (x > p.x) {
            winding += b.y > a.y ? 1 : -1;
            ++crossings;
        }
    };
    std::optional<Point> start, current;
    auto closeSubpath = [&] {
        if (start && current)
            edge(*current, *start);
    };
    for (auto const& e : m_elements) {
        switch (e.type) {
        case ElementType::MoveTo:
            // A subpath left open is closed by an edge back to its start. After a Close the
            // current point is already the start, so this edge has no length and adds nothing.
            closeSubpath();
            start = current = e.points[0];
            break;
        case ElementType::LineTo:
            edge(*current, e.points[0]);
            current = e.points[0];
            break;
        case ElementType::CurveTo: {
            // The curve is tested as 24 chords, so the answer for a point very near it is
            // approximate.
            constexpr int steps = 24;
            Point from = *current;
            for (int i = 1; i <= steps; ++i) {
                double t = double(i) / steps, u = 1 - t;
                Point to {
                    u * u * u * from.x + 3 * u * u * t * e.points[0].x + 3 * u * t * t * e.points[1].x
                        + t * t * t * e.points[2].x,
                    u * u * u * from.y + 3 * u * u * t * e.points[0].y + 3 * u * t * t * e.points[1].y
                        + t * t * t * e.points[2].y,
                };
                edge(*current, to);
                current = to;
            }
            current = e.points[2];
            break;
        }
        case ElementType::Close:
            closeSubpath();
            current = start;
            break;
        }
    }
    closeSubpath();
    // For two nested rects drawn in the same direction, a point in the inner one has winding 2 and
    // 2 crossings: inside by non-zero, outside by even-odd.
    return m_evenOdd ? (crossings % 2) != 0 : winding != 0;
}

bool Path::isRect(Rect* out) const
{
    // moveTo plus three or four lines, optionally closed, along the axes.
    std::vector<Point> points;
    std::size_t i = 0;
    if (m_elements.empty() || m_elements[0].type != ElementType::MoveTo)
        return false;
    points.push_back(m_elements[i++].points[0]);
    for (; i < m_elements.size() && m_elements[i].type == ElementType::LineTo; ++i)
        points.push_back(m_elements[i].points[0]);
    if (i < m_elements.size() && m_elements[i].type == ElementType::Close)
        ++i;
    if (i != m_elements.size())
        return false;
    // A path may draw a line back to its start as well as closing; the repeated point is dropped.
    if (points.size() == 5 && points[4] == points[0])
        points.pop_back();
    if (points.size() != 4)
        return false;
    for (int k = 0; k < 4; ++k) {
        Point a = points[std::size_t(k)], b = points[std::size_t((k + 1) % 4)];
        // The comparison is exact, so a side tilted by a rounding error makes the path no
        // rectangle.
        if (a.x != b.x && a.y != b.y)
            return false;
    }
    // Sides must alternate between horizontal and vertical.
    bool firstHorizontal = points[0].y == points[1].y;
    bool secondHorizontal = points[1].y == points[2].y;
    // Without this, four points back and forth along one line would pass the loop above.
    if (firstHorizontal == secondHorizontal)
        return false;
    // The path may start at any corner and run either way, so the box comes from the extremes. On
    // every false return out is left untouched.
    double x1 = std::min({ points[0].x, points[1].x, points[2].x, points[3].x });
    double x2 = std::max({ points[0].x, points[1].x, points[2].x, points[3].x });
    double y1 = std::min({ points[0].y, points[1].y, points[2].y, points[3].y });
    double y2 = std::max({ points[0].y, points[1].y, points[2].y, points[3].y });
    if (out)
        *out = { x1, y1, x2 - x1, y2 - y1 };
    return true;
}

}
