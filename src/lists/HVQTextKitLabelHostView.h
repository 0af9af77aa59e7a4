#pragma once

#include "text/HVQTextKitLabel.h"

#include "platform/ui/View.h"

// The view that shows an HVQTextKitLabelView: the label draws in the view's
// bounds with its own stack, so text drawn here is laid out exactly as
// HVQTextKitLabelView::sizeWithAttributedString measures it.
class HVQTextKitLabelHostView : public ui::View {
public:
    HVQTextKitLabelHostView();

    HVQTextKitLabelView& label() { return m_label; }
    HVQTextKitLabelView const& label() const { return m_label; }

    void setAttributedText(std::optional<text::AttributedString> const& string);
    std::optional<text::AttributedString> const& attributedText() const { return m_label.attributedText(); }
    void setInsets(gfx::EdgeInsets insets);
    gfx::EdgeInsets insets() const { return m_label.insets(); }
    void setExclusionRect(gfx::Rect rect);
    gfx::Rect exclusionRect() const { return m_label.exclusionRect(); }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;
    std::optional<std::string> displayedText() const override;
    std::string className() const override { return "HVQTextKitLabelView"; }

protected:
    void boundsSizeDidChange(gfx::Size oldSize) override;

private:
    HVQTextKitLabelView m_label;
};
