// The event tracker's posts carry the logged-in reader's session cookie to
// the collector on the account server, and none when nobody is logged in.

#include "accounts/AccountsTestSupport.h"

#include "accounts/HVQUser.h"
#include "analytics/HVQAnalyticsSettings.h"
#include "analytics/HVQEventTracker.h"

#include "demo/EventCollector.h"

namespace {

// Places an event collector on the fixture's account server and points every tracker base URL at
// it, so the server that issues the session also receives the posts.
class EventTrackerSessionTest : public accountstest::AccountsTest {
protected:
    EventTrackerSessionTest()
        : collector(container.root() + "/events")
    {
        collector.attach(*service);
        HVQAnalyticsSettings::Values values;
        for (auto& host : values.eventTrackerBaseURLs)
            host = service->baseURL() + std::string(demo::EventCollector::pathPrefix);
        HVQAnalyticsSettings::setValues(values);
    }
    ~EventTrackerSessionTest() override
    {
        // This body runs before the collector and the base fixture are destroyed, so the tracker
        // is reset while the server it posts to still exists.
        HVQEventTracker::resetForTesting();
        HVQAnalyticsSettings::resetForTesting();
    }

    demo::EventCollector collector;
};

}

TEST_F(EventTrackerSessionTest, PostsCarryTheReadersSessionOnlyWhileLoggedIn)
{
    ASSERT_TRUE(service->createAccount("reader@example.com", "correct horse"));
    auto& tracker = HVQEventTracker::sharedTracker();
    HVQUserPtr current;
    // Reads the current user by reference at each request. One authenticator thus serves both
    // halves of the test: a null user leaves the request unchanged.
    tracker.setAuthenticator([&](net::URLRequest const& request) {
        return current ? auth->authenticatedRequestFromRequest(request, current) : request;
    });
    tracker.logEvent("Anonymous", core::Value());
    // The first post has to be finished before a user is set. Otherwise it could be authenticated
    // late and arrive with a session.
    tracker.waitUntilIdleForTesting();

    auto loggedIn = logIn("reader@example.com", "correct horse");
    ASSERT_TRUE(loggedIn.user) << (loggedIn.error ? loggedIn.error->localizedDescription() : "");
    current = loggedIn.user;
    tracker.logEvent("Signed In", core::Value());
    tracker.waitUntilIdleForTesting();

    auto anonymous = collector.eventsNamed("Anonymous");
    ASSERT_EQ(anonymous.size(), 1u);
    EXPECT_FALSE(anonymous.front().account);
    auto signedIn = collector.eventsNamed("Signed In");
    ASSERT_EQ(signedIn.size(), 1u);
    ASSERT_TRUE(signedIn.front().account);
    // Compares with the server's own account ID, so the session has to belong to this reader.
    EXPECT_EQ(*signedIn.front().account, service->account("reader@example.com")->id);
}
