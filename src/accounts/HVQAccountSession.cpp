/*
 * Stores each account's session cookies in three places that have to agree: a memory cache, an
 * archive file and the shared cookie storage. Reads ask the cache first and then the file; a
 * replacement goes through the manager, which takes the old cookies out of the shared storage,
 * persists the new session and then puts its cookies in. The registration id is the key in both
 * cache and file name, so a user without one has no stored session.
 */
#include "accounts/HVQAccountSession.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/net/HTTPCookieStorage.h"

#include <filesystem>

namespace {

core::Value cookieValue(net::HTTPCookie const& cookie)
{
    core::Dictionary d;
    d.set("Name", core::Value(cookie.name()));
    d.set("Value", core::Value(cookie.value()));
    d.set("Domain", core::Value(cookie.domain()));
    d.set("Path", core::Value(cookie.path()));
    d.set("Secure", core::Value(cookie.isSecure()));
    d.set("HttpOnly", core::Value(cookie.isHTTPOnly()));
    if (cookie.expiresDate())
        d.set("Expires", core::Value(*cookie.expiresDate()));
    return core::Value(std::move(d));
}

// Reverse of cookieValue. The four strings are required and their absence rejects the entry; the
// flags and the expiry date are not checked here. HTTPCookie::make may still refuse the result.
std::optional<net::HTTPCookie> cookieFromValue(core::Value const& value)
{
    if (!value.isDictionary() || !value["Name"].isString() || !value["Value"].isString() || !value["Domain"].isString()
        || !value["Path"].isString())
        return std::nullopt;
    net::HTTPCookie::Properties p;
    p.name = std::string(value["Name"].stringView());
    p.value = std::string(value["Value"].stringView());
    p.domain = std::string(value["Domain"].stringView());
    p.path = std::string(value["Path"].stringView());
    p.secure = value["Secure"].boolValue();
    p.httpOnly = value["HttpOnly"].boolValue();
    p.expiresDate = value["Expires"].asDate();
    return net::HTTPCookie::make(std::move(p));
}

// Compares by position, so the same cookies in another order count as different. The value is
// compared separately, beside the cookies' own ==.
bool sameCookies(std::vector<net::HTTPCookie> const& a, std::vector<net::HTTPCookie> const& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i]) || a[i].value() != b[i].value())
            return false;
    }
    return true;
}

// Precondition: the user has a registration id, which both callers check first. Id 42 gives the
// key "42".
std::string cacheKey(HVQUser const& user) { return std::to_string(*user.registrationID()); }

}

HVQAccountSession::HVQAccountSession(std::optional<std::vector<net::HTTPCookie>> cookies)
    : m_cookies(std::move(cookies))
{
}

HVQAccountSessionPtr HVQAccountSession::make(std::optional<std::vector<net::HTTPCookie>> cookies)
{
    return std::make_shared<HVQAccountSession const>(std::move(cookies));
}

std::optional<net::HTTPCookie> HVQAccountSession::cookieWithName(std::string_view name) const
{
    if (m_cookies) {
        for (auto const& cookie : *m_cookies) {
            if (cookie.name() == name)
                return cookie;
        }
    }
    return std::nullopt;
}

bool HVQAccountSession::isEqualToSession(HVQAccountSession const& other) const
{
    // An absent list equals only another absent list; an empty list is not the same as none.
    if (!m_cookies || !other.m_cookies)
        return !m_cookies && !other.m_cookies;
    return sameCookies(*m_cookies, *other.m_cookies);
}

void HVQAccountSession::encodeWithCoder(core::KeyedArchiver& coder) const
{
    // An absent list writes no key at all, so decoding leaves it absent. An empty list is written
    // as an empty array and comes back as an empty list.
    if (!m_cookies)
        return;
    core::Array cookies;
    for (auto const& cookie : *m_cookies)
        cookies.push_back(cookieValue(cookie));
    coder.encodeValue("cookies", core::Value(std::move(cookies)));
}

void HVQAccountSession::initWithCoder(core::KeyedUnarchiver& coder)
{
    core::Value cookies = coder.decodeValue("cookies");
    if (!cookies.isArray())
        return;
    std::vector<net::HTTPCookie> list;
    for (auto const& value : *cookies.asArray()) {
        // An entry that cannot be rebuilt is dropped and the rest are kept: of three entries, one
        // without a "Domain", two are loaded.
        if (auto cookie = cookieFromValue(value))
            list.push_back(std::move(*cookie));
    }
    m_cookies = std::move(list);
}

std::shared_ptr<HVQAccountSessionCache> HVQAccountSessionCache::appAccountSessionCache()
{
    static auto cache = std::make_shared<HVQAccountSessionCache>();
    return cache;
}

void HVQAccountSessionCache::cacheAccountSession(HVQAccountSessionPtr const& session, HVQUser const& user)
{
    if (!user.registrationID())
        return;
    // The cast drops const for the cache, but the object stays shared with other holders of the
    // session and must not be changed through it.
    if (session)
        setObject(std::const_pointer_cast<HVQAccountSession>(session), cacheKey(user));
    else
        remove(cacheKey(user));
}

HVQAccountSessionPtr HVQAccountSessionCache::cachedAccountSessionForUser(HVQUser const& user) const
{
    if (!user.registrationID())
        return nullptr;
    return objectForKey<HVQAccountSession>(cacheKey(user));
}

