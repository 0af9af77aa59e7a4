#include "text/HVQHTMLStripper.h"

#include "config/HVQDefaults.h"
#include "platform/core/ByteScanning.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Strings.h"
#include "platform/core/XMLParser.h"
#include "text/HVQHTMLTranslator.h"
#include "text/HVQTextAppending.h"
#include "text/HVQTextRanges.h"
#include "text/HVQXMLEvents.h"

namespace {

std::u16string const* lookUp(std::vector<std::pair<std::string, std::u16string>> const& table, std::string_view name)
{
    // The close table names "hr" twice; the later row, the rule the
    // translator also ends "hr" with, is the one that counts.
    std::u16string const* found = nullptr;
    for (auto const& [key, text] : table)
        if (key == name)
            found = &text;
    return found;
}

}

HVQHTMLStripper::Tables const& HVQHTMLStripper::tables()
{
    static Tables const tables {
        { { "br", u"\n" }, { "dd", u"\n" }, { "dt", u"\n" }, { "p", u"\n" }, { "li", u"\n" }, { "hr", u"\n" },
            { "h4", u"\n" }, { "h5", u"\n" }, { "hr", u"\n\n***\n" }, { "blockquote", u"     \"\n" } },
        { { "dd", u"  " }, { "p", u"     " }, { "li", u" *" }, { "h4", u"\n\n" }, { "h5", u"\n\n" },
            { "blockquote", u"\n\"" } },
    };
    return tables;
}

HVQHTMLStripper::HVQHTMLStripper() { tables(); }

HVQHTMLStripper HVQHTMLStripper::initToCollectURLsWithRange()
{
    HVQHTMLStripper stripper;
    stripper.m_isCollectingTags = true;
    return stripper;
}

std::string HVQHTMLStripper::cleanHTML(std::string_view html)
{
    // In one pass: every "&" is written "&amp;", and one written so already
    // stays as it is (as reading "&amp;" as "&" first, then escaping, gives).
    constexpr std::string_view amp = "&amp;";
    bool const wrap = html.find("<html") == std::string_view::npos;
    std::string text;
    text.reserve(html.size() + html.size() / 8 + (wrap ? 13 : 0));
    if (wrap)
        text += "<html>";
    for (std::size_t at = 0; at < html.size();) {
        std::size_t found = html.find('&', at);
        if (found == std::string_view::npos) {
            text.append(html, at);
            break;
        }
        text.append(html, at, found - at);
        text += amp;
        at = html.substr(found).starts_with(amp) ? found + amp.size() : found + 1;
    }
    if (wrap)
        text += "</html>";
    return text;
}

void HVQHTMLStripper::strip(std::string_view html)
{
    std::string prepared = cleanHTML(html);
    m_parsedString.clear();
    m_parsedString.reserve(prepared.size());
    // Malformed UTF-8 becomes U+FFFD, which the reader takes; well-formed
    // text (nearly all of it) goes as it is.
    std::string bytes = core::isValidUtf8(prepared) ? std::move(prepared) : core::fromU16(core::toU16(prepared));
    bool succeeded = false;
    // Every reading thread waits on the shared queue: only the reading runs there.
    auto events = std::make_shared<HVQXMLEvents<HVQHTMLStripper>>(*this);
    HVQXMLParserQueue().sync([&] {
        core::XMLParser parser(std::move(bytes));
        parser.setDelegate(events);
        succeeded = parser.parse();
    });
    if (!succeeded) {
        m_parsedString.clear();
        // The text is gone, so the ranges of links found before the error
        // would point past its end.
        m_URLsWithRange = core::Value(core::Array {});
    }
}

std::optional<std::string> HVQHTMLStripper::stringWithHTMLStripped(std::optional<std::string_view> html)
{
    if (HVQDefaults::isHtmlStripperDisabled())
        return html ? std::optional<std::string>(std::string(*html)) : std::nullopt;
    if (!html || html->empty())
        return std::string();
    strip(*html);
    return core::fromU16(m_parsedString);
}

void HVQHTMLStripper::stringAndTagsWithHTMLStripped(std::optional<std::string_view> html, Completion const& completion)
{
    if (!completion)
        return;
    if (HVQDefaults::isHtmlStripperDisabled()) {
        completion(html ? std::optional<std::string>(std::string(*html)) : std::nullopt, core::Value(core::Array {}));
        return;
    }
    if (!html || html->empty()) {
        completion(std::string(), core::Value(core::Array {}));
        return;
    }
    m_URLsWithRange = core::Value(core::Array {});
    strip(*html);
    completion(core::fromU16(m_parsedString), m_URLsWithRange);
}

void HVQHTMLStripper::didStartElement(std::string const& name, std::map<std::string, std::string> const& attributes)
{
    startElement(name, attributes);
    // A void element ends where it starts, whenever the reader reports it.
    if (isHTMLVoidElement(name))
        endElement(name);
}

void HVQHTMLStripper::didEndElement(std::string const& name)
{
    if (!isHTMLVoidElement(name))
        endElement(name);
}

void HVQHTMLStripper::startElement(std::string const& name, std::map<std::string, std::string> const& attributes)
{
    if (m_isCollectingTags && name == "a") {
        auto href = attributes.find("href");
        if (href != attributes.end() && !href->second.empty()) {
            m_URL = href->second;
            m_isATag = true;
        }
    }
    if (m_ignoreUntilEndElementName) {
        if (name == *m_ignoreUntilEndElementName)
            ++m_ignoreElementDepth;
        return;
    }
    if (htmlDropsContentOf(name)) {
        m_ignoreUntilEndElementName = name;
        m_ignoreElementDepth = 0;
        return;
    }
    if (name == "p" && m_isCollectingTags)
        return;
    if (auto const* open = lookUp(tables().open, name))
        m_parsedString += *open;
}

void HVQHTMLStripper::foundCharacters(std::string_view characters)
{
    if (m_ignoreUntilEndElementName)
        return;
    std::size_t before = m_parsedString.size();
    appendStringByTrimmingLeadingSpace(m_parsedString, characters);
    if (!m_isCollectingTags || !m_isATag)
        return;
    // The anchor is the text just appended: searching the whole text would
    // find an earlier occurrence of the same words.
    core::Range appended { before, m_parsedString.size() - before };
    if (!m_URL || m_URL->empty() || appended.length == 0)
        return;
    m_URLsWithRange.mutableArray().push_back(
        core::Value::dictionary({ { "href", core::Value(*m_URL) }, { "range", boxRange(appended) } }));
    m_isATag = false;
    m_URL.reset();
}

void HVQHTMLStripper::endElement(std::string const& name)
{
    if (m_ignoreUntilEndElementName && name == *m_ignoreUntilEndElementName) {
        if (m_ignoreElementDepth > 0)
            --m_ignoreElementDepth;
        else
            m_ignoreUntilEndElementName.reset();
        return;
    }
    if (auto const* close = lookUp(tables().close, name))
        m_parsedString += *close;
}
