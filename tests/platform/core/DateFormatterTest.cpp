/*
 * Checks time zones, date formatting and parsing, calendar arithmetic and number formatting
 * against fixed instants. The fixture sets the current locale to en_US and the default zone to New
 * York, because formatters and calendars that aren't told otherwise take them from process-wide
 * state; it puts both back along with the clock. Most cases are table rows, each run on a fresh
 * formatter so that no setting carries over. Parsing is checked as strictly as formatting: text
 * that doesn't fit the pattern must give no value.
 */
#include "platform/core/DateFormatter.h"
#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/Locale.h"
#include "platform/core/NumberFormatter.h"
#include "platform/core/TimeZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace core;

namespace {

class DateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Locale::setCurrentForTesting(Locale("en_US"));
        TimeZone::setDefault(*TimeZone::named("America/New_York"));
    }
    void TearDown() override
    {
        // These settings outlive a test, so leaving them in place would change the results of
        // whatever runs next in the process.
        Locale::setCurrentForTesting(std::nullopt);
        TimeZone::resetDefaultForTesting();
        Clock::resetForTesting();
    }
};

// 2015-01-05 15:04:05.250 UTC (winter), 2015-07-04 16:30:00 UTC (summer).
Date const winter = Date::fromTimeIntervalSince1970(1420470245.25);
// In New York the two instants read 10:04:05 (five hours behind GMT) and 12:30 (four hours
// behind).
Date const summer = Date::fromTimeIntervalSince1970(1436027400);

}

TEST_F(DateTest, TimeZonesKnowTheirOffsetsAndDaylightSaving)
{
    auto york = TimeZone::named("America/New_York");
    ASSERT_TRUE(york);
    EXPECT_EQ(york->identifier(), "America/New_York");
    EXPECT_EQ(york->secondsFromGMT(winter), -5 * 3600);
    EXPECT_EQ(york->secondsFromGMT(summer), -4 * 3600);
    EXPECT_FALSE(york->isDaylightSavingTime(winter));
    EXPECT_TRUE(york->isDaylightSavingTime(summer));
    // 5.5 hours * 3600 = 19800, a zone whose offset is no whole hour.
    EXPECT_EQ(TimeZone::named("Asia/Kolkata")->secondsFromGMT(summer), 19800);
    EXPECT_FALSE(TimeZone::named("Not/AZone"));
    EXPECT_FALSE(TimeZone::named(""));
    // The name is built from the offset: 19800 seconds are 5 hours 30 minutes, hence +0530.
    EXPECT_EQ(TimeZone::forSecondsFromGMT(19800).identifier(), "GMT+0530");
    // A zone made from an offset has no daylight saving, so summer doesn't shift it.
    EXPECT_EQ(TimeZone::forSecondsFromGMT(-3600).secondsFromGMT(summer), -3600);
    EXPECT_EQ(TimeZone::gmt().identifier(), "GMT");
    EXPECT_EQ(TimeZone::defaultZone(), *york);
    TimeZone::setDefault(TimeZone::gmt());
    EXPECT_EQ(TimeZone::defaultZone().identifier(), "GMT");
}

