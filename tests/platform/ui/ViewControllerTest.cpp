/*
 * Pins down the order in which view controllers are told about loading, appearance, containment,
 * navigation, presentation, rotation and memory warnings. Probe controllers write each callback to
 * a shared log; a test empties it after the setup, performs one step, lets the loop settle and
 * compares the whole list. Some lists are read before settling, which separates what happens at
 * once from what waits for the loop. Other tests check requests made in the middle of a
 * transition, and the last one measures the layout of a navigation bar title.
 */
#include "ControllerTestSupport.h"

#include "platform/core/Cache.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;
using uitest::Log;
using uitest::probe;

namespace {

// The application's shared state is reset before every test. The log is shared with the probes and
// with the navigation delegate, so their lines fall into one sequence.
class ViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override { Application::resetForTesting(); }
    ui::testing::Harness h;
    std::shared_ptr<Log> log = std::make_shared<Log>();

    // Empties the log as it returns it. Calling it and ignoring the result is how the tests drop
    // lines that belong to the setup.
    Log take()
    {
        auto copy = *log;
        log->clear();
        return copy;
    }
    void settle() { h.runUntilIdle(); }
};

// Writes to the same log as the probes, which shows where its calls fall among the appearance
// callbacks. It names controllers by title, so a test has to set titles to tell them apart.
class RecordingNavigationDelegate : public NavigationControllerDelegate {
public:
    explicit RecordingNavigationDelegate(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {
    }
    void willShowViewController(NavigationController&, ViewController& c, bool) override
    {
        m_log->push_back("delegate.willShow " + c.title());
    }
    void didShowViewController(NavigationController&, ViewController& c, bool) override
    {
        m_log->push_back("delegate.didShow " + c.title());
    }

private:
    std::shared_ptr<Log> m_log;
};

}

TEST_F(ViewControllerTest, TheRootLoadsOnceAndAppearsWhenItsViewEntersTheWindow)
{
    auto root = probe("root", log);
    // Making a controller does not load its view; the window asks for the view when the controller
    // becomes its root.
    EXPECT_FALSE(root->isViewLoaded());
    h.window().setRootViewController(root);
    // Read before the loop has run: loading and viewWillAppear happen inside the call, while
    // viewDidAppear comes only after settling.
    EXPECT_EQ(take(), (Log { "root.loadView", "root.viewDidLoad", "root.viewWillAppear" }));
    settle();
    EXPECT_EQ(take(), (Log { "root.viewDidAppear" }));
    EXPECT_EQ(root->view()->frame(), h.window().bounds());
    // The responder chain goes from the view to its controller and from there to the window.
    EXPECT_EQ(root->view()->nextResponder(), root.get());
    EXPECT_EQ(root->nextResponder(), &h.window());

    auto other = probe("other", log);
    h.window().setRootViewController(other);
    settle();
    // The old root is told that it will disappear before the new one even loads its view, and the
    // two "did" calls follow in the same order, old before new.
    EXPECT_EQ(take(),
        (Log { "root.viewWillDisappear", "other.loadView", "other.viewDidLoad", "other.viewWillAppear",
            "root.viewDidDisappear", "other.viewDidAppear" }));
}

TEST_F(ViewControllerTest, ContainmentSendsOnlyTheHalfThePlatformSends)
{
    auto parent = probe("parent", log);
    auto child = probe("child", log);
    parent->addChildViewController(child);
    // Adding a child sends willMove by itself but leaves didMove to the caller, who sends it below
    // once the child is in place.
    EXPECT_EQ(take(), (Log { "child.willMoveToParent" }));
    EXPECT_EQ(child->parentViewController(), parent.get());
    child->didMoveToParentViewController(parent.get());
    take();
    child->willMoveToParentViewController(nullptr);
    child->removeFromParentViewController();
    // Removal is the mirror image: the caller sends willMove with null, and removing the child
    // sends didMove with null. Calling either half again by hand would tell the child twice.
    EXPECT_EQ(take(), (Log { "child.willMoveToParent(nil)", "child.didMoveToParent(nil)" }));
    EXPECT_TRUE(parent->childViewControllers().empty());
}

