#pragma once

#include "platform/core/Range.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>

// A range boxed in a Value, as link entries and tagline entries carry it:
// a dictionary with "location" and "length" numbers.
core::Value boxRange(core::Range range);
// The range in a boxed value: the form above or the archived form of a
// boxed range ("NS.rangeval.location", "NS.rangeval.length"). Numbers
// outside 0...NotFound read as NotFound.
std::optional<core::Range> unboxRange(core::Value const& value);

// The link dictionary's key for a plain-text location: "%ld".
std::string linkKeyForLocation(std::size_t location);
