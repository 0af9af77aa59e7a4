/*
 * Decodes HTML character references in two separate ways. The unescape functions run a text
 * through fixed tables, replacing one key after another over the whole string.
 * readHTMLCharacterReference instead reads a single reference at the start of a text and reports
 * how many bytes it took, so a caller can step through a document. It sends "&#" forms to
 * readNumericReference and looks up the others in a sorted table of names. The two ways share no
 * tables.
 */
#include "text/HTMLEntitiesParsing.h"

#include "platform/core/Strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>

std::string unescapeCharacters(HTMLEntityTable const& table, std::string_view text)
{
    std::string result(text);
    // Every key starts with "&": a text without one has nothing to replace.
    if (result.find('&') == std::string::npos)
        return result;
    // The table's order matters, since each replacement works on the result of the ones before.
    for (auto const& [key, value] : table)
        if (result.find(key) != std::string::npos)
            result = core::replacingOccurrences(result, key, value);
    return result;
}

HTMLEntityTable const& htmlPunctuationEntities()
{
    // Built on first use and kept for the life of the program; C++ makes this initialization
    // thread-safe.
    static HTMLEntityTable const table = [] {
        HTMLEntityTable t;
        // Comes first, so an escaped "&" can complete a later key: "&amp;#33;" becomes "&#33;" and
        // then "!".
        t.emplace_back("&amp;", "&");
        // The double quote (34) and the angle brackets (60 and 62) are not in the list, so "&#60;"
        // stays as written.
        for (int code : { 32, 33, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 58, 59, 94, 95, 96, 126 }) {
            std::string character(1, static_cast<char>(code));
            t.emplace_back(fmt::format("&#{};", code), character);
            // Adds the form padded to three digits: 33 gives "&#33;" and "&#033;".
            t.emplace_back(fmt::format("&#{:03};", code), character);
            // For 126 the three-digit form would repeat "&#126;", so the entry just added is
            // changed to "&#0126;".
            if (code >= 100) // three digits already: the padded form has four
                t.back().first = fmt::format("&#{:04};", code);
        }
        t.emplace_back("&nbsp;", " ");
        t.emplace_back("&apos;", "'");
        t.emplace_back("&#8216;", "\u2018");
        t.emplace_back("&#8217;", "\u2019");
        t.emplace_back("&#8218;", "\u201A");
        t.emplace_back("&#8220;", "\u201C");
        t.emplace_back("&#8221;", "\u201D");
        // Each sign gets two keys, by number and by name: 8364 gives "&#8364;" and "&euro;".
        for (auto const& [code, name, sign] :
            std::vector<std::tuple<int, char const*, char const*>> { { 8364, "euro", "\u20AC" },
                { 8482, "trade", "\u2122" }, { 162, "cent", "\u00A2" }, { 163, "pound", "\u00A3" },
                { 164, "curren", "\u00A4" }, { 165, "yen", "\u00A5" }, { 169, "copy", "\u00A9" },
                { 174, "reg", "\u00AE" }, { 191, "iquest", "\u00BF" }, { 161, "iexcl", "\u00A1" } }) {
            t.emplace_back(fmt::format("&#{};", code), sign);
            t.emplace_back(fmt::format("&{};", name), sign);
        }
        return t;
    }();
    return table;
}

namespace {

// Makes a key and a UTF-8 value from each name and code point: "eacute" with 0xE9 becomes
// "&eacute;" and "é". The cast to one UTF-16 unit limits this to code points up to 0xFFFF, which
// the tables below keep well within.
HTMLEntityTable letters(std::vector<std::pair<char const*, char32_t>> const& names)
{
    HTMLEntityTable t;
    for (auto const& [name, codePoint] : names)
        t.emplace_back(fmt::format("&{};", name), core::fromU16(std::u16string(1, static_cast<char16_t>(codePoint))));
    return t;
}

}

