/*
 * Draws and measures text that comes either as a plain string styled by the label's own properties
 * or as a ready attributed string. In plain mode the setters only mark the attributed form stale
 * through rebuild(), and attributedText() builds it when it is next needed. Measuring uses that
 * cached string, while drawing goes through drawnString(), which lays the highlighted or disabled
 * colour over a copy. drawTextInRect() then shrinks the text if asked and centres it vertically.
 */
#include "platform/ui/Label.h"

#include "platform/text/Font.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/TextDrawing.h"

#include <cmath>

namespace ui {

Label::Label()
    : Label(gfx::Rect {})
{
}

Label::Label(gfx::Rect frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
    setContentMode(ContentMode::Redraw);
}

// Plain text is returned without building the attributed form.
std::string Label::text() const { return m_plain ? m_text : m_attributed.utf8(); }

void Label::setText(std::string text)
{
    UI_MAIN_THREAD();
    m_plain = true;
    m_text = std::move(text);
    rebuild();
}

void Label::setAttributedText(text::AttributedString string)
{
    UI_MAIN_THREAD();
    m_plain = false;
    // Drops any rebuild still due from plain mode, which would otherwise overwrite the given
    // string at the next attributedText().
    m_stale = false;
    m_attributed = std::move(string);
    m_text = m_attributed.utf8();
    setNeedsDisplay();
    if (superview())
        superview()->setNeedsLayout();
}

// Without a font of its own the label uses one 17-point system font, created on first use and
// shared by all labels. Setting a null font returns to it.
std::shared_ptr<text::Font const> Label::font() const
{
    if (m_font)
        return m_font;
    static auto system = std::shared_ptr<text::Font const>(text::Font::systemFont(17));
    return system;
}

void Label::setFont(std::shared_ptr<text::Font const> font)
{
    UI_MAIN_THREAD();
    m_font = std::move(font);
    rebuild();
}

void Label::setTextColor(gfx::Color color)
{
    m_textColor = color;
    rebuild();
}

void Label::setTextAlignment(text::TextAlignment alignment)
{
    m_alignment = alignment;
    rebuild();
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = lines < 0 ? 0 : lines;
    setNeedsDisplay();
}

void Label::setLineBreakMode(text::LineBreakMode mode)
{
    m_lineBreakMode = mode;
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool value)
{
    m_adjustsFontSize = value;
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor)
{
    // NaN and infinities become 0, which turns shrinking off in drawTextInRect().
    m_minimumScaleFactor = std::isfinite(factor) ? std::clamp(factor, 0.0, 1.0) : 0;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    setNeedsDisplay();
}

void Label::rebuild()
{
    // Several setters in a row cost one build. An attributed string set by the caller is never
    // marked stale, so later font or colour changes leave its attributes as they are.
    if (m_plain)
        m_stale = true;
    setNeedsDisplay();
    if (superview())
        superview()->setNeedsLayout();
}

// The reference is to the label's cache, whose content changes when the text or style does; copy
// it to keep it.
text::AttributedString const& Label::attributedText() const
{
    if (m_stale) {
        m_stale = false;
        text::Attributes attributes;
        attributes[std::string(text::attr::Font)] = text::AttributeValue(font());
        attributes[std::string(text::attr::ForegroundColor)] = text::AttributeValue(m_textColor);
        if (m_alignment != text::TextAlignment::Natural) {
            text::ParagraphStyle style;
            style.setAlignment(m_alignment);
            attributes[std::string(text::attr::ParagraphStyle)] = text::AttributeValue(style);
        }
        m_attributed = text::AttributedString(std::string_view(m_text), std::move(attributes));
    }
    return m_attributed;
}

text::AttributedString Label::drawnString() const
{
    // A copy, so the state colours never reach the cached string.
    auto string = attributedText();
    if (string.length() == 0)
        return string;
    std::optional<gfx::Color> override;
    // Highlighting wins over the disabled look, but only if a highlighted colour is set. Otherwise
    // a disabled label dims its text colour: alpha 0.5 becomes 0.22. Either colour covers the
    // whole string, replacing the colours of its separate runs.
    if (m_highlighted && m_highlightedTextColor)
        override = m_highlightedTextColor;
    else if (!m_enabled)
        override = m_textColor.withAlpha(m_textColor.alpha() * 0.44);
    if (override)
        string.addAttribute(text::attr::ForegroundColor, *override, { 0, string.length() });
    return string;
}

gfx::Size Label::sizeThatFits(gfx::Size size) const
{
    TextDrawingOptions options { m_numberOfLines, m_lineBreakMode, m_alignment };
    // The proposed height is ignored and a width of 0 or less sets no limit, so the result may be
    // taller than what was offered.
    gfx::Size constraint { size.width > 0 ? size.width : 0, 0 };
    auto measured = measureText(attributedText(), constraint, options);
    // Rounded up, so a view given this size is not a fraction too small for its text: 41.2 becomes
    // 42.
    return { std::ceil(measured.width), std::ceil(measured.height) };
}

gfx::Size Label::intrinsicContentSize() const
{
    return sizeThatFits({ m_preferredMaxLayoutWidth > 0 ? m_preferredMaxLayoutWidth : 0, 0 });
}

gfx::Rect Label::textRectForBounds(gfx::Rect bounds, int numberOfLines) const
{
    TextDrawingOptions options { numberOfLines, m_lineBreakMode, m_alignment };
    auto size = measureText(attributedText(), bounds.size, options);
    double height = std::min(size.height, bounds.height());
    // Centred vertically at full width: text 20 high in bounds 40 high starts 10 down. Taller text
    // is cut to the bounds' height and starts at the top.
    return { bounds.minX(), bounds.minY() + (bounds.height() - height) / 2, bounds.width(), height };
}

void Label::drawTextInRect(gfx::Rect rect, gfx::Canvas& canvas)
{
    auto string = drawnString();
    TextDrawingOptions options { m_numberOfLines, m_lineBreakMode, m_alignment };
    if (m_adjustsFontSize && m_numberOfLines == 1 && m_minimumScaleFactor > 0 && string.length() > 0) {
        // Shrink the fonts, down to the minimum, until one line fits the width.
        auto unlimited = measureText(string, { 0, 0 }, options);
        if (unlimited.width > rect.width() && unlimited.width > 0) {
            // Text 200 wide in a rect of 150 gives 0.75. With a minimum of 0.8 the factor stays at
            // 0.8, and the line is still too wide.
            double factor = std::max(m_minimumScaleFactor, rect.width() / unlimited.width);
            // The new fonts go into a copy, so the string being enumerated does not change during
            // the walk.
            text::AttributedString scaled = string;
            string.enumerateAttribute(text::attr::Font, { 0, string.length() },
                [&](text::AttributeValue const* value, core::Range range, bool&) {
                    auto f = value ? value->font() : nullptr;
                    // A run without a font is scaled from the label's font.
                    if (!f)
                        f = font();
                    scaled.addAttribute(
                        text::attr::Font, text::AttributeValue(f->fontWithSize(f->pointSize() * factor)), range);
                });
            string = std::move(scaled);
        }
    }
    // Measured after any shrinking, so the centring uses the height of the scaled text.
    auto size = measureText(string, rect.size, options);
    double height = std::min(size.height, rect.height());
    gfx::Rect textRect { rect.minX(), rect.minY() + (rect.height() - height) / 2, rect.width(), height };
    drawText(string, textRect, options, canvas);
}

void Label::drawRect(gfx::Rect rect, gfx::Canvas& canvas) { drawTextInRect(rect, canvas); }

}
