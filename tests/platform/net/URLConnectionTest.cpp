/*
 * Checks what a URLConnection tells its delegate, from the first request through redirects to the
 * end or a cancel. HopRecorder writes the calls down as short texts, so a test can compare the
 * whole sequence at once. The fixture's server leads from /glogin over /step and /last to /done.
 * Tests on the main thread turn the main run loop to receive the calls; the one that starts a
 * connection on another thread waits on a promise instead.
 */
#include "SessionTestSupport.h"

#include "platform/net/HTTPCookie.h"
#include "platform/net/URLConnection.h"
#include "platform/net/URLError.h"

#include <future>

using namespace net;

namespace {

class HopRecorder : public URLConnectionDelegate {
public:
    std::optional<URLRequest> willSendRequest(
        URLConnection&, URLRequest request, HTTPURLResponse const* redirectResponse) override
    {
        // The first request is shown here too, without a redirect answer. Returning a request lets
        // the load go on with it; returning nullopt refuses the redirect.
        if (!redirectResponse) {
            events.push_back("send " + request.URL().path());
            return request;
        }
        events.push_back("redirect " + std::to_string(redirectResponse->statusCode()) + " to " + request.URL().path());
        // Read from each redirect answer rather than from a cookie jar, so a value that a later
        // hop replaces is still seen: both HVQ-S=first and HVQ-S=second are kept.
        for (auto const& cookie :
            HTTPCookie::cookiesWithResponseHeaderFields(redirectResponse->allHeaderFields(), request.URL()))
            cookies.push_back(cookie.name() + "=" + cookie.value());
        if (stopAtFirstRedirect)
            return std::nullopt;
        return request;
    }
    void didReceiveResponse(URLConnection&, HTTPURLResponse const& response) override
    {
        events.push_back("response " + std::to_string(response.statusCode()));
        // Starts true and is only ever narrowed, so a single response off the main thread leaves
        // it false for good.
        mainThread = mainThread && core::RunLoop::isMainThread();
    }
    void didReceiveData(URLConnection&, std::string_view data) override { body += data; }
    void didFinishLoading(URLConnection&) override
    {
        events.push_back("finished");
        done = true;
    }
    void didFailWithError(URLConnection&, core::Error const& error) override
    {
        // A failure sets done as well, so a waiting test goes on at once and shows the error code
        // in its event list.
        events.push_back("failed " + std::to_string(error.code()));
        done = true;
    }

    std::vector<std::string> events;
    std::vector<std::string> cookies;
    std::string body;
    bool done { false };
    bool mainThread { true };
    bool stopAtFirstRedirect { false };
};

struct Connections : nettest::SessionTest {
    void SetUp() override
    {
        SessionTest::SetUp();
        // Three redirects in a row: this one sets no cookie, the next two set the same name to
        // different values.
        server.server.Get("/glogin", [](httplib::Request const&, httplib::Response& response) {
            response.status = 302;
            response.set_header("Location", "/step");
        });
        server.server.Get("/step", [](httplib::Request const&, httplib::Response& response) {
            response.status = 302;
            response.set_header("Set-Cookie", "HVQ-S=first; Path=/");
            response.set_header("Location", "/last");
        });
        server.server.Get("/last", [](httplib::Request const&, httplib::Response& response) {
            response.status = 302;
            response.set_header("Set-Cookie", "HVQ-S=second; Path=/");
            response.set_header("Location", "/done");
        });
        server.server.Get("/done", [&](httplib::Request const& request, httplib::Response& response) {
            cookieAtEnd = request.get_header_value("Cookie");
            response.set_content("welcome", "text/plain");
        });
    }
    // Filled by /done alone, so it stays empty when the chain stops earlier.
    std::string cookieAtEnd;
};

TEST_F(Connections, EveryHopIsShownWithItsCookiesOnTheMainRunLoop)
{
    auto recorder = std::make_shared<HopRecorder>();
    URLRequest request(server.makeURL("/glogin"));
    // A value the server never sets, so cookieAtEnd tells whether this field or a cookie from a
    // redirect was sent.
    request.setValue("HVQ-S=stale", "Cookie");
    // Making the connection also starts it; its calls come once waitFor turns the main run loop.
    auto connection = URLConnection::make(request, recorder);
    ASSERT_TRUE(waitFor([&] { return recorder->done; }));
    // In a redirect entry the status is the answer's and the path is that of the request to come.
    std::vector<std::string> const expected { "send /glogin", "redirect 302 to /step", "redirect 302 to /last",
        "redirect 302 to /done", "response 200", "finished" };
    EXPECT_EQ(recorder->events, expected);
    std::vector<std::string> const cookies { "HVQ-S=first", "HVQ-S=second" };
    EXPECT_EQ(recorder->cookies, cookies);
    EXPECT_EQ(recorder->body, "welcome");
    EXPECT_TRUE(recorder->mainThread);
    EXPECT_EQ(cookieAtEnd, "HVQ-S=stale") << "an explicit Cookie field is sent as written";
    EXPECT_EQ(connection->currentRequest().URL().path(), "/done");
}

TEST_F(Connections, RefusingARedirectEndsWithTheRedirectAnswer)
{
    auto recorder = std::make_shared<HopRecorder>();
    recorder->stopAtFirstRedirect = true;
    auto connection = URLConnection::make(URLRequest(server.makeURL("/step")), recorder);
    ASSERT_TRUE(waitFor([&] { return recorder->done; }));
    // The refused redirect is itself delivered as the answer, so the load finishes with status 302
    // and does not fail.
    std::vector<std::string> const expected { "send /step", "redirect 302 to /last", "response 302", "finished" };
    EXPECT_EQ(recorder->events, expected);
    EXPECT_TRUE(cookieAtEnd.empty());
}

TEST_F(Connections, StartedOffTheMainThreadAndCancelled)
{
    struct Waiting : HopRecorder {
        void didFinishLoading(URLConnection& connection) override
        {
            // Runs before the promise is set, so events and done are written by the time the test
            // thread wakes and reads the recorder.
            HopRecorder::didFinishLoading(connection);
            finished.set_value();
        }
        std::promise<void> finished;
    };
    auto recorder = std::make_shared<Waiting>();
    auto finished = recorder->finished.get_future();
    std::shared_ptr<URLConnection> connection;
    // The thread is gone straight after the start, so the calls cannot depend on a run loop of the
    // thread that made the connection.
    std::thread([&] { connection = URLConnection::make(URLRequest(server.makeURL("/glogin")), recorder); }).join();
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(recorder->mainThread) << "a private queue, not the main run loop";
    EXPECT_EQ(recorder->body, "welcome");

    // After cancel the delegate hears nothing.
    server.server.Get("/hang", [&](httplib::Request const&, httplib::Response& response) {
        gate.wait();
        response.set_content("late", "text/plain");
    });
    auto cancelled = std::make_shared<HopRecorder>();
    auto hanging = URLConnection::make(URLRequest(server.makeURL("/hang")), cancelled);
    core::RunLoop::main().runOnce(); // the first willSendRequest, which sends it
    // The request must be inside its handler before the cancel, or the test might cancel a load
    // the server never saw.
    gate.waitForWaiters(1);
    hanging->cancel();
    // Lets the server answer after the cancel; the idle run that follows would deliver an event if
    // the answer caused one.
    gate.open();
    core::RunLoop::main().runUntilIdle();
    std::vector<std::string> const expected { "send /hang" };
    EXPECT_EQ(cancelled->events, expected);
}

}
