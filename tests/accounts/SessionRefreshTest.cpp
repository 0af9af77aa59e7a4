/*
 * Exercises the refresh of a session cookie against a local test service, with the cookie jar's
 * type 0 slot as the shared state. A test logs in, copies the account's cookie into that slot,
 * then upsets the server's sessions, its log-in answer or the site address. It then either sends a
 * profile request that may refresh on a 401 or asks for the refresh directly. The outcome is read
 * from the returned status, the requests the service counted and the cookie left in the slot.
 */
#include "accounts/AccountsTestSupport.h"

#include "accounts/HVQSCookieRefresher.h"
#include "network/HVQNetworkRequestItem.h"

using namespace accountstest;

namespace {

class SessionRefreshTest : public AccountsTest {
protected:
    // Logged in, with the session cookie kept where the networking layer reads it.
    std::string logInAndKeepTheCookie()
    {
        auto created = signUp("refresh@example.com", "secret1");
        EXPECT_FALSE(created.error);
        std::string value = auth->accountSessionManager()->accountSessionForUser(*created.user)->HVQSCookie()->value();
        HVQCookie::setCookieValue(value, 0);
        return value;
    }

    // Blocks until a response arrives. The request is built inside a factory, so a repeat after a
    // refresh gets a new item made with the cookie stored by then.
    std::shared_ptr<HVQNetworkResponse const> sendProfileRequest()
    {
        std::shared_ptr<HVQNetworkResponse const> last;
        std::string url = service->baseURL() + "/svc/profile/me.json";
        HVQSCookieRefresher::sendRefreshingOnce(
            auth->networkClient(), 1, "iPad Air 2",
            [url] {
                return std::make_shared<HVQNetworkRequestItem>(HVQCookie::requestWithURL(*core::URL::parse(url),
                    net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 30, 0, "GET", 1, "iPad Air 2"));
            },
            [&](std::shared_ptr<HVQNetworkResponse const> const& r) {
                // The response is copied into the operation because the reference need not outlive
                // this callback; `last` is then written on the main queue.
                core::OperationQueue::mainQueue()->addOperation([&, r] { last = r; });
            });
        EXPECT_TRUE(runUntil([&] { return last != nullptr; }));
        return last;
    }

    bool refresh()
    {
        // Empty means no answer yet, which a plain bool could not tell from a refresh that failed.
        std::optional<bool> refreshed;
        HVQSCookieRefresher::sharedInstance()->refreshHVQSCookieForAppType(
            1, "iPad Air 2", [&](bool r) { refreshed = r; });
        EXPECT_TRUE(runUntil([&] { return refreshed.has_value(); }));
        core::RunLoop::main().runUntilIdle();
        return refreshed.value_or(false);
    }
};

}

// One request meets the 401, one log-in call brings a new cookie and the repeat gets 200: two
// profile requests in all.
TEST_F(SessionRefreshTest, aStaleCookieAnswered401IsRefreshedOnceAndTheRequestSucceeds)
{
    std::string old = logInAndKeepTheCookie();
    service->expireSessions();

    auto response = sendProfileRequest();
    ASSERT_TRUE(response && response->URLResponse());
    EXPECT_EQ(response->URLResponse()->statusCode(), 200);
    EXPECT_EQ(requestsTo("GET /glogin"), 1u);
    EXPECT_EQ(requestsTo("GET /svc/profile/me.json"), 2u);
    auto fresh = HVQCookie::cookieValueForCookieType(0);
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, old);
}

// With no new cookie to send, the request is not repeated: one profile request, and the caller
// gets its 401.
TEST_F(SessionRefreshTest, aCookieTheSiteNoLongerKnowsIsRefreshedOnceOnlyAndThe401Stands)
{
    HVQCookie::setCookieValue(std::string("unknown"), 0);
    auto response = sendProfileRequest();
    ASSERT_TRUE(response && response->URLResponse());
    EXPECT_EQ(response->URLResponse()->statusCode(), 401);
    EXPECT_EQ(requestsTo("GET /glogin"), 1u);
    EXPECT_EQ(requestsTo("GET /svc/profile/me.json"), 1u);
    EXPECT_EQ(HVQCookie::cookieValueForCookieType(0), "unknown");
}

TEST_F(SessionRefreshTest, aRedirectOffThePublishersDomainIsNotFollowedAndCarriesNoCookie)
{
    std::string old = logInAndKeepTheCookie();
    // "localhost" is the same server, but not the publisher's domain.
    std::string offDomain = "https://localhost:" + std::to_string(service->port()) + "/glogin/done";
    service->setCannedAnswer("/glogin", { 302, "", "text/html", { { "Location", offDomain } } });
    EXPECT_FALSE(refresh());
    EXPECT_EQ(requestsTo("GET /glogin/done"), 0u);
    EXPECT_EQ(HVQCookie::cookieValueForCookieType(0), old);
}

// The relative redirect is followed, so its one request shows that the cookie was turned down for
// its domain and not because the redirect was refused.
TEST_F(SessionRefreshTest, aSessionCookieForAnotherDomainIsNotTaken)
{
    std::string old = logInAndKeepTheCookie();
    service->setCannedAnswer("/glogin",
        { 302, "", "text/html",
            { { "Location", "/glogin/done" },
                { "Set-Cookie", "HVQ-S=planted; Domain=example.com; Path=/; Secure" } } });
    EXPECT_FALSE(refresh());
    EXPECT_EQ(requestsTo("GET /glogin/done"), 1u);
    EXPECT_EQ(HVQCookie::cookieValueForCookieType(0), old);

    // Nor one for the host the redirect leads to: cookies belong to the
    // answer that set them.
    std::string next = "https://localhost:" + std::to_string(service->port()) + "/glogin/done";
    service->setCannedAnswer("/glogin",
        { 302, "", "text/html",
            { { "Location", next }, { "Set-Cookie", "HVQ-S=planted; Domain=localhost; Path=/; Secure" } } });
    EXPECT_FALSE(refresh());
    EXPECT_EQ(HVQCookie::cookieValueForCookieType(0), old);
}

TEST_F(SessionRefreshTest, aPlainHTTPSiteIsNeverAskedForARefresh)
{
    logInAndKeepTheCookie();
    // Changed after the log-in, which needs the original address. The zero count shows that the
    // refresh gives up before it sends anything.
    auto values = HVQAccountSettings::values();
    values.siteBaseURL = "http://127.0.0.1:" + std::to_string(service->port());
    HVQAccountSettings::setValues(values);
    EXPECT_FALSE(refresh());
    EXPECT_EQ(requestsTo("GET /glogin"), 0u);
}
