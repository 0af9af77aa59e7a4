#pragma once

#include "platform/core/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// A time zone of the tz database, or a fixed offset from GMT. Immutable;
// copies share their data and may be read from any thread.
class TimeZone {
public:
    // "America/New_York", "Europe/London", "GMT", "UTC"; nothing for an unknown name.
    static std::optional<TimeZone> named(std::string_view identifier);
    // Named "GMT+0530" and the like ("GMT" for 0).
    static TimeZone forSecondsFromGMT(int seconds);
    static TimeZone gmt() { return forSecondsFromGMT(0); }
    // The system's zone unless setDefault() chose another.
    static TimeZone defaultZone();
    static void setDefault(TimeZone zone);
    static void resetDefaultForTesting();

    std::string const& identifier() const;
    int secondsFromGMT(Date at) const;
    bool isDaylightSavingTime(Date at) const;

    bool operator==(TimeZone const& other) const { return identifier() == other.identifier(); }

    struct Impl;
    Impl const& impl() const { return *m_impl; }

private:
    explicit TimeZone(std::shared_ptr<Impl const>);
    std::shared_ptr<Impl const> m_impl;
};

}
