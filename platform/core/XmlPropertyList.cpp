/*
 * Reads and writes XML property lists with a small reader and writer of its own. Reading turns
 * UTF-16 into UTF-8 and CR line ends into LF, then descends recursively through one string view
 * with a single byte position. Reader methods return false after storing a message, which read()
 * turns into an error naming the position. Writing first counts how far shared containers would
 * expand, then walks the value and appends to one output string. Both directions refuse nesting
 * beyond XmlPropertyList::maxDepth, which bounds the recursion.
 */
#include "platform/core/XmlPropertyList.h"
#include "platform/core/Base64.h"
#include "platform/core/ByteScanning.h"
#include "platform/core/Strings.h"

#include "platform/core/PropertyList.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace core {

namespace {

    // The exact cause goes into the NSDebugDescription entry; the main message is the same for
    // each read failure.
    Error readFailure(std::string detail)
    {
        return Error(std::string(PropertyList::errorDomain), PropertyList::errorCode,
            "The data couldn\u2019t be read because it isn\u2019t in the correct format.",
            Value::dictionary({ { "NSDebugDescription", std::move(detail) } }));
    }

    Error writeFailure(std::string detail)
    {
        return Error(std::string(PropertyList::errorDomain), PropertyList::writeErrorCode,
            "The data couldn\u2019t be written because it isn\u2019t a property list.",
            Value::dictionary({ { "NSDebugDescription", std::move(detail) } }));
    }

    // Judges a single byte. Bytes from 0x80 up pass, so callers pair this with a UTF-8 check.
    bool xmlChar(unsigned char c) { return c >= 0x20 || c == '\t' || c == '\n' || c == '\r'; }

    // Whether text is UTF-8 that XML 1.0 can carry: valid UTF-8 without NUL or
    // other control characters but tab, line feed and carriage return. Both scans
    // run without branches per byte, as a whole file is checked before it is read.
    bool isXmlText(std::string_view text)
    {
        if (!core::isValidUtf8(text))
            return false;
        // The operator & evaluates both sides, so there is no short-circuit branch. Byte 0x01
        // gives 1 & 1 & 1 & 1 and sets bad; a tab gives 1 & 0 and leaves it alone.
        unsigned bad = 0;
        for (char c : text) {
            auto u = static_cast<unsigned char>(c);
            bad |= static_cast<unsigned>(u < 0x20) & static_cast<unsigned>(u != '\t') & static_cast<unsigned>(u != '\n')
                & static_cast<unsigned>(u != '\r');
        }
        return bad == 0;
    }

    // Days from 1970-01-01 to a civil date and back (proleptic Gregorian).
    std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
    {
        // Years are counted from March, which puts the leap day last, so January and February
        // belong to the year before. For 1970-01-01, y becomes 1969, era 4 and yoe 369.
        y -= m <= 2;
        // Division truncates toward zero, so a negative year is shifted first: y = -1, from
        // January of year 0, gives era -1 and yoe 399.
        std::int64_t era = (y >= 0 ? y : y - 399) / 400;
        auto yoe = static_cast<unsigned>(y - era * 400);
        // (153 * n + 2) / 5 is the number of days before the nth month after March: 0, 31, 61, 92
        // and so on. 1 January has n = 10 and gets doy 306.
        unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
        unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        // 146097 is the number of days in 400 years, 719468 the days from 0000-03-01 to
        // 1970-01-01. For 1970-01-01, doe is 135080, and 4 * 146097 + 135080 - 719468 is 0.
        return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    }

    void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
    {
        // Undoes daysFromCivil step by step: day 0 becomes 719468, era 4 and doe 135080, which
        // leads back to yoe 369, doy 306 and 1 January 1970.
        z += 719468;
        std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
        auto doe = static_cast<unsigned>(z - era * 146097);
        // Takes the leap days out before dividing by 365. The last term matters on the final day
        // of an era: doe 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
        unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        y = static_cast<std::int64_t>(yoe) + era * 400;
        unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        unsigned mp = (5 * doy + 2) / 153;
        d = doy - (153 * mp + 2) / 5 + 1;
        m = mp < 10 ? mp + 3 : mp - 9;
        y += m <= 2;
    }

    // MARK: Reader

    class Reader {
    public:
        explicit Reader(std::string_view text)
            : m_text(text)
        {
        }

