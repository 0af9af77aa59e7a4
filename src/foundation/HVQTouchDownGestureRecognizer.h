#pragma once

#include "platform/ui/GestureRecognizer.h"

// Reports a finger going down and coming up: Began (touch-down state 1) at
// the first touch; any movement cancels (state 0); lifting sets state 0 and
// ends inside the view's bounds, else fails. Every state change goes to the
// target, except Failed, which the platform never sends.
class HVQTouchDownGestureRecognizer : public ui::GestureRecognizer {
public:
    using ui::GestureRecognizer::GestureRecognizer;

    unsigned touchDownState() const { return m_touchDownState; }

    void touchesBegan(ui::TouchSet const& touches, ui::Event* event) override;
    void touchesMoved(ui::TouchSet const& touches, ui::Event* event) override;
    void touchesEnded(ui::TouchSet const& touches, ui::Event* event) override;
    void touchesCancelled(ui::TouchSet const& touches, ui::Event* event) override;

private:
    unsigned m_touchDownState = 0;
};
