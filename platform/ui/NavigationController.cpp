/*
 * Keeps a stack of view controllers and shows the top one's view beneath a navigation bar and a
 * toolbar. A push, pop or replacement changes the stack first, then syncs the bars, then either
 * runs a transition, when the controller is on screen with a view to leave, or swaps the views in
 * place. One transition runs at a time: stack changes asked for meanwhile are queued, and the
 * shared finish step settles appearance calls, parents and the stack before it starts the next. An
 * edge swipe uses the same pop path with an interaction driving it, and giving it up restores the
 * old stack.
 */
#include "platform/ui/NavigationController.h"

#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewControllerTransitioning.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
    // A pan that starts only at the left edge of its view.
    class EdgePanGestureRecognizer : public PanGestureRecognizer {
    public:
        using PanGestureRecognizer::PanGestureRecognizer;
        // Asked last, once the movement itself qualifies; when unset, it counts as yes.
        std::function<bool()> mayBegin;
        std::string className() const override { return "ScreenEdgePanGestureRecognizer"; }
        // The base class sees the touch first, then a start too far from the edge fails the
        // gesture at once, which leaves the touch to others.
        void touchesBegan(TouchSet const& touches, Event* event) override
        {
            PanGestureRecognizer::touchesBegan(touches, event);
            if (state() == GestureRecognizerState::Possible
                && locationInView(view()).x > NavigationController::InteractivePopEdgeWidth)
                setState(GestureRecognizerState::Failed);
        }
        bool shouldBegin() override
        {
            // Sideways only, and when a pop can run now.
            auto t = translationInView(view());
            // A move of (12, 5) may begin; (5, 12) is mostly vertical and (-12, 5) goes the wrong
            // way.
            return std::abs(t.x) > std::abs(t.y) && t.x > 0 && (!mayBegin || mayBegin());
        }
    };

    // The default pop's slide, as an animator an interaction can drive.
    class SlidePopAnimator : public ViewControllerAnimatedTransitioning {
    public:
        double transitionDuration(ViewControllerContextTransitioning*) const override
        {
            return NavigationController::SlideDuration;
        }
        // Animates to one of two end positions, depending on whether the transition has been
        // cancelled by the time this is called. On a 320 point frame at x 0, a finished pop leaves
        // the old view at 320 and the new one at 0; a cancelled one leaves the old at 0 and the
        // new at -96.
        void animateTransition(ViewControllerContextTransitioning& context) override
        {
            auto* from = context.viewForKey(TransitionKey::From);
            auto* to = context.viewForKey(TransitionKey::To);
            if (!from || !to) {
                // With a view missing there is nothing to animate, but the transition must still
                // be completed, or the navigation controller would stay in its transitioning state
                // and queue every later change.
                context.completeTransition(!context.transitionWasCancelled());
                return;
            }
            auto frame = context.finalFrameForViewController(context.viewControllerForKey(TransitionKey::To));
            bool cancelled = context.transitionWasCancelled();
            auto fromEnd = frame, toEnd = frame;
            if (cancelled)
                toEnd.origin.x -= frame.width() * 0.3;
            else
                fromEnd.origin.x += frame.width();
            // Captured by address, so the context has to live until the animation's completion
            // runs.
            auto* ctx = &context;
            View::animate(
                NavigationController::SlideDuration, 0, AnimationOptionCurveEaseOut,
                [from, to, fromEnd, toEnd] {
                    from->setFrame(fromEnd);
                    to->setFrame(toEnd);
                },
                [ctx](bool) { ctx->completeTransition(!ctx->transitionWasCancelled()); });
        }
    };
}

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController)
    : m_initialRoot(std::move(rootViewController))
{
}

// The root waits until here because installing it reaches navigationBar(), which calls
// shared_from_this, and that can't work inside a constructor. Moving it out of m_initialRoot
// leaves no second reference behind.
void NavigationController::didInit()
{
    if (auto root = std::move(m_initialRoot))
        setViewControllers({ std::move(root) }, false);
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    auto top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController();
    return top;
}

// Controllers further down the stack are covered, so just the top one is named.
std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceForwardingTargets() const
{
    if (auto top = topViewController())
        return { top };
    return {};
}

