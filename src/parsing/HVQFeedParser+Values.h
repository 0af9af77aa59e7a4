#pragma once

#include "foundation/DictionaryAdditions.h"

#include "platform/core/Strings.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Typed reads of older feed documents shared by the reader's files: a value
// of another JSON type counts as absent.
namespace feed_values {

inline std::string string(core::Value const& document, std::string_view key)
{
    auto const* value = stringForKey(document, key);
    return value ? std::string(*value) : std::string();
}

inline std::optional<std::int64_t> integer(core::Value const& document, std::string_view key)
{
    auto const* value = numberForKey(document, key);
    return value ? std::optional<std::int64_t>(value->integerValue()) : std::nullopt;
}

inline std::optional<double> number(core::Value const& document, std::string_view key)
{
    auto const* value = numberForKey(document, key);
    return value ? std::optional<double>(value->doubleValue()) : std::nullopt;
}

// The truth value of a number; NO when absent.
inline bool flag(core::Value const& document, std::string_view key)
{
    auto const* value = numberForKey(document, key);
    return value && value->boolValue();
}

// A number or a numeric text, as its float value; none for other values.
inline std::optional<double> numberOrNumericText(core::Value const* value)
{
    if (!value)
        return std::nullopt;
    if (value->isNumber())
        return static_cast<double>(static_cast<float>(value->doubleValue()));
    if (auto const* text = value->asString())
        return static_cast<double>(core::floatValue(*text));
    return std::nullopt;
}

// The value under key without a type check; null counts as present.
inline core::Value const* anyValue(core::Value const& document, std::string_view key)
{
    auto const* dictionary = document.asDictionary();
    return dictionary ? dictionary->find(key) : nullptr;
}

}
