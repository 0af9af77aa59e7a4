#include "platform/net/HTTPCookieStorage.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/URL.h"

#include <algorithm>

namespace net {

namespace {

std::mutex& sharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<HTTPCookieStorage>& sharedInstance()
{
    static std::shared_ptr<HTTPCookieStorage> instance;
    return instance;
}

}

std::string HTTPCookieStorage::defaultPath() { return core::Container::home() + "/Library/Cookies/Cookies.json"; }

std::shared_ptr<HTTPCookieStorage> HTTPCookieStorage::shared()
{
    std::lock_guard lock(sharedMutex());
    auto& instance = sharedInstance();
    if (!instance)
        instance = std::make_shared<HTTPCookieStorage>(defaultPath());
    return instance;
}

void HTTPCookieStorage::resetForTesting()
{
    std::lock_guard lock(sharedMutex());
    sharedInstance().reset();
}

HTTPCookieStorage::HTTPCookieStorage(std::string path)
    : m_path(std::move(path))
{
    std::lock_guard lock(m_mutex);
    loadLocked();
}

void HTTPCookieStorage::storeLocked(HTTPCookie const& cookie)
{
    double now = core::Clock::nowSeconds();
    auto existing = std::find_if(m_entries.begin(), m_entries.end(), [&](Entry const& e) { return e.cookie == cookie; });
    if (cookie.isExpired(core::Date::fromTimeIntervalSince1970(now))) {
        // An expired cookie is how a server deletes one.
        if (existing != m_entries.end())
            m_entries.erase(existing);
        return;
    }
    if (existing != m_entries.end()) {
        // A replaced cookie keeps its creation time (RFC 6265 5.3 step 11).
        existing->cookie = cookie;
        return;
    }
    // Creation times strictly increase so the RFC's order is stable even
    // when the clock stands still.
    m_lastCreated = std::max(now, m_lastCreated + 1e-6);
    m_entries.push_back({ cookie, m_lastCreated });
}

void HTTPCookieStorage::dropExpiredLocked() const
{
    auto now = core::Clock::now();
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [&](Entry const& e) { return e.cookie.isExpired(now); }),
        m_entries.end());
}

void HTTPCookieStorage::setCookie(HTTPCookie const& cookie)
{
    std::lock_guard lock(m_mutex);
    storeLocked(cookie);
    saveLocked();
}

void HTTPCookieStorage::deleteCookie(HTTPCookie const& cookie)
{
    std::lock_guard lock(m_mutex);
    auto before = m_entries.size();
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [&](Entry const& e) { return e.cookie == cookie; }),
        m_entries.end());
    if (m_entries.size() != before)
        saveLocked();
}

void HTTPCookieStorage::removeAllCookies()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    saveLocked();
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
    std::vector<Entry const*> matching;
    for (auto const& entry : m_entries)
        if (entry.cookie.matches(url))
            matching.push_back(&entry);
    std::stable_sort(matching.begin(), matching.end(), [](Entry const* a, Entry const* b) {
        if (a->cookie.path().size() != b->cookie.path().size())
            return a->cookie.path().size() > b->cookie.path().size();
        return a->created < b->created;
    });
    std::vector<HTTPCookie> result;
    for (auto const* entry : matching)
        result.push_back(entry->cookie);
    return result;
}

void HTTPCookieStorage::setCookies(std::vector<HTTPCookie> const& cookies, core::URL const& url, core::URL const* mainDocumentURL)
{
    std::lock_guard lock(m_mutex);
    if (m_policy == HTTPCookieAcceptPolicy::Never || cookies.empty())
        return;
    if (m_policy == HTTPCookieAcceptPolicy::OnlyFromMainDocumentDomain && mainDocumentURL) {
        // The answer's host must lie in the main document's domain.
        std::string mainHost = lowercased(mainDocumentURL->host());
        std::string host = lowercased(url.host());
        bool sameDomain = host == mainHost
            || (host.size() > mainHost.size() && host.compare(host.size() - mainHost.size(), mainHost.size(), mainHost) == 0
                && host[host.size() - mainHost.size() - 1] == '.');
        if (!sameDomain)
            return;
    }
    for (auto const& cookie : cookies)
        storeLocked(cookie);
    saveLocked();
}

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
        auto text = [&](char const* key) { return std::string(item[key].stringView()); };
        properties.name = text("name");
        properties.value = text("value");
        properties.domain = text("domain");
        properties.path = text("path");
        properties.sameSitePolicy = text("sameSite");
        properties.secure = item["secure"].boolValue();
        properties.httpOnly = item["httpOnly"].boolValue();
        auto expires = item["expires"].asDouble();
        if (!expires)
            continue; // only persistent cookies are written; anything else is damage
        properties.expiresDate = core::Date::fromTimeIntervalSince1970(*expires);
        auto cookie = HTTPCookie::make(std::move(properties));
        if (!cookie || cookie->isExpired(now))
            continue;
        double created = item["created"].doubleValue();
        m_lastCreated = std::max(m_lastCreated, created);
        m_entries.push_back({ std::move(*cookie), created });
    }
}

void HTTPCookieStorage::saveLocked() const
{
    if (m_path.empty())
        return;
    core::Array items;
    for (auto const& entry : m_entries) {
        auto const& cookie = entry.cookie;
        if (cookie.isSessionOnly())
            continue;
        items.push_back(core::Value::dictionary({
            { "name", cookie.name() },
            { "value", cookie.value() },
            { "domain", cookie.domain() },
            { "path", cookie.path() },
            { "expires", cookie.expiresDate()->timeIntervalSince1970() },
            { "secure", cookie.isSecure() },
            { "httpOnly", cookie.isHTTPOnly() },
            { "sameSite", cookie.sameSitePolicy() },
            { "created", entry.created },
        }));
    }
    auto parent = m_path.substr(0, m_path.rfind('/'));
    (void)core::FileManager::defaultManager().createDirectory(parent, true);
    // Cookies are credentials: the file is readable by the app alone.
    auto written = core::writeFileAtomically(m_path, core::Json::write(core::Value(std::move(items))), 0600);
    if (!written)
        core::log::error("cookies: could not write {}: {}", m_path, written.error().localizedDescription());
}

}
