#pragma once

#include "platform/core/Locale.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace core {

enum class NumberFormatterStyle { None, Decimal, Percent };

// Writes and reads numbers in a locale, rounding half to even. The plain
// style has no grouping and no fraction digits; decimal groups and keeps up
// to three; percent multiplies by 100 and keeps none.
class NumberFormatter {
public:
    NumberFormatter();
    ~NumberFormatter();
    NumberFormatter(NumberFormatter const&) = delete;
    NumberFormatter& operator=(NumberFormatter const&) = delete;

    // Resets grouping and fraction digits to the style's.
    void setNumberStyle(NumberFormatterStyle style);
    void setLocale(Locale locale);
    void setUsesGroupingSeparator(bool uses);
    void setMinimumFractionDigits(int digits);
    void setMaximumFractionDigits(int digits);

    std::string stringFromNumber(double number) const;
    std::string stringFromNumber(std::int64_t number) const;
    // The whole string must be a number of this style; nothing otherwise.
    std::optional<double> numberFromString(std::string_view text) const;

    struct Impl;

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<Impl> m_impl; // guarded by m_mutex
};

}