TEST_F(DateTest, FormatsWithThePlatformsPatterns)
{
    struct Case {
        std::string_view pattern;
        std::string_view locale;
        std::string_view zone;
        Date date;
        std::string_view expected;
    };
    // The locale decides more than words: en_GB writes a small "am" and has no short name for New
    // York's zone, so it falls back to GMT-5. In Tokyo, nine hours ahead, 15:04 GMT is 00:04 of
    // the next day. Text in single quotes is copied as it stands.
    Case const cases[] = {
        { "MMMM d, yyyy", "en_US", "America/New_York", winter, "January 5, 2015" },
        { "h:mm a z", "en_US", "America/New_York", winter, "10:04 AM EST" },
        { "h:mm a z", "en_US", "America/New_York", summer, "12:30 PM EDT" },
        { "h:mm a z", "en_GB", "America/New_York", winter, "10:04 am GMT-5" },
        { "yyyy-MM-dd HH:mm:ss.SSS", "en_US", "GMT", winter, "2015-01-05 15:04:05.250" },
        { "MMM. d, yyyy", "en_US", "America/New_York", summer, "Jul. 4, 2015" },
        { "EEEE d MMMM", "de_DE", "Europe/Berlin", summer, "Samstag 4 Juli" },
        { "EEE, dd MMM yyyy HH:mm:ss zzz", "en_US_POSIX", "GMT", winter, "Mon, 05 Jan 2015 15:04:05 GMT" },
        { "'at' HH:mm", "en_US", "Asia/Tokyo", winter, "at 00:04" },
    };
    for (auto const& c : cases) {
        DateFormatter formatter;
        formatter.setDateFormat(std::string(c.pattern));
        formatter.setLocale(Locale(c.locale));
        formatter.setTimeZone(*TimeZone::named(c.zone));
        EXPECT_EQ(formatter.stringFromDate(c.date), c.expected) << c.pattern << " " << c.locale;
        // The pattern is given back unchanged, whatever the locale made of it.
        EXPECT_EQ(formatter.dateFormat(), c.pattern);
    }
}

TEST_F(DateTest, ReadsDatesAndRefusesMismatches)
{
    DateFormatter formatter;
    formatter.setTimeZone(TimeZone::gmt());
    formatter.setLocale(Locale::posix());
    formatter.setDateFormat("yyyy-MM-dd HH:mm:ss.SSS");
    EXPECT_EQ(formatter.dateFromString("2015-01-05 15:04:05.250"), winter);
    // The whole text must match and name a real date: trailing text is refused, and month 13 or 30
    // February isn't rolled over into a later date.
    for (std::string_view bad : { "", "2015-01-05", "2015-01-05 15:04:05.250 trailing", "not a date",
             "2015-13-05 15:04:05.250", "2015-02-30 10:00:00.000" })
        EXPECT_FALSE(formatter.dateFromString(bad)) << bad;

    struct Case {
        std::string_view pattern;
        std::string_view locale;
        std::string_view zone;
        std::string_view text;
        // Empty means that the text must be refused.
        std::optional<double> seconds;
    };
    // Dates without a time mean midnight in the formatter's zone: 4 July starts at 04:00 GMT in
    // New York (1435982400) but at 22:00 GMT the day before in Berlin (1435960800), six hours
    // earlier. An offset in the text wins over the formatter's zone, so 12:30 at -0400 is 16:30
    // GMT. The dot after MMM is literal and can't be left out.
    Case const cases[] = {
        { "MMM. d, yyyy", "en_US", "America/New_York", "Jul. 4, 2015", 1435982400 },
        { "MMM. d, yyyy", "en_US", "America/New_York", "Jul 4, 2015", std::nullopt },
        { "EEE, dd MMM yyyy HH:mm:ss zzz", "en_US_POSIX", "GMT", "Mon, 05 Jan 2015 15:04:05 GMT", 1420470245 },
        { "yyyy-MM-dd'T'HH:mm:ssZ", "en_US_POSIX", "GMT", "2015-07-04T12:30:00-0400", 1436027400 },
        { "dd.MM.yyyy", "de_DE", "Europe/Berlin", "04.07.2015", 1435960800 },
        { "d MMMM yyyy", "de_DE", "Europe/Berlin", "4 Juli 2015", 1435960800 },
        { "d MMMM yyyy", "de_DE", "Europe/Berlin", "4 July 2015", std::nullopt },
    };
    for (auto const& c : cases) {
        DateFormatter reader;
        reader.setDateFormat(std::string(c.pattern));
        reader.setLocale(Locale(c.locale));
        reader.setTimeZone(*TimeZone::named(c.zone));
        auto date = reader.dateFromString(c.text);
        if (c.seconds)
            EXPECT_EQ(date, Date::fromTimeIntervalSince1970(*c.seconds)) << c.text;
        else
            EXPECT_FALSE(date) << c.text;
    }

    DateFormatter issue;
    issue.setDateFormat("MMMM d, yyyy");
    // In the default zone, New York: midnight there is 05:00 GMT.
    EXPECT_EQ(issue.dateFromString("January 5, 2015"), Date::fromTimeIntervalSince1970(1420434000));
    // Month names are read in the current locale, en_US here, so a French one doesn't match.
    EXPECT_FALSE(issue.dateFromString("Janvier 5, 2015"));

    DateFormatter withZone;
    withZone.setLocale(Locale("en_US"));
    withZone.setDateFormat("h:mm a z");
    // EDT is four hours behind GMT, so 12:30 is 16:30. New York's own January offset of five hours
    // would give 17:30 instead.
    auto read = withZone.dateFromString("12:30 PM EDT");
    // A time alone falls on 1970-01-01; the zone named in the text counts.
    EXPECT_EQ(read, Date::fromTimeIntervalSince1970(16 * 3600 + 30 * 60));
}

