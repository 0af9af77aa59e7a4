#pragma once

#include "platform/core/Range.h"
#include "platform/core/Value.h"
#include "text/HVQCoreTextHelper.h"
#include "text/HVQHTMLTextAttributes.h"
#include "text/HVQXMLParserQueue.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class HVQMultimediaTag;

namespace core {
class DispatchQueue;
}

// Turns one article body into plain text (UTF-16, as every range counts)
// and a helper holding its tag ranges and links. One translator per body.
class HVQHTMLTranslator {
public:
    HVQHTMLTranslator();

    // Null for an empty body. A body the XML reading refuses is read again
    // with the recovering HTML reader, so it still reaches the reader.
    std::shared_ptr<HVQCoreTextHelper> coreTextHelperFromHTML(std::optional<std::string_view> html);

    // A body's clean text as the translation reads it: UTF-16, with the
    // feed's bullets replaced (each stays one unit). A reader that needs the
    // text's length first makes it once and hands it on.
    struct BodyText {
        std::u16string units;
    };
    static BodyText bodyText(std::string_view body);

    // Clean text plus tag records ("tag_name", "tag_position", "tag_length",
    // "tag_attributes"). Media and ad positions follow the inserted and
    // deleted text while the sprinkling flag is on (either list may be absent).
    std::shared_ptr<HVQCoreTextHelper> coreTextHelperForBody(std::string_view body, core::Value const& parsedAttributes,
        std::vector<std::shared_ptr<HVQMultimediaTag>> const* mediaTags = nullptr,
        std::vector<std::shared_ptr<HVQMultimediaTag>> const* adTags = nullptr);
    std::shared_ptr<HVQCoreTextHelper> coreTextHelperForBody(BodyText body, core::Value const& parsedAttributes,
        std::vector<std::shared_ptr<HVQMultimediaTag>> const* mediaTags = nullptr,
        std::vector<std::shared_ptr<HVQMultimediaTag>> const* adTags = nullptr);
    // The same over bare positions, read and written through the vectors.
    std::shared_ptr<HVQCoreTextHelper> coreTextHelperForBodyMovingPositions(std::string_view body,
        core::Value const& parsedAttributes, std::vector<std::int64_t>* mediaTagPositions,
        std::vector<std::int64_t>* adTagPositions);
    std::shared_ptr<HVQCoreTextHelper> coreTextHelperForBodyMovingPositions(BodyText body,
        core::Value const& parsedAttributes, std::vector<std::int64_t>* mediaTagPositions,
        std::vector<std::int64_t>* adTagPositions);
    // The "embeddedmedia" records with an "embedded_id" string and a
    // "tag_position" number, as tags at their clean-text positions.
    static std::vector<std::shared_ptr<HVQMultimediaTag>> parseEmbeddedMediaTags(core::Value const& parsedAttributes);

    // The plain text of the last translation; none after a failed read.
    std::optional<std::string> parsedString() const;
    std::optional<std::u16string> const& parsedUTF16String() const { return m_parsedString; }

    std::shared_ptr<HVQHTMLTextAttributes> attributesForElement(std::string const& name, core::Range range) const;
    void recordLinkWithURL(std::optional<std::string> const& href, std::size_t location);
    static std::string keyForLinkAtLocation(std::size_t location);
    std::u16string stringReplacementForOrderedListItemTag();
    void resetOrderdListProperties();

    // The parser's events.
    void didStartElement(std::string const& name, std::map<std::string, std::string> const& attributes);
    void foundCharacters(std::string_view characters);
    void didEndElement(std::string const& name);

    std::map<std::string, std::u16string, std::less<>> const& replaceCloseTags() const { return m_replaceCloseTags; }
    std::map<std::string, std::u16string, std::less<>> const& replaceOpenTags() const { return m_replaceOpenTags; }
    std::set<std::string, std::less<>> const& removeTagContent() const { return m_removeTagContent; }
    std::set<std::string, std::less<>> const& preservableTags() const { return m_preservableTags; }

