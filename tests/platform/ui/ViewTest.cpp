/*
 * Exercises the view tree through its public calls: geometry, autoresizing, hierarchy hooks, tint,
 * layout, drawing and hit testing, then the shared screen and device objects. Small View
 * subclasses override hooks to log or count them, so a test can check both order and number. Where
 * a test needs a window or the end of a turn, a Harness supplies them: views go under its window,
 * calls mark them dirty, and runUntilIdle() lets the pending layout and drawing happen. Logs and
 * counters accumulate, so tests clear them after the setup or compare running totals.
 */
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using namespace ui;

namespace {

// Writes its hooks to a vector it only borrows. Parent and child can share one vector, which puts
// the hooks of both in a single sequence. With a null log the hooks leave no entry.
struct Recorder : View {
    using View::View;
    std::vector<std::string>* log = nullptr;
    int layouts = 0;
    void layoutSubviews() override
    {
        ++layouts;
        if (log)
            log->push_back("layout " + std::to_string(tag()));
    }
    void didAddSubview(View*) override
    {
        if (log)
            log->push_back("didAdd");
    }
    void willRemoveSubview(View*) override
    {
        if (log)
            log->push_back("willRemove");
    }
    void didMoveToSuperview() override
    {
        // Asks for the superview while the hook runs, so the entry also shows whether the link had
        // already been changed by then. The window hook below does the same.
        if (log)
            log->push_back(superview() ? "didMoveToSuperview" : "didMoveToSuperview(null)");
    }
    void didMoveToWindow() override
    {
        if (log)
            log->push_back(window() ? "didMoveToWindow" : "didMoveToWindow(null)");
    }
};

}

TEST(ViewGeometry, FrameFollowsCenterBoundsAndTransform)
{
    auto v = core::make<View>(gfx::Rect { 10, 20, 100, 50 });
    // The centre is the frame's origin plus half its size: 10 + 50 and 20 + 25.
    EXPECT_EQ(v->center(), (gfx::Point { 60, 45 }));
    EXPECT_EQ(v->bounds(), (gfx::Rect { 0, 0, 100, 50 }));
    v->setTransform(gfx::AffineTransform::makeScale(2, 2));
    // The transform acts about the centre (60, 45), which stays put. Doubled to 200 by 100, the
    // frame starts at 60 - 100 = -40 and 45 - 50 = -5, while the bounds keep their untransformed
    // size.
    EXPECT_EQ(v->frame(), (gfx::Rect { -40, -5, 200, 100 }));
    EXPECT_EQ(v->bounds().size, (gfx::Size { 100, 50 }));
    v->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi / 2));
    auto f = v->frame();
    // After a quarter turn the frame is the box around the turned view, so width and height swap.
    // The sine and cosine of a floating-point pi / 2 are not exact, hence the tolerance.
    EXPECT_NEAR(f.width(), 50, 1e-9);
    EXPECT_NEAR(f.height(), 100, 1e-9);
    EXPECT_NEAR(f.midX(), 60, 1e-9);
}

TEST(ViewGeometry, ConvertsThroughTheCommonAncestorAndScrolledBounds)
{
    ui::testing::Harness h;
    auto a = core::make<View>(gfx::Rect { 100, 100, 400, 400 });
    auto b = core::make<View>(gfx::Rect { 50, 50, 100, 100 });
    auto c = core::make<View>(gfx::Rect { 300, 10, 50, 50 });
    h.window().addSubview(a);
    a->addSubview(b);
    a->addSubview(c);
    EXPECT_EQ(b->convertPointToView({ 0, 0 }, nullptr), (gfx::Point { 150, 150 }));
    // Up from b to the shared parent: (10, 10) + (50, 50) = (60, 60). Down into c: (60, 60) -
    // (300, 10) = (-240, 50). The next check asks for the same conversion from c's side and must
    // agree.
    EXPECT_EQ(b->convertPointToView({ 10, 10 }, c.get()), (gfx::Point { -240, 50 }));
    EXPECT_EQ(c->convertPointFromView({ 10, 10 }, b.get()), (gfx::Point { -240, 50 }));
    // Moving the bounds' origin scrolls the content, as a scroll view does.
    a->setBounds({ 0, 30, 400, 400 });
    // A bounds origin of y 30 shifts the children up by 30: 100 + 50 - 30 = 120. The x value is
    // unaffected.
    EXPECT_EQ(b->convertPointToView({ 0, 0 }, nullptr), (gfx::Point { 150, 120 }));
    EXPECT_EQ(h.frameInWindow(*b), (gfx::Rect { 150, 120, 100, 100 }));
    // The bounds still start at y 30, so the middle of a in its own coordinates is (200, 30 + 200)
    // = (200, 230). That is the point that lands on the fixed centre, whatever the scale.
    a->setTransform(gfx::AffineTransform::makeScale(2, 2));
    // Scaled about a's centre (300, 300).
    EXPECT_EQ(a->convertPointToView({ 200, 230 }, nullptr), (gfx::Point { 300, 300 }));
    EXPECT_EQ(a->convertPointFromView({ 300, 300 }, nullptr), (gfx::Point { 200, 230 }));
}

