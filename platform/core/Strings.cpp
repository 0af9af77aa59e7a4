/*
 * Converts text between UTF-8 and UTF-16 and builds searching, comparing, trimming, case mapping,
 * number reading, splitting and replacing on top. The UTF-8 overloads for comparing, trimming and
 * uppercasing convert with toU16, call the UTF-16 version, and convert back where they return
 * text. Plain substring search, replacing and splitting of UTF-8 stay on the raw bytes. rangeOf,
 * rangesOf and the folding or regex form of contains all end in one search helper, so they agree
 * on what a match is. Nothing is kept between calls except a few function-local statics, built on
 * first use and only read afterwards.
 */
#include "platform/core/Strings.h"

#include "platform/core/ByteScanning.h"
#include "platform/core/RegularExpression.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace core {

namespace {

    // Runs of ASCII, the bulk of article text, go eight bytes or four units at
    // a time.
    constexpr std::uint64_t asciiBytesMask = 0x8080808080808080ull;
    // Tests bits 7 to 15 of each unit, so the result is zero only when all four are below 0x80.
    // The byte mask would not do here: it lets 0x0141 through, since neither of its bytes has the
    // top bit set.
    constexpr std::uint64_t asciiUnitsMask = 0xFF80FF80FF80FF80ull;

    // Copies through memcpy because the callers pass addresses at any offset, which need not be
    // aligned for a 64-bit read. The caller makes sure eight bytes remain.
    std::uint64_t load64(void const* source)
    {
        std::uint64_t word;
        std::memcpy(&word, source, sizeof word);
        return word;
    }

}

