/*
 * Converts between HTTP date text and a Date, working in whole seconds of GMT. Parsing trims the
 * text, then tries three layouts in turn, each reading from the start with its own cursor.
 * Whichever layout matches hands its fields to make(), which checks their ranges and counts days
 * since 1970. Formatting runs the same calendar arithmetic backwards and writes a single layout.
 */
#include "platform/core/HTTPDate.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <span>

namespace core {

namespace {

    // Positions count from 0, so the parsers add 1 to get a month number and format() subtracts 1.
    constexpr std::array<std::string_view, 12> months
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    constexpr std::array<std::string_view, 7> shortDays = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    constexpr std::array<std::string_view, 7> longDays
        = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };

    // Days from 1970-01-01 to the given proleptic Gregorian date.
    std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
    {
        // Years are counted from March, which puts a leap day last: January and February belong to
        // the year before.
        y -= m <= 2;
        // Rounds down for negative years too, so yoe stays within 0 to 399.
        std::int64_t const era = (y >= 0 ? y : y - 399) / 400;
        unsigned const yoe = static_cast<unsigned>(y - era * 400);
        // Days since 1 March. For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306; doe is then
        // 135080, and 4 * 146097 + 135080 - 719468 gives 0.
        unsigned const doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        unsigned const doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    }

    bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

    int daysInMonth(int y, int m)
    {
        static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
        return m == 2 && isLeap(y) ? 29 : days[m - 1];
    }

    // A small cursor over the header text.
    struct Reader {
        std::string_view s;
        std::size_t i = 0;

        // Moves the cursor only on a match, so oneOf() can try name after name from the same
        // place.
        bool literal(std::string_view text)
        {
            if (s.substr(i, text.size()) != text)
                return false;
            i += text.size();
            return true;
        }
        // Exactly count digits, or between min and max when count is 0.
        bool number(int& out, std::size_t minDigits, std::size_t maxDigits)
        {
            std::size_t start = i;
            int value = 0;
            // Stopping at maxDigits leaves further digits for the next read to reject, and with at
            // most four asked for, value can't overflow.
            while (i < s.size() && i - start < maxDigits && s[i] >= '0' && s[i] <= '9')
                value = value * 10 + (s[i++] - '0');
            if (i - start < minDigits)
                return false;
            out = value;
            return true;
        }
        bool oneOf(std::span<std::string_view const> names, int& index)
        {
            for (std::size_t n = 0; n < names.size(); ++n) {
                if (literal(names[n])) {
                    index = static_cast<int>(n);
                    return true;
                }
            }
            return false;
        }
        bool spaces()
        {
            std::size_t start = i;
            while (i < s.size() && s[i] == ' ')
                ++i;
            return i > start;
        }
        bool atEnd() const { return i == s.size(); }
    };

    bool time(Reader& r, int& h, int& m, int& sec)
    {
        // Checks only the shape; make() checks the ranges.
        return r.number(h, 2, 2) && r.literal(":") && r.number(m, 2, 2) && r.literal(":") && r.number(sec, 2, 2);
    }

    std::optional<Date> make(int year, int month, int day, int h, int m, int s)
    {
        // The month is tested first because daysInMonth() indexes its table with it. Second 60 is
        // let through for leap seconds and counts as the first second of the next minute.
        if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || h > 23 || m > 59 || s > 60)
            return std::nullopt;
        std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
        return Date::fromTimeIntervalSince1970(static_cast<double>(days * 86400 + h * 3600 + m * 60 + s));
    }

    std::optional<Date> rfc1123(std::string_view text)
    {
        Reader r { text };
        int weekday, day, month, year, h, m, s;
        // The weekday must be a known name but isn't compared with the date. "Sunday, ..." fails
        // here: "Sun" matches, then ", " meets "day".
        if (!r.oneOf(shortDays, weekday) || !r.literal(", ") || !r.number(day, 1, 2) || !r.literal(" ")
            || !r.oneOf(months, month) || !r.literal(" ") || !r.number(year, 4, 4) || !r.literal(" ")
            || !time(r, h, m, s) || !r.literal(" GMT") || !r.atEnd())
            return std::nullopt;
        return make(year, month + 1, day, h, m, s);
    }

    std::optional<Date> rfc850(std::string_view text)
    {
        Reader r { text };
        int weekday, day, month, year, h, m, s;
        if (!r.oneOf(longDays, weekday) || !r.literal(", ") || !r.number(day, 2, 2) || !r.literal("-")
            || !r.oneOf(months, month) || !r.literal("-") || !r.number(year, 2, 2) || !r.literal(" ")
            || !time(r, h, m, s) || !r.literal(" GMT") || !r.atEnd())
            return std::nullopt;
        // Two-digit years: 70-99 are the 1900s, the rest this century.
        year += year >= 70 ? 1900 : 2000;
        return make(year, month + 1, day, h, m, s);
    }

    std::optional<Date> asctime(std::string_view text)
    {
        Reader r { text };
        int weekday, day, month, year, h, m, s;
        // A run of spaces is accepted before the day, as one-digit days are padded: "Nov  6".
        if (!r.oneOf(shortDays, weekday) || !r.literal(" ") || !r.oneOf(months, month) || !r.spaces()
            || !r.number(day, 1, 2) || !r.literal(" ") || !time(r, h, m, s) || !r.literal(" ") || !r.number(year, 4, 4)
            || !r.atEnd())
            return std::nullopt;
        return make(year, month + 1, day, h, m, s);
    }

}

std::optional<Date> HTTPDate::parse(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    if (auto date = rfc1123(text))
        return date;
    if (auto date = rfc850(text))
        return date;
    return asctime(text);
}

std::string HTTPDate::format(Date date)
{
    double seconds = std::floor(date.timeIntervalSince1970());
    // NaN, infinities and values beyond the bound are written as the start of 1970, so the cast
    // below always fits.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 253402300799.0)
        seconds = 0;
    std::int64_t total = static_cast<std::int64_t>(seconds);
    // Rounds down before 1970, keeping rest within 0 to 86399: total -1 gives day -1 and rest
    // 86399, or 23:59:59.
    std::int64_t days = total >= 0 ? total / 86400 : (total - 86399) / 86400;
    std::int64_t rest = total - days * 86400;
    // Civil date from days (Howard Hinnant's algorithm).
    std::int64_t z = days + 719468;
    std::int64_t const era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned const doe = static_cast<unsigned>(z - era * 146097);
    unsigned const yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned const doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months from March as 0, so 10 and 11 are January and February of the next civil year.
    unsigned const mp = (5 * doy + 2) / 153;
    unsigned const d = doy - (153 * mp + 2) / 5 + 1;
    unsigned const m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
    // Adding 11 shifts day 0 to 4, Thursday, and keeps the sum positive: day -1 gives 10 % 7 = 3,
    // Wednesday.
    int weekday = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT", shortDays[static_cast<std::size_t>(weekday)], d,
        months[m - 1], y, rest / 3600, rest / 60 % 60, rest % 60);
}

}