        Result<Value> read()
        {
            // The mark is passed over by moving the position, not by cutting the view, so reported
            // byte positions still count from the start of the text.
            if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
                m_pos = 3;
            // Checking the whole text once lets later code copy runs of bytes unchecked.
            // Characters made from numeric references are not covered and are checked in
            // readReference.
            if (!isXmlText(m_text)) {
                // Only a damaged file pays for finding where.
                for (std::size_t i = m_pos; i < m_text.size();) {
                    std::size_t length = core::utf8SequenceLength(m_text, i);
                    if (!length || !xmlChar(static_cast<unsigned char>(m_text[i])))
                        return readFailure(fmt::format("Not UTF-8 XML text (at byte {}).", i));
                    i += length;
                }
            }
            if (!skipMisc())
                return failure();
            Tag tag;
            if (!readTag(tag) || tag.closing)
                return failure("Expected an element.");
            Value root;
            // The plist wrapper is optional: a lone value element is also accepted as the root.
            if (tag.name == "plist") {
                if (tag.empty)
                    return failure("Empty plist element.");
                if (!skipMisc())
                    return failure();
                Tag inner;
                if (!readTag(inner))
                    return failure();
                // A closing tag here means there was no value, as in "<plist></plist>"; another
                // name means broken nesting.
                if (inner.closing) {
                    if (inner.name != "plist")
                        return failure("Mismatched closing tag.");
                    return failure("Empty plist element.");
                }
                // The order follows the text: the value, then comments or space, then the end tag.
                // A second value, as in "<plist><true/><false/></plist>", fails in expectClose.
                if (!readValue(inner, 0, root) || !skipMisc() || !expectClose("plist"))
                    return failure();
            } else if (!readValue(tag, 0, root)) {
                return failure();
            }
            if (!skipMisc())
                return failure();
            if (m_pos != m_text.size())
                return failure("Content after the property list.");
            return root;
        }

    private:
        // The name is a view into m_text, so it lives no longer than the text. "</array>" sets
        // closing and "<array/>" sets empty; attributes leave no trace.
        struct Tag {
            std::string_view name;
            bool closing = false;
            bool empty = false;
        };

        // A message given here replaces the stored one; without one, the message left by fail() is
        // used. The position is where reading stopped, which for a bad number or date is after its
        // closing tag.
        Error failure(std::string message = {})
        {
            if (!message.empty())
                m_message = std::move(message);
            return readFailure(fmt::format("{} (at byte {})", m_message.empty() ? "Malformed XML" : m_message, m_pos));
        }
        // Returning false lets callers store the reason and give up in one statement.
        bool fail(std::string message)
        {
            m_message = std::move(message);
            return false;
        }

        bool startsWith(std::string_view prefix) const { return startsWith(prefix, m_pos); }
        // substr throws when at lies beyond the text, so at must not exceed the size. At the very
        // end the piece is empty and the test fails quietly.
        bool startsWith(std::string_view prefix, std::size_t at) const
        {
            return m_text.substr(at, prefix.size()) == prefix;
        }

        // Moves to just after the terminator; on failure the position stays at the opening markup,
        // so the error points there.
        bool skipPast(std::string_view terminator)
        {
            std::size_t end = m_text.find(terminator, m_pos);
            if (end == std::string_view::npos)
                return fail("Unterminated markup.");
            m_pos = end + terminator.size();
            return true;
        }

        void skipSpace()
        {
            while (m_pos < m_text.size()
                && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
                ++m_pos;
        }

        // White space, comments, processing instructions and the document type
        // (never its contents: no entity is ever defined or loaded).
        bool skipMisc()
        {
            for (;;) {
                skipSpace();
                if (startsWith("<!--")) {
                    if (!skipPast("-->"))
                        return false;
                } else if (startsWith("<?")) {
                    if (!skipPast("?>"))
                        return false;
                } else if (startsWith("<!DOCTYPE")) {
                    // An opening bracket before the end starts an internal subset, where entities
                    // could be declared. It is refused before anything in it is read.
                    std::size_t end = m_text.find_first_of("[>", m_pos);
                    if (end == std::string_view::npos || m_text[end] == '[')
                        return fail("Unsupported document type.");
                    m_pos = end + 1;
                } else {
                    return true;
                }
            }
        }

        // Expects the position at "<" and on success leaves it just after ">". It does not check
        // nesting; the callers compare names.
        bool readTag(Tag& tag)
        {
            if (m_pos >= m_text.size() || m_text[m_pos] != '<')
                return fail("Expected an element.");
            ++m_pos;
            // Clears flags left from an earlier use of the same Tag.
            tag = {};
            if (m_pos < m_text.size() && m_text[m_pos] == '/') {
                tag.closing = true;
                ++m_pos;
            }
            std::size_t start = m_pos;
            while (m_pos < m_text.size()
                && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'
                    || m_text[m_pos] == '-' || m_text[m_pos] == ':' || m_text[m_pos] == '.'))
                ++m_pos;
            tag.name = m_text.substr(start, m_pos - start);
            if (tag.name.empty())
                return fail("Expected an element name.");
            // Attributes are skipped, quoted values and all.
            for (;;) {
                skipSpace();
                if (m_pos >= m_text.size())
                    return fail("Unterminated tag.");
                char c = m_text[m_pos];
                if (c == '>') {
                    ++m_pos;
                    return true;
                }
                // A closing tag cannot also be empty, so "</a/>" falls through to the error below.
                if (c == '/' && !tag.closing && startsWith("/>")) {
                    m_pos += 2;
                    tag.empty = true;
                    return true;
                }
                if (tag.closing)
                    return fail("Unexpected text in a closing tag.");
                // The attribute name runs up to "=", white space or the end of the tag. For '
                // version="1.0">' the scan stops at "=", the quoted part is jumped over, and the
                // next round sees ">".
                while (m_pos < m_text.size() && m_text[m_pos] != '=' && m_text[m_pos] != '>' && m_text[m_pos] != '/'
                    && m_text[m_pos] != ' ' && m_text[m_pos] != '\t' && m_text[m_pos] != '\n' && m_text[m_pos] != '\r')
                    ++m_pos;
                skipSpace();
                if (m_pos >= m_text.size() || m_text[m_pos] != '=')
                    return fail("Malformed attribute.");
                ++m_pos;
                skipSpace();
                if (m_pos >= m_text.size() || (m_text[m_pos] != '"' && m_text[m_pos] != '\''))
                    return fail("Unquoted attribute value.");
                // The value ends only at the same kind of quote that opened it, so a ">" or the
                // other quote inside does not end the tag.
                char quote = m_text[m_pos++];
                std::size_t end = m_text.find(quote, m_pos);
                if (end == std::string_view::npos)
                    return fail("Unterminated attribute value.");
                m_pos = end + 1;
            }
        }