HTMLEntityTable const& htmlLowerCaseLetterEntities()
{
    // 0xF7 is skipped because it is the division sign and not a letter.
    static HTMLEntityTable const table
        = letters({ { "agrave", 0xE0 }, { "aacute", 0xE1 }, { "acirc", 0xE2 }, { "atilde", 0xE3 }, { "auml", 0xE4 },
            { "aring", 0xE5 }, { "aelig", 0xE6 }, { "ccedil", 0xE7 }, { "egrave", 0xE8 }, { "eacute", 0xE9 },
            { "ecirc", 0xEA }, { "euml", 0xEB }, { "igrave", 0xEC }, { "iacute", 0xED }, { "icirc", 0xEE },
            { "iuml", 0xEF }, { "eth", 0xF0 }, { "ntilde", 0xF1 }, { "ograve", 0xF2 }, { "oacute", 0xF3 },
            { "ocirc", 0xF4 }, { "otilde", 0xF5 }, { "ouml", 0xF6 }, { "oslash", 0xF8 }, { "ugrave", 0xF9 },
            { "uacute", 0xFA }, { "ucirc", 0xFB }, { "uuml", 0xFC }, { "yacute", 0xFD }, { "yuml", 0xFF } });
    return table;
}

HTMLEntityTable const& htmlUpperCaseLetterEntities()
{
    // Names differ by case, so "&Eacute;" and "&eacute;" need their own entries. The sharp s,
    // "szlig", is in this table, so the lower case pass leaves it alone.
    static HTMLEntityTable const table
        = letters({ { "Agrave", 0xC0 }, { "Aacute", 0xC1 }, { "Acirc", 0xC2 }, { "Atilde", 0xC3 }, { "Auml", 0xC4 },
            { "Aring", 0xC5 }, { "AElig", 0xC6 }, { "Ccedil", 0xC7 }, { "Egrave", 0xC8 }, { "Eacute", 0xC9 },
            { "Ecirc", 0xCA }, { "Euml", 0xCB }, { "Igrave", 0xCC }, { "Iacute", 0xCD }, { "Icirc", 0xCE },
            { "Iuml", 0xCF }, { "ETH", 0xD0 }, { "Ntilde", 0xD1 }, { "Ograve", 0xD2 }, { "Oacute", 0xD3 },
            { "Ocirc", 0xD4 }, { "Otilde", 0xD5 }, { "Ouml", 0xD6 }, { "Oslash", 0xD8 }, { "Ugrave", 0xD9 },
            { "Uacute", 0xDA }, { "Ucirc", 0xDB }, { "Uuml", 0xDC }, { "Yacute", 0xDD }, { "szlig", 0xDF } });
    return table;
}

std::string stringByUnescapingHTMLEntitiesPunctuation(std::string_view text)
{
    return unescapeCharacters(htmlPunctuationEntities(), text);
}

std::string stringByUnescapingHTMLEntitiesLowerCaseCharacters(std::string_view text)
{
    return unescapeCharacters(htmlLowerCaseLetterEntities(), text);
}

std::string stringByUnescapingHTMLEntitiesUpperCaseCharacters(std::string_view text)
{
    return unescapeCharacters(htmlUpperCaseLetterEntities(), text);
}

std::string stringByUnescapingHTMLEntities(std::string_view text)
{
    // The innermost call runs first. Punctuation turns "&amp;eacute;" into "&eacute;", which the
    // lower case pass then turns into "é".
    return stringByUnescapingHTMLEntitiesUpperCaseCharacters(
        stringByUnescapingHTMLEntitiesLowerCaseCharacters(stringByUnescapingHTMLEntitiesPunctuation(text)));
}

