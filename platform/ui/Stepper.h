/*
 * Declares a control that holds a value, its range and its step; the setters guard these, and the
 * end of a touch moves the value.
 */
#pragma once

#include "platform/ui/Control.h"

namespace ui {

// Minus and plus halves (94 x 29) that step a value within its range and
// send ValueChanged.
class Stepper : public Control {
public:
    Stepper();
    explicit Stepper(gfx::Rect frame);

    double value() const { return m_value; }
    void setValue(double value);
    double minimumValue() const { return m_minimum; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximum; }
    void setMaximumValue(double value);
    double stepValue() const { return m_step; }
    void setStepValue(double value);
    bool wraps() const { return m_wraps; }
    void setWraps(bool wraps) { m_wraps = wraps; }

    // Takes the origin and replaces the size with 94 x 29.
    void setFrame(gfx::Rect frame) override;
    gfx::Size sizeThatFits(gfx::Size) const override { return { 94, 29 }; }
    void endTracking(Touch* touch, Event* event) override;
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    double m_value = 0;
    // Stays below m_maximum: a setter ignores a bound that would meet or cross the other.
    double m_minimum = 0;
    double m_maximum = 100;
    double m_step = 1;
    bool m_wraps = false;
};

}
