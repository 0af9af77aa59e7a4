/*
 * Renders small view trees to images and compares single pixels with values that can be worked out
 * by hand. The usual path is to build a white window, add coloured views, call Renderer::render()
 * and read pixels, whose coordinates are points times the scale. A render gives either an image or
 * an error, and the error codes have a test of their own. The sample tree goes through the harness
 * instead, and its PNG is decoded again.
 */
#include "platform/ui/Renderer.h"
#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace ui;

namespace {

gfx::Pixel px(gfx::Image const& image, int x, int y) { return image.pixel(x, y); }

std::shared_ptr<Window> whiteWindow(gfx::Size size)
{
    auto w = core::make<Window>(gfx::Rect { { 0, 0 }, size });
    w->setBackgroundColor(gfx::Color::whiteColor());
    w->setHidden(false);
    return w;
}

std::shared_ptr<View> box(gfx::Rect frame, gfx::Color color)
{
    auto v = core::make<View>(frame);
    v->setBackgroundColor(color);
    return v;
}

constexpr gfx::Pixel white { 255, 255, 255, 255 };
constexpr gfx::Pixel black { 0, 0, 0, 255 };
constexpr gfx::Pixel red { 255, 0, 0, 255 };

}

// At scale 2 the line from y 2 to 2.5 runs from device row 4 up to row 5, which is row 4 alone.
// Rows 3 and 5 must stay pure white, so a line smeared by antialiasing fails.
TEST(Renderer, AHairlineAtScaleTwoCoversExactlyOneDeviceRow)
{
    ui::testing::Harness h;
    auto w = whiteWindow({ 8, 8 });
    w->addSubview(box({ 0, 2, 8, 0.5 }, gfx::Color::black()));
    auto image = Renderer::render(*w, { .scale = 2 });
    ASSERT_TRUE(image);
    auto& img = *image.value();
    ASSERT_EQ(img.pixelSize(), (gfx::PixelSize { 16, 16 }));
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(px(img, x, 3), white);
        EXPECT_EQ(px(img, x, 4), black);
        EXPECT_EQ(px(img, x, 5), white);
    }
}

TEST(Renderer, ARoundedClipCutsTheCornersOfItsSubviews)
{
    ui::testing::Harness h;
    auto w = whiteWindow({ 20, 20 });
    auto clip = core::make<View>(gfx::Rect { 0, 0, 20, 20 });
    // Radius 10 on a 20 point square makes a circle around (10, 10). The centre of pixel (0, 0)
    // lies about 13.4 from there, outside; that of (10, 1) lies about 8.5 away, inside.
    clip->layer().setCornerRadius(10);
    clip->setClipsToBounds(true);
    clip->addSubview(box({ 0, 0, 20, 20 }, gfx::Color(1, 0, 0)));
    w->addSubview(clip);
    auto image = Renderer::render(*w, { .scale = 1 });
    ASSERT_TRUE(image);
    auto& img = *image.value();
    EXPECT_EQ(px(img, 0, 0), white); // outside the circle
    EXPECT_EQ(px(img, 19, 19), white);
    EXPECT_EQ(px(img, 10, 10), red);
    EXPECT_EQ(px(img, 10, 1), red); // the edge's middle stays
    EXPECT_EQ(px(img, 1, 10), red);
    // Without the clip the corner is red.
    clip->setClipsToBounds(false);
    // The radius is still set, but without clipping it does not cut the subview.
    auto unclipped = Renderer::render(*w, { .scale = 1 });
    EXPECT_EQ(px(*unclipped.value(), 0, 0), red);
}

