#pragma once

#include "platform/core/URL.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;
    bool operator==(URLQueryItem const&) const = default;
};

// A URL taken apart for editing. The parts are kept percent-encoded; the
// plain getters decode and the plain setters encode for their part.
class URLComponents {
public:
    URLComponents() = default;
    explicit URLComponents(URL const&);
    static std::optional<URLComponents> parse(std::string_view string);

    std::optional<std::string> const& scheme() const { return m_scheme; }
    // A scheme must start with a letter and hold only letters, digits, "+-.";
    // another is refused (false).
    bool setScheme(std::optional<std::string> scheme);

    std::optional<std::string> user() const;
    void setUser(std::optional<std::string> const& user);
    std::optional<std::string> password() const;
    void setPassword(std::optional<std::string> const& password);

    std::optional<std::string> host() const;
    void setHost(std::optional<std::string> const& host);
    std::optional<std::string> const& percentEncodedHost() const { return m_host; }

    std::optional<int> port() const { return m_port; }
    // Ports run from 0 to 65535; another is refused (false).
    bool setPort(std::optional<int> port);

    std::string path() const;
    void setPath(std::string_view path);
    std::string const& percentEncodedPath() const { return m_path; }
    bool setPercentEncodedPath(std::string_view path);

    std::optional<std::string> query() const;
    void setQuery(std::optional<std::string> const& query);
    std::optional<std::string> const& percentEncodedQuery() const { return m_query; }
    // Refused (false) when it holds a character a query may not hold.
    bool setPercentEncodedQuery(std::optional<std::string> query);

    // Names and values decoded; "+" stays "+". A part without "=" has no value.
    std::optional<std::vector<URLQueryItem>> queryItems() const;
    // Names and values escaped with the query's characters minus "&" and "=".
    void setQueryItems(std::optional<std::vector<URLQueryItem>> const& items);

    std::optional<std::string> fragment() const;
    void setFragment(std::optional<std::string> const& fragment);
    std::optional<std::string> const& percentEncodedFragment() const { return m_fragment; }
    bool setPercentEncodedFragment(std::optional<std::string> fragment);

    // Nothing when the parts cannot make a URL (a host with a relative path,
    // a path starting "//" without a host).
    std::optional<std::string> string() const;
    std::optional<URL> url() const;

private:
    std::optional<std::string> m_scheme;
    std::optional<std::string> m_user;
    std::optional<std::string> m_password;
    std::optional<std::string> m_host;
    std::optional<int> m_port;
    std::string m_path;
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
};

}