TEST_F(DateTest, StylesAndTemplatesFollowTheLocale)
{
    DateFormatter formatter;
    formatter.setDateStyle(DateFormatterStyle::Long);
    // The time style wasn't set, so no time is written.
    EXPECT_EQ(formatter.stringFromDate(winter), "January 5, 2015");
    formatter.setTimeStyle(DateFormatterStyle::Short);
    // CLDR puts a narrow no-break space, U+202F, before AM, so an ordinary space wouldn't compare
    // equal.
    EXPECT_EQ(formatter.stringFromDate(winter), "January 5, 2015 at 10:04\u202FAM");
    // The locale changes after a style was chosen, and the next text must follow the new locale.
    formatter.setLocale(Locale("de_DE"));
    formatter.setDateStyle(DateFormatterStyle::Medium);
    formatter.setTimeStyle(DateFormatterStyle::None);
    EXPECT_EQ(formatter.stringFromDate(winter), "05.01.2015");
    formatter.setDateStyle(DateFormatterStyle::None);
    // With both styles at None there is nothing to write, and the result is empty rather than a
    // default format.
    EXPECT_EQ(formatter.stringFromDate(winter), "");

    // A template only names the fields; the locale supplies their order and punctuation. So "MMM
    // d" becomes "d. MMM" in German, and "yMMMd" is reordered to "d MMM y" in British English.
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate("MMM d", Locale("en_US")), "MMM d");
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate("MMM d", Locale("de_DE")), "d. MMM");
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate("yMMMd", Locale("en_GB")), "d MMM y");
    DateFormatter templated;
    // Uses the current locale, en_US from the fixture.
    templated.setLocalizedDateFormatFromTemplate("MMMd");
    EXPECT_EQ(templated.stringFromDate(summer), "Jul 4");
    // A fixed pattern replaces the styles again.
    formatter.setDateFormat("yyyy");
    EXPECT_EQ(formatter.stringFromDate(winter), "2015");
}

