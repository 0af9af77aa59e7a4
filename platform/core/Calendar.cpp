/*
 * Turns instants into local calendar fields and back, shifts them by calendar units and compares
 * their days, using ICU's Gregorian calendar rules in the zone the object holds. The conversions
 * build a fresh ICU calendar on each call, so no ICU calendar state carries over between calls.
 * ICU counts milliseconds and Date counts seconds, so values are scaled on the way in and out. The
 * today, yesterday and tomorrow checks take the present from Clock and end in the same
 * offset-based day comparison.
 */
#include "platform/core/Calendar.h"

#include "platform/core/Clock.h"
#include "platform/core/TimeZoneImpl.h"

#include <unicode/gregocal.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace core {

namespace {

    // Null when ICU cannot build the calendar, so callers test the result before use. The root
    // locale keeps the user's locale settings out of the arithmetic.
    std::unique_ptr<icu::GregorianCalendar> makeCalendar(TimeZone const& zone)
    {
        UErrorCode status = U_ZERO_ERROR;
        auto calendar = std::make_unique<icu::GregorianCalendar>(*zone.impl().zone, icu::Locale::getRoot(), status);
        if (U_FAILURE(status))
            return nullptr;
        // Dates before the Gregorian reform stay Gregorian, as the platform's do.
        calendar->setGregorianChange(-INFINITY, status);
        return calendar;
    }

    UDate millis(Date date) { return date.timeIntervalSince1970() * 1000.0; }

    Date fromMillis(UDate ms) { return Date::fromTimeIntervalSince1970(ms / 1000.0); }

}

Calendar::Calendar(TimeZone zone)
    : m_zone(std::move(zone))
{
}

Calendar Calendar::current() { return Calendar(TimeZone::defaultZone()); }

DateComponents Calendar::components(Date date) const
{
    DateComponents c;
    auto calendar = makeCalendar(m_zone);
    if (!calendar || !std::isfinite(date.timeIntervalSince1970()))
        return c;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millis(date), status);
    auto field = [&](UCalendarDateFields f) { return calendar->get(f, status); };
    int era = field(UCAL_ERA);
    int year = field(UCAL_YEAR);
    // Years run without a gap across the eras: 1 BC becomes 0 and 2 BC becomes -1, the same count
    // that date() sets through UCAL_EXTENDED_YEAR.
    c.year = era == icu::GregorianCalendar::BC ? 1 - year : year;
    c.month = field(UCAL_MONTH) + 1;
    c.day = field(UCAL_DATE);
    c.hour = field(UCAL_HOUR_OF_DAY);
    c.minute = field(UCAL_MINUTE);
    c.second = field(UCAL_SECOND);
    c.weekday = field(UCAL_DAY_OF_WEEK);
    if (U_FAILURE(status))
        return {};
    return c;
}

std::optional<Date> Calendar::date(DateComponents const& c) const
{
    auto calendar = makeCalendar(m_zone);
    if (!calendar)
        return std::nullopt;
    int month = c.month.value_or(1);
    int day = c.day.value_or(1);
    int hour = c.hour.value_or(0);
    int minute = c.minute.value_or(0);
    int second = c.second.value_or(0);
    // Day 31 passes here for every month; the strict calendar below refuses it where the month is
    // shorter.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 24 || minute < 0 || minute > 59
        || second < 0 || second > 60)
        return std::nullopt;
    // A new calendar starts at the current time; without clearing, its milliseconds would end up
    // in the result.
    calendar->clear();
    // Strict mode makes getTime fail for 30 February instead of rolling it into March.
    calendar->setLenient(false);
    calendar->set(UCAL_EXTENDED_YEAR, c.year.value_or(1970));
    calendar->set(UCAL_MONTH, month - 1);
    calendar->set(UCAL_DATE, day);
    calendar->set(UCAL_HOUR_OF_DAY, hour == 24 ? 0 : hour);
    calendar->set(UCAL_MINUTE, minute);
    calendar->set(UCAL_SECOND, second == 60 ? 59 : second);
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Hour 24 was set as hour 0, so a day is added: 31 December 24:00 in UTC gives 1 January
    // 00:00.
    if (hour == 24)
        ms += 24 * 3600 * 1000.0;
    if (second == 60)
        ms += 1000.0;
    return fromMillis(ms);
}

Date Calendar::startOfDay(Date date) const
{
    auto calendar = makeCalendar(m_zone);
    if (!calendar)
        return date;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millis(date), status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    UDate ms = calendar->getTime(status);
    return U_SUCCESS(status) ? fromMillis(ms) : date;
}

std::optional<Date> Calendar::adding(DateComponents const& amounts, Date date) const
{
    auto calendar = makeCalendar(m_zone);
    if (!calendar)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Whole seconds go through ICU and the fraction is put back at the end, so parts below a
    // millisecond are not lost. Flooring keeps the fraction non-negative: -0.25 splits into -1 and
    // 0.75.
    double fraction = date.timeIntervalSince1970() - std::floor(date.timeIntervalSince1970());
    calendar->setTime(std::floor(date.timeIntervalSince1970()) * 1000.0, status);
    auto add = [&](UCalendarDateFields field, std::optional<int> amount) {
        if (amount && *amount != 0)
            calendar->add(field, *amount, status);
    };
    // The order affects the result, as ICU pins the day to the month's length: 31 January 2023
    // plus one month and one day goes to 28 February, then 1 March.
    add(UCAL_YEAR, amounts.year);
    add(UCAL_MONTH, amounts.month);
    add(UCAL_DATE, amounts.day);
    add(UCAL_HOUR_OF_DAY, amounts.hour);
    add(UCAL_MINUTE, amounts.minute);
    add(UCAL_SECOND, amounts.second);
    UDate ms = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromMillis(ms).addingTimeInterval(fraction);
}

bool Calendar::isDate(Date a, Date sameDayAs) const
{
    // Days start at local midnight: two instants share a day when their
    // local times fall in the same span of 24 hours from the epoch. The zone's
    // offset answers that without a calendar made for each.
    auto localDay = [this](Date date) -> std::optional<double> {
        if (!std::isfinite(date.timeIntervalSince1970()))
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        std::int32_t raw = 0, daylight = 0;
        m_zone.impl().zone->getOffset(millis(date), false, raw, daylight, status);
        if (U_FAILURE(status))
            return std::nullopt;
        // With a zone two hours ahead, 23:00 UTC on 1 January 1970 is 82800000 + 7200000 =
        // 90000000 ms, which floors to day 1. Floor also puts times just before the epoch in day
        // -1, where truncation would give day 0.
        return std::floor((millis(date) + raw + daylight) / 86400000.0);
    };
    auto x = localDay(a);
    // Two empty results compare equal, so without the first test two non-finite dates would share
    // a day.
    return x && x == localDay(sameDayAs);
}

bool Calendar::isDateInToday(Date date) const { return isDate(date, Clock::now()); }

bool Calendar::isDateInYesterday(Date date) const
{
    // A calendar day is not always 86400 seconds: daylight saving can make it 23 or 25 hours long.
    auto yesterday = adding(DateComponents { .day = -1 }, Clock::now());
    return yesterday && isDate(date, *yesterday);
}

bool Calendar::isDateInTomorrow(Date date) const
{
    auto tomorrow = adding(DateComponents { .day = 1 }, Clock::now());
    return tomorrow && isDate(date, *tomorrow);
}

}
