/*
 * Takes view trees through layout and drawing and routes touches into them. Windows enter a shared
 * registry on construction, and one run-loop hook commits those with pending work: layout until it
 * settles, then display. sendEvent binds a beginning touch to its hit view and recognizers, and
 * deliverTouches reuses that binding for the later phases. Recognizers report back through
 * cancelTouchForView and gestureStateChanged, which settle the touch ends parked in m_delayedEnds.
 * A window must be owned by a shared_ptr before it can become key or receive events.
 */
#include "platform/ui/Window.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

namespace {

    // Holds raw window pointers, which the constructor adds and the destructor removes. The key
    // window is weak, so it reads as null once destroyed. A hook of 0 means none is installed.
    struct Registry {
        std::vector<Window*> windows;
        std::weak_ptr<Window> key;
        std::uint64_t hook = 0;
        Window::RootViewControllerInstaller installer;
    };

    Registry& registry()
    {
        static Registry r;
        return r;
    }

    bool commitAll()
    {
        bool did = false;
        // A commit can create or destroy windows, so the loop walks a copy and looks each pointer
        // up in the live list before using it.
        auto windows = registry().windows;
        for (auto* window : windows) {
            auto& list = registry().windows;
            if (std::find(list.begin(), list.end(), window) == list.end())
                continue; // gone during an earlier commit
            if (window->needsCommit()) {
                window->commit();
                did = true;
            }
        }
        return did;
    }

    void registerWindow(Window* window)
    {
        auto& r = registry();
        r.windows.push_back(window);
        if (!r.hook)
            r.hook = core::RunLoop::main().addPhaseHook(core::RunLoop::Phase::Commit, commitAll);
    }

    // Views under a hidden one are not drawn (displayPass stops there), so
    // only their layout can be pending.
    bool treeNeedsCommit(View const& view, bool drawable = true)
    {
        if (view.needsLayout())
            return true;
        drawable = drawable && !view.isHidden();
        // Matches the test in displayPass, which skips views with empty bounds. Counting them here
        // would report pending work that no commit clears.
        if (drawable && view.needsDisplay() && !view.bounds().isEmpty())
            return true;
        for (auto const& child : view.subviews())
            if (treeNeedsCommit(*child, drawable))
                return true;
        return false;
    }

    // Builds a path of class names from the root, such as A/B/C for a C inside a B inside an A,
    // for each view still waiting for layout.
    void collectDirty(View const& view, std::string const& path, std::vector<std::string>& found)
    {
        std::string here = path.empty() ? view.className() : path + "/" + view.className();
        if (view.needsLayout())
            found.push_back(here);
        for (auto const& child : view.subviews())
            collectDirty(*child, here, found);
    }

    // Recognizers and responders share the four touch handlers.
    template<typename Target> void deliverPhase(Target& target, int phase, TouchSet const& touches, Event* event)
    {
        // The numbers are the ones phaseOf assigns in deliverTouches: 0 began, 1 moved, 2 ended;
        // the default takes 3, cancelled.
        switch (phase) {
        case 0:
            target.touchesBegan(touches, event);
            break;
        case 1:
            target.touchesMoved(touches, event);
            break;
        case 2:
            target.touchesEnded(touches, event);
            break;
        default:
            target.touchesCancelled(touches, event);
            break;
        }
    }

    // Finds the nearest control, starting with the view itself: a label inside a button yields the
    // button. A null view yields null.
    Control* controlAround(View* view)
    {
        for (View* v = view; v; v = v->superview())
            if (auto* control = dynamic_cast<Control*>(v))
                return control;
        return nullptr;
    }

}

Window::Window()
    : Window(Screen::main().bounds())
{
}

// A new window starts hidden, and needsCommit() is false while it is, so the run-loop hook passes
// over it until it is shown.
Window::Window(gfx::Rect frame)
    : View(frame)
{
    m_isWindow = true;
    setHidden(true);
    registerWindow(this);
}

