#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace text {
class Font;
}

namespace ui {

// One or more lines of text, drawn vertically centred in the bounds. The
// plain properties (text, font, colour, alignment) build the attributed
// text; setting attributed text directly keeps its own attributes.
class Label : public View {
public:
    Label();
    explicit Label(gfx::Rect frame);

    std::string text() const;
    void setText(std::string text);
    text::AttributedString const& attributedText() const;
    void setAttributedText(text::AttributedString string);
    std::shared_ptr<text::Font const> font() const;
    void setFont(std::shared_ptr<text::Font const> font);
    gfx::Color textColor() const { return m_textColor; }
    void setTextColor(gfx::Color color);
    std::optional<gfx::Color> highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(std::optional<gfx::Color> color) { m_highlightedTextColor = color; }
    text::TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(text::TextAlignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    text::LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(text::LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool value);
    double minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(double factor);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    double preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(double width) { m_preferredMaxLayoutWidth = width; }

    // Bounding size for the width (height unlimited unless given), both
    // sides rounded up.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;
    // Where the text goes: vertically centred in the bounds.
    virtual gfx::Rect textRectForBounds(gfx::Rect bounds, int numberOfLines) const;
    virtual void drawTextInRect(gfx::Rect rect, gfx::Canvas& canvas);
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;
    std::optional<std::string> displayedText() const override { return text(); }

private:
    void rebuild();
    text::AttributedString drawnString() const;

    std::string m_text;
    // Built from the plain properties when first read after they change: a
    // label is often given its text, font and colours one after another, and
    // a page of them would build each string several times.
    mutable text::AttributedString m_attributed;
    mutable bool m_stale = false;
    bool m_plain = true; // the attributed text comes from the plain properties
    std::shared_ptr<text::Font const> m_font;
    gfx::Color m_textColor = gfx::Color::black();
    std::optional<gfx::Color> m_highlightedTextColor;
    text::TextAlignment m_alignment = text::TextAlignment::Natural;
    int m_numberOfLines = 1;
    text::LineBreakMode m_lineBreakMode = text::LineBreakMode::TruncatingTail;
    bool m_adjustsFontSize = false;
    double m_minimumScaleFactor = 0;
    bool m_highlighted = false;
    bool m_enabled = true;
    double m_preferredMaxLayoutWidth = 0;
};

}
