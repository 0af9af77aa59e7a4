/*
 * Formats and parses dates through an ICU formatter built from a locale, a time zone and either a
 * fixed pattern or a pair of styles. Setters record the new choice and drop the built formatter;
 * the next stringFromDate or dateFromString builds it again. Impl takes no lock itself, so its
 * callers hold m_mutex for as long as they use what it returns.
 */
#include "platform/core/DateFormatter.h"

#include "platform/core/TimeZoneImpl.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <climits>
#include <cmath>

namespace core {

namespace {

    std::string toUTF8(icu::UnicodeString const& s)
    {
        std::string out;
        s.toUTF8String(out);
        return out;
    }

    icu::UnicodeString fromUTF8(std::string_view s)
    {
        // ICU takes lengths as int32_t; a longer string becomes empty instead of wrapping to a
        // wrong length.
        if (s.size() > static_cast<std::size_t>(INT32_MAX))
            return {};
        return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    }

    icu::DateFormat::EStyle icuStyle(DateFormatterStyle style)
    {
        switch (style) {
        case DateFormatterStyle::None:
            return icu::DateFormat::kNone;
        case DateFormatterStyle::Short:
            return icu::DateFormat::kShort;
        case DateFormatterStyle::Medium:
            return icu::DateFormat::kMedium;
        case DateFormatterStyle::Long:
            return icu::DateFormat::kLong;
        case DateFormatterStyle::Full:
            return icu::DateFormat::kFull;
        }
        return icu::DateFormat::kNone;
    }

}

struct DateFormatter::Impl {
    Locale locale = Locale::current();
    TimeZone zone = TimeZone::defaultZone();
    // While set, even to an empty string, this overrides both styles; unset, the styles decide.
    std::optional<std::string> pattern;
    DateFormatterStyle dateStyle = DateFormatterStyle::None;
    DateFormatterStyle timeStyle = DateFormatterStyle::None;
    // Made on first use after a change.
    std::unique_ptr<icu::SimpleDateFormat> format;

    std::string currentPattern() const
    {
        if (pattern)
            return *pattern;
        if (dateStyle == DateFormatterStyle::None && timeStyle == DateFormatterStyle::None)
            return {};
        std::unique_ptr<icu::DateFormat> styled(icu::DateFormat::createDateTimeInstance(
            icuStyle(dateStyle), icuStyle(timeStyle), icu::Locale(locale.identifier().c_str())));
        // ICU promises only a DateFormat, and the pattern can be read only from a
        // SimpleDateFormat. A null result from ICU also ends up in the empty return.
        auto* simple = dynamic_cast<icu::SimpleDateFormat*>(styled.get());
        if (!simple)
            return {};
        icu::UnicodeString text;
        simple->toPattern(text);
        return toUTF8(text);
    }

