/*
 * Begins as soon as a touch lands, without waiting for release. Movement cancels it, and lifting
 * ends it only if the touch is still inside the view.
 */
#include "foundation/HVQTouchDownGestureRecognizer.h"

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

using S = ui::GestureRecognizerState;

void HVQTouchDownGestureRecognizer::touchesBegan(ui::TouchSet const&, ui::Event*)
{
    // Another finger landing once the gesture has begun changes nothing.
    if (state() != S::Possible)
        return;
    m_touchDownState = 1;
    setState(S::Began);
}

void HVQTouchDownGestureRecognizer::touchesMoved(ui::TouchSet const&, ui::Event*)
{
    m_touchDownState = 0;
    setState(S::Cancelled);
}

void HVQTouchDownGestureRecognizer::touchesEnded(ui::TouchSet const& touches, ui::Event*)
{
    m_touchDownState = 0;
    auto* v = view();
    // Having no view or no touches counts as outside, which gives Failed.
    bool inside = v && !touches.empty() && v->bounds().contains(touches.front()->locationInView(v));
    setState(inside ? S::Ended : S::Failed);
}

void HVQTouchDownGestureRecognizer::touchesCancelled(ui::TouchSet const&, ui::Event*)
{
    m_touchDownState = 0;
    setState(S::Cancelled);
}