TEST_F(ViewControllerTest, ChildrenHearAppearanceAfterTheirParentAndWhenAddedToAVisibleParent)
{
    auto parent = probe("parent", log);
    auto early = probe("early", log);
    parent->addChildViewController(early);
    parent->view()->addSubview(early->view());
    early->didMoveToParentViewController(parent.get());
    // Drops the loading and containment lines. The parent is not in a window yet, so no appearance
    // calls are due so far.
    take();
    h.window().setRootViewController(parent);
    settle();
    // The parent comes before the child in both phases, and both get their "will" before either
    // gets its "did".
    EXPECT_EQ(take(),
        (Log { "parent.viewWillAppear", "early.viewWillAppear", "parent.viewDidAppear", "early.viewDidAppear" }));

    auto late = probe("late", log);
    parent->addChildViewController(late);
    parent->view()->addSubview(late->view());
    late->didMoveToParentViewController(parent.get());
    settle();
    // The view goes into a parent already on screen, so viewWillAppear is sent from addSubview and
    // therefore stands before didMoveToParent, which the test calls afterwards. Only viewDidAppear
    // waits for the loop.
    EXPECT_EQ(take(),
        (Log { "late.willMoveToParent", "late.loadView", "late.viewDidLoad", "late.viewWillAppear",
            "late.didMoveToParent", "late.viewDidAppear" }));

    late->willMoveToParentViewController(nullptr);
    late->view()->removeFromSuperview();
    late->removeFromParentViewController();
    settle();
    // Taking the view out sends viewWillDisappear at once. The controller has already left its
    // parent when viewDidDisappear arrives, and it must still get that call.
    EXPECT_EQ(take(),
        (Log { "late.willMoveToParent(nil)", "late.viewWillDisappear", "late.didMoveToParent(nil)",
            "late.viewDidDisappear" }));
}

TEST_F(ViewControllerTest, PushAndPopFollowThePlatformsOrder)
{
    struct Row {
        bool animated;
    };
    // Both rows are compared with the same lists: animation may change the timing but not the
    // order of the callbacks.
    for (Row row : { Row { false }, Row { true } }) {
        SCOPED_TRACE(row.animated ? "animated" : "not animated");
        auto a = probe("a", log);
        a->setTitle("A");
        auto nav = core::make<NavigationController>(a);
        auto delegate = std::make_shared<RecordingNavigationDelegate>(log);
        nav->setDelegate(delegate);
        h.window().setRootViewController(nav);
        settle();
        take();

        auto b = probe("b", log);
        b->setTitle("B");
        nav->pushViewController(b, row.animated);
        // The stack changes as soon as the push is asked for, before the transition has run.
        EXPECT_EQ(nav->topViewController(), b);
        settle();
        // The pushed controller loads and the delegate hears willShow before any appearance call.
        // The incoming b leads the "will" pair and the outgoing a leads the "did" pair;
        // didMoveToParent and didShow close the push.
        EXPECT_EQ(take(),
            (Log { "b.willMoveToParent", "b.loadView", "b.viewDidLoad", "delegate.willShow B", "b.viewWillAppear",
                "a.viewWillDisappear", "a.viewDidDisappear", "b.viewDidAppear", "b.didMoveToParent",
                "delegate.didShow B" }));
        EXPECT_EQ(b->view()->superview(), nav->view().get());
        // The covered view is taken out of the hierarchy, not just hidden behind the new one.
        EXPECT_EQ(a->view()->superview(), nullptr);
        EXPECT_EQ(nav->navigationBar().title(), "B");
        // The back button carries the title of the controller below, and so has no title once the
        // root is on top again.
        EXPECT_EQ(nav->navigationBar().backButtonTitle(), "A");

        auto popped = nav->popViewController(row.animated);
        // The popped controller is returned at once, while its disappearance still has to run.
        EXPECT_EQ(popped, b);
        settle();
        EXPECT_EQ(take(),
            (Log { "b.willMoveToParent(nil)", "delegate.willShow A", "a.viewWillAppear", "b.viewWillDisappear",
                "b.viewDidDisappear", "a.viewDidAppear", "b.didMoveToParent(nil)", "delegate.didShow A" }));
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        EXPECT_EQ(nav->navigationBar().backButtonTitle(), std::nullopt);
        // Empties the window and the log, so that the second row starts without callbacks left
        // over from the first.
        h.window().setRootViewController(nullptr);
        settle();
        take();
    }
}

