/*
 * Helpers for archiving values that may be absent. The encoders leave out the key when there is
 * nothing to write, and the decoders turn a value of the wrong type into an empty result instead
 * of failing.
 */
#include "model/HVQModelObject.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace model_coding {

void encodeOptionalInteger(core::KeyedArchiver& coder, std::string_view key, std::optional<std::int64_t> const& value)
{
    // A held 0 is written and an empty optional is not, which keeps the two apart on reading.
    if (value)
        coder.encodeInt64(key, *value);
}

void encodeOptionalDouble(core::KeyedArchiver& coder, std::string_view key, std::optional<double> const& value)
{
    if (value)
        coder.encodeDouble(key, *value);
}

void encodeOptionalBool(core::KeyedArchiver& coder, std::string_view key, std::optional<bool> const& value)
{
    if (value)
        coder.encodeBool(key, *value);
}

void encodeOptionalDate(core::KeyedArchiver& coder, std::string_view key, std::optional<core::Date> const& value)
{
    if (value)
        coder.encodeDate(key, *value);
}

void encodeValueIfAny(core::KeyedArchiver& coder, std::string_view key, core::Value const& value)
{
    if (!value.isNull())
        coder.encodeValue(key, value);
}

std::optional<std::int64_t> decodeOptionalInteger(core::KeyedUnarchiver& coder, std::string_view key)
{
    core::Value value = coder.decodeValue(key);
    // Read as a general value first because a plain integer result could not tell a stored 0 from
    // no number at all.
    if (!value.isNumber())
        return std::nullopt;
    return value.integerValue();
}

std::optional<double> decodeOptionalDouble(core::KeyedUnarchiver& coder, std::string_view key)
{
    core::Value value = coder.decodeValue(key);
    if (!value.isNumber())
        return std::nullopt;
    return value.doubleValue();
}

std::optional<bool> decodeOptionalBool(core::KeyedUnarchiver& coder, std::string_view key)
{
    core::Value value = coder.decodeValue(key);
    // Tests for a number here too: the round trip relies on core::Value counting an archived bool
    // as one.
    if (!value.isNumber())
        return std::nullopt;
    return value.boolValue();
}

std::string decodeString(core::KeyedUnarchiver& coder, std::string_view key)
{
    // Absent and empty strings become the same here; callers that must tell them apart need the
    // coder's own optional.
    return coder.decodeString(key).value_or(std::string());
}

core::Value decodeDictionary(core::KeyedUnarchiver& coder, std::string_view key)
{
    core::Value value = coder.decodeValue(key);
    // An array or a string under this key gives a null value, so callers see either a dictionary
    // or null.
    return value.isDictionary() ? value : core::Value();
}

core::Value decodeArray(core::KeyedUnarchiver& coder, std::string_view key)
{
    core::Value value = coder.decodeValue(key);
    return value.isArray() ? value : core::Value();
}

}