TEST(ViewAutoresizing, SpreadsTheChangeOverTheFlexibleParts)
{
    struct Case {
        unsigned mask;
        gfx::Rect expected;
    };
    // Child at x 20 w 60 in a 100-wide parent that grows to 200 (right margin 20).
    Case cases[] = {
        { AutoresizingNone, { 20, 10, 60, 30 } },
        { AutoresizingFlexibleWidth, { 20, 10, 160, 30 } },
        { AutoresizingFlexibleLeftMargin, { 120, 10, 60, 30 } },
        { AutoresizingFlexibleRightMargin, { 20, 10, 60, 30 } },
        { AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin, { 70, 10, 60, 30 } },
        // 20 : 60 : 20 of the 100 extra points.
        { AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin,
            { 40, 10, 120, 30 } },
        { AutoresizingFlexibleHeight, { 20, 10, 60, 80 } },
        { AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin, { 20, 35, 60, 30 } },
    };
    // Each case needs a fresh pair, because the resize rewrites the child's frame. The height
    // grows as well, from 50 to 100, around a child at y 10 with height 30 and a bottom margin of
    // 10. A flexible height takes all 50 extra points (30 + 50 = 80); two flexible margins of 10
    // take 25 each (10 + 25 = 35). Without a vertical flag, y and height stay as they were.
    for (auto const& c : cases) {
        auto parent = core::make<View>(gfx::Rect { 0, 0, 100, 50 });
        auto child = core::make<View>(gfx::Rect { 20, 10, 60, 30 });
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The mask and the superview must both be in place before this call, since the change of
        // the parent's size is what adjusts the child.
        parent->setFrame({ 0, 0, 200, 100 });
        EXPECT_EQ(child->frame(), c.expected) << "mask " << c.mask;
    }
}

TEST(ViewHierarchy, HooksComeInThePlatformOrder)
{
    ui::testing::Harness h;
    std::vector<std::string> log;
    auto parent = core::make<Recorder>(gfx::Rect { 0, 0, 100, 100 });
    auto child = core::make<Recorder>(gfx::Rect { 0, 0, 10, 10 });
    parent->log = &log;
    child->log = &log;
    h.window().addSubview(parent);
    // Drops what the parent logged on entering the window, leaving only the hooks caused by adding
    // the child.
    log.clear();
    parent->addSubview(child);
    // The child's own two hooks come first and the parent is told last. On removal the parent is
    // told first, before the child sees its superview and window become null.
    EXPECT_EQ(log, (std::vector<std::string> { "didMoveToSuperview", "didMoveToWindow", "didAdd" }));
    log.clear();
    child->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string> { "willRemove", "didMoveToSuperview(null)", "didMoveToWindow(null)" }));
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->window(), nullptr);
}

namespace {

struct TintRecorder : View {
    using View::View;
    int notices = 0;
    void tintColorDidChange() override { ++notices; }
};

}

