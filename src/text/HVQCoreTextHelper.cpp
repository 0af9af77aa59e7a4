/*
 * Turns article text and its tag records, each a range with a tag name, into a styled string. The
 * full build cuts video placeholders first, moves copies of the records and their links to match,
 * then goes through the copies from last to first, cutting filtered blockquotes and styling the
 * rest, and at the end adds the tagline and calls the block. Links are found by a key made from a
 * record's start, so a record and its link entry have to move together. The section style and the
 * adjusted links stay on the helper, where later styling calls read them.
 */
#include "text/HVQCoreTextHelper.h"

#include "config/HVQConfiguration.h"
#include "platform/core/ByteScanning.h"
#include "platform/core/CharacterSet.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/RegularExpression.h"
#include "platform/core/Strings.h"
#include "platform/core/TextBoundaries.h"
#include "platform/text/Attributes.h"
#include "platform/text/ParagraphStyle.h"
#include "text/HVQTagRangeAttribute.h"
#include "text/HVQTextFormatContainer.h"
#include "text/HVQTextRanges.h"

#include <fmt/format.h>

#include <algorithm>

// Shared by links in the body and in the tagline, so both look alike.
gfx::Color blueLinkColor() { return gfx::Color::rgba255(57, 107, 138); }
// The white level is a fraction, so 51 of 255 becomes 0.2. Magazine subheads use it.
gfx::Color gray51Color() { return gfx::Color::white(51.0 / 255.0); }
// Works out at 0.4, a lighter grey than the subheads', for blockquote text.
gfx::Color gray102Color() { return gfx::Color::white(102.0 / 255.0); }

// Gathers the text classes' archive registration in one call; the helper's own step ties its type
// to className.
void registerTextArchiveClasses()
{
    HVQHTMLTextAttributes::registerForArchiving();
    HVQTagRangeAttribute::registerForArchiving();
    HVQTextFormatContainer::registerForArchiving();
    HVQCoreTextHelper::registerForArchiving();
}