Window::~Window()
{
    auto& r = registry();
    std::erase(r.windows, this);
    // The hook goes with the last window; the next window made installs it again.
    if (r.windows.empty() && r.hook) {
        core::RunLoop::main().removePhaseHook(r.hook);
        r.hook = 0;
    }
}

Window* Window::keyWindow() { return registry().key.lock().get(); }

std::shared_ptr<Window> Window::keyWindowHandle() { return registry().key.lock(); }

std::vector<Window*> Window::allWindows() { return registry().windows; }

void Window::makeKeyWindow()
{
    UI_MAIN_THREAD();
    // The lock comes back empty for a window no shared_ptr owns, and also while its constructor is
    // still running.
    auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
    if (!self) {
        core::log::error("ui: a window must be made with core::make to become key");
        return;
    }
    registry().key = self;
}

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    setHidden(false);
    markDrawingChanged();
}

void Window::setRootViewControllerInstaller(RootViewControllerInstaller installer)
{
    registry().installer = std::move(installer);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    UI_MAIN_THREAD();
    if (controller == m_rootViewController)
        return;
    // The slot is swapped before the installer runs, so rootViewController() already returns the
    // new controller there, while the old one stays alive until this function returns.
    auto previous = std::exchange(m_rootViewController, std::move(controller));
    if (auto& installer = registry().installer)
        installer(*this, previous, m_rootViewController);
    else if (m_rootViewController)
        core::log::warning("ui: a root view controller was set, but no controllers layer installs it");
    markDrawingChanged();
}

View& Window::overlayView()
{
    if (!m_overlay) {
        m_overlay = std::make_shared<View>(bounds());
        m_overlay->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        // The overlay is not among subviews(), so its superview and window are set by hand, and
        // layout, display, hit-testing and needsCommit() each visit it separately.
        auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
        m_overlay->m_superview = self;
        m_overlay->setWindowRecursively(self);
    }
    return *m_overlay;
}

View* Window::hitTest(gfx::Point p, Event* event)
{
    if (m_overlay) {
        auto* hit = m_overlay->hitTest(p, event);
        // A hit on the overlay itself means none of its subviews took the point, so the search
        // goes on to the window's own views. Without this check an empty overlay would swallow
        // touches.
        if (hit && hit != m_overlay.get())
            return hit;
    }
    return View::hitTest(p, event);
}

void Window::setFrame(gfx::Rect frame)
{
    View::setFrame(frame);
    // Runs after the base call, so bounds() is already the new one.
    if (m_overlay)
        m_overlay->setFrame(bounds());
    markDrawingChanged();
}

void Window::setBounds(gfx::Rect b)
{
    View::setBounds(b);
    if (m_overlay)
        m_overlay->setFrame(bounds());
    markDrawingChanged();
}

Responder* Window::firstResponder() const { return m_firstResponder.lock().get(); }

void Window::setFirstResponder(Responder* responder)
{
    if (responder == firstResponder())
        return;
    // Held weakly, so a destroyed responder reads back as null.
    m_firstResponder = responder ? responder->weak_from_this() : std::weak_ptr<Responder> {};
    Keyboard::shared().firstResponderDidChange(*this);
}

// --- Commit

bool Window::needsCommit() const
{
    if (isHidden())
        return false;
    return treeNeedsCommit(*this) || (m_overlay && treeNeedsCommit(*m_overlay));
}

void Window::layoutSettle()
{
    // A round that lays out nothing ends the loop. If the first lays out three views and the
    // second none, this returns in round two with the drawing marked changed once.
    for (int round = 0; round < 8; ++round) {
        int laidOut = 0;
        layoutPass(laidOut);
        if (m_overlay)
            m_overlay->layoutPass(laidOut);
        if (laidOut == 0)
            return;
        markDrawingChanged();
    }
    std::vector<std::string> dirty;
    collectDirty(*this, {}, dirty);
    if (!dirty.empty())
        core::log::warning("ui: layout did not settle after 8 passes: {}", dirty.front());
}

