// Any bytes through the JSON reader. What it reads must be what simdjson's
// DOM reads from the same bytes, value for value (with a repeated key's
// first place and last value), and what it refuses the DOM must refuse
// too; what reads must also write and read back to an equal value.
#include "platform/core/Json.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The DOM's nesting, the root being 1.
std::size_t depthOf(simdjson::dom::element element)
{
    std::size_t deepest = 0;
    if (auto array = element.get_array(); !array.error()) {
        for (auto item : array.value_unsafe())
            deepest = std::max(deepest, depthOf(item));
        return deepest + 1;
    }
    if (auto object = element.get_object(); !object.error()) {
        for (auto field : object.value_unsafe())
            deepest = std::max(deepest, depthOf(field.value));
        return deepest + 1;
    }
    return 0;
}

bool longDigits(std::string_view text)
{
    std::size_t run = 0;
    for (char c : text) {
        run = c >= '0' && c <= '9' ? run + 1 : 0;
        if (run >= 19)
            return true;
    }
    return false;
}

bool sameNumber(core::Value const& value, double expected, bool integer)
{
    if (!value.isNumber() || value.isBoolean() || value.isInteger() != integer)
        return false;
    double const real = value.doubleValue();
    return real == expected && std::signbit(real) == std::signbit(expected);
}

bool same(core::Value const& value, simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::NULL_VALUE:
        return value.isNull();
    case Type::BOOL:
        return value.isBoolean() && value.boolValue() == bool(element.get_bool().value_unsafe());
    case Type::INT64:
        return sameNumber(value, double(element.get_int64().value_unsafe()), true)
            && value.integerValue() == element.get_int64().value_unsafe();
    case Type::UINT64:
        // From 2^63 a Value holds a real.
        return sameNumber(value, double(element.get_uint64().value_unsafe()), false);
    case Type::DOUBLE:
        return sameNumber(value, element.get_double().value_unsafe(), false);
    case Type::STRING:
        return value.isString() && value.stringView() == element.get_string().value_unsafe();
    case Type::ARRAY: {
        auto const* items = value.asArray();
        if (!items)
            return false;
        std::size_t i = 0;
        simdjson::dom::array const array = element.get_array().value_unsafe();
        for (auto item : array) {
            if (i >= items->size() || !same((*items)[i++], item))
                return false;
        }
        return i == items->size();
    }
    case Type::OBJECT: {
        auto const* entries = value.asDictionary();
        if (!entries)
            return false;
        // Keys in the order of their first appearance, each with its last value.
        std::vector<std::string_view> keys;
        std::vector<simdjson::dom::element> values;
        simdjson::dom::object const object = element.get_object().value_unsafe();
        for (auto field : object) {
            std::size_t at = 0;
            while (at < keys.size() && keys[at] != field.key)
                ++at;
            if (at == keys.size()) {
                keys.push_back(field.key);
                values.push_back(field.value);
            } else {
                values[at] = field.value;
            }
        }
        if (keys.size() != entries->size())
            return false;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            auto const& entry = entries->entries()[i];
            if (entry.first != keys[i] || !same(entry.second, values[i]))
                return false;
        }
        return true;
    }
    }
    return false;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    auto parsed = core::Json::parse(bytes);

    // A leading byte-order mark is ours to skip; the DOM refuses it.
    std::string_view text = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? bytes.substr(3) : bytes;
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    auto const error = parser.parse(text.data(), text.size()).get(root);
    if (!error) {
        // Beyond our depth, refused; otherwise the same values.
        if (depthOf(root) > core::Json::maxDepth) {
            if (parsed.ok())
                std::abort();
        } else if (!parsed.ok() || !same(*parsed, root)) {
            std::abort();
        }
    } else if (parsed.ok() && error != simdjson::DEPTH_ERROR
        && !(error == simdjson::NUMBER_ERROR && longDigits(text))) {
        // The DOM's depth is not ours, and integers beyond 64 bits (19
        // digits and more) are ours to read as reals.
        std::abort();
    }

    if (!parsed.ok())
        return 0;
    for (auto options : { core::JsonWriteOptions {}, core::JsonWriteOptions { .pretty = true, .sortKeys = true } }) {
        auto again = core::Json::parse(core::Json::write(*parsed, options));
        if (!again.ok() || !(*again == *parsed))
            std::abort();
    }
    return 0;
}
