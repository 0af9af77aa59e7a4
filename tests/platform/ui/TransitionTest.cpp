/*
 * Runs view controller transitions with a custom animator, both on its own and driven by a
 * percentage. A delegate hands the same animator to presentations, dismissals and navigation
 * operations, and for navigation may add an interaction controller that the test moves by hand.
 * Controllers and animator write to one shared log, so a test can compare the exact order of
 * callbacks. Each test clears the log after its setup or ignores it, then starts a transition,
 * idles the loop and checks where the controllers ended up.
 */
#include "ControllerTestSupport.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;
using uitest::Log;

namespace {

// Slides the incoming view in from the right and records what it was given.
class SlideAnimator : public ViewControllerAnimatedTransitioning {
public:
    // Shares the log with the probes, which is what lets its lines be placed between their
    // appearance callbacks.
    explicit SlideAnimator(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {
    }
    // The same 0.5 is used for the animation below; the two have to be kept equal, as nothing
    // links them.
    double transitionDuration(ViewControllerContextTransitioning*) const override { return 0.5; }
    void animateTransition(ViewControllerContextTransitioning& context) override
    {
        m_log->push_back(std::string("animator.animate") + (context.transitionWasCancelled() ? " cancelled" : ""));
        auto* to = context.viewForKey(TransitionKey::To);
        auto* container = &context.containerView();
        // The incoming view may already be in the container, so it is added only when it is not.
        if (to->superview() != container)
            container->addSubview(std::static_pointer_cast<View>(to->shared_from_this()));
        auto final = context.finalFrameForViewController(context.viewControllerForKey(TransitionKey::To));
        auto start = final;
        // Starts one full width to the right. In a container 1024 wide with a final x of 0, the
        // view moves from x 1024 to x 0.
        start.origin.x += final.size.width;
        // The starting frame must be in place before the slide begins. Setting it without
        // animation keeps the jump to the right from being animated itself.
        View::performWithoutAnimation([&] { to->setFrame(start); });
        // The completion runs after this method has returned, so it captures the address of the
        // context and not a reference to the parameter. The context has to stay alive until then.
        auto* ctx = &context;
        View::animate(
            0.5, [to, final] { to->setFrame(final); },
            [ctx, log = m_log](bool) {
                log->push_back("animator.complete");
                // This call ends the transition, and without it the controller would stay in
                // mid-transition. The cancelled state is read here, at the end, because an
                // interactive transition can be cancelled after the animation was set up.
                ctx->completeTransition(!ctx->transitionWasCancelled());
            });
    }
    void animationEnded(bool) override { }

private:
    std::shared_ptr<Log> m_log;
};

// Gives out one animator for all operations and remembers the last navigation operation it was
// asked about.
class CustomDelegate : public ViewControllerTransitioningDelegate, public NavigationControllerDelegate {
public:
    explicit CustomDelegate(std::shared_ptr<Log> log)
        : animator(std::make_shared<SlideAnimator>(log))
    {
    }
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        ViewController&, ViewController&, ViewController&) override
    {
        return animator;
    }
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForDismissedController(
        ViewController&) override
    {
        return animator;
    }
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(
        NavigationController&, NavigationControllerOperation operation, ViewController&, ViewController&) override
    {
        lastOperation = operation;
        return animator;
    }
    std::shared_ptr<ViewControllerInteractiveTransitioning> interactionControllerForAnimationController(
        NavigationController&, ViewControllerAnimatedTransitioning&) override
    {
        // Null until a test assigns it, in which case the transition simply runs. A test that
        // wants to drive a pop has to set it before asking for the pop.
        return interactive;
    }
    std::shared_ptr<SlideAnimator> animator;
    std::shared_ptr<PercentDrivenInteractiveTransition> interactive;
    NavigationControllerOperation lastOperation = NavigationControllerOperation::None;
};

class TransitionTest : public ::testing::Test {
protected:
    ui::testing::Harness h;
    std::shared_ptr<Log> log = std::make_shared<Log>();
    // Must be declared after log, because its initializer passes that pointer on and members are
    // built in order of declaration.
    std::shared_ptr<CustomDelegate> delegate = std::make_shared<CustomDelegate>(log);
    // Returns the lines so far and empties the log, so each comparison covers only what happened
    // since the last call.
    Log take()
    {
        auto copy = *log;
        log->clear();
        return copy;
    }
    // b pushed over a in the window, the custom delegate answering.
    std::shared_ptr<NavigationController> showPushed(
        std::shared_ptr<ViewController> const& a, std::shared_ptr<ViewController> const& b)
    {
        auto nav = core::make<NavigationController>(a);
        // Pushed before the delegate is set and without animation, so the custom animator takes no
        // part in the setup and lastOperation stays None.
        nav->pushViewController(b, false);
        nav->setDelegate(delegate);
        h.window().setRootViewController(nav);
        h.runUntilIdle();
        return nav;
    }
};

}

