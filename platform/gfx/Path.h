#pragma once

#include "platform/gfx/Geometry.h"

#include <vector>

namespace gfx {

// Corners of a rect in the platform's bit values.
enum RectCorner : unsigned {
    RectCornerTopLeft = 1,
    RectCornerTopRight = 2,
    RectCornerBottomLeft = 4,
    RectCornerBottomRight = 8,
    RectCornerAllCorners = 15,
};

struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomLeft = 0;
    double bottomRight = 0;

    constexpr bool operator==(CornerRadii const&) const = default;
};

// A bezier path of move, line, cubic curve and close elements, filled by the
// non-zero winding rule unless even-odd is asked for.
class Path {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        ElementType type;
        // MoveTo and LineTo use points[0]; CurveTo is control 1, control 2, end.
        Point points[3];

        bool operator==(Element const&) const = default;
    };

    Path() = default;
    static Path rect(Rect const& r);
    static Path oval(Rect const& r);
    // Each radius is clamped to half the shorter side.
    static Path roundedRect(Rect const& r, CornerRadii radii);
    static Path roundedRect(Rect const& r, double radius);
    // The corners named get radii.width, the others stay square.
    static Path roundedRect(Rect const& r, unsigned corners, Size radii);

    void moveTo(Point p);
    // A line or curve without a current point starts a subpath there.
    void lineTo(Point p);
    void curveTo(Point end, Point control1, Point control2);
    void close();
    void append(Path const& other);
    Path transformed(AffineTransform const& t) const;

    std::vector<Element> const& elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }
    std::optional<Point> currentPoint() const;

    // The box of every point, control points included, as the platform's
    // path bounds; the null rect for an empty path.
    Rect bounds() const;
    bool contains(Point p) const;
    // When the path is exactly one axis-aligned rectangle.
    bool isRect(Rect* rect = nullptr) const;

    bool usesEvenOddFillRule() const { return m_evenOdd; }
    void setUsesEvenOddFillRule(bool evenOdd) { m_evenOdd = evenOdd; }

    bool operator==(Path const&) const = default;

private:
    std::vector<Element> m_elements;
    std::optional<Point> m_current;
    std::optional<Point> m_subpathStart;
    bool m_evenOdd = false;
};

}
