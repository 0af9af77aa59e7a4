/*
 * Searches, cuts and cleans UTF-8 text. Functions that take or return positions convert to UTF-16
 * first, work on code units and convert the result back, so their ranges can be passed from one to
 * another. Plain containment, file names and the digit test work on the bytes directly. The three
 * title and entity cleaners share replacingIgnoringCase, and the pointer overloads check for null
 * before they call the view versions.
 */
#include "foundation/StringAdditions.h"

#include <algorithm>

namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point ending just before index (a surrogate pair counts whole).
char32_t codePointBefore(std::u16string_view text, std::size_t index)
{
    // Index must be from 1 to the text's length. The pair D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600; a surrogate without its partner is returned as it stands.
    char16_t last = text[index - 1];
    if (isLowSurrogate(last) && index >= 2 && isHighSurrogate(text[index - 2]))
        return 0x10000 + ((static_cast<char32_t>(text[index - 2]) - 0xD800) << 10) + (last - 0xDC00);
    return last;
}

std::string replacingIgnoringCase(std::string_view text, std::u16string_view target, std::u16string_view replacement)
{
    std::u16string units = core::toU16(text);
    auto ranges = core::rangesOf(units, target, core::SearchOptions { .caseInsensitive = true });
    // Without a match the original bytes are returned, with no round trip through UTF-16.
    if (ranges.empty())
        return std::string(text);
    std::u16string result;
    result.reserve(units.size());
    std::size_t position = 0;
    for (auto const& range : ranges) {
        // Copies the gap before the match, which relies on ranges that ascend without overlap, as
        // the unsigned difference would wrap otherwise. In "a&AMP;b" the match is {1, 5}: "a" is
        // copied, "&" added, and position becomes 6. Replaced text is not searched again, so
        // "&amp;amp;" becomes "&amp;".
        result.append(units, position, range.location - position);
        result.append(replacement);
        position = range.end();
    }
    result.append(units, position);
    return core::fromU16(result);
}

bool isParagraphSeparator(char16_t unit) { return unit == u'\n' || unit == u'\r' || unit == 0x0085 || unit == 0x2029; }

}

bool containsCaseInsensitiveSubstring(std::string_view text, std::string_view part)
{
    if (text.empty() || part.empty())
        return false;
    return core::contains(text, part, core::SearchOptions { .caseInsensitive = true });
}

bool containsCaseInsensitiveSubstring(std::string_view text, std::string const* part)
{
    return part && containsCaseInsensitiveSubstring(text, std::string_view(*part));
}

bool isEqualToCaseInsensitiveString(std::string_view a, std::string_view b)
{
    // Identical bytes settle the answer without building two lower-cased copies.
    return a == b || core::lowercased(a) == core::lowercased(b);
}

bool isEqualToCaseInsensitiveString(std::string const* a, std::string const* b)
{
    return a && b && isEqualToCaseInsensitiveString(std::string_view(*a), std::string_view(*b));
}

bool containsSubstring(std::string_view text, std::string_view part)
{
    return !part.empty() && text.find(part) != std::string_view::npos;
}

bool containsSubstring(std::string_view text, std::string const* part)
{
    return part && containsSubstring(text, std::string_view(*part));
}

std::string hvqFilename(std::string_view text)
{
    std::string name;
    name.reserve(text.size());
    for (char c : text) {
        if (c != '/' && c != ':')
            name.push_back(c);
    }
    return name;
}

std::string substringWithRangeSafe(std::string_view text, core::Range range)
{
    std::u16string units = core::toU16(text);
    if (range.location >= units.size())
        return {};
    // Comparing the length with what is left, instead of adding it to the location, keeps a huge
    // length from overflowing. For "hello" and {3, 10}, 2 units are left and the result is "lo".
    std::size_t available = units.size() - range.location;
    return core::fromU16(std::u16string_view(units).substr(range.location, std::min(range.length, available)));
}