namespace {

// In this configuration links stay plain text: both the body's "a" records and the tagline's
// entries are held back by it.
bool isDemoBuild() { return HVQConfiguration::isAppleDemoConfiguration(); }

// The paragraph style in effect at a character, or the default one.
text::ParagraphStyle paragraphStyleAt(text::AttributedString const& string, std::size_t index)
{
    // Callers change single settings on the returned style, so whatever else was already set on
    // the text survives. The default serves when there is no attribute or when its value isn't a
    // paragraph style.
    if (auto const* value = string.attribute(text::attr::ParagraphStyle, index))
        if (auto style = value->paragraphStyle())
            return *style;
    return text::ParagraphStyle::defaultStyle();
}

void addFont(text::Attributes& attributes, std::shared_ptr<text::Font> font)
{
    // A missing face leaves the font in effect as it is.
    if (font)
        attributes.insert_or_assign(std::string(text::attr::Font), text::AttributeValue(std::move(font)));
}

// Either half of the range may be marked as not found, so both are tested. The tag name must be
// there because the styling code reads it without asking.
bool skipsRecord(HVQHTMLTextAttributes const& record)
{
    return record.range().location == core::NotFound || record.range().length == core::NotFound || !record.tagName();
}

// A range cut to a text's length; empty when it starts past the end.
core::Range clipped(core::Range range, std::size_t length)
{
    // With length 10, {12, 3} gives {10, 0} and {8, 5} gives {8, 2}.
    if (range.location >= length)
        return { length, 0 };
    // The subtraction can't go below zero after the test above, and it avoids adding location and
    // length, which could overflow.
    return { range.location, std::min(range.length, length - range.location) };
}

// Characters a URL may hold as they are: the unreserved and reserved ones.
bool isLegalURLCharacter(unsigned char c)
{
    // Plain ranges keep this to ASCII whatever the locale, so bytes from 0x80 up count as not
    // legal.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The percent sign isn't listed, because the caller has to see first whether it begins an
    // escape.
    return std::string_view("-._~:/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

}

HVQCoreTextHelper::HVQCoreTextHelper(core::KeyedUnarchiver& coder)
{
    // The presence of the legacy key decides the layout. With it, plain range and tag pairs are
    // turned into records and entries that don't parse are dropped; the newer key isn't tried,
    // even if the legacy value is no array.
    if (coder.containsValue(HVQTextFormatContainer::legacyAttributesKey)) {
        core::Value legacy = coder.decodeValue(HVQTextFormatContainer::legacyAttributesKey);
        if (legacy.isArray()) {
            for (auto const& entry : *legacy.asArray()) {
                auto parsed = legacyRangeEntry(entry);
                if (!parsed)
                    continue;
                auto record = std::make_shared<HVQHTMLTextAttributes>();
                record->setRange(parsed->first);
                record->setTagName(parsed->second);
                m_attributes.push_back(std::move(record));
            }
        }
    } else {
        m_attributes = coder.decodeOwnedObjects<HVQHTMLTextAttributes>("htmlAttributeObjects");
    }
    // A value of another kind is ignored, leaving the member as it was initialised.
    core::Value links = coder.decodeValue("linkDictionary");
    if (links.isDictionary())
        m_linkDictionary = std::move(links);
    m_fontSize = static_cast<float>(coder.decodeDouble("fontSize"));
}

// Writes only the newer layout, so a helper read from a legacy archive is saved as record objects.
// Blockquote lists, section style and adjusted links aren't stored. The keys must match those in
// the decoding constructor.
void HVQCoreTextHelper::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeObjects("htmlAttributeObjects", m_attributes);
    coder.encodeValue("linkDictionary", m_linkDictionary);
    coder.encodeDouble("fontSize", m_fontSize);
}

void HVQCoreTextHelper::registerForArchiving()
{
    core::ArchiveClassRegistry::registerClass<HVQCoreTextHelper>(std::string(className));
}

std::string HVQCoreTextHelper::description() const
{
    std::string records;
    for (auto const& record : m_attributes)
        records += (records.empty() ? "" : ", ") + record->description();
    return fmt::format("<HVQCoreTextHelper: {}>: attributes: ({}), \nlinkDictionary: {} entries",
        static_cast<void const*>(this), records, m_linkDictionary.size());
}

std::string HVQCoreTextHelper::linkKeyForRangeLocation(std::size_t location) { return linkKeyForLocation(location); }

// The class attribute is compared as one whole string: with "pull" listed, the class "pull wide"
// doesn't match. Without a list, or without a class string, nothing is filtered.
bool HVQCoreTextHelper::shouldFilterAttributes(
    HVQHTMLTextAttributes const& record, std::optional<std::vector<std::string>> const& blockquoteClasses)
{
    if (!blockquoteClasses || record.tagName() != "blockquote")
        return false;
    auto const* className = record.tagAttributes()["class"].asString();
    if (!className)
        return false;
    return std::find(blockquoteClasses->begin(), blockquoteClasses->end(), std::string_view(*className))
        != blockquoteClasses->end();
}

// Escapes byte by byte, so "a b%20c#d" becomes "a%20b%20c#d": the space is escaped, while the
// existing escape and the pound sign stay. A missing string gives no URL, and so does text that
// fails to parse.
std::optional<core::URL> HVQCoreTextHelper::URLByAddingPercentEscapesExcludingPoundCharactersForString(
    std::optional<std::string> const& string)
{
    if (!string)
        return std::nullopt;
    std::string escaped;
    escaped.reserve(string->size());
    std::string_view text = *string;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that a UTF-8 byte such as 0xC3 is printed as "%C3" and not as a negative
        // number.
        auto c = static_cast<unsigned char>(text[i]);
        // A percent sign counts as an escape only with two hex digits after it. In "100%" none
        // follow, so it becomes "100%25".
        bool existingEscape
            = c == '%' && i + 2 < text.size() && core::isHexDigit(text[i + 1]) && core::isHexDigit(text[i + 2]);
        if (existingEscape || isLegalURLCharacter(c))
            escaped.push_back(static_cast<char>(c));
        else
            escaped += fmt::format("%{:02X}", c);
    }
    return core::URL::parse(escaped);
}

