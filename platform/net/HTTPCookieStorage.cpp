/*
 * Holds cookies in memory and mirrors those with an expiry date to a JSON file. setCookie and
 * setCookies both end in storeLocked, which replaces, deletes or appends an entry; changedLocked
 * then marks the jar dirty and makes sure a delayed write is scheduled. flush turns the entries
 * into text under m_mutex, then writes the file with that mutex released. Methods ending in Locked
 * expect the caller to hold m_mutex. Locks nest in one order, the PendingWrite mutex, then
 * m_writeMutex, then m_mutex; taking them the other way round can deadlock.
 */
#include "platform/net/HTTPCookieStorage.h"

#include "platform/core/Base64.h"
#include "platform/core/ByteScanning.h"
#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/URL.h"

#include "platform/core/ByteScanning.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace net {

namespace {

    // A function-local static is built on first use, so it is ready whatever order other statics
    // are built in.
    std::mutex& sharedMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    // Callers hold sharedMutex() while they read or replace the pointer.
    std::shared_ptr<HTTPCookieStorage>& sharedInstance()
    {
        static std::shared_ptr<HTTPCookieStorage> instance;
        return instance;
    }

    void flushSharedAtExit()
    {
        // The pointer is copied out so that the file is written without sharedMutex() held; the
        // copy also keeps the storage alive during the flush.
        std::shared_ptr<HTTPCookieStorage> instance;
        {
            std::lock_guard lock(sharedMutex());
            instance = sharedInstance();
        }
        if (instance)
            instance->flush();
    }

    // The leading dot is dropped first, so ".example.com" and "example.com" fall into one group
    // and count against the same limit.
    std::string groupOf(HTTPCookie const& cookie)
    {
        std::string_view domain = cookie.domain();
        if (!domain.empty() && domain.front() == '.')
            domain.remove_prefix(1);
        return registrableDomain(domain);
    }

    // The file goes through JSON, which carries only UTF-8: a field with other
    // bytes is stored as base64 under its key with "Base64" appended, so the
    // cookie reads back byte for byte.
    void putText(core::Dictionary& item, std::string const& key, std::string const& text)
    {
        if (core::isValidUtf8(text))
            item.set(key, core::Value(text));
        else
            item.set(key + "Base64", core::Value(core::base64Encode(text)));
    }

    std::string textOf(core::Value const& item, std::string const& key)
    {
        // The Base64 key is tried first. If it is absent or does not decode, the plain key is
        // read, and a field with neither reads as an empty string.
        if (auto const* encoded = item[key + "Base64"].asString()) {
            if (auto bytes = core::base64Decode(*encoded))
                return std::move(*bytes);
        }
        auto const* text = item[key].asString();
        return text ? std::string(*text) : std::string();
    }

}

// Shared with the run loop's timer, which may fire after the storage is gone.
struct HTTPCookieStorage::PendingWrite {
    // Held for the whole of a timer's or observer's flush, so the destructor cannot get past it
    // while one is running.
    std::mutex mutex;
    // Null once the storage is being destroyed; check it under the mutex before use.
    HTTPCookieStorage* owner;
};

std::string HTTPCookieStorage::defaultPath() { return core::Container::home() + "/Library/Cookies/Cookies.json"; }

std::shared_ptr<HTTPCookieStorage> HTTPCookieStorage::shared()
{
    std::lock_guard lock(sharedMutex());
    auto& instance = sharedInstance();
    if (!instance) {
        instance = std::make_shared<HTTPCookieStorage>(defaultPath());
        instance->observeApplication();
        // Registered after both function statics are in use, so the handler runs before they are
        // destroyed. The static flag keeps it to one registration even when resetForTesting makes
        // shared() build a second storage; the handler looks up whichever is current.
        static bool const registered = std::atexit(flushSharedAtExit) == 0;
        (void)registered;
    }
    return instance;
}

