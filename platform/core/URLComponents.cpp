/*
 * Holds the parts of a URL separately and still percent-encoded, so that they can be changed one
 * by one and put together again. Plain getters decode and plain setters encode, while the setters
 * that return bool check their input and leave the old value in place when they refuse it. The
 * parts are not checked against each other until string(), which refuses combinations that would
 * read back as something else; url() then parses that string. An absent optional part is distinct
 * from an empty one.
 */
#include "platform/core/URLComponents.h"

#include "platform/core/CharacterSet.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Strings.h"
#include "platform/core/URLParts.h"

#include <cctype>

namespace core {

namespace {

    // The result has a value exactly when text has one, since undecodable escapes fall back to the
    // text itself. queryItems() relies on this when it dereferences the result.
    std::optional<std::string> decoded(std::optional<std::string> const& text)
    {
        if (!text)
            return std::nullopt;
        auto plain = removingPercentEncoding(*text);
        return plain ? plain : text;
    }

    // Absent stays absent, so passing nullopt to a setter removes the part.
    std::optional<std::string> encoded(std::optional<std::string> const& text, CharacterSet const& allowed)
    {
        if (!text)
            return std::nullopt;
        return addingPercentEncoding(*text, allowed);
    }

    // Whether text is already a valid percent-encoded part of this kind.
    bool isEncodedPart(std::string_view text, CharacterSet const& allowed)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '%') {
                // An escape needs three characters: "a%20b" passes, but in "a%2" only two are left
                // from the '%' on. The step of 2 and the loop's own increment pass over a whole
                // escape.
                if (text.size() - i < 3 || !std::isxdigit(static_cast<unsigned char>(text[i + 1]))
                    || !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                    return false;
                i += 2;
                continue;
            }
            // Bytes from 0x80 up are refused before the set is asked: where char is signed, the
            // cast to char32_t would turn them into huge values.
            if (static_cast<unsigned char>(c) >= 0x80 || !allowed.contains(static_cast<char32_t>(c)))
                return false;
        }
        return true;
    }

    // A letter first, then letters, digits, '+', '-' or '.': "svn+ssh" passes, "3d" and "" don't.
    // The casts matter because the cctype functions are undefined for negative values.
    bool validScheme(std::string_view s)
    {
        if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0])))
            return false;
        for (char c : s) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
                return false;
        }
        return true;
    }

}

URLComponents::URLComponents(URL const& url)
{
    m_scheme = url.m_scheme;
    if (url.m_hasAuthority) {
        m_host = url.m_host;
        if (url.m_userinfo) {
            std::size_t colon = url.m_userinfo->find(':');
            m_user = url.m_userinfo->substr(0, colon);
            if (colon != std::string::npos)
                m_password = url.m_userinfo->substr(colon + 1);
        }
        m_port = url.port();
    }
    m_path = url.m_path;
    m_query = url.m_query;
    m_fragment = url.m_fragment;
}

// Splits the parts the same way as the constructor above, but from text and without making a URL
// first; a change to the splitting belongs in both.
std::optional<URLComponents> URLComponents::parse(std::string_view string)
{
    auto parts = urlparts::parse(string);
    if (!parts)
        return std::nullopt;
    URLComponents components;
    components.m_scheme = parts->scheme;
    if (parts->hasAuthority) {
        components.m_host = parts->host;
        if (parts->userinfo) {
            std::size_t colon = parts->userinfo->find(':');
            components.m_user = parts->userinfo->substr(0, colon);
            if (colon != std::string::npos)
                components.m_password = parts->userinfo->substr(colon + 1);
        }
        // A port that is present but empty is treated as absent, as URL::port() does for the
        // constructor.
        if (parts->port && !parts->port->empty())
            components.m_port = static_cast<int>(integerValue(*parts->port));
    }
    components.m_path = parts->path;
    components.m_query = parts->query;
    components.m_fragment = parts->fragment;
    return components;
}

bool URLComponents::setScheme(std::optional<std::string> scheme)
{
    if (scheme && !validScheme(*scheme))
        return false;
    m_scheme = std::move(scheme);
    return true;
}

std::optional<std::string> URLComponents::user() const { return decoded(m_user); }

void URLComponents::setUser(std::optional<std::string> const& user)
{
    m_user = encoded(user, CharacterSet::urlUserAllowed());
}

std::optional<std::string> URLComponents::password() const { return decoded(m_password); }

void URLComponents::setPassword(std::optional<std::string> const& password)
{
    m_password = encoded(password, CharacterSet::urlPasswordAllowed());
}

std::optional<std::string> URLComponents::host() const
{
    // The brackets belong to the URL's notation, so "[::1]" reads as "::1".
    if (m_host && m_host->size() >= 2 && m_host->front() == '[' && m_host->back() == ']')
        return m_host->substr(1, m_host->size() - 2);
    return decoded(m_host);
}

void URLComponents::setHost(std::optional<std::string> const& host)
{
    // An IPv6 address goes in brackets, as the URL writes it.
    if (host && host->find(':') != std::string::npos && !host->starts_with('[')) {
        m_host = "[" + addingPercentEncoding(*host, CharacterSet::urlHostAllowed()) + "]";
        return;
    }
    m_host = encoded(host, CharacterSet::urlHostAllowed());
}

