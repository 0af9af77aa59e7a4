#pragma once

#include "platform/core/URL.h"

#include <optional>
#include <string_view>

// Links the app sends to the system browser instead of opening them itself:
// "hvqexternal://" in front of the address.
inline constexpr std::string_view HVQExternalSafariLinkURLPrefix = "hvqexternal://";

// Begins "hvqexternal://", letter case as written.
bool hasExternalSafariLinkURLPrefix(core::URL const& url);
// The address behind an external-browser link, "http://" put in front of
// one without a scheme; none when the system cannot open it.
std::optional<core::URL> safariURL(core::URL const& url);
