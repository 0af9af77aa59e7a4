/*
 * Makes the styled strings of the tablet article header: the kicker, and the line that joins
 * byline and date. The section style decides the look, with style 1 taking the magazine fonts and
 * any other value the Quelmont fonts. Both builders collect fonts and spacing in attribute maps
 * and then attach them to the text, keeping no state between calls.
 */
#include "articles/HVQArticle+AttributedStrings.h"

#include "foundation/ColorAdditions.h"
#include "model/HVQArticle.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQDateFormatter.h"

#include "platform/core/Bundle.h"
#include "platform/core/Strings.h"
#include "platform/text/ParagraphStyle.h"

#include <fmt/format.h>

namespace {

constexpr HVQSectionStyle magazineStyle = 1;

}

std::optional<text::AttributedString> kickerAttributedStringForPadAtFontSize(
    float size, HVQSectionStyle sectionStyle, std::string_view kicker)
{
    if (kicker.empty())
        return std::nullopt;
    text::Attributes attributes;
    if (sectionStyle == magazineStyle) {
        // Kerning is set for the magazine face alone; the other branch leaves the attribute out.
        attributes[std::string(text::attr::Font)] = magazineSansBoldFontOfSize(size);
        attributes[std::string(text::attr::Kern)] = 0.75;
    } else {
        attributes[std::string(text::attr::Font)] = quelmontMediumFontOfSize(size);
    }
    return text::AttributedString(kicker, std::move(attributes));
}

std::optional<text::AttributedString> kickerAttributedStringForPadAtFontSize(
    HVQArticle const&, float size, HVQSectionStyle sectionStyle, std::string_view kicker)
{
    // The article plays no part in the result; this overload just forwards the rest.
    return kickerAttributedStringForPadAtFontSize(size, sectionStyle, kicker);
}

text::AttributedString dateAttributedStringForPadAtFontSize(
    HVQArticle const& article, float size, bool withByline, HVQSectionStyle sectionStyle)
{
    bool const magazine = sectionStyle == magazineStyle;
    text::ParagraphStyle paragraph;
    paragraph.setLineSpacing(magazine ? 5 : 3);

    std::string dateText;
    if (magazine) {
        // The magazine line shows the publication date, and a missing one leaves dateText empty,
        // which the tests below depend on.
        if (auto date = article.pubDate())
            dateText = core::uppercased(HVQStaticDateFormatter::defaultFormatter().stringFromDate(*date));
    } else {
        auto updated = core::uppercased(article.lastUpdatedDisplayString());
        if (!updated.empty())
            dateText = core::Bundle::main().localizedString(fmt::format("LAST UPDATED: {}", updated), "");
    }

    text::Attributes dateAttributes;
    dateAttributes[std::string(text::attr::ParagraphStyle)] = paragraph;
    if (magazine) {
        dateAttributes[std::string(text::attr::Font)] = magazineSansMediumFontOfSize(size);
        dateAttributes[std::string(text::attr::ForegroundColor)] = hvqcolor::gray128Color();
    } else {
        dateAttributes[std::string(text::attr::Font)] = quelmontShortFontOfSize(size);
    }

    // The date stands alone when no byline is wanted or the article has none. With an empty
    // dateText the code goes on instead, so the result is then the byline by itself.
    if (!dateText.empty() && (!withByline || article.byline().empty()))
        return text::AttributedString(dateText, std::move(dateAttributes));

    text::Attributes bylineAttributes;
    bylineAttributes[std::string(text::attr::ParagraphStyle)] = paragraph;
    if (magazine) {
        bylineAttributes[std::string(text::attr::Font)] = magazineSansBoldFontOfSize(size);
        bylineAttributes[std::string(text::attr::ForegroundColor)] = hvqcolor::gray128Color();
    } else {
        bylineAttributes[std::string(text::attr::Font)] = quelmontShortBoldFontOfSize(size);
    }
    text::AttributedString result(article.byline(), std::move(bylineAttributes));
    // The byline comes first, then two spaces and the date in its own font.
    if (!dateText.empty())
        result.append(text::AttributedString("  " + dateText, std::move(dateAttributes)));
    result.addAttribute(text::attr::ParagraphStyle, paragraph, { 0, result.length() });
    return result;
}
