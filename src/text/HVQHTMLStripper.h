#pragma once

#include "platform/core/Value.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Turns a short piece of HTML (a headline, summary, caption or tagline) into
// plain text, marking blocks with line breaks and list markers. A collecting
// stripper also gathers the links, each with the range of its anchor text.
class HVQHTMLStripper {
public:
    // Link entries: dictionaries with "href" and "range" (see boxRange).
    using Completion = std::function<void(std::optional<std::string> const& text, core::Value const& links)>;

    HVQHTMLStripper();
    static HVQHTMLStripper initToCollectURLsWithRange();

    // The input unchanged while stripping is turned off; otherwise the
    // plain text, empty for empty or malformed input.
    std::optional<std::string> stringWithHTMLStripped(std::optional<std::string_view> html);
    // Calls completion once, before returning.
    void stringAndTagsWithHTMLStripped(std::optional<std::string_view> html, Completion const& completion);
    static std::string cleanHTML(std::string_view html);

    void didStartElement(std::string const& name, std::map<std::string, std::string> const& attributes);
    void foundCharacters(std::string_view characters);
    void didEndElement(std::string const& name);

    std::u16string const& parsedString() const { return m_parsedString; }
    std::optional<std::string> const& ignoreUntilEndElementName() const { return m_ignoreUntilEndElementName; }
    int ignoreElementDepth() const { return m_ignoreElementDepth; }
    bool isCollectingTags() const { return m_isCollectingTags; }
    core::Value const& URLsWithRange() const { return m_URLsWithRange; }
    bool isATag() const { return m_isATag; }
    std::optional<std::string> const& URL() const { return m_URL; }

    struct Tables {
        std::vector<std::pair<std::string, std::u16string>> close;
        std::vector<std::pair<std::string, std::u16string>> open;
    };
    static Tables const& tables();

private:
    void strip(std::string_view html);
    void startElement(std::string const& name, std::map<std::string, std::string> const& attributes);
    void endElement(std::string const& name);

    std::u16string m_parsedString;
    std::optional<std::string> m_ignoreUntilEndElementName;
    int m_ignoreElementDepth = 0;
    bool m_isCollectingTags = false;
    core::Value m_URLsWithRange;
    bool m_isATag = false;
    std::optional<std::string> m_URL;
};