// The group is drawn as a whole and then blended at 0.5. Were the boxes blended one by one, the
// overlap would come out near (128, 64, 191), with red showing through, and the middle check would
// fail.
TEST(Renderer, AnAlphaGroupBlendsItsSubtreeOnce)
{
    ui::testing::Harness h;
    auto w = whiteWindow({ 30, 10 });
    auto group = core::make<View>(gfx::Rect { 0, 0, 30, 10 });
    group->setAlpha(0.5);
    group->addSubview(box({ 0, 0, 20, 10 }, gfx::Color(1, 0, 0)));
    group->addSubview(box({ 10, 0, 20, 10 }, gfx::Color(0, 0, 1)));
    w->addSubview(group);
    auto image = Renderer::render(*w, { .scale = 1 });
    ASSERT_TRUE(image);
    auto& img = *image.value();
    // Half of 255 is 127.5, so a channel may round either way; alpha is not compared.
    auto near = [](gfx::Pixel p, gfx::Pixel q) {
        return std::abs(p.red - q.red) <= 1 && std::abs(p.green - q.green) <= 1 && std::abs(p.blue - q.blue) <= 1;
    };
    // Red alone, at half strength over white.
    EXPECT_TRUE(near(px(img, 5, 5), { 255, 128, 128, 255 }));
    // The overlap shows blue only: red under it is hidden inside the group.
    EXPECT_TRUE(near(px(img, 15, 5), { 128, 128, 255, 255 }));
    EXPECT_TRUE(near(px(img, 25, 5), { 128, 128, 255, 255 }));
}

TEST(Renderer, BordersSitInsideTheBoundsAndShadowsBeneath)
{
    ui::testing::Harness h;
    auto w = whiteWindow({ 20, 20 });
    auto v = box({ 5, 5, 10, 10 }, gfx::Color::whiteColor());
    v->layer().setBorderWidth(1);
    v->layer().setBorderColor(gfx::Color::black());
    v->layer().setShadowOpacity(1);
    // Radius 0 gives the shadow a hard edge, so its pixels can be compared exactly: the box covers
    // 5 to 14, the shadow 7 to 16. No shadow colour is set, and the check at (16, 16) expects
    // black by default.
    v->layer().setShadowRadius(0);
    v->layer().setShadowOffset({ 2, 2 });
    w->addSubview(v);
    auto image = Renderer::render(*w, { .scale = 1 });
    ASSERT_TRUE(image);
    auto& img = *image.value();
    EXPECT_EQ(px(img, 5, 5), black); // the border's first pixel row and column are inside
    EXPECT_EQ(px(img, 14, 10), black);
    EXPECT_EQ(px(img, 6, 6), white);
    EXPECT_EQ(px(img, 4, 4), white);
    EXPECT_EQ(px(img, 16, 16), black); // the shadow, offset by 2
    EXPECT_EQ(px(img, 6, 16), white); // the shadow starts at x 7
}

// A large rectangle's shadow is drawn in slices from a small one; it must
// match the shadow blurred at full size, which a path of the same rectangle
// with one more (collinear) point still gets.
TEST(Renderer, ALargeRectanglesShadowMatchesTheFullBlur)
{
    // Draws the same box in a fresh harness per call. With sliced false it sets the path that
    // takes the full blur; the path is in the layer's own space, so it runs from (0, 0) to (200,
    // 160) wherever the box lies.
    auto render = [](bool sliced) {
        ui::testing::Harness h;
        auto w = whiteWindow({ 320, 240 });
        auto v = box({ 60, 40, 200, 160 }, gfx::Color::whiteColor());
        v->layer().setShadowColor(gfx::Color::black());
        v->layer().setShadowOpacity(0.5);
        v->layer().setShadowRadius(5);
        v->layer().setShadowOffset({ 3, -2 });
        if (!sliced) {
            gfx::Path same;
            same.moveTo({ 0, 0 });
            same.lineTo({ 100, 0 });
            same.lineTo({ 200, 0 });
            same.lineTo({ 200, 160 });
            same.lineTo({ 0, 160 });
            same.close();
            v->layer().setShadowPath(same);
        }
        w->addSubview(v);
        return Renderer::render(*w, { .scale = 2 }).value();
    };
    auto sliced = render(true);
    auto full = render(false);
    ASSERT_EQ(sliced->pixelSize().width, full->pixelSize().width);
    // Holds the largest difference found in a colour channel over 640 x 480 pixels, the window's
    // 320 x 240 at scale 2.
    int worst = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            auto a = px(*sliced, x, y), b = px(*full, x, y);
            worst = std::max({ worst, std::abs(int(a.red) - int(b.red)), std::abs(int(a.green) - int(b.green)),
                std::abs(int(a.blue) - int(b.blue)) });
        }
    EXPECT_LE(worst, 2);
    // And there is a shadow: darker beside the edge than far from it.
    EXPECT_LT(px(*sliced, 2 * 262, 2 * 120).red, 250);
    // The shadow's edge lies at 260 + 3 = 263. Point 262 is beside the box but within the shadow;
    // 300 is 37 points past it, where a blur of radius 5 no longer reaches.
    EXPECT_EQ(px(*sliced, 2 * 300, 2 * 120).red, 255);
}

