/*
 * Drives a scroll view with synthetic touches, wheel deltas and direct calls, then compares the
 * delegate callbacks and offsets it produced with worked-out values. A Fixture ties together a
 * harness window, a 400 by 300 scroll view and a Recorder as its delegate. Touch tests set the
 * options of the scroll view and the recorder first, send a drag, call settle so that deceleration
 * can end, and only then read the recorder. The recorder's options have to be set before the drag
 * because it acts on them inside the release callback.
 */
#include "platform/ui/ScrollView.h"
#include "platform/core/Make.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Writes one line per callback; didScroll runs are folded into one entry.
struct Recorder : ScrollViewDelegate {
    std::vector<std::string> calls;
    std::vector<gfx::Point> offsets;
    std::optional<gfx::Point> newTarget;
    gfx::Point proposedTarget;
    gfx::Point velocity;
    bool decelerate = false;
    bool allowTop = true;
    bool stayPut = false;
    std::shared_ptr<View> zoomed;

    // Only neighbours are folded: a didScroll after willBeginDecelerating gets an entry of its
    // own, which is how the tests tell dragging from decelerating.
    void note(std::string s)
    {
        if (s == "didScroll" && !calls.empty() && calls.back() == "didScroll")
            return;
        calls.push_back(std::move(s));
    }
    void scrollViewDidScroll(ScrollView& s) override
    {
        // Kept for each callback, unfolded, since the tests measure the steps between frames.
        offsets.push_back(s.contentOffset());
        note("didScroll");
    }
    void scrollViewWillBeginDragging(ScrollView&) override { note("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView& s, gfx::Point v, gfx::Point& target) override
    {
        velocity = v;
        // Saved before target is overwritten below, so a test can still see what the scroll view
        // itself proposed.
        proposedTarget = target;
        if (newTarget)
            target = *newTarget;
        if (stayPut)
            target = s.contentOffset();
        note("willEndDragging");
    }
    void scrollViewDidEndDragging(ScrollView&, bool d) override
    {
        decelerate = d;
        note("didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { note("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { note("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { note("didEndScrollingAnimation"); }
    bool scrollViewShouldScrollToTop(ScrollView&) override
    {
        note("shouldScrollToTop");
        return allowTop;
    }
    void scrollViewDidScrollToTop(ScrollView&) override { note("didScrollToTop"); }
    View* viewForZoomingInScrollView(ScrollView&) override { return zoomed.get(); }
    void scrollViewDidZoom(ScrollView&) override { note("didZoom"); }
};

struct Fixture {
    ui::testing::Harness h;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> log = std::make_shared<Recorder>();
    Fixture(gfx::Size content = { 400, 3000 })
    {
        scroll = core::make<ScrollView>(gfx::Rect { 100, 100, 400, 300 });
        scroll->setContentSize(content);
        scroll->setDelegate(log);
        h.window().addSubview(scroll);
        h.runUntilIdle();
    }
    // Plays the touches out first; until the drag has been delivered the scroll view could look
    // idle and the wait would end at once. The 30 bounds the wait.
    void settle()
    {
        h.finishTouches();
        h.runUntil([&] { return !scroll->isDecelerating() && !scroll->isDragging(); }, 30);
        // The animated offset (scroll to top) ends on a timer too.
        h.advance(1);
    }
};

}

TEST(ScrollView, ADragAndReleaseGivesThePlatformsCallbackOrder)
{
    Fixture f;
    ASSERT_TRUE(f.h.touches().drag({ 300, 350 }, { 300, 150 }, 0.3, 10));
    f.settle();
    std::vector<std::string> expected { "willBeginDragging", "didScroll", "willEndDragging", "didEndDragging",
        "willBeginDecelerating", "didScroll", "didEndDecelerating" };
    EXPECT_EQ(f.log->calls, expected);
    EXPECT_TRUE(f.log->decelerate);
    // 20 points in the last 0.03 s: about 0.67 points per millisecond, upwards in content.
    EXPECT_NEAR(f.log->velocity.y, 0.667, 0.01);
    EXPECT_EQ(f.log->velocity.x, 0);
    // At the normal rate the decay carries v / (1000 ln(1/0.998)) beyond the release.
    // The pan recognizes at the first 20-point step and counts from there.
    double release = 200 - 20;
    // 1000 * -ln(0.998) is about 2.002, so the decay adds some 333 points and the target lies near
    // 180 + 333 = 513.
    EXPECT_NEAR(f.log->proposedTarget.y, release + 666.7 / (1000 * -std::log(0.998)), 3);
    EXPECT_EQ(f.scroll->contentOffset(), f.log->proposedTarget);
    // The offsets decelerate: each frame moves less than the one before.
    auto const& o = f.log->offsets;
    // The unsigned o.size() - 12 below would wrap on a short list, and o[i - 1] would run off the
    // front.
    ASSERT_GT(o.size(), 20u);
    for (std::size_t i = o.size() - 12; i + 2 < o.size(); ++i)
        EXPECT_LE(o[i + 1].y - o[i].y, o[i].y - o[i - 1].y + 1e-9);
}

TEST(ScrollView, TheDelegateMayMoveTheTargetAndASlowReleaseDoesNotDecelerate)
{
    {
        Fixture f;
        f.log->newTarget = gfx::Point { 0, 1000 };
        ASSERT_TRUE(f.h.touches().drag({ 300, 350 }, { 300, 150 }, 0.3, 10));
        f.settle();
        EXPECT_EQ(f.scroll->contentOffset(), (gfx::Point { 0, 1000 }));
        EXPECT_EQ(f.log->calls.back(), "didEndDecelerating");
    }
    {
        // A target at the release point: no deceleration at all.
        Fixture f;
        f.log->stayPut = true;
        ASSERT_TRUE(f.h.touches().drag({ 300, 350 }, { 300, 150 }, 0.3, 10));
        f.settle();
        EXPECT_FALSE(f.log->decelerate);
        EXPECT_EQ(f.log->calls,
            (std::vector<std::string> { "willBeginDragging", "didScroll", "willEndDragging", "didEndDragging" }));
    }
}

TEST(ScrollView, EdgesBounceOrStopAndTheOffsetRestsInside)
{
    struct Case {
        bool bounces;
        double minDuringDrag;
    };
    for (auto c : { Case { true, -90 }, Case { false, 0 } }) {
        Fixture f;
        f.scroll->setBounces(c.bounces);
        // Down by 180 past the top once the pan began: half as far with bouncing.
        ASSERT_TRUE(f.h.touches().drag({ 300, 150 }, { 300, 350 }, 0.3, 10));
        f.settle();
        double lowest = 0;
        for (auto p : f.log->offsets)
            lowest = std::min(lowest, p.y);
        EXPECT_NEAR(lowest, c.minDuringDrag, 1) << c.bounces;
        EXPECT_EQ(f.scroll->contentOffset(), (gfx::Point { 0, 0 })) << c.bounces;
    }
    // As wide as the scroll view and shorter than it, so neither direction has room.
    Fixture f { { 400, 100 } };
    // Nothing to scroll: the pan does not begin.
    ASSERT_TRUE(f.h.touches().drag({ 300, 350 }, { 300, 150 }, 0.3, 10));
    f.settle();
    EXPECT_TRUE(f.log->calls.empty());
}

TEST(ScrollView, PagingEndsOnAPage)
{
    struct Case {
        gfx::Point from, to;
        double duration;
        double page;
    };
    // A slow short drag falls back; a long one or a flick turns one page.
    for (auto c : { Case { { 450, 200 }, { 350, 200 }, 1.0, 0 }, Case { { 450, 200 }, { 200, 200 }, 1.0, 400 },
             Case { { 450, 200 }, { 380, 200 }, 0.1, 400 } }) {
        // Three pages of 400. The first drag covers at most 100 points, under half a page, and
        // falls back to 0; the second passes 200 even without its first step of 25; the third
        // covers only 70 but at 0.7 points per millisecond, and the speed turns the page.
        Fixture f { { 1200, 300 } };
        f.scroll->setPagingEnabled(true);
        ASSERT_TRUE(f.h.touches().drag(c.from, c.to, c.duration, 10));
        f.settle();
        EXPECT_EQ(f.scroll->contentOffset().x, c.page) << c.to.x << " " << c.duration;
        EXPECT_EQ(f.scroll->contentOffset().y, 0);
    }
}

TEST(ScrollView, ProgrammaticOffsetsScrollToTopAndZoom)
{
    Fixture f;
    f.scroll->setContentOffset({ 0, 500 });
    EXPECT_EQ(f.log->calls, std::vector<std::string> { "didScroll" });
    f.log->calls.clear();
    // Animating to the offset already held is no work: neither didScroll nor
    // didEndScrollingAnimation follows.
    f.scroll->setContentOffset({ 0, 500 }, true);
    f.h.advance(1);
    EXPECT_TRUE(f.log->calls.empty());
    f.scroll->setContentOffset({ 0, 800 }, true);
    f.h.advance(1);
    EXPECT_EQ(f.log->calls, (std::vector<std::string> { "didScroll", "didEndScrollingAnimation" }));
    EXPECT_EQ(f.scroll->contentOffset().y, 800);

    f.log->calls.clear();
    // The top is now at -64, the offset that scrollToTop has to reach.
    f.scroll->setContentInset({ 64, 0, 0, 0 });
    f.log->allowTop = false;
    EXPECT_FALSE(f.scroll->scrollToTop());
    // Found although allowTop is false: the lookup does not ask the delegate, so the log below
    // holds just the two questions from the scrollToTop calls.
    EXPECT_EQ(ScrollView::scrollViewForStatusBarTap(), f.scroll.get());
    f.log->allowTop = true;
    EXPECT_TRUE(f.scroll->scrollToTop());
    f.h.advance(1);
    EXPECT_EQ(f.scroll->contentOffset().y, -64);
    EXPECT_EQ(f.log->calls,
        (std::vector<std::string> { "shouldScrollToTop", "shouldScrollToTop", "didScroll", "didScrollToTop" }));

    // Zoom scales the delegate's view and the content with it.
    f.log->zoomed = core::make<View>(gfx::Rect { 0, 0, 400, 300 });
    f.scroll->addSubview(f.log->zoomed);
    f.scroll->setMaximumZoomScale(4);
    f.scroll->setZoomScale(2);
    EXPECT_EQ(f.scroll->zoomScale(), 2);
    // The content size follows the zoomed view, 400 by 300 times 2, and replaces the 400 by 3000
    // set earlier.
    EXPECT_EQ(f.scroll->contentSize(), (gfx::Size { 800, 600 }));
    f.scroll->setZoomScale(10);
    EXPECT_EQ(f.scroll->zoomScale(), 4);
    // The rect is in unzoomed coordinates: 400 / 200 = 300 / 150 = 2 gives the scale, and its
    // origin 100 times 2 gives the offset 200.
    f.scroll->zoomToRect({ 100, 100, 200, 150 }, false);
    EXPECT_EQ(f.scroll->zoomScale(), 2);
    EXPECT_EQ(f.scroll->contentOffset(), (gfx::Point { 200, 200 }));
}

TEST(ScrollView, TheWheelScrollsWithinTheEdges)
{
    Fixture f;
    f.scroll->scrollByWheel(0, 120);
    EXPECT_EQ(f.scroll->contentOffset().y, 120);
    f.scroll->scrollByWheel(0, 10000);
    EXPECT_EQ(f.scroll->contentOffset().y, 2700);
    // The content is just as wide as the view, so the 50 sideways has nowhere to go.
    f.scroll->scrollByWheel(50, -10000);
    EXPECT_EQ(f.scroll->contentOffset(), (gfx::Point { 0, 0 }));

    // From the window host: the innermost scroll view under the pointer that can move takes it.
    auto inner = core::make<ScrollView>(gfx::Rect { 0, 0, 400, 100 });
    inner->setContentSize({ 1200, 100 });
    f.scroll->addSubview(inner);
    // The pointer is over both views. inner's content is no taller than inner, so the vertical
    // delta passes to the outer view; after that scroll inner spans y 60 to 160 in the window and
    // still lies under the pointer for the sideways delta.
    EXPECT_TRUE(ScrollView::scrollWheelInWindow(f.h.window(), { 150, 150 }, 0, 40));
    EXPECT_EQ(f.scroll->contentOffset().y, 40);
    EXPECT_TRUE(ScrollView::scrollWheelInWindow(f.h.window(), { 150, 150 }, 60, 0));
    EXPECT_EQ(inner->contentOffset().x, 60);
    EXPECT_FALSE(ScrollView::scrollWheelInWindow(f.h.window(), { 900, 700 }, 0, 40));
}
