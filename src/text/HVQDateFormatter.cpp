/*
 * Turns a moment into the words shown for it: phrases such as "a minute ago" or "yesterday" when
 * it is recent, a formatted date otherwise. The phrases rest on two measures, seconds before now
 * and the difference in calendar days within the caller's zone. Methods that reconfigure a shared
 * formatter hold classLock from setting the zone until the text is made, because settings persist
 * between calls. The other formatters are configured once and handed out by reference without that
 * lock.
 */
#include "text/HVQDateFormatter.h"

#include "platform/core/CharacterSet.h"
#include "platform/core/Strings.h"

#include <fmt/format.h>

#include <cmath>
#include <mutex>

namespace {

// The class's monitor: the main and day methods make, set and use their
// formatters under it.
std::mutex& classLock()
{
    // The mutex is not recursive, so code that holds it must not call another method here that
    // takes it.
    static std::mutex lock;
    return lock;
}

// The length of the character at i: two units for a surrogate pair.
std::size_t characterLength(std::u16string_view text, std::size_t i)
{
    // The top six bits tell a lead surrogate (D800 to DBFF) from a trail (DC00 to DFFF). A lead
    // without its trail counts as one unit. The index must lie inside the text.
    bool const lead = (text[i] & 0xFC00) == 0xD800;
    return lead && i + 1 < text.size() && (text[i + 1] & 0xFC00) == 0xDC00 ? 2 : 1;
}

// Every word with a capital first letter, the rest in lower case, by the
// full Unicode case mapping.
std::string capitalized(std::string_view text)
{
    std::u16string const units = core::toU16(text);
    std::u16string result;
    auto const& spaces = core::CharacterSet::whitespaceAndNewline();
    std::size_t i = 0;
    while (i < units.size()) {
        if (spaces.contains(units[i])) {
            result.push_back(units[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < units.size() && !spaces.contains(units[end]))
            ++end;
        std::u16string_view const word(units.data() + i, end - i);
        std::size_t const first = characterLength(word, 0);
        result += core::uppercased(word.substr(0, first));
        result += core::lowercased(word.substr(first));
        i = end;
    }
    return core::fromU16(result);
}

// Changes the first character only, unlike capitalized: "yesterday" becomes "Yesterday", while "3
// days ago" stays as it is because a digit has no capital.
std::string firstUppercased(std::string const& text)
{
    std::u16string const units = core::toU16(text);
    if (units.empty())
        return text;
    std::u16string_view const all(units);
    std::size_t const first = characterLength(all, 0);
    return core::fromU16(core::uppercased(all.substr(0, first)) + std::u16string(all.substr(first)));
}

}

core::DateFormatter& HVQDateFormatter::hoursMinutesMeridianTimezoneFormatter()
{
    // Never deleted, so references stay valid even while other static objects are destroyed at
    // exit. Callers share this one object, and a setting changed by one is seen by the others.
    static core::DateFormatter* const formatter = [] {
        auto* f = new core::DateFormatter();
        f->setDateFormat("h:mm a v");
        return f;
    }();
    return *formatter;
}

core::DateFormatter& HVQDateFormatter::monthDayYearFormatter()
{
    static core::DateFormatter* const formatter = [] {
        auto* f = new core::DateFormatter();
        f->setDateFormat("MMMM d, y");
        return f;
    }();
    return *formatter;
}

// Expects seconds elapsed, below 3600 from the callers here. Fractions of a minute are dropped:
// 150 seconds gives "2 minutes ago". A negative value, from a date in the future, gives "just
// now".
std::string HVQDateFormatter::belowOneHourString(double seconds)
{
    if (seconds < 60)
        return "just now";
    if (seconds < 120)
        return "a minute ago";
    return fmt::format("{} {}", static_cast<int>(seconds / 60), "minutes ago");
}

std::optional<std::string> HVQDateFormatter::newStringForDate(
    std::optional<core::Date> date, core::TimeZone const& zone, bool numeric)
{
    return newStringForDate(date, zone, numeric, true, false);
}

// A null date gives null, not an empty string. With numeric set, even a date from seconds ago is
// written as a clock time or date.
std::optional<std::string> HVQDateFormatter::newStringForDate(std::optional<core::Date> date,
    core::TimeZone const& zone, bool numeric, bool supportsShortDate, bool isCapitalized)
{
    if (!date)
        return std::nullopt;
    double x = date->timeIntervalSinceNow();
    std::string result;
    // The interval is negative for past dates, so this means less than an hour ago or in the
    // future; the sign is flipped for belowOneHourString.
    if (!numeric && x > -3600) {
        result = belowOneHourString(-x);
        if (isCapitalized)
            result = capitalized(result);
    } else {
        std::lock_guard lock(classLock());
        static core::DateFormatter* const formatter = new core::DateFormatter();
        // Every caller passes the device's zone; following the one asked
        // for keeps a changed device zone from being ignored.
        formatter->setTimeZone(zone);
        // Within the last 86400 seconds the time alone is used if the caller allows it. This
        // counts elapsed time, not calendar days, so late yesterday can still qualify.
        formatter->setDateFormat(supportsShortDate && x > -86400 ? "h:mm a z" : "MMM. d, h:mm a z");
        result = formatter->stringFromDate(*date);
    }
    result = core::replacingOccurrences(result, "EST", "ET");
    result = core::replacingOccurrences(result, "EDT", "ET");
    // The pattern puts a full stop after the month, but May is already a whole word.
    return core::replacingOccurrences(result, "May. ", "May ");
}

// Counts midnights crossed, not full 24-hour spans: 23:50 to 00:10 is one day. The result is
// positive when first is the later date, and a difference of floored values is whole, so callers
// can compare it with 1 exactly.
double HVQDateFormatter::daysFrom(core::Date first, core::Date second, core::TimeZone const& zone)
{
    // Each date's own offset: near midnight across a daylight-saving change
    // today's offset would move the other date into a neighbouring day.
    // Floored, so days before the reference date count the same way.
    auto dayNumber = [&zone](core::Date d) {
        return std::floor((d.timeIntervalSinceReferenceDate() + zone.secondsFromGMT(d)) / 86400.0);
    };
    return dayNumber(first) - dayNumber(second);
}

double HVQDateFormatter::daysSinceToday(core::Date date, core::TimeZone const& zone)
{
    return daysFrom(core::Date::now(), date, zone);
}

// The calendar day is decided first: at 00:10, a date twenty minutes old reads "yesterday". Hours
// are named only for today's dates less than 43200 seconds old, so 9000 seconds gives "2 hours
// ago". Future dates on any day read "just now".
std::string HVQDateFormatter::newStringForWhatYouMissedDate(
    std::optional<core::Date> date, core::TimeZone const& zone, bool isCapitalized)
{
    if (!date)
        return isCapitalized ? "Never" : "never";
    double days = daysSinceToday(*date, zone);
    std::string result;
    if (days <= 0) {
        double x = date->timeIntervalSinceNow();
        if (x > -3600)
            result = belowOneHourString(-x);
        else if (x == -3600)
            result = "an hour ago";
        else if (x > -43200)
            result = fmt::format("{} {}", static_cast<int>(-x / 3600), "hours ago");
        else
            result = "today";
    } else if (days == 1) {
        result = "yesterday";
    } else {
        result = fmt::format("{} {}", static_cast<int>(days), "days ago");
    }
    return isCapitalized ? firstUppercased(result) : result;
}

std::string HVQDateFormatter::newStringForDay(
    std::optional<core::Date> date, core::DateFormatterStyle dateStyle, core::TimeZone const& zone, bool lowercase)
{
    if (!date)
        return "never";
    double days = daysSinceToday(*date, zone);
    if (days <= 0)
        return lowercase ? "today" : "Today";
    if (days == 1)
        return lowercase ? "yesterday" : "Yesterday";
    std::lock_guard lock(classLock());
    static core::DateFormatter* const formatter = new core::DateFormatter();
    formatter->setTimeZone(zone);
    // A style of None would leave no date to print, so here it selects month and day without the
    // year.
    if (dateStyle == core::DateFormatterStyle::None) {
        formatter->setDateFormat("MMM d");
    } else {
        formatter->setDateStyle(dateStyle);
        formatter->setTimeStyle(core::DateFormatterStyle::None);
    }
    return formatter->stringFromDate(*date);
}

core::DateFormatter& HVQStaticDateFormatter::defaultFormatter()
{
    static core::DateFormatter* const formatter = [] {
        auto* f = new core::DateFormatter();
        f->setDateFormat("MMMM d, yyyy");
        return f;
    }();
    return *formatter;
}

core::DateFormatter& HVQStaticDateFormatter::mediumFormatter()
{
    static core::DateFormatter* const formatter = [] {
        auto* f = new core::DateFormatter();
        f->setDateStyle(core::DateFormatterStyle::Medium);
        f->setTimeStyle(core::DateFormatterStyle::None);
        return f;
    }();
    return *formatter;
}

core::DateFormatter& HVQStaticDateFormatter::shortDateTimeFormatter()
{
    static core::DateFormatter* const formatter = [] {
        auto* f = new core::DateFormatter();
        f->setDateStyle(core::DateFormatterStyle::Short);
        f->setTimeStyle(core::DateFormatterStyle::Short);
        return f;
    }();
    return *formatter;
}
