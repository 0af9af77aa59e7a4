/*
 * Turns the gap between two dates into a short age, going from a fixed phrase through minutes and
 * hours to a calendar date once twelve hours have passed. Phrases are looked up in the main bundle
 * and the number is put in afterwards. Date formatters come from a static cache reached only
 * inside a synchronous block on one queue. Callers share the cached object itself, so changing its
 * settings would affect its other users.
 */
#include "text/HVQRelativeTimestampFormatter.h"

#include "platform/core/Bundle.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Strings.h"

#include <fmt/format.h>

#include <cmath>
#include <unordered_map>

namespace {

std::string localized(std::string_view key) { return core::Bundle::main().localizedString(key); }

std::string withNumber(std::string const& format, long number)
{
    // The placeholder is replaced as plain text, so a translation may move it but must keep %ld
    // exactly for the number to appear.
    return core::replacingOccurrences(format, "%ld", fmt::format("{}", number));
}

}

HVQRelativeTimestampFormatter::HVQRelativeTimestampFormatter(std::optional<core::Calendar> calendar)
    : m_calendar(std::move(calendar))
{
}

core::Calendar HVQRelativeTimestampFormatter::calendar() const
{
    return m_calendar ? *m_calendar : core::Calendar::current();
}

core::DispatchQueue& HVQRelativeTimestampFormatter::dateFormatterAccessQueue()
{
    static std::shared_ptr<core::DispatchQueue> const queue
        = core::DispatchQueue::make("com.hovaquin.relativeTimestampFormatterAccessQueue");
    return *queue;
}

std::shared_ptr<core::DateFormatter> HVQRelativeTimestampFormatter::dateFormatterWithFormatTemplateString(
    std::string_view formatTemplate, core::Locale const& locale, core::TimeZone const& zone)
{
    std::string key = fmt::format(
        "{}-{}-{}-{}", "HVQRelativeTimestampFormatter", formatTemplate, locale.identifier(), zone.identifier());
    std::shared_ptr<core::DateFormatter> result;
    dateFormatterAccessQueue().sync([&] {
        // Owned by the access queue alone.
        static auto* cache = new std::unordered_map<std::string, std::shared_ptr<core::DateFormatter>>();
        // A new key gets an empty pointer here, which the check below then fills.
        auto& formatter = (*cache)[key];
        if (!formatter) {
            formatter = std::make_shared<core::DateFormatter>();
            formatter->setTimeZone(zone);
            formatter->setDateFormat(core::DateFormatter::dateFormatFromTemplate(formatTemplate, locale));
        }
        result = formatter;
    });
    return result;
}

std::optional<std::string> HVQRelativeTimestampFormatter::pastRelativeTimestampStringFromDate(
    std::optional<core::Date> date, std::optional<core::Date> comparisonDate) const
{
    // Past this check the interval is zero or negative, so the thresholds below are negative and
    // run from nearest to farthest.
    if (!date || !comparisonDate || *date > *comparisonDate)
        return std::nullopt;
    double x = date->timeIntervalSince(*comparisonDate);
    if (x > -60)
        return localized("Just Now");
    if (x > -3600)
        return withNumber(localized("%ldm ago"), static_cast<long>(std::fabs(x / 60)));
    // The cast drops the fraction: 5400 seconds ago gives 1.5 and reads as 1 hour. At exactly
    // 43200 seconds this test fails and the date is used.
    if (x > -43200)
        return withNumber(localized("%ldh ago"), static_cast<long>(std::fabs(x / 3600)));
    auto cal = calendar();
    bool sameYear = cal.components(*date).year == cal.components(*comparisonDate).year;
    auto formatter
        = dateFormatterWithFormatTemplateString(sameYear ? "MMM d" : "MMM d, yyyy", locale(), cal.timeZone());
    return formatter->stringFromDate(*date);
}

std::optional<std::string> HVQRelativeTimestampFormatter::pastRelativeTimestampStringFromDate(
    std::optional<core::Date> date)
{
    return HVQRelativeTimestampFormatter().pastRelativeTimestampStringFromDate(date, core::Date::now());
}
