/*
 * Checks the wording of dates by age, with the clock, locale, time zone and resources all pinned
 * so that results do not depend on the machine. Tests set "now" through setNow or pass a
 * comparison date, then give dates as offsets in seconds from it. The cases sit at the limits
 * where the wording changes: a minute, an hour, midnight, a new year and a daylight saving change.
 * TearDown undoes the process-wide settings, the clock included.
 */
#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/Locale.h"
#include "platform/core/TimeZone.h"
#include "text/HVQDateFormatter.h"
#include "text/HVQRelativeTimestampFormatter.h"

#include <gtest/gtest.h>

namespace {

// 2026-01-05 20:04:00 UTC: 3:04 PM in New York (EST).
constexpr double januaryFifth = 1767643440;
// 2026-05-05 19:04:00 UTC: 3:04 PM in New York (EDT).
constexpr double mayFifth = 1778007840;

class DateStringsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Locale::setCurrentForTesting(core::Locale("en_US"));
        core::TimeZone::setDefault(newYork);
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
    }
    void TearDown() override
    {
        core::Clock::resetForTesting();
        core::Locale::setCurrentForTesting(std::nullopt);
        core::TimeZone::resetDefaultForTesting();
        core::Bundle::resetForTesting();
    }
    void setNow(double seconds) { core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(seconds)); }
    static core::Date at(double seconds) { return core::Date::fromTimeIntervalSince1970(seconds); }
    // Set while the fixture is constructed, so SetUp can already use it as the default zone.
    core::TimeZone newYork = *core::TimeZone::named("America/New_York");
};

TEST_F(DateStringsTest, MainMethodByAge)
{
    // The age is in seconds before now; a negative one puts the date in the future.
    struct Case {
        double now;
        double ago;
        bool numeric;
        bool shortDate;
        bool capitalized;
        std::string expected;
    };
    // Minutes round down, so 3599 seconds give 59, and a future date reads "just now". The numeric
    // flag turns off the relative wording: at 300 seconds it gives the time instead of "5 minutes
    // ago". An age of 7200 is still the same day and shows the time alone, unless shortDate is
    // false, while 90000 seconds, 25 hours, bring in the date. "May" takes no dot, unlike "Jan."
    std::vector<Case> const cases = {
        { januaryFifth, 30, false, true, false, "just now" },
        { januaryFifth, 90, false, true, false, "a minute ago" },
        { januaryFifth, 3599, false, true, false, "59 minutes ago" },
        { januaryFifth, 90, false, true, true, "A Minute Ago" },
        { januaryFifth, 300, false, true, true, "5 Minutes Ago" },
        { januaryFifth, -500, false, true, false, "just now" },
        { januaryFifth + 300, 300, true, true, false, "3:04 PM ET" },
        { januaryFifth + 7200, 7200, false, true, false, "3:04 PM ET" },
        { januaryFifth + 90000, 90000, false, true, false, "Jan. 5, 3:04 PM ET" },
        { januaryFifth + 7200, 7200, false, false, false, "Jan. 5, 3:04 PM ET" },
        { mayFifth + 90000, 90000, false, true, false, "May 5, 3:04 PM ET" },
    };
    for (auto const& c : cases) {
        setNow(c.now);
        EXPECT_EQ(HVQDateFormatter::newStringForDate(at(c.now - c.ago), newYork, c.numeric, c.shortDate, c.capitalized),
            c.expected)
            << c.ago;
    }
    EXPECT_EQ(HVQDateFormatter::newStringForDate(std::nullopt, newYork, false), std::nullopt);
}

