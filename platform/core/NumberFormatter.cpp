/*
 * Converts between numbers and text through an ICU format that is built on demand and kept.
 * Setters store a setting and drop the built format, and the next conversion builds a new one from
 * all current settings. Setters and conversions hold m_mutex throughout, since even a const
 * conversion may build the format.
 */
#include "platform/core/NumberFormatter.h"

#include <unicode/decimfmt.h>
#include <unicode/numfmt.h>

#include <algorithm>
#include <climits>

namespace core {

struct NumberFormatter::Impl {
    NumberFormatterStyle style = NumberFormatterStyle::None;
    Locale locale = Locale::current();
    bool grouping = false;
    int minimumFraction = 0;
    int maximumFraction = 0;
    std::unique_ptr<icu::NumberFormat> format;

    // Overwrites grouping and both fraction limits, so the style has to be set before them: a
    // maximum of 2 followed by the Decimal style ends up as 3.
    void applyStyleDefaults()
    {
        grouping = style == NumberFormatterStyle::Decimal || style == NumberFormatterStyle::Percent;
        minimumFraction = 0;
        maximumFraction = style == NumberFormatterStyle::Decimal ? 3 : 0;
    }

    // Call with the mutex held. Null means ICU could not make the format; nothing is kept then, so
    // the next conversion tries again.
    icu::NumberFormat* formatter()
    {
        if (format)
            return format.get();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale icuLocale(locale.identifier().c_str());
        std::unique_ptr<icu::NumberFormat> made(style == NumberFormatterStyle::Percent
                ? icu::NumberFormat::createPercentInstance(icuLocale, status)
                : icu::NumberFormat::createInstance(icuLocale, status));
        if (U_FAILURE(status) || !made)
            return nullptr;
        made->setGroupingUsed(grouping);
        made->setMinimumFractionDigits(minimumFraction);
        // The minimum wins a conflict: minimum 4 with maximum 3 gives 4 digits.
        made->setMaximumFractionDigits(std::max(minimumFraction, maximumFraction));
        // Ties go to the even neighbour: without fraction digits, 2.5 gives 2 and 3.5 gives 4.
        made->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
        made->setLenient(false);
        format = std::move(made);
        return format.get();
    }
};

NumberFormatter::NumberFormatter()
    : m_impl(std::make_unique<Impl>())
{
}

NumberFormatter::~NumberFormatter() = default;

void NumberFormatter::setNumberStyle(NumberFormatterStyle style)
{
    std::lock_guard lock(m_mutex);
    m_impl->style = style;
    m_impl->applyStyleDefaults();
    m_impl->format.reset();
}

void NumberFormatter::setLocale(Locale locale)
{
    std::lock_guard lock(m_mutex);
    m_impl->locale = std::move(locale);
    m_impl->format.reset();
}

void NumberFormatter::setUsesGroupingSeparator(bool uses)
{
    std::lock_guard lock(m_mutex);
    m_impl->grouping = uses;
    m_impl->format.reset();
}

void NumberFormatter::setMinimumFractionDigits(int digits)
{
    std::lock_guard lock(m_mutex);
    // Out-of-range requests are pulled in, not refused: -1 becomes 0 and 25 becomes 20.
    m_impl->minimumFraction = std::clamp(digits, 0, 20);
    m_impl->format.reset();
}

void NumberFormatter::setMaximumFractionDigits(int digits)
{
    std::lock_guard lock(m_mutex);
    m_impl->maximumFraction = std::clamp(digits, 0, 20);
    m_impl->format.reset();
}

namespace {

    std::string toUTF8(icu::UnicodeString const& s)
    {
        std::string out;
        s.toUTF8String(out);
        return out;
    }

}

std::string NumberFormatter::stringFromNumber(double number) const
{
    std::lock_guard lock(m_mutex);
    icu::NumberFormat* format = m_impl->formatter();
    if (!format)
        return {};
    icu::UnicodeString text;
    // The percent style scales by 100, so 0.25 is written as 25 percent.
    format->format(number, text);
    return toUTF8(text);
}

std::string NumberFormatter::stringFromNumber(std::int64_t number) const
{
    std::lock_guard lock(m_mutex);
    icu::NumberFormat* format = m_impl->formatter();
    if (!format)
        return {};
    icu::UnicodeString text;
    // Stays an integer into ICU; going through double would lose digits beyond 2^53.
    format->format(static_cast<int64_t>(number), text);
    return toUTF8(text);
}

std::optional<double> NumberFormatter::numberFromString(std::string_view text) const
{
    std::lock_guard lock(m_mutex);
    icu::NumberFormat* format = m_impl->formatter();
    // ICU takes the length as a 32-bit integer, so longer text is refused before the cast below.
    if (!format || text.empty() || text.size() > static_cast<std::size_t>(INT32_MAX))
        return std::nullopt;
    icu::UnicodeString input
        = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(input, result, position);
    // Parsing stops at the first character it cannot use, so the whole input must be consumed:
    // "12abc" stops at 2 of 5 and gives none.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU may hold a whole number as an integer; getDouble converts it.
    double value = result.getDouble(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return value;
}

}
