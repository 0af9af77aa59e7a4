/*
 * Keeps one process-wide settings object behind a mutex and hands out copies, so callers work on a
 * stable snapshot without holding the lock. The URL and cookie-domain checks start from such a
 * copy.
 */
#include "accounts/HVQAccountSettings.h"

#include "config/HVQConfiguration.h"

#include "platform/core/Log.h"
#include "platform/net/HTTPCookie.h"
#include "platform/net/TLSTrust.h"

#include <arpa/inet.h>

#include <mutex>

namespace {

std::mutex& settingsMutex()
{
    // Guards the settings values.
    static std::mutex mutex;
    return mutex;
}

HVQAccountSettings::Values& settings()
{
    static HVQAccountSettings::Values values;
    return values;
}

bool isIPAddress(std::string const& host)
{
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}

HVQAccountSettings::Values HVQAccountSettings::values()
{
    std::lock_guard lock(settingsMutex());
    return settings();
}

void HVQAccountSettings::setValues(Values values)
{
    std::optional<std::string> trust = values.trustedCertificateAuthorityFile;
    // In other builds the file is cleared from the stored values as well, so values() does not
    // report a file that was never passed to the network layer.
    if (trust && !HVQConfiguration::isDebugConfiguration() && !HVQConfiguration::isAppleDemoConfiguration()) {
        core::log::warning("accounts: a trusted certificate authority is honoured in demo and debug builds only");
        trust.reset();
        values.trustedCertificateAuthorityFile.reset();
    }
    {
        std::lock_guard lock(settingsMutex());
        settings() = std::move(values);
    }
    net::setAdditionalTrustedCertificatesFile(trust);
}

void HVQAccountSettings::resetForTesting()
{
    {
        std::lock_guard lock(settingsMutex());
        settings() = Values();
    }
    net::setAdditionalTrustedCertificatesFile(std::nullopt);
}

core::Result<std::string> HVQAccountSettings::baseURLStringForEnvironment(std::int64_t environment)
{
    auto current = values();
    // Environment 3 picks entry 3; 0, 7 or -1 picks entry 0. The reference points into the local
    // copy, which has to live until the return.
    std::string const& base = current.environmentBaseURLs[environment >= 1 && environment <= 4 ? environment : 0];
    auto url = core::URL::parse(base);
    if (!url || url->scheme() != "https" || url->host().empty())
        return core::Error("com.hovaquin.auth", 2,
            "The account server must be reached over HTTPS; the environment's address \"" + base + "\" is refused.");
    return base;
}

bool HVQAccountSettings::hostIsInCookieDomain(std::string const& host)
{
    return HVQDomainMatches(host, values().cookieDomain);
}

bool HVQDomainMatches(std::string const& host, std::string const& cookieDomain)
{
    std::string h = net::lowercased(host);
    std::string d = net::lowercased(cookieDomain);
    if (!d.empty() && d.front() == '.')
        d.erase(0, 1);
    if (h.empty() || d.empty())
        return false;
    if (h == d)
        return true;
    // Equality was settled above, so an IP address can match only itself.
    if (isIPAddress(h) || isIPAddress(d) || net::isPublicSuffix(d))
        return false;
    // The dot check stops partial names: against "shop.test", "a.shop.test" has a dot at index 11
    // - 9 - 1 = 1 and matches, while "myshop.test" has "y" there and does not.
    return h.size() > d.size() && h.compare(h.size() - d.size(), d.size(), d) == 0 && h[h.size() - d.size() - 1] == '.';
}
