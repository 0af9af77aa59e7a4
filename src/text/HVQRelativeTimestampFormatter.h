#pragma once

#include "platform/core/Calendar.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Locale.h"
#include "platform/core/TimeZone.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace core {
class DispatchQueue;
}

// Compact ages for list rows: "Just Now", "5m ago", "3h ago", then the month
// and day (and year when it differs).
class HVQRelativeTimestampFormatter {
public:
    // Without a calendar, the device's current calendar at each use.
    explicit HVQRelativeTimestampFormatter(std::optional<core::Calendar> calendar = std::nullopt);

    // None when a date is missing or the date is later than the comparison date.
    std::optional<std::string> pastRelativeTimestampStringFromDate(
        std::optional<core::Date> date, std::optional<core::Date> comparisonDate) const;
    static std::optional<std::string> pastRelativeTimestampStringFromDate(std::optional<core::Date> date);

    // One formatter per asking class, template, locale and zone, made once
    // and shared; only the access queue touches the cache.
    static std::shared_ptr<core::DateFormatter> dateFormatterWithFormatTemplateString(
        std::string_view formatTemplate, core::Locale const& locale, core::TimeZone const& zone);
    // Serial: the one owner of the date formatter cache.
    static core::DispatchQueue& dateFormatterAccessQueue();

    core::Calendar calendar() const;
    void setCalendar(std::optional<core::Calendar> calendar) { m_calendar = std::move(calendar); }
    // The calendar's locale: the device's.
    core::Locale locale() const { return core::Locale::current(); }

private:
    std::optional<core::Calendar> m_calendar;
};
