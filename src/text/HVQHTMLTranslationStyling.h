#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <memory>
#include <optional>
#include <string_view>

// What styled text made from an HTML fragment takes from its provider.
// Fonts may be null (a brand face without its file).
class HVQHTMLTranslationStyling {
public:
    virtual ~HVQHTMLTranslationStyling() = default;
    virtual std::shared_ptr<text::Font const> font() const = 0;
    virtual std::shared_ptr<text::Font const> boldFont() const = 0;
    virtual std::shared_ptr<text::Font const> italicFont() const = 0;
    virtual std::optional<gfx::Color> color() const = 0;
    // The platform's numbering: left 0, centre 1, right 2, justified 3, natural 4.
    virtual long textAlignment() const = 0;
    virtual float lineSpacing() const = 0;
    virtual float paragraphSpacing() const = 0;
};

// The seven values as given. Only the designated constructor exists.
class HVQHTMLTranslationStyleProvider : public HVQHTMLTranslationStyling {
public:
    HVQHTMLTranslationStyleProvider(std::shared_ptr<text::Font const> font, std::shared_ptr<text::Font const> boldFont,
        std::shared_ptr<text::Font const> italicFont, std::optional<gfx::Color> color, long textAlignment,
        float lineSpacing, float paragraphSpacing);

    // The image caption styles: brand sans faces at 15 and 13 points.
    static std::shared_ptr<HVQHTMLTranslationStyleProvider> imageCaptionStyleProviderPhone();
    static std::shared_ptr<HVQHTMLTranslationStyleProvider> imageCaptionStyleProviderPad();

    std::shared_ptr<text::Font const> font() const override { return m_font; }
    void setFont(std::shared_ptr<text::Font const> v) { m_font = std::move(v); }
    std::shared_ptr<text::Font const> boldFont() const override { return m_boldFont; }
    void setBoldFont(std::shared_ptr<text::Font const> v) { m_boldFont = std::move(v); }
    std::shared_ptr<text::Font const> italicFont() const override { return m_italicFont; }
    void setItalicFont(std::shared_ptr<text::Font const> v) { m_italicFont = std::move(v); }
    std::optional<gfx::Color> color() const override { return m_color; }
    void setColor(std::optional<gfx::Color> v) { m_color = v; }
    long textAlignment() const override { return m_textAlignment; }
    void setTextAlignment(long v) { m_textAlignment = v; }
    float lineSpacing() const override { return m_lineSpacing; }
    void setLineSpacing(float v) { m_lineSpacing = v; }
    float paragraphSpacing() const override { return m_paragraphSpacing; }
    void setParagraphSpacing(float v) { m_paragraphSpacing = v; }

private:
    std::shared_ptr<text::Font const> m_font;
    std::shared_ptr<text::Font const> m_boldFont;
    std::shared_ptr<text::Font const> m_italicFont;
    std::optional<gfx::Color> m_color;
    long m_textAlignment;
    float m_lineSpacing;
    float m_paragraphSpacing;
};

// Core Text attribute dictionaries (class methods of the styled-body helper).
namespace HVQCoreTextAttributes {

// The Core Text alignment of a platform alignment: 0→0, 1→2, 2→1, 3→3, 4→4, else 0.
int ctAlignmentWithAlignment(long alignment);

// Font, Core Text colour, required ligatures only, and a paragraph style of
// line spacing = leading, minimum = maximum line height = lineHeight, one
// left tab at tabIndent, and the converted alignment. An unknown font name
// gives the platform's default font, as Core Text does.
text::Attributes attributeDictionaryWithFontNamed(std::string_view fontName, double size, gfx::Color color,
    double lineHeight, double leading, double tabIndent, long alignment = 0);
// As above with paragraph spacing, a line-height multiple and one left tab at
// 0: the tab indent is taken but, as on the device, not used.
text::Attributes attributeDictionaryWithLineHeightMultiple(std::string_view fontName, double size, gfx::Color color,
    double lineHeightMultiple, double tabIndent, double paragraphSpacing, long alignment);

}

// The height of the text laid out at width with unlimited height, measured
// from line-fragment origins and not rounded; 0 for an empty text.
double attributedTextHeightForWidth(text::AttributedString const& string, double width);