        // Reads the next tag whatever it is, so the position has moved on even when the name is
        // wrong. White space before ">" is accepted.
        bool expectClose(std::string_view name)
        {
            Tag tag;
            if (!readTag(tag))
                return false;
            if (!tag.closing || tag.name != name)
                return fail(fmt::format("Expected </{}>.", name));
            return true;
        }

        // Character data up to the next tag, with references and CDATA
        // expanded; comments inside are skipped.
        bool readText(std::string& out)
        {
            // Appends to out and stops in front of the tag that ends the text, leaving that tag
            // for the caller.
            while (m_pos < m_text.size()) {
                char c = m_text[m_pos];
                if (c == '<') {
                    if (startsWith("<![CDATA[")) {
                        m_pos += 9;
                        std::size_t end = m_text.find("]]>", m_pos);
                        if (end == std::string_view::npos)
                            return fail("Unterminated CDATA section.");
                        // CDATA is copied as it stands: "&lt;" inside stays four characters. Only
                        // the 9 bytes of the opening and the 3 of the closing mark are dropped.
                        out.append(m_text.substr(m_pos, end - m_pos));
                        m_pos = end + 3;
                        continue;
                    }
                    if (startsWith("<!--")) {
                        if (!skipPast("-->"))
                            return false;
                        continue;
                    }
                    return true;
                }
                if (c == '&') {
                    if (!readReference(out))
                        return false;
                    continue;
                }
                // The run of plain text up to the next markup or reference.
                std::size_t end = plainRunEnd(m_pos);
                out.append(m_text.substr(m_pos, end - m_pos));
                m_pos = end;
            }
            // Text must be followed by a tag, so running out of input is an error and not the end
            // of the value.
            return fail("Unexpected end of text.");
        }

        // Where the plain text from `from` stops: at the next "<" or "&".
        std::size_t plainRunEnd(std::size_t from) const
        {
            // The second search stops at the "<" already found, so it never scans the rest of the
            // file. For "a&amp;b</string>" the "<" is at 7 and the "&" at 1, so the run is one
            // byte long.
            char const* begin = m_text.data() + from;
            std::size_t length = m_text.size() - from;
            auto const* lt = static_cast<char const*>(std::memchr(begin, '<', length));
            std::size_t end = lt ? static_cast<std::size_t>(lt - begin) : length;
            auto const* amp = static_cast<char const*>(std::memchr(begin, '&', end));
            return from + (amp ? static_cast<std::size_t>(amp - begin) : end);
        }

        bool readReference(std::string& out)
        {
            // The position is at "&". The limit leaves room for "&#x10FFFF;", whose semicolon is 9
            // bytes on, and a few leading zeros, while a stray "&" cannot pair with a semicolon
            // far away.
            std::size_t end = m_text.find(';', m_pos);
            if (end == std::string_view::npos || end - m_pos > 12)
                return fail("Malformed entity reference.");
            std::string_view name = m_text.substr(m_pos + 1, end - m_pos - 1);
            static constexpr std::pair<std::string_view, char> named[]
                = { { "lt", '<' }, { "gt", '>' }, { "amp", '&' }, { "quot", '"' }, { "apos", '\'' } };
            for (auto const& [entity, replacement] : named) {
                if (name == entity) {
                    out += replacement;
                    m_pos = end + 1;
                    return true;
                }
            }
            // For "&#x41;" the name is "#x41", the digits are "41" in base 16, and cp is 65, the
            // letter A. Only a lower-case x marks hexadecimal.
            if (name.size() >= 2 && name[0] == '#') {
                bool hex = name[1] == 'x';
                std::string_view digits = name.substr(hex ? 2 : 1);
                std::uint32_t cp = 0;
                auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
                // from_chars stops at the first character that is no digit, so ptr must have
                // reached the end. Surrogates, values above 0x10FFFF and control characters are
                // refused: "&#13;" passes, "&#0;" does not.
                if (ec == std::errc() && ptr == digits.data() + digits.size() && !digits.empty() && cp <= 0x10FFFF
                    && !(cp >= 0xD800 && cp <= 0xDFFF) && (cp >= 0x20 || cp == '\t' || cp == '\n' || cp == '\r')) {
                    appendUtf8(out, cp);
                    m_pos = end + 1;
                    return true;
                }
            }
            return fail(fmt::format("Unknown entity \"{}\".", name));
        }

