#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageContext.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/PixelCompare.h"

#include <cairo.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ui;
using hvq::testing::area;
using hvq::testing::firstDifference;

namespace {

// A small picture of stripes and a gradient, drawn scaled up: its pixels
// depend on where the scaling lands, unlike a plain colour's.
std::shared_ptr<gfx::Image const> stripes(int seed)
{
    gfx::ImageContext context({ 37, 29 }, true, 1);
    auto& c = context.canvas();
    c.drawLinearGradient({ { 0, gfx::Color::rgba255(200, 40 + seed, 60) }, { 1, gfx::Color::rgba255(20, 90, 230) } },
        { 0, 0 }, { 37, 29 }, true, true);
    for (int x = 0; x < 37; x += 6)
        c.fill(gfx::Rect { double(x), 0, 2, 29 }, gfx::Color::white(1, 0.6));
    return context.image();
}

std::shared_ptr<View> box(gfx::Rect frame, gfx::Color color)
{
    auto v = core::make<View>(frame);
    v->setBackgroundColor(color);
    return v;
}

// A page of the kinds of things a front shows: a scrolling list of rows with
// text, pictures and rules; a translucent bar over it; a card with a
// shadow, a rounded clip and sublayers; a rotated badge.
struct Scene {
    std::shared_ptr<ScrollView> list;
    std::vector<std::shared_ptr<View>> rows;
    std::vector<std::shared_ptr<Label>> titles;
    std::shared_ptr<View> bar;
    std::shared_ptr<View> card;
    std::shared_ptr<ShapeLayer> dot;
    std::shared_ptr<View> badge;
    std::shared_ptr<View> picture;

    explicit Scene(Window& w)
    {
        w.setBackgroundColor(gfx::Color::white(0.93));
        list = core::make<ScrollView>(gfx::Rect { 0, 0, 600, 768 });
        list->setBackgroundColor(gfx::Color::whiteColor());
        list->setContentSize({ 600, 60 * 120.0 });
        w.addSubview(list);
        for (int i = 0; i < 60; ++i) {
            auto row = box({ 0, i * 120.0, 600, 120 }, i % 2 ? gfx::Color::whiteColor() : gfx::Color::white(0.97));
            auto title = core::make<Label>(gfx::Rect { 20, 16, 420, 40 });
            title->setFont(text::Font::systemFont(22));
            title->setText("Row " + std::to_string(i) + ": the council meets tonight");
            row->addSubview(title);
            auto thumb = core::make<View>(gfx::Rect { 470, 12, 110, 96 });
            thumb->layer().setContents(stripes(i));
            row->addSubview(thumb);
            row->addSubview(box({ 20, 119, 560, 0.5 }, gfx::Color::black()));
            list->addSubview(row);
            rows.push_back(row);
            titles.push_back(title);
        }
        bar = box({ 0, 0, 600, 64 }, gfx::Color::white(1, 0.9));
        bar->setAlpha(0.96);
        auto barTitle = core::make<Label>(gfx::Rect { 20, 20, 300, 30 });
        barTitle->setText("Today");
        bar->addSubview(barTitle);
        w.addSubview(bar);

        card = box({ 650, 80, 300, 260 }, gfx::Color::whiteColor());
        card->layer().setCornerRadius(14);
        card->layer().setShadowOpacity(0.4);
        card->layer().setShadowRadius(6);
        card->layer().setShadowOffset({ 0, 4 });
        w.addSubview(card);
        auto inner = core::make<View>(gfx::Rect { 0, 0, 300, 260 });
        inner->setClipsToBounds(true);
        inner->layer().setCornerRadius(14);
        inner->addSubview(box({ 0, 0, 300, 70 }, gfx::Color::rgba255(52, 132, 186)));
        card->addSubview(inner);
        dot = std::make_shared<ShapeLayer>();
        dot->setFrame({ 20, 150, 40, 40 });
        dot->setPath(gfx::Path::oval({ 0, 0, 40, 40 }));
        dot->setFillColor(gfx::Color::rgba255(168, 24, 23));
        card->layer().addSublayer(dot);
        picture = core::make<View>(gfx::Rect { 100, 120, 180, 120 });
        picture->layer().setContents(gfx::Image::filled({ 90, 60 }, gfx::Color::rgba255(230, 160, 40)));
        card->addSubview(picture);

        // A square panel's shadow is drawn in stretched bands.
        auto panel = box({ 620, 560, 360, 180 }, gfx::Color::whiteColor());
        panel->layer().setShadowOpacity(0.5);
        panel->layer().setShadowRadius(4);
        panel->layer().setShadowOffset({ 0, 3 });
        w.addSubview(panel);

        badge = box({ 700, 450, 160, 90 }, gfx::Color::rgba255(31, 116, 210));
        badge->layer().setBorderWidth(3);
        badge->layer().setBorderColor(gfx::Color::black());
        w.addSubview(badge);
    }
};

}

