/*
 * Converts ranges to and from dictionary values and writes a location as a decimal link key, so 42
 * becomes "42".
 */
#include "text/HVQTextRanges.h"

#include "text/HVQHTMLTextAttributes.h"

#include <fmt/format.h>

core::Value boxRange(core::Range range)
{
    return core::Value::dictionary({ { "location", core::Value(static_cast<std::uint64_t>(range.location)) },
        { "length", core::Value(static_cast<std::uint64_t>(range.length)) } });
}

std::optional<core::Range> unboxRange(core::Value const& value)
{
    if (!value.isDictionary())
        return std::nullopt;
    // The plain keys are tried first. Both numbers must come from the same pair: a plain location
    // with an archived length gives no range.
    for (auto [locationKey, lengthKey] :
        { std::pair { "location", "length" }, std::pair { "NS.rangeval.location", "NS.rangeval.length" } }) {
        auto const& location = value[locationKey];
        auto const& length = value[lengthKey];
        if (location.isNumber() && length.isNumber())
            return rangeFromArchivedValues(location.integerValue(), length.integerValue());
    }
    return std::nullopt;
}

std::string linkKeyForLocation(std::size_t location) { return fmt::format("{}", static_cast<long>(location)); }