        // The text of a scalar element whose start tag was just read.
        bool scalarText(Tag const& tag, std::string& text)
        {
            // An empty element such as "<string/>" has no end tag to read, and text stays as the
            // caller passed it.
            if (tag.empty)
                return true;
            if (!readText(text))
                return false;
            return expectClose(tag.name);
        }

        // The same, as a view into the file when the text is plain (the usual
        // case: no reference, CDATA or comment), else expanded into storage.
        bool scalarView(Tag const& tag, std::string& storage, std::string_view& text)
        {
            if (tag.empty) {
                text = {};
                return true;
            }
            // Only a run that ends at a real tag can be used as a view. For "42</integer>" the
            // view is "42" and the position moves to "<" for expectClose.
            std::size_t end = plainRunEnd(m_pos);
            if (end < m_text.size() && m_text[end] == '<' && !startsWith("<![CDATA[", end)
                && !startsWith("<!--", end)) {
                text = m_text.substr(m_pos, end - m_pos);
                m_pos = end;
                return expectClose(tag.name);
            }
            // The position has not moved yet, so the slow path reads the same text again from its
            // start. The resulting view points into storage, which must outlive it.
            if (!scalarText(tag, storage))
                return false;
            text = storage;
            return true;
        }

        static std::string_view trimmed(std::string_view s)
        {
            while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
                s.remove_prefix(1);
            while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
                s.remove_suffix(1);
            return s;
        }

        bool parseInteger(std::string_view s, Value& out)
        {
            s = trimmed(s);
            bool negative = !s.empty() && s[0] == '-';
            // The sign is taken off by hand because from_chars accepts none for an unsigned type.
            // A second sign, as in "+-5", is therefore refused.
            std::string_view digits = s.substr(negative || (!s.empty() && s[0] == '+') ? 1 : 0);
            int base = 10;
            // A bare "0x" is too short for this branch; it is read as decimal, stops at the x and
            // is refused.
            if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
                base = 16;
                digits.remove_prefix(2);
            }
            std::uint64_t magnitude = 0;
            auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
            if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
                return fail("Invalid integer.");
            if (negative) {
                // A negative number may have a magnitude of up to 2^63, one more than the largest
                // positive signed value.
                if (magnitude > 9223372036854775808ULL)
                    return fail("Integer out of range.");
                // Subtracting in unsigned arithmetic wraps without overflow: 5 becomes 2^64 - 5,
                // which converts to -5. Negating a signed 2^63 would not be possible.
                out = Value(static_cast<long long>(0 - magnitude));
            } else {
                // Kept unsigned, so that values from 2^63 to 2^64 - 1 are accepted too.
                out = Value(static_cast<unsigned long long>(magnitude));
            }
            return true;
        }

