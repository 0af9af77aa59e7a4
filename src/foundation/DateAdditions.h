#pragma once

#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <optional>

// The date that many seconds (fractions kept) after 1970-01-01 UTC; nothing
// for a missing value, null, any value that is not a number, and a number
// that is not finite.
std::optional<core::Date> dateWithNumber(core::Value const* number);
std::optional<core::Date> dateWithNumber(core::Value const& number);