// A million points at scale 2 asks for 2,000,000 pixels a side. The refusal comes back as an error
// value, and a window of no size has its own code, so callers can tell the two apart.
TEST(Renderer, RefusesAnAbsurdImageSizeWithAClearError)
{
    ui::testing::Harness h;
    auto w = whiteWindow({ 1e6, 1e6 });
    auto image = Renderer::render(*w, { .scale = 2 });
    ASSERT_FALSE(image);
    EXPECT_TRUE(image.error().is(RendererErrorDomain, RendererErrorTooLarge));
    auto empty = whiteWindow({ 0, 0 });
    auto nothing = Renderer::render(*empty);
    ASSERT_FALSE(nothing);
    EXPECT_TRUE(nothing.error().is(RendererErrorDomain, RendererErrorEmpty));
}

TEST(Renderer, ContentModesPlaceTheImage)
{
    gfx::Rect b { 0, 0, 100, 50 };
    gfx::Size image { 20, 10 };
    EXPECT_EQ(Renderer::contentRect(ContentMode::ScaleToFill, image, b), b);
    // Fit takes the smaller of the scales 10 and 5, giving 50 x 50 with (100 - 50) / 2 = 25 on the
    // left.
    EXPECT_EQ(Renderer::contentRect(ContentMode::ScaleAspectFit, { 10, 10 }, b), (gfx::Rect { 25, 0, 50, 50 }));
    // Fill takes the larger scale, 10, so the 100 x 100 result overhangs by 25 above and below.
    EXPECT_EQ(Renderer::contentRect(ContentMode::ScaleAspectFill, { 10, 10 }, b), (gfx::Rect { 0, -25, 100, 100 }));
    // The remaining modes keep the image's size and share out the free 80 x 40: half of it for
    // centring, the whole for the far edges.
    EXPECT_EQ(Renderer::contentRect(ContentMode::Center, image, b), (gfx::Rect { 40, 20, 20, 10 }));
    EXPECT_EQ(Renderer::contentRect(ContentMode::Top, image, b), (gfx::Rect { 40, 0, 20, 10 }));
    EXPECT_EQ(Renderer::contentRect(ContentMode::TopLeft, image, b), (gfx::Rect { 0, 0, 20, 10 }));
    EXPECT_EQ(Renderer::contentRect(ContentMode::BottomRight, image, b), (gfx::Rect { 80, 40, 20, 10 }));
}

