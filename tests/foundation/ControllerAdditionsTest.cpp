/*
 * Runs controllers, alerts, overlays and collection cells mostly against a harness window, and
 * checks which controller is in front, what is on screen and who holds a child controller.
 * Presentations, dismissals and taps are finished by running the harness until idle or finishing
 * its touches, and results are read after that. Application::shared() is common state that some
 * tests change, through its delegate or its status bar.
 */
#include "foundation/HVQAlertView.h"
#include "foundation/HVQChildViewControllerCollectionCell.h"
#include "foundation/HVQOverlayViewController.h"
#include "foundation/HVQPopoverController.h"
#include "foundation/ViewControllerAdditions.h"
#include "platform/core/Make.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Hands the application a window to work with, because
// viewControllerForPresentingModalViewController() takes no window argument. It shares ownership
// of the window with the harness.
class WindowDelegate : public ApplicationDelegate {
public:
    explicit WindowDelegate(std::shared_ptr<Window> window)
        : m_window(std::move(window))
    {
    }
    std::shared_ptr<Window> window() const override { return m_window; }

private:
    std::shared_ptr<Window> m_window;
};

}

TEST(ControllerAdditions, TheFrontMostControllerFollowsThePresentedChain)
{
    ui::testing::Harness h;
    auto delegate = std::make_shared<WindowDelegate>(h.windowHandle());
    Application::shared().setDelegate(delegate);
    // A window without a root controller has no front-most controller, and the answer is null.
    EXPECT_EQ(frontMostViewController(h.window()), nullptr);
    auto root = core::make<ViewController>();
    h.window().setRootViewController(root);
    h.runUntilIdle();
    EXPECT_EQ(frontMostViewController(h.window()), root);
    auto sheet = core::make<ViewController>();
    // Each presentation is settled before the next one starts, which builds the chain root, sheet,
    // top. The front-most controller is the last link of that chain.
    root->presentViewController(sheet, false);
    h.runUntilIdle();
    auto top = core::make<ViewController>();
    sheet->presentViewController(top, false);
    h.runUntilIdle();
    EXPECT_EQ(frontMostViewController(h.window()), top);
    EXPECT_EQ(viewControllerForPresentingModalViewController(), top);
    // With top gone, sheet is the end of the chain again and can present the popover.
    top->dismissViewController(false);
    h.runUntilIdle();

    // A controller in a popover gives way to its presenter.
    auto source = core::make<View>(gfx::Rect { 10, 10, 40, 40 });
    sheet->view()->addSubview(source);
    auto popover = core::make<ViewController>();
    // The style and the source view are set before presenting, so that the popover has something
    // to be anchored to when it appears.
    popover->setModalPresentationStyle(ModalPresentationStyle::Popover);
    popover->popoverPresentationController()->setSourceView(source);
    sheet->presentViewController(popover, false);
    h.runUntilIdle();
    EXPECT_EQ(frontMostViewController(h.window()), popover);
    // Here the two queries differ: frontMostViewController() reports the popover itself, while
    // this one answers with the controller below it and also has the popover dismissed. That side
    // effect shows in the null presentedViewController() once the harness is idle.
    EXPECT_EQ(viewControllerForPresentingModalViewController(), sheet);
    h.runUntilIdle();
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
}

TEST(ControllerAdditions, StatusBarOrientationAndBackgroundQueries)
{
    ui::testing::Harness h;
    EXPECT_DOUBLE_EQ(statusBarHeight(), 20);
    Application::shared().setStatusBarHidden(true);
    EXPECT_DOUBLE_EQ(statusBarHeight(), 20) << "a hidden status bar still answers 20";
    EXPECT_EQ(interfaceOrientationBasedOnTraitCollection(), InterfaceOrientation::LandscapeLeft);
    ui::testing::AppDriver driver;
    // The driver has to launch the application before it can send it to the background, and the
    // query is checked on both sides of that change.
    ASSERT_TRUE(driver.launch());
    EXPECT_FALSE(isApplicationInBackground());
    ASSERT_TRUE(driver.background());
    EXPECT_TRUE(isApplicationInBackground());
}

