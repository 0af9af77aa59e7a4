#include "foundation/DateAdditions.h"

#include <cmath>

std::optional<core::Date> dateWithNumber(core::Value const* number)
{
    if (!number || !number->isNumber())
        return std::nullopt;
    double seconds = number->doubleValue();
    // An infinite or NaN time has no calendar date; formatting one later
    // would overflow.
    if (!std::isfinite(seconds))
        return std::nullopt;
    return core::Date::fromTimeIntervalSince1970(seconds);
}

std::optional<core::Date> dateWithNumber(core::Value const& number) { return dateWithNumber(&number); }