        bool parseReal(std::string_view s, Value& out)
        {
            s = trimmed(s);
            // from_chars takes a leading minus but no plus. Dropping the plus here also lets the
            // writer's "+infinity" match below.
            if (!s.empty() && s[0] == '+')
                s.remove_prefix(1);
            std::string lower;
            for (char c : s)
                lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == "nan") {
                out = Value(std::nan(""));
                return true;
            }
            if (lower == "inf" || lower == "infinity" || lower == "-inf" || lower == "-infinity") {
                double inf = std::numeric_limits<double>::infinity();
                out = Value(lower[0] == '-' ? -inf : inf);
                return true;
            }
            double d = 0;
            auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
            // Trailing characters, an empty element and numbers beyond the range of a double, such
            // as 1e999, are refused.
            if (s.empty() || ec != std::errc() || ptr != s.data() + s.size())
                return fail("Invalid real.");
            out = Value(d);
            return true;
        }

        // "YYYY-MM-DDTHH:MM:SSZ", seconds optionally with a fraction.
        bool parseDate(std::string_view s, Value& out)
        {
            s = trimmed(s);
            // Reads exactly length digits: a sign, a space or a letter inside the field stops
            // from_chars early and fails the test on ptr.
            auto number = [&](std::size_t at, std::size_t length, unsigned& value) {
                if (at + length > s.size())
                    return false;
                auto [ptr, ec] = std::from_chars(s.data() + at, s.data() + at + length, value);
                return ec == std::errc() && ptr == s.data() + at + length;
            };
            unsigned year, month, day, hour, minute, second;
            // The length test comes first because it guards the fixed positions read after it.
            // "2024-02-03T04:05:06Z" has exactly 20 characters.
            if (s.size() < 20 || !number(0, 4, year) || s[4] != '-' || !number(5, 2, month) || s[7] != '-'
                || !number(8, 2, day) || s[10] != 'T' || !number(11, 2, hour) || s[13] != ':' || !number(14, 2, minute)
                || s[16] != ':' || !number(17, 2, second) || s.back() != 'Z')
                return fail("Invalid date.");
            double fraction = 0;
            if (s.size() > 20) {
                // Takes what lies between the seconds and the final Z: "06.25Z" at the end leaves
                // ".25", which is read as "0.25". A point without digits is refused.
                std::string_view rest = s.substr(19, s.size() - 20);
                if (rest.size() < 2 || rest[0] != '.')
                    return fail("Invalid date.");
                std::string digits = "0" + std::string(rest);
                auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), fraction);
                if (ec != std::errc() || ptr != digits.data() + digits.size())
                    return fail("Invalid date.");
            }
            // Second 60 admits a leap second; the sum below makes 23:59:60 the same instant as
            // 00:00:00 of the next day.
            if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
                return fail("Invalid date.");
            double since1970 = static_cast<double>(daysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0
                + minute * 60.0 + second + fraction;
            out = Value(Date::fromTimeIntervalSince1970(since1970));
            return true;
        }

        bool parseData(std::string_view s, Value& out)
        {
            // Unlike the other parsers, this one passes the text on untrimmed, with the line
            // breaks and tabs that the writer puts into data.
            auto bytes = core::base64Decode(s);
            if (!bytes)
                return fail("Invalid base64 data.");
            out = Value(Data(bytes->begin(), bytes->end()));
            return true;
        }

        // Expects the start tag to have been read, and on success leaves the position after the
        // whole element. The root has depth 0; readArray and readDict call back with depth + 1.
        bool readValue(Tag const& tag, std::size_t depth, Value& out)
        {
            if (tag.closing)
                return fail("Unexpected closing tag.");
            if (depth > XmlPropertyList::maxDepth)
                return fail("Property list nested too deeply.");
            std::string_view name = tag.name;
            if (name == "true" || name == "false") {
                out = Value(name == "true");
                // Both "<true/>" and "<true></true>" are accepted, but content between the tags is
                // not.
                return tag.empty || expectClose(name);
            }
            if (name == "array")
                return readArray(tag, depth, out);
            if (name == "dict")
                return readDict(tag, depth, out);
            std::string storage;
            std::string_view text;
            if (name == "string") {
                if (!scalarView(tag, storage, text))
                    return false;
                // Equal pointers mean the text was expanded into storage, which can then be moved.
                // Otherwise the value is built from the view into the file.
                out = text.data() == storage.data() ? Value(std::move(storage)) : Value(text);
                return true;
            }
            // An unknown name is refused before its content is read, so the reported position is
            // right after its start tag.
            if (name != "integer" && name != "real" && name != "date" && name != "data")
                return fail(fmt::format("Unknown element <{}>.", name));
            if (!scalarView(tag, storage, text))
                return false;
            if (name == "integer")
                return parseInteger(text, out);
            if (name == "real")
                return parseReal(text, out);
            if (name == "date")
                return parseDate(text, out);
            return parseData(text, out);
        }

        // The next child start tag, or false with `closed` set at the closing
        // tag of `parent`.
        bool nextChild(std::string_view parent, Tag& child, bool& closed)
        {
            closed = false;
            // Only white space and comments may stand between children. Other text there makes
            // readTag fail, as it expects "<".
            skipSpace();
            while (startsWith("<!--")) {
                if (!skipPast("-->"))
                    return false;
                skipSpace();
            }
            if (!readTag(child))
                return false;
            // A closing tag is a success only when it belongs to the parent; the caller must look
            // at closed before using child.
            if (child.closing) {
                if (child.name != parent)
                    return fail("Mismatched closing tag.");
                closed = true;
            }
            return true;
        }

        bool readArray(Tag const& tag, std::size_t depth, Value& out)
        {
            Array items;
            if (!tag.empty) {
                for (;;) {
                    Tag child;
                    bool closed;
                    if (!nextChild("array", child, closed))
                        return false;
                    if (closed)
                        break;
                    Value item;
                    // The child's start tag is already consumed, so it is handed over and not read
                    // again.
                    if (!readValue(child, depth + 1, item))
                        return false;
                    items.push_back(std::move(item));
                }
            }
            out = Value(std::move(items));
            return true;
        }

        bool readDict(Tag const& tag, std::size_t depth, Value& out)
        {
            Dictionary entries;
            if (!tag.empty) {
                for (;;) {
                    Tag keyTag;
                    bool closed;
                    if (!nextChild("dict", keyTag, closed))
                        return false;
                    if (closed)
                        break;
                    // Keys and values must alternate: each round of the loop reads one key and
                    // then one value.
                    if (keyTag.name != "key")
                        return fail("Expected <key> in a dictionary.");
                    std::string storage;
                    std::string_view key;
                    if (!scalarView(keyTag, storage, key))
                        return false;
                    Tag valueTag;
                    // Asking for a child of "dict" again lets "</dict>" right after a key be told
                    // apart from a mismatched tag.
                    if (!nextChild("dict", valueTag, closed))
                        return false;
                    if (closed)
                        return fail("A key without a value.");
                    Value value;
                    if (!readValue(valueTag, depth + 1, value))
                        return false;
                    // The storage may be moved only when the key was expanded into it; a plain key
                    // is a view into the file and is copied.
                    entries.set(key.data() == storage.data() ? std::move(storage) : std::string(key), std::move(value));
                }
            }
            // XML spells a UID as a dictionary of one "CF$UID" integer.
            if (entries.size() == 1) {
                // Any other content, such as a string, a boolean, -1 or a number above 32 bits,
                // leaves an ordinary dictionary with that one key.
                Value const& reference = entries["CF$UID"];
                if (reference.isInteger() && !reference.isBoolean() && reference.integerValue() >= 0
                    && reference.integerValue() <= 0xFFFFFFFF) {
                    out = Value::uid(static_cast<std::uint64_t>(reference.integerValue()));
                    return true;
                }
            }
            out = Value(std::move(entries));
            return true;
        }

        // Not owned: the text must stay alive and unchanged while the Reader works.
        std::string_view m_text;
        // The next unread byte; it never exceeds the size of m_text, as startsWith needs.
        std::size_t m_pos { 0 };
        std::string m_message;
    };

    // MARK: Writer

    // XML has no references: a part shared by several parents is written out
    // at each of them. A small value whose levels share their parts would
    // expand exponentially, so past a limit it is refused instead.
    class ExpansionCheck {
    public:
        // 1048576 elements may be written however much they repeat. The factor of 16 in fits()
        // takes over above 65536 distinct elements.
        static constexpr std::uint64_t minimumLimit = std::uint64_t(1) << 20;

        // Whether writing root repeats no more than the limit allows.
        bool fits(Value const& root)
        {
            // The count must come first, as it fills m_distinct. That sum is never reset, so one
            // object serves for one root.
            std::uint64_t written = count(root, 0);
            return written <= std::max(minimumLimit, 16 * m_distinct);
        }

    private:
        // Capping sums at 2^62 keeps the additions below 2^64, so a huge expansion cannot wrap
        // round to a small number.
        static constexpr std::uint64_t saturated = std::uint64_t(1) << 62;

        // Elements written for v, each shared container counted once in m_distinct.
        std::uint64_t count(Value const& v, std::size_t depth)
        {
            // Take an inner array of two numbers held twice by an outer array. The inner one
            // counts 3 and the outer 1 + 3 + 3 = 7 written, while m_distinct is only 4.
            Array const* array = v.asArray();
            Dictionary const* dictionary = v.asDictionary();
            if ((!array && !dictionary) || depth > XmlPropertyList::maxDepth) {
                ++m_distinct;
                return 1; // too deep is the writer's to refuse
            }
            // The address of the container identifies it, so the value must not change while it is
            // counted.
            void const* identity = array ? static_cast<void const*>(array) : dictionary;
            // A container met before adds its full size to the written count but nothing to
            // m_distinct. It is also not walked again, so the check itself does not take
            // exponential time.
            if (auto found = m_counts.find(identity); found != m_counts.end())
                return found->second;
            ++m_distinct;
            std::uint64_t total = 1;
            if (array) {
                for (auto const& item : *array)
                    total = std::min(saturated, total + count(item, depth + 1));
            } else {
                // The extra 1 stands for the key element written before each value.
                for (auto const& entry : *dictionary)
                    total = std::min(saturated, total + 1 + count(entry.second, depth + 1));
            }
            m_counts.emplace(identity, total);
            return total;
        }

        std::unordered_map<void const*, std::uint64_t> m_counts;
        std::uint64_t m_distinct { 0 };
    };

    // Walks the value once and appends to m_out. A method that returns false has stored a message
    // and may leave partial output, which write() then does not return.
    class Writer {
    public:
        Result<std::string> write(Value const& root)
        {
            // Runs before any output, so a value that would expand enormously costs neither the
            // memory nor the time of writing it.
            if (!ExpansionCheck().fits(root))
                return writeFailure("Shared parts would repeat too often for XML, which cannot refer to them.");
            m_out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                    "<plist version=\"1.0\">\n";
            if (!value(root, 0))
                return writeFailure(m_message);
            m_out += "</plist>\n";
            return std::move(m_out);
        }

    private:
        bool fail(std::string message)
        {
            m_message = std::move(message);
            return false;
        }

        void indent(std::size_t level) { m_out.append(level, '\t'); }

        // Used for element text alone, so quotes can stay as they are. Escaping ">" as well keeps
        // "]]>" out of the text, where XML forbids it.
        bool escaped(std::string_view s)
        {
            for (std::size_t i = 0; i < s.size();) {
                auto c = static_cast<unsigned char>(s[i]);
                // The length of the whole sequence lets the default case copy a multi-byte
                // character in one piece. A length of 0 marks broken UTF-8.
                std::size_t length = utf8SequenceLength(s, i);
                if (!length || !xmlChar(c))
                    return fail("A string holds characters XML cannot carry.");
                switch (c) {
                case '<':
                    m_out += "&lt;";
                    break;
                case '>':
                    m_out += "&gt;";
                    break;
                case '&':
                    m_out += "&amp;";
                    break;
                case '\r':
                    m_out += "&#13;"; // a raw CR would read back as LF
                    break;
                default:
                    m_out.append(s.substr(i, length));
                }
                i += length;
            }
            return true;
        }

        // Only the text is escaped; the name goes out as given and must be a valid element name.
        bool element(std::string_view name, std::string_view text, std::size_t level)
        {
            indent(level);
            fmt::format_to(std::back_inserter(m_out), "<{}>", name);
            if (!escaped(text))
                return false;
            fmt::format_to(std::back_inserter(m_out), "</{}>\n", name);
            return true;
        }

        bool date(Date when, std::size_t level)
        {
            // Years 0000 to 9999, the four digits of the format.
            double seconds = std::floor(when.timeIntervalSince1970());
            // Written as a negated range so that NaN, which fails both comparisons, is refused as
            // well. The cast below then has a value that fits.
            if (!(seconds >= -62167219200.0 && seconds <= 253402300799.0))
                return fail("Date out of range.");
            auto total = static_cast<std::int64_t>(seconds);
            // Rounds down for times before 1970: total -1 gives day -1 and rest 86399, which is
            // 23:59:59 on 1969-12-31. Plain division would give day 0 and a negative rest.
            std::int64_t days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
            std::int64_t rest = total - days * 86400;
            std::int64_t year;
            unsigned month, day;
            civilFromDays(days, year, month, day);
            indent(level);
            fmt::format_to(std::back_inserter(m_out), "<date>{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z</date>\n", year,
                month, day, rest / 3600, rest / 60 % 60, rest % 60);
            return true;
        }

        void data(Data const& bytes, std::size_t level)
        {
            indent(level);
            m_out += "<data>\n";
            auto encoded = base64Encode(std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
            // 68 is a multiple of 4, so no base64 group is split across lines; a full line holds
            // 51 bytes. append() takes what is left for the last, shorter line.
            for (std::size_t i = 0; i < encoded.size(); i += 68) {
                indent(level);
                m_out.append(encoded, i, 68);
                m_out += '\n';
            }
            indent(level);
            m_out += "</data>\n";
        }

        std::string real(double d)
        {
            if (std::isnan(d))
                return "nan";
            if (std::isinf(d))
                return d > 0 ? "+infinity" : "-infinity";
            // Zero and minus zero compare equal, so only the sign bit tells them apart.
            if (d == 0 && std::signbit(d))
                return "-0.0";
            // fmt writes the shortest digits that read back as the same double, so 0.1 stays
            // "0.1".
            return fmt::format("{}", d);
        }

        bool value(Value const& v, std::size_t level)
        {
            // The level is both the nesting depth and the number of tabs. The root has level 0, so
            // a level equal to maxDepth is still allowed, as in the reader.
            if (level > XmlPropertyList::maxDepth)
                return fail("Property list nested too deeply.");
            switch (v.type()) {
            case Value::Type::Null:
                return fail("Null is not a property-list value.");
            case Value::Type::Number:
                // Booleans share the Number type, so they must be tested first; otherwise true
                // would go out as an integer.
                if (v.isBoolean()) {
                    indent(level);
                    m_out += v.integerValue() ? "<true/>\n" : "<false/>\n";
                    return true;
                }
                if (v.isReal())
                    return element("real", real(v.doubleValue()), level);
                return element("integer", fmt::format("{}", v.integerValue()), level);
            case Value::Type::String:
                return element("string", *v.asString(), level);
            case Value::Type::Date:
                return date(*v.asDate(), level);
            case Value::Type::Data:
                data(*v.asData(), level);
                return true;
            case Value::Type::Uid:
                // The reader takes a "CF$UID" dictionary for a UID only up to 0xFFFFFFFF; a larger
                // one would come back as a plain dictionary.
                if (v.uidValue() > 0xFFFFFFFFu)
                    return fail("UID beyond 32 bits.");
                indent(level);
                m_out += "<dict>\n";
                indent(level + 1);
                m_out += "<key>CF$UID</key>\n";
                if (!element("integer", fmt::format("{}", v.uidValue()), level + 1))
                    return false;
                indent(level);
                m_out += "</dict>\n";
                return true;
            case Value::Type::Array: {
                indent(level);
                // An empty container becomes one self-closing tag, which the reader accepts
                // through tag.empty.
                if (v.size() == 0) {
                    m_out += "<array/>\n";
                    return true;
                }
                m_out += "<array>\n";
                for (auto const& item : *v.asArray()) {
                    if (!value(item, level + 1))
                        return false;
                }
                indent(level);
                m_out += "</array>\n";
                return true;
            }
            case Value::Type::Dictionary: {
                indent(level);
                if (v.size() == 0) {
                    m_out += "<dict/>\n";
                    return true;
                }
                m_out += "<dict>\n";
                for (auto const& [key, item] : *v.asDictionary()) {
                    // Keys pass through the same escaping as strings, so a key with a control
                    // character makes the whole write fail.
                    if (!element("key", key, level + 1) || !value(item, level + 1))
                        return false;
                }
                indent(level);
                m_out += "</dict>\n";
                return true;
            }
            }
            // Reached only for a type that none of the cases names.
            return fail("Unknown value.");
        }

        std::string m_out;
        std::string m_message;
    };

}

