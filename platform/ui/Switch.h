/*
 * Holds an on/off state and two optional colours; the end of a touch flips the state, and drawing
 * turns all three into a track and a knob.
 */
#pragma once

#include "platform/ui/Control.h"

#include <optional>

namespace ui {

// An on/off switch of the platform's fixed size (51 x 31); a tap toggles
// it and sends ValueChanged.
class Switch : public Control {
public:
    Switch();
    explicit Switch(gfx::Rect frame);

    bool isOn() const { return m_on; }
    // Setting the state it already has does nothing, and no event is sent either way.
    void setOn(bool on, bool animated = false);
    std::optional<gfx::Color> onTintColor() const { return m_onTint; }
    void setOnTintColor(std::optional<gfx::Color> color);
    std::optional<gfx::Color> thumbTintColor() const { return m_thumbTint; }
    void setThumbTintColor(std::optional<gfx::Color> color);

    void setFrame(gfx::Rect frame) override;
    gfx::Size sizeThatFits(gfx::Size) const override { return { 51, 31 }; }
    gfx::Size intrinsicContentSize() const override { return { 51, 31 }; }
    void endTracking(Touch* touch, Event* event) override;
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    bool m_on = false;
    // Empty means drawRect uses its built-in colour; the same holds for the thumb.
    std::optional<gfx::Color> m_onTint;
    std::optional<gfx::Color> m_thumbTint;
};

}