TEST_F(ViewControllerTest, APushAskedDuringATransitionWaitsForIt)
{
    auto a = probe("a", log);
    auto nav = core::make<NavigationController>(a);
    h.window().setRootViewController(nav);
    settle();
    auto b = probe("b", log);
    auto c = probe("c", log);
    nav->pushViewController(b, true);
    nav->pushViewController(c, true);
    // Only a and b are on the stack here: the push of c came while b was still moving in and is
    // kept for later.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(nav->topViewController(), c);
    // b did appear on the way, and was then covered by c, so it ends as disappeared and not as
    // never shown.
    EXPECT_EQ(b->appearanceState(), ViewController::AppearanceState::Disappeared);
    EXPECT_EQ(c->appearanceState(), ViewController::AppearanceState::Appeared);
    // The back button pops, as a tap on it would.
    nav->popToRootViewController(false);
    settle();
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(a->appearanceState(), ViewController::AppearanceState::Appeared);
    EXPECT_EQ(c->appearanceState(), ViewController::AppearanceState::Disappeared);
    // b was not the one on screen, but popping to the root has to detach the controllers in
    // between as well.
    EXPECT_EQ(b->parentViewController(), nullptr);
}

TEST_F(ViewControllerTest, PresentAndDismissFollowThePlatformsOrderPerStyle)
{
    struct Row {
        ModalPresentationStyle style;
        bool animated;
        bool presenterDisappears;
    };
    // Only the full screen style covers the presenter completely and sends it away. Over full
    // screen and both sheet styles leave it in place, so it gets no appearance calls.
    Row rows[] = {
        { ModalPresentationStyle::FullScreen, false, true },
        { ModalPresentationStyle::FullScreen, true, true },
        { ModalPresentationStyle::PageSheet, true, false },
        { ModalPresentationStyle::FormSheet, false, false },
        { ModalPresentationStyle::OverFullScreen, true, false },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.style));
        auto root = probe("root", log);
        h.window().setRootViewController(root);
        settle();
        take();
        auto sheet = probe("sheet", log);
        sheet->setModalPresentationStyle(row.style);
        bool completed = false;
        // The lambda refers to locals of this round, so the loop has to settle before the round
        // ends.
        root->presentViewController(sheet, row.animated, [&] {
            log->push_back("completion");
            // By the time the completion runs the presentation must already count as over, so a
            // caller can start something new from there.
            EXPECT_FALSE(sheet->isBeingPresented());
            completed = true;
        });
        EXPECT_TRUE(sheet->isBeingPresented());
        EXPECT_EQ(root->presentedViewController(), sheet);
        EXPECT_EQ(sheet->presentingViewController(), root.get());
        settle();
        ASSERT_TRUE(completed);
        // For a full screen style the presenter's lines are woven in: the sheet's "will", the
        // root's "will", the sheet's "did", the root's "did". The completion comes after all of
        // them.
        Log expected { "sheet.loadView", "sheet.viewDidLoad", "sheet.viewWillAppear" };
        if (row.presenterDisappears)
            expected.push_back("root.viewWillDisappear");
        expected.push_back("sheet.viewDidAppear");
        if (row.presenterDisappears)
            expected.push_back("root.viewDidDisappear");
        expected.push_back("completion");
        EXPECT_EQ(take(), expected);
        // Where the presenter goes away, its view is hidden and not removed, and dismissal has to
        // show it again.
        EXPECT_EQ(root->view()->isHidden(), row.presenterDisappears);

        // The dismissal is asked of the presenter, not of the sheet, and takes down what the
        // presenter has put up.
        root->dismissViewController(row.animated, [&] { log->push_back("completion"); });
        EXPECT_TRUE(sheet->isBeingDismissed());
        settle();
        Log back { "sheet.viewWillDisappear" };
        if (row.presenterDisappears)
            back.push_back("root.viewWillAppear");
        back.push_back("sheet.viewDidDisappear");
        if (row.presenterDisappears)
            back.push_back("root.viewDidAppear");
        back.push_back("completion");
        EXPECT_EQ(take(), back);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_EQ(sheet->presentingViewController(), nullptr);
        EXPECT_FALSE(root->view()->isHidden());
        EXPECT_EQ(sheet->view()->window(), nullptr);
    }
}