TEST(Renderer, ASampleTreeRendersToAPNG)
{
    ui::testing::Harness h;
    auto& w = h.window();
    w.setBackgroundColor(gfx::Color::white(0.95));
    auto card = box({ 40, 40, 300, 200 }, gfx::Color::whiteColor());
    card->layer().setCornerRadius(12);
    card->layer().setShadowOpacity(0.4);
    card->layer().setShadowRadius(6);
    card->layer().setShadowOffset({ 0, 4 });
    w.addSubview(card);
    auto band = box({ 0, 0, 300, 60 }, gfx::Color::rgba255(52, 132, 186));
    card->addSubview(band);
    card->setClipsToBounds(true);
    auto gradient = std::make_shared<GradientLayer>();
    gradient->setFrame({ 20, 80, 260, 40 });
    gradient->setColors({ gfx::Color::rgba255(197, 43, 3), gfx::Color::rgba255(255, 228, 56) });
    gradient->setStartPoint({ 0, 0.5 });
    gradient->setEndPoint({ 1, 0.5 });
    card->layer().addSublayer(gradient);
    auto shape = std::make_shared<ShapeLayer>();
    shape->setFrame({ 20, 140, 40, 40 });
    shape->setPath(gfx::Path::oval({ 0, 0, 40, 40 }));
    shape->setFillColor(gfx::Color::rgba255(168, 24, 23));
    card->layer().addSublayer(shape);
    auto bordered = box({ 400, 40, 200, 120 }, gfx::Color::white(1, 0.6));
    bordered->layer().setBorderWidth(3);
    bordered->layer().setBorderColor(gfx::Color::rgba255(31, 116, 210));
    bordered->layer().setCornerRadius(20);
    bordered->setTransform(gfx::AffineTransform::makeRotation(0.15));
    w.addSubview(bordered);
    auto hairline = box({ 40, 300, 560, 0.5 }, gfx::Color::black());
    w.addSubview(hairline);
    auto path = h.writePNG("sample-tree");
    ASSERT_TRUE(path) << path.error().localizedDescription();
    EXPECT_TRUE(std::filesystem::exists(path.value()));
    // Reading the file back shows that it holds an image, not just that the path exists. The size
    // is the window's 1024 x 768 at scale 2.
    auto written = gfx::Image::decode(core::readFile(path.value()).value());
    ASSERT_TRUE(written);
    EXPECT_EQ(written.value()->pixelSize(), (gfx::PixelSize { 2048, 1536 }));
}

// A view shrunk to no area shows nothing of what it drew when it had one
// (a reused cell's emptied label), and draws again once it has a size.
TEST(Renderer, AViewWithoutAreaShowsNoneOfItsDrawing)
{
    // Because the drawing ignores the bounds, an empty picture can come just from the renderer
    // withholding it.
    struct Ink : View {
        using View::View;
        // Always the same 100 x 20 points, whatever the bounds.
        void drawRect(gfx::Rect, gfx::Canvas& canvas) override
        {
            canvas.fill(gfx::Rect { 0, 0, 100, 20 }, gfx::Color::black());
        }
    };
    ui::testing::Harness h;
    auto w = whiteWindow({ 120, 40 });
    auto ink = core::make<Ink>(gfx::Rect { 10, 10, 100, 20 });
    w->addSubview(ink);
    auto inked = [&] {
        auto image = Renderer::render(*w, { .scale = 1 });
        EXPECT_TRUE(image);
        int dark = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                dark += image && image.value()->pixel(x, y).red < 128;
        return dark;
    };
    EXPECT_EQ(inked(), 100 * 20);
    ink->setFrame({ 10, 10, 0, 0 });
    EXPECT_EQ(inked(), 0);
    // Asks for a new drawing at zero size, so neither the old drawing nor a fresh one may show.
    ink->setNeedsDisplay();
    EXPECT_EQ(inked(), 0);
    ink->setFrame({ 10, 10, 100, 20 });
    EXPECT_EQ(inked(), 100 * 20);
}

TEST(Renderer, ANavigationBarWidenedDrawsItsBackdropAcrossTheNewWidth)
{
    ui::testing::Harness h;
    auto w = whiteWindow({ 400, 60 });
    auto bar = core::make<NavigationBar>();
    bar->setBarTintColor(gfx::Color::black());
    bar->setFrame({ 0, 0, 200, NavigationBar::Height });
    w->addSubview(bar);
    // Renders anew per call and reads one pixel at y 20; a failed render is reported and gives
    // white.
    auto at = [&](int x) {
        auto image = Renderer::render(*w, { .scale = 1 });
        EXPECT_TRUE(image);
        return image ? px(*image.value(), x, 20) : white;
    };
    // Rendering here, while the bar is 200 wide, has it drawn once at the old width; a backdrop
    // kept from then would leave x 300 white in the last check.
    EXPECT_EQ(at(300), white);
    // As when the screen turns: the controller gives its bar the new width.
    bar->setFrame({ 0, 0, 400, NavigationBar::Height });
    EXPECT_EQ(at(300), black);
}
