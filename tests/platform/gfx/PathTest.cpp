/*
 * Builds paths from the factories and by hand, then queries them for shape, containment, elements
 * and bounds without drawing anything. The tests share no state and can run in any order. Sample
 * points near corners and edges show whether a curve or a fill rule took effect.
 */
#include "platform/gfx/Path.h"

#include <gtest/gtest.h>

using namespace gfx;

TEST(Path, RectIsARectWithItsBounds)
{
    // The negative width reaches back from x = 10 to 10 - 5 = 5, so the path reports the
    // normalised origin 5 and width 5.
    auto path = Path::rect({ 10, 20, -5, 30 });
    Rect r;
    ASSERT_TRUE(path.isRect(&r));
    EXPECT_EQ(r, (Rect { 5, 20, 5, 30 }));
    EXPECT_EQ(path.bounds(), (Rect { 5, 20, 5, 30 }));
    EXPECT_TRUE(Path().bounds().isNull());
    EXPECT_TRUE(Path::rect(Rect::null()).isEmpty());

    Path drawn;
    drawn.moveTo({ 0, 0 });
    drawn.lineTo({ 0, 4 });
    drawn.lineTo({ 3, 4 });
    drawn.lineTo({ 3, 0 });
    // Only three sides are drawn. The fourth, from (3, 0) back to (0, 0), comes from close.
    drawn.close();
    ASSERT_TRUE(drawn.isRect(&r));
    EXPECT_EQ(r, (Rect { 0, 0, 3, 4 }));

    struct Case {
        char const* name;
        Path path;
    };
    Path slanted;
    slanted.moveTo({ 0, 0 });
    slanted.lineTo({ 4, 1 });
    slanted.lineTo({ 4, 4 });
    slanted.lineTo({ 0, 4 });
    slanted.close();
    Path twoRects = Path::rect({ 0, 0, 1, 1 });
    twoRects.append(Path::rect({ 5, 5, 1, 1 }));
    Path curved;
    curved.moveTo({ 0, 0 });
    // The end point comes first in the call, followed by the two control points.
    curved.curveTo({ 4, 4 }, { 4, 0 }, { 4, 2 });
    for (auto const& c : { Case { "rounded", Path::roundedRect({ 0, 0, 10, 10 }, 2) }, Case { "slanted", slanted },
             Case { "two rects", twoRects }, Case { "curve", curved }, Case { "oval", Path::oval({ 0, 0, 4, 4 }) } })
        EXPECT_FALSE(c.path.isRect()) << c.name;
    EXPECT_TRUE(Path::roundedRect({ 0, 0, 10, 10 }, 0).isRect()) << "no radius is a plain rect";
}

TEST(Path, ContainsByWindingAndEvenOdd)
{
    auto path = Path::rect({ 0, 0, 10, 10 });
    struct Case {
        Point p;
        bool inside;
    };
    for (auto c :
        { Case { { 5, 5 }, true }, Case { { 0.5, 9.5 }, true }, Case { { -1, 5 }, false }, Case { { 5, 11 }, false } })
        EXPECT_EQ(path.contains(c.p), c.inside) << c.p.x << "," << c.p.y;

    // A hole drawn the same way round fills under non-zero winding, not under even-odd.
    Path ring = Path::rect({ 0, 0, 10, 10 });
    // At (5, 5) both outlines add up to a winding number of 2: non-zero, but even. (1, 1) lies in
    // the outer one alone, so both rules fill it.
    ring.append(Path::rect({ 3, 3, 4, 4 }));
    EXPECT_TRUE(ring.contains({ 5, 5 }));
    ring.setUsesEvenOddFillRule(true);
    EXPECT_FALSE(ring.contains({ 5, 5 }));
    EXPECT_TRUE(ring.contains({ 1, 1 }));

    // An open triangle counts as closed.
    Path triangle;
    triangle.moveTo({ 0, 0 });
    triangle.lineTo({ 10, 0 });
    triangle.lineTo({ 0, 10 });
    EXPECT_TRUE(triangle.contains({ 2, 2 }));
    EXPECT_FALSE(triangle.contains({ 8, 8 }));
}

TEST(Path, RoundedCornersCutOnlyTheCornersAsked)
{
    Rect r { 0, 0, 100, 50 };
    auto top = Path::roundedRect(r, RectCornerTopLeft | RectCornerTopRight, { 20, 20 });
    EXPECT_EQ(top.bounds(), r);
    // The arc's centre is (20, 20) with radius 20. (1, 1) is about 26.9 away and cut off, while
    // (6, 6) is about 19.8 away and just inside.
    EXPECT_FALSE(top.contains({ 1, 1 })) << "top-left rounded";
    EXPECT_FALSE(top.contains({ 99, 1 })) << "top-right rounded";
    EXPECT_TRUE(top.contains({ 1, 49 })) << "bottom-left square";
    EXPECT_TRUE(top.contains({ 99, 49 })) << "bottom-right square";
    EXPECT_TRUE(top.contains({ 20, 1 }));
    EXPECT_TRUE(top.contains({ 6, 6 })) << "inside the arc";

    // Radii past half the shorter side are clamped: a capsule.
    auto capsule = Path::roundedRect(r, 1000);
    EXPECT_EQ(capsule.bounds(), r);
    EXPECT_TRUE(capsule.contains({ 50, 25 }));
    // The radius becomes 25, so the left cap is centred on (25, 25): (3, 3) is about 31 away, (2,
    // 25) only 23.
    EXPECT_FALSE(capsule.contains({ 3, 3 }));
    EXPECT_TRUE(capsule.contains({ 2, 25 }));

    auto mixed = Path::roundedRect(r, CornerRadii { 0, 10, 0, 0 });
    EXPECT_TRUE(mixed.contains({ 0.5, 0.5 }));
    EXPECT_FALSE(mixed.contains({ 99.5, 0.5 }));
}

TEST(Path, ElementsAndCurveBounds)
{
    Path path;
    path.lineTo({ 1, 1 }); // no current point: starts a subpath
    path.curveTo({ 10, 0 }, { 4, -6 }, { 8, 12 });
    path.close();
    // The first lineTo adds two elements, a move and a line to the same point. The curve and the
    // close make four.
    ASSERT_EQ(path.elements().size(), 4u);
    EXPECT_EQ(path.elements()[0].type, Path::ElementType::MoveTo);
    EXPECT_EQ(path.elements()[1].type, Path::ElementType::LineTo);
    EXPECT_EQ(path.elements()[2].type, Path::ElementType::CurveTo);
    EXPECT_EQ(path.elements()[2].points[2], (Point { 10, 0 }));
    EXPECT_EQ(path.currentPoint(), (Point { 1, 1 })) << "close returns to the subpath's start";
    // Control points count in the bounds, as on the platform.
    EXPECT_EQ(path.bounds(), (Rect { 1, -6, 9, 18 }));

    auto moved = path.transformed(AffineTransform::makeTranslation(5, 5));
    EXPECT_EQ(moved.bounds(), (Rect { 6, -1, 9, 18 }));
}