TEST_F(DateTest, CalendarComponentsAndArithmetic)
{
    Calendar calendar = Calendar::current();
    auto c = calendar.components(winter);
    // Weekdays count from Sunday as 1, so Monday is 2, and Thursday, the first day of 1970, is 5.
    EXPECT_EQ(
        c, (DateComponents { .year = 2015, .month = 1, .day = 5, .hour = 10, .minute = 4, .second = 5, .weekday = 2 }));
    auto utc = Calendar(TimeZone::gmt()).components(Date::fromTimeIntervalSince1970(0));
    EXPECT_EQ(utc,
        (DateComponents { .year = 1970, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 0, .weekday = 5 }));

    EXPECT_EQ(calendar.startOfDay(winter), Date::fromTimeIntervalSince1970(1420434000));
    // Fields left out count as zero hours, minutes and seconds, giving the same midnight as
    // startOfDay.
    EXPECT_EQ(calendar.date({ .year = 2015, .month = 1, .day = 5 }), Date::fromTimeIntervalSince1970(1420434000));
    // Fields out of range give no date instead of carrying into the next month or year.
    EXPECT_FALSE(calendar.date({ .year = 2015, .month = 13, .day = 5 }));
    EXPECT_FALSE(calendar.date({ .year = 2015, .month = 2, .day = 30 }));

    // A day across the spring change is 23 hours long.
    Date beforeChange = *calendar.date({ .year = 2015, .month = 3, .day = 7, .hour = 12 });
    // Adding a day keeps the time on the wall: noon on 7 March to noon on 8 March, with one hour
    // skipped in between.
    Date after = *calendar.adding({ .day = 1 }, beforeChange);
    EXPECT_EQ(after.timeIntervalSince(beforeChange), 23 * 3600);
    EXPECT_EQ(calendar.components(after).hour, 12);
    // February 2015 has no 31st, so the day is cut back to the last of the month and doesn't run
    // over into March.
    EXPECT_EQ(
        calendar.components(*calendar.adding({ .month = 1 }, *calendar.date({ .year = 2015, .month = 1, .day = 31 })))
            .day,
        28);
    // Seconds are added as elapsed time.
    EXPECT_EQ(*calendar.adding({ .second = 90 }, winter), winter.addingTimeInterval(90));
}

TEST_F(DateTest, TodayAndYesterdayFollowTheClock)
{
    Calendar calendar = Calendar::current();
    // 2015-01-05 00:30 in New York.
    Clock::setNowForTesting(Date::fromTimeIntervalSince1970(1420435800));
    // The day counts, not the order: 10:04 is still to come at 00:30 and is today all the same.
    EXPECT_TRUE(calendar.isDateInToday(winter));
    EXPECT_FALSE(calendar.isDateInYesterday(winter));
    // One minute before midnight in New York, 23:59 on 4 January, which is already 04:59 on 5
    // January in GMT.
    Date lateLastNight = Date::fromTimeIntervalSince1970(1420434000 - 60);
    EXPECT_TRUE(calendar.isDateInYesterday(lateLastNight));
    EXPECT_FALSE(calendar.isDateInToday(lateLastNight));
    // The same instant is still "today" in GMT.
    EXPECT_TRUE(Calendar(TimeZone::gmt()).isDateInToday(lateLastNight));
    // The clock now reads 00:30 on 6 January, so the same calendar object must answer anew and not
    // from a stored day.
    Clock::advanceForTesting(24 * 3600);
    EXPECT_TRUE(calendar.isDateInYesterday(winter));
    EXPECT_TRUE(calendar.isDateInTomorrow(Clock::now().addingTimeInterval(24 * 3600)));

    // The same day as the calendar's own days have it, across both clock
    // changes, the turn of a year, the epoch and far from it.
    struct Pair {
        DateComponents a, b;
        bool sameDay;
    };
    // Elapsed hours can't decide this. On 1 November, a 25-hour day, 00:10 and 23:50 are 24 hours
    // 40 minutes apart and yet the same day, while two minutes around midnight separate two days.
    // The 1969 pair lies at 3600 and -64800 seconds, on either side of the epoch.
    std::vector<Pair> const pairs = {
        { { .year = 2015, .month = 3, .day = 8, .hour = 0, .minute = 30 },
            { .year = 2015, .month = 3, .day = 8, .hour = 23, .minute = 59 }, true },
        { { .year = 2015, .month = 3, .day = 7, .hour = 23, .minute = 59 },
            { .year = 2015, .month = 3, .day = 8, .hour = 0, .minute = 1 }, false },
        { { .year = 2015, .month = 11, .day = 1, .hour = 0, .minute = 10 },
            { .year = 2015, .month = 11, .day = 1, .hour = 23, .minute = 50 }, true },
        { { .year = 2015, .month = 10, .day = 31, .hour = 23, .minute = 59 },
            { .year = 2015, .month = 11, .day = 1, .hour = 0 }, false },
        { { .year = 2014, .month = 12, .day = 31, .hour = 23, .minute = 59 }, { .year = 2015, .month = 1, .day = 1 },
            false },
        { { .year = 1969, .month = 12, .day = 31, .hour = 20 }, { .year = 1969, .month = 12, .day = 31, .hour = 1 },
            true },
        { { .year = 1850, .month = 6, .day = 1, .hour = 1 }, { .year = 1850, .month = 6, .day = 1, .hour = 22 }, true },
    };
    for (auto const& pair : pairs) {
        auto a = calendar.date(pair.a), b = calendar.date(pair.b);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(calendar.isDate(*a, *b), pair.sameDay)
            << pair.a.year.value_or(0) << "-" << pair.a.month.value_or(0) << "-" << pair.a.day.value_or(0);
        // The answer mustn't depend on which date comes first.
        EXPECT_EQ(calendar.isDate(*b, *a), pair.sameDay);
    }
    // Not a number falls on no day, so it must give false and not reach the day arithmetic as a
    // wild value.
    EXPECT_FALSE(calendar.isDate(Date::fromTimeIntervalSince1970(NAN), winter));
}