void Window::displayPass(View& view, bool& drew)
{
    // Skips the whole subtree and leaves its needsDisplay flags set, so the views are still due
    // for drawing when this one is shown.
    if (view.isHidden())
        return;
    if (view.needsDisplay() && !view.bounds().isEmpty()) {
        view.displayIfNeeded();
        drew = true;
    }
    for (auto const& child : view.subviews())
        displayPass(*child, drew);
}

void Window::commit()
{
    UI_MAIN_THREAD();
    auto self = weak_from_this().lock(); // layout code may drop the last reference
    // Layout goes first because it can change bounds, and displayPass both tests and draws with
    // them.
    layoutSettle();
    bool drew = false;
    displayPass(*this, drew);
    if (m_overlay)
        displayPass(*m_overlay, drew);
    if (drew)
        markDrawingChanged();
}

// --- Events

void Window::sendEvent(Event& event)
{
    UI_MAIN_THREAD();
    auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
    if (!self) {
        core::log::error("ui: events go only to windows made with core::make");
        return;
    }
    for (auto const& touch : event.allTouches()) {
        // Hit-testing happens once per touch. A finger that began on a button and slides off it
        // still reports to that button.
        if (touch->phase() != TouchPhase::Began)
            continue;
        touch->setWindow(self);
        View* hit = hitTest(touch->locationInWindow(), &event);
        if (m_touchObserver)
            m_touchObserver(hit, touch->locationInWindow());
        if (hit)
            touch->setView(std::static_pointer_cast<View>(hit->shared_from_this()));
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        Control* control = controlAround(hit);
        for (View* v = hit; v; v = v->superview()) {
            // True only for views strictly above the nearest control. For a label in a button in a
            // panel, recognizers on the label and the button are kept and a single-tap recognizer
            // on the panel is dropped, while the panel's other recognizers still take part.
            bool aboveControl = control && v != control && control->isDescendantOfView(v);
            for (auto const& r : v->gestureRecognizers()) {
                if (!r->isEnabled())
                    continue;
                // The platform's rule: a control keeps a single tap from its superviews' recognizers.
                if (aboveControl && r->isSingleTap())
                    continue;
                if (auto d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*r, *touch))
                    continue;
                recognizers.push_back(r);
            }
        }
        touch->setGestureRecognizers(recognizers);
        for (auto const& r : recognizers)
            r->trackTouch(touch);
        m_activeTouches.push_back(touch);
    }
    deliverTouches(event);
}

