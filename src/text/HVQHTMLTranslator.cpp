#include "text/HVQHTMLTranslator.h"

#include "config/HVQFeatureFlagManager.h"
#include "model/HVQMultimediaTag.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Strings.h"
#include "platform/core/XMLParser.h"
#include "text/HVQTextAppending.h"
#include "text/HVQTextRanges.h"
#include "text/HVQXMLEvents.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

core::DispatchQueue& HVQXMLParserQueue()
{
    // The data subsystem's queue manager is above this one; the queue is the
    // same one by label and role.
    static std::shared_ptr<core::DispatchQueue> const queue = core::DispatchQueue::make("com.hovaquin.XMLParserQueue");
    return *queue;
}

std::set<std::string, std::less<>> const& htmlRemovedElements()
{
    static std::set<std::string, std::less<>> const elements
        = { "style", "script", "embed", "form", "head", "menu", "option", "table", "td", "th" };
    return elements;
}

namespace {

// Article text writes its own bullet; the feed's "•" would look like ours.
std::string replaceBullets(std::string_view text)
{
    return core::replacingOccurrences(text, "\xE2\x80\xA2", "\xEF\xBD\xA5");
}

// UTF-8 that libxml2 accepts: malformed sequences become U+FFFD.
std::string wellFormedUTF8(std::string_view text) { return core::fromU16(core::toU16(text)); }

std::size_t unsignedNumber(core::Value const& value)
{
    if (!value.isNumber())
        return 0;
    auto number = value.integerValue();
    return number < 0 || number > static_cast<std::int64_t>(core::NotFound) ? core::NotFound
                                                                            : static_cast<std::size_t>(number);
}

std::size_t overlap(core::Range a, core::Range b)
{
    std::size_t start = std::max(a.location, b.location);
    std::size_t end = std::min(a.end(), b.end());
    return end > start ? end - start : 0;
}

}

namespace {

// The element tables never change; every translator shares one copy.
struct ElementTables {
    std::map<std::string, std::u16string, std::less<>> replaceCloseTags { { "br", u"\n" }, { "dl", u"\n" },
        { "dd", u"\n" }, { "p", u"\n" }, { "i", u"\n" }, { "h4", u"\n" }, { "h5", u"\n" }, { "hr", u"\n\n***\n" },
        { "li", u"\n" }, { "ol", u" " }, { "ul", u"" } };
    std::map<std::string, std::u16string, std::less<>> replaceOpenTags { { "dl", u"  " }, { "li", u"\uFF65 " },
        { "oli", u"\uFF65 " }, { "h4", u"\n\n" }, { "h5", u"\n\n" } };
    std::set<std::string, std::less<>> preservableTags { "a", "strong", "b", "em", "i", "blockquote", "sup", "sub",
        "li", "subhead" };
};

ElementTables const& elementTables()
{
    static ElementTables const tables;
    return tables;
}

}

HVQHTMLTranslator::HVQHTMLTranslator()
    : m_replaceCloseTags(elementTables().replaceCloseTags)
    , m_replaceOpenTags(elementTables().replaceOpenTags)
    , m_removeTagContent(htmlRemovedElements())
    , m_preservableTags(elementTables().preservableTags)
    , m_sprinklingIsOn(sprinklingIsOn())
{
}

std::optional<std::string> HVQHTMLTranslator::parsedString() const
{
    if (!m_parsedString)
        return std::nullopt;
    return core::fromU16(*m_parsedString);
}

std::string HVQHTMLTranslator::keyForLinkAtLocation(std::size_t location) { return linkKeyForLocation(location); }

std::shared_ptr<HVQHTMLTextAttributes> HVQHTMLTranslator::attributesForElement(
    std::string const& name, core::Range range) const
{
    auto record = std::make_shared<HVQHTMLTextAttributes>();
    record->setTagName(name);
    record->setRange(range);
    record->setIsLink(name == "a");
    return record;
}

void HVQHTMLTranslator::recordLinkWithURL(std::optional<std::string> const& href, std::size_t location)
{
    if (!href || href->empty())
        return;
    m_linkDictionary.mutableDictionary().set(keyForLinkAtLocation(location), core::Value(*href));
}

std::u16string HVQHTMLTranslator::stringReplacementForOrderedListItemTag()
{
    return core::toU16(fmt::format("{}. ", m_nextOrderedListNumber++));
}

void HVQHTMLTranslator::resetOrderdListProperties()
{
    m_isOrderedList = false;
    m_nextOrderedListNumber = 1;
}

void HVQHTMLTranslator::resetTranslationState(std::size_t capacity)
{
    m_parsedAttributes.clear();
    m_linkDictionary = core::Value(core::Dictionary {});
    m_foundAttributes.clear();
    m_ignoreUntilEndElementName.reset();
    m_ignoreElementDepth = 0;
    m_parsedString = std::u16string();
    m_parsedString->reserve(capacity);
}

