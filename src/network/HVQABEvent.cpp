#include "network/HVQABEvent.h"

#include "platform/core/Clock.h"
#include "platform/core/Json.h"

namespace {
core::Value JSONSafe(core::Value const& parameters)
{
    core::Dictionary safe;
    if (auto const* dictionary = parameters.asDictionary()) {
        for (auto const& [key, value] : *dictionary) {
            if (core::Json::isValidJSONObject(value))
                safe.set(key, value);
        }
    }
    return core::Value(std::move(safe));
}
}

HVQABEvent::HVQABEvent(std::string name, core::Value parameters)
    : m_name(std::move(name))
    , m_timestamp(core::Clock::now())
    , m_parameters(JSONSafe(parameters))
{
}

core::Value HVQABEvent::JSONObject() const
{
    return core::Value::dictionary({
        { "name", m_name },
        { "timestamp", m_timestamp.timeIntervalSince1970() },
        { "parameters", m_parameters },
    });
}
