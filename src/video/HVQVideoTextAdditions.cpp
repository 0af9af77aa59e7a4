/*
 * Turns plain strings into styled ones by building an attribute dictionary that leaves out what
 * the caller did not give, and makes the paragraph styles that can be passed into it.
 */
#include "video/HVQVideoTextAdditions.h"

#include "platform/text/Attributes.h"
#include "platform/text/Font.h"

std::optional<text::AttributedString> attributedStringForString(std::string_view string,
    std::optional<text::ParagraphStyle> const& paragraphStyle, std::shared_ptr<text::Font const> font,
    std::optional<gfx::Color> color, double kerning)
{
    // An empty text returns none before any attribute is built, so callers have to test the
    // result.
    if (string.empty())
        return std::nullopt;
    // Kerning goes in even at its default of 0, unlike the optional values below.
    text::Attributes attributes { { std::string(text::attr::Kern), text::AttributeValue(kerning) } };
    if (font)
        attributes.emplace(std::string(text::attr::Font), text::AttributeValue(std::move(font)));
    if (color)
        attributes.emplace(std::string(text::attr::ForegroundColor), text::AttributeValue(*color));
    if (paragraphStyle)
        attributes.emplace(std::string(text::attr::ParagraphStyle), text::AttributeValue(*paragraphStyle));
    return text::AttributedString(string, std::move(attributes));
}

text::ParagraphStyle paragraphStyleWithLineSpacing(double lineSpacing, double paragraphSpacingBefore)
{
    text::ParagraphStyle style;
    style.setLineSpacing(lineSpacing);
    style.setParagraphSpacingBefore(paragraphSpacingBefore);
    return style;
}