// After each change the kept pixels, with only the damage redrawn, are the
// pixels of a whole redraw; a change the damage misses leaves old pixels
// and fails here.
TEST(FrameRenderer, ARedrawOfTheDamageGivesThePixelsOfAWholeRedraw)
{
    struct Case {
        char const* name;
        std::function<void(Scene&)> change;
        double most; // the share of the window's pixels it may redraw
    };
    Case cases[] = {
        { "move",
            [](Scene& s) {
                s.badge->setCenter({ 760, 600 });
            },
            0.25 },
        { "hide", [](Scene& s) { s.picture->setHidden(true); }, 0.25 },
        { "alpha", [](Scene& s) { s.card->setAlpha(0.5); }, 0.25 },
        { "text", [](Scene& s) { s.titles[2]->setText("Row 2: the council has met"); }, 0.25 },
        { "colour", [](Scene& s) { s.badge->setBackgroundColor(gfx::Color::rgba255(200, 30, 30)); }, 0.25 },
        { "border", [](Scene& s) { s.badge->layer().setBorderColor(gfx::Color::rgba255(0, 160, 0)); }, 0.25 },
        { "contents",
            [](Scene& s) {
                s.picture->layer().setContents(gfx::Image::filled({ 90, 60 }, gfx::Color::black()));
            },
            0.25 },
        { "sublayer", [](Scene& s) { s.dot->setFillColor(gfx::Color::rgba255(20, 140, 40)); }, 0.25 },
        { "shadow", [](Scene& s) { s.card->layer().setShadowRadius(12); }, 0.25 },
        // The list's area is drawn again, and nothing beside it.
        { "scroll a little",
            [](Scene& s) {
                s.list->setContentOffset({ 0, 6 });
            },
            0.6 },
        { "scroll past a screen",
            [](Scene& s) {
                s.list->setContentOffset({ 0, 1900 });
            },
            1 },
        { "remove", [](Scene& s) { s.rows[1]->removeFromSuperview(); }, 0.25 },
        { "transform", [](Scene& s) { s.badge->setTransform(gfx::AffineTransform::makeRotation(0.3)); }, 0.25 },
        { "order", [](Scene& s) { s.bar->superview()->sendSubviewToBack(s.bar.get()); }, 0.25 },
        { "add",
            [](Scene& s) {
                s.card->addSubview(box({ 40, 90, 60, 20 }, gfx::Color::black()));
            },
            0.25 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ui::testing::Harness h;
        auto& w = h.window();
        Scene scene(w);
        FrameRenderer frames(2);
        auto first = frames.draw(w);
        ASSERT_TRUE(first);
        ASSERT_EQ(first.value().size(), 1u);
        EXPECT_EQ(area(first.value()), 2048.0 * 1536);
        c.change(scene);
        auto damage = frames.draw(w);
        ASSERT_TRUE(damage);
        EXPECT_FALSE(damage.value().empty());
        EXPECT_LE(area(damage.value()), 2048.0 * 1536 * c.most);
        auto whole = Renderer::render(w, { .scale = 2 });
        ASSERT_TRUE(whole);
        EXPECT_EQ(firstDifference(*frames.image(), *whole.value()), "");
        // A second frame without changes draws nothing.
        auto again = frames.draw(w);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again.value().empty());
    }
}

TEST(FrameRenderer, ScrollingFramesStayEqualToWholeRedrawsAndArePictured)
{
    ui::testing::Harness h;
    auto& w = h.window();
    Scene scene(w);
    FrameRenderer frames(2);
    ASSERT_TRUE(frames.draw(w));
    for (double y : { 40.0, 80.0, 83.5, 400.0, 2000.0, 1960.0 }) {
        SCOPED_TRACE(y);
        scene.list->setContentOffset({ 0, y });
        scene.titles[17]->setText("Row 17 at " + std::to_string(int(y)));
        ASSERT_TRUE(frames.draw(w));
        auto whole = Renderer::render(w, { .scale = 2 });
        ASSERT_TRUE(whole);
        EXPECT_EQ(firstDifference(*frames.image(), *whole.value()), "");
        // A short step on whole pixels moves what stays: the strip shown,
        // the changed row and the bar over the list are drawn.
        if (y == 80.0 || y == 1960.0) {
            EXPECT_LT(area(frames.drawnRects()), 2048.0 * 1536 / 4);
        }
    }
    auto written = Renderer::writePNG(*frames.image(), h.artifactsDirectory() + "/scrolled-frame.png");
    EXPECT_TRUE(written) << written.error().localizedDescription();
}

