#pragma once

#include "platform/core/Value.h"

#include <optional>
#include <string_view>

// The dictionary of the bundle's <name>.plist; none (and a logged error)
// when it is missing, unreadable, damaged or not a dictionary.
std::optional<core::Value> bundlePropertyListDictionary(std::string_view name);