// A subtree moved to a new superview hears of its tint only when the tint it
// inherits there differs from the one it had, and then all of it does.
TEST(ViewHierarchy, ASubtreeHearsOfItsTintOnlyWhenTheTintItInheritsChanges)
{
    ui::testing::Harness h;
    gfx::Color const red(1, 0, 0), blue(0, 0, 1);
    auto plain = core::make<TintRecorder>(gfx::Rect { 0, 0, 100, 100 });
    auto redParent = core::make<TintRecorder>(gfx::Rect { 0, 0, 100, 100 });
    auto otherRed = core::make<TintRecorder>(gfx::Rect { 0, 0, 100, 100 });
    auto blueParent = core::make<TintRecorder>(gfx::Rect { 0, 0, 100, 100 });
    redParent->setTintColor(red);
    otherRed->setTintColor(red);
    blueParent->setTintColor(blue);
    for (auto const& v : { plain, redParent, otherRed, blueParent })
        h.window().addSubview(v);
    // No tint was set on plain, so this is the default that a view without a tinted ancestor
    // reports.
    gfx::Color const system = plain->tintColor();
    auto child = core::make<TintRecorder>(gfx::Rect { 0, 0, 10, 10 });
    auto grandchild = core::make<TintRecorder>(gfx::Rect { 0, 0, 5, 5 });
    child->addSubview(grandchild);

    struct Move {
        std::shared_ptr<TintRecorder> to;
        int notices;
        gfx::Color tint;
    };
    // The rows build on each other: each move starts from the superview of the row before, so
    // reordering them changes the expected counts. The first expects 0 because the detached child
    // already had the default tint. The third expects 0 because one red parent replaces another.
    Move const moves[] = {
        { plain, 0, system },
        { redParent, 1, red },
        { otherRed, 0, red },
        { blueParent, 1, blue },
        { plain, 1, system },
    };
    for (auto const& move : moves) {
        child->notices = grandchild->notices = 0;
        // Adds the child without removing it first; addSubview itself takes it from its former
        // superview.
        move.to->addSubview(child);
        EXPECT_EQ(child->notices, move.notices) << move.to.get();
        EXPECT_EQ(grandchild->notices, move.notices) << move.to.get();
        EXPECT_EQ(grandchild->tintColor(), move.tint);
    }
    // A view with a tint of its own hears nothing of its superview's.
    child->setTintColor(red);
    // Resets after setTintColor, so that only notices from the move below are counted. The child
    // sits under plain, so the inherited tint would go from the default to blue, but its own red
    // shields both it and the grandchild.
    child->notices = grandchild->notices = 0;
    blueParent->addSubview(child);
    EXPECT_EQ(child->notices, 0);
    EXPECT_EQ(grandchild->notices, 0);
}

TEST(ViewHierarchy, RefusesCyclesAndTreesTooDeep)
{
    auto a = core::make<View>();
    auto b = core::make<View>();
    a->addSubview(b);
    // a is already b's superview, so this would close a loop. The call is refused without an
    // exception, and both views keep the links they had.
    b->addSubview(a);
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(b->subviews().size(), 0u);

    // A chain thousands deep stops at the limit; nothing crashes.
    auto root = core::make<View>(gfx::Rect { 0, 0, 10, 10 });
    auto tip = root;
    int added = 0;
    // The count only has to exceed the limit, so that the loop ends by refusal and not by running
    // out.
    for (int i = 0; i < 3000; ++i) {
        auto next = core::make<View>(gfx::Rect { 0, 0, 10, 10 });
        tip->addSubview(next);
        // A refused view is recognised by its missing superview. tip then stays at the last view
        // that was accepted.
        if (next->superview() != tip.get())
            break;
        tip = next;
        ++added;
    }
    EXPECT_EQ(added, MaximumViewDepth);
    // Equal to the number of views added below the root, so the root itself counts as depth 0.
    EXPECT_EQ(tip->depth(), MaximumViewDepth);
}

TEST(ViewLayout, RunsAtTheEndOfTheTurnParentsFirst)
{
    ui::testing::Harness h;
    std::vector<std::string> log;
    auto parent = core::make<Recorder>(gfx::Rect { 0, 0, 100, 100 });
    auto child = core::make<Recorder>(gfx::Rect { 0, 0, 10, 10 });
    parent->setTag(1);
    child->setTag(2);
    parent->log = &log;
    child->log = &log;
    h.window().addSubview(parent);
    parent->addSubview(child);
    // Uses up the layout that building the tree asked for, so the log then starts from views that
    // need none.
    h.runUntilIdle();
    log.clear();
    // Marks the child before the parent on purpose: the parent-first order expected below then has
    // to come from the tree, not from the order of the calls.
    child->setNeedsLayout();
    parent->setNeedsLayout();
    EXPECT_TRUE(log.empty()); // not at setNeedsLayout
    h.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string> { "layout 1", "layout 2" }));

    log.clear();
    parent->setFrame({ 0, 0, 200, 100 }); // a size change dirties
    child->layoutIfNeeded(); // lays out from the outermost dirty ancestor
    // Only the parent was dirtied by the resize, so the child has no entry although the call was
    // made on it. This early pass also settles the parent, which is why the end of the turn adds
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string> { "layout 1" }));
    log.clear();
    h.runUntilIdle();
    EXPECT_TRUE(log.empty());
}

TEST(ViewLayout, ALayoutThatNeverSettlesStopsAfterEightPasses)
{
    ui::testing::Harness h;
    struct Restless : View {
        int passes = 0;
        void layoutSubviews() override
        {
            ++passes;
            // Marks the view dirty again from inside its own layout, so without a cap on passes
            // the commit would never finish.
            setNeedsLayout();
        }
    };
    auto v = core::make<Restless>();
    v->setFrame({ 0, 0, 10, 10 });
    h.window().addSubview(v);
    h.window().commit();
    // The counter is never reset, so the 8 covers everything from construction to the end of this
    // single commit.
    EXPECT_EQ(v->passes, 8);
}