// Made on first use. The back action holds the controller weakly, since the controller owns the
// bar and a strong capture would be a cycle. A tap during a transition is queued by
// popViewController.
NavigationBar& NavigationController::navigationBar()
{
    if (!m_bar) {
        m_bar = core::make<NavigationBar>();
        std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
        m_bar->setBackAction([weak] {
            if (auto navigation = weak.lock())
                navigation->popViewController(true);
        });
    }
    return *m_bar;
}

Toolbar& NavigationController::toolbar()
{
    if (!m_toolbar) {
        m_toolbar = core::make<Toolbar>();
        // setToolbarHidden may have been called before the toolbar existed; the flag carries its
        // choice over.
        m_toolbar->setHidden(m_toolbarHidden);
    }
    return *m_toolbar;
}

// Controllers may be pushed before the view exists; the top one's view is put in place here
// instead. It goes in at index 0 so that the bars, added before it, stay above.
void NavigationController::loadView()
{
    auto view = core::make<View>(Screen::main().bounds());
    view->setBackgroundColor(gfx::Color::whiteColor());
    view->setClipsToBounds(true);
    setView(view);
    view->addSubview(std::static_pointer_cast<View>(navigationBar().shared_from_this()));
    view->addSubview(std::static_pointer_cast<View>(toolbar().shared_from_this()));
    view->addGestureRecognizer(
        std::static_pointer_cast<GestureRecognizer>(interactivePopGestureRecognizer().shared_from_this()));
    if (auto top = topViewController()) {
        auto const& child = top->view();
        child->setFrame(contentFrame());
        child->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        view->insertSubview(child, 0);
    }
}

// Also made on first use, with weak captures for the same reason as the bar. The cast in the
// handler holds because the recogniser calling it is a pan.
PanGestureRecognizer& NavigationController::interactivePopGestureRecognizer()
{
    if (!m_popGesture) {
        std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
        auto edge = core::make<EdgePanGestureRecognizer>([weak](GestureRecognizer& r) {
            if (auto navigation = weak.lock())
                navigation->handleInteractivePop(static_cast<PanGestureRecognizer&>(r));
        });
        edge->mayBegin = [weak] {
            auto navigation = weak.lock();
            return navigation && navigation->interactivePopMayBegin();
        };
        m_popGesture = edge;
    }
    return *m_popGesture;
}

// Refuses whenever a pop would be impossible or would have to be queued, as the finger could not
// drive a pop that starts later.
bool NavigationController::interactivePopMayBegin() const
{
    if (m_stack.size() < 2 || m_transitioning || !isOnScreen() || ViewController::isTransitionInProgress())
        return false;
    // A delegate that animates pops itself also drives them.
    if (auto delegate = m_delegate.lock()) {
        auto* self = const_cast<NavigationController*>(this);
        // The animator returned here serves just as an answer and is dropped; transition() asks
        // the delegate again for the one it runs.
        if (delegate->animationControllerForOperation(
                *self, NavigationControllerOperation::Pop, *m_stack.back(), *m_stack[m_stack.size() - 2]))
            return false;
    }
    return true;
}

// Turns the finger's movement into progress of a pop. The interaction is parked in
// m_popInteraction, where transition() finds it.
void NavigationController::handleInteractivePop(PanGestureRecognizer& pan)
{
    auto* view = viewIfLoaded();
    // At least 1, so the divisions below hold for an empty or unloaded view.
    double width = view ? std::max(1.0, view->bounds().width()) : 1;
    switch (pan.state()) {
    case GestureRecognizerState::Began: {
        // Has to be set before the pop, because popViewController reaches transition() within the
        // same call.
        m_popInteraction = std::make_shared<PercentDrivenInteractiveTransition>();
        auto interaction = m_popInteraction;
        popViewController(true);
        // If the pop did not take up the interaction it is dropped, or the next animated pop would
        // wait on a finger that isn't there.
        if (!interaction->isRunning())
            m_popInteraction.reset();
        break;
    }
    case GestureRecognizerState::Changed:
        // 80 points across a 320 point view is 0.25.
        if (m_popInteraction)
            m_popInteraction->updateInteractiveTransition(pan.translationInView(view).x / width);
        break;
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
        // Taken out of the member first, so a pop started from the callbacks below runs its own
        // animation.
        auto interaction = std::move(m_popInteraction);
        m_popInteraction.reset();
        if (!interaction)
            break;
        double percent = pan.translationInView(view).x / width;
        double velocity = pan.velocityInView(view).x;
        // A fast flick to the right finishes from anywhere; a slower release needs more than half
        // the width and no fast move back. At 320 points wide, 40 points at speed 350 finishes,
        // 200 points at -100 finishes, and 200 points at -400 goes back. A cancelled gesture goes
        // back whatever its speed.
        bool finish
            = pan.state() == GestureRecognizerState::Ended && (velocity > 300 || (percent > 0.5 && velocity > -300));
        if (finish)
            interaction->finishInteractiveTransition();
        else
            interaction->cancelInteractiveTransition();
        break;
    }
    default:
        break;
    }
}

