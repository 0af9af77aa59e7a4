/*
 * Sends requests to a loopback server through URLSession and checks both ends: what the server's
 * handlers received, and what the task's callback was given as data, response and error. Handlers
 * note what they see in the test's local variables, which are compared once the load has ended.
 * Where timing matters, a gate holds a handler back, so that a time-out or a cancel always meets a
 * request that is still unanswered; the gate is opened only after the outcome is known. The last
 * test runs in a child process, since what it does to the shared transfer engine can't be undone.
 */
#include "SessionTestSupport.h"

#include "platform/core/Gzip.h"
#include "platform/net/TransferEngine.h"
#include "platform/net/URLError.h"

#include <atomic>
#include <cstdlib>
#include <future>

using namespace net;
using nettest::Gate;
using nettest::SessionTest;

namespace {

using DataTasks = SessionTest;

TEST_F(DataTasks, GetDeliversBodyStatusAndHeadersOnTheDelegateQueue)
{
    std::string seenAgent, seenCustom, seenAccept;
    server.server.Get("/hello", [&](httplib::Request const& request, httplib::Response& response) {
        seenCustom = request.get_header_value("X-Custom");
        seenAgent = request.get_header_value("HVQ-App-Type");
        seenAccept = request.get_header_value("Accept-Encoding");
        response.set_header("X-Reply", "yes");
        response.set_content("hello world", "application/octet-stream; charset=UTF-8");
    });
    auto configuration = URLSessionConfiguration::defaultConfiguration();
    configuration.setHTTPAdditionalHeaders({ { "HVQ-App-Type", "1" }, { "X-Custom", "from-configuration" } });
    configuration.setHTTPCookieStorage(cookies);
    // The callback is sent to the main operation queue, which is what onMainThread confirms below.
    auto withHeaders = URLSession::make(configuration, {}, core::OperationQueue::mainQueue());

    URLRequest request(server.makeURL("/hello"));
    // The name differs in case from the configuration's X-Custom and still has to replace it, as
    // HTTP field names are compared without regard to case.
    request.setValue("from-request", "x-custom");
    auto answer = load(request, withHeaders);

    ASSERT_FALSE(answer.error) << answer.error->localizedDescription();
    EXPECT_TRUE(answer.onMainThread);
    EXPECT_EQ(answer.data, std::optional<std::string>("hello world"));
    ASSERT_TRUE(answer.response);
    EXPECT_EQ(answer.response->statusCode(), 200);
    EXPECT_EQ(answer.response->URL().absoluteString(), server.url("/hello"));
    EXPECT_EQ(answer.response->valueForHTTPHeaderField("x-reply"), std::optional<std::string>("yes"));
    // One Content-Type field feeds two accessors: the part before the semicolon becomes the MIME
    // type, and the charset parameter becomes the encoding name, lowered from "UTF-8" to "utf-8".
    EXPECT_EQ(answer.response->MIMEType(), std::optional<std::string>("application/octet-stream"));
    EXPECT_EQ(answer.response->textEncodingName(), std::optional<std::string>("utf-8"));
    // The length announced for "hello world": 11 bytes.
    EXPECT_EQ(answer.response->expectedContentLength(), 11);
    // The request's own field wins over the configuration's.
    EXPECT_EQ(seenCustom, "from-request");
    EXPECT_EQ(seenAgent, "1");
    // Neither the request nor the configuration sets Accept-Encoding, so the offer of gzip comes
    // from the session itself.
    EXPECT_NE(seenAccept.find("gzip"), std::string::npos);
}

TEST_F(DataTasks, PostSendsMethodBodyAndContentType)
{
    std::string method, body, type;
    server.server.Post("/submit", [&](httplib::Request const& request, httplib::Response& response) {
        method = request.method;
        body = request.body;
        type = request.get_header_value("Content-Type");
        response.status = 201;
        response.set_content("{\"ok\":true}", "application/json");
    });
    server.server.Put("/submit", [&](httplib::Request const& request, httplib::Response& response) {
        method = request.method;
        body = request.body;
        response.set_content("put", "text/plain");
    });
    URLRequest request(server.makeURL("/submit"));
    request.setHTTPMethod("POST");
    // The explicit length keeps the zero byte and the three letters after it. Built from the
    // literal alone, the string would end after "a=1&b=", at 6 bytes, and the test would no longer
    // show that bodies may hold binary data.
    request.setHTTPBody(std::string("a=1&b=\0two", 10));
    request.setValue("application/x-www-form-urlencoded", "Content-Type");
    auto answer = load(request);
    ASSERT_FALSE(answer.error);
    EXPECT_EQ(method, "POST");
    EXPECT_EQ(body, std::string("a=1&b=\0two", 10));
    EXPECT_EQ(type, "application/x-www-form-urlencoded");
    EXPECT_EQ(answer.response->statusCode(), 201);
    EXPECT_EQ(answer.data, std::optional<std::string>("{\"ok\":true}"));

    // The same request object is changed and loaded again: the second load has to use the new
    // method and body, with nothing left over from the POST.
    request.setHTTPMethod("PUT");
    request.setHTTPBody("payload");
    answer = load(request);
    EXPECT_EQ(method, "PUT");
    EXPECT_EQ(body, "payload");
}

TEST_F(DataTasks, CompressedBodiesAreDecoded)
{
    std::string const text(5000, 'x');
    server.server.Get("/gzip", [&](httplib::Request const&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        // The second argument picks the wrapping and has to agree with the header: true for the
        // gzip encoding here, false for the deflate one below.
        response.set_content(core::gzip::deflate(text, true), "application/octet-stream");
    });
    server.server.Get("/deflate", [&](httplib::Request const&, httplib::Response& response) {
        response.set_header("Content-Encoding", "deflate");
        response.set_content(core::gzip::deflate(text, false), "application/octet-stream");
    });
    server.server.Get("/broken", [&](httplib::Request const&, httplib::Response& response) {
        // The header promises gzip but the bytes are plain text, so decoding must fail. The load
        // then ends with an error and no data, instead of passing the raw bytes on.
        response.set_header("Content-Encoding", "gzip");
        response.set_content("this is not gzip at all", "application/octet-stream");
    });
    for (char const* path : { "/gzip", "/deflate" }) {
        auto answer = load(path);
        ASSERT_FALSE(answer.error) << path;
        EXPECT_EQ(answer.data, std::optional<std::string>(text)) << path;
    }
    // A request that asks for gzip only (as the feed requests do) still gets it decoded.
    URLRequest gzipOnly(server.makeURL("/gzip"));
    gzipOnly.setValue("gzip", "Accept-Encoding");
    // The caller setting Accept-Encoding itself doesn't turn decoding off; the 5000 characters
    // come back just as they do when the session makes the offer.
    EXPECT_EQ(load(gzipOnly).data, std::optional<std::string>(text));

    auto broken = load("/broken");
    ASSERT_TRUE(broken.error);
    EXPECT_EQ(broken.error->domain(), URLErrorDomain);
    EXPECT_EQ(broken.error->code(), URLError::CannotDecodeRawData);
    EXPECT_FALSE(broken.data);
}

TEST_F(DataTasks, HTTPErrorStatusesAreAnswersNotErrors)
{
    server.server.Get("/missing", [](httplib::Request const&, httplib::Response& response) {
        response.status = 404;
        response.set_content("no such page", "text/plain");
    });
    server.server.Get("/fails", [](httplib::Request const&, httplib::Response& response) {
        response.status = 500;
        response.set_content("{\"error\":1}", "application/json");
    });
    // The error is kept for loads that got no usable answer. A 404 or 500 is a complete answer, so
    // callers have to look at statusCode() themselves, and the body of the error page is there to
    // read.
    for (auto [path, status] : { std::pair { "/missing", 404 }, std::pair { "/fails", 500 } }) {
        auto answer = load(path);
        EXPECT_FALSE(answer.error) << path;
        ASSERT_TRUE(answer.response) << path;
        EXPECT_EQ(answer.response->statusCode(), status);
        ASSERT_TRUE(answer.data);
        EXPECT_FALSE(answer.data->empty());
    }
    EXPECT_EQ(HTTPURLResponse::localizedStringForStatusCode(404), "not found");
}

// Follows a chain through the three forms a Location can take: /a names an absolute path, /b a
// full URL and /c a relative reference. Each has to be resolved against the URL of the hop that
// sent it, not against the first one.
TEST_F(DataTasks, RedirectsAreFollowedToTheFinalURL)
{
    std::string finalMethod;
    server.server.Get("/a", [](httplib::Request const&, httplib::Response& response) {
        response.status = 301;
        response.set_header("Location", "/b");
    });
    server.server.Get("/b", [&](httplib::Request const&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", server.url("/c"));
    });
    server.server.Get("/c", [](httplib::Request const&, httplib::Response& response) {
        response.status = 307;
        // Relative to /c, "d?x=1" replaces the last path segment and gives /d?x=1, so the final
        // handler answers "arrived 1".
        response.set_header("Location", "d?x=1");
    });
    server.server.Get("/d", [&](httplib::Request const& request, httplib::Response& response) {
        finalMethod = request.method;
        response.set_content("arrived " + request.get_param_value("x"), "text/plain");
    });
    server.server.Post("/form", [](httplib::Request const&, httplib::Response& response) {
        // A 303 asks for the target to be fetched with GET, whatever the first method was. /d is
        // registered for GET only, so a repeated POST would not arrive there.
        response.status = 303;
        response.set_header("Location", "/d?x=2");
    });
    auto answer = load("/a");
    ASSERT_FALSE(answer.error) << answer.error->localizedDescription();
    EXPECT_EQ(answer.data, std::optional<std::string>("arrived 1"));
    // The response carries the URL of the last hop, not the one the request was made with; code
    // that resolves links in the body depends on this.
    EXPECT_EQ(answer.response->URL().absoluteString(), server.url("/d?x=1"));
    EXPECT_EQ(answer.response->statusCode(), 200);

    URLRequest post(server.makeURL("/form"));
    post.setHTTPMethod("POST");
    post.setHTTPBody("x=1");
    answer = load(post);
    EXPECT_EQ(answer.data, std::optional<std::string>("arrived 2"));
    EXPECT_EQ(finalMethod, "GET");
}

TEST_F(DataTasks, AnEndlessRedirectIsAnError)
{
    std::atomic<int> hops { 0 };
    server.server.Get("/loop", [&](httplib::Request const&, httplib::Response& response) {
        // Counted on the server's side, so this is the number of requests that really went out. It
        // is atomic because handlers run on the server's threads.
        ++hops;
        response.status = 302;
        response.set_header("Location", "/loop");
    });
    auto answer = load("/loop");
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->code(), URLError::HTTPTooManyRedirects);
    // The error names the address that failed. Every hop here leads back to /loop, so the first
    // and the last URL are the same.
    EXPECT_EQ(
        std::string_view(*answer.error->userInfo()[URLErrorFailingURLStringErrorKey].asString()), server.url("/loop"));
    EXPECT_FALSE(answer.data);
    // The bounds leave the exact redirect limit open: anything from 11 to 29 requests passes, so
    // the limit can be adjusted a little without touching this test.
    EXPECT_GT(hops.load(), 10);
    EXPECT_LT(hops.load(), 30);
}

