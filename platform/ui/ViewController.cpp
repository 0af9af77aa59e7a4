/*
 * Runs a controller's life cycle: it loads the view on first use, pairs the appearance callbacks,
 * keeps the parent and child links, and presents and dismisses other controllers. Appearance is
 * driven from two sides: the root view's window hooks begin a change and end it after the commit,
 * while a presentation or dismissal marks both controllers as managed so that the hooks stay out.
 * Transitions start at the top of a parent chain and share one count; while it is above zero, new
 * presentations queue and new dismissals are refused. Each transition ends in a finish closure
 * that settles or reverts the state and restarts the queue.
 */
#include "platform/ui/ViewController.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ClassName.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewControllerTransitioning.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <deque>
#include <typeinfo>

namespace ui {

namespace {

    // Work put off until the run loop's commit phase, with the hook that runs it. A hook id of 0
    // means that none is registered.
    struct AfterCommitQueue {
        std::vector<std::function<void()>> pending;
        core::RunLoop::HookId hook = 0;
    };

    AfterCommitQueue& afterCommitQueue()
    {
        static AfterCommitQueue queue;
        return queue;
    }

    // The commit hook: runs what was queued and returns whether there was anything to run.
    bool runAfterCommit()
    {
        auto& queue = afterCommitQueue();
        if (queue.pending.empty())
            return false;
        // The blocks are moved out before they run, because a block may call afterCommit and grow
        // the list. What it adds lands in the emptied list and waits for the next run of the hook.
        auto work = std::move(queue.pending);
        queue.pending.clear();
        for (auto& block : work)
            block();
        return true;
    }

    // Presentations and dismissals now running, counted across all controllers and windows. Each
    // one adds 1 when it starts and its finish closure takes the 1 away, so a transition that
    // never finished would keep every later one waiting or refused.
    int& transitionsInProgress()
    {
        static int count = 0;
        return count;
    }

    // Presentations asked for while another presentation or dismissal runs:
    // each goes on, in order, once the one before it has ended.
    struct WaitingPresentation {
        // The presenter is held weakly, so waiting does not keep it alive; if it has gone by its
        // turn, the entry is dropped. The presented controller is held strongly, since the queue
        // may be its only owner.
        std::weak_ptr<ViewController> presenter;
        std::shared_ptr<ViewController> presented;
        bool animated = false;
        std::function<void()> completion;
    };
    std::deque<WaitingPresentation>& waitingPresentations()
    {
        static std::deque<WaitingPresentation> waiting;
        return waiting;
    }

    // A popover the reader sees: what is presented now goes above it.
    bool overlayShowsPopover(Window& window)
    {
        if (!window.hasOverlayView())
            return false;
        auto const& layers = window.overlayView().subviews();
        // Backdrops that are hidden do not count, so a popover that is out of sight does not draw
        // new presentations into the overlay.
        return std::any_of(layers.begin(), layers.end(),
            [](auto const& layer) { return dynamic_cast<PopoverBackdropView*>(layer.get()) && !layer->isHidden(); });
    }

    // Gives Window the function that swaps root controllers' views. Every controller's constructor
    // calls this, and the static flag makes all calls after the first do nothing.
    void installRootViewControllerInstaller()
    {
        static bool installed = false;
        if (installed)
            return;
        installed = true;
        Window::setRootViewControllerInstaller([](Window& window, std::shared_ptr<ViewController> const& previous,
                                                   std::shared_ptr<ViewController> const& current) {
            // The old view is removed only while it is still a direct child of this window; it may
            // have been given to another superview in the meantime and must then stay there.
            if (previous && previous->isViewLoaded() && previous->viewIfLoaded()->superview() == &window)
                previous->viewIfLoaded()->removeFromSuperview();
            if (current) {
                auto const& view = current->view();
                view->setFrame(window.bounds());
                view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
                // Index 0 is the back of the window, so presentation containers and other views
                // already in it stay above the new root view.
                window.insertSubview(view, 0);
            }
        });
    }

