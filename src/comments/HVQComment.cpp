/*
 * Turns comment dictionaries into a tree of comment objects, and metadata dictionaries into
 * article figures. The small readers at the top decide what a missing or odd value becomes: none
 * for optional fields, 0 or false for the rest. A comment's constructor reads its own keys, builds
 * the author from the same dictionary, then builds its replies through extractReplies, which calls
 * the constructor again for each nested dictionary. The HTML parser supplies the styled body, and
 * the display method joins location and date into one line for the cell.
 */
#include "comments/HVQComment.h"

#include "comments/HVQCommentCell.h"
#include "foundation/DictionaryAdditions.h"
#include "foundation/HTMLProcessing.h"
#include "text/HVQDateFormatter.h"

#include "platform/core/Bundle.h"
#include "platform/core/DataDetector.h"
#include "platform/core/HTMLDocument.h"
#include "platform/core/Strings.h"
#include "platform/core/TimeZone.h"
#include "platform/text/Font.h"

#include <fmt/format.h>

#include <cstdlib>
#include <limits>

namespace {

std::optional<std::string> stringValue(core::Value const& dictionary, std::string_view key)
{
    if (auto const* text = stringForKey(dictionary, key))
        return std::string(*text);
    return std::nullopt;
}

// None keeps a missing number apart from a real 0, which matters for ID and parentID.
std::optional<std::int64_t> numberValue(core::Value const& dictionary, std::string_view key)
{
    if (auto const* number = numberForKey(dictionary, key))
        return number->integerValue();
    return std::nullopt;
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, not a negative count.
std::int32_t clamp32(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t intValue(core::Value const& dictionary, std::string_view key)
{
    return clamp32(numberValue(dictionary, key).value_or(0));
}

bool boolValue(core::Value const& dictionary, std::string_view key)
{
    auto const* number = numberForKey(dictionary, key);
    return number && number->boolValue();
}

// The platform's integer reading of text: blanks, a sign, then the leading digits.
std::int64_t leadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Tested before the multiplication, because signed overflow is undefined. The limit works
        // out as 922337203685477579; ten times that plus 9 still fits in 64 bits. A larger value
        // with another digit to come ends the reading at the extreme for its sign.
        if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// Seconds since 1970 written as text; a string without a number reads 0.
std::optional<core::Date> dateValue(core::Value const& dictionary, std::string_view key)
{
    auto const* text = stringForKey(dictionary, key);
    if (!text)
        return std::nullopt;
    // strtod needs a terminated string, which the copy guarantees.
    std::string copy(*text);
    char* end = nullptr;
    double seconds = std::strtod(copy.c_str(), &end);
    // The self-comparison is false only for NaN; the two bounds also catch the infinities. All of
    // these become 0, so the date is the start of 1970 and not none.
    if (!(seconds == seconds) || seconds > 1e12 || seconds < -1e12)
        seconds = 0;
    return core::Date::fromTimeIntervalSince1970(seconds);
}

// A number or numeric string, as the metadata reader takes either.
core::Value const& anyValue(core::Value const& dictionary, std::string_view key) { return dictionary[key]; }

// The number 12 and the text "12" both give 12; any other kind of value gives 0.
std::int64_t looseInteger(core::Value const& value)
{
    if (value.isNumber())
        return value.integerValue();
    if (auto const* text = value.asString())
        return leadingInteger(*text);
    return 0;
}

std::optional<std::string> looseString(core::Value const& value)
{
    if (auto const* text = value.asString())
        return std::string(*text);
    if (value.isNumber())
        return fmt::format("{}", value.integerValue());
    return std::nullopt;
}

// Only text goes through HTML decoding; a number is written out as digits, so a numeric display
// name still shows.
std::optional<std::string> decodedOrNumber(core::Value const& dictionary, std::string_view key)
{
    if (auto const* text = stringForKey(dictionary, key))
        return stringByDecodingHTML(*text);
    if (auto const* number = numberForKey(dictionary, key))
        return fmt::format("{}", number->integerValue());
    return std::nullopt;
}

std::string replacingAll(std::string text, std::string_view what, std::string_view with)
{
    return core::replacingOccurrences(text, what, with);
}

}

HVQCommentAuthor::HVQCommentAuthor(core::Value const& dictionary)
    : ID(numberValue(dictionary, "userID"))
    , name(decodedOrNumber(dictionary, "userDisplayName"))
    , title(stringForKey(dictionary, "userTitle")
              ? std::optional<std::string>(stringByDecodingHTML(*stringForKey(dictionary, "userTitle")))
              : std::nullopt)
    , URL(stringValue(dictionary, "userURL"))
    , trusted(boolValue(dictionary, "trusted"))
{
    if (auto const* text = stringForKey(dictionary, "userLocation")) {
        // Breaks are removed after decoding, so a break that the decoding itself produces goes
        // too. If nothing is left, the location stays none, and the display line gets no empty
        // part before its bullet.
        std::string location = replacingAll(stringByDecodingHTML(*text), "<br/>", "");
        if (!location.empty())
            locationString = std::move(location);
    } else if (auto const* number = numberForKey(dictionary, "userLocation")) {
        locationString = fmt::format("{}", number->integerValue());
    }
}

HVQComment::HVQComment(core::Value const& dictionary)
{
    ID = numberValue(dictionary, "commentID");
    parentID = numberValue(dictionary, "parentID");
    body = stringValue(dictionary, "commentBody");
    title = stringValue(dictionary, "commentTitle");
    type = stringValue(dictionary, "commentType");
    recommendations = intValue(dictionary, "recommendations");
    replyCount = intValue(dictionary, "replyCount");
    depth = intValue(dictionary, "depth");
    status = stringValue(dictionary, "status");
    commentSequence = intValue(dictionary, "commentSequence");
    flaggedByUser = boolValue(dictionary, "reportAbuseFlag");
    recommendedByUser = boolValue(dictionary, "recommendedFlag");
    commentAuthor = std::make_shared<HVQCommentAuthor>(dictionary);
    createdDate = dateValue(dictionary, "createDate");
    updatedDate = dateValue(dictionary, "updateDate");
    // This ID arrives as text. Leading digits are enough, so "57x" gives 57, and text without
    // digits gives 0, the same as a missing key.
    if (auto const* perm = stringForKey(dictionary, "permID"))
        permID = clamp32(leadingInteger(*perm));
    editorsSelection = boolValue(dictionary, "editorsSelection");
    // Nested replies are built here in full, so the recursion goes as deep as the dictionary does.
    // replyCount is read separately from its own key and need not equal replies.size().
    if (auto const* list = arrayForKey(dictionary, "replies"))
        replies = extractReplies(core::Value(*list));
    // Must come after body is set, since the parser works on it. Without a body the parser returns
    // none and attributedBody stays empty.
    if (auto styled = HVQCommentHTMLParser::attributedStringFromHTMLString(body))
        attributedBody = std::move(*styled);
}

HVQComments HVQComment::extractReplies(core::Value const& list)
{
    HVQComments result;
    if (auto const* items = list.asArray()) {
        for (auto const& item : *items) {
            // Entries that are not dictionaries are skipped, so the result holds no null pointers
            // and may be shorter than the list.
            if (item.isDictionary())
                result.push_back(std::make_shared<HVQComment>(item));
        }
    }
    return result;
}

std::string HVQComment::description() const
{
    // Cuts after ten UTF-16 units rather than ten bytes, so accented letters in the UTF-8 body are
    // not split.
    std::string start = body ? core::fromU16(core::toU16(*body).substr(0, 10)) : std::string();
    return fmt::format("HVQComment: ID: {}, Parent ID: {}, Replies: {}, {}", ID ? fmt::format("{}", *ID) : "(null)",
        parentID ? fmt::format("{}", *parentID) : "(null)", replies.size(), start);
}

text::AttributedString HVQComment::displayAttributedStringForLocationAndLastUpdatedDate() const
{
    std::vector<std::string> parts;
    if (commentAuthor && commentAuthor->locationString)
        parts.push_back(*commentAuthor->locationString);
    if (updatedDate) {
        // The formatter may give no string; the date is then left out and no bullet is added for
        // it.
        if (auto date = HVQDateFormatter::newStringForDate(updatedDate, core::TimeZone::defaultZone(), true))
            parts.push_back(*date);
    }
    if (parts.empty())
        return {};
    std::string line;
    for (auto const& part : parts)
        line += (line.empty() ? "" : " \u2022 ") + part;
    auto font = HVQCommentCell::lastUpdatedLabelFont();
    text::AttributedString result(line, text::Attributes { { std::string(text::attr::Font), font } });
    auto const& units = result.string();
    // The bullet is drawn slightly smaller than the text around it: a 12 point label font gives an
    // 11 point bullet.
    auto bulletFont = text::Font::systemFont(font->pointSize() * 11.0 / 12.0);
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The string is held in UTF-16 and the bullet takes one unit, so the index doubles as the
        // range's start with length 1. A bullet inside the location text is matched as well.
        if (units[i] == u'\u2022')
            result.addAttribute(text::attr::Font, bulletFont, { i, 1 });
    }
    return result;
}

std::string HVQComment::commentsUnavailableOfflineMessage()
{
    return core::Bundle::main().localizedString(
        "Comments are not available offline.", "Comments are not available offline.");
}

HVQCommentMetadata::HVQCommentMetadata(core::Value const& dictionary)
{
    articleURL = looseString(anyValue(dictionary, "assetURL"));
    if (!articleURL)
        articleURL = looseString(anyValue(dictionary, "url"));
    // Keeps articleID none when the key is neither number nor text; looseInteger alone would turn
    // that into 0.
    if (auto const& id = anyValue(dictionary, "assetID"); id.isNumber() || id.isString())
        articleID = looseInteger(id);
    count = clamp32(looseInteger(anyValue(dictionary, "commentCount")));
    // A missing count and a count of 0 look alike here, and both fall back to the second key. With
    // commentCount 0 and totalCommentsFound 17, the result is 17.
    if (count == 0)
        count = clamp32(looseInteger(anyValue(dictionary, "totalCommentsFound")));
    commentsEnabled = looseInteger(anyValue(dictionary, "canSubmit")) != 0;
    reporterRepliesCount = clamp32(looseInteger(anyValue(dictionary, "totalReporterReplyCommentsFound")));
    editorSelectionCount = clamp32(looseInteger(anyValue(dictionary, "totalEditorsSelectionFound")));
    recommendationsCount = clamp32(looseInteger(anyValue(dictionary, "totalRecommendationsFound")));
}

std::optional<text::AttributedString> HVQCommentHTMLParser::attributedStringFromHTMLString(
    std::optional<std::string_view> html)
{
    // None is returned only for missing input. HTML that cannot be parsed, or has no body element,
    // gives an empty string instead.
    if (!html)
        return std::nullopt;
    // Line breaks must become newlines before parsing, because only the body's content is kept
    // afterwards.
    std::string source = core::replacingOccurrences(std::string(*html), "<br/>", "\n");
    std::string plain;
    if (auto document = core::HTMLDocument::parse(source)) {
        if (auto body = document->body())
            plain = body->content();
    }
    text::AttributedString result(plain);
    // Links are searched for in the final plain text, so their ranges fit the string they are
    // applied to. The range check skips an empty match or one that runs past the end.
    for (auto const& link : core::DataDetector::links(result.string())) {
        if (link.range.length > 0 && link.range.location + link.range.length <= result.length())
            result.addAttribute(text::attr::Link, link.url, link.range);
    }
    return result;
}
