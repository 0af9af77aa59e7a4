/*
 * Checks where a popover is placed, what its content and delegates hear, and which touches it lets
 * through. The placement function is tested by its numbers; the rest runs in a test window, with
 * popovers shown either by PopoverController or by presenting a controller in popover style.
 * Outside taps come through AppDriver or as touches on the window. The results are read from two
 * logs: one for appearance calls, shared by the probes, and one kept by the delegate.
 */
#include "ControllerTestSupport.h"

#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;
using uitest::Log;

namespace {

// One log serves both ways of showing a popover; the prefix "presentation." tells which protocol
// the call came through. A question is logged whatever the answer, so refusals leave a line too.
class RecordingPopoverDelegate : public PopoverControllerDelegate, public PopoverPresentationControllerDelegate {
public:
    bool popoverControllerShouldDismissPopover(PopoverController&) override
    {
        log.push_back("shouldDismiss");
        return allow;
    }
    void popoverControllerDidDismissPopover(PopoverController&) override { log.push_back("didDismiss"); }
    bool popoverPresentationControllerShouldDismissPopover(PopoverPresentationController&) override
    {
        log.push_back("presentation.shouldDismiss");
        return allow;
    }
    void popoverPresentationControllerDidDismissPopover(PopoverPresentationController&) override
    {
        log.push_back("presentation.didDismiss");
    }
    Log log;
    // The answer to both dismissal questions; false keeps the popover open after an outside tap.
    bool allow = true;
};

class PopoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::resetForTesting();
        h.window().setRootViewController(root);
        h.runUntilIdle();
        // Drops what root logged while loading and appearing, so the tests start with an empty
        // list.
        log->clear();
    }
    ui::testing::Harness h;
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<uitest::Probe> root = uitest::probe("root", log);
    std::shared_ptr<RecordingPopoverDelegate> delegate = std::make_shared<RecordingPopoverDelegate>();
    ui::testing::AppDriver driver;
};

}

TEST_F(PopoverTest, PlacementPicksThePermittedSideWithRoom)
{
    gfx::Rect window { 0, 0, 1024, 768 };
    auto below = placePopover({ 320, 400 }, { 500, 40, 40, 30 }, PopoverArrowDirectionAny, window);
    EXPECT_EQ(below.arrowDirection, PopoverArrowDirectionUp);
    // The popover is centred on the anchor, 520 - 160 = 360, and starts at its lower edge, 40 + 30
    // = 70. The height is the content's 400 plus 13 for the arrow.
    EXPECT_EQ(below.frame, (gfx::Rect { 360, 70, 320, 413 }));
    // Below this anchor just 768 - 730 = 38 points are left, so the popover goes above and ends at
    // the anchor's top.
    auto above = placePopover({ 320, 400 }, { 500, 700, 40, 30 }, PopoverArrowDirectionAny, window);
    EXPECT_EQ(above.arrowDirection, PopoverArrowDirectionDown);
    EXPECT_DOUBLE_EQ(above.frame.maxY(), 700);
    auto clamped = placePopover({ 320, 400 }, { 1000, 40, 20, 20 }, PopoverArrowDirectionUp, window);
    // Centred on 1010, the right edge would fall at 1170; it is held 10 points inside the window
    // instead.
    EXPECT_DOUBLE_EQ(clamped.frame.maxX(), 1014);
    auto side = placePopover({ 300, 300 }, { 10, 300, 40, 40 }, PopoverArrowDirectionLeft, window);
    EXPECT_EQ(side.arrowDirection, PopoverArrowDirectionLeft);
    // An arrow pointing left puts the popover to the right of the anchor, from 10 + 40 = 50.
    EXPECT_DOUBLE_EQ(side.frame.minX(), 50);
}

TEST_F(PopoverTest, OnlyATapOutsideTellsTheDelegate)
{
    auto content = uitest::probe("content", log);
    auto popover = std::make_shared<PopoverController>(content);
    popover->setDelegate(delegate);
    popover->setPopoverContentSize({ 300, 200 });
    popover->presentPopoverFromRect({ 100, 100, 50, 30 }, *root->view(), PopoverArrowDirectionAny, true);
    h.runUntilIdle();
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionUp);
    EXPECT_EQ(popover->popoverFrame().size, (gfx::Size { 300, 213 }));
    EXPECT_EQ(
        *log, (Log { "content.loadView", "content.viewDidLoad", "content.viewWillAppear", "content.viewDidAppear" }));

    // A dismissal from code neither asks nor tells the delegate.
    popover->dismissPopover(true);
    h.runUntilIdle();
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_TRUE(delegate->log.empty());

    popover->presentPopoverFromRect({ 100, 100, 50, 30 }, *root->view(), PopoverArrowDirectionAny, true);
    delegate->allow = false;
    // True although the delegate refuses: the result says that a popover was there to tap outside
    // of, as the false at the end shows.
    ASSERT_TRUE(driver.tapOutsidePopover());
    EXPECT_TRUE(popover->isPopoverVisible());
    delegate->allow = true;
    // A real touch outside the popover, on the window.
    ASSERT_TRUE(h.touches().tap({ 900, 600 }));
    h.finishTouches();
    EXPECT_FALSE(popover->isPopoverVisible());
    // The refused tap leaves one question; the allowed one leaves a question and the notice.
    EXPECT_EQ(delegate->log, (Log { "shouldDismiss", "shouldDismiss", "didDismiss" }));
    EXPECT_FALSE(driver.tapOutsidePopover());
}

