/*
 * Pins down the arithmetic of rects and of 2-D and 3-D transforms with small worked values. Rects
 * may have negative sizes, and a special null rect stands for "no area at all", apart from rects
 * that are merely empty. Transform tests fix the order in which steps combine and what happens
 * when there is no inverse. Results that pass through trigonometry or inversion are compared
 * within a tolerance, the others exactly.
 */
#include "platform/gfx/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace gfx;

namespace {

// Compares the stored origin and size without standardizing first, so the same area written with a
// negative width would not match.
void expectRectNear(Rect const& actual, Rect const& expected, char const* what)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9) << what;
}

void expectPointNear(Point actual, Point expected, char const* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

}

TEST(Rect, EmptinessAndNull)
{
    struct Case {
        Rect rect;
        bool empty;
        bool null;
    };
    // A negative width still describes an area, so it is not empty; a zero side is. The null rect
    // counts as empty too, but the zero rect is not null.
    Case const cases[] = {
        { { 0, 0, 10, 10 }, false, false },
        { { 5, 5, 0, 10 }, true, false },
        { { 5, 5, 10, 0 }, true, false },
        { { 0, 0, -3, 4 }, false, false },
        { Rect::zero(), true, false },
        { Rect::null(), true, true },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.rect.isEmpty(), c.empty) << c.rect.size.width << "x" << c.rect.size.height;
        EXPECT_EQ(c.rect.isNull(), c.null);
    }
}

TEST(Rect, EdgesOfStandardizedRect)
{
    // Negative sizes run back from the origin: x from 10 down to 6 and y from 20 down to 14. The
    // edge and size getters already answer for the standardized form.
    Rect r { 10, 20, -4, -6 };
    EXPECT_EQ(r.standardized(), (Rect { 6, 14, 4, 6 }));
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.midX(), 8);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.minY(), 14);
    EXPECT_EQ(r.midY(), 17);
    EXPECT_EQ(r.maxY(), 20);
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.height(), 6);
}

TEST(Rect, IntersectionAndUnion)
{
    struct Case {
        Rect a, b, intersection, unionRect;
    };
    // The fifth pair gives the first one's square from its opposite corner and must yield the same
    // results. Null swallows everything in an intersection and changes nothing in a union.
    Case const cases[] = {
        { { 0, 0, 10, 10 }, { 5, 5, 10, 10 }, { 5, 5, 5, 5 }, { 0, 0, 15, 15 } },
        { { 0, 0, 10, 10 }, { 20, 20, 5, 5 }, Rect::null(), { 0, 0, 25, 25 } },
        // Touching edges meet in a zero-width rect that does not count as overlap.
        { { 0, 0, 10, 10 }, { 10, 0, 10, 10 }, { 10, 0, 0, 10 }, { 0, 0, 20, 10 } },
        { { 0, 0, 10, 10 }, { 2, 2, 2, 2 }, { 2, 2, 2, 2 }, { 0, 0, 10, 10 } },
        { { 10, 10, -10, -10 }, { 5, 5, 10, 10 }, { 5, 5, 5, 5 }, { 0, 0, 15, 15 } },
        { Rect::null(), { 1, 2, 3, 4 }, Rect::null(), { 1, 2, 3, 4 } },
        { { 1, 2, 3, 4 }, Rect::null(), Rect::null(), { 1, 2, 3, 4 } },
    };
    for (auto const& c : cases) {
        // Whether the result is null is checked for all pairs; the values are compared only where
        // a real rect is expected.
        EXPECT_EQ(c.a.intersection(c.b).isNull(), c.intersection.isNull());
        if (!c.intersection.isNull()) {
            EXPECT_EQ(c.a.intersection(c.b), c.intersection);
        }
        EXPECT_EQ(c.a.unionWith(c.b), c.unionRect);
    }
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersects({ 5, 5, 10, 10 }));
    // Sharing an edge gives a zero-width intersection that is not null, yet intersects() says no.
    // The two cannot stand in for each other.
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersects({ 10, 0, 10, 10 }));

    // Union from the null rect collects a list of rects.
    Rect all = Rect::null();
    for (Rect r : { Rect { 5, 5, 1, 1 }, Rect { -2, 3, 1, 1 }, Rect { 4, 10, 2, 2 } })
        all = all.unionWith(r);
    // The three span x from -2 to 6 and y from 3 to 12, which makes 8 by 9. The null start adds no
    // point of its own.
    EXPECT_EQ(all, (Rect { -2, 3, 8, 9 }));
    EXPECT_TRUE(Rect::null().unionWith(Rect::null()).isNull());
}

TEST(Rect, InsetOffsetIntegral)
{
    EXPECT_EQ(Rect(0, 0, 10, 10).inset(2, 3), (Rect { 2, 3, 6, 4 }));
    EXPECT_EQ(Rect(0, 0, 10, 10).inset(-1, -1), (Rect { -1, -1, 12, 12 }));
    // Taking 6 from both sides of a width of 10 would leave -2, and the result is null instead of
    // a reversed rect.
    EXPECT_TRUE(Rect(0, 0, 10, 10).inset(6, 0).isNull());
    EXPECT_TRUE(Rect::null().inset(1, 1).isNull());
    // The insets are top, left, bottom and right: x moves by 2, y by 1, the width loses 2 + 4 and
    // the height 1 + 3.
    EXPECT_EQ(Rect(0, 0, 10, 10).inset(EdgeInsets { 1, 2, 3, 4 }), (Rect { 2, 1, 4, 6 }));
    EXPECT_EQ(Rect(1, 2, 3, 4).offset(10, -2), (Rect { 11, 0, 3, 4 }));
    EXPECT_TRUE(Rect::null().offset(1, 1).isNull());
    // Edges are rounded outwards, not the size: x from 0.5 to 2.6 becomes 0 to 3, and y from 1.2
    // to 5.1 becomes 1 to 6.
    EXPECT_EQ(Rect(0.5, 1.2, 2.1, 3.9).integral(), (Rect { 0, 1, 3, 5 }));
    EXPECT_EQ(Rect(-0.5, -0.5, 1, 1).integral(), (Rect { -1, -1, 2, 2 }));
    EXPECT_TRUE(Rect::null().integral().isNull());
}

