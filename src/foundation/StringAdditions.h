#pragma once

#include "platform/core/CharacterSet.h"
#include "platform/core/Range.h"
#include "platform/core/Strings.h"

#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

// String helpers over UTF-8 text. Ranges and indexes count UTF-16 code units,
// as the platform's strings do: an accented letter is one unit, most emoji
// two. A missing argument (std::string const* nullptr) answers false.

// The site's name as page titles end in it (" - " before it).
inline constexpr std::string_view HVQSiteName = "The Hovaquin";

// Both non-empty and text holds part, ignoring case.
bool containsCaseInsensitiveSubstring(std::string_view text, std::string_view part);
bool containsCaseInsensitiveSubstring(std::string_view text, std::string const* part);
// Equal once both are lower-cased.
bool isEqualToCaseInsensitiveString(std::string_view a, std::string_view b);
bool isEqualToCaseInsensitiveString(std::string const* a, std::string const* b);
// Case-sensitive containment; an empty part is not contained.
bool containsSubstring(std::string_view text, std::string_view part);
bool containsSubstring(std::string_view text, std::string const* part);
// The same for the text of a decoded value (core::Value::asString).
inline bool containsCaseInsensitiveSubstring(std::string_view text, std::pmr::string const* part)
{
    return part && containsCaseInsensitiveSubstring(text, std::string_view(*part));
}
inline bool containsSubstring(std::string_view text, std::pmr::string const* part)
{
    return part && containsSubstring(text, std::string_view(*part));
}

// The cache file name of a URL string: every "/" and ":" removed.
std::string hvqFilename(std::string_view text);

// The part of range that lies inside text; "" when it starts at or past the end.
std::string substringWithRangeSafe(std::string_view text, core::Range range);
// Up to index; the whole text when index lies past its end.
std::string substringToIndexSafe(std::string_view text, std::size_t index);
// From index to the end; "" when index lies past the end.
std::string substringFromIndexSafe(std::string_view text, std::size_t index);
core::Range fullRange(std::string_view text);
// One range per paragraph, without its terminator; none for "".
std::vector<core::Range> paragraphRanges(std::string_view text);
std::string stripCharactersInSet(std::string_view text, core::CharacterSet const& set);
// Whether range starts a word: not at or past the end, and at the start or
// after a character that is not alphanumeric.
bool rangeBeginsAtWordBoundary(std::string_view text, core::Range range);
// Without any " - " + site name (ignoring case), then trimmed of white space
// and line breaks.
std::string stringByTrimmingHovaquinPageTitle(std::string_view title);
// "&amp;" to "&", ignoring case.
std::string stringByReplacingEncodedAmpersands(std::string_view text);
// "&nbsp;" to a space, ignoring case.
std::string stringByReplacingEncodedNBSPs(std::string_view text);

// No character outside 0-9; "" is numeric.
bool isNumeric(std::string_view text);
// Every occurrence, left to right without overlap (with options.regex, of a
// pattern); none for an empty search string.
std::vector<core::Range> rangesOfString(
    std::string_view text, std::string_view search, core::SearchOptions options = {});
// Starts with the bullet U+2022.
bool hasBulletPrefix(std::string_view text);

// Replaces every occurrence of target in place; an empty target changes nothing.
void replaceAllOccurrencesOfString(std::string& text, std::string_view target, std::string_view replacement);
