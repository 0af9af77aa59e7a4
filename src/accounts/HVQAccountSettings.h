#pragma once

#include "platform/core/Error.h"
#include "platform/core/Result.h"
#include "platform/core/URL.h"

#include <cstdint>
#include <optional>
#include <string>

// Where the account server, the publisher's web site and the social service
// are, and the app's identifiers there: settings, not code. The launcher (or
// a test) replaces them; the values below are the publisher's. Every one of
// these hosts carries passwords, tokens or session cookies, so only HTTPS
// base URLs are ever used. Safe from any thread.
class HVQAccountSettings {
public:
    struct Values {
        // Base URL of each account-server environment 0-4, scheme and host, no trailing slash.
        std::string environmentBaseURLs[5] = {
            "https://brovik.hovaquin.com",
            "https://brovik.stg.hovaquin.com",
            "https://brovik.stg2.hovaquin.com",
            "https://brovik.dev.hovaquin.com",
            "https://brovik-review.hovaquin.com",
        };
        // The web site whose "/glogin" refreshes the session cookie.
        std::string siteBaseURL = "https://www.hovaquin.com";
        // The domain the account cookies are set for: refresh redirects and
        // cookies are accepted only within it.
        std::string cookieDomain = ".hovaquin.com";
        // The app's client identifiers at the social service.
        std::string tabletSocialClientID = "hvq-ipad-app";
        std::string phoneSocialClientID = "hvq-iphone-app";
        // A CA file to trust besides the system's (demo and debug builds only).
        std::optional<std::string> trustedCertificateAuthorityFile;
    };

    static Values values();
    // Replaces the settings; the CA file reaches the network layer only in
    // demo and debug builds and is ignored (with a warning) in any other.
    static void setValues(Values);
    static void resetForTesting();

    // The base URL of the environment when it is usable: a value outside 1-4
    // gives production. An environment that is not HTTPS is refused.
    static core::Result<std::string> baseURLStringForEnvironment(std::int64_t environment);
    // Whether a host lies within the cookie domain (or is it, for a host-only domain).
    static bool hostIsInCookieDomain(std::string const& host);
};

// RFC 6265 domain-matching of a host against a cookie domain (a leading dot
// is ignored); an IP address matches only itself and a public suffix nothing.
bool HVQDomainMatches(std::string const& host, std::string const& cookieDomain);
