#pragma once

#include "platform/ui/View.h"

// A rule along the top (horizontal) or left (vertical) edge of its bounds,
// drawn without antialiasing so a hairline covers exactly one device row.
// Style 0 is 1 point thick; style 1 is a hairline (one device pixel).
// Orientation 0 is horizontal, 1 vertical. (Style 1 and the vertical rule
// are our reading; the callers name only the numbers.)
class HVQRuleView : public ui::View {
public:
    HVQRuleView();

    gfx::Color color() const { return m_color; }
    void setColor(gfx::Color color);
    int style() const { return m_style; }
    void setStyle(int style);
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation);
    double thickness() const;

    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    gfx::Color m_color = gfx::Color::black();
    int m_style = 0;
    int m_orientation = 0;
};