namespace {

    Result<Value> readUtf8(std::string_view text)
    {
        // XML reads every CRLF and every lone CR as one LF before anything else
        // (XML 1.0, 2.11); only "&#13;" stands for a CR in a string. An empty
        // view may have no data at all, which memchr must not be given.
        if (text.empty() || std::memchr(text.data(), '\r', text.size()) == nullptr)
            return Reader(text).read();
        std::string normalized;
        // Normalizing never lengthens the text, so one reservation is enough.
        normalized.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r') {
                normalized += text[i];
                continue;
            }
            // A CR becomes LF, and an LF right after it is skipped: "a\r\nb\rc" turns into
            // "a\nb\nc".
            normalized += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        // The Reader looks into this local string, so it must finish before the return. Byte
        // positions in its errors count in the normalized text.
        return Reader(normalized).read();
    }

    // UTF-16 text, by its byte order mark or by "<" as its first unit, as
    // UTF-8; nothing when the text is not UTF-16, an error when it is broken.
    std::optional<Result<std::string>> utf8FromUtf16(std::string_view bytes)
    {
        if (bytes.size() < 2)
            return std::nullopt;
        auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
        bool bigEndian = false;
        std::size_t at = 0;
        // The bytes FE FF mean big-endian and FF FE little-endian; the mark itself is not
        // converted, as reading starts at byte 2.
        if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE)) {
            bigEndian = b0 == 0xFE;
            at = 2;
        } else if ((b0 == 0 && b1 == '<') || (b0 == '<' && b1 == 0)) {
            // Without a mark, a zero byte beside "<" shows the byte order. UTF-8 input cannot be
            // mistaken for this, since XML allows no NUL.
            bigEndian = b0 == 0;
        } else {
            return std::nullopt;
        }
        // An even size is what lets unit() read two bytes at each step without passing the end.
        if (bytes.size() % 2 != 0)
            return Result<std::string>(readFailure("UTF-16 text of an odd number of bytes."));
        auto unit = [&](std::size_t i) -> char32_t {
            auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
            auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
            return char32_t(hi) << 8 | lo;
        };
        std::string out;
        out.reserve(bytes.size() / 2);
        for (std::size_t i = at; i < bytes.size(); i += 2) {
            char32_t c = unit(i);
            // The test on i + 3 makes sure that the second unit lies within the text. D83D DE00
            // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
                // Skips the second half of the pair, in addition to the loop's own step.
                i += 2;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                return Result<std::string>(readFailure(fmt::format("A lone UTF-16 surrogate (at byte {}).", i)));
            }
            // Encodes by size: U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC. No surrogate gets
            // this far, so the three-byte form stays valid UTF-8.
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            } else {
                out += char(0xF0 | (c >> 18));
                out += char(0x80 | ((c >> 12) & 0x3F));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            }
        }
        return Result<std::string>(std::move(out));
    }

}

Result<Value> XmlPropertyList::read(std::string_view text)
{
    // An empty optional means that the text is not UTF-16 and is read as it is. The encoding named
    // in an XML declaration has no effect, because skipMisc passes over it.
    if (auto converted = utf8FromUtf16(text)) {
        if (!converted->ok())
            return converted->error();
        return readUtf8(converted->value());
    }
    return readUtf8(text);
}

// Each call gets a fresh Writer, so no output or message carries over from an earlier one.
Result<std::string> XmlPropertyList::write(Value const& value) { return Writer().write(value); }

}