TEST_F(DateStringsTest, WhatYouMissedAges)
{
    // Now: 2026-01-05 20:04 in New York, so 90 minutes and 13 hours ago are both today.
    double now = januaryFifth + 5 * 3600;
    setNow(now);
    struct Case {
        double ago;
        bool capitalized;
        std::string expected;
    };
    // At 20:04, 13 hours back is 07:04 on the same day, so "today"; 24 hours back crosses one
    // midnight. Capitalizing raises only the first letter here, "A minute ago", where the method
    // tested above gives "A Minute Ago".
    std::vector<Case> const cases = {
        { 30, false, "just now" },
        { 90, true, "A minute ago" },
        { 3600, false, "an hour ago" },
        { 5400, false, "1 hours ago" },
        { 13 * 3600, false, "today" },
        { 24 * 3600, false, "yesterday" },
        { 24 * 3600, true, "Yesterday" },
        { 3 * 24 * 3600, false, "3 days ago" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(HVQDateFormatter::newStringForWhatYouMissedDate(at(now - c.ago), newYork, c.capitalized), c.expected)
            << c.ago;
    // No date gives "never" here, while newStringForDate answers nullopt.
    EXPECT_EQ(HVQDateFormatter::newStringForWhatYouMissedDate(std::nullopt, newYork, false), "never");
}

TEST_F(DateStringsTest, DaysCountCalendarDaysInTheZone)
{
    // 00:01 on 6 January in New York, against 23:59 the day before.
    double now = januaryFifth + (8 * 60 + 57) * 60;
    // 15:04 plus 8 hours 57 minutes is 00:01 on the next day.
    setNow(now);
    // Only 120 seconds apart, but midnight lies between, so the count is 1 and not 0.
    EXPECT_EQ(HVQDateFormatter::daysSinceToday(at(now - 120), newYork), 1);
    EXPECT_EQ(HVQDateFormatter::daysSinceToday(at(now + 60), newYork), 0);
    // The last argument works the other way round from the capitalized flag above: false gives
    // "Yesterday" and true gives "today".
    EXPECT_EQ(
        HVQDateFormatter::newStringForDay(at(now - 120), core::DateFormatterStyle::None, newYork, false), "Yesterday");
    EXPECT_EQ(HVQDateFormatter::newStringForDay(at(now), core::DateFormatterStyle::None, newYork, true), "today");
    EXPECT_EQ(HVQDateFormatter::newStringForDay(at(now - 3 * 86400), core::DateFormatterStyle::None, newYork, false),
        "Jan 3");
    EXPECT_EQ(HVQDateFormatter::newStringForDay(std::nullopt, core::DateFormatterStyle::None, newYork, false), "never");
    EXPECT_EQ(HVQStaticDateFormatter::defaultFormatter().stringFromDate(at(januaryFifth)), "January 5, 2026");
}

TEST_F(DateStringsTest, DaysCountEachDateInItsOwnOffsetAcrossADaylightSavingChange)
{
    // Noon EDT on 8 March 2026, the day clocks went forward, against 23:30
    // EST the evening before: with today's offset that evening would read
    // as 00:30 on the 8th, "today".
    double noonMarchEighth = 1772985600;
    setNow(noonMarchEighth);
    // The two moments are 41400 seconds apart, eleven and a half hours, and still count as one day
    // because each is placed on its own calendar date.
    EXPECT_EQ(HVQDateFormatter::daysSinceToday(at(1772944200), newYork), 1);
    EXPECT_EQ(HVQDateFormatter::daysSinceToday(at(1772944200 + 3600), newYork), 0); // 01:30 EST on the 8th
    EXPECT_EQ(
        HVQDateFormatter::newStringForDay(at(1772944200), core::DateFormatterStyle::None, newYork, false), "Yesterday");
}

TEST_F(DateStringsTest, RelativeTimeStamps)
{
    HVQRelativeTimestampFormatter formatter { core::Calendar(newYork) };
    // 40 days after 5 January is 14 February 2026, so the longer ages below reach back over a
    // month and over a year.
    auto comparison = at(januaryFifth + 40 * 86400);
    struct Case {
        double ago;
        std::optional<std::string> expected;
    };
    // Each unit rounds down: 59 seconds are still "Just Now" and 11 hours 59 minutes are "11h
    // ago". 40 days back falls in the same year and shows no year, 400 days back falls in 2025 and
    // does. A date after the comparison has no past wording and gives nullopt.
    std::vector<Case> const cases = {
        { 0, "Just Now" },
        { 59, "Just Now" },
        { 60, "1m ago" },
        { 3599, "59m ago" },
        { 3600, "1h ago" },
        { 11 * 3600 + 59 * 60, "11h ago" },
        { 40 * 86400, "Jan 5" },
        { 400 * 86400, "Jan 10, 2025" },
        { -1, std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(formatter.pastRelativeTimestampStringFromDate(comparison.addingTimeInterval(-c.ago), comparison),
            c.expected)
            << c.ago;
    EXPECT_EQ(formatter.pastRelativeTimestampStringFromDate(std::nullopt, comparison), std::nullopt);
    // The form without a comparison date reads the clock, so it must be set first; the calls above
    // do not need it.
    setNow(januaryFifth);
    EXPECT_EQ(HVQRelativeTimestampFormatter::pastRelativeTimestampStringFromDate(at(januaryFifth - 120)), "2m ago");
}

TEST_F(DateStringsTest, FormattersAreMadeOncePerTemplateLocaleAndZone)
{
    auto a
        = HVQRelativeTimestampFormatter::dateFormatterWithFormatTemplateString("MMM d", core::Locale("en_US"), newYork);
    auto b
        = HVQRelativeTimestampFormatter::dateFormatterWithFormatTemplateString("MMM d", core::Locale("en_US"), newYork);
    auto c
        = HVQRelativeTimestampFormatter::dateFormatterWithFormatTemplateString("MMM d", core::Locale("fr_FR"), newYork);
    auto d = HVQRelativeTimestampFormatter::dateFormatterWithFormatTemplateString(
        "MMM d", core::Locale("en_US"), core::TimeZone::gmt());
    // Compares addresses, not contents: equal template, locale and zone must give the very same
    // object, and a change of locale or zone alone must give another.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_NE(a.get(), d.get());
}

}