bool URLComponents::setPort(std::optional<int> port)
{
    // Ports are 16-bit numbers, so 0 and 65535 are the last values accepted at either end; nullopt
    // removes the port.
    if (port && (*port < 0 || *port > 65535))
        return false;
    m_port = port;
    return true;
}

std::string URLComponents::path() const
{
    // Decoding loses the difference between an escaped slash and a real one: "a%2Fb" reads as
    // "a/b", and giving that to setPath() stores two segments. setPercentEncodedPath() keeps the
    // distinction.
    auto plain = removingPercentEncoding(m_path);
    return plain ? *plain : m_path;
}

void URLComponents::setPath(std::string_view path)
{
    m_path = addingPercentEncoding(path, CharacterSet::urlPathAllowed());
}

bool URLComponents::setPercentEncodedPath(std::string_view path)
{
    // A ';' may stand unescaped in a URL path, so it is added to the set and accepted as written.
    if (!isEncodedPart(path, CharacterSet::urlPathAllowed().unionWith(CharacterSet::fromCharacters(";"))))
        return false;
    m_path = std::string(path);
    return true;
}

std::optional<std::string> URLComponents::query() const { return decoded(m_query); }

void URLComponents::setQuery(std::optional<std::string> const& query)
{
    m_query = encoded(query, CharacterSet::urlQueryAllowed());
}

bool URLComponents::setPercentEncodedQuery(std::optional<std::string> query)
{
    if (query && !isEncodedPart(*query, CharacterSet::urlQueryAllowed()))
        return false;
    m_query = std::move(query);
    return true;
}

std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const
{
    if (!m_query)
        return std::nullopt;
    std::vector<URLQueryItem> items;
    // An empty query gives an empty list rather than nullopt; setQueryItems() turns an empty list
    // back into an empty query.
    if (m_query->empty())
        return items;
    // Splitting comes before decoding, so an escaped '&' or '=' stays inside its name or value.
    // "a=1&b&c=" gives a with "1", b with no value and c with an empty one. Repeated names are
    // kept, in order.
    for (auto const& part : componentsSeparatedBy(*m_query, "&")) {
        // Only the first '=' divides: "a=b=c" has the name "a" and the value "b=c".
        std::size_t equals = part.find('=');
        URLQueryItem item;
        item.name = *decoded(part.substr(0, equals));
        if (equals != std::string::npos)
            item.value = decoded(part.substr(equals + 1));
        items.push_back(std::move(item));
    }
    return items;
}

void URLComponents::setQueryItems(std::optional<std::vector<URLQueryItem>> const& items)
{
    if (!items) {
        m_query.reset();
        return;
    }
    std::string query;
    for (auto const& item : *items) {
        // An empty query text doesn't prove this is the first item, as an earlier one may have had
        // an empty name and no value. Comparing addresses settles it: the names "" and "x" without
        // values give "&x".
        if (!query.empty() || &item != &items->front())
            query += '&';
        query += escapeQueryValue(item.name);
        if (item.value) {
            query += '=';
            query += escapeQueryValue(*item.value);
        }
    }
    m_query = std::move(query);
}

std::optional<std::string> URLComponents::fragment() const { return decoded(m_fragment); }

void URLComponents::setFragment(std::optional<std::string> const& fragment)
{
    m_fragment = encoded(fragment, CharacterSet::urlFragmentAllowed());
}

bool URLComponents::setPercentEncodedFragment(std::optional<std::string> fragment)
{
    if (fragment && !isEncodedPart(*fragment, CharacterSet::urlFragmentAllowed()))
        return false;
    m_fragment = std::move(fragment);
    return true;
}

std::optional<std::string> URLComponents::string() const
{
    // Any one of these parts calls for an authority, so a port alone is written after an empty
    // host.
    bool authority = m_host || m_user || m_password || m_port;
    // The path would run into the authority: host "a.com" and path "b" would read as the host
    // "a.comb".
    if (authority && !m_path.empty() && m_path[0] != '/')
        return std::nullopt;
    // With no authority before it, a path such as "//x/y" would read back as the host "x" and the
    // path "/y".
    if (!authority && m_path.starts_with("//"))
        return std::nullopt;
    // Without a scheme or host, a colon in the first segment would read as a scheme.
    if (!authority && !m_scheme) {
        std::size_t colon = m_path.find(':');
        // "a:b/c" is refused, since the colon at 1 comes before the slash at 3, while "a/b:c"
        // passes. Without a slash, find() gives npos, which is greater than any position, so "a:b"
        // is refused too.
        if (colon != std::string::npos && colon < m_path.find('/'))
            return std::nullopt;
    }
    urlparts::Parts parts;
    parts.scheme = m_scheme;
    parts.hasAuthority = authority;
    // A password without a user still needs its colon, so "pw" alone is written as ":pw".
    if (m_user || m_password)
        parts.userinfo = m_user.value_or(std::string()) + (m_password ? ":" + *m_password : std::string());
    parts.host = m_host.value_or(std::string());
    if (m_port)
        parts.port = std::to_string(*m_port);
    parts.path = m_path;
    parts.query = m_query;
    parts.fragment = m_fragment;
    return urlparts::recompose(parts);
}

std::optional<URL> URLComponents::url() const
{
    auto text = string();
    if (!text)
        return std::nullopt;
    // Parsing again applies URL's own strict rules, so this can give nullopt even where string()
    // gave text, an empty text among them.
    return URL::parse(*text);
}

}