// The height by which the navigation bar must move down, or 0 when no status bar overlaps this
// view.
double NavigationController::statusBarOffset() const
{
    auto* view = viewIfLoaded();
    if (!view || !view->window() || Application::shared().isStatusBarHidden())
        return 0;
    // Sheets and popovers on the tablet have no status bar above them.
    ViewController const* host = this;
    // Presentation is looked up on the outermost parent, since this controller may be nested in
    // the one that was presented.
    while (host->parentViewController())
        host = host->parentViewController();
    if (host->presentingViewController() && Device::current().userInterfaceIdiom() == UserInterfaceIdiom::Pad) {
        auto style = host->modalPresentationStyle();
        if (style == ModalPresentationStyle::PageSheet || style == ModalPresentationStyle::FormSheet
            || style == ModalPresentationStyle::Popover)
            return 0;
    }
    auto frame = view->convertRectToView(view->bounds(), nullptr);
    // Measured in the window: a view starting further down is already clear of the status bar.
    if (frame.origin.y <= 0)
        return Application::shared().statusBarFrame().size.height;
    return 0;
}

// With a 20 point status bar this gives 64. A hidden bar gives 0 even while the status bar shows.
double NavigationController::navigationBarMaxY() const
{
    if (m_barHidden)
        return 0;
    return statusBarOffset() + NavigationBar::Height;
}

// Translucent bars let the content run beneath them, so only opaque, visible ones take space from
// it. A 480 point high view with an opaque bar ending at 64 leaves y 64 and height 416.
gfx::Rect NavigationController::contentFrame() const
{
    auto* view = viewIfLoaded();
    gfx::Rect frame = view ? view->bounds() : Screen::main().bounds();
    if (!m_barHidden && m_bar && !m_bar->isTranslucent()) {
        double top = navigationBarMaxY();
        frame.origin.y += top;
        frame.size.height -= top;
    }
    if (!m_toolbarHidden && m_toolbar && !m_toolbar->isTranslucent())
        frame.size.height -= Toolbar::Height;
    return frame;
}

// Brings bars and content in line with the current flags, so changing a flag and asking for layout
// is enough to apply it.
void NavigationController::viewWillLayoutSubviews()
{
    auto* view = viewIfLoaded();
    if (!view)
        return;
    auto bounds = view->bounds();
    double offset = statusBarOffset();
    auto& bar = navigationBar();
    bar.setFrame({ 0, m_barHidden ? -NavigationBar::Height : offset, bounds.size.width, NavigationBar::Height });
    bar.setBackdropExtension(offset);
    bar.setHidden(m_barHidden);
    auto& tools = toolbar();
    tools.setFrame({ 0, bounds.size.height - Toolbar::Height, bounds.size.width, Toolbar::Height });
    tools.setHidden(m_toolbarHidden);
    // During a transition the two content views belong to the animation, and setting a frame here
    // would make the new one jump.
    if (!m_transitioning) {
        if (auto top = topViewController(); top && top->isViewLoaded())
            top->viewIfLoaded()->setFrame(contentFrame());
    }
}

// Stricter than being in a window: while the controller is still appearing it answers false, and
// changes are placed without a transition.
bool NavigationController::isOnScreen() const
{
    auto* view = viewIfLoaded();
    return view && view->window() && appearanceState() == AppearanceState::Appeared;
}

// Has to follow each change of the stack, as the bar holds its own list.
void NavigationController::syncBar()
{
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto const& controller : m_stack) {
        auto& item = controller->navigationItem();
        // This pointer aims at the item but shares ownership of the controller, so the item can't
        // dangle while the bar holds it. It also means the bar keeps a popped controller alive
        // until it is synced.
        items.push_back(std::shared_ptr<NavigationItem>(controller, &item));
    }
    navigationBar().setItems(std::move(items));
    syncToolbar();
}

