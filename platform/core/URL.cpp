/*
 * Splits a URL string into parts that stay percent-encoded, keeps both, and decodes a part only
 * when an accessor asks for it. Relative references and file paths are first made into a full
 * string and then go through the one-argument parse(), which fills in the parts. Equality and
 * hashing look at the string alone, so code that changes a part must call rebuild() afterwards.
 */
#include "platform/core/URL.h"

#include "platform/core/CharacterSet.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Strings.h"
#include "platform/core/URLParts.h"

#include <filesystem>
#include <system_error>

namespace core {

namespace {

    // Text whose escapes can't be decoded comes back as written, so accessors have no failure to
    // report.
    std::string decodedOrRaw(std::string_view text)
    {
        auto decoded = removingPercentEncoding(text);
        return decoded ? std::move(*decoded) : std::string(text);
    }

}

std::optional<URL> URL::parse(std::string_view string)
{
    if (string.empty())
        return std::nullopt;
    auto parts = urlparts::parse(string);
    if (!parts)
        return std::nullopt;
    URL url;
    // The input is stored verbatim, not recomposed from the parts, so absoluteString() returns
    // exactly what was parsed.
    url.m_string = std::string(string);
    url.m_scheme = std::move(parts->scheme);
    url.m_hasAuthority = parts->hasAuthority;
    url.m_userinfo = std::move(parts->userinfo);
    url.m_host = std::move(parts->host);
    url.m_port = std::move(parts->port);
    url.m_path = std::move(parts->path);
    url.m_query = std::move(parts->query);
    url.m_fragment = std::move(parts->fragment);
    return url;
}

std::optional<URL> URL::parse(std::string_view relative, URL const& base)
{
    auto reference = urlparts::parse(relative);
    if (!reference)
        return std::nullopt;
    if (reference->scheme)
        return parse(relative);
    // The fields are filled by position, here and in rebuild(), so a change to their order in
    // Parts must be followed in both places.
    urlparts::Parts baseParts { base.m_scheme, base.m_hasAuthority, base.m_userinfo, base.m_host, base.m_port,
        base.m_path, base.m_query, base.m_fragment };
    return parse(urlparts::recompose(urlparts::resolve(*reference, baseParts)));
}

URL URL::fileURL(std::string_view path, bool isDirectory)
{
    std::string absolute(path);
    // With "/home" as the current directory, "docs/a" becomes "/home/docs/a"; if the directory
    // can't be read, the path is taken from "/".
    if (absolute.empty() || absolute[0] != '/') {
        std::error_code error;
        std::string cwd = std::filesystem::current_path(error).string();
        if (error || cwd.empty())
            cwd = "/";
        if (cwd.back() != '/')
            cwd += '/';
        absolute = cwd + absolute;
    }
    if (isDirectory && absolute.back() != '/')
        absolute += '/';
    static CharacterSet const allowed = CharacterSet::urlPathAllowed();
    std::string string = "file://" + addingPercentEncoding(absolute, allowed);
    // Escaping leaves only characters a path may hold, so this parses.
    auto url = parse(string);
    return url ? std::move(*url) : URL();
}

std::string URL::scheme() const { return m_scheme.value_or(std::string()); }

std::string URL::host() const
{
    // An IP literal such as "[::1]" gives "::1" and skips the decoding.
    if (m_host.size() >= 2 && m_host.front() == '[' && m_host.back() == ']')
        return m_host.substr(1, m_host.size() - 2);
    return decodedOrRaw(m_host);
}

std::optional<int> URL::port() const
{
    if (!m_port || m_port->empty())
        return std::nullopt;
    return static_cast<int>(integerValue(*m_port));
}

std::optional<std::string> URL::user() const
{
    if (!m_userinfo)
        return std::nullopt;
    // The first colon divides user from password: "user:a:b" gives "user" and "a:b". Without a
    // colon, find() returns npos and substr() takes the whole text. Cutting before decoding keeps
    // an escaped colon (%3A) inside its part.
    return decodedOrRaw(std::string_view(*m_userinfo).substr(0, m_userinfo->find(':')));
}

std::optional<std::string> URL::password() const
{
    if (!m_userinfo)
        return std::nullopt;
    std::size_t colon = m_userinfo->find(':');
    // "user" has no password, while "user:" has an empty one.
    if (colon == std::string::npos)
        return std::nullopt;
    return decodedOrRaw(std::string_view(*m_userinfo).substr(colon + 1));
}

std::string URL::path() const
{
    std::string_view raw = m_path;
    // One slash is dropped at most: "/a/" gives "/a" and "/a//" gives "/a/". The size test keeps
    // "/" whole.
    if (raw.size() > 1 && raw.back() == '/')
        raw.remove_suffix(1);
    return decodedOrRaw(raw);
}

std::vector<std::string> URL::pathComponents() const
{
    std::vector<std::string> components;
    std::string_view raw = m_path;
    if (!raw.empty() && raw[0] == '/')
        components.emplace_back("/");
    // Segments are cut before they are decoded, so an escaped slash doesn't split one:
    // "/a//b%2Fc/" gives "/", "a" and "b/c".
    while (!raw.empty()) {
        std::size_t slash = raw.find('/');
        std::string_view segment = raw.substr(0, slash);
        if (!segment.empty())
            components.push_back(decodedOrRaw(segment));
        raw.remove_prefix(slash == std::string_view::npos ? raw.size() : slash + 1);
    }
    return components;
}

std::string URL::lastPathComponent() const
{
    auto components = pathComponents();
    return components.empty() ? std::string() : components.back();
}

// "x.tar.gz" gives "gz"; ".profile" and "name." give an empty string.
std::string URL::pathExtension() const
{
    std::string last = lastPathComponent();
    std::size_t dot = last.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size())
        return {};
    return last.substr(dot + 1);
}

bool URL::isFileURL() const { return m_scheme && equalsIgnoringCase(*m_scheme, "file"); }

URL URL::appendingPathComponent(std::string_view component) const
{
    static CharacterSet const allowed = CharacterSet::urlPathAllowed();
    std::string escaped = addingPercentEncoding(component, allowed);
    URL url = *this;
    // One slash joins the two: "/a" with "b", "/a" with "/b" and "/a/" with "/b" all give "/a/b".
    // An empty path without an authority gets no slash, so a relative URL stays relative; after a
    // host the slash is needed to keep the component out of the host.
    if (url.m_path.empty() || url.m_path.back() != '/') {
        if (!(url.m_path.empty() && !url.m_hasAuthority) && !escaped.starts_with('/'))
            url.m_path += '/';
    } else if (escaped.starts_with('/')) {
        escaped.erase(0, 1);
    }
    url.m_path += escaped;
    url.rebuild();
    return url;
}

void URL::rebuild()
{
    urlparts::Parts parts { m_scheme, m_hasAuthority, m_userinfo, m_host, m_port, m_path, m_query, m_fragment };
    m_string = urlparts::recompose(parts);
}

}