std::string substringToIndexSafe(std::string_view text, std::size_t index)
{
    std::u16string units = core::toU16(text);
    if (index >= units.size())
        return std::string(text);
    return core::fromU16(std::u16string_view(units).substr(0, index));
}

std::string substringFromIndexSafe(std::string_view text, std::size_t index)
{
    std::u16string units = core::toU16(text);
    if (index >= units.size())
        return {};
    return core::fromU16(std::u16string_view(units).substr(index));
}

core::Range fullRange(std::string_view text) { return core::Range { 0, core::u16Length(text) }; }

std::vector<core::Range> paragraphRanges(std::string_view text)
{
    std::u16string units = core::toU16(text);
    std::vector<core::Range> ranges;
    std::size_t start = 0;
    std::size_t i = 0;
    // Each terminator closes a range, even an empty one: "a\n\nb" gives {0, 1}, {2, 0} and {3, 1}.
    // Text after the last terminator gets its range below the loop, so a final line break adds no
    // empty paragraph.
    while (i < units.size()) {
        if (!isParagraphSeparator(units[i])) {
            ++i;
            continue;
        }
        ranges.push_back(core::Range { start, i - start });
        // "\r\n" ends one paragraph, not two.
        i += (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') ? 2 : 1;
        start = i;
    }
    if (start < units.size())
        ranges.push_back(core::Range { start, units.size() - start });
    return ranges;
}

std::string stripCharactersInSet(std::string_view text, core::CharacterSet const& set)
{
    std::u16string units = core::toU16(text);
    std::u16string kept;
    kept.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t codePoint = units[i];
        std::size_t width = 1;
        // A surrogate pair is tested as one code point and kept or dropped whole, so stripping
        // never leaves half a character of a valid pair.
        if (isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            codePoint = codePointBefore(units, i + 2);
            width = 2;
        }
        if (!set.contains(codePoint))
            kept.append(units, i, width);
        // The loop's own increment adds the last step.
        i += width - 1;
    }
    return core::fromU16(kept);
}

bool rangeBeginsAtWordBoundary(std::string_view text, core::Range range)
{
    std::u16string units = core::toU16(text);
    // Comes before the test for 0, so empty text answers false even at location 0.
    if (range.location >= units.size())
        return false;
    if (range.location == 0)
        return true;
    static core::CharacterSet const alphanumeric = core::CharacterSet::alphanumeric();
    // Looks just at the character before the range: in "foo bar" location 4 follows a space and
    // answers true, 5 follows "b" and answers false.
    return !alphanumeric.contains(codePointBefore(units, range.location));
}

std::string stringByTrimmingHovaquinPageTitle(std::string_view title)
{
    static std::u16string const suffix = core::toU16(std::string(" - ").append(HVQSiteName));
    static core::CharacterSet const whitespace = core::CharacterSet::whitespaceAndNewline();
    // The site name is removed wherever it occurs, not just at the end. Trimming comes last
    // because the removal can leave white space at the edges.
    return core::trimmed(replacingIgnoringCase(title, suffix, u""), whitespace);
}

std::string stringByReplacingEncodedAmpersands(std::string_view text)
{
    return replacingIgnoringCase(text, u"&amp;", u"&");
}

std::string stringByReplacingEncodedNBSPs(std::string_view text)
{
    return replacingIgnoringCase(text, u"&nbsp;", u" ");
}

bool isNumeric(std::string_view text)
{
    // A sign, a decimal point or a digit of another script answers false, so "-5" and "1.5" are
    // not numeric.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<core::Range> rangesOfString(std::string_view text, std::string_view search, core::SearchOptions options)
{
    if (search.empty())
        return {};
    // Both strings are converted so that the ranges count UTF-16 units, not bytes.
    return core::rangesOf(core::toU16(text), core::toU16(search), options);
}

bool hasBulletPrefix(std::string_view text) { return text.starts_with("\u2022"); }

void replaceAllOccurrencesOfString(std::string& text, std::string_view target, std::string_view replacement)
{
    if (target.empty())
        return;
    text = core::replacingOccurrences(text, target, replacement);
}
