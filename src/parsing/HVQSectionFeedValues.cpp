/*
 * Reads typed values out of feed dictionaries and turns number text into numbers. The lookups
 * answer null or false for a value of the wrong kind, so callers can test and use the result in
 * one step. Their pointers refer into the dictionary and must not outlive it. The text readers
 * skip leading white space, take the longest numeric start and ignore the rest, giving 0 when
 * there is none.
 */
#include "parsing/HVQSectionFeedValues.h"

#include "model/HVQKAPIAsset.h"
#include "parsing/HVQAssetValues.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace section_feed_values {

core::String const* string(core::Value const& dictionary, std::string_view key) { return dictionary[key].asString(); }

core::String const* nonEmptyString(core::Value const& dictionary, std::string_view key)
{
    auto const* text = dictionary[key].asString();
    return text && !text->empty() ? text : nullptr;
}

bool flag(core::Value const& dictionary, std::string_view key)
{
    auto const& value = dictionary[key];
    // The type test comes first, so a value that is not a number reads as false.
    return value.isNumber() && value.boolValue();
}

core::Value const* number(core::Value const& dictionary, std::string_view key)
{
    auto const& value = dictionary[key];
    return value.isNumber() ? &value : nullptr;
}

core::Value const* object(core::Value const& dictionary, std::string_view key)
{
    auto const& value = dictionary[key];
    return value.isDictionary() ? &value : nullptr;
}

core::Array const* array(core::Value const& dictionary, std::string_view key) { return dictionary[key].asArray(); }

std::optional<std::int64_t> assetIDFromNumber(core::Value const& number)
{
    // The same reading as the asset documents' ids, so that the two meet.
    return asset_values::idFromNumber(&number);
}

bool assetHasID(HVQKAPIAsset const& asset, core::Value const& number)
{
    auto id = assetIDFromNumber(number);
    // An unreadable id must fail by itself, since two empty optionals would compare equal.
    return id && asset.assetID() == id;
}

namespace {

    std::string_view::size_type skipSpace(std::string_view text)
    {
        std::string_view::size_type i = 0;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
        return i;
    }

    bool isDigit(char c) { return c >= '0' && c <= '9'; }

}

double floatValue(std::string_view text)
{
    // The extent of the number is found by hand before from_chars sees it. " -1.5e2px" passes on
    // "-1.5e2" and gives -150, while "inf", which from_chars would accept, has no digits and gives
    // 0.
    auto start = skipSpace(text);
    auto i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    auto digitsStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    // Catches text with no digits, such as "-" or "."; "5." and ".5" go on.
    if (i == digitsStart || (i == digitsStart + 1 && text[digitsStart] == '.'))
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        auto e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        // The exponent is taken only if a digit follows, so "2e" and "2e+" both read as 2.
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e]))
                ++e;
            i = e;
        }
    }
    // from_chars takes no leading '+'.
    if (text[start] == '+')
        ++start;
    double value = 0;
    auto result = std::from_chars(text.data() + start, text.data() + i, value);
    if (result.ec == std::errc::result_out_of_range)
        return text[start] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (result.ec != std::errc())
        return 0;
    return value;
}

std::int64_t integerValue(std::string_view text)
{
    // Stops at the first character that is not a digit: "3.9" gives 3.
    auto i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate negatively so the smallest value fits.
    std::int64_t value = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size() && isDigit(text[i]); ++i) {
        int digit = text[i] - '0';
        // Tests before multiplying, so nothing overflows. At -922337203685477580 a further 8 just
        // fits and gives the lowest value; for 9 the bound is -922337203685477579, so the result
        // is clamped to the end of the range matching the sign.
        if (value < (lowest + digit) / 10)
            return negative ? lowest : std::numeric_limits<std::int64_t>::max();
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so 9223372036854775808 becomes the maximum.
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

double floatValueForKey(core::Value const& dictionary, std::string_view key)
{
    // Only strings are read; without one the result is 0, the same as for the text "0".
    auto const* text = dictionary[key].asString();
    return text ? floatValue(*text) : 0;
}

std::int64_t integerValueForKey(core::Value const& dictionary, std::string_view key)
{
    auto const* text = dictionary[key].asString();
    return text ? integerValue(*text) : 0;
}

}
