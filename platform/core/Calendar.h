#pragma once

#include "platform/core/Date.h"
#include "platform/core/TimeZone.h"

#include <optional>

namespace core {

// Calendar fields; absent ones are not asked for or not set. Months run
// 1-12, weekdays 1 (Sunday) to 7 (Saturday).
struct DateComponents {
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> weekday;

    bool operator==(DateComponents const&) const = default;
};

// The Gregorian calendar in a time zone. "Today" is the Clock's.
class Calendar {
public:
    explicit Calendar(TimeZone zone);
    // In the default time zone.
    static Calendar current();

    TimeZone const& timeZone() const { return m_zone; }
    void setTimeZone(TimeZone zone) { m_zone = std::move(zone); }

    // Every field of the date in this calendar's zone.
    DateComponents components(Date date) const;
    // The date the fields name; absent fields take their smallest value
    // (year 1970 if none). Nothing for fields out of range.
    std::optional<Date> date(DateComponents const& components) const;
    Date startOfDay(Date date) const;
    // Adds each given field (weekday ignored), larger fields first.
    std::optional<Date> adding(DateComponents const& amounts, Date date) const;

    bool isDate(Date a, Date sameDayAs) const;
    bool isDateInToday(Date date) const;
    bool isDateInYesterday(Date date) const;
    bool isDateInTomorrow(Date date) const;

private:
    TimeZone m_zone;
};

}
