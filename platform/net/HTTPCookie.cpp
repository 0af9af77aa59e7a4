/*
 * Turns Set-Cookie fields into cookies, decides which requests a cookie goes with, and writes the
 * Cookie header. parseSetCookie collects the attributes, settles domain, path and expiry against
 * the responding URL, and passes the result to make, which applies the limits on size and
 * characters. The stored domain also carries the scope: a leading dot covers the host and its
 * subdomains, and parseSetCookie leaves it off for a single host. matches depends on that form and
 * on the domain being lowercase. The only state kept between calls is the public-suffix list,
 * loaded once.
 */
#include "platform/net/HTTPCookie.h"

#include "platform/core/Clock.h"
#include "platform/core/URL.h"

#include <libpsl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>

namespace net {

namespace {

    // The result is a view into the caller's text, which has to outlive it.
    std::string_view trim(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        return text;
    }

    bool hasControlCharacters(std::string_view text)
    {
        return std::any_of(text.begin(), text.end(), [](char c) {
            // char may be signed; without the cast, the bytes of UTF-8 text would be negative and
            // count as below 0x20.
            auto u = static_cast<unsigned char>(c);
            return u < 0x20 || u == 0x7F;
        });
    }

    // Goes by the characters alone, without checking that the address is valid. The host must come
    // without a port, as "example.com:80" would pass for IPv6.
    bool isIPAddress(std::string_view host)
    {
        if (host.find(':') != std::string_view::npos)
            return true; // IPv6
        return !host.empty()
            && std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    }

    // RFC 6265 5.1.3.
    bool domainMatches(std::string_view host, std::string_view domain)
    {
        if (host == domain)
            return true;
        if (isIPAddress(host) || host.size() <= domain.size())
            return false;
        return host.substr(host.size() - domain.size()) == domain && host[host.size() - domain.size() - 1] == '.';
    }

    // RFC 6265 5.1.4.
    bool pathMatches(std::string_view requestPath, std::string_view cookiePath)
    {
        if (requestPath == cookiePath)
            return true;
        if (requestPath.substr(0, cookiePath.size()) != cookiePath)
            return false;
        // The path is longer than cookiePath here, being unequal but starting with it, so the
        // index is in range. "/docs" matches "/docs/a" but not "/docsets".
        return (!cookiePath.empty() && cookiePath.back() == '/') || requestPath[cookiePath.size()] == '/';
    }

    // Cuts at the last slash: "/a/b/c" gives "/a/b", while "/a" gives "/".
    std::string defaultPath(std::string_view path)
    {
        if (path.empty() || path.front() != '/')
            return "/";
        auto slash = path.rfind('/');
        if (slash == 0)
            return "/";
        return std::string(path.substr(0, slash));
    }

    bool isDelimiter(char c)
    {
        auto u = static_cast<unsigned char>(c);
        // The ranges leave out digits, letters and ":", so "08:49:37" stays one token while
        // "06-Nov-94" splits into three.
        return u == 0x09 || (u >= 0x20 && u <= 0x2F) || (u >= 0x3B && u <= 0x40) || (u >= 0x5B && u <= 0x60)
            || (u >= 0x7B && u <= 0x7E);
    }

    // Leading digits of token, between min and max of them, followed by anything
    // that is not a digit.
    std::optional<int> leadingNumber(std::string_view token, std::size_t min, std::size_t max)
    {
        std::size_t digits = 0;
        while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits])))
            ++digits;
        // Counts the whole run of digits, so "1994" with a maximum of 2 is refused instead of
        // being read as 19. That keeps a year from being taken for the day.
        if (digits < min || digits > max)
            return std::nullopt;
        int value = 0;
        std::from_chars(token.data(), token.data() + digits, value);
        return value;
    }

    // The newest public-suffix list at hand: the system's data file when it is
    // newer than the one built into libpsl. Loaded once and kept for the
    // process, as other threads may ask at any time.
    psl_ctx_t const* publicSuffixList()
    {
        static psl_ctx_t const* const list = [] {
            psl_ctx_t const* latest = psl_latest(nullptr);
            // psl_builtin can return null too, if libpsl was built without a list, so callers have
            // to check.
            return latest ? latest : psl_builtin();
        }();
        return list;
    }

    // The latest date a cookie date can name (year 9999); a longer Max-Age is
    // clamped to it so the expiry stays a date that survives a relaunch.
    constexpr double latestExpiry = 253402300799.0;

}

bool isPublicSuffix(std::string_view domain)
{
    auto const* list = publicSuffixList();
    // Without a list every single label counts as a suffix (RFC 6265 5.3).
    if (!list)
        return domain.find('.') == std::string_view::npos;
    // Copied into a string because libpsl wants a terminated one, which a string_view does not
    // promise.
    return psl_is_public_suffix(list, std::string(domain).c_str()) != 0;
}