std::shared_ptr<HVQCoreTextHelper> HVQHTMLTranslator::makeHelper() const
{
    auto helper = std::make_shared<HVQCoreTextHelper>();
    helper->setAttributes(m_parsedAttributes);
    helper->setLinkDictionary(m_linkDictionary);
    return helper;
}

bool HVQHTMLTranslator::parse(std::string const& bytes, bool recovering)
{
    bool succeeded = false;
    HVQXMLParserQueue().sync([&] {
        auto events = std::make_shared<HVQXMLEvents<HVQHTMLTranslator>>(*this);
        core::XMLParser parser(bytes, recovering ? core::XMLParser::Syntax::Html : core::XMLParser::Syntax::Xml);
        parser.setDelegate(events);
        succeeded = parser.parse();
    });
    return succeeded;
}

std::shared_ptr<HVQCoreTextHelper> HVQHTMLTranslator::coreTextHelperFromHTML(std::optional<std::string_view> html)
{
    if (!html || html->empty())
        return nullptr;
    resetTranslationState(html->size());
    bool listWasOpen = m_isOrderedList;
    long listNumber = m_nextOrderedListNumber;
    std::string bytes = wellFormedUTF8(replaceBullets(*html));
    if (!parse(bytes, false)) {
        // Bodies with HTML entities or a stray "&" are common; an empty
        // article would lose them, so they are read again, forgivingly, from
        // the same state. The wrapper keeps top-level text out of an implied
        // paragraph.
        resetTranslationState(html->size());
        m_isOrderedList = listWasOpen;
        m_nextOrderedListNumber = listNumber;
        if (!parse("<div>" + bytes + "</div>", true))
            m_parsedString.reset();
    }
    return makeHelper();
}

void HVQHTMLTranslator::didStartElement(
    std::string const& elementName, std::map<std::string, std::string> const& attributes)
{
    if (m_ignoreUntilEndElementName) {
        if (elementName == *m_ignoreUntilEndElementName)
            ++m_ignoreElementDepth;
        return;
    }
    if (m_removeTagContent.contains(elementName)) {
        m_ignoreUntilEndElementName = elementName;
        m_ignoreElementDepth = 0;
        return;
    }
    auto& plain = *m_parsedString;
    std::string name = elementName;
    if (name == "ol") {
        m_isOrderedList = true;
        m_nextOrderedListNumber = 1;
    }
    if (m_isOrderedList && name == "li")
        name = "oli";
    if (auto open = m_replaceOpenTags.find(name); open != m_replaceOpenTags.end())
        plain += m_isOrderedList ? stringReplacementForOrderedListItemTag() : open->second;
    if (m_preservableTags.contains(name)) {
        m_foundAttributes[name].push_back(plain.size());
        if (name == "a") {
            std::optional<std::string> href;
            if (auto it = attributes.find("href"); it != attributes.end())
                href = it->second;
            recordLinkWithURL(href, plain.size());
        }
    }
}

void HVQHTMLTranslator::foundCharacters(std::string_view characters)
{
    if (m_ignoreUntilEndElementName || !m_parsedString)
        return;
    appendStringByTrimmingLeadingSpace(*m_parsedString, core::toU16(characters));
}

void HVQHTMLTranslator::didEndElement(std::string const& name)
{
    if (m_ignoreUntilEndElementName && name == *m_ignoreUntilEndElementName) {
        if (m_ignoreElementDepth > 0)
            --m_ignoreElementDepth;
        else
            m_ignoreUntilEndElementName.reset();
        return;
    }
    auto& plain = *m_parsedString;
    if (name == "ol") {
        resetOrderdListProperties();
    } else if (auto close = m_replaceCloseTags.find(name); close != m_replaceCloseTags.end()) {
        plain += close->second;
    }
    if (!m_preservableTags.contains(name))
        return;
    auto found = m_foundAttributes.find(name);
    if (found == m_foundAttributes.end() || found->second.empty())
        return;
    auto& starts = found->second;
    std::size_t start = starts.back();
    m_parsedAttributes.push_back(attributesForElement(name, { start, plain.size() - start }));
    // Starts only grow, so the entries equal to the last one end the list.
    while (!starts.empty() && starts.back() == start)
        starts.pop_back();
}

bool HVQHTMLTranslator::sprinklingIsOn()
{
    return HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagKestovaSprinkling);
}

