#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// An RFC 3986 URL that keeps the string it was made from. Parsing is
// strict: a string holding a space or another character no URL may hold is
// not a URL (escape it first).
class URL {
public:
    static std::optional<URL> parse(std::string_view string);
    // The reference resolved against base (RFC 3986 section 5). A reference
    // with a scheme of its own stands as written.
    static std::optional<URL> parse(std::string_view relative, URL const& base);
    // "file://" and the escaped absolute path (relative paths are taken from
    // the current directory); a directory ends in "/".
    static URL fileURL(std::string_view path, bool isDirectory = false);

    std::string const& absoluteString() const { return m_string; }
    // As written; empty when there is none.
    std::string scheme() const;
    // Percent-decoded, case kept, without the brackets of an IP literal;
    // empty when there is none (always so without a scheme or "//").
    std::string host() const;
    std::optional<int> port() const;
    std::optional<std::string> user() const;
    std::optional<std::string> password() const;
    // Percent-decoded, without a trailing "/" (except the root path itself).
    std::string path() const;
    std::string const& percentEncodedPath() const { return m_path; }
    // "/" first for an absolute path, then the decoded segments; empty ones
    // are left out.
    std::vector<std::string> pathComponents() const;
    std::string lastPathComponent() const;
    std::string pathExtension() const;
    // Still percent-encoded, as the platform gives them.
    std::optional<std::string> const& query() const { return m_query; }
    std::optional<std::string> const& fragment() const { return m_fragment; }
    bool isFileURL() const;

    // The component is escaped for a path; the query and fragment stay.
    URL appendingPathComponent(std::string_view component) const;

    // The whole strings compare: "http://a.com" and "http://a.com/" differ.
    bool operator==(URL const& other) const { return m_string == other.m_string; }

private:
    URL() = default;
    void rebuild();

    std::string m_string;
    std::optional<std::string> m_scheme;
    bool m_hasAuthority = false;
    std::optional<std::string> m_userinfo;
    std::string m_host;
    std::optional<std::string> m_port;
    std::string m_path;
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;

    friend class URLComponents;
};

}

template<> struct std::hash<core::URL> {
    std::size_t operator()(core::URL const& url) const noexcept
    {
        return std::hash<std::string>()(url.absoluteString());
    }
};