    // The frame of a presented view within the window bounds. On a Pad with bounds of 1024 by 768,
    // a page sheet is 768 by 768 at x = (1024 - 768) / 2 = 128, y = 0; a form sheet with no
    // preferred size is 540 by 620 at x = 242, y = 74. Other styles and other devices fill the
    // bounds.
    gfx::Rect sheetFrame(ModalPresentationStyle style, gfx::Rect bounds, gfx::Size preferred)
    {
        if (Device::current().userInterfaceIdiom() != UserInterfaceIdiom::Pad)
            return bounds;
        gfx::Size size = bounds.size;
        if (style == ModalPresentationStyle::PageSheet)
            size = { std::min(768.0, bounds.size.width), bounds.size.height };
        else if (style == ModalPresentationStyle::FormSheet)
            size = { preferred.width > 0 ? preferred.width : 540, preferred.height > 0 ? preferred.height : 620 };
        // A preferred size larger than the window is cut to it, which also keeps the centred
        // origin from falling outside the bounds.
        size.width = std::min(size.width, bounds.size.width);
        size.height = std::min(size.height, bounds.size.height);
        return { bounds.origin.x + (bounds.size.width - size.width) / 2,
            bounds.origin.y + (bounds.size.height - size.height) / 2, size.width, size.height };
    }

    // Whether the presenter's view is hidden once the presentation has ended. Only these styles
    // send the presenter through disappearance; under sheets and popovers it stays in view and
    // keeps its appearance state.
    bool hidesPresenter(ModalPresentationStyle style)
    {
        return style == ModalPresentationStyle::FullScreen || style == ModalPresentationStyle::CurrentContext;
    }

    // Sheets exist only on a Pad. Elsewhere the same styles fill the window, get no dimming view,
    // and still leave the presenter unhidden, because hidesPresenter looks at the style alone.
    bool isSheet(ModalPresentationStyle style)
    {
        return Device::current().userInterfaceIdiom() == UserInterfaceIdiom::Pad
            && (style == ModalPresentationStyle::PageSheet || style == ModalPresentationStyle::FormSheet);
    }

    // The controller at the top of a parent chain: presentations and
    // dismissals happen there.
    std::shared_ptr<ViewController> hostOf(std::shared_ptr<ViewController> controller)
    {
        while (auto parent = controller->parentHandle())
            controller = parent;
        return controller;
    }

