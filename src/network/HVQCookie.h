#pragma once

#include "platform/core/Error.h"
#include "platform/core/URL.h"
#include "platform/net/HTTPCookie.h"
#include "platform/net/URLRequest.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view HVQCookieErrorDomain = "HVQCookie";
inline constexpr std::int64_t HVQCookieErrorNotFound = 404;

// The account cookies whose values the app keeps itself: 0 "HVQ-S" (the
// session), 1 "HVQ-MPS", 2 "hvq-d". They are credentials, so the values live
// in the keychain (under the names "CookieKey", "MPSCookieKey" and
// "HVQDCookieKey"), not in the user defaults.
class HVQCookie {
public:
    static constexpr std::uint64_t unknownCookieType = std::numeric_limits<std::uint64_t>::max();

    static std::uint64_t cookieTypeForHTTPCookie(net::HTTPCookie const& cookie);
    static std::optional<std::string_view> cookieNameForCookieType(std::uint64_t type);
    static std::optional<std::string_view> storageKeyForCookieType(std::uint64_t type);

    // None removes the value.
    static void setCookieValue(std::optional<std::string> const& value, std::uint64_t type);
    static std::optional<std::string> cookieValueForCookieType(std::uint64_t type);

    // An app request with "Cookie: <name>=<stored value>"; without a stored
    // value, no Cookie header and an error (domain "HVQCookie", code 404).
    static net::URLRequest requestWithURL(core::URL const& url, net::URLRequestCachePolicy cachePolicy,
        double timeoutInterval, std::uint64_t cookieType, std::string_view HTTPMethod, int appType,
        std::string_view deviceName, std::optional<core::Error>* error = nullptr);
};