TEST_F(DateTest, NumberFormatting)
{
    struct Case {
        NumberFormatterStyle style;
        std::string_view locale;
        // An empty option leaves the setter uncalled, so the default of the style shows.
        std::optional<int> maxFraction;
        std::optional<int> minFraction;
        std::optional<bool> grouping;
        double number;
        std::string_view expected;
    };
    // Decimal groups digits and keeps up to three of the fraction; None does neither, so 1234.7
    // rounds to 1235. Percent multiplies by 100 before rounding: 0.256 is 25.6 and becomes 26%. A
    // minimum of two digits pads 12 to 12.00.
    Case const cases[] = {
        { NumberFormatterStyle::Decimal, "en_US", {}, {}, {}, 1234567.891, "1,234,567.891" },
        { NumberFormatterStyle::Decimal, "en_US", {}, {}, {}, 1234.56789, "1,234.568" },
        { NumberFormatterStyle::Decimal, "de_DE", {}, {}, {}, 1234567.5, "1.234.567,5" },
        { NumberFormatterStyle::Decimal, "en_US", {}, {}, false, 1234567, "1234567" },
        { NumberFormatterStyle::Decimal, "en_US", 2, {}, {}, 12.3456, "12.35" },
        { NumberFormatterStyle::Decimal, "en_US", 2, 2, {}, 12, "12.00" },
        { NumberFormatterStyle::Decimal, "en_US", 0, {}, {}, 2.5, "2" }, // half to even
        { NumberFormatterStyle::Decimal, "en_US", 0, {}, {}, 3.5, "4" },
        { NumberFormatterStyle::Percent, "en_US", {}, {}, {}, 0.256, "26%" },
        { NumberFormatterStyle::Percent, "en_US", 1, {}, {}, 0.2567, "25.7%" },
        { NumberFormatterStyle::None, "en_US", {}, {}, {}, 1234.7, "1235" },
    };
    for (auto const& c : cases) {
        NumberFormatter formatter;
        formatter.setNumberStyle(c.style);
        formatter.setLocale(Locale(c.locale));
        if (c.maxFraction)
            formatter.setMaximumFractionDigits(*c.maxFraction);
        if (c.minFraction)
            formatter.setMinimumFractionDigits(*c.minFraction);
        if (c.grouping)
            formatter.setUsesGroupingSeparator(*c.grouping);
        EXPECT_EQ(formatter.stringFromNumber(c.number), c.expected) << c.number;
    }
    NumberFormatter decimal;
    decimal.setNumberStyle(NumberFormatterStyle::Decimal);
    // This is 2^53 + 1, which a double can't hold and would turn into ...992, so integers need a
    // path of their own.
    EXPECT_EQ(decimal.stringFromNumber(std::int64_t { 9007199254740993 }), "9,007,199,254,740,993");
    EXPECT_EQ(decimal.numberFromString("1,234.5"), 1234.5);
    // Leading digits aren't enough; the whole text has to be a number.
    EXPECT_FALSE(decimal.numberFromString("12abc"));
    EXPECT_FALSE(decimal.numberFromString(""));
}
