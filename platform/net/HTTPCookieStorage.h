#pragma once

#include "platform/net/HTTPCookie.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace net {

enum class HTTPCookieAcceptPolicy { Always = 0, Never = 1, OnlyFromMainDocumentDomain = 2 };

// The cookie jar. Thread-safe: the session's engine thread stores the
// cookies of answers while callers read and set from theirs. Cookies with an
// expiry date are kept in a file in the container, written atomically after
// every change; session cookies stay in memory only.
class HTTPCookieStorage {
public:
    // The process's shared storage, at the container's default place.
    static std::shared_ptr<HTTPCookieStorage> shared();
    static std::shared_ptr<HTTPCookieStorage> sharedHTTPCookieStorage() { return shared(); }
    static void resetForTesting();

    // A storage over the file at path (loaded now); an empty path keeps
    // everything in memory.
    explicit HTTPCookieStorage(std::string path = {});

    void setCookie(HTTPCookie const& cookie);
    void deleteCookie(HTTPCookie const& cookie);
    void removeAllCookies();
    // Every cookie that has not expired, in the order they were stored.
    std::vector<HTTPCookie> cookies() const;
    // The cookies a request to url carries: longer paths first, then older
    // ones first (RFC 6265 5.4).
    std::vector<HTTPCookie> cookiesForURL(core::URL const& url) const;
    // Stores cookies set by an answer from url; mainDocumentURL counts for
    // the OnlyFromMainDocumentDomain policy (none: accepted).
    void setCookies(std::vector<HTTPCookie> const& cookies, core::URL const& url,
        core::URL const* mainDocumentURL = nullptr);
    // The Set-Cookie fields of an answer from url.
    void setCookies(HTTPHeaders const& responseHeaders, core::URL const& url);

    HTTPCookieAcceptPolicy cookieAcceptPolicy() const;
    void setCookieAcceptPolicy(HTTPCookieAcceptPolicy);

    std::string const& path() const { return m_path; }
    static std::string defaultPath();

private:
    struct Entry {
        HTTPCookie cookie;
        double created;
    };
    void storeLocked(HTTPCookie const& cookie);
    void dropExpiredLocked() const;
    void loadLocked();
    void saveLocked() const;

    std::string m_path;
    mutable std::mutex m_mutex; // guards everything below
    mutable std::vector<Entry> m_entries;
    HTTPCookieAcceptPolicy m_policy { HTTPCookieAcceptPolicy::Always };
    double m_lastCreated { 0 };
};

}
