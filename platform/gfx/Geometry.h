#pragma once

#include <array>
#include <optional>

namespace gfx {

// Points are the unit of layout; pixels are points times the scale.
struct Point {
    double x = 0;
    double y = 0;

    constexpr bool operator==(Point const&) const = default;
    constexpr Point operator+(Point o) const { return { x + o.x, y + o.y }; }
    constexpr Point operator-(Point o) const { return { x - o.x, y - o.y }; }
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr bool operator==(Size const&) const = default;
};

// Insets measured inwards from each edge.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr bool operator==(EdgeInsets const&) const = default;
};

// A rectangle by origin and size, with the platform's rules: a negative size
// is allowed and read through standardized(); the null rect (infinite origin)
// is what an empty intersection gives, and union with it is the other rect.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s)
        : origin(o)
        , size(s)
    {
    }
    constexpr Rect(double x, double y, double width, double height)
        : origin { x, y }
        , size { width, height }
    {
    }

    static Rect null();
    static constexpr Rect zero() { return {}; }

    bool isNull() const;
    // Zero width or height, or the null rect.
    bool isEmpty() const;
    Rect standardized() const;

    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    double width() const;
    double height() const;

    // Null when the rects are apart; rects that only touch meet in a
    // zero-size rect, which intersects() does not count.
    Rect intersection(Rect const& other) const;
    bool intersects(Rect const& other) const { return !intersection(other).isEmpty(); }
    Rect unionWith(Rect const& other) const;
    // Positive dx, dy shrink; a rect made negative by it is the null rect.
    Rect inset(double dx, double dy) const;
    Rect inset(EdgeInsets const& insets) const;
    Rect offset(double dx, double dy) const;
    // The smallest rect of whole numbers holding this one.
    Rect integral() const;
    // Half-open: the max edges are outside.
    bool contains(Point p) const;
    bool contains(Rect const& other) const;

    constexpr bool operator==(Rect const&) const = default;
};

// The 2-D affine matrix [a b 0; c d 0; tx ty 1], applied to row vectors:
// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform makeScale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    static AffineTransform makeTranslation(double x, double y) { return { 1, 0, 0, 1, x, y }; }
    static AffineTransform makeRotation(double radians);

    bool isIdentity() const { return *this == identity(); }
    // First this, then other.
    AffineTransform concat(AffineTransform const& other) const;
    // Each applies the new step before this transform, as the platform's
    // CGAffineTransformScale/Translate/Rotate do.
    AffineTransform scale(double sx, double sy) const { return makeScale(sx, sy).concat(*this); }
    AffineTransform translate(double x, double y) const { return makeTranslation(x, y).concat(*this); }
    AffineTransform rotate(double radians) const { return makeRotation(radians).concat(*this); }
    // The transform itself when it cannot be inverted, as the platform answers.
    AffineTransform invert() const;
    Point apply(Point p) const;
    Size apply(Size s) const;
    // The bounding box of the transformed rect.
    Rect apply(Rect const& r) const;

    constexpr bool operator==(AffineTransform const&) const = default;
};

// The 4x4 matrix of a 3-D layer transform, row-vector convention like the
// affine one; m34 carries the perspective.
struct Transform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    static constexpr Transform3D identity() { return {}; }
    static Transform3D makeScale(double sx, double sy, double sz);
    static Transform3D makeTranslation(double tx, double ty, double tz);
    // A rotation by the angle about the axis (x, y, z); the identity for a zero axis.
    static Transform3D makeRotation(double radians, double x, double y, double z);
    static Transform3D fromAffine(AffineTransform const& t);

    bool isIdentity() const { return *this == identity(); }
    // First this, then other.
    Transform3D concat(Transform3D const& other) const;
    Transform3D scale(double sx, double sy, double sz) const { return makeScale(sx, sy, sz).concat(*this); }
    Transform3D translate(double tx, double ty, double tz) const { return makeTranslation(tx, ty, tz).concat(*this); }
    Transform3D rotate(double radians, double x, double y, double z) const
    {
        return makeRotation(radians, x, y, z).concat(*this);
    }
    // Nullopt when singular.
    std::optional<Transform3D> inverted() const;
    // The affine part when the matrix is affine in x and y; nullopt otherwise.
    std::optional<AffineTransform> affine() const;
    // The affine part read out whatever the rest holds, for drawing a 3-D
    // transform flat.
    AffineTransform affinePart() const { return { m11, m12, m21, m22, m41, m42 }; }
    // Maps (x, y, 0) with the perspective divide.
    Point apply(Point p) const;

    constexpr bool operator==(Transform3D const&) const = default;
};

}