void Window::deliverTouches(Event& event)
{
    auto self = weak_from_this().lock();
    auto phaseOf = [](Touch const& t) {
        switch (t.phase()) {
        case TouchPhase::Began:
            return 0;
        case TouchPhase::Moved:
            return 1;
        case TouchPhase::Ended:
            return 2;
        case TouchPhase::Cancelled:
            return 3;
        case TouchPhase::Stationary:
            break;
        }
        return -1;
    };
    // Each phase is finished, recognizers and views, before the next begins: if one finger moved
    // and another ended, the move is fully handled first. Stationary touches map to -1 and match
    // no phase.
    for (int phase = 0; phase < 4; ++phase) {
        TouchSet touches;
        for (auto const& t : event.allTouches())
            if (phaseOf(*t) == phase && t->window() == this)
                touches.push_back(t);
        if (touches.empty())
            continue;

        // Recognizers first, innermost first.
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        // Duplicates are removed so that a recognizer following two fingers gets one call with
        // both touches. The shared pointers keep recognizers alive if a handler removes them.
        for (auto const& t : touches)
            for (auto const& r : t->gestureRecognizers())
                if (std::find(recognizers.begin(), recognizers.end(), r) == recognizers.end())
                    recognizers.push_back(r);
        for (auto const& r : recognizers) {
            if (!r->isActive())
                continue;
            TouchSet mine;
            for (auto const& t : touches)
                if (r->isTracking(t.get()))
                    mine.push_back(t);
            if (mine.empty())
                continue;
            deliverPhase(*r, phase, mine, &event);
        }

        // Then the views, grouped by view.
        std::vector<std::pair<std::shared_ptr<View>, TouchSet>> byView;
        for (auto const& t : touches) {
            // Asked after the recognizers have run, so if one of them stopped delivery of this
            // touch, the view already misses this phase.
            if (!t->isDeliveredToView())
                continue;
            auto* v = t->view();
            if (!v)
                continue;
            if (phase == 2) {
                bool held = false;
                // One recognizer must meet all four conditions to hold the end back. The touch
                // then waits in m_delayedEnds until gestureStateChanged releases it or
                // cancelTouchForView drops it.
                for (auto const& r : t->gestureRecognizers())
                    if (r->state() == GestureRecognizerState::Possible && r->hasPendingWork() && r->delaysTouchesEnded()
                        && r->cancelsTouchesInView())
                        held = true;
                if (held) {
                    m_delayedEnds.push_back(t);
                    continue;
                }
            }
            auto handle = std::static_pointer_cast<View>(v->shared_from_this());
            // Two fingers on the same view become one call with both touches. The handle keeps the
            // view alive while handlers run.
            auto it = std::find_if(byView.begin(), byView.end(), [&](auto const& e) { return e.first == handle; });
            if (it == byView.end())
                byView.push_back({ handle, { t } });
            else
                it->second.push_back(t);
        }
        for (auto const& [view, set] : byView) {
            deliverPhase(*view, phase, set, &event);
        }

        // Untracking comes first so that touches().empty() can hold below. A recognizer still
        // Possible with no touches and no pending work has nothing left to decide on, so it fails
        // before resetIfDone(). The touch's own recognizer list is not cleared here, since
        // gestureStateChanged reads it for held ends.
        if (phase >= 2) {
            for (auto const& t : touches) {
                for (auto const& r : t->gestureRecognizers())
                    r->untrackTouch(t.get());
                std::erase(m_activeTouches, t);
            }
            for (auto const& r : recognizers) {
                if (r->state() == GestureRecognizerState::Possible && r->touches().empty() && !r->hasPendingWork())
                    r->setState(GestureRecognizerState::Failed);
                r->resetIfDone();
            }
        }
    }
}

void Window::cancelTouchForView(std::shared_ptr<Touch> const& touch)
{
    // Dropping the held end first keeps touchesEnded from following the cancel.
    std::erase(m_delayedEnds, touch);
    if (auto* v = touch->view()) {
        auto handle = std::static_pointer_cast<View>(v->shared_from_this());
        handle->touchesCancelled({ touch }, nullptr);
    }
}

void Window::gestureStateChanged()
{
    if (m_delayedEnds.empty())
        return;
    // A copy, because the loop erases from m_delayedEnds. Each touch is tested again with the
    // condition used in deliverTouches, since one recognizer may have decided while another still
    // holds the end.
    auto delayed = m_delayedEnds;
    for (auto const& t : delayed) {
        bool held = false;
        for (auto const& r : t->gestureRecognizers())
            if (r->state() == GestureRecognizerState::Possible && r->hasPendingWork() && r->delaysTouchesEnded()
                && r->cancelsTouchesInView())
                held = true;
        if (held)
            continue;
        std::erase(m_delayedEnds, t);
        // A touch no longer delivered to its view leaves the list without a touchesEnded. Views
        // reached below get a null event, as the original one is not kept.
        if (!t->isDeliveredToView())
            continue;
        if (auto* v = t->view()) {
            auto handle = std::static_pointer_cast<View>(v->shared_from_this());
            handle->touchesEnded({ t }, nullptr);
        }
    }
}

// Clears only the key window; the window list, the hook and the installer stay.
void Window::resetForTesting() { registry().key.reset(); }

}