TEST_F(ViewControllerTest, APresentationAskedDuringAnotherWaitsForItToEnd)
{
    core::log::setLevel(core::log::Level::Off);
    auto root = probe("root", log);
    h.window().setRootViewController(root);
    settle();
    take();
    auto first = probe("first", log);
    auto second = probe("second", log);
    bool secondCompleted = false;
    root->presentViewController(first, true);
    // Asked while the first slides up: it goes on once the first is up.
    first->presentViewController(second, true, [&] { secondCompleted = true; });
    // The request is held, so second must not even load its view yet.
    EXPECT_FALSE(second->isViewLoaded()) << "nothing of it before the first is up";
    settle();
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_TRUE(secondCompleted);
    EXPECT_EQ(second->presentingViewController(), first.get());
    // Presenting on a presenter that already presents is refused.
    auto third = probe("third", log);
    bool thirdCompleted = false;
    root->presentViewController(third, false, [&] { thirdCompleted = true; });
    settle();
    // A refused request is dropped and not queued: its completion does not run, even after the
    // loop has settled.
    EXPECT_FALSE(thirdCompleted);
    EXPECT_FALSE(third->presentingViewController());
    // Dismissing the bottom one takes the whole chain down; a presentation
    // asked meanwhile follows once it is down.
    root->dismissViewController(true);
    // The root still has first on it at this moment, as it did when third was refused above. What
    // differs is that the dismissal is already under way, so this request waits instead of being
    // refused.
    root->presentViewController(third, true, [&] { thirdCompleted = true; });
    settle();
    // The root was asked to dismiss only first, but second, which first had presented, has to go
    // down with it.
    EXPECT_EQ(second->appearanceState(), ViewController::AppearanceState::Disappeared);
    EXPECT_EQ(first->appearanceState(), ViewController::AppearanceState::Disappeared);
    EXPECT_TRUE(thirdCompleted);
    EXPECT_EQ(root->presentedViewController(), third);
    EXPECT_EQ(third->appearanceState(), ViewController::AppearanceState::Appeared);
}

TEST_F(ViewControllerTest, RotationReachesEveryControllerBeforeTheBoundsChange)
{
    auto a = probe("a", log);
    auto b = probe("b", log);
    auto nav = core::make<NavigationController>(a);
    nav->pushViewController(b, false);
    h.window().setRootViewController(nav);
    settle();
    // Makes a second stack presented over the first, so the rotation has to reach the covered a,
    // the visible b and the presented controller.
    auto sheetNav = core::make<NavigationController>(probe("sheetRoot", log));
    sheetNav->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    nav->presentViewController(sheetNav, false);
    settle();
    take();

    std::vector<gfx::Size> seen;
    // Notes the screen size twice for one rotation: when the change is announced, and again from
    // the block that runs alongside it. The pointer must be set before a rotation, since it is
    // followed without a check.
    struct Watch : ViewController {
        std::vector<gfx::Size>* seen;
        void viewWillTransitionToSize(gfx::Size size, TransitionCoordinator& coordinator) override
        {
            seen->push_back(Screen::main().bounds().size);
            coordinator.animateAlongsideTransition(
                [this](TransitionCoordinator&) { seen->push_back(Screen::main().bounds().size); });
            ViewController::viewWillTransitionToSize(size, coordinator);
        }
    };
    auto watch = core::make<Watch>();
    watch->seen = &seen;
    // The watcher is only a child of b and its view is never put in a window; it hears of the new
    // size because b passes the call on to its children.
    b->addChildViewController(watch);

    ui::testing::AppDriver driver;
    ASSERT_TRUE(driver.rotate(InterfaceOrientation::Portrait));
    settle();
    // The navigation stack is told from the bottom up, then the presented one. The sheet's root
    // gets the full new size, 768 by 1024, although it is shown in a form sheet.
    EXPECT_EQ(take(),
        (Log { "a.viewWillTransitionToSize 768x1024", "b.viewWillTransitionToSize 768x1024",
            "sheetRoot.viewWillTransitionToSize 768x1024" }));
    ASSERT_EQ(seen.size(), 2u);
    // At the announcement the screen still has its old landscape size, so a controller can compare
    // old and new; the second reading already shows the portrait size.
    EXPECT_EQ(seen[0], (gfx::Size { 1024, 768 }));
    EXPECT_EQ(seen[1], (gfx::Size { 768, 1024 }));
    EXPECT_EQ(h.window().bounds().size, (gfx::Size { 768, 1024 }));
    EXPECT_EQ(nav->view()->frame().size, (gfx::Size { 768, 1024 }));
    EXPECT_EQ(Application::shared().statusBarOrientation(), InterfaceOrientation::Portrait);

    // The front-most controller decides what is allowed.
    auto* sheetRoot = dynamic_cast<uitest::Probe*>(sheetNav->topViewController().get());
    sheetRoot->setSupported(InterfaceOrientationMaskPortrait);
    // The refusal is decided before anything changes: the driver returns an error, the screen
    // stays in portrait and no controller is told of a new size.
    auto refused = driver.rotate(InterfaceOrientation::LandscapeLeft);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code(), ui::testing::AppDriverErrorRefused);
    EXPECT_EQ(Screen::main().interfaceOrientation(), InterfaceOrientation::Portrait);
    EXPECT_TRUE(take().empty());
}