// Moving the pointer out leaves the shared slot null, so the next shared() builds a new storage
// from the file.
void HTTPCookieStorage::resetForTesting()
{
    std::shared_ptr<HTTPCookieStorage> instance;
    {
        std::lock_guard lock(sharedMutex());
        instance = std::move(sharedInstance());
    }
    // Another holder may keep it alive: what a new process would read is
    // written now.
    if (instance)
        instance->flush();
}

HTTPCookieStorage::HTTPCookieStorage(std::string path)
    : m_path(std::move(path))
    , m_pending(std::make_shared<PendingWrite>())
{
    // Timers and observers reach the storage through this raw pointer, so the object must stay at
    // one address; the deleted copy operations see to that.
    m_pending->owner = this;
    std::lock_guard lock(m_mutex);
    loadLocked();
}

HTTPCookieStorage::~HTTPCookieStorage()
{
    m_observers.clear();
    {
        // Waits for a timer's write running now; later ones find no owner.
        std::lock_guard lock(m_pending->mutex);
        m_pending->owner = nullptr;
    }
    // Timers and observers now find no owner, so the last write is made directly from here.
    flush();
}

// Called by shared() alone, so a storage built on another path does not react to these
// notifications. The callbacks capture m_pending rather than this, and so may outlive the storage.
void HTTPCookieStorage::observeApplication()
{
    auto& center = core::NotificationCenter::defaultCenter();
    for (auto name : { didEnterBackgroundNotification, willTerminateNotification }) {
        m_observers.push_back(center.addObserver(name, nullptr, [pending = m_pending](core::Notification const&) {
            std::lock_guard lock(pending->mutex);
            if (pending->owner)
                pending->owner->flush();
        }));
    }
}

// An empty path returns before m_dirty is set, which is also what keeps flush() from trying to
// write a memory-only jar.
void HTTPCookieStorage::changedLocked()
{
    if (m_path.empty())
        return;
    m_dirty = true;
    // Changes close together share one timer. A change at 10.0 sets the due time to 11.0; one at
    // 10.4 finds that pending and returns, and the write at 11.0 carries both. If 11.0 is still
    // recorded at 12.5, past 11.0 + 1.0, a new timer is posted.
    double now = core::Clock::nowSeconds();
    // A due date long past means the timer was lost (a reset run loop).
    if (m_writeDue && now <= *m_writeDue + writeDelay)
        return;
    m_writeDue = now + writeDelay;
    core::RunLoop::main().postAfter(writeDelay, [pending = m_pending] {
        std::lock_guard lock(pending->mutex);
        if (pending->owner)
            pending->owner->flush();
    });
}

void HTTPCookieStorage::flush()
{
    // Taken before the snapshot and held until the file is written; otherwise an older snapshot
    // could land on top of a newer one.
    std::lock_guard writing(m_writeMutex);
    std::string bytes;
    {
        std::lock_guard lock(m_mutex);
        // Cleared even when there is nothing to write, so the next change posts a new timer. A
        // timer already posted still fires and returns early if the jar is clean.
        m_writeDue.reset();
        if (!m_dirty)
            return;
        // Cleared together with taking the snapshot: a change made during the disk write sets it
        // again and is not lost.
        m_dirty = false;
        bytes = serializedLocked();
    }
    auto parent = m_path.substr(0, m_path.rfind('/'));
    (void)core::FileManager::defaultManager().createDirectory(parent, true);
    // Cookies are credentials: the file is readable by the app alone.
    auto written = core::writeFileAtomically(m_path, bytes, 0600);
    if (!written) {
        core::log::error("cookies: could not write {}: {}", m_path, written.error().localizedDescription());
        std::lock_guard lock(m_mutex);
        m_dirty = true; // the next change or flush tries again
    }
}

