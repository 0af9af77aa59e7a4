#include "lists/HVQTextKitLabelHostView.h"

#include <algorithm>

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
    // The measured height ends a negative line spacing above the last line's
    // full height; the container gets that back, or the last line would not
    // fit in it and the one before would end in an ellipsis.
    double slack = 0;
    if (auto const& text = m_label.attributedText()) {
        text->enumerateAttribute(text::attr::ParagraphStyle, { 0, text->length() },
            [&](text::AttributeValue const* value, core::Range, bool&) {
                if (auto style = value ? value->paragraphStyle() : nullptr)
                    slack = std::max(slack, -style->lineSpacing());
            });
    }
    m_label.setBounds({ 0, 0, bounds().width(), bounds().height() + slack });
    m_label.drawRect(canvas);
}

std::optional<std::string> HVQTextKitLabelHostView::displayedText() const
{
    if (auto const& text = m_label.attributedText())
        return text->utf8();
    return std::nullopt;
}
