/*
 * Reads a text of key and value entries into a StringsTable, or returns an error that names the
 * line where reading stopped. parseStringsFile looks at the first bytes to settle the encoding,
 * turns UTF-16 into UTF-8, and hands the text to a Parser. The Parser moves a single position
 * forward through the text, alternating between skipping space and comments and reading a token.
 * The first mistake ends the parse, and the entries read so far are dropped.
 */
#include "platform/core/StringsFile.h"
#include "platform/core/ByteScanning.h"
#include "platform/core/Strings.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>

namespace core {

namespace {

    // UTF-16 text with a byte-order mark, as the platform's tools often write
    // these files, turned into UTF-8; lone surrogates become U+FFFD.
    std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
    {
        std::string out;
        out.reserve(bytes.size());
        // Reads the unit whose first byte is at i. The casts to unsigned char stop bytes from 0x80
        // up from becoming negative before the shift.
        auto unit = [&](size_t i) -> char16_t {
            auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
            auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
            return static_cast<char16_t>((hi << 8) | lo);
        };
        // Needs two whole bytes for each unit, so an odd byte at the end is ignored.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            char16_t u = unit(i);
            if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
                char16_t v = unit(i + 2);
                if (v >= 0xDC00 && v < 0xE000) {
                    // Each half carries ten bits above 0x10000. D83D DE00 gives 0x10000 + (0x3D <<
                    // 10) + 0x200, which is U+1F600. The extra step of i then skips the second
                    // half.
                    appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(v) - 0xDC00));
                    i += 2;
                    continue;
                }
            }
            appendUtf8(out, (u >= 0xD800 && u < 0xE000) ? char32_t(0xFFFD) : char32_t(u));
        }
        return out;
    }

    // Includes the slash, and comments are only looked for between tokens, so an unquoted a//b is
    // one token and not a key followed by a comment.
    bool isUnquotedChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
            || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
    }

    // Holds a view, so the text must outlive the parser. The strings it puts in the table are
    // copies of their own.
    class Parser {
    public:
        explicit Parser(std::string_view text)
            : m_text(text)
        {
        }

        // Space and comments may stand between any two parts of an entry, so they are skipped
        // before each check. The text may end only before a key; anywhere else peek gives '\0',
        // which matches none of the expected characters and leads to an error.
        Result<StringsTable> parse()
        {
            StringsTable table;
            for (;;) {
                if (!skipSpaceAndComments())
                    return fail("unterminated comment");
                if (atEnd())
                    return table;
                auto key = token();
                if (!key)
                    return fail("expected a key");
                if (!skipSpaceAndComments())
                    return fail("unterminated comment");
                if (peek() == ';') {
                    ++m_pos;
                    // An entry with a key alone stands for itself. When a key is repeated, the
                    // later entry is the one that stays.
                    table[*key] = *key;
                    continue;
                }
                if (peek() != '=')
                    return fail("expected \u201c=\u201d");
                ++m_pos;
                if (!skipSpaceAndComments())
                    return fail("unterminated comment");
                auto value = token();
                if (!value)
                    return fail("expected a value");
                if (!skipSpaceAndComments())
                    return fail("unterminated comment");
                if (peek() != ';')
                    return fail("expected \u201c;\u201d");
                ++m_pos;
                table[std::move(*key)] = std::move(*value);
            }
        }

    private:
        bool atEnd() const { return m_pos >= m_text.size(); }
        char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }

        Error fail(std::string_view what) const
        {
            // Counts lines only when something has failed, from the start up to m_pos. An
            // unterminated comment leaves m_pos at its opening, so that line is reported; a
            // missing closing quote has run to the end and reports the last line.
            size_t line = 1;
            for (size_t i = 0; i < m_pos && i < m_text.size(); ++i)
                line += m_text[i] == '\n';
            return Error("NSCocoaErrorDomain", 3840, fmt::format("Strings file damaged at line {}: {}.", line, what));
        }

        // False for a comment that never ends.
        bool skipSpaceAndComments()
        {
            while (!atEnd()) {
                char c = m_text[m_pos];
                if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                    ++m_pos;
                } else if (m_text.substr(m_pos, 2) == "/*") {
                    // Starts searching after the opening mark, so its star cannot also serve as
                    // the start of the closing one.
                    auto end = m_text.find("*/", m_pos + 2);
                    if (end == std::string_view::npos)
                        return false;
                    m_pos = end + 2;
                } else if (m_text.substr(m_pos, 2) == "//") {
                    auto end = m_text.find('\n', m_pos);
                    m_pos = end == std::string_view::npos ? m_text.size() : end + 1;
                } else {
                    break;
                }
            }
            return true;
        }

        // Nothing is returned both when no token starts here and when a quoted one is malformed.
        // An empty pair of quotes is a valid, empty token.
        std::optional<std::string> token()
        {
            if (peek() == '"')
                return quoted();
            size_t start = m_pos;
            while (!atEnd() && isUnquotedChar(m_text[m_pos]))
                ++m_pos;
            if (m_pos == start)
                return std::nullopt;
            return std::string(m_text.substr(start, m_pos - start));
        }

        // Copies ordinary bytes unchanged, line breaks included, and decodes escapes. A high
        // surrogate from an escape is held in pendingHigh until the next item shows whether its
        // other half follows; anything else turns it into U+FFFD first, which keeps the output in
        // order.
        std::optional<std::string> quoted()
        {
            ++m_pos; // opening quote
            std::string out;
            char16_t pendingHigh = 0; // first half of a \U surrogate pair, 0 for none
            auto flushHigh = [&] {
                if (pendingHigh)
                    appendUtf8(out, 0xFFFD);
                pendingHigh = 0;
            };
            while (!atEnd()) {
                char c = m_text[m_pos++];
                if (c == '"') {
                    flushHigh();
                    return out;
                }
                if (c != '\\') {
                    flushHigh();
                    out += c;
                    continue;
                }
                if (atEnd())
                    return std::nullopt;
                char e = m_text[m_pos++];
                if (e == 'U' || e == 'u') {
                    unsigned value = 0;
                    int digits = 0;
                    // Takes one to four hex digits and stops early at any other character, so \U41
                    // followed by a space gives "A".
                    while (digits < 4 && !atEnd() && hexDigitValue(m_text[m_pos]) >= 0) {
                        value = value * 16 + static_cast<unsigned>(hexDigitValue(m_text[m_pos++]));
                        ++digits;
                    }
                    if (digits == 0)
                        return std::nullopt;
                    auto unit = static_cast<char16_t>(value);
                    if (pendingHigh && unit >= 0xDC00 && unit < 0xE000) {
                        appendUtf8(out, 0x10000 + ((char32_t(pendingHigh) - 0xD800) << 10) + (char32_t(unit) - 0xDC00));
                        pendingHigh = 0;
                        continue;
                    }
                    // Also reached when a second high half follows the first: the earlier one
                    // becomes U+FFFD and the new one is held instead.
                    flushHigh();
                    if (unit >= 0xD800 && unit < 0xDC00)
                        pendingHigh = unit;
                    else
                        appendUtf8(out, (unit >= 0xDC00 && unit < 0xE000) ? char32_t(0xFFFD) : char32_t(unit));
                    continue;
                }
                flushHigh();
                if (e >= '0' && e <= '7') {
                    unsigned value = static_cast<unsigned>(e - '0');
                    for (int i = 0; i < 2 && !atEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '7'; ++i)
                        value = value * 8 + static_cast<unsigned>(m_text[m_pos++] - '0');
                    // The value is a code point, not a raw byte: \351 is 233 and is written as the
                    // two bytes of "é". Three digits can exceed a byte, so \777, which is 511, is
                    // cut to 255.
                    appendUtf8(out, char32_t(value & 0xFF));
                    continue;
                }
                switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'a':
                    out += '\a';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'v':
                    out += '\v';
                    break;
                default:
                    out += e;
                    break; // \" \\ \' and any other character stand for themselves
                }
            }
            return std::nullopt; // no closing quote
        }

        std::string_view m_text;
        size_t m_pos = 0;
    };

}

Result<StringsTable> parseStringsFile(std::string_view bytes)
{
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
        bool bigEndian = bytes[0] == '\xFE';
        // Kept in a local because the parser only views it. The mark itself is left out.
        std::string text = utf16ToUtf8(bytes.substr(2), bigEndian);
        return Parser(text).parse();
    }
    // The mark is no character a key can begin with, so leaving it in would make the first key
    // fail. Text without a mark is read as UTF-8.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    return Parser(bytes).parse();
}

}