void HVQHTMLTranslator::recordAttributeIfNecessary(core::Value const& tag)
{
    auto const* name = tag["tag_name"].asString();
    if (!name)
        return;
    core::Range range = { unsignedNumber(tag["tag_position"]), unsignedNumber(tag["tag_length"]) };
    core::Value const& attributes = tag["tag_attributes"];
    if (m_preservableTags.contains(std::string(*name))) {
        auto record = attributesForElement(std::string(*name), range);
        if (*name == "blockquote" && attributes.isDictionary()) {
            auto const* className = attributes["class"].asString();
            if (className && !className->empty())
                record->setTagAttributes(attributes);
        }
        if (*name == "a") {
            if (auto const* href = attributes["href"].asString())
                record->setHref(std::string(*href));
        }
        m_parsedAttributes.push_back(std::move(record));
    } else if (*name == "p") {
        auto const* dataTag = attributes["data-tag"].asString();
        if (dataTag && *dataTag == "subhead")
            m_parsedAttributes.push_back(attributesForElement("subhead", range));
    }
}

HVQHTMLTranslator::Records HVQHTMLTranslator::textModifyingAttributesFromElements(core::Value const& tags) const
{
    Records result;
    if (!tags.isArray())
        return result;
    for (auto const& tag : *tags.asArray()) {
        auto const* name = tag["tag_name"].asString();
        if (!name || name->empty())
            continue;
        if (std::string const tagName(*name);
            !m_replaceOpenTags.contains(tagName) && !m_replaceCloseTags.contains(tagName))
            continue;
        result.push_back(attributesForElement(
            std::string(*name), { unsignedNumber(tag["tag_position"]), unsignedNumber(tag["tag_length"]) }));
    }
    return result;
}

void HVQHTMLTranslator::updateObjectsForDeletedTextRange(
    Records const& records, TagPositions tags, core::Range deleted) const
{
    std::size_t end = deleted.end();
    for (auto const& record : records) {
        auto range = record->range();
        if (range.location < end) {
            std::size_t k = overlap(range, deleted);
            if (k == 0)
                continue;
            record->setRange(
                { range.location >= deleted.location ? deleted.location : range.location, range.length - k });
        } else {
            record->setRange({ range.location - deleted.length, range.length });
        }
    }
    if (!m_sprinklingIsOn)
        return;
    auto d = static_cast<std::int64_t>(deleted.location);
    auto e = static_cast<std::int64_t>(end);
    for (auto* list : { tags.media, tags.ads }) {
        if (!list)
            continue;
        for (auto& position : *list) {
            if (position < e) {
                if (position >= d)
                    position = d;
            } else {
                position -= static_cast<std::int64_t>(deleted.length);
            }
        }
    }
}

void HVQHTMLTranslator::updateObjectsWithPrependedText(
    Records const& records, TagPositions tags, std::u16string_view text, core::Range range) const
{
    std::size_t r = range.location;
    std::size_t n = text.size();
    for (auto const& record : records) {
        auto current = record->range();
        if (current.location >= r)
            current.location += n;
        if (current.contains(r))
            current.length += n;
        record->setRange(current);
    }
    if (!m_sprinklingIsOn)
        return;
    for (auto* list : { tags.media, tags.ads }) {
        if (!list)
            continue;
        for (auto& position : *list)
            if (position >= static_cast<std::int64_t>(r))
                position += static_cast<std::int64_t>(n);
    }
}

void HVQHTMLTranslator::updateObjectsWithAppendedText(
    Records const& records, TagPositions tags, std::u16string_view text, core::Range range) const
{
    std::size_t r = range.location;
    std::size_t e = range.end();
    std::size_t n = text.size();
    for (auto const& record : records) {
        auto before = record->range();
        if (before.contains(r) && record->tagName() != "strong")
            record->setRange({ before.location, before.length + n });
        else if (before.location >= e)
            record->setRange({ before.location + n, before.length });
    }
    if (!m_sprinklingIsOn)
        return;
    for (auto* list : { tags.media, tags.ads }) {
        if (!list)
            continue;
        for (auto& position : *list) {
            // A position from outside can sit anywhere up to the largest
            // integer; one past the text stays past it without overflowing.
            auto shift = static_cast<std::int64_t>(n);
            if (position >= static_cast<std::int64_t>(e))
                position = position > std::numeric_limits<std::int64_t>::max() - shift ? std::numeric_limits<std::int64_t>::max()
                                                                                       : position + shift;
        }
    }
}

