/*
 * Forwards text, insets and an exclusion rectangle to an owned label object that does the layout
 * and drawing, and asks for a redraw after each change; sizing uses that same label, so both work
 * from the same settings.
 */
#include "fronts/HVQTextKitLabelHostView.h"

HVQTextKitLabelHostView::HVQTextKitLabelHostView() { setContentMode(ui::ContentMode::Redraw); }

void HVQTextKitLabelHostView::setAttributedText(std::optional<text::AttributedString> const& string)
{
    m_label.setAttributedText(string);
    setNeedsDisplay();
}

void HVQTextKitLabelHostView::setInsets(gfx::EdgeInsets insets)
{
    m_label.setInsets(insets);
    setNeedsDisplay();
}

void HVQTextKitLabelHostView::setExclusionRect(gfx::Rect rect)
{
    m_label.setExclusionRect(rect);
    setNeedsDisplay();
}

gfx::Size HVQTextKitLabelHostView::sizeThatFits(gfx::Size size) const { return m_label.sizeThatFits(size); }

void HVQTextKitLabelHostView::boundsSizeDidChange(gfx::Size) { setNeedsDisplay(); }

void HVQTextKitLabelHostView::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    // The label gets the current size just before drawing, so a resize needs no extra bookkeeping
    // beyond the redraw.
    m_label.setBounds({ 0, 0, bounds().width(), bounds().height() });
    m_label.drawRect(canvas);
}

std::optional<std::string> HVQTextKitLabelHostView::displayedText() const
{
    if (auto const& text = m_label.attributedText())
        return text->utf8();
    return std::nullopt;
}
