/*
 * Builds the attributed text of an article and styles tagged ranges in it. format() joins the body
 * and the tagline into a new string and resets the collected blockquotes. The other methods then
 * handle one tag record at a time, on a string the caller passes in. Subheads are mostly styled
 * here, while other tags go to the HVQCoreTextHelper in m_styles, so the section style must be the
 * same in both. HVQAttributedHeadlineProvider stands apart and only styles headlines.
 */
#include "text/HVQArticleTextFormatter.h"

#include "config/HVQConfiguration.h"
#include "model/HVQArticle.h"
#include "platform/core/Strings.h"
#include "platform/text/ParagraphStyle.h"
#include "text/HVQCoreTextHelper.h"

HVQArticleTextFormatter::HVQArticleTextFormatter(
    std::shared_ptr<HVQArticle const> article, HVQSectionStyle sectionStyle, text::Attributes initialAttributes)
    : m_article(std::move(article))
    , m_sectionStyle(sectionStyle)
    , m_initialAttributes(std::move(initialAttributes))
    , m_styles(std::make_unique<HVQCoreTextHelper>())
{
    m_styles->setSectionStyle(sectionStyle);
}

// Defined here, where HVQCoreTextHelper is a complete type, which a std::unique_ptr needs to
// destroy it.
HVQArticleTextFormatter::~HVQArticleTextFormatter() = default;

void HVQArticleTextFormatter::setSectionStyle(HVQSectionStyle style)
{
    m_sectionStyle = style;
    // The helper has its own copy of the style. Without this call, subheads and the tags it
    // handles would follow different sections.
    m_styles->setSectionStyle(style);
}

void HVQArticleTextFormatter::format()
{
    // Without an article the text, tagline and links are empty, and the result is an empty
    // attributed string.
    std::string body = m_article ? m_article->body() : std::string();
    std::string tagline = m_article ? m_article->tagline() : std::string();
    std::vector<HVQTaglineAttribute> links
        = m_article ? m_article->taglineAttributes() : std::vector<HVQTaglineAttribute> {};

    auto string = std::make_shared<text::AttributedString>(core::toU16(body), m_initialAttributes);
    // Cleared so that a second format() does not add to the blockquotes of the first.
    m_blockquoteRanges.clear();
    m_blockquoteParagraphs.clear();
    string->beginEditing();
    // An empty body has no last character: the not-found index, not a
    // length minus one wrapped below zero.
    m_enderPosition = string->length() > 0 ? string->length() - 1 : core::NotFound;

    // m_enderPosition is already set at this point, so it marks the last unit of the body even
    // when a tagline follows.
    if (!tagline.empty()) {
        std::u16string taglineText = core::toU16(tagline);
        text::Attributes style = m_initialAttributes;
        // Without an italic font the tagline keeps the font of the initial attributes.
        if (auto italic = preferredItalicFontForArticleBody())
            style.insert_or_assign(std::string(text::attr::Font), text::AttributeValue(italic));
        text::AttributedString styled(taglineText, style);
        if (!HVQConfiguration::isAppleDemoConfiguration()) {
            for (auto const& link : links) {
                // The range counts UTF-16 units from the start of the tagline, not of the whole
                // text, so links are applied before the tagline is appended. In a tagline of 10
                // units, a link at 4 with length 5 is kept and one with length 6 is dropped.
                auto range = link.range;
                // As in the full build: a link that reaches the tagline's end is left out.
                if (range.length == 0 || range.location >= taglineText.size()
                    || range.length >= taglineText.size() - range.location)
                    continue;
                text::Attributes attributes;
                attributes.insert_or_assign(std::string(text::attr::Link), text::AttributeValue(link.href));
                attributes.insert_or_assign(
                    std::string(text::attr::ForegroundColor), text::AttributeValue(blueLinkColor()));
                // Set explicitly to none, so the color alone marks the link.
                attributes.insert_or_assign(
                    std::string(text::attr::UnderlineStyle), text::AttributeValue(text::UnderlineStyle::None));
                styled.addAttributes(attributes, range);
            }
        }
        // The line break between body and tagline is added without any attributes.
        string->append(text::AttributedString(std::u16string(u"\n")));
        string->append(styled);
    }
    string->endEditing();
    // Stored only when finished, so the former string stays in place until the new one is
    // complete.
    m_attributedBodyString = std::move(string);
}