TEST_F(DataTasks, AnIdleServerTimesOut)
{
    server.server.Get("/slow", [&](httplib::Request const&, httplib::Response& response) {
        // Holds back the whole answer, status line included. This is why the timed-out load must
        // have no response at all, not just no data.
        gate.wait();
        response.set_content("late", "text/plain");
    });
    URLRequest request(server.makeURL("/slow"));
    // Set on the request itself, in seconds. The second half of the test leaves this out and sets
    // the same 0.3 on the configuration.
    request.setTimeoutInterval(0.3);
    auto answer = load(request);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->domain(), URLErrorDomain);
    EXPECT_EQ(answer.error->code(), URLError::TimedOut);
    EXPECT_EQ(answer.error->userInfo()[URLErrorFailingURLErrorKey].stringView(), server.url("/slow"));
    EXPECT_FALSE(answer.response);

    // A request left at the default takes the configuration's time-out.
    auto configuration = URLSessionConfiguration::defaultConfiguration();
    configuration.setTimeoutIntervalForRequest(0.3);
    auto impatient = URLSession::make(configuration, {}, core::OperationQueue::mainQueue());
    answer = load(URLRequest(server.makeURL("/slow")), impatient);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->code(), URLError::TimedOut);
    // Opened only after both loads: with the gate open, /slow would answer at once and the second
    // load would succeed instead of timing out.
    gate.open();
}

