#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class GestureRecognizerState : int {
    Possible = 0,
    Began = 1,
    Changed = 2,
    Ended = 3,
    Recognized = 3,
    Cancelled = 4,
    Failed = 5,
};

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Touch&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&)
    {
        return false;
    }
    // True makes the first wait for the second to fail.
    virtual bool gestureRecognizerShouldRequireFailureOf(GestureRecognizer&, GestureRecognizer&) { return false; }
};

// The platform's recognizer state machine. Recognizers get each touch phase
// before the view; subclasses override the touch handlers and call
// setState. Actions go out for Began, Changed, Ended and Cancelled, never
// for Possible or Failed; reset() runs after a final state once the touches
// have ended. Made with core::make (the recognizer hands itself to the
// arbitration that Window runs).
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action);
    virtual ~GestureRecognizer();
    GestureRecognizer(GestureRecognizer const&) = delete;
    GestureRecognizer& operator=(GestureRecognizer const&) = delete;

    virtual std::string className() const;

    void addTarget(Action action);
    void removeAllTargets() { m_actions.clear(); }

    GestureRecognizerState state() const { return m_state; }
    // The state machine's entry for subclasses (and tests driving one by hand).
    void setState(GestureRecognizerState state);

    View* view() const { return m_view.lock().get(); }
    std::shared_ptr<View> viewHandle() const { return m_view.lock(); }
    bool isEnabled() const { return m_enabled; }
    // Disabling a recognizer in flight cancels it.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool value) { m_cancelsTouchesInView = value; }
    bool delaysTouchesBegan() const { return m_delaysTouchesBegan; }
    void setDelaysTouchesBegan(bool value) { m_delaysTouchesBegan = value; }
    bool delaysTouchesEnded() const { return m_delaysTouchesEnded; }
    void setDelaysTouchesEnded(bool value) { m_delaysTouchesEnded = value; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }

    // This recognizer recognizes only once other has failed.
    void requireGestureRecognizerToFail(std::shared_ptr<GestureRecognizer> other);

    // The centroid of the current touches, in the view's space (window's when null).
    virtual gfx::Point locationInView(View const* view) const;
    std::size_t numberOfTouches() const { return m_touches.size(); }
    gfx::Point locationOfTouch(std::size_t index, View const* view) const;
    TouchSet const& touches() const { return m_touches; }

    virtual void touchesBegan(TouchSet const& touches, Event* event);
    virtual void touchesMoved(TouchSet const& touches, Event* event);
    virtual void touchesEnded(TouchSet const& touches, Event* event);
    virtual void touchesCancelled(TouchSet const& touches, Event* event);
    // Back to Possible after a gesture; subclasses clear their own state here.
    virtual void reset() { }
    // The recognizer's own veto before it leaves Possible.
    virtual bool shouldBegin() { return true; }
    virtual bool canPreventGestureRecognizer(GestureRecognizer const&) const { return true; }
    virtual bool canBePreventedByGestureRecognizer(GestureRecognizer const&) const { return true; }
    // One finger, one tap: a control under the touch wins it over this.
    virtual bool isSingleTap() const { return false; }

    // --- Arbitration (Window and the recognizers; not for app code)
    void setView(std::weak_ptr<View> view) { m_view = std::move(view); }
    void trackTouch(std::shared_ptr<Touch> touch);
    void untrackTouch(Touch const* touch);
    bool isTracking(Touch const* touch) const;
    // Runs reset() when the state is final and no touch is left.
    void resetIfDone();
    bool isFinished() const
    {
        return m_state == GestureRecognizerState::Ended || m_state == GestureRecognizerState::Cancelled
            || m_state == GestureRecognizerState::Failed;
    }
    bool isActive() const
    {
        return m_state == GestureRecognizerState::Possible || m_state == GestureRecognizerState::Began
            || m_state == GestureRecognizerState::Changed;
    }
    // A recognition held back, or a time-out still to come (a second tap).
    bool hasPendingWork() const { return m_pending.has_value() || !m_scheduled.empty(); }
    // Every state this recognizer went through since made, for tests.
    std::vector<GestureRecognizerState> const& stateHistory() const { return m_history; }

protected:
    // The touches' timestamps come from core::Clock; subclasses schedule
    // time-outs (long press, multi-tap) through here so reset cancels them.
    void scheduleAfter(double seconds, std::function<void()> block);
    void cancelScheduled();

private:
    void enter(GestureRecognizerState state);
    void sendActions();
    bool mayBegin();
    void didRecognize();
    void otherFinished(GestureRecognizer& other);
    bool waitsFor() const;
    bool allowsSimultaneous(GestureRecognizer& other);

    std::vector<Action> m_actions;
    GestureRecognizerState m_state = GestureRecognizerState::Possible;
    std::weak_ptr<View> m_view;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    bool m_delaysTouchesBegan = false;
    bool m_delaysTouchesEnded = true;
    std::weak_ptr<GestureRecognizerDelegate> m_delegate;
    std::vector<std::weak_ptr<GestureRecognizer>> m_requiredToFail;
    std::vector<std::weak_ptr<GestureRecognizer>> m_dependents;
    // A recognition held back while a required recognizer may still succeed.
    std::optional<GestureRecognizerState> m_pending;
    TouchSet m_touches;
    std::vector<std::uint64_t> m_scheduled;
    std::vector<GestureRecognizerState> m_history;
};