TEST(ViewDisplay, DrawsOnlyInAWindowWhenVisibleAndSized)
{
    ui::testing::Harness h;
    struct Drawn : View {
        using View::View;
        int draws = 0;
        void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override
        {
            ++draws;
            canvas.fill(rect, gfx::Color::black());
        }
    };
    auto v = core::make<Drawn>(gfx::Rect { 0, 0, 10, 10 });
    h.runUntilIdle();
    // Without a window the view is not drawn, even though it has a size and is visible.
    EXPECT_EQ(v->draws, 0);
    h.window().addSubview(v);
    h.runUntilIdle();
    EXPECT_EQ(v->draws, 1);
    EXPECT_EQ(v->displayList().opsOfType<gfx::op::FillRect>().size(), 1u);
    h.runUntilIdle();
    // A second idle run with nothing marked dirty must not draw again.
    EXPECT_EQ(v->draws, 1);
    v->setHidden(true);
    v->setNeedsDisplay();
    h.runUntilIdle();
    // The request made while hidden draws nothing yet. Showing the view again then brings exactly
    // one draw, taking the total to 2.
    EXPECT_EQ(v->draws, 1);
    v->setHidden(false);
    h.runUntilIdle();
    EXPECT_EQ(v->draws, 2);
    // A size change redraws only with the Redraw content mode.
    v->setFrame({ 0, 0, 20, 20 });
    h.runUntilIdle();
    EXPECT_EQ(v->draws, 2);
    v->setContentMode(ContentMode::Redraw);
    h.runUntilIdle();
    v->setFrame({ 0, 0, 30, 30 });
    h.runUntilIdle();
    // The total rises from 2 to 4 over both steps, the switch to Redraw and the resize after it.
    // Only the sum is checked here.
    EXPECT_EQ(v->draws, 4);
}

TEST(ViewHitTest, FindsTheDeepestViewThatTakesTouches)
{
    ui::testing::Harness h;
    auto outer = core::make<View>(gfx::Rect { 100, 100, 200, 200 });
    auto inner = core::make<View>(gfx::Rect { 50, 50, 50, 50 });
    auto spill = core::make<View>(gfx::Rect { 180, 0, 100, 50 }); // half outside outer
    auto hidden = core::make<View>(gfx::Rect { 0, 150, 50, 50 });
    auto faint = core::make<View>(gfx::Rect { 60, 150, 50, 50 });
    auto off = core::make<View>(gfx::Rect { 120, 150, 50, 50 });
    auto offChild = core::make<View>(gfx::Rect { 0, 0, 50, 50 });
    h.window().addSubview(outer);
    outer->addSubview(inner);
    outer->addSubview(spill);
    outer->addSubview(hidden);
    outer->addSubview(faint);
    outer->addSubview(off);
    off->addSubview(offChild);
    hidden->setHidden(true);
    faint->setAlpha(0.005);
    off->setUserInteractionEnabled(false);
    struct Case {
        gfx::Point point;
        View* expected;
    };
    // Points are in window coordinates. For example, (160, 160) is (60, 60) in outer and (10, 10)
    // in inner, so the deeper view wins. The points over hidden, faint and off fall through to
    // outer, which lies beneath them, and a point beyond the window itself gives null.
    Case cases[] = {
        { { 160, 160 }, inner.get() },
        { { 110, 110 }, outer.get() },
        { { 290, 110 }, spill.get() },
        { { 390, 110 }, &h.window() }, // outside its superview: unreachable
        { { 110, 260 }, outer.get() }, // hidden
        { { 170, 260 }, outer.get() }, // alpha below 0.01
        { { 230, 260 }, outer.get() }, // interaction off, children too
        { { 300, 300 }, &h.window() }, // max edges are outside
        { { 2000, 10 }, nullptr },
    };
    for (auto const& c : cases)
        EXPECT_EQ(h.window().hitTest(c.point, nullptr), c.expected) << c.point.x << "," << c.point.y;
}