TEST_F(DataTasks, ARefusedConnectionAndBadURLsAreErrors)
{
    int closedPort = 0;
    {
        // Lives just long enough to be given a port. Once the block ends nothing listens there, so
        // the connection is refused straight away and the test doesn't wait for a time-out.
        nettest::LoopbackServer gone;
        closedPort = gone.port;
    }
    auto refused = load(URLRequest(*core::URL::parse("http://127.0.0.1:" + std::to_string(closedPort) + "/x")));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code(), URLError::CannotConnectToHost);

    struct Case {
        char const* url;
        std::int64_t code;
    };
    // The first two URLs are well formed but have a scheme the session doesn't load, which gives
    // UnsupportedURL. The third has a supported scheme but nothing between the second and third
    // slash, so there is no host to connect to, which gives BadURL.
    for (auto const& c : { Case { "ftp://127.0.0.1/file", URLError::UnsupportedURL },
             Case { "file:///etc/passwd", URLError::UnsupportedURL }, Case { "http:///nohost", URLError::BadURL } }) {
        auto url = core::URL::parse(c.url);
        // Parsing has to succeed, so that the error checked below comes from the load and not from
        // the parser.
        ASSERT_TRUE(url) << c.url;
        auto answer = load(URLRequest(*url));
        ASSERT_TRUE(answer.error) << c.url;
        EXPECT_EQ(answer.error->code(), c.code) << c.url;
    }

    // Without a response cache, "from the cache only" never goes out.
    bool reached = false;
    server.server.Get("/cached", [&](httplib::Request const&, httplib::Response& response) {
        reached = true;
        response.set_content("x", "text/plain");
    });
    auto cacheOnly = load(URLRequest(server.makeURL("/cached"), URLRequestCachePolicy::ReturnCacheDataDontLoad));
    ASSERT_TRUE(cacheOnly.error);
    EXPECT_EQ(cacheOnly.error->code(), URLError::ResourceUnavailable);
    // The error alone would not prove that the network was left alone; the flag shows that no
    // request came to the handler.
    EXPECT_FALSE(reached);
}