// A list as large as the window scrolled step by step far down and back:
// the steps move where the kept pixels start rather than the pixels, now
// and then all of them to the other end of what holds them, and every
// frame stays equal to a whole redraw.
TEST(FrameRenderer, StepsOfAListAsLargeAsTheWindowStayEqualToWholeRedraws)
{
    ui::testing::Harness h;
    auto& w = h.window();
    Scene scene(w);
    scene.list->setFrame({ 0, 0, 1024, 768 });
    FrameRenderer frames(1);
    ASSERT_TRUE(frames.draw(w));
    std::vector<double> offsets;
    for (double y = 40; y <= 1400; y += 40)
        offsets.push_back(y);
    offsets.push_back(1483);
    for (double y = 1440; y >= 0; y -= 40)
        offsets.push_back(y);
    for (double y : offsets) {
        SCOPED_TRACE(y);
        scene.list->setContentOffset({ 0, y });
        ASSERT_TRUE(frames.draw(w));
        // The strip shown and what lies over the list are drawn; a quarter
        // of the window at least is moved.
        EXPECT_LT(area(frames.drawnRects()), 1024.0 * 768 * 0.75);
        auto whole = Renderer::render(w, { .scale = 1 });
        ASSERT_TRUE(whole);
        ASSERT_EQ(firstDifference(*frames.image(), *whole.value()), "");
    }
}

TEST(FrameRenderer, ANewSizeOrInvalidateDrawsTheWholeSurface)
{
    ui::testing::Harness h;
    auto& w = h.window();
    Scene scene(w);
    FrameRenderer frames(1);
    ASSERT_TRUE(frames.draw(w));
    EXPECT_EQ(frames.pixelWidth(), 1024);
    EXPECT_EQ(frames.pixelHeight(), 768);
    frames.invalidate();
    auto again = frames.draw(w);
    ASSERT_TRUE(again);
    EXPECT_EQ(area(again.value()), 1024.0 * 768);
    w.setFrame({ 0, 0, 768, 1024 });
    auto rotated = frames.draw(w);
    ASSERT_TRUE(rotated);
    EXPECT_EQ(area(rotated.value()), 768.0 * 1024);
    EXPECT_EQ(frames.pixelWidth(), 768);
    auto whole = Renderer::render(w, { .scale = 1 });
    ASSERT_TRUE(whole);
    EXPECT_EQ(firstDifference(*frames.image(), *whole.value()), "");
}

// A view's background under a subview's opaque one is left out only where
// the subview hides every pixel of it: drawn beside the same background
// painted by a view of its own behind, the pixels are the same.
TEST(FrameRenderer, ABackgroundIsLeftOutOnlyWhereASubviewHidesAllOfIt)
{
    struct Case {
        char const* name;
        gfx::Rect child; // in the parent, whose bounds are 0,0 200x120
        double childRadius = 0, childAlpha = 1, parentRadius = 0;
        gfx::Point parentOrigin { 40, 30 };
    };
    Case const cases[] = {
        { "the same rect", { 0, 0, 200, 120 } },
        { "larger", { -10, -10, 220, 140 } },
        { "a quarter pixel in", { 0.25, 0, 200, 120 } },
        { "narrower", { 0, 0, 199.5, 120 } },
        { "rounded", { 0, 0, 200, 120 }, 8 },
        { "translucent", { 0, 0, 200, 120 }, 0, 0.99 },
        { "under a rounded parent", { 0, 0, 200, 120 }, 0, 1, 10 },
        { "the parent off whole pixels", { 0, 0, 200, 120 }, 0, 1, 0, { 40.25, 30 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](bool own) {
            ui::testing::Harness h;
            auto& w = h.window();
            w.setBackgroundColor(gfx::Color::white(0.5));
            gfx::Rect frame { c.parentOrigin, { 200, 120 } };
            auto red = gfx::Color::rgba255(220, 30, 30);
            if (!own) {
                auto behind = box(frame, red);
                behind->layer().setCornerRadius(c.parentRadius);
                w.addSubview(behind);
            }
            auto parent = core::make<View>(frame);
            parent->setBackgroundColor(own ? std::optional(red) : std::nullopt);
            parent->layer().setCornerRadius(c.parentRadius);
            auto child = box(c.child, gfx::Color::rgba255(250, 250, 240));
            child->layer().setCornerRadius(c.childRadius);
            child->setAlpha(c.childAlpha);
            parent->addSubview(child);
            w.addSubview(parent);
            auto image = Renderer::render(w, { .scale = 2 });
            EXPECT_TRUE(image);
            return image ? image.value() : nullptr;
        };
        auto own = draw(true), behind = draw(false);
        ASSERT_TRUE(own && behind);
        EXPECT_EQ(firstDifference(*own, *behind), "");
    }
}