// Discrete: recognized at the last lift when the touches moved less than
// 10 points and, for several taps, each came within 0.35 s of the last.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    unsigned numberOfTapsRequired() const { return m_taps; }
    void setNumberOfTapsRequired(unsigned taps) { m_taps = taps < 1 ? 1 : taps; }
    unsigned numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(unsigned touches) { m_touchesRequired = touches < 1 ? 1 : touches; }
    bool isSingleTap() const override { return m_taps == 1 && m_touchesRequired == 1; }

    void touchesBegan(TouchSet const& touches, Event* event) override;
    void touchesMoved(TouchSet const& touches, Event* event) override;
    void touchesEnded(TouchSet const& touches, Event* event) override;
    void touchesCancelled(TouchSet const& touches, Event* event) override;
    void reset() override;
    gfx::Point locationInView(View const* view) const override;

private:
    unsigned m_taps = 1;
    unsigned m_touchesRequired = 1;
    unsigned m_tapsSeen = 0;
    unsigned m_maxTouches = 0;
    gfx::Point m_start;
    gfx::Point m_last;
};

// Continuous: Began once held minimumPressDuration within 10 points.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double minimumPressDuration() const { return m_duration; }
    void setMinimumPressDuration(double seconds) { m_duration = seconds > 0 ? seconds : 0; }
    double allowableMovement() const { return m_movement; }
    void setAllowableMovement(double points) { m_movement = points; }

    void touchesBegan(TouchSet const& touches, Event* event) override;
    void touchesMoved(TouchSet const& touches, Event* event) override;
    void touchesEnded(TouchSet const& touches, Event* event) override;
    void touchesCancelled(TouchSet const& touches, Event* event) override;
    void reset() override;

private:
    double m_duration = 0.5;
    double m_movement = 10;
    gfx::Point m_start;
};

// Continuous: Began after 10 points of movement.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    gfx::Point translationInView(View const* view) const;
    void setTranslation(gfx::Point translation, View const* view);
    // Points per second over the last move.
    gfx::Point velocityInView(View const* view) const;
    unsigned minimumNumberOfTouches() const { return m_minTouches; }
    void setMinimumNumberOfTouches(unsigned n) { m_minTouches = n < 1 ? 1 : n; }
    unsigned maximumNumberOfTouches() const { return m_maxTouches; }
    void setMaximumNumberOfTouches(unsigned n) { m_maxTouches = n; }

    void touchesBegan(TouchSet const& touches, Event* event) override;
    void touchesMoved(TouchSet const& touches, Event* event) override;
    void touchesEnded(TouchSet const& touches, Event* event) override;
    void touchesCancelled(TouchSet const& touches, Event* event) override;
    void reset() override;

private:
    unsigned m_minTouches = 1;
    unsigned m_maxTouches = 1u << 30;
    gfx::Point m_origin; // window coordinates
    gfx::Point m_offset; // window coordinates, from setTranslation
    gfx::Point m_velocity; // window coordinates
    gfx::Point m_lastLocation;
    double m_lastTime = 0;
};

// The scroll view's own pan, a class of its own so that callers can tell it
// from the pans they add.
class ScrollViewPanGestureRecognizer : public PanGestureRecognizer {
public:
    using PanGestureRecognizer::PanGestureRecognizer;
};

// Continuous, two touches: Began when the span changes; scale = span / start span.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    double velocity() const { return m_velocity; }

    void touchesBegan(TouchSet const& touches, Event* event) override;
    void touchesMoved(TouchSet const& touches, Event* event) override;
    void touchesEnded(TouchSet const& touches, Event* event) override;
    void touchesCancelled(TouchSet const& touches, Event* event) override;
    void reset() override;

private:
    double span() const;
    double m_startSpan = 0;
    double m_scale = 1;
    double m_velocity = 0;
    double m_lastTime = 0;
};

enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1,
    SwipeDirectionLeft = 2,
    SwipeDirectionUp = 4,
    SwipeDirectionDown = 8,
};

// Discrete: recognized once a touch travels 50 points in an allowed
// direction (straying less than its travel) within 0.5 s.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    unsigned direction() const { return m_direction; }
    void setDirection(unsigned direction) { m_direction = direction; }

    void touchesBegan(TouchSet const& touches, Event* event) override;
    void touchesMoved(TouchSet const& touches, Event* event) override;
    void touchesEnded(TouchSet const& touches, Event* event) override;
    void touchesCancelled(TouchSet const& touches, Event* event) override;

private:
    unsigned m_direction = SwipeDirectionRight;
    gfx::Point m_start;
    double m_startTime = 0;
};

}