namespace {

// One row of the name table. The views point at string data that must outlive the table, as
// literals do.
struct NamedReference {
    std::string_view name; // without its ";"
    std::string_view characters;
    // True for the legacy names, which count even without the closing ";".
    bool semicolonOptional;
};

// Sorted by name.
constexpr NamedReference namedReferences[] = {
#include "text/HTMLNamedReferences.inc"
};

// Runs at compile time, so the two limits below follow the table when it changes.
constexpr std::size_t longestName(bool legacyOnly)
{
    std::size_t longest = 0;
    for (auto const& reference : namedReferences)
        if (!legacyOnly || reference.semicolonOptional)
            longest = std::max(longest, reference.name.size());
    return longest;
}

// Caps how far the reader scans for a name, so a long run of letters after "&" costs a bounded
// amount of work.
constexpr std::size_t longestNamedReference = longestName(false);
constexpr std::size_t longestLegacyReference = longestName(true);

NamedReference const* findNamedReference(std::string_view name)
{
    auto const* end = std::end(namedReferences);
    // A binary search, which gives wrong answers unless the table is sorted by the bytes of the
    // names. The match is exact and minds case.
    auto const* found = std::lower_bound(std::begin(namedReferences), end, name,
        [](NamedReference const& reference, std::string_view key) { return reference.name < key; });
    return found != end && found->name == name ? found : nullptr;
}

bool isAsciiAlphanumeric(char c)
{
    // The cast keeps negative char values out of isalnum, where they are undefined. The 0x80 test
    // drops bytes that some locales count as letters.
    return std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
}

// What the standard reads the code points 0x80 to 0x9F as: the characters
// of Windows-1252 there, or 0 where it keeps the code point.
constexpr std::array<char16_t, 32> windows1252 = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
    0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

// Reads a decimal or hexadecimal reference. The caller has already checked that text starts with
// "&#". Once there is a digit this gives a result, with U+FFFD for a number that is no valid
// character.
std::optional<HTMLCharacterReference> readNumericReference(std::string_view text)
{
    std::size_t at = 2; // past "&#"
    bool hexadecimal = at < text.size() && (text[at] == 'x' || text[at] == 'X');
    if (hexadecimal)
        ++at;
    std::size_t digits = at;
    while (at < text.size()
        && (hexadecimal ? std::isxdigit(static_cast<unsigned char>(text[at]))
                        : std::isdigit(static_cast<unsigned char>(text[at]))))
        ++at;
    if (at == digits)
        return std::nullopt; // "&#" or "&#x" with no digits is text
    std::uint32_t value = 0;
    // The digits start after the "x", as from_chars takes no prefix. A number too large for 32
    // bits sets error and ends as U+FFFD.
    auto [end, error] = std::from_chars(text.data() + digits, text.data() + at, value, hexadecimal ? 16 : 10);
    (void)end;
    char32_t codePoint = value;
    // Zero, values above the Unicode limit and surrogates can't stand as characters, so they are
    // replaced.
    if (error != std::errc() || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        codePoint = 0xFFFD;
    else if (value >= 0x80 && value <= 0x9F && windows1252[value - 0x80])
        codePoint = windows1252[value - 0x80];
    // The ";" is optional but belongs to the reference when present: "&#65;" takes 5 bytes and
    // "&#65" takes 4.
    if (at < text.size() && text[at] == ';')
        ++at;
    HTMLCharacterReference reference { at, {} };
    core::appendUtf8(reference.characters, codePoint);
    return reference;
}

}

std::optional<HTMLCharacterReference> readHTMLCharacterReference(std::string_view text, bool inAttribute)
{
    if (text.size() < 2 || text[0] != '&')
        return std::nullopt;
    if (text[1] == '#')
        return readNumericReference(text);
    // run counts the "&" too, so the name has run - 1 letters. For "&eacute;" run stops at 7, the
    // name is "eacute" and 8 bytes are taken.
    std::size_t run = 1;
    while (run < text.size() && run <= longestNamedReference && isAsciiAlphanumeric(text[run]))
        ++run;
    std::string_view letters = text.substr(1, run - 1);
    if (run < text.size() && text[run] == ';')
        if (auto const* found = findNamedReference(letters))
            return HTMLCharacterReference { run + 1, std::string(found->characters) };
    // Otherwise the longest legacy name the letters begin with, which needs no ";".
    for (std::size_t length = std::min(letters.size(), longestLegacyReference); length >= 2; --length) {
        auto const* found = findNamedReference(letters.substr(0, length));
        if (!found || !found->semicolonOptional)
            continue;
        // The end of the text counts as '\0', which is neither "=" nor alphanumeric, so a legacy
        // name there is decoded even in an attribute.
        char next = 1 + length < text.size() ? text[1 + length] : '\0';
        // Shorter prefixes need no try: they would be followed by a letter or digit of this same
        // name.
        if (inAttribute && (next == '=' || isAsciiAlphanumeric(next)))
            return std::nullopt;
        return HTMLCharacterReference { 1 + length, std::string(found->characters) };
    }
    return std::nullopt;
}
