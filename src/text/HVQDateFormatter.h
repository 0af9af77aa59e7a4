#pragma once

#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/TimeZone.h"

#include <memory>
#include <optional>
#include <string>

// The when-published strings of articles, comments and the what-you-missed
// strip. The formatters are shared for the life of the process.
class HVQDateFormatter {
public:
    // "h:mm a v" and "MMMM d, y", made once; used from one thread at a time.
    static core::DateFormatter& hoursMinutesMeridianTimezoneFormatter();
    static core::DateFormatter& monthDayYearFormatter();

    static std::optional<std::string> newStringForDate(
        std::optional<core::Date> date, core::TimeZone const& zone, bool numeric);
    static std::optional<std::string> newStringForDate(std::optional<core::Date> date, core::TimeZone const& zone,
        bool numeric, bool supportsShortDate, bool isCapitalized);
    static std::string newStringForWhatYouMissedDate(
        std::optional<core::Date> date, core::TimeZone const& zone, bool isCapitalized);
    static std::string belowOneHourString(double seconds);
    static double daysSinceToday(core::Date date, core::TimeZone const& zone);
    static double daysFrom(core::Date first, core::Date second, core::TimeZone const& zone);
    static std::string newStringForDay(
        std::optional<core::Date> date, core::DateFormatterStyle dateStyle, core::TimeZone const& zone, bool lowercase);
};

// Three shared formatters of fixed formats.
class HVQStaticDateFormatter {
public:
    // "MMMM d, yyyy".
    static core::DateFormatter& defaultFormatter();
    // Medium date style, no time.
    static core::DateFormatter& mediumFormatter();
    // Short date and time styles.
    static core::DateFormatter& shortDateTimeFormatter();
};
