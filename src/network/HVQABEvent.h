#pragma once

#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <string>

// Something that happened in an A/B session, sent at the next check-in.
class HVQABEvent {
public:
    // Stamped now; members of parameters that JSON cannot carry are left out.
    HVQABEvent(std::string name, core::Value parameters);

    std::string const& name() const { return m_name; }
    core::Date timestamp() const { return m_timestamp; }
    core::Value const& parameters() const { return m_parameters; }
    // {"name", "timestamp" (seconds since 1970), "parameters"}.
    core::Value JSONObject() const;

private:
    std::string m_name;
    core::Date m_timestamp;
    core::Value m_parameters;
};