TEST_F(ViewControllerTest, AMemoryWarningReachesControllersAndObservers)
{
    auto a = probe("a", log);
    auto nav = core::make<NavigationController>(a);
    nav->pushViewController(probe("b", log), false);
    h.window().setRootViewController(nav);
    settle();
    take();
    int notified = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        core::ApplicationDidReceiveMemoryWarningNotification, nullptr, [&](auto const&) { ++notified; });
    ui::testing::AppDriver driver;
    driver.memoryWarning();
    // Read without settling, so the warning is delivered within the driver's call. It reaches a as
    // well, although b covers it.
    EXPECT_EQ(take(), (Log { "a.didReceiveMemoryWarning", "b.didReceiveMemoryWarning" }));
    EXPECT_EQ(notified, 1);
}

// A bar title with no room in the bar's middle (a long back button, items on
// the right, a narrow sheet) moves off centre into the room between the
// items, and shrinks there before anything of it is cut.
TEST_F(ViewControllerTest, ABarTitleWithoutRoomInTheMiddleMovesOffCentreBeforeItIsCut)
{
    auto root = probe("root", log);
    h.window().setRootViewController(root);
    settle();
    auto first = core::make<ViewController>();
    first->setTitle("Beta Settings");
    auto second = core::make<ViewController>();
    second->setTitle("Configure Feeds and Environments");
    // Two buttons on the right take more room than the back button side can balance, which leaves
    // little space around the middle of the bar.
    second->navigationItem().setRightBarButtonItems(
        { std::make_shared<BarButtonItem>("Edit", BarButtonItemStyle::Plain, [](BarButtonItem&) {}),
            std::make_shared<BarButtonItem>("Take Snapshot", BarButtonItemStyle::Plain, [](BarButtonItem&) {}) });
    auto navigation = core::make<NavigationController>(first);
    navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    root->presentViewController(navigation, false);
    settle();
    // Pushed over a first controller, so that the bar also has a back button titled "Beta
    // Settings" on the left.
    navigation->pushViewController(second, false);
    settle();
    auto& bar = navigation->navigationBar();
    Label* title = nullptr;
    // Starts with the whole bar free and narrows it from both ends: a subview centred in the left
    // half raises left, the others lower right. What remains between the two is the room the title
    // may use.
    double left = 0, right = bar.bounds().width();
    for (auto const& view : bar.subviews()) {
        if (auto* label = dynamic_cast<Label*>(view.get()); label && label->text() == second->title())
            title = label;
        else if (view->frame().midX() < bar.bounds().width() / 2)
            left = std::max(left, view->frame().maxX());
        else
            right = std::min(right, view->frame().minX());
    }
    ASSERT_TRUE(title);
    auto const frame = title->frame();
    // Asked with a practically unlimited width, the label reports how wide its text is before any
    // shrinking.
    double const natural = title->sizeThatFits({ 1e6, 44 }).width;
    // The widest title that could stay centred is twice the smaller distance from the middle to an
    // item. For a bar 540 wide with left at 140 and right at 330, that is 2 * 60 = 120, while 190
    // is free between the items.
    double const centredRoom = 2 * std::min(bar.bounds().width() / 2 - left, right - bar.bounds().width() / 2);
    ASSERT_GT(natural, centredRoom) << "the case needs a title too wide for the middle";
    EXPECT_GE(frame.minX(), left);
    EXPECT_LE(frame.maxX(), right);
    // A width above this can only be had by leaving the centre, and the two checks before it make
    // sure that the title still does not run under an item.
    EXPECT_GT(frame.width(), centredRoom) << "the title is cut to the room in the middle";
    EXPECT_TRUE(title->adjustsFontSizeToFitWidth());
    ASSERT_TRUE(h.writePNG("bar-title-off-centre"));
}