TEST_F(PopoverTest, PassThroughViewsTakeTheirTouches)
{
    auto button = core::make<View>(gfx::Rect { 800, 500, 100, 100 });
    root->view()->addSubview(button);
    int touched = 0;
    // Counts touches whose hit view is the button itself; the tap at (850, 550) is its middle.
    h.window().setTouchObserverForTesting([&](View* hit, gfx::Point) {
        if (hit == button.get())
            ++touched;
    });
    auto popover = std::make_shared<PopoverController>(uitest::probe("content", log));
    popover->setDelegate(delegate);
    popover->setPassthroughViews({ button });
    popover->presentPopoverFromRect({ 100, 100, 50, 30 }, *root->view(), PopoverArrowDirectionAny, false);
    ASSERT_TRUE(h.touches().tap({ 850, 550 }));
    h.finishTouches();
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(touched, 1);
    EXPECT_TRUE(delegate->log.empty());
}

TEST_F(PopoverTest, APopoverStylePresentationNeedsASourceAndDismissesOnAnOutsideTap)
{
    auto content = uitest::probe("content", log);
    content->setModalPresentationStyle(ModalPresentationStyle::Popover);
    content->setPreferredContentSize({ 320, 240 });
    root->presentViewController(content, true);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "no source: refused";

    auto source = core::make<View>(gfx::Rect { 600, 50, 44, 44 });
    root->view()->addSubview(source);
    auto* presentation = content->popoverPresentationController();
    presentation->setSourceView(source);
    presentation->setSourceRect(source->bounds());
    presentation->setDelegate(delegate);
    // Clears whatever the refused attempt logged, so the list below belongs to the second one.
    log->clear();
    root->presentViewController(content, true, [&] { log->push_back("completion"); });
    h.runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), content);
    EXPECT_EQ(presentation->arrowDirection(), PopoverArrowDirectionUp);
    EXPECT_EQ(*log,
        (Log { "content.loadView", "content.viewDidLoad", "content.viewWillAppear", "content.viewDidAppear",
            "completion" }))
        << "the presenter stays on screen under a popover";
    log->clear();
    ASSERT_TRUE(driver.tapOutsidePopover());
    h.runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // root is missing from this list as well, since it did not leave the screen.
    EXPECT_EQ(*log, (Log { "content.viewWillDisappear", "content.viewDidDisappear" }));
    EXPECT_EQ(delegate->log, (Log { "presentation.shouldDismiss", "presentation.didDismiss" }));
}

// A sheet presented while a popover shows (the log-in over a comments
// popover) comes above it: the reader's taps reach the sheet, and the
// popover is still there once the sheet has gone.
TEST_F(PopoverTest, ASheetPresentedWhileAPopoverShowsGoesAboveIt)
{
    auto content = uitest::probe("content", log);
    auto popover = std::make_shared<PopoverController>(content);
    popover->setDelegate(delegate);
    popover->setPopoverContentSize({ 400, 600 });
    // By the placement arithmetic this popover spans x 310 to 710 and y 50 to 663, which covers
    // the window's centre at (512, 384).
    popover->presentPopoverFromRect({ 480, 20, 60, 30 }, *root->view(), PopoverArrowDirectionUp, false);
    h.runUntilIdle();
    ASSERT_TRUE(popover->isPopoverVisible());

    auto sheet = uitest::probe("sheet", log);
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    sheet->setPreferredContentSize({ 540, 620 });
    root->presentViewController(sheet, true);
    ASSERT_TRUE(h.runUntil([&] { return sheet->appearanceState() == ViewController::AppearanceState::Appeared; }));
    // The sheet's middle lies over the popover.
    auto middle = ui::testing::Harness::centerOf(*sheet->view());
    // Without this overlap the tap would not show which of the two is on top.
    ASSERT_TRUE(popover->popoverFrame().contains(middle));
    auto* hit = h.window().hitTest(middle, nullptr);
    ASSERT_TRUE(hit);
    // The hit may be a view inside the sheet, so a descendant counts too.
    EXPECT_TRUE(hit == sheet->view().get() || hit->isDescendantOfView(sheet->view().get()));
    ASSERT_TRUE(h.touches().tap(middle));
    ASSERT_TRUE(h.finishTouches());
    EXPECT_TRUE(popover->isPopoverVisible()) << "the tap was the sheet's";
    EXPECT_TRUE(delegate->log.empty());
    ASSERT_TRUE(h.writePNG("sheet-over-popover"));

    // root dismisses what it presented, the sheet; the popover was shown by its own controller and
    // is left alone.
    root->dismissViewController(false);
    h.runUntilIdle();
    EXPECT_FALSE(sheet->view()->window());
    EXPECT_TRUE(popover->isPopoverVisible());
}