std::string registrableDomain(std::string_view host)
{
    if (host.empty() || isIPAddress(host))
        return std::string(host);
    if (auto const* list = publicSuffixList()) {
        std::string text(host);
        // found points into text; the returned string copies it before text is destroyed.
        if (char const* found = psl_registrable_domain(list, text.c_str()))
            return found;
    }
    return std::string(host);
}

std::string lowercased(std::string_view text)
{
    // Works on a copy. The lambda takes unsigned char because std::tolower is undefined for
    // negative values.
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Serves both the default path of a new cookie and the matching of a request, so both sides
// compare the same percent-encoded form.
std::string cookiePath(core::URL const& url)
{
    // The path as sent (RFC 6265 uses the request's uri-path).
    std::string const& path = url.percentEncodedPath();
    return path.empty() ? "/" : path;
}

// Each token goes to the first field still open that it fits, tried as time, day, month, year. In
// "Sun, 06 Nov 1994 08:49:37 GMT", "Sun" fits nothing, "06" is the day, "Nov" the month, "1994"
// fails as time and as day and becomes the year, and "GMT" is ignored. The day comes before the
// year because "06" would fit both.
std::optional<core::Date> HTTPCookie::parseCookieDate(std::string_view text)
{
    std::optional<int> hour, minute, second, day, month, year;
    static constexpr std::string_view months[]
        = { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isDelimiter(text[i]))
            ++i;
        std::size_t start = i;
        while (i < text.size() && !isDelimiter(text[i]))
            ++i;
        std::string_view token = text.substr(start, i - start);
        if (token.empty())
            continue;
        if (!hour) {
            // hms-time: 1*2DIGIT ":" 1*2DIGIT ":" 1*2DIGIT
            int parts[3];
            std::size_t p = 0;
            int index = 0;
            bool ok = true;
            for (; index < 3 && ok; ++index) {
                std::size_t digits = 0;
                while (p + digits < token.size() && std::isdigit(static_cast<unsigned char>(token[p + digits])))
                    ++digits;
                if (digits < 1 || digits > 2) {
                    ok = false;
                    break;
                }
                std::from_chars(token.data() + p, token.data() + p + digits, parts[index]);
                p += digits;
                if (index < 2) {
                    if (p >= token.size() || token[p] != ':') {
                        ok = false;
                        break;
                    }
                    ++p;
                }
            }
            // Text after the seconds is allowed, so "08:49:37Z" counts. A token that fails as a
            // time falls through to the tests below.
            if (ok && index == 3 && (p == token.size() || !std::isdigit(static_cast<unsigned char>(token[p])))) {
                hour = parts[0];
                minute = parts[1];
                second = parts[2];
                continue;
            }
        }
        if (!day) {
            if (auto value = leadingNumber(token, 1, 2)) {
                day = value;
                continue;
            }
        }
        if (!month && token.size() >= 3) {
            // Only the first three letters count, in either case, so "November" is read as "nov".
            auto prefix = lowercased(token.substr(0, 3));
            auto found = std::find(std::begin(months), std::end(months), prefix);
            if (found != std::end(months)) {
                month = static_cast<int>(found - std::begin(months)) + 1;
                continue;
            }
        }
        if (!year) {
            if (auto value = leadingNumber(token, 2, 4)) {
                year = value;
                continue;
            }
        }
    }
    // minute and second are set together with hour, so testing hour covers all three.
    if (!hour || !day || !month || !year)
        return std::nullopt;
    // Two-digit years split at 70: 94 becomes 1994 and 69 becomes 2069. Values from 100 up stay as
    // they are, and those below 1601 are refused next.
    if (*year >= 70 && *year <= 99)
        *year += 1900;
    else if (*year >= 0 && *year <= 69)
        *year += 2000;
    // Has to come before timegm, which would turn hour 24 into the next day instead of failing.
    if (*day < 1 || *day > 31 || *year < 1601 || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    std::tm parts {};
    parts.tm_year = *year - 1900;
    parts.tm_mon = *month - 1;
    parts.tm_mday = *day;
    parts.tm_hour = *hour;
    parts.tm_min = *minute;
    parts.tm_sec = *second;
    // Reads the fields as UTC, and writes the normalised date back into parts for the check below.
    std::time_t seconds = ::timegm(&parts);
    // timegm normalises 31 February into March; such a date does not exist.
    if (parts.tm_mday != *day)
        return std::nullopt;
    return core::Date::fromTimeIntervalSince1970(static_cast<double>(seconds));
}

// The gate for both parsed and hand-built properties: gives nullopt for what it refuses, and
// otherwise brings domain and path into the form that matches expects.
std::optional<HTTPCookie> HTTPCookie::make(Properties properties)
{
    if (properties.name.empty() || properties.domain.empty())
        return std::nullopt;
    if (properties.name.size() + properties.value.size() > maximumNameAndValueBytes)
        return std::nullopt;
    // ";" would end the pair early in a Cookie header, and "=" in the name would move the split;
    // "=" in the value is fine. Tab is refused here, so a tab inside a parsed value drops the
    // cookie even though parseSetCookie lets it through.
    if (hasControlCharacters(properties.name) || hasControlCharacters(properties.value)
        || hasControlCharacters(properties.domain) || hasControlCharacters(properties.path)
        || properties.name.find_first_of("=;") != std::string::npos || properties.value.find(';') != std::string::npos)
        return std::nullopt;
    // matches lowercases the request's host and compares it exactly with this.
    properties.domain = lowercased(properties.domain);
    if (properties.path.empty() || properties.path.front() != '/')
        properties.path.assign(1, '/'); // assign(): GCC 12 warns falsely of an overlap for = "/"
    return HTTPCookie(std::move(properties));
}

std::optional<HTTPCookie> HTTPCookie::parseSetCookie(std::string_view field, core::URL const& url)
{
    std::string const host = lowercased(url.host());
    if (host.empty())
        return std::nullopt;
    // A control character other than tab anywhere in the field drops it
    // whole (RFC 6265bis 5.7 step 1): "Secure\0" must not pass for no flag.
    if (std::any_of(field.begin(), field.end(), [](char c) {
            auto u = static_cast<unsigned char>(c);
            return (u < 0x20 && u != '\t') || u == 0x7F;
        }))
        return std::nullopt;

    auto semicolon = field.find(';');
    // Without a semicolon, find gives npos and substr takes the whole field.
    std::string_view pair = field.substr(0, semicolon);
    auto equals = pair.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    Properties properties;
    properties.name = std::string(trim(pair.substr(0, equals)));
    // Split at the first "=": "a=b=c" has the value "b=c", and "a=" an empty one.
    properties.value = std::string(trim(pair.substr(equals + 1)));
    if (properties.name.empty())
        return std::nullopt;

    // Collected first and judged after the loop, because a later attribute may replace an earlier
    // one and the checks combine several of them in whatever order they came.
    std::optional<core::Date> expires;
    std::optional<double> maxAge;
    std::optional<std::string> domainAttribute;
    std::optional<std::string> pathAttribute;
    std::string_view rest = semicolon == std::string_view::npos ? std::string_view() : field.substr(semicolon + 1);
    while (!rest.empty()) {
        auto next = rest.find(';');
        std::string_view attribute = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        auto eq = attribute.find('=');
        // Without "=", eq is npos and the whole attribute is the name, which is how a bare
        // "Secure" is recognised.
        std::string name = lowercased(trim(attribute.substr(0, eq)));
        std::string_view value = eq == std::string_view::npos ? std::string_view() : trim(attribute.substr(eq + 1));
        if (name == "expires") {
            // An unreadable date is skipped, and one from an earlier Expires stays.
            if (auto date = parseCookieDate(value))
                expires = date;
        } else if (name == "max-age") {
            // Only an optional minus and digits are accepted. "+5" or "1.5" is ignored and leaves
            // an earlier Max-Age in force.
            bool negative = !value.empty() && value.front() == '-';
            std::string_view digits = negative ? value.substr(1) : value;
            if (!digits.empty()
                && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                // Saturates: hundreds of digits must not become infinity.
                double seconds = 0;
                for (char c : digits)
                    seconds = std::min(seconds * 10 + (c - '0'), latestExpiry);
                maxAge = negative ? -seconds : seconds;
            }
        } else if (name == "domain") {
            // The last Domain attribute wins; an empty one is ignored, and
            // "." leaves an empty domain, which means host-only (5.2.3, 5.3).
            std::string_view domain = value;
            if (!domain.empty()) {
                if (domain.front() == '.')
                    domain.remove_prefix(1);
                domainAttribute = lowercased(domain);
            }
        } else if (name == "path") {
            // The last Path attribute wins; an empty or relative one means
            // the default path (5.2.4).
            if (!value.empty() && value.front() == '/')
                pathAttribute = std::string(value);
            else
                pathAttribute.reset();
        } else if (name == "secure") {
            // The name alone sets the flag; the value is not looked at, so "Secure=false" sets it
            // too.
            properties.secure = true;
        } else if (name == "httponly") {
            properties.httpOnly = true;
        } else if (name == "samesite") {
            properties.sameSitePolicy = std::string(value);
        }
    }

    if (domainAttribute && !domainAttribute->empty()) {
        if (!domainMatches(host, *domainAttribute))
            return std::nullopt;
        // domainMatches accepts an address only when both are equal, so the cookie stays with that
        // one host.
        if (isIPAddress(host)) {
            properties.domain = host;
        } else if (isPublicSuffix(*domainAttribute)) {
            // A cookie for "co.uk" or "github.io" would reach every site
            // under it: only the suffix's own host may set it, host-only (5.3 step 5).
            if (*domainAttribute != host)
                return std::nullopt;
            properties.domain = host;
        } else {
            // The leading dot records that subdomains are included; matches strips it again before
            // comparing.
            properties.domain = "." + *domainAttribute;
        }
    } else {
        properties.domain = host;
    }
    properties.path = pathAttribute ? *pathAttribute : defaultPath(cookiePath(url));
    // Name prefixes promise where a cookie came from (RFC 6265bis 4.1.3):
    // "__Secure-" only with Secure from a secure origin; "__Host-" also only
    // host-only and for the whole site, its Path attribute "/".
    std::string const lowerName = lowercased(properties.name);
    bool const hostPrefix = lowerName.starts_with("__host-");
    if (hostPrefix || lowerName.starts_with("__secure-")) {
        std::string const scheme = lowercased(url.scheme());
        if (!properties.secure || (scheme != "https" && scheme != "wss"))
            return std::nullopt;
    }
    // Judged by the attribute and not by properties.domain: a suffix host that names itself is
    // stored without the dot, yet it did send a Domain, which "__Host-" forbids.
    bool const hostOnly = !domainAttribute || domainAttribute->empty();
    if (hostPrefix && (!hostOnly || !pathAttribute || *pathAttribute != "/"))
        return std::nullopt;
    // Max-Age wins over Expires; zero or less means "expire now".
    if (maxAge)
        properties.expiresDate = *maxAge <= 0
            ? core::Date::distantPast()
            : core::Date::fromTimeIntervalSince1970(std::min(core::Clock::nowSeconds() + *maxAge, latestExpiry));
    else if (expires)
        properties.expiresDate = expires;
    // With neither Max-Age nor a readable Expires, expiresDate stays unset and isExpired answers
    // false.
    return make(std::move(properties));
}

std::vector<HTTPCookie> HTTPCookie::cookiesWithResponseHeaderFields(HTTPHeaders const& headers, core::URL const& url)
{
    std::vector<HTTPCookie> cookies;
    // Each field is parsed on its own, so a refused one does not affect the rest.
    for (auto const& field : headers.values("Set-Cookie"))
        if (auto cookie = parseSetCookie(field, url))
            cookies.push_back(std::move(*cookie));
    return cookies;
}

// Writes the pairs in the order given, as in "a=1; b=2". Expiry and scope are not checked here, so
// pass only cookies that match the request. An empty list sets no Cookie header at all.
HTTPHeaders HTTPCookie::requestHeaderFieldsWithCookies(std::vector<HTTPCookie> const& cookies)
{
    HTTPHeaders headers;
    if (cookies.empty())
        return headers;
    std::string text;
    for (auto const& cookie : cookies) {
        if (!text.empty())
            text += "; ";
        text += cookie.name() + "=" + cookie.value();
    }
    headers.set("Cookie", std::move(text));
    return headers;
}

bool HTTPCookie::isExpired(core::Date now) const
{
    // A cookie counts as expired from the very instant of its date. One without a date does not
    // expire by this test.
    return m_properties.expiresDate && *m_properties.expiresDate <= now;
}

bool HTTPCookie::matches(std::string_view scheme, std::string_view host, std::string_view path) const
{
    std::string const lowerHost = lowercased(host);
    if (isHostOnly()) {
        if (lowerHost != m_properties.domain)
            return false;
    } else if (!domainMatches(lowerHost, std::string_view(m_properties.domain).substr(1))) {
        return false;
    }
    if (!pathMatches(path.empty() ? "/" : path, m_properties.path))
        return false;
    if (m_properties.secure && lowercased(scheme) != "https")
        return false;
    return true;
}

bool HTTPCookie::matches(core::URL const& url) const { return matches(url.scheme(), url.host(), cookiePath(url)); }

// Equal means the same name, domain and path; value, expiry and flags do not count. The dot does
// count, so a host-only cookie differs from a domain-wide one of the same name.
bool HTTPCookie::operator==(HTTPCookie const& other) const
{
    return m_properties.name == other.m_properties.name && m_properties.domain == other.m_properties.domain
        && m_properties.path == other.m_properties.path;
}

}