TEST_F(DataTasks, CancelEndsATaskWithTheCancelledError)
{
    server.server.Get("/hang", [&](httplib::Request const&, httplib::Response& response) {
        gate.wait();
        response.set_content("late", "text/plain");
    });
    auto answer = std::make_shared<nettest::Answer>();
    // The callback holds the shared answer by value, so the answer stays alive for as long as the
    // task may still call back, even if a failed assertion has already ended the test.
    auto task = session->dataTaskWithURL(server.makeURL("/hang"), [answer](auto data, auto, auto error) {
        answer->data = data;
        answer->error = error;
        answer->done = true;
    });
    // A new task does nothing until resume() is called; a caller that forgets it never hears back.
    EXPECT_EQ(task->state(), URLSessionTaskState::Suspended);
    task->resume();
    EXPECT_EQ(task->state(), URLSessionTaskState::Running);
    // Waits until the handler is blocked in the gate. Without this the cancel could come before
    // the request went out, and the test would cover a different path.
    gate.waitForWaiters(1);
    task->cancel();
    // Cancelling and completing are separate steps, and the task may be at either by now. All that
    // holds at this point is that it no longer runs; Completed is checked after the callback.
    EXPECT_NE(task->state(), URLSessionTaskState::Running);
    // The gate is still closed here, so the callback has to come from the cancel alone and can't
    // depend on the server's answer.
    ASSERT_TRUE(waitFor([&] { return answer->done; }));
    gate.open();
    ASSERT_TRUE(answer->error);
    EXPECT_EQ(answer->error->code(), URLError::Cancelled);
    EXPECT_EQ(task->state(), URLSessionTaskState::Completed);
    EXPECT_EQ(task->error()->code(), URLError::Cancelled);
    task->cancel(); // nothing more happens

    // A task cancelled before it ever ran completes cancelled too.
    bool second = false;
    auto never = session->dataTaskWithURL(server.makeURL("/hang"),
        [&](auto, auto, auto error) { second = error && error->code() == URLError::Cancelled; });
    // The task was never resumed, yet its callback still has to run. Callers can therefore rely on
    // the callback to clean up, whether or not the task was started.
    never->cancel();
    EXPECT_TRUE(waitFor([&] { return second; }));
}

