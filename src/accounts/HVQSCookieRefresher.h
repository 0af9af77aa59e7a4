#pragma once

#include "network/HVQNetworkClient.h"

#include "platform/net/HTTPCookie.h"
#include "platform/net/URLConnection.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class HVQSRefreshableURLConnectionHelper;

class HVQSRefreshableURLConnectionHelperDelegate {
public:
    virtual ~HVQSRefreshableURLConnectionHelperDelegate() = default;
    // Cookies a redirect set; false cancels the connection.
    virtual bool connectionHelperDidFindCookies(
        HVQSRefreshableURLConnectionHelper& helper, std::vector<net::HTTPCookie> const& cookies)
        = 0;
    virtual void connectionHelperDidFinishLoading(HVQSRefreshableURLConnectionHelper&) { }
    virtual void connectionHelperDidFail(HVQSRefreshableURLConnectionHelper&) { }
};

// Follows the refresh's redirects one hop at a time, only within the
// publisher's cookie domain and over HTTPS, and hands on the cookies that
// each redirect answer sets for its own host.
class HVQSRefreshableURLConnectionHelper : public net::URLConnectionDelegate {
public:
    explicit HVQSRefreshableURLConnectionHelper(std::weak_ptr<HVQSRefreshableURLConnectionHelperDelegate> delegate);
    void setConnection(std::shared_ptr<net::URLConnection> connection) { m_connection = std::move(connection); }

    std::optional<net::URLRequest> willSendRequest(
        net::URLConnection&, net::URLRequest request, net::HTTPURLResponse const* redirectResponse) override;
    void didFinishLoading(net::URLConnection&) override;
    void didFailWithError(net::URLConnection&, core::Error const&) override;

private:
    std::shared_ptr<net::URLConnection> m_connection;
    std::weak_ptr<HVQSRefreshableURLConnectionHelperDelegate> m_delegate;
};

// Swaps a stale "HVQ-S" session cookie for a fresh one at the publisher's
// web site ("/glogin"), storing the new value (HVQCookie, in the keychain).
class HVQSCookieRefresher : public HVQSRefreshableURLConnectionHelperDelegate,
                            public std::enable_shared_from_this<HVQSCookieRefresher> {
public:
    static std::shared_ptr<HVQSCookieRefresher> sharedInstance();

    // Completion (on the connection's thread): whether a fresh value was stored.
    void refreshHVQSCookieForAppType(
        int appType, std::string const& deviceName, std::function<void(bool refreshed)> completion = {});

    bool connectionHelperDidFindCookies(
        HVQSRefreshableURLConnectionHelper& helper, std::vector<net::HTTPCookie> const& cookies) override;

    // Sends the request makeRequest builds from the stored cookie; when the
    // answer is HTTP 401 the cookie is refreshed once and a request built
    // again is sent once more. The handler gets the last answer.
    static void sendRefreshingOnce(std::shared_ptr<HVQNetworkClient> const& client, int appType,
        std::string const& deviceName, std::function<std::shared_ptr<HVQNetworkRequestItem>()> makeRequest,
        HVQNetworkClient::ResponseHandler handler);

private:
    void finishRefresh(bool refreshed);

    // One refresh at a time: the web site ends the session it swaps, so a
    // second refresh sent meanwhile would carry a session already gone.
    // Those asking while one runs wait for its answer. Guarded by m_mutex.
    std::mutex m_mutex;
    bool m_refreshing = false;
    std::vector<std::function<void(bool)>> m_waiting;
};