TEST(Rect, Contains)
{
    Rect r { 0, 0, 10, 10 };
    struct Case {
        Point p;
        bool inside;
    };
    // The minimum edges belong to the rect and the maximum edges do not, so adjoining rects do not
    // both claim a point.
    for (auto c : { Case { { 0, 0 }, true }, Case { { 9.99, 5 }, true }, Case { { 10, 5 }, false },
             Case { { 5, 10 }, false }, Case { { -0.01, 5 }, false } })
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    // For a rect the far edges may coincide, so a rect contains itself even though the points on
    // those edges are outside.
    EXPECT_TRUE(r.contains(Rect { 0, 0, 10, 10 }));
    EXPECT_TRUE(r.contains(Rect { 2, 2, 3, 3 }));
    EXPECT_FALSE(r.contains(Rect { 8, 8, 3, 3 }));
    EXPECT_FALSE(Rect::null().contains(Point { 0, 0 }));
}

TEST(AffineTransform, ComposesInThePlatformsOrder)
{
    // Scale then translate, written the platform's way: each call applies its
    // step before the transform it is sent to.
    auto t = AffineTransform::identity().translate(10, 20).scale(2, 3);
    // (1, 1) is scaled to (2, 3) and then moved to (12, 23). The other order would give (22, 63).
    expectPointNear(t.apply(Point { 1, 1 }), { 12, 23 }, "scale first, then translate");
    // With concat the receiver acts first and the argument second, the reverse of how the chained
    // calls above read.
    auto u = AffineTransform::makeScale(2, 3).concat(AffineTransform::makeTranslation(10, 20));
    EXPECT_EQ(t, u);

    auto rot = AffineTransform::makeRotation(std::numbers::pi / 2);
    expectPointNear(rot.apply(Point { 1, 0 }), { 0, 1 }, "quarter turn");

    auto inverse = t.rotate(0.3).invert();
    auto round = t.rotate(0.3).concat(inverse);
    EXPECT_NEAR(round.a, 1, 1e-12);
    EXPECT_NEAR(round.b, 0, 1e-12);
    EXPECT_NEAR(round.tx, 0, 1e-12);
    EXPECT_NEAR(round.ty, 0, 1e-12);
    auto singular = AffineTransform::makeScale(0, 1);
    // With no inverse to give, the transform comes back unchanged, so a caller cannot tell failure
    // from the result alone.
    EXPECT_EQ(singular.invert(), singular);

    // The corners (2, 0) and (0, 1) turn to (0, 2) and (-1, 0), which sets the box.
    expectRectNear(rot.apply(Rect { 0, 0, 2, 1 }), { -1, 0, 1, 2 }, "bounding box");
    // A size is scaled but not moved, so the translation of 10 and 20 has no effect.
    EXPECT_EQ(t.apply(Size { 1, 1 }), (Size { 2, 3 }));
    EXPECT_TRUE(AffineTransform::identity().isIdentity());
}

TEST(Transform3D, PerspectiveAndAffinePart)
{
    Transform3D perspective;
    // A perspective term cannot be expressed in 2-D, so affine() is empty for this transform.
    perspective.m34 = -1.0 / 500;
    auto t = perspective.rotate(std::numbers::pi / 4, 0, 1, 0);
    EXPECT_FALSE(t.affine().has_value());
    EXPECT_NE(t.m34, 0);

    auto flat = Transform3D::fromAffine(AffineTransform::makeTranslation(3, 4).scale(2, 2));
    ASSERT_TRUE(flat.affine());
    EXPECT_EQ(*flat.affine(), AffineTransform::makeTranslation(3, 4).scale(2, 2));
    expectPointNear(flat.apply(Point { 1, 1 }), { 5, 6 }, "affine in 3-D");

    auto moved = Transform3D::identity().translate(1, 2, 3).scale(2, 2, 2);
    auto inverse = moved.inverted();
    ASSERT_TRUE(inverse);
    auto round = moved.concat(*inverse);
    // One is taken from each diagonal entry, so all the values listed should be zero.
    for (double v : { round.m11 - 1, round.m22 - 1, round.m33 - 1, round.m41, round.m42, round.m43 })
        EXPECT_NEAR(v, 0, 1e-12);
    // Here a missing inverse is an empty optional, unlike the 2-D invert(), which returns its
    // input.
    EXPECT_FALSE(Transform3D::makeScale(0, 1, 1).inverted());

    // A z rotation in 3-D matches the 2-D one.
    auto z = Transform3D::makeRotation(0.7, 0, 0, 1);
    ASSERT_TRUE(z.affine());
    auto a = AffineTransform::makeRotation(0.7);
    EXPECT_NEAR(z.m11, a.a, 1e-12);
    EXPECT_NEAR(z.m12, a.b, 1e-12);
    EXPECT_NEAR(z.m21, a.c, 1e-12);
    // An axis of zero length gives no direction to turn about, and the result is the identity
    // rather than a division by zero.
    EXPECT_EQ(Transform3D::makeRotation(1, 0, 0, 0), Transform3D::identity());
}
