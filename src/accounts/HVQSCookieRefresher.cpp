#include "accounts/HVQSCookieRefresher.h"

#include "accounts/HVQAccountSettings.h"
#include "accounts/HVQAuth.h"

#include "network/HVQCookie.h"
#include "network/HVQNetworkRequestItem.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

#include <atomic>

namespace {

bool isPublisherURL(core::URL const& url)
{
    return url.scheme() == "https" && HVQAccountSettings::hostIsInCookieDomain(url.host());
}

// The session cookie to refresh: the logged-in account's, else the one kept
// in the keychain.
std::optional<std::string> sessionCookieValue()
{
    if (auto user = HVQAuth::currentUser()) {
        if (auto session = HVQAuth::authController()->accountSessionManager()->accountSessionForUser(*user)) {
            if (auto cookie = session->HVQSCookie(); cookie && !cookie->value().empty())
                return cookie->value();
        }
    }
    return HVQCookie::cookieValueForCookieType(0);
}

// A helper with the refresher's completion attached.
struct RefreshDelegate : HVQSRefreshableURLConnectionHelperDelegate {
    std::shared_ptr<HVQSCookieRefresher> refresher;
    std::function<void(bool)> completion;
    bool refreshed = false;
    bool ended = false;

    bool connectionHelperDidFindCookies(
        HVQSRefreshableURLConnectionHelper& helper, std::vector<net::HTTPCookie> const& cookies) override
    {
        for (auto const& cookie : cookies)
            refreshed = refreshed || HVQCookie::cookieTypeForHTTPCookie(cookie) == 0;
        return refresher->connectionHelperDidFindCookies(helper, cookies);
    }
    void end()
    {
        if (ended)
            return;
        ended = true;
        if (completion)
            completion(refreshed);
    }
    void connectionHelperDidFinishLoading(HVQSRefreshableURLConnectionHelper&) override { end(); }
    void connectionHelperDidFail(HVQSRefreshableURLConnectionHelper&) override { end(); }
};

}

HVQSRefreshableURLConnectionHelper::HVQSRefreshableURLConnectionHelper(
    std::weak_ptr<HVQSRefreshableURLConnectionHelperDelegate> delegate)
    : m_delegate(std::move(delegate))
{
}

std::optional<net::URLRequest> HVQSRefreshableURLConnectionHelper::willSendRequest(
    net::URLConnection& connection, net::URLRequest request, net::HTTPURLResponse const* redirectResponse)
{
    if (!redirectResponse)
        return request;
    core::URL const& from = redirectResponse->URL();
    // Cookies count only from a publisher host over HTTPS, and only those
    // the answering host may set.
    std::vector<net::HTTPCookie> cookies;
    if (isPublisherURL(from)) {
        for (auto& cookie :
            net::HTTPCookie::cookiesWithResponseHeaderFields(redirectResponse->allHeaderFields(), from)) {
            if (HVQDomainMatches(from.host(), cookie.domain()))
                cookies.push_back(std::move(cookie));
        }
    }
    if (!cookies.empty()) {
        if (auto delegate = m_delegate.lock(); delegate && !delegate->connectionHelperDidFindCookies(*this, cookies)) {
            connection.cancel();
            return std::nullopt;
        }
    }
    // The session cookie never leaves the publisher's hosts or HTTPS.
    if (!isPublisherURL(request.URL())) {
        core::log::warning("session refresh: a redirect to {} is not followed", request.URL().host());
        request.setValue(std::nullopt, "Cookie");
        return std::nullopt;
    }
    if (auto value = sessionCookieValue(); value && !value->empty())
        request.setValue(fmt::format("HVQ-S={}", *value), "Cookie");
    else
        request.setValue(std::nullopt, "Cookie");
    request.setHTTPShouldHandleCookies(false);
    return request;
}

void HVQSRefreshableURLConnectionHelper::didFinishLoading(net::URLConnection&)
{
    if (auto delegate = m_delegate.lock())
        delegate->connectionHelperDidFinishLoading(*this);
    m_connection.reset();
}

