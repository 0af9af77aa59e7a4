/*
 * Turns touches into control state and actions. The began, moved and ended handlers follow the
 * first touch of the set, consult the tracking methods that subclasses override, update the
 * highlight, and then send events to the targets whose mask overlaps. The state setters act only
 * on a real change and finish in stateDidChange.
 */
#include "platform/ui/Control.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

void Control::setEnabled(bool enabled)
{
    UI_MAIN_THREAD();
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    setUserInteractionEnabled(enabled);
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    UI_MAIN_THREAD();
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    UI_MAIN_THREAD();
    if (selected == m_selected)
        return;
    m_selected = selected;
    stateDidChange();
}

unsigned Control::state() const
{
    unsigned s = ControlStateNormal;
    if (m_highlighted)
        s |= ControlStateHighlighted;
    if (!m_enabled)
        s |= ControlStateDisabled;
    if (m_selected)
        s |= ControlStateSelected;
    return s;
}

std::uint64_t Control::addTarget(Action action, unsigned events)
{
    // 0 means nothing was added; real tokens start at 1, so passing 0 to removeTarget removes
    // nothing.
    if (!action || events == 0)
        return 0;
    auto token = m_nextToken++;
    m_targets.push_back({ token, events, std::move(action) });
    return token;
}

void Control::removeTarget(std::uint64_t token)
{
    std::erase_if(m_targets, [&](Target const& t) { return t.token == token; });
}

unsigned Control::allControlEvents() const
{
    unsigned all = 0;
    for (auto const& t : m_targets)
        all |= t.events;
    return all;
}

void Control::sendActionsForControlEvents(unsigned events, Event* event)
{
    auto self = weak_from_this().lock(); // an action may remove this control
    // Iterates over a copy, since an action may add or remove targets. One removed during the send
    // still runs this time, and one added waits for the next.
    auto targets = m_targets;
    for (auto const& t : targets)
        if (t.events & events)
            t.action(*this, event);
}

bool Control::isInsideForTracking(gfx::Point p) const
{
    // For bounds 100 wide starting at 0, x counts as inside from -70 up to but not including 170.
    auto b = bounds();
    return p.x >= b.minX() - trackingSlop && p.x < b.maxX() + trackingSlop && p.y >= b.minY() - trackingSlop
        && p.y < b.maxY() + trackingSlop;
}

bool Control::beginTracking(Touch&, Event*) { return true; }

bool Control::continueTracking(Touch&, Event*) { return true; }

void Control::endTracking(Touch*, Event*) { }

void Control::cancelTracking(Event*) { }

void Control::touchesBegan(TouchSet const& touches, Event* event)
{
    if (touches.empty() || !m_enabled)
        return;
    auto& touch = *touches.front();
    m_touchInside = true;
    // A false answer stops the later continueTracking and endTracking calls, but the highlight and
    // the control events carry on.
    m_tracking = beginTracking(touch, event);
    setHighlighted(true);
    // Both bits go out in one send, so a target registered for both runs once per touch.
    sendActionsForControlEvents(
        touch.tapCount() > 1 ? ControlEventTouchDown | ControlEventTouchDownRepeat : ControlEventTouchDown, event);
}

void Control::touchesMoved(TouchSet const& touches, Event* event)
{
    if (touches.empty() || !m_enabled)
        return;
    auto& touch = *touches.front();
    bool inside = isInsideForTracking(touch.locationInView(this));
    bool was = m_touchInside;
    m_touchInside = inside;
    setHighlighted(inside);
    if (m_tracking)
        m_tracking = continueTracking(touch, event);
    unsigned events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    // Crossing the edge adds to the drag event: moving out sends DragOutside and DragExit
    // together, and the next move outside sends DragOutside alone.
    if (inside != was)
        events |= inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    sendActionsForControlEvents(events, event);
}

void Control::touchesEnded(TouchSet const& touches, Event* event)
{
    if (touches.empty())
        return;
    auto& touch = *touches.front();
    // A control disabled during the touch still ends tracking and loses its highlight, but sends
    // no action.
    bool inside = m_enabled && isInsideForTracking(touch.locationInView(this));
    m_touchInside = inside;
    if (m_tracking)
        endTracking(&touch, event);
    m_tracking = false;
    setHighlighted(false);
    if (m_enabled)
        sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside, event);
}

void Control::touchesCancelled(TouchSet const&, Event* event)
{
    if (m_tracking)
        cancelTracking(event);
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel, event);
}

}
