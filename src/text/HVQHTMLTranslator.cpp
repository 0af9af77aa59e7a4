/*
 * Turns article bodies into plain UTF-16 text with tag ranges and a link dictionary, by two
 * routes. An HTML body is cleaned by BodyPreparer and parsed as XML, or as HTML when that is
 * refused or fails; the parser's events append to m_parsedString and add a range when a kept
 * element ends. A body that comes as text with a list of tag positions is edited in place instead,
 * and each insertion or deletion moves the ranges still in use. Both routes begin with
 * resetTranslationState and share the element tables and the ordered-list counter, so one
 * translator handles one body at a time.
 */
#include "text/HVQHTMLTranslator.h"

#include "config/HVQFeatureFlagManager.h"
#include "model/HVQMultimediaTag.h"
#include "platform/core/ByteScanning.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Strings.h"
#include "platform/core/XMLParser.h"
#include "text/HTMLEntitiesParsing.h"
#include "text/HVQTextAppending.h"
#include "text/HVQTextRanges.h"
#include "text/HVQXMLEvents.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <unordered_map>

// The set must stay unchanged once built: elementTraits keeps string views into its strings as
// keys. "embed" is listed here but ends up as a void element there, so htmlDropsContentOf is false
// for it.
std::set<std::string, std::less<>> const& htmlRemovedElements()
{
    static std::set<std::string, std::less<>> const elements
        = { "style", "script", "embed", "form", "head", "menu", "option", "table", "td", "th" };
    return elements;
}

namespace {

// What a browser does with an element beyond the translator's tables, found
// with one look-up per event.
enum ElementTrait : unsigned {
    VoidElement = 1, // never holds content
    DropsContent = 2, // content is never text
    UnlistedBlock = 4, // a block the tables leave out: on lines of its own
};

// Looks a name up exactly, with case, in a table built on first use. An unlisted name gives 0,
// which leaves the element to the translator's own tables. "table", "form" and "menu" carry two
// flags: their content goes, but the words before and after them stay on separate lines.
unsigned elementTraits(std::string_view name)
{
    static std::unordered_map<std::string_view, unsigned> const traits = [] {
        std::unordered_map<std::string_view, unsigned> t;
        // The order of the loops matters. The one for void elements assigns and so clears the
        // DropsContent that "embed" gets here, while the others add their flag to what is there.
        for (auto const& removed : htmlRemovedElements())
            t[removed] |= DropsContent;
        // A template's content is inert: a browser never shows it.
        for (std::string_view head : { "title", "noscript", "noframes", "template" })
            t[head] |= DropsContent;
        // A void element has no content to drop, even the removed "embed":
        // it would otherwise swallow the rest of its parent.
        for (std::string_view empty : { "embed", "img", "br", "hr", "source", "param", "wbr", "input", "area", "col",
                 "track", "meta", "link", "base" })
            t[empty] = VoidElement;
        // "p", "li", "ul", "ol", "h4" and "h5" are left out because startElement and the
        // replacement tables already put them on lines of their own; listing them would add a
        // second rule for the same break.
        for (std::string_view block : { "div", "h1", "h2", "h3", "h6", "blockquote", "address", "section", "article",
                 "figure", "figcaption", "header", "footer", "aside", "nav", "main", "pre", "dt", "details", "summary",
                 "dialog", "hgroup", "fieldset", "legend", "center", "dir", "listing", "xmp", "search" })
            t[block] |= UnlistedBlock;
        // Removed blocks still stand between the words around them.
        for (std::string_view removedBlock : { "table", "form", "menu" })
            t[removedBlock] |= UnlistedBlock;
        return t;
    }();
    auto found = traits.find(name);
    return found == traits.end() ? 0 : found->second;
}

}

bool isHTMLVoidElement(std::string_view name) { return elementTraits(name) & VoidElement; }

bool htmlDropsContentOf(std::string_view name) { return elementTraits(name) & DropsContent; }