// Adds, replaces or deletes depending on the cookie's expiry and on whether an equal one is
// stored. A replacement keeps its place in m_entries, and so its place in the order cookies()
// returns.
void HTTPCookieStorage::storeLocked(HTTPCookie const& cookie)
{
    double now = core::Clock::nowSeconds();
    auto existing
        = std::find_if(m_entries.begin(), m_entries.end(), [&](Entry const& e) { return e.cookie == cookie; });
    if (cookie.isExpired(core::Date::fromTimeIntervalSince1970(now))) {
        // An expired cookie is how a server deletes one.
        if (existing != m_entries.end()) {
            m_entries.erase(existing);
            changedLocked();
        }
        return;
    }
    if (existing != m_entries.end()) {
        // A replaced cookie keeps its creation time (RFC 6265 5.3 step 11).
        existing->cookie = cookie;
        existing->lastAccess = now;
        changedLocked();
        return;
    }
    // Creation times strictly increase so the RFC's order is stable even
    // when the clock stands still.
    m_lastCreated = std::max(now, m_lastCreated + 1e-6);
    m_entries.push_back({ cookie, m_lastCreated, m_lastCreated, groupOf(cookie) });
    evictLocked(m_entries.back().group);
    changedLocked();
}

// Returns at once while both limits hold, so expired cookies are not looked for on an ordinary
// store.
void HTTPCookieStorage::evictLocked(std::string const& group)
{
    auto inGroup = [&](Entry const& e) { return e.group == group; };
    if (static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(), inGroup)) <= maximumCookiesPerDomain
        && m_entries.size() <= maximumCookies)
        return;
    dropExpiredLocked();
    // Least recently used first; the earlier created of two used together.
    auto older = [](Entry const& a, Entry const& b) {
        // Equal access times are common, because cookiesForURL stamps all the cookies of one
        // request with the same time; creation time then decides.
        return a.lastAccess != b.lastAccess ? a.lastAccess < b.lastAccess : a.created < b.created;
    };
    for (;;) {
        auto count = static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(), inGroup));
        if (count > maximumCookiesPerDomain) {
            auto victim = m_entries.end();
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
                if (inGroup(*it) && (victim == m_entries.end() || older(*it, *victim)))
                    victim = it;
            m_entries.erase(victim);
        } else if (m_entries.size() > maximumCookies) {
            m_entries.erase(std::min_element(m_entries.begin(), m_entries.end(), older));
        } else {
            return;
        }
    }
}

// Const so that the reading methods can purge, which is why m_entries is mutable. It does not mark
// the jar changed: an expired cookie may stay in the file until the next write, and loadLocked
// skips it.
void HTTPCookieStorage::dropExpiredLocked() const
{
    auto now = core::Clock::now();
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [&](Entry const& e) { return e.cookie.isExpired(now); }),
        m_entries.end());
}

// Stores without consulting the accept policy, which only setCookies applies.
void HTTPCookieStorage::setCookie(HTTPCookie const& cookie)
{
    std::lock_guard lock(m_mutex);
    storeLocked(cookie);
}

// Matches by cookie equality, so a cookie with a different value still deletes the stored one. A
// write is scheduled only if something was removed.
void HTTPCookieStorage::deleteCookie(HTTPCookie const& cookie)
{
    std::lock_guard lock(m_mutex);
    auto before = m_entries.size();
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [&](Entry const& e) { return e.cookie == cookie; }),
        m_entries.end());
    if (m_entries.size() != before)
        changedLocked();
}

void HTTPCookieStorage::removeAllCookies()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    changedLocked();
}

