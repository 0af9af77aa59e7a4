#pragma once

#include "platform/net/HTTPCookie.h"

#include <optional>
#include <string>

// The CDN access cookie "auth" for the feed files under an access path (the
// format is in HVQServiceProtocol.h). Its shared secret is a setting
// (HVQNetworkSettings); without one no cookie is made. Thread-safe.
class HVQCookieFactory {
public:
    // For an empty path, the data-feed path, reusing one cached cookie until
    // 30 seconds before it expires.
    static std::optional<net::HTTPCookie> akamaiCookieWithAccessPath(std::string const& accessPath);
    // None for no path. With isDefaultPath the cache is used; otherwise every
    // call makes a fresh cookie.
    static std::optional<net::HTTPCookie> akamaiCookieWithAccessPath(
        std::optional<std::string> const& accessPath, bool isDefaultPath);
    static void clearCachedCookie();

    // The cookie's value for an expiry (seconds since 1970) and path.
    static std::string cookieValue(std::int64_t expires, std::string const& accessPath, std::string const& secret);
};