namespace {

// The four characters XML counts as white space. A form feed is not one of them, so isSpecial
// takes it for a control character and the body is refused.
bool isXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isNameStart(char c)
{
    // The cast is needed because isalpha is undefined for negative values, which bytes from 0x80
    // up can be as plain char. Those bytes count as name characters, so a name may hold any
    // multi-byte UTF-8 character.
    auto byte = static_cast<unsigned char>(c);
    return std::isalpha(byte) || c == '_' || c == ':' || byte >= 0x80;
}
bool isNameCharacter(char c)
{
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// A body made ready for both readings: its character references read as a
// browser reads them and written back as the characters themselves, or, for
// the few that markup gives a meaning, in forms both readers know. On the
// way the markup is checked as the strict reading would check it, so a body
// it would refuse goes straight to the forgiving one instead of being
// translated twice.
class BodyPreparer {
public:
    // Keeps a view, not a copy: the text must outlive the preparer, and the names in m_open point
    // into it too.
    explicit BodyPreparer(std::string_view html)
        : m_in(html)
    {
        // Leaves about 3 percent of room for references that come out longer than they went in.
        m_out.reserve(html.size() + html.size() / 32);
    }

    // Copies runs of ordinary text in one piece and hands the rest to the method that knows it.
    // Those methods move m_at past what they read, which keeps the loop going forward. It can run
    // once per object, since the output is moved out at the end.
    std::string run()
    {
        while (m_at < m_in.size()) {
            std::size_t start = m_at;
            while (m_at < m_in.size() && !isSpecial(m_in[m_at]))
                ++m_at;
            // A refusal doesn't stop the pass. The forgiving reading gets this same output, so the
            // rest of the body still has to be converted.
            if (m_open.empty() && !m_refused)
                for (std::size_t i = start; i < m_at; ++i)
                    if (!isXMLSpace(m_in[i]))
                        m_refused = true; // text outside the one top-level element
            m_out.append(m_in, start, m_at - start);
            if (m_at == m_in.size())
                break;
            char c = m_in[m_at];
            if (c == '<') {
                markup();
            } else if (c == '&') {
                if (m_open.empty())
                    m_refused = true;
                reference(false);
            } else {
                m_refused = true; // a control character
                m_out += c;
                ++m_at;
            }
        }
        // An element left open, or a body with no element at all, is not a complete XML document.
        // A "p" without its end tag, for example, is still on m_open here.
        if (!m_open.empty() || !m_sawRoot)
            m_refused = true;
        return std::move(m_out);
    }

    // Whether the strict reading would refuse the body; it may still refuse
    // one this passes.
    bool refused() const { return m_refused; }

private:
    static bool isSpecial(char c)
    {
        return c == '<' || c == '&' || (static_cast<unsigned char>(c) < 0x20 && !isXMLSpace(c));
    }

    // The tests go from the longest prefix to the shortest. Comments and CDATA must be recognised
    // before the general "<!" test, which would otherwise discard them up to the next ">".
    void markup()
    {
        std::string_view rest = m_in.substr(m_at);
        if (rest.starts_with("<!--"))
            return comment(rest);
        if (rest.starts_with("<![CDATA[")) {
            if (m_open.empty())
                m_refused = true;
            // Copied unchanged, because "&" and "<" are plain text inside CDATA and must not be
            // rewritten. The 9 is the length of the opening, so the search for the end starts
            // behind it.
            return copyThrough("]]>", 9);
        }
        if (rest.starts_with("<?"))
            return copyThrough("?>", 2);
        if (rest.starts_with("<!") && !rest.starts_with("<!DOCTYPE") && !rest.starts_with("<!doctype")) {
            // "<!COMMENT>": a browser reads any other "<!" up to ">" as a
            // comment, which shows nothing.
            std::size_t end = rest.find('>');
            m_at = end == std::string_view::npos ? m_in.size() : m_at + end + 1;
            return;
        }
        if (rest.starts_with("<!")) {
            // XML accepts the declaration in capitals and before the top-level element; in small
            // letters or later on it sends the body to the forgiving reading. The offset limits
            // the search for "[" to this declaration's own output.
            std::size_t from = m_out.size();
            if (!rest.starts_with("<!DOCTYPE") || m_sawRoot)
                m_refused = true;
            copyThrough(">", 2);
            if (m_out.find('[', from) != std::string::npos)
                m_refused = true; // an internal subset: left to the readers
            return;
        }
        if (rest.starts_with("</") && (rest.size() < 3 || !std::isalpha(static_cast<unsigned char>(rest[2])))) {
            // "</>" is nothing; "</" before anything but a letter opens a
            // comment up to ">", as a browser reads them.
            std::size_t end = rest.find('>');
            m_at = end == std::string_view::npos ? m_in.size() : m_at + end + 1;
            return;
        }
        if (rest.starts_with("</"))
            return endTag();
        if (rest.size() > 1 && isNameStart(rest[1]))
            return startTag();
        // A "<" that opens no markup is text, as in a browser.
        if (m_open.empty())
            m_refused = true;
        m_out += "&lt;";
        ++m_at;
    }

    // A comment shows nothing, so none is passed on. "<!-->" and "<!--->"
    // are empty ones and "--!>" ends one, as in a browser: read otherwise,
    // they would swallow the text after them. One that never ends is left
    // to the readers.
    void comment(std::string_view rest)
    {
        for (std::string_view empty : { "<!-->", "<!--->" }) {
            if (rest.starts_with(empty)) {
                m_at += empty.size();
                return;
            }
        }
        std::size_t end = rest.find("--", 4);
        while (end != std::string_view::npos) {
            if (rest.substr(end + 2, 1) == ">") {
                m_at += end + 3;
                return;
            }
            if (rest.substr(end + 2, 2) == "!>") {
                m_at += end + 4;
                return;
            }
            // Moves on by one character, not two, so that a run of three dashes before ">" still
            // ends the comment: the pair at the second dash is the one followed by ">". The substr
            // calls above can't throw, as end + 2 is at most the length of rest.
            end = rest.find("--", end + 1);
        }
        // Reached when no end was found, so this copies the rest of the body and sets m_refused.
        copyThrough("-->", 4);
    }

    // Copies unchanged from m_at through the first end marker found at least "from" characters on,
    // and leaves m_at behind it. Without a marker the rest of the input is taken and the body is
    // refused.
    void copyThrough(std::string_view end, std::size_t from)
    {
        std::size_t found = m_in.find(end, m_at + from);
        std::size_t stop = found == std::string_view::npos ? m_in.size() : found + end.size();
        if (found == std::string_view::npos)
            m_refused = true;
        m_out.append(m_in, m_at, stop - m_at);
        m_at = stop;
    }

    // The name that starts there, as far as name characters go.
    std::string_view nameFrom(std::size_t from) const
    {
        std::size_t end = from;
        while (end < m_in.size() && isNameCharacter(m_in[end]))
            ++end;
        return m_in.substr(from, end - from);
    }

    // Copies an end tag through whether or not it matches; a mismatch refuses the body and leaves
    // m_open as it was. Names are compared with case, so "P" does not close "p".
    void endTag()
    {
        std::string_view name = nameFrom(m_at + 2);
        std::size_t at = m_at + 2 + name.size();
        while (at < m_in.size() && isXMLSpace(m_in[at]))
            ++at;
        if (at < m_in.size() && m_in[at] == '>') {
            ++at;
        } else {
            // Anything but white space between the name and ">" is skipped up to the next ">", or
            // to the end of the input if there is none.
            m_refused = true;
            std::size_t close = m_in.find('>', at);
            at = close == std::string_view::npos ? m_in.size() : close + 1;
        }
        if (name == "br") {
            // A browser reads "</br>" as a line break.
            m_out += "<br/>";
            m_at = at;
            return;
        }
        if (name.empty() || m_open.empty() || m_open.back() != name)
            m_refused = true;
        else
            m_open.pop_back();
        m_out.append(m_in, m_at, at - m_at);
        m_at = at;
    }

    // Copies a start tag piece by piece, so that references in its values can be rewritten, and
    // notes what XML would not accept. The name goes on m_open unless the tag closes itself with
    // "/>". A "br" without the slash therefore stays open and makes the strict reading impossible.
    void startTag()
    {
        std::string_view name = nameFrom(m_at + 1);
        m_out.append(m_in, m_at, 1 + name.size());
        m_at += 1 + name.size();
        if (m_open.empty() && m_sawRoot)
            m_refused = true; // a second top-level element
        m_sawRoot = true;
        bool empty = false;
        // One turn copies white space and then either ends the tag or takes one attribute. A turn
        // that goes on has consumed at least one character, so the loop ends with the input at the
        // latest.
        for (;;) {
            std::size_t spaces = m_at;
            while (m_at < m_in.size() && isXMLSpace(m_in[m_at]))
                ++m_at;
            bool spaced = m_at > spaces;
            m_out.append(m_in, spaces, m_at - spaces);
            if (m_at >= m_in.size()) {
                m_refused = true;
                break;
            }
            char c = m_in[m_at];
            if (c == '>') {
                m_out += c;
                ++m_at;
                break;
            }
            if (c == '/' && m_at + 1 < m_in.size() && m_in[m_at + 1] == '>') {
                m_out += "/>";
                m_at += 2;
                empty = true;
                break;
            }
            std::size_t attribute = m_at;
            while (m_at < m_in.size() && !isXMLSpace(m_in[m_at]) && m_in[m_at] != '=' && m_in[m_at] != '>'
                && m_in[m_at] != '/')
                ++m_at;
            // No name was read, so the character is a stray "=" or "/". It is copied singly to
            // keep the loop moving.
            if (m_at == attribute) {
                m_refused = true;
                m_out += m_in[m_at++];
                continue;
            }
            // XML wants white space before an attribute and a letter, "_", ":" or non-ASCII
            // character at its start. With a="1"b="2" the second attribute lacks the space, and
            // the body is refused.
            if (!spaced || !isNameStart(m_in[attribute]))
                m_refused = true;
            m_out.append(m_in, attribute, m_at - attribute);
            // Remembers where the name ended, so the white space around "=" and the sign itself
            // are copied as they stood.
            std::size_t before = m_at;
            while (m_at < m_in.size() && isXMLSpace(m_in[m_at]))
                ++m_at;
            if (m_at >= m_in.size() || m_in[m_at] != '=') {
                m_refused = true; // an attribute without a value
                m_out.append(m_in, before, m_at - before);
                continue;
            }
            ++m_at;
            while (m_at < m_in.size() && isXMLSpace(m_in[m_at]))
                ++m_at;
            m_out.append(m_in, before, m_at - before);
            attributeValue();
        }
        if (!empty)
            m_open.push_back(name);
    }

    // Copies one value and rewrites the references in it. A missing opening quote, or a quoted
    // value that never closes, refuses the body but still passes on what was read.
    void attributeValue()
    {
        char quote = m_at < m_in.size() && (m_in[m_at] == '"' || m_in[m_at] == '\'') ? m_in[m_at] : '\0';
        if (quote) {
            m_out += quote;
            ++m_at;
        } else {
            m_refused = true;
        }
        while (m_at < m_in.size()) {
            char c = m_in[m_at];
            // The "||" belongs to the unquoted case alone. Within quotes a space or ">" is part of
            // the value, and so is the other kind of quote.
            if (quote ? c == quote : isXMLSpace(c) || c == '>')
                break;
            if (c == '&') {
                reference(true);
                continue;
            }
            if (c == '<')
                m_refused = true;
            m_out += c;
            ++m_at;
        }
        if (!quote)
            return;
        if (m_at < m_in.size()) {
            m_out += quote;
            ++m_at;
        } else {
            m_refused = true;
        }
    }

    // Writes the characters a reference stands for, escaped again where a parser would misread
    // them. If no reference can be read, just the "&" is consumed and the text behind it is
    // handled as usual.
    void reference(bool inAttribute)
    {
        auto found = readHTMLCharacterReference(m_in.substr(m_at), inAttribute);
        if (!found) {
            m_out += "&amp;"; // a literal "&"
            ++m_at;
            return;
        }
        m_at += found->length;
        std::string_view characters = found->characters;
        if (characters == "\xEF\xBF\xBE" || characters == "\xEF\xBF\xBF")
            m_refused = true; // noncharacters XML has no room for
        for (char c : characters) {
            // In this switch "continue" goes on to the next character of the loop and skips the
            // plain append below; "break" and the default case reach it.
            switch (c) {
            case '&':
                m_out += "&amp;";
                continue;
            case '<':
                m_out += "&lt;";
                continue;
            case '>':
                m_out += "&gt;";
                continue;
            case '\r': // a literal one would be read as a line feed
                m_out += "&#13;";
                continue;
            case '"':
            case '\'':
            case ' ':
            case '\t':
            case '\n':
                // In a value these would end it or be read as spaces.
                if (inAttribute) {
                    // The cast makes fmt print the code and not the character itself: a tab
                    // becomes "&#9;" and a double quote "&#34;".
                    m_out += fmt::format("&#{};", static_cast<int>(c));
                    continue;
                }
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    m_refused = true; // XML has no C0 controls, not even as references
            }
            m_out += c;
        }
    }

    std::string_view m_in;
    std::string m_out;
    std::size_t m_at = 0;
    // Names of the elements still open, outermost first. Empty means the position is outside the
    // top-level element, where text, references and CDATA are refused.
    std::vector<std::string_view> m_open;
    // Set by the first start tag and never cleared. Together with an empty m_open it means the
    // top-level element has closed, so another start tag would open a second one.
    bool m_sawRoot = false;
    bool m_refused = false;
};

// Article text writes its own bullet; the feed's "•" would look like ours.
std::string replaceBullets(std::string_view text)
{
    // One UTF-16 unit takes the place of another, so tag positions counted on the original body
    // still hold.
    return core::replacingOccurrences(text, "\xE2\x80\xA2", "\xEF\xBD\xA5");
}

// The same in place: both are three bytes long.
void replaceBulletsInPlace(std::string& text)
{
    // The search resumes behind the three bytes just written, and equal lengths mean that nothing
    // after them has to move.
    for (std::size_t at = text.find("\xE2\x80\xA2"); at != std::string::npos; at = text.find("\xE2\x80\xA2", at + 3))
        text.replace(at, 3, "\xEF\xBD\xA5");
}

// UTF-8 that libxml2 accepts: malformed sequences become U+FFFD.
std::string wellFormedUTF8(std::string_view text)
{
    return core::isValidUtf8(text) ? std::string(text) : core::fromU16(core::toU16(text));
}

// A value that is not a number counts as 0, the start of the text. A negative one such as -1, or
// one above NotFound, becomes NotFound and so lies past the text, where nothing is inserted.
std::size_t unsignedNumber(core::Value const& value)
{
    if (!value.isNumber())
        return 0;
    auto number = value.integerValue();
    return number < 0 || number > static_cast<std::int64_t>(core::NotFound) ? core::NotFound
                                                                            : static_cast<std::size_t>(number);
}

// The number of units two ranges share. Location 2 with length 5 and location 4 with length 10
// share 4 up to 7, so 3. The comparison comes before the subtraction because the sizes are
// unsigned and would wrap.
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
    // Text written where an element ends. The empty entry for "ul" adds nothing, but it makes "ul"
    // a replacing tag, which ends ordered numbering when a body comes with a tag list.
    std::map<std::string, std::u16string, std::less<>> replaceCloseTags { { "br", u"\n" }, { "dl", u"\n" },
        { "dd", u"\n" }, { "p", u"\n" }, { "i", u"\n" }, { "h4", u"\n" }, { "h5", u"\n" }, { "hr", u"\n\n***\n" },
        { "li", u"\n" }, { "ol", u" " }, { "ul", u"" } };
    // Text written where an element starts. "oli" is no HTML element: startElement uses the name
    // for an "li" in an ordered list, and the bullet listed for it then gives way to a number.
    std::map<std::string, std::u16string, std::less<>> replaceOpenTags { { "dl", u"  " }, { "li", u"\uFF65 " },
        { "oli", u"\uFF65 " }, { "h4", u"\n\n" }, { "h5", u"\n\n" } };
    // Elements whose ranges are kept as records. "subhead" comes from a "p" marked as one in the
    // tag list. "oli" is absent, so startElement notes no start for the items of an ordered list.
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

// Null means there is no text, as after a forgiving reading that failed; an empty string is a body
// that was read and gave none. The conversion to UTF-8 is made anew at each call.
std::optional<std::string> HVQHTMLTranslator::parsedString() const
{
    if (!m_parsedString)
        return std::nullopt;
    return core::fromU16(*m_parsedString);
}

std::string HVQHTMLTranslator::keyForLinkAtLocation(std::size_t location) { return linkKeyForLocation(location); }

// The link mark depends on the name alone, so an "a" without an address has it too. The address is
// not set here: the tag-list route adds it to the record, while the HTML route puts it straight
// into the link dictionary.
std::shared_ptr<HVQHTMLTextAttributes> HVQHTMLTranslator::attributesForElement(
    std::string const& name, core::Range range) const
{
    auto record = std::make_shared<HVQHTMLTextAttributes>();
    record->setTagName(name);
    record->setRange(range);
    record->setIsLink(name == "a");
    return record;
}

// A missing or empty address gets no entry, so a link record may have no counterpart in the
// dictionary. The key is made from the location and is not moved later, so the location must be
// final.
void HVQHTMLTranslator::recordLinkWithURL(std::optional<std::string> const& href, std::size_t location)
{
    if (!href || href->empty())
        return;
    m_linkDictionary.mutableDictionary().set(keyForLinkAtLocation(location), core::Value(*href));
}

// Gives the current number and moves on to the next: at 1 it returns "1. " and leaves 2. It must
// be called once per item, as a second call would skip a number.
std::u16string HVQHTMLTranslator::stringReplacementForOrderedListItemTag()
{
    return core::toU16(fmt::format("{}. ", m_nextOrderedListNumber++));
}

void HVQHTMLTranslator::resetOrderdListProperties()
{
    m_isOrderedList = false;
    m_nextOrderedListNumber = 1;
}

// Clears what an earlier reading left, but not the ordered-list flag and number, which
// coreTextHelperFromHTML restores itself. The text becomes an empty string and not null, because
// startElement and endElement dereference it without a check.
void HVQHTMLTranslator::resetTranslationState(std::size_t capacity)
{
    m_parsedAttributes.clear();
    m_linkDictionary = core::Value(core::Dictionary {});
    m_foundAttributes.clear();
    m_ignoreUntilEndElementName.reset();
    m_ignoreElementDepth = 0;
    // Stands for "no rp has ended yet". It is larger than any text length, so the first test in
    // the "rt" case is true and the iterator arithmetic after it is skipped.
    m_rubyFallbackEnd = std::u16string::npos;
    m_rubyTextParenthesised.clear();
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

bool HVQHTMLTranslator::parse(std::string bytes, bool recovering)
{
    bool succeeded = false;
    // The call returns after the block has run, so capturing locals by reference works and the
    // result is set when it is read. The parser's events change this translator meanwhile.
    HVQXMLParserQueue().sync([&] {
        auto events = std::make_shared<HVQXMLEvents<HVQHTMLTranslator>>(*this);
        core::XMLParser parser(
            std::move(bytes), recovering ? core::XMLParser::Syntax::Html : core::XMLParser::Syntax::Xml);
        parser.setDelegate(events);
        succeeded = parser.parse();
    });
    return succeeded;
}

// No input gives a null helper and leaves the earlier state alone. If both readings fail the
// caller still gets a helper, and the failure shows in parsedString() being null.
std::shared_ptr<HVQCoreTextHelper> HVQHTMLTranslator::coreTextHelperFromHTML(std::optional<std::string_view> html)
{
    if (!html || html->empty())
        return nullptr;
    resetTranslationState(html->size());
    // A strict parse can open a list or count items before it fails. With these two values the
    // second reading numbers its items from the same point as the first.
    bool listWasOpen = m_isOrderedList;
    long listNumber = m_nextOrderedListNumber;
    std::string input = wellFormedUTF8(*html);
    BodyPreparer preparer(input);
    std::string bytes = preparer.run();
    // After the references, so a bullet written as one is replaced too.
    replaceBulletsInPlace(bytes);
    // A refused body skips the strict parse, and then nothing has touched the state, which is why
    // the reset below is conditional. The bytes are passed as a copy because the second reading
    // needs them again.
    if (preparer.refused() || !parse(bytes, false)) {
        // Bodies with unclosed elements or several top-level ones are
        // common; an empty article would lose them, so they are read,
        // forgivingly, from the same state. The wrapper keeps top-level text
        // out of an implied paragraph.
        if (!preparer.refused()) {
            resetTranslationState(html->size());
            m_isOrderedList = listWasOpen;
            m_nextOrderedListNumber = listNumber;
        }
        // The count must start at zero for isReadingWrapper to spot the outer "div". The flag is
        // on for this one parse: if it stayed on, a later strict reading would ignore the body's
        // own outermost "div".
        m_wrapperDepth = 0;
        m_recovering = true;
        bool read = parse("<div>" + bytes + "</div>", true);
        m_recovering = false;
        if (!read)
            m_parsedString.reset();
    }
    return makeHelper();
}

// Counts "div" elements in and out, so it must be called exactly once per event. For a body that
// is itself a "div", the starts take the depth from 0 to 1 (true) and 1 to 2 (false), the ends
// from 2 to 1 (false) and 1 to 0 (true).
bool HVQHTMLTranslator::isReadingWrapper(std::string const& name, bool starting)
{
    // The forgiving reading's own "div" around the body, the outermost one.
    if (!m_recovering || name != "div")
        return false;
    if (starting)
        return m_wrapperDepth++ == 0;
    return m_wrapperDepth > 0 && --m_wrapperDepth == 0;
}

// Looks back over the last line and adds a newline if it holds a visible character. "ab" followed
// by spaces gets one; a line that is empty or blank does not, nor does a text of white space
// alone. A second call in a row therefore changes nothing.
void HVQHTMLTranslator::endLineIfItHasText()
{
    auto& plain = *m_parsedString;
    // Testing before the decrement lets the unsigned index reach 0 and stop there without
    // wrapping.
    for (auto at = plain.size(); at-- > 0;) {
        char16_t c = plain[at];
        if (c == u'\n')
            return;
        if (!isWhitespace(c)) {
            plain += u'\n';
            return;
        }
    }
}

void HVQHTMLTranslator::didStartElement(
    std::string const& elementName, std::map<std::string, std::string> const& attributes)
{
    if (isReadingWrapper(elementName, true))
        return;
    unsigned traits = elementTraits(elementName);
    startElement(elementName, attributes, traits);
    // A void element's end, whenever the reader reports it, comes now.
    if (traits & VoidElement)
        endElement(elementName, traits);
}

// Ends of void elements are dropped, since didStartElement has dealt with them already. Otherwise
// a "br" whose end is reported would write its newline twice.
void HVQHTMLTranslator::didEndElement(std::string const& name)
{
    if (isReadingWrapper(name, false))
        return;
    unsigned traits = elementTraits(name);
    if (!(traits & VoidElement))
        endElement(name, traits);
}

// The order of the steps decides the ranges: line break, then opening text, then the note of where
// a kept element starts. An unordered "li" thus has its range begin after the bullet and the
// space, not at them.
void HVQHTMLTranslator::startElement(
    std::string const& elementName, std::map<std::string, std::string> const& attributes, unsigned traits)
{
    // While content is dropped, elements of the same name are counted, so that the end of a
    // "table" inside a "table" does not stop the dropping too early.
    if (m_ignoreUntilEndElementName) {
        if (elementName == *m_ignoreUntilEndElementName)
            ++m_ignoreElementDepth;
        return;
    }
    if (traits & DropsContent) {
        if (traits & UnlistedBlock)
            endLineIfItHasText();
        m_ignoreUntilEndElementName = elementName;
        m_ignoreElementDepth = 0;
        return;
    }
    auto& plain = *m_parsedString;
    if (elementName == "rt") {
        // An annotation stays apart from the text it annotates: in the
        // parentheses an "rp" before it gives, else in its own.
        bool parenthesised = m_rubyFallbackEnd > plain.size()
            || !std::all_of(plain.begin() + std::ptrdiff_t(m_rubyFallbackEnd), plain.end(), isWhitespace);
        // Without an "rp", base text x with annotation y comes out as x(y). If an "rp" has just
        // written its own parenthesis, nothing but white space follows m_rubyFallbackEnd and no
        // second one is added.
        if (parenthesised)
            plain += u'(';
        // Kept on a stack, so that the matching endElement closes a parenthesis exactly when one
        // was opened here.
        m_rubyTextParenthesised.push_back(parenthesised);
    }
    std::string name = elementName;
    if (name == "ol") {
        m_isOrderedList = true;
        m_nextOrderedListNumber = 1;
    }
    // Changes the local name only. The end event still says "li", so the item gets the closing
    // newline listed for "li".
    if (m_isOrderedList && name == "li")
        name = "oli";
    // A list starts on a line of its own, so an item's text stays apart from
    // a list nested in it.
    if ((traits & UnlistedBlock) || name == "p" || name == "li" || name == "oli" || name == "ul" || name == "ol")
        endLineIfItHasText();
    if (auto open = m_replaceOpenTags.find(name); open != m_replaceOpenTags.end())
        plain += m_isOrderedList ? stringReplacementForOrderedListItemTag() : open->second;
    if (m_preservableTags.contains(name)) {
        // Starts are stacked by name, and endElement takes the last one, so nested elements of one
        // name are matched from the inside out.
        m_foundAttributes[name].push_back(plain.size());
        if (name == "a") {
            std::optional<std::string> href;
            if (auto it = attributes.find("href"); it != attributes.end())
                href = it->second;
            // Uses the same position as the start noted above, so the link's key agrees with the
            // location of its range.
            recordLinkWithURL(href, plain.size());
        }
    }
}

void HVQHTMLTranslator::foundCharacters(std::string_view characters)
{
    if (m_ignoreUntilEndElementName || !m_parsedString)
        return;
    appendStringByTrimmingLeadingSpace(*m_parsedString, characters);
}

void HVQHTMLTranslator::endElement(std::string const& name, unsigned traits)
{
    // The end that brings dropping to a stop is the one met at depth 0. With a "table" in a
    // "table", the inner start raises the depth to 1, the inner end lowers it to 0 and the outer
    // end clears the name.
    if (m_ignoreUntilEndElementName && name == *m_ignoreUntilEndElementName) {
        if (m_ignoreElementDepth > 0) {
            --m_ignoreElementDepth;
        } else {
            m_ignoreUntilEndElementName.reset();
            if (traits & UnlistedBlock)
                endLineIfItHasText();
        }
        return;
    }
    auto& plain = *m_parsedString;
    if (!m_ignoreUntilEndElementName && name == "rp") {
        // Marks where the fallback text ends, for the "rt" that may follow.
        m_rubyFallbackEnd = plain.size();
    } else if (!m_ignoreUntilEndElementName && name == "rt" && !m_rubyTextParenthesised.empty()) {
        if (m_rubyTextParenthesised.back())
            plain += u')';
        m_rubyTextParenthesised.pop_back();
    }
    // An "ol" takes this branch and not the next, so its listed closing text is not written; the
    // end of the list resets the numbering instead.
    if (name == "ol") {
        resetOrderdListProperties();
    } else if (auto close = m_replaceCloseTags.find(name); close != m_replaceCloseTags.end()) {
        plain += close->second;
    }
    if (!m_ignoreUntilEndElementName && (traits & UnlistedBlock))
        endLineIfItHasText();
    if (!m_preservableTags.contains(name))
        return;
    auto found = m_foundAttributes.find(name);
    if (found == m_foundAttributes.end() || found->second.empty())
        return;
    auto& starts = found->second;
    std::size_t start = starts.back();
    // The closing text has been added by now, so the range of an "li" or "i" includes its newline.
    m_parsedAttributes.push_back(attributesForElement(name, { start, plain.size() - start }));
    // Starts only grow, so the entries equal to the last one end the list.
    while (!starts.empty() && starts.back() == start)
        starts.pop_back();
}

bool HVQHTMLTranslator::sprinklingIsOn()
{
    return HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagKestovaSprinkling);
}

namespace {

// The fields of a tag record, read in one pass over its few entries.
struct TagFields {
    // These point into the tag and are valid as long as it is. The name stays null without a
    // string "tag_name", and the caller skips such a tag; the other three fall back to a shared
    // null value, so they can be dereferenced unchecked.
    core::String const* name = nullptr;
    core::Value const* position = &core::Value::null();
    core::Value const* length = &core::Value::null();
    core::Value const* attributes = &core::Value::null();

    explicit TagFields(core::Value const& tag)
    {
        auto const* fields = tag.asDictionary();
        if (!fields)
            return;
        for (auto const& [key, value] : fields->entries()) {
            if (key == "tag_name")
                name = value.asString();
            else if (key == "tag_position")
                position = &value;
            else if (key == "tag_length")
                length = &value;
            else if (key == "tag_attributes")
                attributes = &value;
        }
    }
    core::Range range() const { return { unsignedNumber(*position), unsignedNumber(*length) }; }
};

}

// Sorts the tags into two lists, and one tag can enter both: "b" is kept, "br" changes the text,
// and "i" does either. Kept ones go to m_parsedAttributes, the others are returned in the order of
// the list. Anything but an array gives no records.
HVQHTMLTranslator::RangeRecords HVQHTMLTranslator::recordTagsAndTextModifyingAttributes(core::Value const& tags)
{
    RangeRecords modifying;
    auto const* records = tags.asArray();
    if (!records)
        return modifying;
    // Each tag gives at most one of each kind; the kept ones join later.
    modifying.reserve(2 * records->size());
    m_parsedAttributes.reserve(records->size());
    for (auto const& tag : *records) {
        TagFields const fields(tag);
        if (!fields.name)
            continue;
        std::string_view const name = *fields.name;
        if (m_preservableTags.contains(name)) {
            auto record = attributesForElement(std::string(name), fields.range());
            core::Value const& attributes = *fields.attributes;
            // A "blockquote" keeps its attributes just when they include a class that is not
            // empty.
            if (name == "blockquote" && attributes.isDictionary()) {
                auto const* className = attributes["class"].asString();
                if (className && !className->empty())
                    record->setTagAttributes(attributes);
            }
            if (name == "a") {
                if (auto const* href = attributes["href"].asString())
                    record->setHref(std::string(*href));
            }
            m_parsedAttributes.push_back(std::move(record));
        } else if (name == "p") {
            // A "p" is not itself kept, but one marked as a subhead leaves a record under that
            // name. It still counts as a replacing tag below and gets its newline.
            auto const* dataTag = (*fields.attributes)["data-tag"].asString();
            if (dataTag && *dataTag == "subhead")
                m_parsedAttributes.push_back(attributesForElement("subhead", fields.range()));
        }
        if (!name.empty() && (m_replaceOpenTags.contains(name) || m_replaceCloseTags.contains(name)))
            modifying.push_back({ fields.range(), name });
    }
    return modifying;
}

// Takes the shared units off each range and moves later ranges back. Deleting 3 units at 10 turns
// location 5, length 10 into 5 and 7; location 11, length 6 into 10 and 4; and location 20, length
// 4 into 17 and 4.
void HVQHTMLTranslator::updateObjectsForDeletedTextRange(
    RangeRecords& records, TagPositions tags, core::Range deleted) const
{
    std::size_t end = deleted.end();
    for (auto& record : records) {
        auto range = record.range;
        if (range.location < end) {
            std::size_t k = overlap(range, deleted);
            if (k == 0)
                continue;
            record.range = { range.location >= deleted.location ? deleted.location : range.location, range.length - k };
        } else {
            record.range = { range.location - deleted.length, range.length };
        }
    }
    if (!m_sprinklingIsOn)
        return;
    // Positions are signed and may be negative, so the comparisons are made in signed numbers; as
    // an unsigned value -1 would look like a place far past the text. A position within the
    // deleted part moves to its start.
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

// Moves everything for text inserted at the start of an element. With 2 units put in at 10,
// location 10, length 5 becomes 12 and 5, while location 4, length 10 becomes 4 and 12. A media or
// ad position at 10 moves behind the new text.
void HVQHTMLTranslator::updateObjectsWithPrependedText(
    RangeRecords& records, TagPositions tags, std::u16string_view text, core::Range range) const
{
    std::size_t r = range.location;
    std::size_t n = text.size();
    for (auto& record : records) {
        auto& current = record.range;
        // The shift must come before the next test. A range that began at r then no longer
        // contains it, so it moves without growing to take in the inserted text.
        if (current.location >= r)
            current.location += n;
        if (current.contains(r))
            current.length += n;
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

// Moves everything for text inserted at the end of an element. With a newline added after location
// 10, length 5, a range equal to it grows to 6, and one starting at 15 moves to 16. A "strong"
// around the element's start keeps its length, so its bold doesn't spread to the added text.
void HVQHTMLTranslator::updateObjectsWithAppendedText(
    RangeRecords& records, TagPositions tags, std::u16string_view text, core::Range range) const
{
    std::size_t r = range.location;
    std::size_t e = range.end();
    std::size_t n = text.size();
    for (auto& record : records) {
        auto before = record.range;
        if (before.contains(r) && record.name != "strong")
            record.range = { before.location, before.length + n };
        else if (before.location >= e)
            record.range = { before.location + n, before.length };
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
                position = position > std::numeric_limits<std::int64_t>::max() - shift
                    ? std::numeric_limits<std::int64_t>::max()
                    : position + shift;
        }
    }
}

HVQHTMLTranslator::BodyText HVQHTMLTranslator::bodyText(std::string_view body)
{
    // Most bodies have no bullet: those are not copied first.
    return { core::toU16(body.find("\xE2\x80\xA2") == std::string_view::npos ? body : replaceBullets(body)) };
}

std::shared_ptr<HVQCoreTextHelper> HVQHTMLTranslator::coreTextHelperForBodyMovingPositions(std::string_view body,
    core::Value const& tags, std::vector<std::int64_t>* mediaTagPositions, std::vector<std::int64_t>* adTagPositions)
{
    return coreTextHelperForBodyMovingPositions(bodyText(body), tags, mediaTagPositions, adTagPositions);
}

std::shared_ptr<HVQCoreTextHelper> HVQHTMLTranslator::coreTextHelperForBodyMovingPositions(BodyText body,
    core::Value const& tags, std::vector<std::int64_t>* mediaTagPositions, std::vector<std::int64_t>* adTagPositions)
{
    // The text arrives whole, so nothing is reserved for it.
    resetTranslationState(0);
    *m_parsedString = std::move(body.units);
    auto& plain = *m_parsedString;

    // The replacing tags first, then a range for each kept record: every
    // step moves both, and the kept records take theirs at the end.
    RangeRecords all = recordTagsAndTextModifyingAttributes(tags);
    // The border within the list: below it are the replacing tags, from it on a copy of each kept
    // record's range.
    std::size_t const modifying = all.size();
    for (auto const& record : m_parsedAttributes)
        all.push_back({ record->range(), *record->tagName(), record.get() });
    TagPositions positions { mediaTagPositions, adTagPositions };

    // Paragraph records in order, so each finds the next one at once.
    for (std::size_t i = modifying, next = modifying; i-- > 0;) {
        // Stored before this entry's own name is tested, so a paragraph points to a later one and
        // not to itself. The value of "modifying" means that none follows.
        all[i].nextParagraph = next;
        if (all[i].name == "p")
            next = i;
    }

    // Owns the characters that "open" views for a numbered item, so it has to live at least as
    // long as that view is in use.
    std::u16string numbered;
    for (std::size_t i = 0; i < modifying; ++i) {
        std::string_view const name = all[i].name;
        // A copy that the update methods don't reach, so the length is adjusted by hand below. The
        // gap deleted after a paragraph lies behind its end and leaves these two values right.
        auto [location, length] = all[i].range;
        std::size_t const nextParagraph = all[i].nextParagraph;
        std::u16string_view open;
        std::u16string_view close;
        if (auto it = m_replaceOpenTags.find(name); it != m_replaceOpenTags.end())
            open = it->second;
        if (auto it = m_replaceCloseTags.find(name); it != m_replaceCloseTags.end())
            close = it->second;
        // A tag list has no end events, so the first replacing tag other than "li" is taken as the
        // end of the ordered list.
        if (m_isOrderedList && name != "li") {
            m_isOrderedList = false;
            m_nextOrderedListNumber = 1;
        }
        if (name == "ol") {
            m_isOrderedList = true;
            m_nextOrderedListNumber = 1;
            close = {};
        }
        if (m_isOrderedList && name == "li") {
            numbered = stringReplacementForOrderedListItemTag();
            open = numbered;
        }
        // Removes white space between two paragraphs, as the newline written for "p" separates
        // them. In "One.  Two." with paragraphs at 0 and 6, both of length 4, the two spaces go
        // and the second moves to 4. The newline then goes in at 4 and moves it to 5, which gives
        // "One.", a newline and "Two.".
        if (name == "p" && nextParagraph < modifying) {
            std::size_t end = location + length;
            std::size_t start = all[nextParagraph].range.location;
            if (end < start) {
                // Positions from the tags may lie past the text, so both ends are cut to its size
                // before they serve as iterators.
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
            // Counts the opening text in, so the closing text lands behind the element's content
            // and not inside it.
            length += open.size();
            updateObjectsWithPrependedText(all, positions, open, { location, length });
        }
        // The test is strict: an element that reaches the end of the text gets no closing text, so
        // the last paragraph adds no trailing newline.
        if (!close.empty() && location + length < plain.size()) {
            plain.insert(location + length, close);
            updateObjectsWithAppendedText(all, positions, close, { location, length });
        }
    }

    // Until now only the copies were moved; this gives the records themselves their final ranges.
    for (std::size_t i = modifying; i < all.size(); ++i)
        all[i].kept->setRange(all[i].range);
    // Links are entered last because their keys are made from the final locations.
    for (auto const& record : m_parsedAttributes)
        if (record->isLink())
            recordLinkWithURL(record->href(), record->range().location);
    return makeHelper();
}

std::shared_ptr<HVQCoreTextHelper> HVQHTMLTranslator::coreTextHelperForBody(std::string_view body,
    core::Value const& tags, std::vector<std::shared_ptr<HVQMultimediaTag>> const* mediaTags,
    std::vector<std::shared_ptr<HVQMultimediaTag>> const* adTags)
{
    return coreTextHelperForBody(bodyText(body), tags, mediaTags, adTags);
}

std::shared_ptr<HVQCoreTextHelper> HVQHTMLTranslator::coreTextHelperForBody(BodyText body, core::Value const& tags,
    std::vector<std::shared_ptr<HVQMultimediaTag>> const* mediaTags,
    std::vector<std::shared_ptr<HVQMultimediaTag>> const* adTags)
{
    // Positions are read as integers (a missing one as 0) and written back
    // only when an update moved them.
    auto read = [](std::vector<std::shared_ptr<HVQMultimediaTag>> const* list) {
        std::vector<std::int64_t> positions;
        if (list) {
            positions.reserve(list->size());
            // A null tag still takes up a place, so that the indexes agree when the positions are
            // written back.
            for (auto const& tag : *list)
                positions.push_back(tag ? tag->position().value_or(0) : 0);
        }
        return positions;
    };
    auto media = read(mediaTags);
    auto ads = read(adTags);
    // A list that was not given goes on as null, which the update methods skip.
    auto helper = coreTextHelperForBodyMovingPositions(
        std::move(body), tags, mediaTags ? &media : nullptr, adTags ? &ads : nullptr);
    // A tag still holds the position read from it (one listed twice was
    // moved alike in both places), so it is the one to compare with.
    auto write = [](std::vector<std::shared_ptr<HVQMultimediaTag>> const* list, std::vector<std::int64_t> const& now) {
        if (!list)
            return;
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i] && now[i] != (*list)[i]->position().value_or(0))
                (*list)[i]->setPosition(std::max<std::int64_t>(now[i], 0));
    };
    write(mediaTags, media);
    write(adTags, ads);
    return helper;
}

// Collects the embedded media in the order of the tag list, passing over entries without a string
// id or a numeric position. The positions refer to the body as it came, so the result has to go
// through coreTextHelperForBody to follow the changes to the text.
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
