#include "fronts/HVQFrontText.h"

#include "platform/core/Strings.h"

#include <vector>

namespace {

text::Attributes makeAttributeDictionary(std::shared_ptr<text::Font const> font, gfx::Color color,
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

struct DictionaryKey {
    std::shared_ptr<text::Font const> font; // held, so its address names no other font
    gfx::Color color;
    double lineHeightMultiple = 0;
    double tabIndent = 0;
    text::TextAlignment alignment = text::TextAlignment::Left;
    double paragraphSpacing = 0;
    bool operator==(DictionaryKey const&) const = default;
};

}

text::Attributes attributeDictionaryWithFont(std::shared_ptr<text::Font const> font, gfx::Color color,
    double lineHeightMultiple, double tabIndent, text::TextAlignment alignment, double paragraphSpacing)
{
    return makeAttributeDictionary(std::move(font), color, lineHeightMultiple, tabIndent, alignment, paragraphSpacing);
}

std::shared_ptr<text::Attributes const> sharedAttributeDictionaryWithFont(std::shared_ptr<text::Font const> font,
    gfx::Color color, double lineHeightMultiple, double tabIndent, text::TextAlignment alignment,
    double paragraphSpacing)
{
    // A front uses a few dozen; fonts of a registry reset in between are
    // other objects, so the table is bounded rather than exact.
    constexpr std::size_t limit = 256;
    thread_local std::vector<std::pair<DictionaryKey, std::shared_ptr<text::Attributes const>>> made;
    DictionaryKey key { std::move(font), color, lineHeightMultiple, tabIndent, alignment, paragraphSpacing };
    for (auto const& [k, dictionary] : made)
        if (k == key)
            return dictionary;
    if (made.size() >= limit)
        made.clear();
    auto dictionary = std::make_shared<text::Attributes const>(
        makeAttributeDictionary(key.font, color, lineHeightMultiple, tabIndent, alignment, paragraphSpacing));
    made.emplace_back(std::move(key), dictionary);
    return dictionary;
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