std::shared_ptr<HVQCoreTextHelper> HVQHTMLTranslator::coreTextHelperForBodyMovingPositions(std::string_view body,
    core::Value const& tags, std::vector<std::int64_t>* mediaTagPositions, std::vector<std::int64_t>* adTagPositions)
{
    resetTranslationState(body.size());
    *m_parsedString = core::toU16(replaceBullets(body));
    auto& plain = *m_parsedString;

    if (tags.isArray())
        for (auto const& tag : *tags.asArray())
            recordAttributeIfNecessary(tag);
    Records modifying = textModifyingAttributesFromElements(tags);
    Records all = modifying;
    all.insert(all.end(), m_parsedAttributes.begin(), m_parsedAttributes.end());
    TagPositions positions { mediaTagPositions, adTagPositions };

    // Paragraph records in order, so each finds the next one at once.
    std::vector<std::size_t> nextParagraph(modifying.size(), modifying.size());
    for (std::size_t i = modifying.size(), next = modifying.size(); i-- > 0;) {
        nextParagraph[i] = next;
        if (modifying[i]->tagName() == "p")
            next = i;
    }

    for (std::size_t i = 0; i < modifying.size(); ++i) {
        auto const& element = modifying[i];
        std::string const& name = *element->tagName();
        auto [location, length] = element->range();
        std::u16string open;
        std::u16string close;
        if (auto it = m_replaceOpenTags.find(name); it != m_replaceOpenTags.end())
            open = it->second;
        if (auto it = m_replaceCloseTags.find(name); it != m_replaceCloseTags.end())
            close = it->second;
        if (m_isOrderedList && name != "li") {
            m_isOrderedList = false;
            m_nextOrderedListNumber = 1;
        }
        if (name == "ol") {
            m_isOrderedList = true;
            m_nextOrderedListNumber = 1;
            close.clear();
        }
        if (m_isOrderedList && name == "li")
            open = stringReplacementForOrderedListItemTag();
        if (name == "p" && nextParagraph[i] < modifying.size()) {
            std::size_t end = location + length;
            std::size_t start = modifying[nextParagraph[i]]->range().location;
            if (end < start) {
                std::size_t from = std::min(end, plain.size());
                std::size_t to = std::min(start, plain.size());
                bool onlySpaces = to > from
                    && std::all_of(plain.begin() + static_cast<std::ptrdiff_t>(from),
                        plain.begin() + static_cast<std::ptrdiff_t>(to), [](char16_t c) { return isWhitespace(c); });
                if (onlySpaces) {
                    plain.erase(from, to - from);
                    updateObjectsForDeletedTextRange(all, positions, { from, to - from });
                }
            }
        }
        if (!open.empty() && location < plain.size()) {
            plain.insert(location, open);
            length += open.size();
            updateObjectsWithPrependedText(all, positions, open, { location, length });
        }
        if (!close.empty() && location + length < plain.size()) {
            plain.insert(location + length, close);
            updateObjectsWithAppendedText(all, positions, close, { location, length });
        }
    }

    for (auto const& record : m_parsedAttributes)
        if (record->isLink())
            recordLinkWithURL(record->href(), record->range().location);
    return makeHelper();
}

std::shared_ptr<HVQCoreTextHelper> HVQHTMLTranslator::coreTextHelperForBody(std::string_view body,
    core::Value const& tags, std::vector<std::shared_ptr<HVQMultimediaTag>> const* mediaTags,
    std::vector<std::shared_ptr<HVQMultimediaTag>> const* adTags)
{
    // Positions are read as integers (a missing one as 0) and written back
    // only when an update moved them.
    auto read = [](std::vector<std::shared_ptr<HVQMultimediaTag>> const* list) {
        std::vector<std::int64_t> positions;
        if (list)
            for (auto const& tag : *list)
                positions.push_back(tag ? tag->position().value_or(0) : 0);
        return positions;
    };
    auto media = read(mediaTags);
    auto ads = read(adTags);
    auto mediaBefore = media;
    auto adsBefore = ads;
    auto helper
        = coreTextHelperForBodyMovingPositions(body, tags, mediaTags ? &media : nullptr, adTags ? &ads : nullptr);
    auto write = [](std::vector<std::shared_ptr<HVQMultimediaTag>> const* list, std::vector<std::int64_t> const& now,
                     std::vector<std::int64_t> const& before) {
        if (!list)
            return;
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i] && now[i] != before[i])
                (*list)[i]->setPosition(std::max<std::int64_t>(now[i], 0));
    };
    write(mediaTags, media, mediaBefore);
    write(adTags, ads, adsBefore);
    return helper;
}

std::vector<std::shared_ptr<HVQMultimediaTag>> HVQHTMLTranslator::parseEmbeddedMediaTags(core::Value const& tags)
{
    std::vector<std::shared_ptr<HVQMultimediaTag>> result;
    if (!tags.isArray())
        return result;
    for (auto const& tag : *tags.asArray()) {
        auto const* name = tag["tag_name"].asString();
        if (!name || *name != "embeddedmedia")
            continue;
        auto const* identifier = tag["tag_attributes"]["embedded_id"].asString();
        auto const& position = tag["tag_position"];
        if (!identifier || !position.isNumber())
            continue;
        result.push_back(std::make_shared<HVQMultimediaTag>(core::integerValue(*identifier), position.integerValue()));
    }
    return result;
}