TEST(ViewHitTest, FollowsTransformsAndOverrides)
{
    ui::testing::Harness h;
    struct Wide : View {
        using View::View;
        bool pointInside(gfx::Point p, Event*) const override
        {
            // Reaches 100 points past the bounds on each side. For the 10 by 10 view at (400, 400)
            // that covers 300 up to 510 in the window, so (320, 320), locally (-80, -80), hits it
            // although it lies outside the frame.
            return gfx::Rect { -100, -100, 200 + bounds().width(), 200 + bounds().height() }.contains(p);
        }
    };
    auto wide = core::make<Wide>(gfx::Rect { 400, 400, 10, 10 });
    auto turned = core::make<View>(gfx::Rect { 100, 100, 100, 20 });
    // Turned about its centre (150, 110), the 100 by 20 view covers x 140 to 160 and y 60 to 160
    // in the window.
    turned->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi / 2));
    h.window().addSubview(wide);
    h.window().addSubview(turned);
    EXPECT_EQ(h.window().hitTest({ 320, 320 }, nullptr), wide.get());
    EXPECT_EQ(h.window().hitTest({ 150, 150 }, nullptr), turned.get()); // inside once turned upright
    EXPECT_EQ(h.window().hitTest({ 190, 110 }, nullptr), &h.window()); // inside only unturned
}

TEST(ScreenAndDevice, FollowTheOrientationAndSettings)
{
    ui::testing::Harness h;
    auto& screen = Screen::main();
    EXPECT_EQ(screen.bounds(), (gfx::Rect { 0, 0, 1024, 768 }));
    EXPECT_EQ(screen.scale(), 2);
    // Changes the shared screen, so the landscape size has to be checked before this line.
    screen.setInterfaceOrientation(InterfaceOrientation::Portrait);
    EXPECT_EQ(screen.bounds(), (gfx::Rect { 0, 0, 768, 1024 }));
    EXPECT_EQ(screen.fixedCoordinateSpaceBounds(), (gfx::Rect { 0, 0, 768, 1024 }));
    screen.setScale(1e9); // refused
    // An out-of-range scale is dropped, not clamped: the earlier value stays.
    EXPECT_EQ(screen.scale(), 2);
    // Left and right swap between the two enums because the interface turns against the device to
    // stay upright.
    EXPECT_EQ(deviceOrientationFor(InterfaceOrientation::LandscapeLeft), DeviceOrientation::LandscapeRight);
    EXPECT_EQ(maskFor(InterfaceOrientation::LandscapeLeft), 16u);
    auto& device = Device::current();
    EXPECT_EQ(device.userInterfaceIdiom(), UserInterfaceIdiom::Pad);
    EXPECT_EQ(device.hardwareIdentifier(), "iPad5,3");
    device.setHardwareIdentifier("iPad4,4");
    EXPECT_EQ(device.hardwareIdentifier(), "iPad4,4");
    // Two calls must give the same identifier; its actual value is left open.
    EXPECT_EQ(device.identifierForVendor(), device.identifierForVendor());
}

TEST(ScreenAndDevice, OrientationChangesArePostedOnlyWhileTheDeviceGeneratesThem)
{
    ui::testing::Harness h;
    auto& device = Device::current();
    std::vector<DeviceOrientation> heard;
    // The observer reads the orientation on delivery, so each entry is the value the device had at
    // that moment. No turn is run before the final comparison, so the posts have to arrive by
    // then.
    auto token = core::NotificationCenter::defaultCenter().addObserver(DeviceOrientationDidChangeNotification, nullptr,
        [&](core::Notification const&) { heard.push_back(device.orientation()); });
    EXPECT_FALSE(device.isGeneratingDeviceOrientationNotifications());
    device.setOrientation(DeviceOrientation::Portrait);
    EXPECT_TRUE(heard.empty()) << "not generating yet";

    // Two begins need two ends. After the first end one is still open, so the change to Portrait
    // is posted; after the second, LandscapeRight is not.
    device.beginGeneratingDeviceOrientationNotifications();
    device.beginGeneratingDeviceOrientationNotifications();
    device.setOrientation(DeviceOrientation::LandscapeLeft);
    device.setOrientation(DeviceOrientation::LandscapeLeft); // no change, nothing posted
    device.endGeneratingDeviceOrientationNotifications();
    EXPECT_TRUE(device.isGeneratingDeviceOrientationNotifications()) << "the calls nest";
    device.setOrientation(DeviceOrientation::Portrait);
    device.endGeneratingDeviceOrientationNotifications();
    device.endGeneratingDeviceOrientationNotifications(); // one end too many is ignored
    device.setOrientation(DeviceOrientation::LandscapeRight);
    EXPECT_EQ(
        heard, (std::vector<DeviceOrientation> { DeviceOrientation::LandscapeLeft, DeviceOrientation::Portrait }));
    device.beginGeneratingDeviceOrientationNotifications();
    // One begin must be enough again. Had the surplus end pushed the nesting count below zero,
    // this begin would only have brought it back to zero.
    EXPECT_TRUE(device.isGeneratingDeviceOrientationNotifications());
}