// Moves one link target to the key for its new start. Records that share a start each call this
// for the same key: the first call moves the target, the others find nothing and return.
void HVQCoreTextHelper::moveValueAtLocation(std::size_t oldLocation, std::size_t newLocation, core::Value& dictionary)
{
    auto oldKey = linkKeyForLocation(oldLocation);
    auto const* value = dictionary[oldKey].asString();
    if (!value)
        return;
    // Copied before the dictionary is changed, since value points to the string it holds.
    std::string target = std::string(*value);
    auto& entries = dictionary.mutableDictionary();
    entries.remove(oldKey);
    entries.set(linkKeyForLocation(newLocation), core::Value(std::move(target)));
}

// Works on copies, so m_attributes keeps its original positions and the next build can start from
// them again. Only starts are moved; lengths stay as they were.
std::vector<std::shared_ptr<HVQHTMLTextAttributes>> HVQCoreTextHelper::attributesAdjustedForFilteredRange(
    std::vector<std::shared_ptr<HVQHTMLTextAttributes>> const& records, std::vector<core::Range> const& removed)
{
    std::vector<std::shared_ptr<HVQHTMLTextAttributes>> copies;
    copies.reserve(records.size());
    for (auto const& record : records)
        copies.push_back(record->copy());
    // Begins with the original links each time, not the last adjusted ones, so repeated builds
    // don't shift a key twice.
    core::Value links = m_linkDictionary.isDictionary() ? m_linkDictionary : core::Value(core::Dictionary {});
    // Each cut is given in the positions the text had when it was made, so the cuts must be
    // replayed in the same order. With {50, 10} cut first and {20, 5} second, a record at 100 goes
    // to 90 and then to 85.
    for (auto const& filtered : removed) {
        for (auto const& copy : copies) {
            auto range = copy->range();
            std::size_t newLocation;
            if (range.location < filtered.location)
                continue;
            // A start inside the cut has lost its character, so it moves to where the cut began:
            // with {50, 10} removed, 52 becomes 50.
            if (range.location < filtered.end())
                newLocation = filtered.location;
            else
                newLocation = range.location - filtered.length;
            if (newLocation == range.location)
                continue;
            copy->setRange({ newLocation, range.length });
            moveValueAtLocation(range.location, newLocation, links);
        }
    }
    // Kept on the helper because addAttributesToAttributedString looks there for link targets; it
    // must be set before any copy is styled.
    setAdjustedLinkDictionary(std::move(links));
    return copies;
}