    // Gives null when ICU fails and keeps nothing, so the next call tries again. Impl owns the
    // result, which dies at the next change of a setting.
    icu::SimpleDateFormat* formatter()
    {
        if (format)
            return format.get();
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::SimpleDateFormat>(
            fromUTF8(currentPattern()), icu::Locale(locale.identifier().c_str()), status);
        if (U_FAILURE(status))
            return nullptr;
        // Dates before the Gregorian reform stay Gregorian, as the platform's do.
        icu::GregorianCalendar calendar(*zone.impl().zone, icu::Locale(locale.identifier().c_str()), status);
        // By default ICU counts days before 15 October 1582 in the Julian calendar. A failure in
        // the constructor above is caught by the check below as well, since ICU calls leave a
        // failed status as it is.
        calendar.setGregorianChange(-INFINITY, status);
        if (U_FAILURE(status))
            return nullptr;
        // The formatter copies the calendar, and the time zone comes with it. This has to precede
        // setLenient, which sets the flag on the formatter's current calendar: one put in later
        // would bring back its own lenient default.
        made->setCalendar(calendar);
        // The platform's formatters are strict about the pattern when reading.
        made->setLenient(false);
        format = std::move(made);
        return format.get();
    }
};

DateFormatter::DateFormatter()
    : m_impl(std::make_unique<Impl>())
{
}

DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(std::string pattern)
{
    std::lock_guard lock(m_mutex);
    // The made formatter is kept while nothing that chose it changes: making one costs far more than a format.
    if (m_impl->pattern == pattern)
        return;
    m_impl->pattern = std::move(pattern);
    m_impl->format.reset();
}

std::string DateFormatter::dateFormat() const
{
    std::lock_guard lock(m_mutex);
    return m_impl->currentPattern();
}

// The time style and any earlier choice of it survive a fixed pattern: time Short, then a pattern,
// then date Long gives a Long date with a Short time.
void DateFormatter::setDateStyle(DateFormatterStyle style)
{
    std::lock_guard lock(m_mutex);
    m_impl->dateStyle = style;
    m_impl->pattern.reset();
    m_impl->format.reset();
}

void DateFormatter::setTimeStyle(DateFormatterStyle style)
{
    std::lock_guard lock(m_mutex);
    m_impl->timeStyle = style;
    m_impl->pattern.reset();
    m_impl->format.reset();
}

// When ICU fails, the template itself comes back and serves as the pattern.
std::string DateFormatter::dateFormatFromTemplate(std::string_view skeleton, Locale const& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.identifier().c_str()), status));
    if (U_FAILURE(status) || !generator)
        return std::string(skeleton);
    icu::UnicodeString best = generator->getBestPattern(fromUTF8(skeleton), status);
    if (U_FAILURE(status))
        return std::string(skeleton);
    return toUTF8(best);
}

void DateFormatter::setLocalizedDateFormatFromTemplate(std::string_view skeleton)
{
    // locale() releases the lock before setDateFormat takes it; m_mutex is not recursive, so
    // holding it across both would hang. The result counts as a fixed pattern, so a later
    // setLocale does not choose it anew.
    setDateFormat(dateFormatFromTemplate(skeleton, locale()));
}

Locale DateFormatter::locale() const
{
    std::lock_guard lock(m_mutex);
    return m_impl->locale;
}

void DateFormatter::setLocale(Locale locale)
{
    std::lock_guard lock(m_mutex);
    m_impl->locale = std::move(locale);
    // A fixed pattern stays and only its names and digits follow the new locale; with styles the
    // pattern itself is worked out again.
    m_impl->format.reset();
}

TimeZone DateFormatter::timeZone() const
{
    std::lock_guard lock(m_mutex);
    return m_impl->zone;
}

void DateFormatter::setTimeZone(TimeZone zone)
{
    std::lock_guard lock(m_mutex);
    if (m_impl->zone == zone)
        return;
    m_impl->zone = std::move(zone);
    m_impl->format.reset();
}

std::string DateFormatter::stringFromDate(Date date) const
{
    std::lock_guard lock(m_mutex);
    icu::SimpleDateFormat* format = m_impl->formatter();
    if (!format || !std::isfinite(date.timeIntervalSince1970()))
        return {};
    icu::UnicodeString text;
    // ICU counts milliseconds from 1970: a Date of 0 seconds since 2001 goes in as 978307200000.
    format->format(date.timeIntervalSince1970() * 1000.0, text);
    return toUTF8(text);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const
{
    std::lock_guard lock(m_mutex);
    icu::SimpleDateFormat* format = m_impl->formatter();
    if (!format || text.empty())
        return std::nullopt;
    icu::UnicodeString input = fromUTF8(text);
    icu::ParsePosition position(0);
    UDate ms = format->parse(input, position);
    // A failed parse returns 0, which would read as 1970, so the position decides. With "h:mm",
    // the text "9:30 x" stops at index 4 of 6 and gives nothing.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return Date::fromTimeIntervalSince1970(ms / 1000.0);
}

}
