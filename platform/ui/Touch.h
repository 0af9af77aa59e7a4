#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"

#include <memory>
#include <vector>

namespace ui {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

// One finger. Locations are kept in window coordinates and converted on
// request; the view is the one hit at the touch's beginning.
class Touch {
public:
    Touch() = default;

    TouchPhase phase() const { return m_phase; }
    double timestamp() const { return m_timestamp; }
    unsigned tapCount() const { return m_tapCount; }
    View* view() const;
    Window* window() const;
    // In the view's space; the window's when view is null.
    gfx::Point locationInView(View const* view) const;
    gfx::Point previousLocationInView(View const* view) const;
    gfx::Point locationInWindow() const { return m_location; }
    std::vector<std::shared_ptr<GestureRecognizer>> const& gestureRecognizers() const { return m_recognizers; }

    // The event source (Window, the touch script, the window host) moves the touch.
    void setPhase(TouchPhase phase) { m_phase = phase; }
    void setTimestamp(double t) { m_timestamp = t; }
    void setTapCount(unsigned count) { m_tapCount = count; }
    void moveTo(gfx::Point windowLocation)
    {
        m_previous = m_location;
        m_location = windowLocation;
    }
    void setInitialLocation(gfx::Point windowLocation) { m_previous = m_location = windowLocation; }
    void setWindow(std::weak_ptr<Window> window) { m_window = std::move(window); }
    void setView(std::weak_ptr<View> view) { m_view = std::move(view); }
    void setGestureRecognizers(std::vector<std::shared_ptr<GestureRecognizer>> recognizers)
    {
        m_recognizers = std::move(recognizers);
    }
    // Set once a recognizer cancelled the view's touches: the view hears no more.
    bool isDeliveredToView() const { return m_deliverToView; }
    void setDeliveredToView(bool deliver) { m_deliverToView = deliver; }

private:
    TouchPhase m_phase = TouchPhase::Began;
    double m_timestamp = 0;
    unsigned m_tapCount = 1;
    gfx::Point m_location;
    gfx::Point m_previous;
    std::weak_ptr<Window> m_window;
    std::weak_ptr<View> m_view;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    bool m_deliverToView = true;
};

enum class EventType : int { Touches = 0, Motion = 1, RemoteControl = 2 };

// A set of touches that changed together.
class Event {
public:
    Event() = default;
    Event(EventType type, double timestamp)
        : m_type(type)
        , m_timestamp(timestamp)
    {
    }

    EventType type() const { return m_type; }
    double timestamp() const { return m_timestamp; }
    std::vector<std::shared_ptr<Touch>> const& allTouches() const { return m_touches; }
    std::vector<std::shared_ptr<Touch>> touchesForView(View const* view) const;
    std::vector<std::shared_ptr<Touch>> touchesForGestureRecognizer(GestureRecognizer const* recognizer) const;

    void addTouch(std::shared_ptr<Touch> touch) { m_touches.push_back(std::move(touch)); }

private:
    EventType m_type = EventType::Touches;
    double m_timestamp = 0;
    std::vector<std::shared_ptr<Touch>> m_touches;
};

}
