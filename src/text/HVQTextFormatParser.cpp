/*
 * Runs the translator over HTML or pre-tagged text and hands the resulting helper to keep, which
 * replaces the parsed string and the container together.
 */
#include "text/HVQTextFormatParser.h"

void HVQTextFormatParser::keep(std::shared_ptr<HVQCoreTextHelper> const& helper)
{
    std::vector<std::shared_ptr<HVQTagRangeAttribute>> records;
    core::Value links = core::Value::dictionary({});
    // Without a helper the container is still replaced, by one with no records and an empty
    // dictionary.
    if (helper) {
        for (auto const& source : helper->attributes()) {
            // Fields are copied into new records, so changing one later does not touch the
            // helper's attributes.
            auto record = std::make_shared<HVQTagRangeAttribute>();
            record->setTagName(source->tagName());
            record->setRange(source->range());
            record->setIsLink(source->isLink());
            record->setHref(source->href());
            records.push_back(std::move(record));
        }
        links = helper->linkDictionary();
    }
    m_parsedString = m_translator.parsedUTF16String();
    m_textFormatContainer = std::make_shared<HVQTextFormatContainer>(std::move(records), std::move(links));
}

void HVQTextFormatParser::parseHTMLText(std::string_view html)
{
    if (html.empty())
        return;
    keep(m_translator.coreTextHelperFromHTML(html));
}

void HVQTextFormatParser::parseCleanText(std::optional<std::string_view> text, core::Value const& preParsedTags)
{
    if (!text)
        return;
    keep(m_translator.coreTextHelperForBody(*text, preParsedTags));
}