    std::vector<std::shared_ptr<HVQHTMLTextAttributes>> const& parsedAttributes() const { return m_parsedAttributes; }
    core::Value const& linkDictionary() const { return m_linkDictionary; }
    bool isOrderedList() const { return m_isOrderedList; }
    long nextOrderedListNumber() const { return m_nextOrderedListNumber; }

    // The clean-text steps, each over the ranges U and the positions G. A
    // range stands for a kept record (written back to it at the end) or for
    // a tag whose text is replaced, which only steers the translation.
    struct RangeRecord {
        core::Range range;
        // The element's name; it lives as long as the tag records or the kept record.
        std::string_view name;
        HVQHTMLTextAttributes* kept = nullptr;
        // For a replacing tag: the next "p" among the replacing ones.
        std::size_t nextParagraph = 0;
    };
    using RangeRecords = std::vector<RangeRecord>;
    struct TagPositions {
        std::vector<std::int64_t>* media = nullptr;
        std::vector<std::int64_t>* ads = nullptr;
    };
    // One pass over the tag records: the preserved ones (and subheads) are
    // kept as parsed attributes, and those whose text is replaced are
    // answered, each list in the records' order.
    RangeRecords recordTagsAndTextModifyingAttributes(core::Value const& records);
    void updateObjectsForDeletedTextRange(RangeRecords& records, TagPositions tags, core::Range deleted) const;
    void updateObjectsWithPrependedText(
        RangeRecords& records, TagPositions tags, std::u16string_view text, core::Range range) const;
    void updateObjectsWithAppendedText(
        RangeRecords& records, TagPositions tags, std::u16string_view text, core::Range range) const;

private:
    void startElement(std::string const& name, std::map<std::string, std::string> const& attributes, unsigned traits);
    void endElement(std::string const& name, unsigned traits);
    bool isReadingWrapper(std::string const& name, bool starting);
    void endLineIfItHasText();
    void resetTranslationState(std::size_t capacity);
    std::shared_ptr<HVQCoreTextHelper> makeHelper() const;
    bool parse(std::string bytes, bool recovering);
    static bool sprinklingIsOn();

    // Shared tables, built once.
    std::map<std::string, std::u16string, std::less<>> const& m_replaceCloseTags;
    std::map<std::string, std::u16string, std::less<>> const& m_replaceOpenTags;
    std::set<std::string, std::less<>> const& m_removeTagContent;
    std::set<std::string, std::less<>> const& m_preservableTags;
    // Read once per body: each flag look-up goes through the user defaults.
    bool m_sprinklingIsOn;

    std::optional<std::u16string> m_parsedString;
    std::vector<std::shared_ptr<HVQHTMLTextAttributes>> m_parsedAttributes;
    core::Value m_linkDictionary;
    // Start locations of the open kept elements of each name, in increasing order.
    std::map<std::string, std::vector<std::size_t>, std::less<>> m_foundAttributes;
    std::optional<std::string> m_ignoreUntilEndElementName;
    int m_ignoreElementDepth = 0;
    bool m_isOrderedList = false;
    long m_nextOrderedListNumber = 0;
    bool m_recovering = false;
    int m_wrapperDepth = 0;
    // Ruby: where the last "rp" ended, and for each open "rt" whether it was
    // given the parentheses an "rp" would have given it.
    std::size_t m_rubyFallbackEnd = std::u16string::npos;
    std::vector<bool> m_rubyTextParenthesised;
};

// The HTML element tables shared with the stripper.
std::set<std::string, std::less<>> const& htmlRemovedElements();
// Elements that never hold content, whichever reading is used: each ends
// where it starts.
bool isHTMLVoidElement(std::string_view name);
// Whether an element's content is never text: the removed elements other
// than the void ones, and the head content and fallbacks a browser does
// not show.
bool htmlDropsContentOf(std::string_view name);