// With an empty stack the toolbar keeps the items it had.
void NavigationController::syncToolbar()
{
    if (auto top = topViewController())
        toolbar().setItems(top->toolbarItems());
}

void NavigationController::toolbarItemsChanged(ViewController& controller)
{
    if (topViewController().get() == &controller)
        syncToolbar();
}

// Starts at most one queued change. It is taken off the queue before it runs, because it may start
// a transition whose end comes back here.
void NavigationController::runNext()
{
    if (m_transitioning || m_pending.empty())
        return;
    auto next = std::move(m_pending.front());
    m_pending.pop_front();
    next.run();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    UI_MAIN_THREAD();
    if (!controller)
        return;
    if (m_transitioning) {
        std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
        // The queued change keeps the pushed controller alive but not the navigation controller;
        // if that is gone, nothing happens.
        m_pending.push_back({ [weak, controller, animated] {
            if (auto navigation = weak.lock())
                navigation->pushViewController(controller, animated);
        } });
        return;
    }
    // The same controller can't be in the stack twice, as its one view and one parent could not
    // serve both places.
    if (std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end() || controller->parentViewController()) {
        core::log::warning(
            "ui: pushing {}, which is already in a container, is not supported", controller->className());
        return;
    }
    auto from = topViewController();
    addChildViewController(controller);
    m_stack.push_back(controller);
    // Loaded before the delegate and the bar hear of it, so what the controller sets on its
    // navigation item while loading is already there.
    controller->loadViewIfNeeded();
    if (auto delegate = m_delegate.lock())
        delegate->willShowViewController(*this, *controller, animated);
    syncBar();
    // The first controller has nothing to slide over, so it is placed directly. On the transition
    // path, didMoveToParentViewController and the delegate's didShow wait for the end.
    if (from && isOnScreen()) {
        transition(from, controller, NavigationControllerOperation::Push, animated, {});
        return;
    }
    placeWithoutTransition(from, controller);
    controller->didMoveToParentViewController(this);
    if (auto delegate = m_delegate.lock())
        delegate->didShowViewController(*this, *controller, false);
}

// Returns the controller that was on top. Null means that nothing was popped yet: the root stays,
// and a pop during a transition is queued with no result to give.
std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    if (m_transitioning) {
        std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
        m_pending.push_back({ [weak, animated] {
            if (auto navigation = weak.lock())
                navigation->popViewController(animated);
        } });
        return nullptr;
    }
    if (m_stack.size() < 2)
        return nullptr;
    auto popped = popToViewController(m_stack[m_stack.size() - 2].get(), animated);
    return popped.empty() ? nullptr : popped.back();
}

// The root is picked now, even if the pop itself has to wait in the queue.
std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front().get(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    ViewController const* controller, bool animated)
{
    UI_MAIN_THREAD();
    if (m_transitioning) {
        std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
        // Held weakly, so a queued pop is dropped if its target has gone by then. If the target is
        // alive but no longer in the stack, the search below finds nothing and the pop does
        // nothing.
        std::weak_ptr<ViewController const> target
            = controller ? std::static_pointer_cast<ViewController const>(controller->shared_from_this()) : nullptr;
        m_pending.push_back({ [weak, target, animated] {
            auto navigation = weak.lock();
            if (auto to = target.lock(); navigation && to)
                navigation->popToViewController(to.get(), animated);
        } });
        return {};
    }
    auto it = std::find_if(m_stack.begin(), m_stack.end(), [&](auto const& c) { return c.get() == controller; });
    // An unknown target, null included, and the current top both leave the stack alone.
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    // Kept bottom to top: popping A, B, C, D to B removes C and D, with D as the view to leave. A
    // cancelled pop relies on this order to put them back.
    std::vector<std::shared_ptr<ViewController>> removed(it + 1, m_stack.end());
    m_stack.erase(it + 1, m_stack.end());
    auto from = removed.back();
    auto to = m_stack.back();
    for (auto const& gone : removed)
        gone->willMoveToParentViewController(nullptr);
    if (auto delegate = m_delegate.lock())
        delegate->willShowViewController(*this, *to, animated);
    syncBar();
    if (isOnScreen()) {
        transition(from, to, NavigationControllerOperation::Pop, animated, removed);
        return removed;
    }
    placeWithoutTransition(from, to);
    for (auto const& gone : removed)
        gone->removeFromParentViewController();
    if (auto delegate = m_delegate.lock())
        delegate->didShowViewController(*this, *to, false);
    return removed;
}

