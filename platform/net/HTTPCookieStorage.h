#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/net/HTTPCookie.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

enum class HTTPCookieAcceptPolicy { Always = 0, Never = 1, OnlyFromMainDocumentDomain = 2 };

// The cookie jar. Thread-safe: the session's engine thread stores the
// cookies of answers while callers read and set from theirs. Cookies with an
// expiry date are kept in a file in the container; session cookies stay in
// memory only. Changes are written together, atomically, at most once per
// writeDelay on the main run loop, and at once by flush(), when the app goes
// to the background or ends (the shared storage hooks both notifications
// and the process's exit), and when the storage goes away.
//
// Limits after RFC 6265 6.1: name and value at most 4,096 bytes (see
// HTTPCookie), at most 50 cookies per registrable domain and 3,000 in all;
// past them the least recently used (set or sent) cookies go first.
class HTTPCookieStorage {
public:
    static constexpr std::size_t maximumCookiesPerDomain = 50;
    static constexpr std::size_t maximumCookies = 3000;
    static constexpr double writeDelay = 1.0; // seconds of the clock
    // What the application host posts on the default notification centre.
    static constexpr std::string_view didEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
    static constexpr std::string_view willTerminateNotification = "UIApplicationWillTerminateNotification";

    // The process's shared storage, at the container's default place.
    static std::shared_ptr<HTTPCookieStorage> shared();
    static std::shared_ptr<HTTPCookieStorage> sharedHTTPCookieStorage() { return shared(); }
    static void resetForTesting();

    // A storage over the file at path (loaded now); an empty path keeps
    // everything in memory.
    explicit HTTPCookieStorage(std::string path = {});
    // Writes what is still pending.
    ~HTTPCookieStorage();
    HTTPCookieStorage(HTTPCookieStorage const&) = delete;
    HTTPCookieStorage& operator=(HTTPCookieStorage const&) = delete;

    // Writes pending changes now (any thread).
    void flush();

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
    void setCookies(
        std::vector<HTTPCookie> const& cookies, core::URL const& url, core::URL const* mainDocumentURL = nullptr);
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
        double lastAccess;
        std::string group; // the registrable domain the per-domain limit counts
    };
    struct PendingWrite;
    void storeLocked(HTTPCookie const& cookie);
    bool shadowsSecureLocked(HTTPCookie const& cookie) const;
    void evictLocked(std::string const& group);
    void dropExpiredLocked() const;
    void loadLocked();
    // Marks the jar changed and makes sure a write is coming.
    void changedLocked();
    std::string serializedLocked() const;
    void observeApplication();

    std::string m_path;
    std::mutex m_writeMutex; // one write at a time, in the order of their snapshots
    mutable std::mutex m_mutex; // guards everything below
    mutable std::vector<Entry> m_entries;
    HTTPCookieAcceptPolicy m_policy { HTTPCookieAcceptPolicy::Always };
    double m_lastCreated { 0 };
    bool m_dirty { false };
    std::optional<double> m_writeDue; // when the scheduled write runs
    std::shared_ptr<PendingWrite> m_pending;
    std::vector<core::ObserverToken> m_observers;
};

}