std::vector<HTTPCookie> HTTPCookieStorage::cookies() const
{
    std::lock_guard lock(m_mutex);
    dropExpiredLocked();
    std::vector<HTTPCookie> result;
    for (auto const& entry : m_entries)
        result.push_back(entry.cookie);
    return result;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookiesForURL(core::URL const& url) const
{
    std::lock_guard lock(m_mutex);
    dropExpiredLocked();
    double now = core::Clock::nowSeconds();
    // These pointers stay valid because nothing is added to or erased from m_entries until the
    // method returns; the purge has to come before they are taken.
    std::vector<Entry*> matching;
    for (auto& entry : m_entries)
        if (entry.cookie.matches(url))
            matching.push_back(&entry);
    std::stable_sort(matching.begin(), matching.end(), [](Entry const* a, Entry const* b) {
        // A cookie for "/docs/a" comes before one for "/docs", and that before one for "/".
        if (a->cookie.path().size() != b->cookie.path().size())
            return a->cookie.path().size() > b->cookie.path().size();
        return a->created < b->created;
    });
    std::vector<HTTPCookie> result;
    for (auto* entry : matching) {
        // Sending is a use (5.4 step 3); it is written with the next change.
        entry->lastAccess = now;
        result.push_back(entry->cookie);
    }
    return result;
}

void HTTPCookieStorage::setCookies(
    std::vector<HTTPCookie> const& cookies, core::URL const& url, core::URL const* mainDocumentURL)
{
    std::lock_guard lock(m_mutex);
    if (m_policy == HTTPCookieAcceptPolicy::Never || cookies.empty())
        return;
    if (m_policy == HTTPCookieAcceptPolicy::OnlyFromMainDocumentDomain && mainDocumentURL) {
        // The answer's host must lie in the main document's domain.
        std::string mainHost = lowercased(mainDocumentURL->host());
        std::string host = lowercased(url.host());
        bool sameDomain = host == mainHost
            || (host.size() > mainHost.size()
                && host.compare(host.size() - mainHost.size(), mainHost.size(), mainHost) == 0
                && host[host.size() - mainHost.size() - 1] == '.');
        if (!sameDomain)
            return;
    }
    // From an insecure origin a cookie may neither be Secure nor replace or
    // shadow a Secure one of its name (RFC 6265bis 5.7 steps 15 and 16).
    std::string const scheme = lowercased(url.scheme());
    bool const secureOrigin = scheme == "https" || scheme == "wss";
    // Each cookie is judged by itself, so a refused one does not stop those after it.
    for (auto const& cookie : cookies) {
        if (!secureOrigin && (cookie.isSecure() || shadowsSecureLocked(cookie)))
            continue;
        storeLocked(cookie);
    }
}

bool HTTPCookieStorage::shadowsSecureLocked(HTTPCookie const& cookie) const
{
    // Returns a view into the cookie's own string, so the cookie must outlive it.
    auto bare = [](std::string const& domain) {
        return std::string_view(domain).substr(!domain.empty() && domain.front() == '.' ? 1 : 0);
    };
    // Either domain matches the other: equal, or one a subdomain of the other.
    auto domainMatches = [](std::string_view host, std::string_view domain) {
        return host == domain
            || (host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.');
    };
    // Equal sizes are ruled out before path[prefix.size()] is read, which keeps the index in
    // range. "/login/en" passes for "/login" by the '/' at index 6; "/loginx" does not.
    auto pathMatches = [](std::string_view path, std::string_view prefix) {
        return path.starts_with(prefix)
            && (path.size() == prefix.size() || prefix.ends_with('/') || path[prefix.size()] == '/');
    };
    std::string_view domain = bare(cookie.domain());
    return std::any_of(m_entries.begin(), m_entries.end(), [&](Entry const& e) {
        std::string_view other = bare(e.cookie.domain());
        return e.cookie.isSecure() && e.cookie.name() == cookie.name()
            && (domainMatches(domain, other) || domainMatches(other, domain))
            && pathMatches(cookie.path(), e.cookie.path());
    });
}

// Passes no main document, so the OnlyFromMainDocumentDomain check does not apply to this
// overload.
void HTTPCookieStorage::setCookies(HTTPHeaders const& responseHeaders, core::URL const& url)
{
    setCookies(HTTPCookie::cookiesWithResponseHeaderFields(responseHeaders, url), url);
}

HTTPCookieAcceptPolicy HTTPCookieStorage::cookieAcceptPolicy() const
{
    std::lock_guard lock(m_mutex);
    return m_policy;
}

void HTTPCookieStorage::setCookieAcceptPolicy(HTTPCookieAcceptPolicy policy)
{
    std::lock_guard lock(m_mutex);
    m_policy = policy;
}

// Runs from the constructor. A missing file means an empty jar, and nothing here marks the jar
// changed, so skipped or evicted cookies leave the file at the next write.
void HTTPCookieStorage::loadLocked()
{
    if (m_path.empty() || !core::FileManager::defaultManager().fileExists(m_path))
        return;
    auto bytes = core::readFile(m_path);
    if (!bytes) {
        core::log::warning("cookies: could not read {}: {}", m_path, bytes.error().localizedDescription());
        return;
    }
    auto document = core::Json::parse(*bytes);
    if (!document || !document->isArray()) {
        // Damaged: read as empty, but keep the file aside instead of letting
        // the next save overwrite it.
        core::log::warning("cookies: {} is damaged; starting empty", m_path);
        std::rename(m_path.c_str(), (m_path + ".damaged").c_str());
        return;
    }
    auto now = core::Clock::now();
    for (auto const& item : *document->asArray()) {
        HTTPCookie::Properties properties;
        properties.name = textOf(item, "name");
        properties.value = textOf(item, "value");
        properties.domain = textOf(item, "domain");
        properties.path = textOf(item, "path");
        properties.sameSitePolicy = textOf(item, "sameSite");
        properties.secure = item["secure"].boolValue();
        properties.httpOnly = item["httpOnly"].boolValue();
        auto expires = item["expires"].asDouble();
        if (!expires)
            continue; // only persistent cookies are written; anything else is damage
        properties.expiresDate = core::Date::fromTimeIntervalSince1970(*expires);
        // Stored fields pass the same checks as new ones, and an entry that fails is dropped
        // without losing the rest.
        auto cookie = HTTPCookie::make(std::move(properties));
        if (!cookie || cookie->isExpired(now))
            continue;
        double created = item["created"].doubleValue();
        // An entry without an access time counts as last used when it was created.
        double lastAccess = item["lastAccess"].asDouble().value_or(created);
        // Keeps new cookies later than loaded ones even if the clock was set back: with 200.0
        // loaded and a clock at 150.0, the next cookie gets 200.000001.
        m_lastCreated = std::max(m_lastCreated, created);
        // Worked out before the push, because the braces below are evaluated left to right and the
        // cookie would already have been moved from.
        auto group = groupOf(*cookie);
        m_entries.push_back({ std::move(*cookie), created, lastAccess, std::move(group) });
    }
    // A jar written before the limits, or by hand, is brought within them.
    std::unordered_map<std::string, std::size_t> counts;
    for (auto const& entry : m_entries)
        ++counts[entry.group];
    for (auto const& [group, count] : counts)
        if (count > maximumCookiesPerDomain)
            evictLocked(group);
    if (m_entries.size() > maximumCookies && !m_entries.empty())
        evictLocked(m_entries.front().group);
}

// Entries are written in m_entries order, so cookies() keeps its order after a reload. Keys must
// match those loadLocked reads. The group is not written, since loading works it out again from
// the domain.
std::string HTTPCookieStorage::serializedLocked() const
{
    core::Array items;
    for (auto const& entry : m_entries) {
        auto const& cookie = entry.cookie;
        if (cookie.isSessionOnly())
            continue;
        core::Dictionary item;
        putText(item, "name", cookie.name());
        putText(item, "value", cookie.value());
        putText(item, "domain", cookie.domain());
        putText(item, "path", cookie.path());
        // The date is certain to be present here because session cookies were skipped above.
        item.set("expires", cookie.expiresDate()->timeIntervalSince1970());
        item.set("secure", cookie.isSecure());
        item.set("httpOnly", cookie.isHTTPOnly());
        putText(item, "sameSite", cookie.sameSitePolicy());
        item.set("created", entry.created);
        item.set("lastAccess", entry.lastAccess);
        items.emplace_back(std::move(item));
    }
    return core::Json::write(core::Value(std::move(items)));
}

}