TEST(HVQAlertViewFactory, AlertsCarryTheirTextsAndAreNotShown)
{
    ui::testing::Harness h;
    struct Row {
        std::shared_ptr<AlertView> alert;
        std::string title;
        std::string message;
    };
    std::string none = "No Internet Connection";
    // The offline alerts share one title and differ in their message, while the demo alert has an
    // empty title and carries its text in the message.
    Row rows[] = {
        { HVQAlertView::offlineInternetRequiredAlertView(), none,
            "An Internet connection is required. Please connect to the Internet and try again." },
        { HVQAlertView::offlineAlertView(), none, "An Internet connection is required to use this function." },
        { HVQAlertView::offlineSlideShowAlertView(), none, "An Internet connection is required to view slide shows." },
        { HVQAlertView::offlineVideoAlertView(), none, "An Internet connection is required to view videos." },
        { HVQAlertView::offlineEmptySectionAlertView(), none,
            "An Internet connection is required to view this section." },
        { HVQAlertView::alertAppleDemoWithOKButton(), "", "Feature not enabled for this demo" },
        { HVQAlertView::alertWithOKButtonAndTitle("Saved", "In your list."), "Saved", "In your list." },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(row.alert->title(), row.title);
        EXPECT_EQ(row.alert->message(), row.message);
        EXPECT_EQ(row.alert->numberOfButtons(), 1);
        EXPECT_EQ(row.alert->buttonTitleAtIndex(0), "OK");
        // The single OK button at index 0 is also the cancel button.
        EXPECT_EQ(row.alert->cancelButtonIndex(), 0);
        // The delegate is held weakly, and a failed lock() shows that none is set.
        EXPECT_FALSE(row.alert->delegate().lock());
    }
    auto custom = HVQAlertView::alertWithTitle("Sign in", "Again?", {}, "Not now", std::string("Sign In"), 7);
    EXPECT_EQ(custom->tag(), 7);
    // This alert has a cancel button as well, so the index of the other button is asked for
    // instead of assumed.
    EXPECT_EQ(custom->buttonTitleAtIndex(custom->firstOtherButtonIndex()), "Sign In");
    // Pending work is run before counting, so an alert whose display had merely been put off would
    // be noticed too.
    h.runUntilIdle();
    EXPECT_EQ(ui::testing::Alerts::count(), 0u) << "the factory never shows";
    custom->show();
    h.runUntilIdle();
    EXPECT_EQ(ui::testing::Alerts::top()->alertTitle(), "Sign in");
}

TEST(HVQOverlayViewController, ATapOnTheDimmedBackgroundRunsTheActionAndTheEditionChoiceDismisses)
{
    ui::testing::Harness h;
    auto root = core::make<ViewController>();
    h.window().setRootViewController(root);
    h.runUntilIdle();
    auto child = core::make<ViewController>();
    // The preferred size decides the frame checked below. Centred on (512, 384), a 300 by 200
    // child starts at 512 - 150 = 362 and 384 - 100 = 284.
    child->setPreferredContentSize({ 300, 200 });
    auto overlay = core::make<HVQOverlayViewController>(child);
    // The overlay takes the child in when it is constructed, before it is presented.
    EXPECT_EQ(overlay->childViewControllers().front(), child);
    int taps = 0;
    overlay->setTapAction([&] { ++taps; });
    overlay->presentFromViewController(*root, true);
    h.runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), overlay);
    EXPECT_FALSE(root->view()->isHidden()) << "the presenter shows through the dimming";
    EXPECT_EQ(ui::testing::Harness::frameInWindow(*child->view()), (gfx::Rect { 362, 284, 300, 200 }));
    // The point (50, 50) lies outside the child, which covers x from 362 to 662 and y from 284 to
    // 484, so the tap counts. The next tap hits the middle of the child and must leave the counter
    // at 1.
    ASSERT_TRUE(h.touches().tap({ 50, 50 }));
    h.finishTouches();
    EXPECT_EQ(taps, 1);
    ASSERT_TRUE(h.touches().tap({ 512, 384 }));
    h.finishTouches();
    EXPECT_EQ(taps, 1) << "a tap on the child is the child's";
    ASSERT_TRUE(h.writePNG("overlay"));
    // Reporting an edition choice to the overlay is enough to dismiss it; the test makes no
    // dismiss call of its own.
    overlay->didFinishEditionSelectionWithEdition(1);
    h.runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), nullptr);

    auto popover = std::make_shared<HVQPopoverController>(core::make<ViewController>());
    auto pass = core::make<View>(gfx::Rect { 0, 0, 10, 10 });
    popover->setPassthroughViews({ pass });
    EXPECT_EQ(popover->passthroughViews().size(), 1u);
}

TEST(ChildViewControllerCell, ACellThatLostItsChildToAnotherLeavesItShowingThere)
{
    auto parent = core::make<ui::ViewController>();
    auto child = core::make<ui::ViewController>();
    auto first = core::make<HVQChildViewControllerCollectionCell>(gfx::Rect { 0, 0, 300, 600 });
    auto second = core::make<HVQChildViewControllerCollectionCell>(gfx::Rect { 0, 0, 300, 600 });
    first->setParentViewController(parent);
    // Setting the child puts its view into the cell's content view at once, without a layout pass
    // or a run of the event loop.
    first->setChildViewController(child);
    EXPECT_EQ(child->view()->superview(), &first->contentView());
    // A reload hands the ad to a fresh cell before the old one is reused.
    second->setParentViewController(parent);
    second->setChildViewController(child);
    // The first cell is reused after its child has moved on. If it detached the child without
    // looking at which cell now shows it, the view would vanish from the second cell and the child
    // would lose its parent.
    first->prepareForReuse();
    EXPECT_EQ(child->view()->superview(), &second->contentView());
    EXPECT_EQ(child->parentViewController(), parent.get());
    // The first cell still has to forget the child, even though it leaves the view alone.
    EXPECT_FALSE(first->childViewController());
    // The cell that shows it lets it go for good.
    second->prepareForReuse();
    // This time the cell still shows the child, so reuse takes the view out of the hierarchy and
    // ends the parent relation as well.
    EXPECT_FALSE(child->view()->superview());
    EXPECT_FALSE(child->parentViewController());
}
