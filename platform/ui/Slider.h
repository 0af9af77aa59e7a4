#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A value between a minimum and a maximum, dragged along a track; sends
// ValueChanged while dragging (continuous) or at the end.
class Slider : public Control {
public:
    using Control::Control;

    double value() const { return m_value; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return m_minimum; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximum; }
    void setMaximumValue(double value);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }

    bool beginTracking(Touch& touch, Event* event) override;
    bool continueTracking(Touch& touch, Event* event) override;
    void endTracking(Touch* touch, Event* event) override;
    gfx::Size sizeThatFits(gfx::Size size) const override { return { size.width > 0 ? size.width : 100, 31 }; }
    // A drag along the track is the slider's own: an enclosing view's pan
    // (a table's scrolling, say) does not take it.
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    void track(Touch& touch, Event* event);
    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 1;
    bool m_continuous = true;
};

}
