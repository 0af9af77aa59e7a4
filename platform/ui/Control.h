#pragma once

#include "platform/ui/View.h"

#include <functional>

namespace ui {

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1,
    ControlStateDisabled = 2,
    ControlStateSelected = 4,
};

enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x00000FFF,
    ControlEventAllEvents = 0xFFFFFFFF,
};

// A view that tracks its own touches and sends actions for control events.
// A control under a touch wins a single tap over its superviews' tap
// recognizers (Window's delivery keeps those recognizers off the touch).
class Control : public View {
public:
    using View::View;
    using Action = std::function<void(Control&, Event*)>;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    unsigned state() const;
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    // Returns a token for removeTarget.
    std::uint64_t addTarget(Action action, unsigned events);
    void removeTarget(std::uint64_t token);
    void removeAllTargets() { m_targets.clear(); }
    unsigned allControlEvents() const;
    void sendActionsForControlEvents(unsigned events, Event* event = nullptr);

    // Tracking, as subclasses refine it; locations in this view's space.
    virtual bool beginTracking(Touch& touch, Event* event);
    virtual bool continueTracking(Touch& touch, Event* event);
    virtual void endTracking(Touch* touch, Event* event);
    virtual void cancelTracking(Event* event);

    void touchesBegan(TouchSet const& touches, Event* event) override;
    void touchesMoved(TouchSet const& touches, Event* event) override;
    void touchesEnded(TouchSet const& touches, Event* event) override;
    void touchesCancelled(TouchSet const& touches, Event* event) override;

protected:
    // The state changed (enabled, highlighted, selected): redraw.
    virtual void stateDidChange() { setNeedsDisplay(); }

private:
    struct Target {
        std::uint64_t token;
        unsigned events;
        Action action;
    };
    // How far outside its bounds a touch still counts as inside, as on the device.
    static constexpr double trackingSlop = 70;
    bool isInsideForTracking(gfx::Point p) const;

    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    std::vector<Target> m_targets;
    std::uint64_t m_nextToken = 1;
};

}