// Compares the old and new lists, so controllers in both keep their parent and get no parent
// calls. Going from A, B, C to A, D removes B and C and adds D.
void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    UI_MAIN_THREAD();
    if (m_transitioning) {
        std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
        m_pending.push_back({ [weak, controllers, animated] {
            if (auto navigation = weak.lock())
                navigation->setViewControllers(controllers, animated);
        } });
        return;
    }
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    for (auto const& old : m_stack) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
            old->willMoveToParentViewController(nullptr);
            removed.push_back(old);
        }
    }
    std::vector<std::shared_ptr<ViewController>> added;
    for (auto const& controller : controllers) {
        if (std::find(m_stack.begin(), m_stack.end(), controller) == m_stack.end()) {
            addChildViewController(controller);
            added.push_back(controller);
        }
    }
    m_stack = std::move(controllers);
    m_children = m_stack;
    auto to = topViewController();
    syncBar();
    // The same top means no view changes, so the delegate is not called and just the parents of
    // the others are settled.
    if (to == from) {
        for (auto const& gone : removed)
            gone->removeFromParentViewController();
        for (auto const& controller : added)
            controller->didMoveToParentViewController(this);
        return;
    }
    if (to)
        to->loadViewIfNeeded();
    if (auto delegate = m_delegate.lock(); delegate && to)
        delegate->willShowViewController(*this, *to, animated);
    // The direction follows the old top: if it is still in the new list, it was covered and this
    // is a push; if it was removed, it is a pop.
    bool pushing = !from || std::find(removed.begin(), removed.end(), from) == removed.end();
    if (from && to && isOnScreen()) {
        // The removed ones leave the children list when the transition ends.
        for (auto const& gone : removed)
            m_children.push_back(gone);
        for (auto const& controller : added)
            if (controller != to)
                controller->didMoveToParentViewController(this);
        transition(from, to, pushing ? NavigationControllerOperation::Push : NavigationControllerOperation::Pop,
            animated, removed);
        return;
    }
    placeWithoutTransition(from, to);
    for (auto const& gone : removed) {
        // The children list was replaced above, so each removed one is listed again before it is
        // taken from its parent.
        m_children.push_back(gone);
        gone->removeFromParentViewController();
    }
    for (auto const& controller : added)
        controller->didMoveToParentViewController(this);
    if (auto delegate = m_delegate.lock(); delegate && to)
        delegate->didShowViewController(*this, *to, false);
}

// Swaps the content view at once, for when this controller is not fully on screen. Before the view
// is loaded it does nothing, as loadView will place the top one. The appearance-managed flag is
// raised around each change of superview and lowered after it; keep the two calls paired.
void NavigationController::placeWithoutTransition(
    std::shared_ptr<ViewController> const& from, std::shared_ptr<ViewController> const& to)
{
    auto* view = viewIfLoaded();
    if (!view)
        return;
    // If this controller is itself just appearing, the children need matching appearance calls;
    // otherwise none are sent from here.
    bool appearing = appearanceState() == AppearanceState::Appearing;
    if (from && from != to && from->isViewLoaded()) {
        from->setAppearanceManaged(true);
        if (appearing) {
            from->beginAppearanceTransition(false, false);
            std::weak_ptr<ViewController> weak = from;
            // The old top is no longer what appearanceForwardingTargets names, so its
            // disappearance is ended here, after the commit. It may be released before that, hence
            // the weak pointer.
            ViewController::afterCommit([weak] {
                if (auto controller = weak.lock())
                    controller->endAppearanceTransition();
            });
        }
        if (from->viewIfLoaded()->superview() == view)
            from->viewIfLoaded()->removeFromSuperview();
        from->setAppearanceManaged(false);
    }
    if (to) {
        to->setAppearanceManaged(true);
        if (appearing)
            to->beginAppearanceTransition(true, false);
        auto const& child = to->view();
        child->setFrame(contentFrame());
        child->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        // A view already in place is not inserted again, which would change its order among the
        // subviews.
        if (child->superview() != view)
            view->insertSubview(child, 0);
        to->setAppearanceManaged(false);
    }
}