HVQAccountSessionPersistence::HVQAccountSessionPersistence(std::shared_ptr<HVQAccountSessionCache> cache)
    : m_cache(std::move(cache))
{
}

std::optional<std::string> HVQAccountSessionPersistence::cacheDirectoryURLForUser(HVQUser const& user) const
{
    if (!user.registrationID())
        return std::nullopt;
    // Despite the name this is the path of the session file itself: for id 42 it ends in "/42".
    return core::Container::applicationSupportPath() + "/" + std::to_string(*user.registrationID());
}

HVQAccountSessionPtr HVQAccountSessionPersistence::accountSessionForUser(HVQUser const& user) const
{
    // A cached session wins over the file. A session read from the file below is not added to the
    // cache here; persistAccountSession does the filling.
    if (m_cache) {
        if (auto cached = m_cache->cachedAccountSessionForUser(user))
            return cached;
    }
    auto path = cacheDirectoryURLForUser(user);
    if (!path)
        return nullptr;
    // The class must be registered before decoding, and this object may be in use without a
    // manager having registered it.
    HVQAccountSessionManager::registerArchiveClasses();
    auto bytes = core::readFile(*path);
    if (!bytes)
        return nullptr;
    auto session = core::KeyedUnarchiver::unarchiveObject<HVQAccountSession>(*bytes);
    if (!session) {
        core::log::warning(
            "accounts: the session file of account {} does not read; it counts as logged out", *user.registrationID());
        return nullptr;
    }
    return session.value();
}

bool HVQAccountSessionPersistence::persistAccountSession(HVQAccountSessionPtr const& session, HVQUser const& user)
{
    // Stays true for a user without an id: there is no file to write, so nothing has failed.
    bool written = true;
    if (auto path = cacheDirectoryURLForUser(user)) {
        std::error_code ec;
        std::filesystem::create_directories(core::Container::applicationSupportPath(), ec);
        // A null session is written as empty contents; the file is not removed. An archiving error
        // is carried into the result, so it is logged like a write error.
        auto data = session ? core::KeyedArchiver::archivedData(session) : core::Result<std::string>(std::string());
        auto result = data ? core::writeFileAtomically(*path, *data, 0600) : core::Result<void>(data.error());
        if (!result) {
            core::log::error("accounts: the session of account {} could not be written: {}", *user.registrationID(),
                result.error().localizedDescription());
            written = false;
        }
    }
    // Runs after a failed write too, so the running process goes on with the new session.
    if (m_cache)
        m_cache->cacheAccountSession(session, user);
    return written;
}

void HVQAccountSessionPersistence::removeAccountSessionForUser(HVQUser const& user)
{
    // Both copies have to go: with the cache entry left behind, accountSessionForUser would still
    // answer from it.
    if (m_cache)
        m_cache->cacheAccountSession(nullptr, user);
    if (auto path = cacheDirectoryURLForUser(user)) {
        std::error_code ec;
        std::filesystem::remove(*path, ec);
    }
}

// Without a persistence object the manager builds one with a new cache of its own, not the
// app-wide one.
HVQAccountSessionManager::HVQAccountSessionManager(std::shared_ptr<HVQAccountSessionPersistence> persistence)
    : m_persistence(persistence
            ? std::move(persistence)
            : std::make_shared<HVQAccountSessionPersistence>(std::make_shared<HVQAccountSessionCache>()))
{
}

void HVQAccountSessionManager::registerArchiveClasses()
{
    if (!core::ArchiveClassRegistry::isRegistered(HVQAccountSession::className))
        core::ArchiveClassRegistry::registerClass<HVQAccountSession>(std::string(HVQAccountSession::className));
}

HVQAccountSessionPtr HVQAccountSessionManager::accountSessionForUser(HVQUser const& user) const
{
    return m_persistence->accountSessionForUser(user);
}

bool HVQAccountSessionManager::isUserLoggedIn(HVQUserPtr const& user) const
{
    if (!user)
        return false;
    // A session without "HVQ-S", such as the empty record a log-out leaves, counts as logged out.
    auto session = accountSessionForUser(*user);
    return session && session->HVQSCookie().has_value();
}

bool HVQAccountSessionManager::updateUserWithAccountSession(HVQUser const& user, HVQAccountSessionPtr const& session)
{
    // A null session, or one without cookies, becomes a record with no cookie list, so the
    // persistence always gets an object to store in place of the old one.
    auto record = HVQAccountSession::make(
        session && session->cookies() ? session->cookies() : std::optional<std::vector<net::HTTPCookie>>());
    auto storage = net::HTTPCookieStorage::shared();
    // The old session has to be read before persistAccountSession replaces it, or its cookies
    // could no longer be found. They are deleted before the new ones are set, since a new cookie
    // with the same name, domain and path would otherwise be deleted with them.
    if (auto old = accountSessionForUser(user); old && old->cookies()) {
        for (auto const& cookie : *old->cookies())
            storage->deleteCookie(cookie);
    }
    bool written = m_persistence->persistAccountSession(record, user);
    if (record->cookies()) {
        for (auto const& cookie : *record->cookies())
            storage->setCookie(cookie);
    }
    return written;
}
