#include "fronts/HVQFrontText.h"

#include "platform/core/Strings.h"

text::Attributes attributeDictionaryWithFont(std::shared_ptr<text::Font const> font, gfx::Color color,
    double lineHeightMultiple, double tabIndent, text::TextAlignment alignment, double paragraphSpacing)
{
    text::ParagraphStyle style;
    style.setLineHeightMultiple(lineHeightMultiple);
    style.setFirstLineHeadIndent(tabIndent);
    style.setAlignment(alignment);
    style.setParagraphSpacing(paragraphSpacing);
    text::Attributes attributes;
    if (font)
        attributes.emplace(text::attr::Font, text::AttributeValue(std::move(font)));
    attributes.emplace(text::attr::ForegroundColor, text::AttributeValue(color));
    attributes.emplace(text::attr::ParagraphStyle, text::AttributeValue(style));
    return attributes;
}

text::AttributedString stringByReplacingFontOfString(
    text::AttributedString const& string, std::string_view match, std::shared_ptr<text::Font const> font)
{
    if (!font || match.empty())
        return string;
    text::AttributedString result = string;
    for (auto range : core::rangesOf(string.string(), core::toU16(match), { .caseInsensitive = true }))
        result.addAttribute(text::attr::Font, text::AttributeValue(font), range);
    return result;
}