// Both conversions size their result first and then write it in place:
// appending a unit at a time costs more than the decoding itself on long
// article bodies.
std::u16string toU16(std::string_view utf8)
{
    // The buffer is exact and the writes below are unchecked, so u16Length has to decode precisely
    // as this loop does. A change to one needs the same change in the other.
    std::u16string out(u16Length(utf8), u'\0');
    char16_t* target = out.data();
    std::int64_t i = 0;
    std::int64_t const length = static_cast<std::int64_t>(utf8.size());
    auto const* bytes = reinterpret_cast<uint8_t const*>(utf8.data());
    while (i < length) {
        // Near the end, fewer than eight bytes remain and the single-byte branch takes over. One
        // non-ASCII byte in the window also sends the whole window there, until i has passed it.
        if (i + 8 <= length && !(load64(bytes + i) & asciiBytesMask)) {
            for (int k = 0; k < 8; ++k)
                target[k] = static_cast<char16_t>(bytes[i + k]);
            target += 8;
            i += 8;
            continue;
        }
        if (bytes[i] < 0x80) {
            *target++ = static_cast<char16_t>(bytes[i++]);
            continue;
        }
        UChar32 c;
        // Moves i past the sequence it read, or past the bad bytes that became U+FFFD, so the loop
        // makes progress on malformed input too.
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        if (c <= 0xFFFF) {
            *target++ = static_cast<char16_t>(c);
        } else {
            *target++ = static_cast<char16_t>(U16_LEAD(c));
            *target++ = static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    return out;
}

// Runs the same walk twice, first to count the bytes and then to write them. Both passes must take
// the same branches, or the second would not fit the string the first one sized.
std::string fromU16(std::u16string_view utf16)
{
    std::int64_t const length = static_cast<std::int64_t>(utf16.size());
    std::size_t bytes = 0;
    for (std::int64_t i = 0; i < length;) {
        if (i + 4 <= length && !(load64(utf16.data() + i) & asciiUnitsMask)) {
            i += 4;
            bytes += 4;
            continue;
        }
        if (utf16[static_cast<std::size_t>(i)] < 0x80) {
            ++i;
            ++bytes;
            continue;
        }
        UChar32 c;
        U16_NEXT_OR_FFFD(utf16.data(), i, length, c);
        // A lone surrogate has become U+FFFD by now and counts as three bytes, the same as the
        // second pass writes for it.
        bytes += static_cast<std::size_t>(U8_LENGTH(c));
    }
    std::string out(bytes, '\0');
    auto* target = reinterpret_cast<uint8_t*>(out.data());
    std::int64_t n = 0;
    for (std::int64_t i = 0; i < length;) {
        if (i + 4 <= length && !(load64(utf16.data() + i) & asciiUnitsMask)) {
            for (int k = 0; k < 4; ++k)
                target[n + k] = static_cast<uint8_t>(utf16[static_cast<std::size_t>(i + k)]);
            n += 4;
            i += 4;
            continue;
        }
        if (utf16[static_cast<std::size_t>(i)] < 0x80) {
            target[n++] = static_cast<uint8_t>(utf16[static_cast<std::size_t>(i++)]);
            continue;
        }
        UChar32 c;
        U16_NEXT_OR_FFFD(utf16.data(), i, length, c);
        // Does no bounds check of its own; the count from the first pass is what keeps n inside
        // the string.
        U8_APPEND_UNSAFE(target, n, c);
    }
    return out;
}

// Picks one to four bytes by the size of c, with six payload bits in each byte after the first.
// U+00E9 takes the second branch: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9. Surrogate
// values are not filtered here, so callers replace them first.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Counts without allocating. Two bytes of "é" add one unit, while a four-byte emoji adds two
// because it needs a surrogate pair in UTF-16.
std::size_t u16Length(std::string_view utf8)
{
    std::size_t units = 0;
    std::int64_t i = 0;
    std::int64_t const length = static_cast<std::int64_t>(utf8.size());
    auto const* bytes = reinterpret_cast<uint8_t const*>(utf8.data());
    while (i < length) {
        if (i + 8 <= length && !(load64(bytes + i) & asciiBytesMask)) {
            i += 8;
            units += 8;
            continue;
        }
        if (bytes[i] < 0x80) {
            ++i;
            ++units;
            continue;
        }
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        units += c > 0xFFFF ? 2 : 1;
    }
    return units;
}

namespace {

    // Maps one code point to exactly one, so "ß" stays "ß" and does not match "SS". That is what
    // lets the matcher compare position by position.
    UChar32 fold(UChar32 c) { return u_foldCase(c, U_FOLD_CASE_DEFAULT); }

    // Next code point at i (advancing i); lone surrogates stand for themselves.
    UChar32 next(std::u16string_view s, std::size_t& i)
    {
        // The caller guarantees i < s.size(); only the second half of a pair is bounds-checked
        // here.
        UChar32 c = s[i++];
        if (U16_IS_LEAD(c) && i < s.size() && U16_IS_TRAIL(s[i]))
            c = U16_GET_SUPPLEMENTARY(c, s[i++]);
        return c;
    }

    // The end of a case-insensitive match of folded needle at start, or npos.
    std::size_t matchFolded(std::u16string_view hay, std::size_t start, std::u32string const& needle)
    {
        std::size_t i = start;
        for (UChar32 want : needle) {
            if (i >= hay.size())
                return std::u16string_view::npos;
            if (fold(next(hay, i)) != want)
                return std::u16string_view::npos;
        }
        // An index into hay, so the caller gets the match length in hay's own units by subtracting
        // start.
        return i;
    }

    // Folds the needle once up front, so matchFolded only has to fold the haystack at each
    // position it tries.
    std::u32string foldAll(std::u16string_view s)
    {
        std::u32string out;
        for (std::size_t i = 0; i < s.size();)
            out.push_back(static_cast<char32_t>(fold(next(s, i))));
        return out;
    }

    // Chooses one of three ways to match: the regex engine, an exact comparison of code units, or
    // a folded comparison of code points. The regex case comes first and passes caseInsensitive on
    // as an engine option. With firstOnly the result holds at most one range.
    std::vector<Range> search(
        std::u16string_view hay, std::u16string_view needle, SearchOptions options, bool firstOnly)
    {
        std::vector<Range> found;
        if (needle.empty())
            return found;
        if (options.regex) {
            RegularExpression::Options regexOptions;
            regexOptions.caseInsensitive = options.caseInsensitive;
            auto expression = RegularExpression::make(needle, regexOptions);
            if (!expression)
                return found;
            if (firstOnly) {
                if (auto match = expression->firstMatch(hay))
                    found.push_back(match->range());
                return found;
            }
            for (auto const& match : expression->matches(hay))
                found.push_back(match.range());
            return found;
        }
        if (!options.caseInsensitive) {
            // Continues after the whole match, so matches never overlap: "aa" in "aaaa" is found
            // at 0 and 2, not at 1. The needle is not empty here, so each step moves forward.
            for (std::size_t at = hay.find(needle); at != std::u16string_view::npos;
                 at = hay.find(needle, at + needle.size())) {
                found.push_back(Range { at, needle.size() });
                if (firstOnly)
                    break;
            }
            return found;
        }
        std::u32string const folded = foldAll(needle);
        for (std::size_t start = 0; start < hay.size();) {
            std::size_t end = matchFolded(hay, start, folded);
            if (end != std::u16string_view::npos) {
                found.push_back(Range { start, end - start });
                if (firstOnly)
                    break;
                // The folded needle has at least one code point, so end is past start and the loop
                // cannot stall.
                start = end;
                continue;
            }
            // Steps by a code point rather than a unit, so no match can begin at the second half
            // of a surrogate pair. The returned value is not needed, only the advance.
            next(hay, start);
        }
        return found;
    }

}

// Decides at the first pair of code points whose folds differ, by numeric value and not by any
// language's sorting rules.
int caseInsensitiveCompare(std::u16string_view a, std::u16string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        UChar32 x = fold(next(a, i));
        UChar32 y = fold(next(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // All shared positions were equal, so the shorter text sorts first: "ab" comes before "ABC".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

int caseInsensitiveCompare(std::string_view a, std::string_view b)
{
    // The converted strings are temporaries that live until the call returns, which is as long as
    // the views on them are used. Malformed bytes take part as U+FFFD.
    return caseInsensitiveCompare(std::u16string_view(toU16(a)), std::u16string_view(toU16(b)));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return caseInsensitiveCompare(a, b) == 0; }

Range rangeOf(std::u16string_view haystack, std::u16string_view needle, SearchOptions options)
{
    auto found = search(haystack, needle, options, true);
    return found.empty() ? Range::notFound() : found.front();
}

std::vector<Range> rangesOf(std::u16string_view haystack, std::u16string_view needle, SearchOptions options)
{
    return search(haystack, needle, options, false);
}

bool contains(std::string_view haystack, std::string_view needle, SearchOptions options)
{
    // Without options the bytes can be searched directly, because a well-formed UTF-8 needle can
    // only match well-formed text at a character boundary. The test for an empty needle is needed
    // since find would report it at 0, while search finds nothing.
    if (!options.caseInsensitive && !options.regex)
        return !needle.empty() && haystack.find(needle) != std::string_view::npos;
    return rangeOf(toU16(haystack), toU16(needle), options).found();
}

// Tests whole code points from both ends, so a pair is either removed or kept complete. Text made
// up entirely of characters in the set moves start to the end, the second loop does not run, and
// the result is empty.
std::u16string trimmed(std::u16string_view text, CharacterSet const& set)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t i = start;
        if (!set.contains(static_cast<char32_t>(next(text, i))))
            break;
        start = i;
    }
    std::size_t end = text.size();
    while (end > start) {
        std::size_t i = end - 1;
        // Going backwards, a trailing surrogate is joined with the lead before it. The i > start
        // check keeps this from reaching into what the first loop has already handled.
        if (U16_IS_TRAIL(text[i]) && i > start && U16_IS_LEAD(text[i - 1]))
            --i;
        std::size_t probe = i;
        if (!set.contains(static_cast<char32_t>(next(text, probe))))
            break;
        end = i;
    }
    return std::u16string(text.substr(start, end - start));
}

std::string trimmed(std::string_view utf8, CharacterSet const& set)
{
    return fromU16(trimmed(std::u16string_view(toU16(utf8)), set));
}

namespace {

    // Skips the platform's white space (newlines included) at the front.
    std::string_view skipSpace(std::string_view text)
    {
        static CharacterSet const space = CharacterSet::whitespaceAndNewline();
        std::size_t i = 0;
        while (i < text.size()) {
            std::int64_t j = static_cast<std::int64_t>(i);
            UChar32 c;
            U8_NEXT_OR_FFFD(text.data(), j, static_cast<std::int64_t>(text.size()), c);
            if (!space.contains(static_cast<char32_t>(c)))
                break;
            i = static_cast<std::size_t>(j);
        }
        // A view into the caller's text, not a copy, so it is valid only as long as that text is.
        return text.substr(i);
    }

    bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Reads an optional sign and then digits up to the first other character, so "12abc" gives 12
    // and text without digits gives 0.
    template<typename T> T readInteger(std::string_view text, T low, T high)
    {
        text = skipSpace(text);
        bool negative = false;
        std::size_t i = 0;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        // Accumulate negatively so the most negative value fits.
        T value = 0;
        bool saturated = false;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            if (saturated)
                continue;
            T digit = static_cast<T>(text[i] - '0');
            // Checks before multiplying, so value * 10 - digit never overflows. For 32 bits with
            // value -214748364, digit 8 gives a limit of -214748364 and is accepted, reaching the
            // minimum; digit 9 gives -214748363 and saturates.
            if (value < (low + digit) / 10) {
                saturated = true;
                continue;
            }
            value = static_cast<T>(value * 10 - digit);
        }
        if (saturated)
            return negative ? low : high;
        if (negative)
            return value;
        // The minimum has no positive counterpart, so negating it would overflow. "2147483648"
        // read as 32 bits accumulates to -2147483648, which is below -high, and returns
        // 2147483647.
        return value < -high ? high : static_cast<T>(-value);
    }

}

std::int64_t integerValue(std::string_view text) { return readInteger<std::int64_t>(text, INT64_MIN, INT64_MAX); }

std::int32_t intValue(std::string_view text) { return readInteger<std::int32_t>(text, INT32_MIN, INT32_MAX); }

double doubleValue(std::string_view text)
{
    text = skipSpace(text);
    // Take the longest prefix of the form [sign] digits [. digits] [e [sign] digits],
    // so strtod's hexadecimal, "inf" and "nan" forms never apply.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissaDigits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++mantissaDigits;
    if (i < text.size() && text[i] == '.') {
        std::size_t dot = i++;
        std::size_t fraction = 0;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++fraction;
        mantissaDigits += fraction;
        // A dot with no digits on either side is not part of a number. "5." and ".5" both pass,
        // since one side is enough.
        if (fraction == 0 && mantissaDigits == 0)
            i = dot;
    }
    if (mantissaDigits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead with j and commits to i only once a digit follows, so "1e" and "1e+" are
        // read as 1.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    // Fixes the decimal separator as a dot, whatever locale the process has set. Created once and
    // kept for later calls.
    static locale_t const cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // strtod_l needs a terminating zero, which a view does not promise, and the copy also ends the
    // input at the checked prefix.
    std::string prefix(text.substr(0, i));
    return strtod_l(prefix.c_str(), nullptr, cLocale);
}

float floatValue(std::string_view text)
{
    double value = doubleValue(text);
    // Compares against the largest finite float, because converting a double beyond the float
    // range is undefined. "1e39" becomes infinity and "-1e39" negative infinity; a value that is
    // already infinite goes through the cast.
    if (std::isfinite(value) && std::fabs(value) > 3.4028234663852886e38)
        return value > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(value);
}

// Only the first character after the zeros decides: "-007" and "yellow" are true, "no" and "000"
// are false.
bool boolValue(std::string_view text)
{
    text = skipSpace(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i >= text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

namespace {

    template<typename Mapper> std::u16string mapCase(std::u16string_view text, Mapper mapper)
    {
        // ICU takes 32-bit lengths and case mapping can lengthen text, hence the margin below
        // INT32_MAX. Longer text comes back unmapped.
        if (text.empty() || text.size() > static_cast<std::size_t>(INT32_MAX / 3))
            return std::u16string(text);
        // The spare units absorb a little growth, such as "ß" becoming "SS", without needing the
        // second attempt.
        std::u16string out(text.size() + 8, u'\0');
        for (int attempt = 0; attempt < 2; ++attempt) {
            UErrorCode status = U_ZERO_ERROR;
            // "" is the root locale: the same mapping everywhere.
            int32_t length = mapper(out.data(), static_cast<int32_t>(out.size()), text.data(),
                static_cast<int32_t>(text.size()), "", &status);
            if (status == U_BUFFER_OVERFLOW_ERROR) {
                // On overflow ICU reports the full length it needs, so the second attempt has
                // exactly enough room. A result that fills the buffer with no terminator is only a
                // warning, which U_FAILURE does not count.
                out.assign(static_cast<std::size_t>(length), u'\0');
                continue;
            }
            if (U_FAILURE(status))
                return std::u16string(text);
            out.resize(static_cast<std::size_t>(length));
            return out;
        }
        return std::u16string(text);
    }

}

std::u16string lowercased(std::u16string_view text) { return mapCase(text, u_strToLower); }

std::u16string uppercased(std::u16string_view text) { return mapCase(text, u_strToUpper); }

namespace {

    // The root locale's case map; ICU's mapping functions only read it, from any thread.
    UCaseMap const* rootCaseMap()
    {
        // Opened once and never closed, as callers hold the pointer with no ownership. A failed
        // open leaves it null for good, and lowercasing then goes through UTF-16.
        static UCaseMap* const map = [] {
            UErrorCode status = U_ZERO_ERROR;
            UCaseMap* made = ucasemap_open("", 0, &status);
            return U_SUCCESS(status) ? made : nullptr;
        }();
        return map;
    }

}

// Search folds every article's fields at each keystroke. Mapped in UTF-8
// directly, for as many instructions, with no UTF-16 copies to fill and read
// back, a keystroke over the demo paper took 1.7-2.4 ms instead of 3.5-5.4.
// Ill-formed text still takes that trip, which replaces what it cannot read.
std::string lowercased(std::string_view utf8)
{
    auto const* map = rootCaseMap();
    if (map && utf8.size() <= static_cast<std::size_t>(INT32_MAX / 3) && isValidUtf8(utf8)) {
        // Lowercasing can also grow in bytes: "İ" takes two and becomes "i" plus a combining dot,
        // three in all. The retry works as in mapCase.
        std::string out(utf8.size() + 8, '\0');
        for (int attempt = 0; attempt < 2; ++attempt) {
            UErrorCode status = U_ZERO_ERROR;
            int32_t length = ucasemap_utf8ToLower(map, out.data(), static_cast<int32_t>(out.size()), utf8.data(),
                static_cast<int32_t>(utf8.size()), &status);
            if (status == U_BUFFER_OVERFLOW_ERROR) {
                out.assign(static_cast<std::size_t>(length), '\0');
                continue;
            }
            // Leaves the loop for the UTF-16 conversion below instead of returning the text
            // unmapped.
            if (U_FAILURE(status))
                break;
            out.resize(static_cast<std::size_t>(length));
            return out;
        }
    }
    return fromU16(lowercased(std::u16string_view(toU16(utf8))));
}

std::string uppercased(std::string_view utf8) { return fromU16(uppercased(std::u16string_view(toU16(utf8)))); }

// Looks at each input byte once, so the ampersands it writes are not escaped again, but text that
// already holds entities gets escaped a second time. Working on bytes is enough because the five
// characters are ASCII and never occur inside a longer UTF-8 sequence.
std::string escapedForHTML(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string replacingOccurrences(std::string_view text, std::string_view target, std::string_view replacement)
{
    // An empty target would be found at every position without moving from, and the loop would
    // never end.
    if (target.empty())
        return std::string(text);
    std::string out;
    std::size_t from = 0;
    // The search goes on in the original text, so an inserted replacement is never searched
    // itself. Replacing "aa" with "b" in "aaa" gives "ba".
    for (std::size_t at = text.find(target); at != std::string_view::npos; at = text.find(target, from)) {
        out.append(text.substr(from, at - from));
        out.append(replacement);
        from = at + target.size();
    }
    out.append(text.substr(from));
    return out;
}

// Returns one part more than there are separators, keeping empty ones: ",a," split at "," gives
// "", "a" and "". Empty text gives a single empty part.
std::vector<std::string> componentsSeparatedBy(std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, from)) {
        parts.emplace_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    parts.emplace_back(text.substr(from));
    return parts;
}

}
