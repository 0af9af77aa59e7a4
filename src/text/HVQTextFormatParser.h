#pragma once

#include "platform/core/Value.h"
#include "text/HVQHTMLTranslator.h"
#include "text/HVQTextFormatContainer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The HTML translator's twin: the same plain text from the same bodies, with
// its tag ranges as lean records in a text-format container. It runs the
// translator's own steps and tables (one translator kept for the parser's
// life, so the ordered-list state carries over as the translator's does) and
// keeps only each record's name and range: blockquote classes are not read
// and no media or ad positions move.
class HVQTextFormatParser {
public:
    HVQTextFormatParser() = default;

    // An empty string changes nothing.
    void parseHTMLText(std::string_view html);
    // No text at all changes nothing; an empty text is parsed.
    void parseCleanText(std::optional<std::string_view> text, core::Value const& preParsedTags);

    std::optional<std::u16string> const& parsedString() const { return m_parsedString; }
    std::shared_ptr<HVQTextFormatContainer> const& textFormatContainer() const { return m_textFormatContainer; }

private:
    void keep(std::shared_ptr<HVQCoreTextHelper> const& helper);

    HVQHTMLTranslator m_translator;
    std::optional<std::u16string> m_parsedString;
    std::shared_ptr<HVQTextFormatContainer> m_textFormatContainer;
};