// Sets up both views and then picks how to move them: the delegate's animator, the swipe-driven
// slide, no animation, or the default slide. Each way must end in one call of finish, which is
// what clears m_transitioning and lets the queue go on.
void NavigationController::transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
    NavigationControllerOperation operation, bool animated, std::vector<std::shared_ptr<ViewController>> removed)
{
    // Raised before any callback, so a push or pop made from an appearance method is queued rather
    // than run inside this one.
    m_transitioning = true;
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    auto container = view();
    from->setAppearanceManaged(true);
    to->setAppearanceManaged(true);
    to->beginAppearanceTransition(true, animated);
    from->beginAppearanceTransition(false, animated);

    auto frame = contentFrame();
    auto toView = to->view();
    auto fromView = from->view();
    toView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // Kept out of any animation block the caller may have open, so the new view doesn't drift in
    // from its old frame.
    View::performWithoutAnimation([&] { toView->setFrame(frame); });
    // A pop uncovers the new view from beneath the old one; a push covers the old one.
    if (operation == NavigationControllerOperation::Pop)
        container->insertSubviewBelow(toView, fromView.get());
    else
        container->insertSubviewAbove(toView, fromView.get());

    // Holds this controller, both content controllers and the removed ones strongly, so they
    // outlive the animation even if the app lets go of them.
    auto finish = [self, from, to, operation, animated, removed, fromView, toView](bool didComplete) {
        if (didComplete) {
            fromView->removeFromSuperview();
            // The slide left this view off to the side; it goes back to the content frame for the
            // next time it is shown.
            View::performWithoutAnimation([&] { fromView->setFrame(self->contentFrame()); });
            from->endAppearanceTransition();
            to->endAppearanceTransition();
            from->setAppearanceManaged(false);
            to->setAppearanceManaged(false);
            if (operation == NavigationControllerOperation::Push)
                to->didMoveToParentViewController(self.get());
            for (auto const& gone : removed)
                gone->removeFromParentViewController();
            self->keepBarsAboveContent();
            // Lowered before the delegate is told, so the delegate can push or pop straight away.
            // If it does, runNext below sees the new transition and leaves the queue waiting.
            self->m_transitioning = false;
            if (auto delegate = self->m_delegate.lock())
                delegate->didShowViewController(*self, *to, animated);
        } else {
            // An interactive transition given up: everything as it was.
            toView->removeFromSuperview();
            View::performWithoutAnimation([&] { fromView->setFrame(self->contentFrame()); });
            // Both controllers had been told of a change that didn't happen, so each gets the
            // opposite pair of calls: the new one disappears again and the old one returns.
            to->beginAppearanceTransition(false, false);
            to->endAppearanceTransition();
            from->beginAppearanceTransition(true, false);
            from->endAppearanceTransition();
            from->setAppearanceManaged(false);
            to->setAppearanceManaged(false);
            if (operation == NavigationControllerOperation::Push) {
                self->m_stack.pop_back();
                to->willMoveToParentViewController(nullptr);
                to->removeFromParentViewController();
            } else {
                // Put back in their old order: with A and B left in the stack and C and D removed,
                // it is A, B, C, D again. They had been told they were leaving, so that mark is
                // cleared as well.
                for (auto const& gone : removed) {
                    gone->m_movingFromParent = false;
                    self->m_stack.push_back(gone);
                }
                self->m_children = self->m_stack;
            }
            // The bar was switched to the new stack when the transition began, so it has to be
            // switched back.
            self->syncBar();
            self->keepBarsAboveContent();
            self->m_transitioning = false;
        }
        self->runNext();
    };

    auto delegate = m_delegate.lock();
    std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
    if (delegate)
        animator = delegate->animationControllerForOperation(*this, operation, *from, *to);
    // The delegate's animator comes first; the interaction is used for an animated pop alone, so a
    // push can't pick it up.
    if (!animator && m_popInteraction && operation == NavigationControllerOperation::Pop && animated) {
        // The edge swipe drives the default slide.
        animator = std::make_shared<SlidePopAnimator>();
        TransitionContext::Setup setup { container, from, to, frame, frame, frame, frame, true, true };
        runTransition(std::make_shared<TransitionContext>(setup, finish), animator, m_popInteraction);
        return;
    }
    if (animator) {
        TransitionContext::Setup setup { container, from, to, frame, frame, frame, frame, animated, false };
        auto context = std::make_shared<TransitionContext>(setup, finish);
        std::shared_ptr<ViewControllerInteractiveTransitioning> interaction;
        if (delegate)
            interaction = delegate->interactionControllerForAnimationController(*this, *animator);
        runTransition(context, animator, interaction);
        keepBarsAboveContent();
        return;
    }
    if (!animated) {
        // Ends after the commit, not here, so the did-appear calls come later than this turn's
        // changes. Until then the controller counts as transitioning, and a second push in the
        // same turn is queued.
        ViewController::afterCommit([finish] { finish(true); });
        return;
    }
    double width = frame.size.width;
    auto toStart = frame;
    auto fromEnd = frame;
    // The covered view moves by 0.3 of the width. On 320 points, a push brings the new view from
    // 320 to 0 and sends the old one to -96; a pop brings the new view from -96 to 0 and sends the
    // old one to 320.
    if (operation == NavigationControllerOperation::Push) {
        toStart.origin.x += width;
        fromEnd.origin.x -= width * 0.3;
    } else {
        toStart.origin.x -= width * 0.3;
        fromEnd.origin.x += width;
    }
    View::performWithoutAnimation([&] { toView->setFrame(toStart); });
    View::animate(
        SlideDuration, 0, AnimationOptionCurveEaseInOut,
        [toView, fromView, frame, fromEnd] {
            toView->setFrame(frame);
            fromView->setFrame(fromEnd);
        },
        [finish](bool) { finish(true); });
}

