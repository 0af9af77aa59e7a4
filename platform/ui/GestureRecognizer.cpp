/*
 * Runs the state machine of touch gestures and the arbitration between recognizers that share
 * touches. Subclass touch handlers measure the tracked touches and ask for a state through
 * setState, which checks the vetoes and either holds the recognition in m_pending or passes it to
 * enter. On a recognition, enter first stops the competitors, then sends the actions, then tells
 * the dependents through otherFinished, which may release a held recognition. A finished
 * recognizer returns to Possible in resetIfDone once its touches are untracked.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ClassName.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace ui {

namespace {
    constexpr double tapSlop = 10; // points a tap or long press may move
    // Seconds from the lift of one tap to the touch of the next.
    constexpr double multiTapInterval = 0.35;

    double distance(gfx::Point a, gfx::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

    gfx::Point centroid(TouchSet const& touches)
    {
        // No touches give a default Point instead of a division by zero.
        if (touches.empty())
            return {};
        gfx::Point sum;
        for (auto const& t : touches)
            sum = sum + t->locationInWindow();
        return { sum.x / static_cast<double>(touches.size()), sum.y / static_cast<double>(touches.size()) };
    }

    // A window-space vector in a view's space (no translation).
    gfx::Point vectorInView(gfx::Point v, View const* view)
    {
        if (!view)
            return v;
        // Converting both ends and subtracting cancels the view's offset but keeps its scale: in a
        // view shown at twice its size, {10, 0} becomes {5, 0}.
        auto origin = view->convertPointFromView({ 0, 0 }, nullptr);
        auto end = view->convertPointFromView(v, nullptr);
        return end - origin;
    }
}

GestureRecognizer::GestureRecognizer(Action action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer()
{
    for (auto id : m_scheduled)
        core::RunLoop::main().cancel(id);
}

std::string GestureRecognizer::className() const { return unqualifiedClassName(typeid(*this)); }

void GestureRecognizer::addTarget(Action action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled)
{
    UI_MAIN_THREAD();
    m_enabled = enabled;
    if (!enabled) {
        if (m_state == GestureRecognizerState::Began || m_state == GestureRecognizerState::Changed)
            enter(GestureRecognizerState::Cancelled);
        else if (m_state == GestureRecognizerState::Possible)
            enter(GestureRecognizerState::Failed);
        // resetIfDone does nothing while touches remain, so they are dropped first.
        m_touches.clear();
        resetIfDone();
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(std::shared_ptr<GestureRecognizer> other)
{
    if (!other || other.get() == this)
        return;
    // Linked both ways by weak references: waitsFor reads m_requiredToFail, and enter notifies
    // m_dependents. weak_from_this needs a shared owner, so this cannot be called from a
    // constructor.
    m_requiredToFail.push_back(other);
    other->m_dependents.push_back(weak_from_this());
}

gfx::Point GestureRecognizer::locationInView(View const* view) const
{
    auto p = centroid(m_touches);
    return view ? view->convertPointFromView(p, nullptr) : p;
}

gfx::Point GestureRecognizer::locationOfTouch(std::size_t index, View const* view) const
{
    if (index >= m_touches.size())
        return {};
    return m_touches[index]->locationInView(view);
}

void GestureRecognizer::touchesBegan(TouchSet const&, Event*) { }
void GestureRecognizer::touchesMoved(TouchSet const&, Event*) { }
void GestureRecognizer::touchesEnded(TouchSet const&, Event*) { }
void GestureRecognizer::touchesCancelled(TouchSet const&, Event*) { }

void GestureRecognizer::trackTouch(std::shared_ptr<Touch> touch)
{
    // A touch is held once; a duplicate would weigh double in the centroid.
    if (!isTracking(touch.get()))
        m_touches.push_back(std::move(touch));
}

void GestureRecognizer::untrackTouch(Touch const* touch)
{
    std::erase_if(m_touches, [&](auto const& t) { return t.get() == touch; });
}

bool GestureRecognizer::isTracking(Touch const* touch) const
{
    return std::any_of(m_touches.begin(), m_touches.end(), [&](auto const& t) { return t.get() == touch; });
}

void GestureRecognizer::scheduleAfter(double seconds, std::function<void()> block)
{
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The id is known only when postAfter returns, so the block shares a heap cell that is filled
    // then and read when the block runs.
    auto id = std::make_shared<std::uint64_t>(0);
    *id = core::RunLoop::main().postAfter(seconds, [weak, id, block = std::move(block)] {
        auto self = weak.lock();
        if (!self)
            return;
        // Removed before the block runs, so that waitsFor and hasPendingWork no longer count this
        // time-out while the block changes the state.
        std::erase(self->m_scheduled, *id);
        block();
        self->resetIfDone();
    });
    m_scheduled.push_back(*id);
}

void GestureRecognizer::cancelScheduled()
{
    for (auto id : m_scheduled)
        core::RunLoop::main().cancel(id);
    m_scheduled.clear();
}

bool GestureRecognizer::allowsSimultaneous(GestureRecognizer& other)
{
    auto mine = delegate();
    auto theirs = other.delegate();
    // The consent of either delegate is enough; with no delegates the answer is no.
    return (mine && mine->gestureRecognizerShouldRecognizeSimultaneously(*this, other))
        || (theirs && theirs->gestureRecognizerShouldRecognizeSimultaneously(other, *this));
}

// Asks the recognizer, its delegate, its view, the views under its touches and then any gesture
// under way; the first refusal decides, and setState turns it into Failed.
bool GestureRecognizer::mayBegin()
{
    if (!shouldBegin())
        return false;
    if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this))
        return false;
    if (auto* v = view(); v && !v->gestureRecognizerShouldBegin(*this))
        return false;
    // The view a touch began in may keep an enclosing view's gesture from it,
    // as a slider keeps a drag along its track from the scroll view it is in.
    for (auto const& touch : m_touches)
        if (auto* in = touch->view(); in && in != view() && !in->gestureRecognizerShouldBegin(*this))
            return false;
    // A gesture already under way on these touches excludes this one.
    for (auto const& touch : m_touches)
        for (auto const& other : touch->gestureRecognizers())
            if (other.get() != this
                && (other->m_state == GestureRecognizerState::Began
                    || other->m_state == GestureRecognizerState::Changed)
                && !allowsSimultaneous(*other) && other->canPreventGestureRecognizer(*this)
                && canBePreventedByGestureRecognizer(*other))
                return false;
    return true;
}

// Possible alone does not block; a touch or a time-out must also be present. After the first lift
// of a double tap its 0.35 s time-out keeps it in flight, so a single tap that requires it to fail
// stays held. When the time-out fails the double tap, otherFinished releases the single one.
bool GestureRecognizer::waitsFor() const
{
    auto inFlight = [](GestureRecognizer const& r) {
        return r.m_state == GestureRecognizerState::Possible && (!r.m_touches.empty() || !r.m_scheduled.empty());
    };
    for (auto const& weak : m_requiredToFail)
        if (auto other = weak.lock(); other && inFlight(*other))
            return true;
    auto mine = m_delegate.lock();
    if (mine)
        for (auto const& touch : m_touches)
            for (auto const& other : touch->gestureRecognizers())
                if (other.get() != this && inFlight(*other)
                    && mine->gestureRecognizerShouldRequireFailureOf(const_cast<GestureRecognizer&>(*this), *other))
                    return true;
    return false;
}

// Requests that do not fit the current state are ignored. Ended is accepted from Possible, as a
// discrete recognition, and from Began or Changed, as the end of a continuous one.
void GestureRecognizer::setState(GestureRecognizerState state)
{
    UI_MAIN_THREAD();
    using S = GestureRecognizerState;
    bool under = m_state == S::Began || m_state == S::Changed;
    switch (state) {
    case S::Began:
    case S::Ended: // also Recognized
        if (m_state == S::Possible) {
            if (!m_enabled || !mayBegin()) {
                m_pending.reset();
                enter(S::Failed);
                return;
            }
            if (waitsFor()) {
                // The state stays Possible, and no action goes out. otherFinished replays this
                // value through setState or drops it.
                m_pending = state;
                return;
            }
            m_pending.reset();
            enter(state);
        } else if (under && state == S::Ended) {
            enter(S::Ended);
        }
        return;
    case S::Changed:
        if (under)
            enter(S::Changed);
        return;
    case S::Cancelled:
        if (under)
            enter(S::Cancelled);
        else if (m_state == S::Possible) {
            // A cancel before Began becomes Failed, so no action goes out for a gesture that never
            // started.
            m_pending.reset();
            enter(S::Failed);
        }
        return;
    case S::Failed:
        // A gesture under way may fail too; Failed sends no action either way.
        if (m_state == S::Possible || under) {
            m_pending.reset();
            enter(S::Failed);
        }
        return;
    case S::Possible:
        return;
    }
}

void GestureRecognizer::enter(GestureRecognizerState state)
{
    using S = GestureRecognizerState;
    auto self = weak_from_this().lock(); // actions may drop the last outside reference
    // True only on leaving Possible, so the later Ended of a continuous gesture does not stop
    // competitors or notify dependents again.
    bool recognizing = m_state == S::Possible && (state == S::Began || state == S::Ended);
    m_state = state;
    m_history.push_back(state);
    if (recognizing)
        didRecognize();
    if (state == S::Began || state == S::Changed || state == S::Ended || state == S::Cancelled)
        sendActions();
    if (recognizing || state == S::Failed) {
        // Walks a copy, since a dependent's actions may add entries to m_dependents.
        auto dependents = m_dependents;
        for (auto const& weak : dependents)
            if (auto dependent = weak.lock())
                dependent->otherFinished(*this);
    }
    if (auto* v = view())
        if (auto* w = v->window())
            w->gestureStateChanged();
    if (isFinished())
        resetIfDone();
}

void GestureRecognizer::otherFinished(GestureRecognizer& other)
{
    // The one this waits for recognized while these touches are still down:
    // this one can no longer recognize them, whether or not it had asked to.
    if (!m_pending && other.m_state != GestureRecognizerState::Failed && m_state == GestureRecognizerState::Possible
        && !m_touches.empty()) {
        enter(GestureRecognizerState::Failed);
        return;
    }
    if (!m_pending)
        return;
    if (other.m_state == GestureRecognizerState::Failed) {
        // Another required recognizer may still be in flight; the last one to fail releases the
        // hold.
        if (!waitsFor()) {
            auto pending = *m_pending;
            m_pending.reset();
            // setState accepts a recognition only from Possible. It also asks the vetoes again, so
            // a held recognition can still fail here.
            m_state = GestureRecognizerState::Possible;
            setState(pending);
        }
    } else {
        // The awaited recognizer succeeded, so the held recognition is lost.
        m_pending.reset();
        enter(GestureRecognizerState::Failed);
    }
}

void GestureRecognizer::didRecognize()
{
    // Other recognizers of these touches fail, unless simultaneity is allowed.
    std::vector<std::shared_ptr<GestureRecognizer>> others;
    // Collected before any state changes, once each even when they share several touches. The
    // shared pointers keep them alive while their own actions run.
    for (auto const& touch : m_touches)
        for (auto const& other : touch->gestureRecognizers())
            if (other.get() != this && std::find(others.begin(), others.end(), other) == others.end())
                others.push_back(other);
    for (auto const& other : others) {
        if (!other->isActive() || allowsSimultaneous(*other) || !canPreventGestureRecognizer(*other)
            || !other->canBePreventedByGestureRecognizer(*this))
            continue;
        // A recognizer waiting for this one to fail is told by otherFinished.
        bool waitsForThis = std::any_of(other->m_requiredToFail.begin(), other->m_requiredToFail.end(),
            [this](auto const& w) { return w.lock().get() == this; });
        if (waitsForThis)
            continue;
        other->m_pending.reset();
        // One still Possible fails without an action; one under way is cancelled, which does send
        // its actions.
        other->setState(other->m_state == GestureRecognizerState::Possible ? GestureRecognizerState::Failed
                                                                           : GestureRecognizerState::Cancelled);
    }
    if (!m_cancelsTouchesInView)
        return;
    for (auto const& touch : m_touches) {
        if (!touch->isDeliveredToView())
            continue;
        // Cleared before the window is told, so the view gets one cancel for a touch even if a
        // second, simultaneous recognizer also recognizes it.
        touch->setDeliveredToView(false);
        if (auto* w = touch->window())
            w->cancelTouchForView(touch);
    }
}

void GestureRecognizer::sendActions()
{
    // A copy lets an action add or remove targets during the walk.
    auto actions = m_actions;
    for (auto const& action : actions)
        action(*this);
}

void GestureRecognizer::resetIfDone()
{
    // The final state stands until the last touch is untracked, so fingers still down cannot start
    // a second gesture.
    if (!isFinished() || !m_touches.empty() || m_pending)
        return;
    cancelScheduled();
    // Set directly, not through enter, so the return to Possible sends no action and adds nothing
    // to the history.
    m_state = GestureRecognizerState::Possible;
    reset();
}

// --- Tap

void TapGestureRecognizer::touchesBegan(TouchSet const& touches, Event*)
{
    // During the first tap each added finger moves the start along with the centroid: fingers at x
    // 100 and 200 start at 150, which does not count as a 50-point move. Later taps are measured
    // from this same start.
    if (m_tapsSeen == 0)
        m_start = centroid(this->touches());
    cancelScheduled(); // the next tap came in time
    // Keeps the peak number of fingers, since they may land and lift one at a time.
    m_maxTouches = std::max<unsigned>(m_maxTouches, static_cast<unsigned>(this->touches().size()));
    m_last = touches.empty() ? m_start : touches.front()->locationInWindow();
    if (distance(centroid(this->touches()), m_start) >= tapSlop)
        setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::touchesMoved(TouchSet const&, Event*)
{
    if (distance(centroid(touches()), m_start) >= tapSlop)
        setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::touchesEnded(TouchSet const& ended, Event*)
{
    // A tap that already failed by moving must not count its lift.
    if (state() != GestureRecognizerState::Possible)
        return;
    if (!ended.empty())
        m_last = ended.front()->locationInWindow();
    // Waiting for the other fingers of this tap.
    if (touches().size() > ended.size())
        return;
    // Compares the peak, not the current count: when two fingers lift one after the other, only
    // one touch is left here, but the peak is 2.
    if (m_maxTouches != m_touchesRequired) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    ++m_tapsSeen;
    // The next tap counts its fingers afresh, while m_tapsSeen carries on.
    m_maxTouches = 0;
    if (m_tapsSeen >= m_taps) {
        setState(GestureRecognizerState::Recognized);
        return;
    }
    // With two taps required, the first lift leaves m_tapsSeen at 1 and starts this wait;
    // touchesBegan cancels it. The wrapper in scheduleAfter holds the recognizer while the block
    // uses this.
    scheduleAfter(multiTapInterval, [this] { setState(GestureRecognizerState::Failed); });
}

void TapGestureRecognizer::touchesCancelled(TouchSet const&, Event*) { setState(GestureRecognizerState::Failed); }

void TapGestureRecognizer::reset()
{
    m_tapsSeen = 0;
    m_maxTouches = 0;
}

gfx::Point TapGestureRecognizer::locationInView(View const* view) const
{
    // A held recognition can fire after the fingers are gone, so its actions then get the last
    // known position instead of an empty centroid.
    if (!touches().empty())
        return GestureRecognizer::locationInView(view);
    return view ? view->convertPointFromView(m_last, nullptr) : m_last;
}

// --- Long press

void LongPressGestureRecognizer::touchesBegan(TouchSet const&, Event*)
{
    // A second finger fails a press still waiting but does not disturb one that has begun.
    if (touches().size() != 1) {
        if (state() == GestureRecognizerState::Possible)
            setState(GestureRecognizerState::Failed);
        return;
    }
    m_start = centroid(touches());
    scheduleAfter(m_duration, [this] {
        // Checked again when the time is up, because a second finger fails the press without
        // cancelling this time-out.
        if (state() == GestureRecognizerState::Possible && !touches().empty())
            setState(GestureRecognizerState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(TouchSet const&, Event*)
{
    if (state() == GestureRecognizerState::Possible) {
        if (distance(centroid(touches()), m_start) >= m_movement) {
            cancelScheduled();
            setState(GestureRecognizerState::Failed);
        }
    } else {
        // Also reached after Failed, when setState ignores it.
        setState(GestureRecognizerState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(TouchSet const&, Event*)
{
    // A lift before the duration must not leave the time-out behind, or waitsFor would still see
    // the press as in flight.
    cancelScheduled();
    setState(
        state() == GestureRecognizerState::Possible ? GestureRecognizerState::Failed : GestureRecognizerState::Ended);
}

void LongPressGestureRecognizer::touchesCancelled(TouchSet const&, Event*)
{
    // From Possible, setState turns this Cancelled into Failed.
    cancelScheduled();
    setState(GestureRecognizerState::Cancelled);
}

void LongPressGestureRecognizer::reset() { }

// --- Pan

gfx::Point PanGestureRecognizer::translationInView(View const* view) const
{
    // After the lift the last location stands in for the centroid. With the origin at {100, 50},
    // no offset and the finger at {130, 50}, the window vector is {30, 0}.
    auto current = touches().empty() ? m_lastLocation : centroid(touches());
    return vectorInView(current - m_origin + m_offset, view);
}

void PanGestureRecognizer::setTranslation(gfx::Point translation, View const* view)
{
    auto current = touches().empty() ? m_lastLocation : centroid(touches());
    // The window-space vector that reads as translation in view.
    auto unit = vectorInView({ 1, 0 }, view);
    auto unitY = vectorInView({ 0, 1 }, view);
    // unit and unitY are the columns of the window-to-view matrix, and the lines below invert it.
    // In a view at twice its size both scales are 0.5 and det is 0.25, so a translation of {10, 0}
    // becomes (10 * 0.5) / 0.25 = 20 window points. With det near zero there is no inverse, and
    // the translation is used as it is.
    double det = unit.x * unitY.y - unit.y * unitY.x;
    gfx::Point windowVector = translation;
    if (std::abs(det) > 1e-12)
        windowVector = { (translation.x * unitY.y - translation.y * unitY.x) / det,
            (unit.x * translation.y - unit.y * translation.x) / det };
    // Measuring restarts here, so translationInView returns the given value now and later moves
    // add to it. Passing {0, 0} in each action gives the movement since the last one.
    m_origin = current;
    m_offset = windowVector;
}

gfx::Point PanGestureRecognizer::velocityInView(View const* view) const { return vectorInView(m_velocity, view); }

void PanGestureRecognizer::touchesBegan(TouchSet const&, Event*)
{
    // One finger too many fails a pan that has not begun and cancels one under way.
    if (touches().size() > m_maxTouches) {
        setState(state() == GestureRecognizerState::Possible ? GestureRecognizerState::Failed
                                                             : GestureRecognizerState::Cancelled);
        return;
    }
    // A finger added before the pan began moves the centroid, not the pan:
    // two fingers pinching in place never begin one.
    if (state() == GestureRecognizerState::Possible) {
        m_origin = centroid(touches());
        if (touches().size() == 1)
            m_offset = {};
    }
    // Taken again for each new finger, so the jump of the centroid does not show up as velocity in
    // the next move.
    m_lastLocation = centroid(touches());
    m_lastTime = core::Clock::nowSeconds();
}

void PanGestureRecognizer::touchesMoved(TouchSet const&, Event*)
{
    auto location = centroid(touches());
    double now = core::Clock::nowSeconds();
    // Two moves at the same clock time keep the old velocity instead of dividing by zero. A move
    // of 5 points in 0.01 s gives 500 points per second.
    if (now > m_lastTime)
        m_velocity = { (location.x - m_lastLocation.x) / (now - m_lastTime),
            (location.y - m_lastLocation.y) / (now - m_lastTime) };
    m_lastLocation = location;
    m_lastTime = now;
    if (state() == GestureRecognizerState::Possible) {
        // The distance counts from m_origin, which stays put, so the translation at Began already
        // includes the points that were needed to start.
        if (touches().size() >= m_minTouches && distance(location, m_origin) >= tapSlop)
            setState(GestureRecognizerState::Began);
    } else {
        setState(GestureRecognizerState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(TouchSet const& ended, Event*)
{
    // touches() still holds the lifting fingers, so a larger count means that others stay down and
    // the pan goes on.
    if (touches().size() > ended.size())
        return;
    setState(
        state() == GestureRecognizerState::Possible ? GestureRecognizerState::Failed : GestureRecognizerState::Ended);
}

void PanGestureRecognizer::touchesCancelled(TouchSet const&, Event*) { setState(GestureRecognizerState::Cancelled); }

void PanGestureRecognizer::reset()
{
    // The origin, last location and time need no clearing: the next first touch sets them.
    m_velocity = {};
    m_offset = {};
}

// --- Pinch

double PinchGestureRecognizer::span() const
{
    if (touches().size() < 2)
        return 0;
    // Only the first two tracked touches count, so a third finger does not change the span.
    return distance(touches()[0]->locationInWindow(), touches()[1]->locationInWindow());
}

void PinchGestureRecognizer::touchesBegan(TouchSet const&, Event*)
{
    // The span is fixed when the second finger lands; a third does not restart it.
    if (touches().size() == 2) {
        m_startSpan = span();
        m_lastTime = core::Clock::nowSeconds();
    }
}

void PinchGestureRecognizer::touchesMoved(TouchSet const&, Event*)
{
    // A start span of zero, before a second finger or with both at one point, cannot be divided
    // by.
    if (touches().size() < 2 || m_startSpan <= 0)
        return;
    double previous = m_scale;
    // A span that grows from 100 to 150 points gives a scale of 1.5. If that takes 0.1 s from a
    // scale of 1, the velocity is 5 per second.
    double next = span() / m_startSpan;
    double now = core::Clock::nowSeconds();
    if (state() == GestureRecognizerState::Possible) {
        // Two fingers moving in parallel keep their span, so they do not begin a pinch; the
        // tolerance absorbs rounding.
        if (std::abs(next - 1) < 1e-9)
            return;
        m_scale = next;
        m_velocity = now > m_lastTime ? (next - previous) / (now - m_lastTime) : 0;
        m_lastTime = now;
        setState(GestureRecognizerState::Began);
    } else {
        m_scale = next;
        m_velocity = now > m_lastTime ? (next - previous) / (now - m_lastTime) : 0;
        m_lastTime = now;
        setState(GestureRecognizerState::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(TouchSet const&, Event*)
{
    // The first lift ends the pinch, even with another finger still down.
    setState(
        state() == GestureRecognizerState::Possible ? GestureRecognizerState::Failed : GestureRecognizerState::Ended);
}

void PinchGestureRecognizer::touchesCancelled(TouchSet const&, Event*) { setState(GestureRecognizerState::Cancelled); }

void PinchGestureRecognizer::reset()
{
    m_startSpan = 0;
    // The next pinch computes its first velocity from this value, so it must start at 1.
    m_scale = 1;
    m_velocity = 0;
}

// --- Swipe

void SwipeGestureRecognizer::touchesBegan(TouchSet const&, Event*)
{
    // Each added finger restarts both the distance and the time.
    m_start = centroid(touches());
    m_startTime = core::Clock::nowSeconds();
}

void SwipeGestureRecognizer::touchesMoved(TouchSet const&, Event*)
{
    if (state() != GestureRecognizerState::Possible)
        return;
    auto d = centroid(touches()) - m_start;
    // The time is looked at only when a touch moves, so a resting finger fails at its next move or
    // at its lift.
    if (core::Clock::nowSeconds() - m_startTime > 0.5) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    constexpr double travel = 50;
    // The longer axis decides: a move of {60, -20} is a swipe to the right with 60 points of
    // travel. Equal distances count as vertical.
    bool horizontal = std::abs(d.x) > std::abs(d.y);
    unsigned dir = horizontal ? (d.x > 0 ? SwipeDirectionRight : SwipeDirectionLeft)
                              : (d.y > 0 ? SwipeDirectionDown : SwipeDirectionUp);
    double along = horizontal ? std::abs(d.x) : std::abs(d.y);
    // Enough travel in a direction outside the mask does not fail the swipe; the finger may still
    // turn within the time limit.
    if (along >= travel && (m_direction & dir))
        setState(GestureRecognizerState::Recognized);
}

void SwipeGestureRecognizer::touchesEnded(TouchSet const&, Event*)
{
    // A lift before enough travel fails the swipe, which releases recognizers waiting for it.
    if (state() == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
}

void SwipeGestureRecognizer::touchesCancelled(TouchSet const&, Event*) { setState(GestureRecognizerState::Failed); }

}