TEST_F(DataTasks, OneConnectionPerHostRunsTasksInOrder)
{
    std::atomic<int> active { 0 };
    // Keeps the highest number of handlers that were inside at once; active goes up on entry and
    // down on exit.
    std::atomic<int> mostActive { 0 };
    std::mutex mutex;
    std::vector<std::string> served;
    // The pattern's first group is the number after /item/, which the handler records and sends
    // back as the body, so one value identifies a task on both sides.
    server.server.Get(R"(/item/(\d+))", [&](httplib::Request const& request, httplib::Response& response) {
        int now = ++active;
        mostActive = std::max(mostActive.load(), now);
        {
            // Handlers run on the server's threads, so the list is locked while it grows.
            std::lock_guard lock(mutex);
            served.push_back(request.matches[1]);
        }
        response.set_content(request.matches[1], "text/plain");
        --active;
    });
    auto configuration = URLSessionConfiguration::defaultConfiguration();
    // With a single connection, the five tasks started together below have to queue: each waits
    // until the one before it has been answered.
    configuration.setHTTPMaximumConnectionsPerHost(1);
    configuration.setHTTPCookieStorage(nullptr);
    auto serial = URLSession::make(configuration, {}, core::OperationQueue::mainQueue());
    std::vector<std::string> completed;
    for (int i = 0; i < 5; ++i)
        serial
            ->dataTaskWithURL(server.makeURL("/item/" + std::to_string(i)),
                [&](auto data, auto, auto) { completed.push_back(data.value_or("?")); })
            ->resume();
    ASSERT_TRUE(waitFor([&] { return completed.size() == 5; }));
    EXPECT_EQ(mostActive.load(), 1);
    std::vector<std::string> const expected { "0", "1", "2", "3", "4" };
    // Order is checked on both sides: the callbacks came in the order the tasks were resumed, and
    // the server saw the requests in that order too.
    EXPECT_EQ(completed, expected);
    EXPECT_EQ(served, expected);
}

TEST_F(DataTasks, WithoutAQueueCallbacksRunOnTheSessionsOwnSerialQueue)
{
    server.server.Get(
        "/x", [](httplib::Request const&, httplib::Response& response) { response.set_content("x", "text/plain"); });
    // No delegate queue is passed, so the session has to make one of its own.
    auto own = URLSession::make(URLSessionConfiguration::defaultConfiguration());
    ASSERT_TRUE(own->delegateQueue());
    // A limit of one operation at a time makes the queue serial: two callbacks of this session
    // never overlap, so their shared state needs no lock among themselves.
    EXPECT_EQ(own->delegateQueue()->maxConcurrentOperationCount(), 1);
    // The callback runs off the main thread, so its findings come back through a promise. It
    // carries two facts: whether it ran on the main thread, and whether the current queue was the
    // session's own.
    std::promise<std::pair<bool, bool>> where;
    auto queue = own->delegateQueue();
    own->dataTaskWithURL(server.makeURL("/x"),
           [&](auto, auto, auto) {
               where.set_value({ core::RunLoop::isMainThread(), core::OperationQueue::currentQueue() == queue });
           })
        ->resume();
    auto future = where.get_future();
    // The wait has an end, so a callback that never comes fails the test instead of hanging it.
    // The value is taken only after this, as get() would block without limit.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    auto [onMain, onQueue] = future.get();
    EXPECT_FALSE(onMain);
    EXPECT_TRUE(onQueue);
}

}