// Expects a record that has passed skipsRecord, since the tag name is read without a test. A tag
// not handled here adds nothing.
void HVQCoreTextHelper::addAttributesToAttributedString(
    text::AttributedString& string, HVQHTMLTextAttributes const& record) const
{
    auto range = record.range();
    // Comparing with what is left after the start avoids a sum that could wrap. For a string of
    // 10, {8, 2} passes and {8, 3} doesn't.
    if (range.length == 0 || range.location > string.length() || range.length > string.length() - range.location)
        return;
    auto const& name = *record.tagName();
    text::Attributes attributes;
    if (name == "a") {
        if (isDemoBuild())
            return;
        // A helper that never went through a full build has no adjusted
        // dictionary yet; its own links are then still in place.
        core::Value const& links
            = m_adjustedLinkDictionary.isDictionary() ? m_adjustedLinkDictionary : m_linkDictionary;
        std::optional<std::string> target;
        if (auto const* href = links[linkKeyForLocation(range.location)].asString())
            target = *href;
        // With no usable target the method leaves before setting anything, so the text doesn't
        // look like a link that leads nowhere.
        auto url = URLByAddingPercentEscapesExcludingPoundCharactersForString(target);
        if (!url)
            return;
        attributes.insert_or_assign(std::string(text::attr::Link), text::AttributeValue(*url));
        attributes.insert_or_assign(std::string(text::attr::ForegroundColor), text::AttributeValue(blueLinkColor()));
        attributes.insert_or_assign(
            std::string(text::attr::UnderlineStyle), text::AttributeValue(text::UnderlineStyle::None));
        string.addAttributes(attributes, range);
    } else if (name == "strong" || name == "b") {
        addFont(attributes, preferredBoldFontForArticleBody());
        string.addAttributes(attributes, range);
    } else if (name == "subhead") {
        // The style at the first character is the starting point for the whole range, so
        // differences later in the range are replaced by it.
        auto style = paragraphStyleAt(string, range.location);
        bool magazine = m_sectionStyle == 1;
        style.setParagraphSpacingBefore(magazine ? 18 : 12);
        style.setLineSpacing(magazine ? 3 : 0);
        attributes.insert_or_assign(std::string(text::attr::ParagraphStyle), text::AttributeValue(style));
        addFont(attributes, preferredFontForArticleSubheadWithSectionStyle(m_sectionStyle));
        if (magazine)
            attributes.insert_or_assign(std::string(text::attr::ForegroundColor), text::AttributeValue(gray51Color()));
        string.addAttributes(attributes, range);
    } else if (name == "em") {
        addFont(attributes, preferredItalicFontForArticleBody());
        string.addAttributes(attributes, range);
    } else if (name == "blockquote") {
        auto style = paragraphStyleAt(string, range.location);
        style.setFirstLineHeadIndent(32);
        style.setHeadIndent(32);
        // A negative tail indent is measured from the trailing margin, so on a phone the quote
        // ends 16 short of it.
        if (textIsPhoneUserInterface())
            style.setTailIndent(-16);
        string.addAttribute(text::attr::ParagraphStyle, text::AttributeValue(style), range);
        string.addAttribute(text::attr::ForegroundColor, text::AttributeValue(gray102Color()), range);
    } else if (name == "sub" || name == "sup") {
        // Set apart from the font, so the text is still raised or lowered when the smaller face is
        // missing.
        string.addAttribute(text::ct::Superscript, text::AttributeValue(name == "sub" ? -1 : 1), range);
        addFont(attributes, preferredFontForArticleBodySubscript());
        string.addAttributes(attributes, range);
    }
}

void HVQCoreTextHelper::collectBlockquoteRangesFromAttributedString(
    text::AttributedString const&, HVQHTMLTextAttributes const& record)
{
    m_blockquoteRanges.push_back(record.range());
}

void HVQCoreTextHelper::collectBlockquoteParagraphsFromAttributedString(
    text::AttributedString const& string, HVQHTMLTextAttributes const& record, std::u16string_view body)
{
    auto range = record.range();
    if (range.location > string.length() || range.length > string.length() - range.location)
        return;
    // The range was checked against the string, but the text is cut from body, which may be
    // shorter. The test above also ensures that end() can't wrap.
    if (range.end() > body.size())
        return;
    // Paragraph positions count from the start of the quote, so its location is added back: 4
    // within a quote at 100 is stored as 104.
    for (auto paragraph : core::paragraphRanges(body.substr(range.location, range.length)))
        m_blockquoteParagraphs.push_back({ paragraph.location + range.location, paragraph.length });
}

// The short build: body font and tag styles only, with no filtering, tagline or blockquote lists.
// The text is converted first because the records' ranges index UTF-16 units.
text::AttributedString HVQCoreTextHelper::attributedStringForBodyText(std::string_view body)
{
    text::Attributes base;
    addFont(base, preferredFontForArticleBody());
    text::AttributedString string(core::toU16(body), base);
    for (auto const& record : m_attributes) {
        if (!record || skipsRecord(*record))
            continue;
        addAttributesToAttributedString(string, *record);
    }
    return string;
}

