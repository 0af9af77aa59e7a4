/*
 * Looks values up in decoded dictionaries by key and wanted type, and makes cleaned copies of
 * them. The typed readers share one check, which turns a missing key, a null or a wrong type into
 * a null pointer and logs only the wrong type. The overloads that take a Value first see whether
 * it holds a dictionary, then hand over to the Dictionary ones. The copying functions leave their
 * source untouched, and null replacement walks nested containers by mutual recursion.
 */
#include "foundation/DictionaryAdditions.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <fmt/format.h>

namespace {

// Text for typedValue's log line: strings, numbers and dates are written out, while a container
// gives just its type name and size, which keeps a large feed out of the log.
std::string describe(core::Value const& value)
{
    switch (value.type()) {
    case core::Value::Type::String:
        return std::string(*value.asString());
    case core::Value::Type::Number:
        if (value.isReal())
            return fmt::format("{}", value.doubleValue());
        return fmt::format("{}", value.integerValue());
    case core::Value::Type::Date:
        return fmt::format("date {}", value.asDate()->timeIntervalSince1970());
    default:
        return fmt::format("{} of {} elements", core::typeName(value.type()), value.size());
    }
}

// The value under key when it has the wanted type; a present value of
// another type (but not null) is logged, since it points at a feed that
// changed its shape.
core::Value const* typedValue(core::Dictionary const& dictionary, std::string_view key, core::Value::Type wanted)
{
    auto const* value = dictionary.find(key);
    // Null is tested before the type, so that it counts as absent without a log line.
    if (!value || value->isNull())
        return nullptr;
    if (value->type() != wanted) {
        core::log::info("Object: {} is not of class {} and therefore will not be returned", describe(*value),
            core::typeName(wanted));
        return nullptr;
    }
    return value;
}

// Nested dictionaries go through the public function, which calls back here for each value, so {a:
// [null, {b: null}]} becomes {a: ["", {b: ""}]}.
core::Value replacingNulls(core::Value const& value)
{
    if (value.isNull())
        return core::Value(std::string());
    if (auto const* dictionary = value.asDictionary())
        return core::Value(dictionaryByReplacingNullsWithEmptyStrings(*dictionary));
    if (auto const* array = value.asArray()) {
        core::Array copy;
        copy.reserve(array->size());
        for (auto const& element : *array)
            copy.push_back(replacingNulls(element));
        return core::Value(std::move(copy));
    }
    return value;
}

}

core::String const* stringForKey(core::Dictionary const& dictionary, std::string_view key)
{
    auto const* value = typedValue(dictionary, key, core::Value::Type::String);
    return value ? value->asString() : nullptr;
}

core::String const* stringForKey(core::Value const& dictionary, std::string_view key)
{
    auto const* d = dictionary.asDictionary();
    // *d is an lvalue, so this picks the const reference overload and not the one deleted for
    // temporaries.
    return d ? stringForKey(*d, key) : nullptr;
}

core::Value const* numberForKey(core::Dictionary const& dictionary, std::string_view key)
{
    return typedValue(dictionary, key, core::Value::Type::Number);
}

core::Value const* numberForKey(core::Value const& dictionary, std::string_view key)
{
    auto const* d = dictionary.asDictionary();
    return d ? numberForKey(*d, key) : nullptr;
}

core::Array const* arrayForKey(core::Dictionary const& dictionary, std::string_view key)
{
    auto const* value = typedValue(dictionary, key, core::Value::Type::Array);
    return value ? value->asArray() : nullptr;
}

core::Array const* arrayForKey(core::Value const& dictionary, std::string_view key)
{
    auto const* d = dictionary.asDictionary();
    return d ? arrayForKey(*d, key) : nullptr;
}

core::Dictionary const* dictionaryForKey(core::Dictionary const& dictionary, std::string_view key)
{
    auto const* value = typedValue(dictionary, key, core::Value::Type::Dictionary);
    return value ? value->asDictionary() : nullptr;
}

core::Dictionary const* dictionaryForKey(core::Value const& dictionary, std::string_view key)
{
    auto const* d = dictionary.asDictionary();
    return d ? dictionaryForKey(*d, key) : nullptr;
}

core::Value const* objectOrNilForKey(core::Dictionary const& dictionary, std::string_view key)
{
    // Goes to find directly: no type is wanted, so nothing can mismatch or be logged.
    auto const* value = dictionary.find(key);
    return value && !value->isNull() ? value : nullptr;
}

core::Value const* objectOrNilForKey(core::Value const& dictionary, std::string_view key)
{
    auto const* d = dictionary.asDictionary();
    return d ? objectOrNilForKey(*d, key) : nullptr;
}

core::Dictionary dictionaryByReplacingNullsWithEmptyStrings(core::Dictionary const& dictionary)
{
    core::Dictionary copy;
    copy.reserve(dictionary.size());
    for (auto const& [key, value] : dictionary)
        copy.append(key, replacingNulls(value));
    return copy;
}

core::Value dictionaryByReplacingNullsWithEmptyStrings(core::Value const& dictionary)
{
    // A value that is not a dictionary comes back as it is: an array keeps its nulls and a lone
    // null stays null.
    return dictionary.isDictionary() ? replacingNulls(dictionary) : dictionary;
}

core::Dictionary safeJSONDictionary(core::Dictionary const& dictionary)
{
    core::Dictionary copy;
    copy.reserve(dictionary.size());
    for (auto const& [key, value] : dictionary) {
        // Each value is judged whole: one date deep inside an array drops that array and its key,
        // and nothing is pruned from within.
        if (core::Json::isValidJSONObject(value))
            copy.append(key, value);
    }
    return copy;
}