void HVQSRefreshableURLConnectionHelper::didFailWithError(net::URLConnection&, core::Error const&)
{
    if (auto delegate = m_delegate.lock())
        delegate->connectionHelperDidFail(*this);
    m_connection.reset();
}

std::shared_ptr<HVQSCookieRefresher> HVQSCookieRefresher::sharedInstance()
{
    static auto instance = std::make_shared<HVQSCookieRefresher>();
    return instance;
}

bool HVQSCookieRefresher::connectionHelperDidFindCookies(
    HVQSRefreshableURLConnectionHelper&, std::vector<net::HTTPCookie> const& cookies)
{
    for (auto const& cookie : cookies) {
        if (HVQCookie::cookieTypeForHTTPCookie(cookie) != 0)
            continue;
        HVQCookie::setCookieValue(cookie.value(), 0);
        // The account session is what the reading list and comments send.
        HVQAuth::authController()->adoptRefreshedSessionCookie(cookie);
    }
    return true;
}

void HVQSCookieRefresher::refreshHVQSCookieForAppType(
    int appType, std::string const& deviceName, std::function<void(bool)> completion)
{
    auto site = core::URL::parse(HVQAccountSettings::values().siteBaseURL + "/glogin");
    if (!site || !isPublisherURL(*site)) {
        core::log::error("session refresh: the web site must be a publisher host over HTTPS; nothing is sent");
        if (completion)
            completion(false);
        return;
    }
    auto request = HVQCookie::requestWithURL(
        *site, net::URLRequestCachePolicy::ReloadIgnoringLocalAndRemoteCacheData, 60, 0, "GET", appType, deviceName);
    if (auto value = sessionCookieValue(); value && !value->empty())
        request.setValue(fmt::format("HVQ-S={}", *value), "Cookie");
    request.setHTTPShouldHandleCookies(false);
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(std::move(completion));
        if (m_refreshing)
            return;
        m_refreshing = true;
    }
    auto delegate = std::make_shared<RefreshDelegate>();
    delegate->refresher = shared_from_this();
    std::weak_ptr<HVQSCookieRefresher> weak = shared_from_this();
    delegate->completion = [weak](bool refreshed) {
        if (auto self = weak.lock())
            self->finishRefresh(refreshed);
    };
    auto helper = std::make_shared<HVQSRefreshableURLConnectionHelper>(delegate);
    // The helper holds its delegate through the connection's life.
    struct Keeper : HVQSRefreshableURLConnectionHelper {
        using HVQSRefreshableURLConnectionHelper::HVQSRefreshableURLConnectionHelper;
        std::shared_ptr<RefreshDelegate> kept;
    };
    auto keeper = std::make_shared<Keeper>(delegate);
    keeper->kept = delegate;
    auto connection = net::URLConnection::make(request, keeper, false);
    keeper->setConnection(connection);
    connection->start();
}

void HVQSCookieRefresher::finishRefresh(bool refreshed)
{
    std::vector<std::function<void(bool)>> waiting;
    {
        std::lock_guard lock(m_mutex);
        waiting.swap(m_waiting);
        m_refreshing = false;
    }
    for (auto const& completion : waiting) {
        if (completion)
            completion(refreshed);
    }
}

void HVQSCookieRefresher::sendRefreshingOnce(std::shared_ptr<HVQNetworkClient> const& client, int appType,
    std::string const& deviceName, std::function<std::shared_ptr<HVQNetworkRequestItem>()> makeRequest,
    HVQNetworkClient::ResponseHandler handler)
{
    client->enqueueRequest(makeRequest(), [=](std::shared_ptr<HVQNetworkResponse const> const& response) {
        auto const& http = response->URLResponse();
        if (!http || http->statusCode() != 401) {
            if (handler)
                handler(response);
            return;
        }
        sharedInstance()->refreshHVQSCookieForAppType(appType, deviceName, [=](bool refreshed) {
            if (!refreshed) {
                if (handler)
                    handler(response);
                return;
            }
            client->enqueueRequest(makeRequest(), handler);
        });
    });
}
