#pragma once

#include "accounts/HVQUser.h"

#include "foundation/HVQCache.h"

#include "platform/core/Coding.h"
#include "platform/net/HTTPCookie.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The session cookies of one account as the account server sent them.
// Immutable; "HVQ-S" present means logged in.
class HVQAccountSession : public core::Coding {
public:
    static constexpr std::string_view className = "HVQAccountSession";

    HVQAccountSession() = default;
    explicit HVQAccountSession(std::optional<std::vector<net::HTTPCookie>> cookies);
    static std::shared_ptr<HVQAccountSession const> make(std::optional<std::vector<net::HTTPCookie>> cookies);

    std::optional<std::vector<net::HTTPCookie>> const& cookies() const { return m_cookies; }
    // The first cookie of exactly that name.
    std::optional<net::HTTPCookie> cookieWithName(std::string_view name) const;
    std::optional<net::HTTPCookie> HVQSCookie() const { return cookieWithName("HVQ-S"); }
    std::optional<net::HTTPCookie> MPSCookie() const { return cookieWithName("HVQ-MPS"); }

    // Same cookies (name, domain, path and value), or both absent.
    bool isEqualToSession(HVQAccountSession const& other) const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver&) const override;
    void initWithCoder(core::KeyedUnarchiver&);

private:
    std::optional<std::vector<net::HTTPCookie>> m_cookies;
};

using HVQAccountSessionPtr = std::shared_ptr<HVQAccountSession const>;

// The app-wide memory cache of sessions by registration id; it empties on a memory warning.
class HVQAccountSessionCache : public HVQCache {
public:
    static std::shared_ptr<HVQAccountSessionCache> appAccountSessionCache();
    void cacheAccountSession(HVQAccountSessionPtr const& session, HVQUser const& user);
    HVQAccountSessionPtr cachedAccountSessionForUser(HVQUser const& user) const;
};

// One file per account in Application Support, named by its registration id:
// the session's keyed archive, written atomically with mode 0600 (it holds
// the account's credentials).
class HVQAccountSessionPersistence {
public:
    explicit HVQAccountSessionPersistence(std::shared_ptr<HVQAccountSessionCache> cache = nullptr);
    std::shared_ptr<HVQAccountSessionCache> const& cache() const { return m_cache; }

    HVQAccountSessionPtr accountSessionForUser(HVQUser const& user) const;
    // Writes the file when the user has a location; the cache takes the
    // session in every case. False when the file could not be written.
    bool persistAccountSession(HVQAccountSessionPtr const& session, HVQUser const& user);
    void removeAccountSessionForUser(HVQUser const& user);
    std::optional<std::string> cacheDirectoryURLForUser(HVQUser const& user) const;

private:
    std::shared_ptr<HVQAccountSessionCache> m_cache;
};

// Owner of the stored sessions, and their mirror in the shared cookie storage.
class HVQAccountSessionManager {
public:
    explicit HVQAccountSessionManager(std::shared_ptr<HVQAccountSessionPersistence> persistence = nullptr);
    std::shared_ptr<HVQAccountSessionPersistence> const& accountSessionPersistence() const { return m_persistence; }

    HVQAccountSessionPtr accountSessionForUser(HVQUser const& user) const;
    bool isUserLoggedIn(HVQUserPtr const& user) const;
    // Replaces the user's session (none: an empty one), moving the cookies
    // in the shared storage. False when the new session could not be written
    // to disk (the process still sees it).
    bool updateUserWithAccountSession(HVQUser const& user, HVQAccountSessionPtr const& session);

    static void registerArchiveClasses();

private:
    std::shared_ptr<HVQAccountSessionPersistence> m_persistence;
};