namespace {

using Hardening = SessionTest;

TEST_F(Hardening, HeaderFieldsWithLineBreaksAreNotSent)
{
    httplib::Headers seen;
    server.server.Get("/h", [&](httplib::Request const& request, httplib::Response& response) {
        seen = request.headers;
        response.set_content("ok", "text/plain");
    });
    URLRequest request(server.makeURL("/h"));
    // Written out as it stands, the line break would end this field and make "Injected: yes" a
    // header of its own.
    request.setValue("https://example.com/a\r\nInjected: yes", "HVQ-Article-URL");
    request.setValue("fine", "HVQ-Section");
    auto answer = load(request);
    ASSERT_FALSE(answer.error);
    EXPECT_EQ(seen.count("Injected"), 0u);
    // The whole field is dropped, not cut at the line break. The load itself goes on without an
    // error, and the other field is still sent.
    EXPECT_EQ(seen.count("HVQ-Article-URL"), 0u);
    EXPECT_EQ(seen.count("HVQ-Section"), 1u);
}

TEST_F(Hardening, ExplicitCredentialsStayWithTheirHostOnRedirect)
{
    // A second server plays the foreign host, so that the handlers can record separately what each
    // side was sent.
    nettest::LoopbackServer other;
    std::string sameCookie, sameAuthorization, otherCookie, otherAuthorization;
    server.server.Get("/same", [&](httplib::Request const&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", "/here");
    });
    server.server.Get("/here", [&](httplib::Request const& request, httplib::Response& response) {
        sameCookie = request.get_header_value("Cookie");
        sameAuthorization = request.get_header_value("Authorization");
        response.set_content("here", "text/plain");
    });
    server.server.Get("/away", [&](httplib::Request const&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", other.url("/there"));
    });
    other.server.Get("/there", [&](httplib::Request const& request, httplib::Response& response) {
        otherCookie = request.get_header_value("Cookie");
        otherAuthorization = request.get_header_value("Authorization");
        response.set_content("there", "text/plain");
    });
    for (char const* path : { "/same", "/away" }) {
        URLRequest request(server.makeURL(path));
        // Cookie and Authorization are set by hand here and don't come from a cookie store, so the
        // redirect code itself has to decide whether they may travel on.
        request.setValue("HVQ-S=secret", "Cookie");
        request.setValue("Bearer token", "Authorization");
        auto answer = load(request);
        ASSERT_FALSE(answer.error) << path;
    }
    EXPECT_EQ(sameCookie, "HVQ-S=secret");
    EXPECT_EQ(sameAuthorization, "Bearer token");
    // get_header_value gives an empty string for an absent field, so these two say that neither
    // credential went along to the other server.
    EXPECT_EQ(otherCookie, "");
    EXPECT_EQ(otherAuthorization, "");
}

}

// The end of the process: a transfer waiting on its answer and one started
// afterwards both end cancelled at once. In a process of its own, as every
// later transfer of the process is cancelled too.
TEST_F(DataTasks, CancellingEveryTransferEndsTheRunningAndTheLaterOnes)
{
    // In the threadsafe style the child starts the test program anew and runs this test from its
    // beginning, fixture included. The fast style only forks, and a fork keeps just the calling
    // thread, so the server's threads would be missing in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 only if the running transfer ended while its
    // handler was still blocked, and both it and the later load were cancelled.
    EXPECT_EXIT(
        {
            server.server.Get("/hang", [&](httplib::Request const&, httplib::Response& response) {
                // Once the gate is open, /hang answers at once. The later load would then succeed
                // if cancelAll() reached only the transfers running at the time.
                gate.wait();
                response.set_content("late", "text/plain");
            });
            auto cancelled = [](nettest::Answer const& answer) {
                return answer.error && answer.error->code() == URLError::Cancelled;
            };
            auto running = std::make_shared<nettest::Answer>();
            session
                ->dataTaskWithURL(server.makeURL("/hang"),
                    [running](auto, auto, auto error) {
                        running->error = error;
                        running->done = true;
                    })
                ->resume();
            gate.waitForWaiters(1);
            detail::TransferEngine::shared().cancelAll();
            bool ended = waitFor([&] { return running->done; });
            gate.open();
            nettest::Answer later = load("/hang");
            std::exit(ended && cancelled(*running) && cancelled(later) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
