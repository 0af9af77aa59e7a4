/*
 * Drags a finger across a window that holds a navigation controller and checks both the resulting
 * stack and the exact order of appearance and containment callbacks. Each test starts with b
 * pushed on top of a. The two probes write to one shared log, which take() drains, so a check sees
 * only what happened since the one before.
 */
#include "ControllerTestSupport.h"

#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;
using uitest::Log;

namespace {

class InteractivePopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::resetForTesting();
        nav = core::make<NavigationController>(a);
        h.window().setRootViewController(nav);
        h.runUntilIdle();
        // The unanimated push has to settle before the log is cleared, or its callbacks would turn
        // up in the first check.
        nav->pushViewController(b, false);
        h.runUntilIdle();
        log->clear();
    }
    // Appearance and containment, without loading.
    Log take()
    {
        Log kept;
        for (auto const& line : *log)
            if (line.find("Load") == std::string::npos && line.find("loadView") == std::string::npos)
                kept.push_back(line);
        log->clear();
        return kept;
    }
    void swipe(gfx::Point from, gfx::Point to, double duration)
    {
        // Distance and duration together set the speed: 195 points in 1.2 s is a slow drag of
        // about 160 points per second.
        ASSERT_TRUE(h.touches().drag(from, to, duration, 12));
        ASSERT_TRUE(h.finishTouches());
        h.runUntilIdle();
    }

    ui::testing::Harness h;
    // Must stay above a and b: members are initialized in declaration order and both probes are
    // given this log.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<uitest::Probe> a = uitest::probe("a", log);
    std::shared_ptr<uitest::Probe> b = uitest::probe("b", log);
    std::shared_ptr<NavigationController> nav;
};

}

TEST_F(InteractivePopTest, ASwipeFromTheLeftEdgePastHalfwayPops)
{
    swipe({ 5, 400 }, { 700, 400 }, 0.6);
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(take(),
        (Log { "b.willMoveToParent(nil)", "a.viewWillAppear", "b.viewWillDisappear", "b.viewDidDisappear",
            "a.viewDidAppear", "b.didMoveToParent(nil)" }));
    EXPECT_EQ(nav->interactivePopGestureRecognizer().className(), "ScreenEdgePanGestureRecognizer");

    // With one controller left the edge does nothing.
    swipe({ 5, 400 }, { 700, 400 }, 0.6);
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(take(), Log {});
}

TEST_F(InteractivePopTest, AShortSwipeIsGivenUpAndEverythingIsAsItWas)
{
    swipe({ 5, 400 }, { 200, 400 }, 1.2);
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // Both controllers get a second pair of callbacks that undoes the first. b has no
    // didMoveToParent(nil), since it never left the stack.
    EXPECT_EQ(take(),
        (Log { "b.willMoveToParent(nil)", "a.viewWillAppear", "b.viewWillDisappear", "a.viewWillDisappear",
            "a.viewDidDisappear", "b.viewWillAppear", "b.viewDidAppear" }));
    EXPECT_EQ(b->view()->window(), &h.window());
    EXPECT_EQ(ui::testing::Harness::frameInWindow(*b->view()).origin.x, 0);
    EXPECT_EQ(a->view()->superview(), nullptr);

    // Away from the edge a drag is no pop.
    swipe({ 100, 400 }, { 800, 400 }, 0.4);
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(take(), Log {});
    // And after the given-up one, a real one still works.
    swipe({ 2, 300 }, { 900, 300 }, 0.3);
    EXPECT_EQ(nav->topViewController(), a);
}
