/*
 * Does the arithmetic for rectangles and for 2D and 3D transforms. Rectangles may have negative
 * sizes, so most operations first go through standardized(), and a null rect, marked by an
 * infinite origin, stands for "no area at all". Transforms treat points as row vectors: in
 * a.concat(b), a acts first and b second, for both kinds. The 3D ones are copied into a flat array
 * of 16 for multiplying and inverting, and turn back into 2D only when nothing in them touches
 * depth or perspective.
 */
#include "platform/gfx/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gfx {

Rect Rect::null()
{
    double inf = std::numeric_limits<double>::infinity();
    return { inf, inf, 0, 0 };
}

// One infinite coordinate is enough, and the size plays no part.
bool Rect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

// A negative size is not empty, since it still covers area once standardized.
bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

// Moves the origin to the smallest corner and keeps the same area: x 10 with width -4 becomes x 6
// with width 4.
Rect Rect::standardized() const
{
    if (isNull())
        return null();
    Rect r = *this;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

double Rect::minX() const { return standardized().origin.x; }
double Rect::minY() const { return standardized().origin.y; }
double Rect::width() const { return isNull() ? 0 : std::abs(size.width); }
double Rect::height() const { return isNull() ? 0 : std::abs(size.height); }
double Rect::midX() const { return minX() + width() / 2; }
double Rect::midY() const { return minY() + height() / 2; }
double Rect::maxX() const { return minX() + width(); }
double Rect::maxY() const { return minY() + height(); }

Rect Rect::intersection(Rect const& other) const
{
    if (isNull() || other.isNull())
        return null();
    Rect a = standardized();
    Rect b = other.standardized();
    double x1 = std::max(a.minX(), b.minX());
    double x2 = std::min(a.maxX(), b.maxX());
    double y1 = std::max(a.minY(), b.minY());
    double y2 = std::min(a.maxY(), b.maxY());
    // Touching edges meet in a zero-size rect, which does not count as overlap.
    if (x2 < x1 || y2 < y1)
        return null();
    // May have zero width or height: x from 0 to 10 against x from 10 to 15 gives width 0 at x 10,
    // which is empty but not null.
    return { x1, y1, x2 - x1, y2 - y1 };
}

// Null is the neutral start for gathering a box, while a zero-size rect does stretch the result.
// DisplayList::paintBounds() relies on both when it joins glyph origins.
Rect Rect::unionWith(Rect const& other) const
{
    if (isNull())
        return other.standardized();
    if (other.isNull())
        return standardized();
    double x1 = std::min(minX(), other.minX());
    double y1 = std::min(minY(), other.minY());
    double x2 = std::max(maxX(), other.maxX());
    double y2 = std::max(maxY(), other.maxY());
    return { x1, y1, x2 - x1, y2 - y1 };
}

// Negative amounts grow the rect. Width 10 inset by 5 leaves width 0, still a rect; by 6 it would
// be -2, so the result is null.
Rect Rect::inset(double dx, double dy) const
{
    if (isNull())
        return null();
    Rect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    if (r.size.width < 0 || r.size.height < 0)
        return null();
    return r;
}

Rect Rect::inset(EdgeInsets const& insets) const
{
    // The platform's UIEdgeInsetsInsetRect: no standardizing, no null result.
    return { origin.x + insets.left, origin.y + insets.top, size.width - insets.left - insets.right,
        size.height - insets.top - insets.bottom };
}

Rect Rect::offset(double dx, double dy) const
{
    if (isNull())
        return null();
    Rect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

// Rounds outwards, so the result covers the rect: x from 0.2 to 1.5 becomes 0 to 2.
Rect Rect::integral() const
{
    if (isNull())
        return null();
    double x1 = std::floor(minX());
    double y1 = std::floor(minY());
    double x2 = std::ceil(maxX());
    double y2 = std::ceil(maxY());
    return { x1, y1, x2 - x1, y2 - y1 };
}

bool Rect::contains(Point p) const
{
    if (isNull())
        return false;
    // The far edges are left out, so a point on the border of two adjoining rects belongs to one
    // of them only.
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(Rect const& other) const
{
    if (isNull() || other.isNull())
        return false;
    // Here all edges count, so a rect contains itself.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

AffineTransform AffineTransform::makeRotation(double radians)
{
    double c = std::cos(radians);
    double s = std::sin(radians);
    // A quarter turn takes (1, 0) to (0, 1), which looks clockwise where y points down.
    return { c, s, -s, c, 0, 0 };
}

// Scaling by 2 and then concat with a move by 5 takes x to 2x + 5; the other way round it gives 2x
// + 10.
AffineTransform AffineTransform::concat(AffineTransform const& o) const
{
    return {
        a * o.a + b * o.c,
        a * o.b + b * o.d,
        c * o.a + d * o.c,
        c * o.b + d * o.d,
        tx * o.a + ty * o.c + o.tx,
        tx * o.b + ty * o.d + o.ty,
    };
}

AffineTransform AffineTransform::invert() const
{
    double det = a * d - b * c;
    // A transform that cannot be inverted comes back unchanged, with no sign of failure, so
    // callers who care must test the determinant themselves.
    if (det == 0 || !std::isfinite(det))
        return *this;
    return {
        d / det,
        -b / det,
        -c / det,
        a / det,
        (c * ty - d * tx) / det,
        (b * tx - a * ty) / det,
    };
}

Point AffineTransform::apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }

// Ignores the translation, as a size has no place; a flip gives a negative size.
Size AffineTransform::apply(Size s) const { return { a * s.width + c * s.height, b * s.width + d * s.height }; }

// Gives the upright box around the four moved corners, which after a turn is larger than the
// shape: a square of side 10 turned by 45 degrees gives a box about 14.14 wide.
Rect AffineTransform::apply(Rect const& r) const
{
    if (r.isNull())
        return Rect::null();
    Rect s = r.standardized();
    Point corners[4] = { apply(Point { s.minX(), s.minY() }), apply(Point { s.maxX(), s.minY() }),
        apply(Point { s.minX(), s.maxY() }), apply(Point { s.maxX(), s.maxY() }) };
    double x1 = corners[0].x, x2 = corners[0].x, y1 = corners[0].y, y2 = corners[0].y;
    for (auto const& p : corners) {
        x1 = std::min(x1, p.x);
        x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y);
        y2 = std::max(y2, p.y);
    }
    return { x1, y1, x2 - x1, y2 - y1 };
}

namespace {

    using Matrix = std::array<double, 16>;

    // Row by row, so element (i, j) is at i * 4 + j; fromArray() must keep the same order.
    Matrix toArray(Transform3D const& t)
    {
        return { t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24, t.m31, t.m32, t.m33, t.m34, t.m41, t.m42,
            t.m43, t.m44 };
    }

    Transform3D fromArray(Matrix const& m)
    {
        return { m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15] };
    }

}

Transform3D Transform3D::makeScale(double sx, double sy, double sz)
{
    Transform3D t;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

Transform3D Transform3D::makeTranslation(double tx, double ty, double tz)
{
    Transform3D t;
    // The move sits in the fourth row because points are rows, as apply() shows.
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

Transform3D Transform3D::makeRotation(double radians, double x, double y, double z)
{
    double length = std::sqrt(x * x + y * y + z * z);
    // An axis without a direction gives no rotation rather than a division by zero.
    if (length == 0 || !std::isfinite(length))
        return identity();
    x /= length;
    y /= length;
    z /= length;
    double c = std::cos(radians);
    double s = std::sin(radians);
    double k = 1 - c;
    Transform3D t;
    // The axis-angle formula. For the axis (0, 0, 1) the upper left part becomes c, s, -s, c, the
    // same as AffineTransform::makeRotation().
    t.m11 = x * x * k + c;
    t.m12 = x * y * k + z * s;
    t.m13 = x * z * k - y * s;
    t.m21 = y * x * k - z * s;
    t.m22 = y * y * k + c;
    t.m23 = y * z * k + x * s;
    t.m31 = z * x * k + y * s;
    t.m32 = z * y * k - x * s;
    t.m33 = z * z * k + c;
    return t;
}

Transform3D Transform3D::fromAffine(AffineTransform const& a)
{
    Transform3D t;
    t.m11 = a.a;
    t.m12 = a.b;
    t.m21 = a.c;
    t.m22 = a.d;
    t.m41 = a.tx;
    t.m42 = a.ty;
    return t;
}

Transform3D Transform3D::concat(Transform3D const& other) const
{
    Matrix a = toArray(*this);
    Matrix b = toArray(other);
    Matrix r {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = sum;
        }
    return fromArray(r);
}

// Row steps that turn m into the identity turn inv into the inverse. Taking the largest entry left
// in the column as pivot limits rounding errors, and a zero or non-finite one means there is no
// inverse.
std::optional<Transform3D> Transform3D::inverted() const
{
    // Gauss-Jordan elimination with partial pivoting.
    Matrix m = toArray(*this);
    Matrix inv = toArray(identity());
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::abs(m[row * 4 + col]) > std::abs(m[pivot * 4 + col]))
                pivot = row;
        // Kept as a copy because the division below overwrites the pivot itself.
        double p = m[pivot * 4 + col];
        if (p == 0 || !std::isfinite(p))
            return std::nullopt;
        if (pivot != col)
            for (int k = 0; k < 4; ++k) {
                std::swap(m[pivot * 4 + k], m[col * 4 + k]);
                std::swap(inv[pivot * 4 + k], inv[col * 4 + k]);
            }
        for (int k = 0; k < 4; ++k) {
            m[col * 4 + k] /= p;
            inv[col * 4 + k] /= p;
        }
        for (int row = 0; row < 4; ++row) {
            if (row == col)
                continue;
            // Also a copy: the loop sets this entry to about 0 at k == col, and the later columns
            // still need the old value.
            double f = m[row * 4 + col];
            if (f == 0)
                continue;
            for (int k = 0; k < 4; ++k) {
                m[row * 4 + k] -= f * m[col * 4 + k];
                inv[row * 4 + k] -= f * inv[col * 4 + k];
            }
        }
    }
    return fromArray(inv);
}

std::optional<AffineTransform> Transform3D::affine() const
{
    // Compared exactly, so even a rounding remnant in these fields makes the answer nullopt.
    if (m13 != 0 || m14 != 0 || m23 != 0 || m24 != 0 || m31 != 0 || m32 != 0 || m33 != 1 || m34 != 0 || m43 != 0
        || m44 != 1)
        return std::nullopt;
    return affinePart();
}

// Treats the point as lying at z = 0 and drops the resulting depth. Dividing by w gives the
// perspective: with m14 = 0.01 and m44 = 1, x = 100 has w = 2 and is halved. At w = 0 there is no
// finite image, and the undivided values are returned.
Point Transform3D::apply(Point p) const
{
    double x = p.x * m11 + p.y * m21 + m41;
    double y = p.x * m12 + p.y * m22 + m42;
    double w = p.x * m14 + p.y * m24 + m44;
    if (w == 0)
        return { x, y };
    return { x / w, y / w };
}

}
