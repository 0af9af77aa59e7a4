#include "network/HVQCookieFactory.h"

#include "config/HVQDefaults.h"
#include "config/HVQNewsRouter.h"
#include "network/HVQNetworkSettings.h"
#include "network/HVQServiceProtocol.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/security/Digest.h"

#include <cmath>
#include <fmt/format.h>
#include <mutex>

namespace {

constexpr double reuseMarginSeconds = 30;

// Guards the cached cookie and its expiry.
std::mutex factoryMutex;
std::optional<net::HTTPCookie> cachedCookie; // guarded by factoryMutex
double cachedExpiry = 0; // guarded by factoryMutex

double correctedNow() { return core::Clock::nowSeconds() + HVQDefaults::serverTimeDifference(); }

std::optional<net::HTTPCookie> makeCookie(std::string const& accessPath, double now)
{
    std::string const secret = HVQNetworkSettings::cdnCookieSecret();
    if (secret.empty()) {
        core::log::warning("no CDN access cookie: its shared secret is not configured");
        return std::nullopt;
    }
    auto feedBase = core::URL::parse(HVQNewsRouter::feedBaseURLString());
    if (!feedBase || feedBase->host().empty())
        return std::nullopt;
    auto const expires = static_cast<std::int64_t>(std::floor(now + HVQServiceProtocol::cdnCookieLifetimeSeconds));
    net::HTTPCookie::Properties properties;
    properties.name = std::string(HVQServiceProtocol::cdnCookieName);
    properties.value = HVQCookieFactory::cookieValue(expires, accessPath, secret);
    properties.domain = feedBase->host();
    properties.path = accessPath.empty() ? std::string("/") : accessPath;
    properties.expiresDate
        = core::Date::fromTimeIntervalSince1970(static_cast<double>(expires) - HVQDefaults::serverTimeDifference());
    return net::HTTPCookie::make(std::move(properties));
}

}

std::string HVQCookieFactory::cookieValue(
    std::int64_t expires, std::string const& accessPath, std::string const& secret)
{
    std::string const signedPart = fmt::format("expires={}~access={}~", expires, accessPath);
    std::string const digest = security::Digest::hex(security::Digest::md5(signedPart + secret));
    // The format ends in ";", which a cookie value cannot hold: the Cookie
    // header ends the pair there anyway.
    return fmt::format("{}md5={}", signedPart, digest);
}

std::optional<net::HTTPCookie> HVQCookieFactory::akamaiCookieWithAccessPath(std::string const& accessPath)
{
    if (accessPath.empty())
        return akamaiCookieWithAccessPath(HVQNewsRouter::dataFeedPath(), true);
    return akamaiCookieWithAccessPath(accessPath, accessPath == HVQNewsRouter::dataFeedPath());
}

std::optional<net::HTTPCookie> HVQCookieFactory::akamaiCookieWithAccessPath(
    std::optional<std::string> const& accessPath, bool isDefaultPath)
{
    if (!accessPath)
        return std::nullopt;
    std::lock_guard lock(factoryMutex);
    double const now = correctedNow();
    if (!isDefaultPath)
        return makeCookie(*accessPath, now);
    if (cachedCookie && cachedCookie->path() == (accessPath->empty() ? "/" : *accessPath)
        && cachedExpiry - reuseMarginSeconds > now)
        return cachedCookie;
    cachedCookie = makeCookie(*accessPath, now);
    cachedExpiry = std::floor(now + HVQServiceProtocol::cdnCookieLifetimeSeconds);
    return cachedCookie;
}

void HVQCookieFactory::clearCachedCookie()
{
    std::lock_guard lock(factoryMutex);
    cachedCookie.reset();
    cachedExpiry = 0;
}
