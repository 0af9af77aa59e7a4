#pragma once

#include "platform/core/Date.h"
#include "platform/core/URL.h"
#include "platform/net/HTTPHeaders.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// One cookie, after RFC 6265. A domain with a leading dot is a domain cookie
// (sent to the host and its subdomains); one without is host-only. A cookie
// without an expiry date is a session cookie: it lives until the process
// ends and is never written to disk.
class HTTPCookie {
public:
    // RFC 6265 6.1: a cookie's name and value together; longer ones are refused.
    static constexpr std::size_t maximumNameAndValueBytes = 4096;

    struct Properties {
        std::string name;
        std::string value;
        std::string domain; // ".example.com" for a domain cookie, "example.com" for host-only
        std::string path { "/" };
        std::optional<core::Date> expiresDate;
        bool secure { false };
        bool httpOnly { false };
        std::string sameSitePolicy; // "Lax", "Strict", "None" or empty
    };

    // A cookie from properties; none when the name or the domain is empty or
    // a field holds characters a header cannot carry.
    static std::optional<HTTPCookie> make(Properties properties);

    // The cookies of the Set-Cookie fields, each resolved against url (its
    // default domain and path); fields that break the rules are skipped.
    static std::vector<HTTPCookie> cookiesWithResponseHeaderFields(HTTPHeaders const& headers, core::URL const& url);
    // One Set-Cookie field value.
    static std::optional<HTTPCookie> parseSetCookie(std::string_view field, core::URL const& url);
    // {"Cookie": "a=1; b=2"} in the given order; empty for no cookies.
    static HTTPHeaders requestHeaderFieldsWithCookies(std::vector<HTTPCookie> const& cookies);

    std::string const& name() const { return m_properties.name; }
    std::string const& value() const { return m_properties.value; }
    std::string const& domain() const { return m_properties.domain; }
    std::string const& path() const { return m_properties.path; }
    std::optional<core::Date> const& expiresDate() const { return m_properties.expiresDate; }
    bool isSecure() const { return m_properties.secure; }
    bool isHTTPOnly() const { return m_properties.httpOnly; }
    bool isSessionOnly() const { return !m_properties.expiresDate.has_value(); }
    bool isHostOnly() const { return m_properties.domain.empty() || m_properties.domain.front() != '.'; }
    std::string const& sameSitePolicy() const { return m_properties.sameSitePolicy; }
    Properties const& properties() const { return m_properties; }

    bool isExpired(core::Date now) const;
    // Whether a request to url carries this cookie (domain, path, secure).
    bool matches(core::URL const& url) const;
    bool matches(std::string_view scheme, std::string_view host, std::string_view path) const;

    // The same cookie: name, domain and path.
    bool operator==(HTTPCookie const& other) const;

    // Parses a cookie date after RFC 6265 section 5.1.1, which accepts the
    // forms servers really send (RFC 1123, RFC 850, asctime and variants).
    static std::optional<core::Date> parseCookieDate(std::string_view text);

private:
    explicit HTTPCookie(Properties properties)
        : m_properties(std::move(properties))
    {
    }
    Properties m_properties;
};

std::string lowercased(std::string_view text);
// Whether a lower-case domain is a public suffix ("com", "co.uk",
// "github.io"), after the system's public-suffix list.
bool isPublicSuffix(std::string_view domain);
// The part of host a registrant holds ("example.co.uk" of
// "www.example.co.uk"); the host itself for an IP address or a suffix.
std::string registrableDomain(std::string_view host);
// Path of url as a cookie sees it: "/" when empty.
std::string cookiePath(core::URL const& url);

}
