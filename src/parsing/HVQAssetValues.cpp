#include "parsing/HVQAssetValues.h"

#include "foundation/DictionaryAdditions.h"
#include "platform/core/Strings.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <iterator>

namespace asset_values {

std::optional<std::int64_t> idFromNumber(core::Value const* number)
{
    if (!number || !number->isNumber())
        return std::nullopt;
    if (!number->isReal())
        return number->integerValue();
    double value = number->doubleValue();
    // 2^63 itself is out of range; -2^63 is in.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> idForKey(core::Value const& dictionary, std::string_view key)
{
    return idFromNumber(numberForKey(dictionary, key));
}

std::string decimalString(core::Value const& number)
{
    if (!number.isNumber())
        return {};
    if (!number.isReal())
        return fmt::format("{}", number.integerValue());
    double value = number.doubleValue();
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return fmt::format("{}", static_cast<std::int64_t>(value));
    return fmt::format("{}", value);
}

bool isDecimalStringOf(std::string_view text, core::Value const& number)
{
    if (!number.isNumber())
        return text.empty();
    std::int64_t whole = 0;
    if (!number.isReal()) {
        whole = number.integerValue();
    } else {
        double value = number.doubleValue();
        if (!(std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15))
            return decimalString(number) == text;
        whole = static_cast<std::int64_t>(value);
    }
    char digits[24];
    auto const written = std::to_chars(std::begin(digits), std::end(digits), whole);
    return std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)) == text;
}

std::uint32_t stringHash(std::string_view text)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

std::optional<std::int64_t> idFromString(std::string_view text)
{
    bool digitsOnly = true;
    for (char c : text) {
        if (c < '0' || c > '9') {
            digitsOnly = false;
            break;
        }
    }
    if (!digitsOnly)
        return static_cast<std::int64_t>(stringHash(text));
    std::int64_t value = 0;
    for (char c : text) {
        int digit = c - '0';
        if (value > (INT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

bool rawBoolValue(core::Value const* value)
{
    if (!value)
        return false;
    if (value->isNumber())
        return value->boolValue();
    if (auto const* text = value->asString())
        return core::boolValue(*text);
    return false;
}

bool numberIsTrue(core::Value const* number) { return number && number->isNumber() && number->boolValue(); }

std::string string(core::Value const& dictionary, std::string_view key)
{
    auto const* value = stringForKey(dictionary, key);
    return value ? std::string(*value) : std::string();
}

std::string string(core::Dictionary const& dictionary, std::string_view key)
{
    auto const* value = stringForKey(dictionary, key);
    return value ? std::string(*value) : std::string();
}

std::string_view stringView(core::Value const& dictionary, std::string_view key)
{
    auto const* value = stringForKey(dictionary, key);
    return value ? std::string_view(*value) : std::string_view();
}

}
