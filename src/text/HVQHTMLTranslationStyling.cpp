/*
 * Sets up fonts, colours and paragraph styles for text and measures the laid-out result. The two
 * caption presets share one helper and differ in size, grey level and line spacing. The two
 * dictionary builders start from the same font, colour and ligature entries, then add a paragraph
 * style of their own whose alignment has gone through the Core Text numbering and back.
 */
#include "text/HVQHTMLTranslationStyling.h"

#include "platform/text/StringDrawing.h"
#include "platform/text/TextContainer.h"
#include "text/HVQBrandFonts.h"

HVQHTMLTranslationStyleProvider::HVQHTMLTranslationStyleProvider(std::shared_ptr<text::Font const> font,
    std::shared_ptr<text::Font const> boldFont, std::shared_ptr<text::Font const> italicFont,
    std::optional<gfx::Color> color, long textAlignment, float lineSpacing, float paragraphSpacing)
    : m_font(std::move(font))
    , m_boldFont(std::move(boldFont))
    , m_italicFont(std::move(italicFont))
    , m_color(color)
    , m_textAlignment(textAlignment)
    , m_lineSpacing(lineSpacing)
    , m_paragraphSpacing(paragraphSpacing)
{
}

namespace {

// The grey level comes on a scale of 0 to 255 and is divided down to 0 to 1, so 226 becomes about
// 0.886. Alignment and paragraph spacing are taken from the platform's default paragraph style.
std::shared_ptr<HVQHTMLTranslationStyleProvider> captionProvider(double size, double white, float lineSpacing)
{
    auto const& defaults = text::ParagraphStyle::defaultStyle();
    return std::make_shared<HVQHTMLTranslationStyleProvider>(brasselMediumFontOfSize(size), brasselBoldFontOfSize(size),
        brasselMediumItalicFontOfSize(size), gfx::Color::white(white / 255.0), long(defaults.alignment()), lineSpacing,
        float(defaults.paragraphSpacing()));
}

// The way back from ctAlignmentWithAlignment. Here 1 is right and 2 is centre, the reverse of the
// platform's numbering; a number outside 1 to 4 gives left.
text::TextAlignment alignmentOfCoreText(int ctAlignment)
{
    switch (ctAlignment) {
    case 1:
        return text::TextAlignment::Right;
    case 2:
        return text::TextAlignment::Center;
    case 3:
        return text::TextAlignment::Justified;
    case 4:
        return text::TextAlignment::Natural;
    default:
        return text::TextAlignment::Left;
    }
}

text::Attributes baseDictionary(std::string_view fontName, double size, gfx::Color color)
{
    text::Attributes attributes;
    // The named face is tried first, then Helvetica, then the system font. If all three are null
    // the dictionary has no font entry, so a reader must allow for its absence.
    std::shared_ptr<text::Font const> font = text::Font::named(fontName, size);
    if (!font)
        font = text::Font::named("Helvetica", size);
    if (!font)
        font = text::Font::systemFont(size);
    if (font)
        attributes.insert_or_assign(std::string(text::attr::Font), text::AttributeValue(font));
    attributes.insert_or_assign(std::string(text::ct::ForegroundColor), text::AttributeValue(color));
    attributes.insert_or_assign(std::string(text::attr::Ligature), text::AttributeValue(0));
    return attributes;
}

}

std::shared_ptr<HVQHTMLTranslationStyleProvider> HVQHTMLTranslationStyleProvider::imageCaptionStyleProviderPhone()
{
    return captionProvider(15, 226, 2);
}

std::shared_ptr<HVQHTMLTranslationStyleProvider> HVQHTMLTranslationStyleProvider::imageCaptionStyleProviderPad()
{
    return captionProvider(13, 165, 3);
}

int HVQCoreTextAttributes::ctAlignmentWithAlignment(long alignment)
{
    switch (alignment) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    case 4:
        return 4;
    default:
        return 0;
    }
}

text::Attributes HVQCoreTextAttributes::attributeDictionaryWithFontNamed(std::string_view fontName, double size,
    gfx::Color color, double lineHeight, double leading, double tabIndent, long alignment)
{
    auto attributes = baseDictionary(fontName, size, color);
    text::ParagraphStyle style;
    style.setLineSpacing(leading);
    // An equal maximum and minimum fix the line height whatever the font; leading comes on top as
    // line spacing.
    style.setMaximumLineHeight(lineHeight);
    style.setMinimumLineHeight(lineHeight);
    style.setTabStops({ text::TextTab { text::TextAlignment::Left, tabIndent } });
    // The style holds the alignment the Core Text number names.
    style.setAlignment(alignmentOfCoreText(ctAlignmentWithAlignment(alignment)));
    attributes.insert_or_assign(std::string(text::attr::ParagraphStyle), text::AttributeValue(style));
    return attributes;
}

text::Attributes HVQCoreTextAttributes::attributeDictionaryWithLineHeightMultiple(std::string_view fontName,
    double size, gfx::Color color, double lineHeightMultiple, double, double paragraphSpacing, long alignment)
{
    auto attributes = baseDictionary(fontName, size, color);
    text::ParagraphStyle style;
    style.setParagraphSpacing(paragraphSpacing);
    style.setLineHeightMultiple(lineHeightMultiple);
    style.setTabStops({ text::TextTab { text::TextAlignment::Left, 0 } });
    // A centred text comes in as 1, turns into 2 and is stored as Center. Reading the platform's
    // number as a Core Text one would swap centre and right.
    style.setAlignment(alignmentOfCoreText(ctAlignmentWithAlignment(alignment)));
    attributes.insert_or_assign(std::string(text::attr::ParagraphStyle), text::AttributeValue(style));
    return attributes;
}

double attributedTextHeightForWidth(text::AttributedString const& string, double width)
{
    // An empty text is answered here without a layout.
    if (string.length() == 0)
        return 0;
    return text::StringDrawing::boundingRect(
        string, { width, text::TextContainer::Unlimited }, text::StringDrawing::UsesLineFragmentOrigin)
        .height();
}
