#pragma once

#include "platform/core/CharacterSet.h"
#include "platform/core/Range.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// UTF-8 <-> UTF-16. Malformed input (bad UTF-8, lone surrogates) becomes
// U+FFFD, one per maximal bad subsequence; nothing throws.
std::u16string toU16(std::string_view utf8);
std::string fromU16(std::u16string_view utf16);
// The length the platform gives a string: UTF-16 code units.
std::size_t u16Length(std::string_view utf8);
// Appends one code point (a scalar value the caller has checked) as UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

struct SearchOptions {
    // Simple one-to-one case folding: accents and widths still count.
    bool caseInsensitive = false;
    // The needle is an ICU regular expression; an invalid one finds nothing.
    bool regex = false;
};

// Negative, zero or positive, comparing simple case folds code point by code point.
int caseInsensitiveCompare(std::u16string_view a, std::u16string_view b);
int caseInsensitiveCompare(std::string_view a, std::string_view b);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The first match, or Range::notFound(). An empty needle finds nothing.
Range rangeOf(std::u16string_view haystack, std::u16string_view needle, SearchOptions options = {});
// Every match, left to right, not overlapping.
std::vector<Range> rangesOf(std::u16string_view haystack, std::u16string_view needle, SearchOptions options = {});
bool contains(std::string_view haystack, std::string_view needle, SearchOptions options = {});

std::u16string trimmed(std::u16string_view text, CharacterSet const& set);
std::string trimmed(std::string_view utf8, CharacterSet const& set);

// The platform's reading of numbers in strings: leading white space is
// skipped, the longest numeric prefix read, 0 when there is none.
// integerValue saturates at the 64-bit limits, intValue at the 32-bit ones.
std::int64_t integerValue(std::string_view text);
std::int32_t intValue(std::string_view text);
double doubleValue(std::string_view text);
float floatValue(std::string_view text);
// True on "Y", "y", "T", "t" or a digit 1-9 after white space, a sign and
// leading zeros.
bool boolValue(std::string_view text);

// Full Unicode case mapping, the same in every locale.
std::u16string lowercased(std::u16string_view text);
std::u16string uppercased(std::u16string_view text);
std::string lowercased(std::string_view utf8);
std::string uppercased(std::string_view utf8);

std::string replacingOccurrences(std::string_view text, std::string_view target, std::string_view replacement);
std::vector<std::string> componentsSeparatedBy(std::string_view text, std::string_view separator);

// Text for HTML, inside an element or a quoted attribute: the five
// characters that mean markup become entities, so the text is never markup.
std::string escapedForHTML(std::string_view text);

}