// A custom animator adds its views to the container, which here is the
// view holding the bars too; the bars stay above the content.
void NavigationController::keepBarsAboveContent()
{
    auto* view = viewIfLoaded();
    if (!view)
        return;
    view->bringSubviewToFront(&navigationBar());
    // Raised after the navigation bar, so the toolbar ends up topmost. It is not created just for
    // this.
    if (m_toolbar)
        view->bringSubviewToFront(m_toolbar.get());
}

// Without animation, or before the view is loaded, the flag is enough and layout does the rest.
// The animated way moves only the bar; the content takes its new frame in the layout asked for at
// the end.
void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (m_barHidden == hidden)
        return;
    m_barHidden = hidden;
    auto* view = viewIfLoaded();
    if (!view)
        return;
    if (!animated) {
        view->setNeedsLayout();
        return;
    }
    auto bar = std::static_pointer_cast<View>(navigationBar().shared_from_this());
    // Shown in both directions, as a hidden bar could not be seen sliding; the final layout hides
    // it again if needed.
    bar->setHidden(false);
    double offset = statusBarOffset();
    double width = view->bounds().size.width;
    View::animate(
        BarHideDuration,
        [bar, hidden, offset, width] {
            bar->setFrame({ 0, hidden ? -NavigationBar::Height : offset, width, NavigationBar::Height });
        },
        [weak = weak_from_this()](bool) {
            if (auto navigation = std::dynamic_pointer_cast<NavigationController>(weak.lock()))
                if (auto* v = navigation->viewIfLoaded())
                    v->setNeedsLayout();
        });
}

// The animated flag has no effect. A toolbar not made yet picks the state up from m_toolbarHidden.
void NavigationController::setToolbarHidden(bool hidden, bool)
{
    m_toolbarHidden = hidden;
    if (m_toolbar)
        m_toolbar->setHidden(hidden);
    if (auto* view = viewIfLoaded())
        view->setNeedsLayout();
}

// The delegate's mask comes first, then the top controller's; an empty stack allows all
// orientations.
unsigned NavigationController::supportedInterfaceOrientations() const
{
    if (auto delegate = m_delegate.lock()) {
        auto* self = const_cast<NavigationController*>(this);
        if (auto mask = delegate->supportedInterfaceOrientations(*self))
            return *mask;
    }
    if (auto top = topViewController())
        return top->supportedInterfaceOrientations();
    return InterfaceOrientationMaskAll;
}

bool NavigationController::shouldAutorotate() const
{
    auto top = topViewController();
    return top ? top->shouldAutorotate() : true;
}

// While the bar is hidden the top controller's content lies behind the status bar, so it chooses.
// Otherwise the bar's style decides: light text over a black bar. A hidden bar with an empty stack
// also falls through to that rule.
StatusBarStyle NavigationController::preferredStatusBarStyle() const
{
    if (m_barHidden) {
        if (auto top = topViewController())
            return top->preferredStatusBarStyle();
    }
    return m_bar && m_bar->barStyle() == BarStyle::Black ? StatusBarStyle::LightContent : StatusBarStyle::Default;
}

}
