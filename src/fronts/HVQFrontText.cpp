/*
 * Builds text attributes, shares equal sets of them, measures text up to a height limit and
 * changes the font of matching words. The two sharing functions keep tables per thread, so they
 * need no lock, and return pointers to const sets, because several callers may hold the same one.
 * The tables are searched from the start and emptied when full.
 */
#include "fronts/HVQFrontText.h"

#include "foundation/HVQMeasuredSizes.h"

#include "platform/core/Strings.h"
#include "platform/text/StringDrawing.h"

#include <algorithm>
#include <cmath>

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
    // A null font leaves the attribute out altogether instead of storing an empty value.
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
    // Fonts are compared by address, not by content: two equal fonts in separate objects make two
    // entries.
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
    // Emptying the table drops only its own references; sets already handed out live on with their
    // holders, but a later request makes a new object.
    if (made.size() >= limit)
        made.clear();
    // The font was moved into the key above, so it is read from there, and the key is moved into
    // the table only afterwards.
    auto dictionary = std::make_shared<text::Attributes const>(
        makeAttributeDictionary(key.font, color, lineHeightMultiple, tabIndent, alignment, paragraphSpacing));
    made.emplace_back(std::move(key), dictionary);
    return dictionary;
}

std::shared_ptr<text::Attributes const> sharedAttributes(text::Attributes attributes)
{
    // A template names a handful; bounded as above.
    constexpr std::size_t limit = 64;
    thread_local std::vector<std::shared_ptr<text::Attributes const>> made;
    // Here whole sets are compared by content, so equal attributes built separately end up as one
    // object.
    for (auto const& dictionary : made)
        if (*dictionary == attributes)
            return dictionary;
    if (made.size() >= limit)
        made.clear();
    return made.emplace_back(std::make_shared<text::Attributes const>(std::move(attributes)));
}

double cappedTextHeight(
    std::optional<std::string> const& text, text::Attributes const& attributes, double width, double limit)
{
    if (!text || text->empty())
        return 0;
    thread_local HVQMeasuredSizes measured;
    text::AttributedString string(*text, attributes);
    return measured
        .size({ &string }, { width, limit },
            [&] {
                auto rect = text::StringDrawing::boundingRect(
                    string, { width, limit }, text::StringDrawing::UsesLineFragmentOrigin);
                // The limit is applied before rounding up: with a limit of 40, a measured 33.2
                // gives 34 and 57 gives 40, but a limit of 40.5 can give 41.
                return gfx::Size { width, std::ceil(std::min(rect.size.height, limit)) };
            })
        .height;
}

text::AttributedString stringByReplacingFontOfString(
    text::AttributedString const& string, std::string_view match, std::shared_ptr<text::Font const> font)
{
    if (!font || match.empty())
        return string;
    text::AttributedString result = string;
    // The ranges are found in the original and applied to the copy. Changing a font leaves the
    // characters alone, so later ranges still fit. Case is ignored, and without a match the copy
    // equals the input.
    for (auto range : core::rangesOf(string.string(), core::toU16(match), { .caseInsensitive = true }))
        result.addAttribute(text::attr::Font, text::AttributeValue(font), range);
    return result;
}