    // The window-level view a controller's presentation lives in.
    class PresentationContainerView : public View {
    public:
        using View::View;
        std::string className() const override { return "TransitionView"; }
    };

}

// Presentation and dismissal, kept apart from the controller's own state.
class PresentationTransition {
public:
    // Both functions take the presenting side first. For dismiss this is the controller that
    // stays, not the one that goes away.
    static void present(std::shared_ptr<ViewController> const& presenter, std::shared_ptr<ViewController> presented,
        bool animated, std::function<void()> completion);
    static void dismiss(
        std::shared_ptr<ViewController> const& presenter, bool animated, std::function<void()> completion);
    // Removes everything presented above the given controller, without animation and without
    // touching the transition count.
    static void tearDown(ViewController& presenter);
    // After a transition ended: the next waiting presentation, on the next turn.
    static void presentWaiting();
};

// --- ViewController

ViewController::ViewController() { installRootViewControllerInstaller(); }

// The superview shares ownership of the container, so letting go of the pointer would leave the
// container in the window; it has to be taken out explicitly.
ViewController::~ViewController()
{
    if (m_presentationContainer)
        m_presentationContainer->removeFromSuperview();
}

std::string ViewController::className() const { return unqualifiedClassName(typeid(*this)); }

// Loads the view on first use. The m_loading flag stops recursion: if loadView asks for view()
// before it has set one, it gets the null pointer back instead of entering loadView again.
std::shared_ptr<View> const& ViewController::view()
{
    UI_MAIN_THREAD();
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        // An override of loadView may return without setting a view; an empty one the size of the
        // screen stands in, so that viewDidLoad has a view to work with.
        if (!m_view)
            setView(core::make<View>(Screen::main().bounds()));
        // Cleared before viewDidLoad, when m_view is already set, so calls to view() from there
        // simply return it.
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

// The outgoing view loses its owner first, so that it no longer reports layout and window changes
// here. The new view gets its owner through shared_from_this, so the controller must already be
// held by a shared_ptr; calling this from a constructor would throw.
void ViewController::setView(std::shared_ptr<View> view)
{
    if (m_view)
        m_view->setOwner({});
    m_view = std::move(view);
    if (m_view)
        m_view->setOwner(std::static_pointer_cast<ViewOwner>(shared_from_this()));
}

void ViewController::loadView()
{
    auto view = core::make<View>(Screen::main().bounds());
    view->setBackgroundColor(gfx::Color::whiteColor());
    setView(std::move(view));
}

// Passes the title on to the navigation item, which this call creates if it does not exist yet.
void ViewController::setTitle(std::string title)
{
    m_title = std::move(title);
    navigationItem().setTitle(m_title);
}

// --- Appearance

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    if (isAppearing) {
        // A repeated begin in the same direction is ignored, so viewWillAppear is not sent twice.
        // A begin in the other direction is accepted halfway: Appearing can turn into
        // Disappearing, which is how a cancelled transition is undone.
        if (m_appearance == AppearanceState::Appeared || m_appearance == AppearanceState::Appearing)
            return;
        loadViewIfNeeded();
        m_appearance = AppearanceState::Appearing;
        // The serial goes up with each change of direction that is accepted. The window hooks
        // compare it to learn whether their begin took effect and whether their delayed end still
        // applies.
        ++m_appearanceSerial;
        viewWillAppear(animated);
    } else {
        if (m_appearance == AppearanceState::Disappeared || m_appearance == AppearanceState::Disappearing)
            return;
        m_appearance = AppearanceState::Disappearing;
        ++m_appearanceSerial;
        viewWillDisappear(animated);
    }
    // Children follow after the controller's own callback, and each applies the same state checks
    // to itself.
    forwardAppearance(true, isAppearing, animated);
}

// The current state decides which end is sent. In the settled states Appeared and Disappeared it
// does nothing, so an extra call is harmless.
void ViewController::endAppearanceTransition()
{
    if (m_appearance == AppearanceState::Appearing) {
        m_appearance = AppearanceState::Appeared;
        viewDidAppear(true);
        forwardAppearance(false, true, true);
    } else if (m_appearance == AppearanceState::Disappearing) {
        m_appearance = AppearanceState::Disappeared;
        viewDidDisappear(true);
        forwardAppearance(false, false, true);
    }
}

// Passes a begin or an end on to the children unless the controller has chosen to forward by
// itself. For an end, the direction and the animated flag are not used: each child ends whatever
// it has begun.
void ViewController::forwardAppearance(bool begin, bool isAppearing, bool animated)
{
    if (!shouldAutomaticallyForwardAppearanceMethods())
        return;
    for (auto const& child : appearanceForwardingTargets()) {
        if (begin)
            child->beginAppearanceTransition(isAppearing, animated);
        else
            child->endAppearanceTransition();
    }
}

void ViewController::rootViewWillMoveToWindow(Window* window)
{
    m_hookStartedAppearance = false;
    // During a presentation or dismissal the transition sends the appearance calls itself; without
    // this check, moving the view into or out of the window would start them here as well.
    if (m_appearanceManaged)
        return;
    auto parent = parentHandle();
    if (parent && !parent->shouldAutomaticallyForwardAppearanceMethods())
        return;
    // A child's view entering the window of a parent that is itself still
    // off screen waits for the parent's own appearance.
    if (parent && window && parent->appearanceState() == AppearanceState::Disappeared)
        return;
    bool appearing = window != nullptr;
    // beginAppearanceTransition may ignore the call, for instance when a parent has already put
    // this controller in the Appearing state. The serial then stays the same, and
    // rootViewDidMoveToWindow leaves the end to whoever began.
    auto before = m_appearanceSerial;
    beginAppearanceTransition(appearing, false);
    m_hookStartedAppearance = before != m_appearanceSerial;
}

void ViewController::rootViewDidMoveToWindow()
{
    if (!m_hookStartedAppearance)
        return;
    m_hookStartedAppearance = false;
    // The serial ties the delayed end to this begin. If the view enters the window at serial 5 and
    // leaves it before the commit at serial 6, the block holding 5 does nothing and the one
    // holding 6 ends the disappearance, so viewDidAppear is not sent for a view already on its way
    // out.
    auto serial = m_appearanceSerial;
    std::weak_ptr<ViewController> weak = self();
    afterCommit([weak, serial] {
        if (auto controller = weak.lock(); controller && controller->m_appearanceSerial == serial)
            controller->endAppearanceTransition();
    });
}

// Queues work for the commit phase of the main run loop; blocks run in the order they were added.
void ViewController::afterCommit(std::function<void()> work)
{
    auto& queue = afterCommitQueue();
    queue.pending.push_back(std::move(work));
    // Added again each time: a reset of the run loop drops hooks silently.
    if (queue.hook)
        core::RunLoop::main().removePhaseHook(queue.hook);
    {
        // The last argument tells the run loop when the hook wants to run: at once while work is
        // pending, and not at all when the list is empty, so an idle queue asks for no wake-up.
        queue.hook = core::RunLoop::main().addPhaseHook(core::RunLoop::Phase::Commit, runAfterCommit, [] {
            return afterCommitQueue().pending.empty() ? std::optional<double>()
                                                      : std::optional<double>(core::Clock::nowSeconds());
        });
    }
}

void ViewController::viewWillLayoutSubviews()
{
    // Constraints set frames before the root view's layoutSubviews.
    if (m_view)
        LayoutEngine::layout(*m_view);
}

// Returns the state shared between controllers to its start. Pending blocks and waiting
// presentations are dropped without running, and the transition count goes back to 0 so that a
// transition left unfinished does not hold up the next test.
void resetControllersForTesting()
{
    auto& queue = afterCommitQueue();
    queue.pending.clear();
    if (queue.hook)
        core::RunLoop::main().removePhaseHook(queue.hook);
    queue.hook = 0;
    transitionsInProgress() = 0;
    waitingPresentations().clear();
    AlertView::resetForTesting();
    AlertPresentable::resetForTesting();
    PopoverController::resetForTesting();
    LayoutEngine::resetForTesting();
    ActivityViewController::resetForTesting();
    Pasteboard::resetForTesting();
    Keyboard::resetForTesting();
    MenuController::resetForTesting();
    Application::resetForTesting();
}

// Events go on to the view that contains the controller's root view; the chain ends here when no
// view is loaded.
Responder* ViewController::nextResponder() const { return m_view ? m_view->superview() : nullptr; }

// --- Containment

void ViewController::addChildViewController(std::shared_ptr<ViewController> child)
{
    // A child has one parent at a time: it leaves its old parent before joining this one, and
    // adding it again to the same parent changes nothing. willMoveToParentViewController runs
    // while the child still has no parent; didMoveToParentViewController is not called here.
    UI_MAIN_THREAD();
    if (!child || child.get() == this)
        return;
    if (auto old = child->parentHandle()) {
        if (old.get() == this)
            return;
        child->removeFromParentViewController();
    }
    child->m_movingToParent = true;
    child->willMoveToParentViewController(this);
    child->m_parent = std::static_pointer_cast<ViewController>(shared_from_this());
    m_children.push_back(std::move(child));
}

void ViewController::removeFromParentViewController()
{
    auto parent = parentHandle();
    if (!parent)
        return;
    // The parent's list may hold the last strong reference, so this one keeps the controller alive
    // through the erase and the callback after it.
    auto keep = self();
    m_movingFromParent = true;
    auto& siblings = parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    m_parent.reset();
    didMoveToParentViewController(nullptr);
    m_movingFromParent = false;
    m_movingToParent = false;
}

// --- Presentation

ViewController* ViewController::presentingViewController() const
{
    // A contained controller has no presenter of its own, so the question climbs the parent chain:
    // a child of a presented navigation controller gets that controller's presenter.
    if (auto presenting = m_presenting.lock())
        return presenting.get();
    if (auto parent = parentHandle())
        return parent->presentingViewController();
    return nullptr;
}

bool ViewController::isTransitionInProgress() { return transitionsInProgress() > 0; }

PopoverPresentationController* ViewController::popoverPresentationController()
{
    if (!m_popoverPresentation)
        m_popoverPresentation = std::make_shared<PopoverPresentationController>(self());
    return m_popoverPresentation.get();
}

void ViewController::presentViewController(
    std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion)
{
    UI_MAIN_THREAD();
    PresentationTransition::present(hostOf(self()), std::move(controller), animated, std::move(completion));
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    UI_MAIN_THREAD();
    auto host = hostOf(self());
    // What the host presents goes first; only a host that presents nothing is dismissed itself.
    // With A presenting B, the call on A or on B removes B. With A presenting B and B presenting
    // C, the call on B removes only C.
    if (host->m_presented) {
        PresentationTransition::dismiss(host, animated, std::move(completion));
        return;
    }
    if (auto presenting = host->m_presenting.lock()) {
        PresentationTransition::dismiss(presenting, animated, std::move(completion));
        return;
    }
    core::log::info("ui: {} has nothing to dismiss", className());
}

void PresentationTransition::present(std::shared_ptr<ViewController> const& presenter,
    std::shared_ptr<ViewController> presented, bool animated, std::function<void()> completion)
{
    if (!presented)
        return;
    auto name = presented->className();
    // Checked before all other conditions, because the transition in progress may change their
    // outcome; a waiting presentation is tested against them when its turn comes.
    if (transitionsInProgress() > 0) {
        core::log::info("ui: {} waits for the transition in progress", name);
        waitingPresentations().push_back({ presenter, std::move(presented), animated, std::move(completion) });
        return;
    }
    if (presenter->m_presented) {
        core::log::warning("ui: attempt to present {} on {}, which is already presenting {}", name,
            presenter->className(), presenter->m_presented->className());
        return;
    }
    if (presented->m_presenting.lock() || presented->parentHandle() || presented.get() == presenter.get()) {
        core::log::warning("ui: {} is already presented or contained; not presenting it", name);
        return;
    }
    Window* window = presenter->isViewLoaded() ? presenter->viewIfLoaded()->window() : nullptr;
    if (!window) {
        core::log::warning(
            "ui: attempt to present {} on {}, whose view is not in the window hierarchy", name, presenter->className());
        return;
    }
    auto style = presented->modalPresentationStyle();
    bool popover
        = style == ModalPresentationStyle::Popover && Device::current().userInterfaceIdiom() == UserInterfaceIdiom::Pad;
    // Outside a Pad a popover becomes a full-screen presentation, so it also hides its presenter
    // and needs no source.
    if (style == ModalPresentationStyle::Popover && !popover)
        style = ModalPresentationStyle::FullScreen;
    auto* popoverController = popover ? presented->popoverPresentationController() : nullptr;
    if (popover && !popoverController->hasSource()) {
        core::log::error("ui: {} is presented in a popover with neither a source view nor a bar button item", name);
        return;
    }

    // All refusals lie above this point, so they leave no state behind. From here on every path
    // has to reach finish, which takes the count down again.
    ++transitionsInProgress();
    presenter->m_presented = presented;
    presented->m_presenting = presenter;
    presented->m_beingPresented = true;
    // Set before the view is loaded and put into the window, so that the window hooks do not begin
    // an appearance of their own.
    presented->setAppearanceManaged(true);
    presenter->setAppearanceManaged(true);

    auto const& view = presented->view();
    gfx::Rect bounds = window->bounds();
    std::shared_ptr<View> container;
    gfx::Rect finalFrame = bounds;
    if (popover) {
        container = popoverController->makeContainer(*window, *view);
        finalFrame = view->frame();
    } else {
        container = core::make<PresentationContainerView>(bounds);
        container->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        if (isSheet(style)) {
            auto dimming = core::make<View>(bounds);
            dimming->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
            dimming->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
            container->addSubview(dimming);
            finalFrame = sheetFrame(style, bounds, presented->preferredContentSize());
            // Flexible margins on all sides keep the sheet centred at its size when the window
            // changes; the dimming view below it stretches with the window instead.
            view->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin
                | AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
        } else {
            view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        }
        view->setFrame(finalFrame);
        container->addSubview(view);
    }
    presented->m_presentationContainer = container;

    bool hides = hidesPresenter(style);
    // Begun before the container enters the window, so viewWillAppear runs while the view is still
    // off screen.
    presented->beginAppearanceTransition(true, animated);
    if (hides)
        presenter->beginAppearanceTransition(false, animated);

    std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
    if (auto delegate = presented->transitioningDelegate().lock(); delegate && !popover)
        animator = delegate->animationControllerForPresentedController(*presented, *presenter, *presenter);

    if (!popover) {
        // A sheet presented from inside a popover, or while one shows, goes
        // above the popover, as on the platform: where the popover is.
        bool fromOverlay = window->hasOverlayView() && presenter->isViewLoaded()
            && presenter->view()->isDescendantOfView(&window->overlayView());
        if (fromOverlay || overlayShowsPopover(*window))
            window->overlayView().addSubview(container);
        else
            window->addSubview(container);
    }

    // The one end of a presentation, shared by the custom, popover, unanimated and built-in
    // animated paths. The count drops first, so that the appearance callbacks and the completion
    // can start a transition of their own without finding this one still in progress.
    auto finish = [presenter, presented, hides, completion = std::move(completion)](bool didComplete) {
        --transitionsInProgress();
        presentWaiting();
        presented->m_beingPresented = false;
        if (!didComplete) {
            // A cancelled presentation takes everything back.
            presented->beginAppearanceTransition(false, false);
            presented->endAppearanceTransition();
            // The presenter was only part of the way to disappearing; a begin in the other
            // direction followed by an end brings it back to Appeared.
            if (hides) {
                presenter->beginAppearanceTransition(true, false);
                presenter->endAppearanceTransition();
            }
            if (presented->m_presentationContainer)
                presented->m_presentationContainer->removeFromSuperview();
            presented->m_presentationContainer.reset();
            presenter->m_presented.reset();
            presented->m_presenting.reset();
            presented->setAppearanceManaged(false);
            presenter->setAppearanceManaged(false);
            return;
        }
        presented->endAppearanceTransition();
        if (hides) {
            // A presenter that is itself presented is hidden together with its whole container,
            // including any dimming view. What was hidden is remembered on the presented
            // controller, and dismiss uses it to know what to show again.
            auto presenterView
                = presenter->m_presentationContainer ? presenter->m_presentationContainer : presenter->view();
            presenterView->setHidden(true);
            presented->m_hiddenPresenterView = presenterView;
            presenter->endAppearanceTransition();
        }
        presented->setAppearanceManaged(false);
        presenter->setAppearanceManaged(false);
        if (completion)
            completion();
    };

    if (animator) {
        TransitionContext::Setup setup { container, presenter, presented, bounds, bounds, finalFrame, finalFrame,
            animated, false };
        auto context = std::make_shared<TransitionContext>(setup, finish);
        std::shared_ptr<ViewControllerInteractiveTransitioning> interaction;
        if (auto delegate = presented->transitioningDelegate().lock())
            interaction = delegate->interactionControllerForPresentation(*animator);
        runTransition(context, animator, interaction);
        return;
    }
    if (popover) {
        popoverController->show(animated, [finish] { finish(true); });
        return;
    }
    if (!animated) {
        // Even without animation the end waits for the commit, so viewDidAppear and the completion
        // do not run inside the caller's presentViewController.
        ViewController::afterCommit([finish] { finish(true); });
        return;
    }
    if (presented->modalTransitionStyle() == ModalTransitionStyle::CrossDissolve) {
        view->setAlpha(0);
        View::animate(
            0.3, [view] { view->setAlpha(1); }, [finish](bool) { finish(true); });
    } else {
        auto start = finalFrame;
        start.origin.y = bounds.maxY();
        // The start position, just below the window, is set without animation so that only the
        // slide up to the final frame is animated.
        View::performWithoutAnimation([&] { view->setFrame(start); });
        View::animate(
            0.3, 0, AnimationOptionCurveEaseOut, [view, finalFrame] { view->setFrame(finalFrame); },
            [finish](bool) { finish(true); });
    }
}

void PresentationTransition::presentWaiting()
{
    if (waitingPresentations().empty())
        return;
    // The next turn: after the ended transition's completion, which may ask
    // for presentations of its own behind those already waiting.
    core::RunLoop::main().post([] {
        auto& waiting = waitingPresentations();
        // A presentation that starts raises the count and ends the loop; the rest wait for its
        // finish. One that is refused leaves the count at 0, so the next is tried at once.
        while (!waiting.empty() && transitionsInProgress() == 0) {
            auto next = std::move(waiting.front());
            waiting.pop_front();
            auto presenter = next.presenter.lock();
            if (!presenter) {
                core::log::info("ui: {} was waiting for a presenter that is gone", next.presented->className());
                continue;
            }
            // The host is looked up again, because the presenter may have gained or lost a parent
            // while it waited.
            present(hostOf(presenter), std::move(next.presented), next.animated, std::move(next.completion));
        }
    });
}

void PresentationTransition::tearDown(ViewController& presenter)
{
    // Dismissing a controller dismisses those it presents first, at once.
    auto presented = presenter.m_presented;
    if (!presented)
        return;
    // Works from the top down: with A presenting B and B presenting C, tearing down A removes C
    // before B.
    tearDown(*presented);
    // Begun before the container is removed. The window hook then finds the controller already
    // disappearing and does not begin a second time.
    presented->beginAppearanceTransition(false, false);
    if (auto hidden = presented->m_hiddenPresenterView.lock())
        hidden->setHidden(false);
    if (presented->m_presentationContainer)
        presented->m_presentationContainer->removeFromSuperview();
    presented->m_presentationContainer.reset();
    presented->endAppearanceTransition();
    presenter.m_presented.reset();
    presented->m_presenting.reset();
}

void PresentationTransition::dismiss(
    std::shared_ptr<ViewController> const& presenter, bool animated, std::function<void()> completion)
{
    auto presented = presenter->m_presented;
    if (!presented)
        return;
    if (transitionsInProgress() > 0) {
        core::log::warning("ui: attempt to dismiss {} while a transition is in progress", presented->className());
        return;
    }
    ++transitionsInProgress();
    // What the presented controller itself presents goes at once, which also shows its view again
    // if that was hidden; the animation below then moves a visible view.
    tearDown(*presented);
    presented->m_beingDismissed = true;
    presented->setAppearanceManaged(true);
    presenter->setAppearanceManaged(true);
    auto hidden = presented->m_hiddenPresenterView.lock();
    // The presenter reappears only if the presentation hid its view. Under a sheet or popover it
    // never disappeared, so it gets no appearance calls.
    bool reveals = hidden != nullptr;
    presented->beginAppearanceTransition(false, animated);
    if (reveals) {
        // Shown before the animation starts, so the presenter is visible behind the view that
        // moves away.
        hidden->setHidden(false);
        presenter->beginAppearanceTransition(true, animated);
    }
    bool popover = presented->m_popoverPresentation && presented->m_popoverPresentation->isShowing();

    auto finish = [presenter, presented, reveals, completion = std::move(completion)](bool didComplete) {
        --transitionsInProgress();
        presentWaiting();
        presented->m_beingDismissed = false;
        // A cancelled dismissal restores the presented state: the presented controller appears
        // again, and a presenter that was being revealed disappears and is hidden again. The links
        // between the two are left as they were, so the dismissal can be tried again.
        if (!didComplete) {
            presented->beginAppearanceTransition(true, false);
            presented->endAppearanceTransition();
            if (reveals) {
                presenter->beginAppearanceTransition(false, false);
                presenter->endAppearanceTransition();
                if (auto hiddenView = presented->m_hiddenPresenterView.lock())
                    hiddenView->setHidden(true);
            }
            presented->setAppearanceManaged(false);
            presenter->setAppearanceManaged(false);
            return;
        }
        if (presented->m_presentationContainer)
            presented->m_presentationContainer->removeFromSuperview();
        presented->m_presentationContainer.reset();
        if (presented->m_popoverPresentation)
            presented->m_popoverPresentation->didHide();
        presented->endAppearanceTransition();
        if (reveals)
            presenter->endAppearanceTransition();
        presented->m_hiddenPresenterView.reset();
        // The links are cleared before the completion runs, so the completion can present
        // something new from the same presenter.
        presenter->m_presented.reset();
        presented->m_presenting.reset();
        presented->setAppearanceManaged(false);
        presenter->setAppearanceManaged(false);
        if (completion)
            completion();
    };

    std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
    if (auto delegate = presented->transitioningDelegate().lock(); delegate && !popover)
        animator = delegate->animationControllerForDismissedController(*presented);
    if (animator && presented->m_presentationContainer) {
        auto bounds = presented->m_presentationContainer->bounds();
        auto frame = presented->view()->frame();
        // The two controllers swap roles compared with a presentation: the transition now leads
        // from the presented one to its presenter.
        TransitionContext::Setup setup { presented->m_presentationContainer, presented, presenter, frame, frame, bounds,
            bounds, animated, false };
        auto context = std::make_shared<TransitionContext>(setup, finish);
        std::shared_ptr<ViewControllerInteractiveTransitioning> interaction;
        if (auto delegate = presented->transitioningDelegate().lock())
            interaction = delegate->interactionControllerForDismissal(*animator);
        runTransition(context, animator, interaction);
        return;
    }
    // Popovers take this path even when animated, since they get neither a custom animator nor the
    // slide or fade below; finish takes them down after the commit.
    if (!animated || popover || !presented->m_presentationContainer) {
        ViewController::afterCommit([finish] { finish(true); });
        return;
    }
    auto view = presented->view();
    if (presented->modalTransitionStyle() == ModalTransitionStyle::CrossDissolve) {
        View::animate(
            0.3, [view] { view->setAlpha(0); }, [finish](bool) { finish(true); });
    } else {
        auto end = view->frame();
        // The bottom edge of the container: the view slides down until it is just out of sight,
        // the reverse of the way it came in.
        end.origin.y = presented->m_presentationContainer->bounds().maxY();
        View::animate(
            0.3, 0, AnimationOptionCurveEaseIn, [view, end] { view->setFrame(end); }, [finish](bool) { finish(true); });
    }
}

// --- Rotation, status bar, navigation

void ViewController::viewWillTransitionToSize(gfx::Size size, TransitionCoordinator& coordinator)
{
    // Iterates over a copy, because a child may add or remove controllers in its callback, which
    // would invalidate iterators into m_children.
    auto children = m_children;
    for (auto const& child : children)
        child->viewWillTransitionToSize(size, coordinator);
    if (auto presented = m_presented)
        presented->viewWillTransitionToSize(size, coordinator);
}

void ViewController::setNeedsStatusBarAppearanceUpdate() { Application::shared().updateStatusBarAppearance(); }

NavigationItem& ViewController::navigationItem()
{
    // Created on first use with the title known by then; later titles reach it through setTitle.
    if (!m_navigationItem) {
        m_navigationItem = std::make_shared<NavigationItem>(m_title);
    }
    return *m_navigationItem;
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not find itself, and the
    // nearest enclosing one wins.
    for (auto parent = parentHandle(); parent; parent = parent->parentHandle()) {
        if (auto* navigation = dynamic_cast<NavigationController*>(parent.get()))
            return navigation;
    }
    return nullptr;
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items)
{
    m_toolbarItems = std::move(items);
    if (auto* navigation = navigationController())
        navigation->toolbarItemsChanged(*this);
}

// How far bars cover the top of the view. A visible navigation bar decides first, by its lower
// edge. Otherwise the status bar counts only if the view reaches the top of the window: with a
// status bar 20 high, a view at y = 0 gets 20 and one at y = 64 gets 0. A view outside a window
// gets 0.
double ViewController::topLayoutGuideLength() const
{
    if (auto* navigation = navigationController(); navigation && !navigation->isNavigationBarHidden())
        return navigation->navigationBarMaxY();
    if (!m_view || !m_view->window())
        return 0;
    auto frame = m_view->convertRectToView(m_view->bounds(), nullptr);
    if (frame.origin.y <= 0 && !Application::shared().isStatusBarHidden())
        return Application::shared().statusBarFrame().size.height;
    return 0;
}

void ViewController::setEditing(bool editing, bool) { m_editing = editing; }

}