TEST_F(TransitionTest, ACustomAnimatorRunsBetweenTheWillAndDidCallbacks)
{
    auto root = uitest::probe("root", log);
    h.window().setRootViewController(root);
    h.runUntilIdle();
    auto card = uitest::probe("card", log);
    card->setModalPresentationStyle(ModalPresentationStyle::Custom);
    card->setTransitioningDelegate(delegate);
    // Drops the lines from putting the root on screen.
    take();
    root->presentViewController(card, true, [&] { log->push_back("completion"); });
    h.runUntilIdle();
    // The root is silent in this sequence and in the dismissal: under the Custom style the
    // presenter neither disappears nor appears again. The caller's completion comes last, after
    // viewDidAppear.
    EXPECT_EQ(take(),
        (Log { "card.loadView", "card.viewDidLoad", "card.viewWillAppear", "animator.animate", "animator.complete",
            "card.viewDidAppear", "completion" }));
    EXPECT_EQ(card->view()->frame(), h.window().bounds());
    root->dismissViewController(true);
    h.runUntilIdle();
    EXPECT_EQ(
        take(), (Log { "card.viewWillDisappear", "animator.animate", "animator.complete", "card.viewDidDisappear" }));
    EXPECT_EQ(card->view()->window(), nullptr);
}

TEST_F(TransitionTest, AnInteractivePopCancelledPutsEverythingBack)
{
    auto a = uitest::probe("a", log);
    auto b = uitest::probe("b", log);
    auto nav = showPushed(a, b);
    take();

    delegate->interactive = std::make_shared<PercentDrivenInteractiveTransition>();
    nav->popViewController(true);
    EXPECT_EQ(delegate->lastOperation, NavigationControllerOperation::Pop);
    EXPECT_TRUE(delegate->interactive->isRunning());
    delegate->interactive->updateInteractiveTransition(0.3);
    EXPECT_DOUBLE_EQ(delegate->interactive->percentComplete(), 0.3);
    // Idling the loop does not finish the transition: the animation is held at 0.3 until it is
    // finished or cancelled.
    h.runUntilIdle();
    EXPECT_TRUE(nav->isTransitioning());
    delegate->interactive->cancelInteractiveTransition();
    h.runUntilIdle();
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->parentViewController(), nav.get());
    EXPECT_EQ(b->appearanceState(), ViewController::AppearanceState::Appeared);
    EXPECT_EQ(a->appearanceState(), ViewController::AppearanceState::Disappeared);
    // After "animator.complete" the appearance calls are undone in pairs. The incoming a never got
    // viewDidAppear, yet is told that it will and did disappear, and b is told that it will and
    // did appear again. The b controller was told that it would leave its parent, but never that
    // it did.
    EXPECT_EQ(take(),
        (Log { "b.willMoveToParent(nil)", "a.viewWillAppear", "b.viewWillDisappear", "animator.animate",
            "animator.complete", "a.viewWillDisappear", "a.viewDidDisappear", "b.viewWillAppear", "b.viewDidAppear" }));

    // Finished this time.
    nav->popViewController(true);
    // The same interaction object serves a second pop after being cancelled.
    delegate->interactive->updateInteractiveTransition(0.8);
    delegate->interactive->finishInteractiveTransition();
    h.runUntilIdle();
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(a->appearanceState(), ViewController::AppearanceState::Appeared);
    EXPECT_EQ(b->parentViewController(), nullptr);
}

// The animator's animations begin with the transition and are held: each
// update moves the picture to that share of the way, and a cancel plays it
// back to where it started.
TEST_F(TransitionTest, AnInteractivePopFollowsItsPercentAndGoesBackWhenCancelled)
{
    auto a = uitest::probe("a", log);
    auto b = uitest::probe("b", log);
    auto nav = showPushed(a, b);
    double const width = h.window().bounds().width();

    // The cancelled pass has to come first: it leaves b on top, so the second pass still has
    // something to pop.
    for (bool finish : { false, true }) {
        SCOPED_TRACE(finish ? "finished" : "cancelled");
        delegate->interactive = std::make_shared<PercentDrivenInteractiveTransition>();
        nav->popViewController(true);
        auto& incoming = *a->view();
        // The view waits one width to the right, so its centre is at width + width / 2.
        EXPECT_DOUBLE_EQ(incoming.presentationCenter().x, width * 1.5);
        // Ease in and out: 0.125 of the way at a quarter, half at a half.
        for (auto [percent, share] : { std::pair { 0.25, 0.125 }, { 0.5, 0.5 }, { 0.1, 0.02 }, { 1.4, 1.0 } }) {
            // The shares follow 2p² in the first half, so 0.25 gives 0.125 and 0.1 gives 0.02. The
            // steps also go backwards, from 0.5 to 0.1, and 1.4 is held at 1. Even at the full
            // share the transition stays open, since only a finish or a cancel ends it.
            delegate->interactive->updateInteractiveTransition(percent);
            h.runUntilIdle();
            EXPECT_NEAR(incoming.presentationCenter().x, width * (1.5 - share), 1e-9) << percent;
            EXPECT_TRUE(nav->isTransitioning());
        }
        // Goes back to the middle first, so that both finishing and cancelling have some way left
        // to travel.
        delegate->interactive->updateInteractiveTransition(0.5);
        if (finish)
            delegate->interactive->finishInteractiveTransition();
        else
            delegate->interactive->cancelInteractiveTransition();
        h.runUntilIdle();
        EXPECT_FALSE(nav->isTransitioning());
        EXPECT_EQ(nav->topViewController(), finish ? a : b);
        EXPECT_DOUBLE_EQ(incoming.frame().minX(), finish ? 0 : width);
        // What is shown and what the view's own geometry says agree again, so no animation is
        // still holding the view elsewhere.
        EXPECT_DOUBLE_EQ(incoming.presentationCenter().x, incoming.center().x);
    }
}