// Results leave only through the block, which runs before this method returns; without one no work
// is done. The unnamed float is ignored.
void HVQCoreTextHelper::attributedStringAndAttributesForCoreTextWithBody(std::optional<std::string> const& body,
    std::string_view tagline, text::Attributes const& initialAttributes, core::Value const& taglineAttributes, float,
    HVQSectionStyle sectionStyle, std::optional<std::vector<std::string>> const& filteredBlockquoteClasses,
    bool shouldFilterYouTubeText, BuildBlock const& block)
{
    if (!block)
        return;
    // A missing body still calls the block, with a null string, so a caller waiting for the result
    // gets one. The lists from an earlier build are left alone.
    if (!body) {
        block(nullptr, {}, {}, {}, 0);
        return;
    }
    std::u16string bodyText = core::toU16(*body);
    auto string = std::make_shared<text::AttributedString>(bodyText, initialAttributes);
    std::vector<core::Range> removed;
    m_blockquoteParagraphs.clear();
    m_blockquoteRanges.clear();
    // Subhead styling reads the member, not the parameter, so it has to be set before the records
    // are applied.
    m_sectionStyle = sectionStyle;
    string->beginEditing();

    if (shouldFilterYouTubeText) {
        // Compiled once and reused by later builds. If the pattern can't be compiled, no text is
        // removed.
        static auto const expression = core::RegularExpression::make(videoPlaceholderPattern);
        if (expression) {
            auto matches = expression->matches(string->string());
            // The matches were all found in the uncut text. Deleting from the last one keeps the
            // positions of the earlier ones right.
            for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
                auto range = it->range();
                string->deleteCharacters(range);
                removed.push_back(range);
            }
        }
    }

    auto copies = attributesAdjustedForFilteredRange(m_attributes, removed);
    // For records in text order, going backwards means that cutting a blockquote doesn't move the
    // records still to come, nor their link keys.
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
        auto const& record = **it;
        if (skipsRecord(record))
            continue;
        if (shouldFilterAttributes(record, filteredBlockquoteClasses)) {
            // A record that moved into a removed video text can reach past
            // the end: only what is still there is deleted and reported.
            auto range = clipped(record.range(), string->length());
            if (range.length)
                string->deleteCharacters(range);
            // Reported even when nothing was left to delete, so the list can contain empty ranges.
            removed.push_back(range);
            continue;
        }
        // Links to embedded videos get no link style when video text is being filtered; their text
        // stays in the string.
        if (shouldFilterYouTubeText && record.isLink() && record.href() && record.href()->starts_with(videoEmbedPrefix))
            continue;
        addAttributesToAttributedString(*string, record);
        if (record.tagName() == "blockquote") {
            collectBlockquoteRangesFromAttributedString(*string, record);
            // The adjusted ranges point into the filtered text, so the
            // paragraphs are read from it, not from the body as given.
            collectBlockquoteParagraphsFromAttributedString(*string, record, string->string());
        }
    }

    // An empty body has no last character.
    std::size_t endIndex = string->length() ? string->length() - 1 : core::NotFound;

    // The end index is already fixed at this point, so it marks the body's last character and not
    // the tagline's: "Hi." gives 2 whatever follows.
    if (!tagline.empty()) {
        std::u16string trimmedTagline = core::trimmed(core::toU16(tagline), core::CharacterSet::newline());
        // Starts from the body's attributes, so colour and spacing carry over and only the font
        // changes.
        text::Attributes taglineStyle = initialAttributes;
        addFont(taglineStyle, preferredItalicFontForArticleBody());
        text::AttributedString styledTagline(trimmedTagline, taglineStyle);
        if (!isDemoBuild() && taglineAttributes.isArray()) {
            for (auto const& entry : *taglineAttributes.asArray()) {
                // Entries are judged one at a time, so one without a target or a range doesn't
                // cost the others their links.
                auto const* href = entry["href"].asString();
                auto range = unboxRange(entry["range"]);
                if (!href || !range || range->length == 0 || range->location >= trimmedTagline.size()
                    || range->length >= trimmedTagline.size() - range->location)
                    continue;
                text::Attributes link;
                link.insert_or_assign(std::string(text::attr::Link), text::AttributeValue(std::string(*href)));
                link.insert_or_assign(std::string(text::attr::ForegroundColor), text::AttributeValue(blueLinkColor()));
                link.insert_or_assign(
                    std::string(text::attr::UnderlineStyle), text::AttributeValue(text::UnderlineStyle::None));
                styledTagline.addAttributes(link, *range);
            }
        }
        string->append(text::AttributedString(std::u16string(u"\n")));
        string->append(styledTagline);
    }

    // Closes the editing group opened before the first cut, so the block receives a string that is
    // no longer being edited.
    string->endEditing();
    block(string, m_blockquoteRanges, m_blockquoteParagraphs, removed, endIndex);
}