void HVQArticleTextFormatter::addAttributesToAttributedString(
    text::AttributedString& string, HVQTagRangeAttribute const& record) const
{
    if (!record.tagName())
        return;
    auto const& name = *record.tagName();
    // Links get no attributes from the lean records.
    if (name == "a")
        return;
    auto range = record.range();
    // With section style 1 a subhead skips this block and is styled by the helper like other tags.
    if (name == "subhead" && m_sectionStyle != 1) {
        // The line spacing of the paragraph stays as it is.
        if (range.length == 0 || range.location > string.length() || range.length > string.length() - range.location)
            return;
        // Starts from the paragraph style found at the range's first unit, if any, and changes
        // only the space before it. That one style is then set over the whole range.
        text::ParagraphStyle style = text::ParagraphStyle::defaultStyle();
        if (auto const* value = string.attribute(text::attr::ParagraphStyle, range.location))
            if (auto existing = value->paragraphStyle())
                style = *existing;
        style.setParagraphSpacingBefore(12);
        text::Attributes attributes;
        attributes.insert_or_assign(std::string(text::attr::ParagraphStyle), text::AttributeValue(style));
        if (auto font = preferredFontForArticleSubheadWithSectionStyle(m_sectionStyle))
            attributes.insert_or_assign(std::string(text::attr::Font), text::AttributeValue(font));
        string.addAttributes(attributes, range);
        return;
    }
    // The helper takes its own record type. Only the tag name and range are carried over; its
    // other fields keep their defaults.
    HVQHTMLTextAttributes full;
    full.setTagName(record.tagName());
    full.setRange(range);
    m_styles->addAttributesToAttributedString(string, full);
}

void HVQArticleTextFormatter::collectBlockquoteRangesFromAttributedString(
    text::AttributedString const&, HVQTagRangeAttribute const& record)
{
    // The range is kept as given, without a check against the string's length, so readers must
    // check it themselves.
    m_blockquoteRanges.push_back(record.range());
}

void HVQArticleTextFormatter::collectBlockquoteParagraphsFromAttributedString(
    text::AttributedString const& string, HVQTagRangeAttribute const& record, std::u16string_view body)
{
    HVQHTMLTextAttributes full;
    full.setTagName(record.tagName());
    full.setRange(record.range());
    // format() does not empty the helper's list, so only what this call adds is copied. If the
    // list grows from 3 to 5 entries, those at 3 and 4 are taken. This relies on the helper only
    // appending.
    std::size_t before = m_styles->blockquoteParagraphs().size();
    m_styles->collectBlockquoteParagraphsFromAttributedString(string, full, body);
    auto const& found = m_styles->blockquoteParagraphs();
    m_blockquoteParagraphs.insert(m_blockquoteParagraphs.end(), found.begin() + long(before), found.end());
}

std::string HVQArticleTextFormatter::linkKeyForRangeLocation(std::size_t location)
{
    return HVQCoreTextHelper::linkKeyForRangeLocation(location);
}

std::optional<core::URL> HVQArticleTextFormatter::URLByAddingPercentEscapesExcludingPoundCharactersForString(
    std::optional<std::string> const& string)
{
    return HVQCoreTextHelper::URLByAddingPercentEscapesExcludingPoundCharactersForString(string);
}

HVQAttributedHeadlineProvider::HVQAttributedHeadlineProvider(
    std::shared_ptr<HVQAttributedHeadlineStyling const> styleProvider)
    : m_styleProvider(std::move(styleProvider))
{
}

text::AttributedString HVQAttributedHeadlineProvider::attributedStringWithHeadline(std::string_view headline) const
{
    text::Attributes attributes;
    // Without a style provider the headline gets no attributes. With one, a color, font or
    // paragraph style it does not supply is left out.
    if (m_styleProvider) {
        if (auto color = m_styleProvider->headlineColor())
            attributes.insert_or_assign(std::string(text::attr::ForegroundColor), text::AttributeValue(*color));
        if (auto font = m_styleProvider->headlineFont())
            attributes.insert_or_assign(std::string(text::attr::Font), text::AttributeValue(font));
        if (auto style = m_styleProvider->paragraphStyle())
            attributes.insert_or_assign(std::string(text::attr::ParagraphStyle), text::AttributeValue(style));
    }
    return text::AttributedString(headline, attributes);
}
