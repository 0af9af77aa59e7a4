/*
 * Checks the calls a session makes to its delegate for data tasks, downloads and invalidation, and
 * how it uses its cookie jar. Recorder turns the calls into an ordered list of events, and the
 * fixture's second session, delegated, reports to it on the main queue. A test resumes a task,
 * waits until the recorder shows that it is over, then compares the whole list with the expected
 * one. The cookie test needs no delegate: it looks at the Cookie fields the server received and at
 * the jar.
 */
#include "SessionTestSupport.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/net/URLError.h"

using namespace net;
using nettest::Gate;
using nettest::SessionTest;

namespace {

// Writes down every call it gets, in order.
class Recorder : public URLSessionDataDelegate, public URLSessionDownloadDelegate {
public:
    void didReceiveResponse(std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionDataTask> const&,
        HTTPURLResponse const& response) override
    {
        events.push_back("response " + std::to_string(response.statusCode()));
    }
    void didReceiveData(
        std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionDataTask> const&, std::string_view data) override
    {
        // A body may come in one piece or many, so a run of pieces is noted once while body
        // collects them all. That keeps the expected list the same however the transfer is cut up.
        if (events.empty() || events.back() != "data")
            events.push_back("data");
        body += data;
    }
    void didWriteData(std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionDownloadTask> const&, std::int64_t,
        std::int64_t total, std::int64_t expected) override
    {
        // Folds a run of progress calls, but one that came after "file" would add a second entry
        // and fail the comparison.
        if (events.empty() || events.back() != "progress")
            events.push_back("progress");
        lastTotal = total;
        lastExpected = expected;
    }
    void didFinishDownloadingToURL(std::shared_ptr<URLSession> const&,
        std::shared_ptr<URLSessionDownloadTask> const& task, std::string const& location) override
    {
        events.push_back("file");
        downloadedPath = location;
        // Has to be read inside the call, as the file does not outlast it. The fallback text makes
        // a failed read differ from the expected body.
        body = core::readFile(location).valueOr("(unreadable)");
        finishedTask = task->taskIdentifier();
    }
    void didCompleteWithError(std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionTask> const& task,
        core::Error const* error) override
    {
        // A null error means a normal end. Otherwise the code becomes part of the entry, as in
        // "error -999" for a cancelled task.
        events.push_back(error ? "error " + std::to_string(error->code()) : std::string("complete"));
        // Failed tasks are listed too, so completed() also stops waiting when a load goes wrong.
        completedTasks.push_back(task->taskIdentifier());
        onMainThread = onMainThread && core::RunLoop::isMainThread();
    }
    void didBecomeInvalidWithError(std::shared_ptr<URLSession> const&, core::Error const*) override
    {
        events.push_back("invalid");
    }
    void didFinishEventsForBackgroundURLSession(std::shared_ptr<URLSession> const&) override
    {
        events.push_back("all events");
    }

    std::vector<std::string> events;
    std::vector<std::uint64_t> completedTasks;
    std::string body;
    std::string downloadedPath;
    std::uint64_t finishedTask { 0 };
    std::int64_t lastTotal { 0 };
    std::int64_t lastExpected { 0 };
    bool onMainThread { true };
};

struct DelegateTest : SessionTest {
    void SetUp() override
    {
        SessionTest::SetUp();
        recorder = std::make_shared<Recorder>();
        auto configuration = URLSessionConfiguration::defaultConfiguration();
        configuration.setHTTPCookieStorage(cookies);
        // With the main queue, the recorder is written only while the test turns the run loop,
        // which is why Recorder needs no lock.
        delegated = URLSession::make(configuration, recorder, core::OperationQueue::mainQueue());
        server.server.Get("/big", [&](httplib::Request const&, httplib::Response& response) {
            response.set_content(big, "application/octet-stream");
        });
    }
    void TearDown() override
    {
        // Let go before the base class resets the state that sessions share.
        delegated.reset();
        SessionTest::TearDown();
    }
    bool completed(std::size_t count) const
    {
        // At least count, not exactly: an extra completion then shows up in the event list instead
        // of as a timeout.
        return waitFor([&] { return recorder->completedTasks.size() >= count; });
    }

    // 200000 + 3 = 200003 bytes. The different ending makes a body that lost its tail or was
    // joined in the wrong order stand out.
    std::string const big = std::string(200000, 'b') + "end";
    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<URLSession> delegated;
};

using Delegates = DelegateTest;
using Downloads = DelegateTest;
using Invalidation = DelegateTest;
using Cookies = SessionTest;

TEST_F(Delegates, DataTaskCallsComeInOrderOnTheDelegateQueue)
{
    // The task is not kept here, so a running load must stay alive without its caller holding it.
    delegated->dataTaskWithURL(server.makeURL("/big"))->resume();
    ASSERT_TRUE(completed(1));
    std::vector<std::string> const expected { "response 200", "data", "complete" };
    EXPECT_EQ(recorder->events, expected);
    EXPECT_EQ(recorder->body, big);
    EXPECT_TRUE(recorder->onMainThread);
}

TEST_F(Delegates, AHandlerTaskDoesNotCallTheDelegate)
{
    bool done = false;
    // Goes true only if data came, so a failed load shows as a timeout of the wait below.
    delegated->dataTaskWithURL(server.makeURL("/big"), [&](auto data, auto, auto) { done = data.has_value(); })
        ->resume();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(Downloads, TheFileIsThereDuringTheCallAndGoneAfter)
{
    auto task = delegated->downloadTaskWithURL(server.makeURL("/big"));
    task->resume();
    ASSERT_TRUE(completed(1));
    // A download reports neither "response" nor "data" to the delegate, although this recorder
    // would write both down.
    std::vector<std::string> const expected { "progress", "file", "complete" };
    EXPECT_EQ(recorder->events, expected);
    EXPECT_EQ(recorder->body, big);
    EXPECT_EQ(recorder->finishedTask, task->taskIdentifier());
    EXPECT_EQ(recorder->lastTotal, static_cast<std::int64_t>(big.size()));
    EXPECT_EQ(recorder->lastExpected, static_cast<std::int64_t>(big.size()));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the path begins with the temporary directory.
    EXPECT_EQ(recorder->downloadedPath.rfind(core::Container::temporaryPath(), 0), 0u);
    EXPECT_FALSE(core::FileManager::defaultManager().fileExists(recorder->downloadedPath));
    EXPECT_EQ(task->countOfBytesReceived(), static_cast<std::int64_t>(big.size()));
}

TEST_F(Downloads, WithACompletionHandlerAndForAnErrorStatus)
{
    server.server.Get("/gone", [](httplib::Request const&, httplib::Response& response) {
        response.status = 404;
        response.set_content("not here", "text/plain");
    });
    std::string seen;
    // Copied out of the handler, so the test can check afterwards that the file is gone.
    std::string where;
    int status = 0;
    bool done = false;
    session
        ->downloadTaskWithURL(server.makeURL("/gone"),
            [&](auto location, auto response, auto error) {
                // An error status is still an answer: the body of the 404 is saved like any other
                // and error stays empty.
                EXPECT_FALSE(error);
                // Leaves only the handler, not the test; done then stays false and the wait below
                // ends the test.
                ASSERT_TRUE(location);
                where = *location;
                seen = core::readFile(*location).valueOr("");
                status = response ? response->statusCode() : 0;
                done = true;
            })
        ->resume();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(status, 404);
    EXPECT_EQ(seen, "not here");
    EXPECT_FALSE(core::FileManager::defaultManager().fileExists(where));
}

TEST_F(Invalidation, FinishTasksAndInvalidateLetsRunningTasksEnd)
{
    auto task = delegated->dataTaskWithURL(server.makeURL("/big"));
    task->resume();
    // Called right after the resume, so the session has to hold "invalid" back until the task's
    // "complete" has been delivered.
    delegated->finishTasksAndInvalidate();
    // True at once, even though the running task still has calls to make.
    EXPECT_TRUE(delegated->isInvalidated());
    ASSERT_TRUE(waitFor([&] { return !recorder->events.empty() && recorder->events.back() == "invalid"; }));
    std::vector<std::string> const expected { "response 200", "data", "complete", "invalid" };
    EXPECT_EQ(recorder->events, expected);
    EXPECT_FALSE(delegated->delegate()) << "the session lets go of its delegate";

    // A task made afterwards does not load.
    bool refused = false;
    // Such a task still calls its handler, with Cancelled, so a caller that waits for the answer
    // is not left hanging.
    delegated
        ->dataTaskWithURL(server.makeURL("/big"),
            [&](auto, auto, auto error) { refused = error && error->code() == URLError::Cancelled; })
        ->resume();
    EXPECT_TRUE(waitFor([&] { return refused; }));
}

TEST_F(Invalidation, InvalidateAndCancelCancelsRunningTasks)
{
    server.server.Get("/hang", [&](httplib::Request const&, httplib::Response& response) {
        gate.wait();
        response.set_content("late", "text/plain");
    });
    delegated->dataTaskWithURL(server.makeURL("/hang"))->resume();
    delegated->dataTaskWithURL(server.makeURL("/hang"))->resume();
    // Both requests are now in the server with no answer sent, so neither task can have reported a
    // response before the cancel.
    gate.waitForWaiters(2);
    EXPECT_EQ(delegated->allTasks().size(), 2u);
    delegated->invalidateAndCancel();
    ASSERT_TRUE(waitFor([&] { return !recorder->events.empty() && recorder->events.back() == "invalid"; }));
    // Opened only after "invalid" has come, which shows that the tasks ended without any answer
    // from the server.
    gate.open();
    std::vector<std::string> const expected { "error -999", "error -999", "invalid" };
    EXPECT_EQ(recorder->events, expected);
    EXPECT_TRUE(delegated->allTasks().empty());
}

TEST_F(Cookies, StoredCookiesAreSentAndAnswersCookiesStored)
{
    std::vector<std::string> cookieFields;
    // Requests come on separate connections and may be handled on different server threads.
    std::mutex mutex;
    server.server.Get("/login", [&](httplib::Request const&, httplib::Response& response) {
        response.set_header("Set-Cookie", "session=abc; Path=/");
        response.set_content("ok", "text/plain");
    });
    server.server.Get("/hop", [&](httplib::Request const&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Set-Cookie", "hop=1; Path=/");
        response.set_header("Location", "/echo");
    });
    server.server.Get("/echo", [&](httplib::Request const& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        cookieFields.push_back(request.get_header_value("Cookie"));
        response.set_content("echo", "text/plain");
    });
    load("/login");
    ASSERT_EQ(cookies->cookies().size(), 1u);
    EXPECT_EQ(cookies->cookies()[0].value(), "abc");

    load("/echo");
    // A cookie set by a redirect is stored and already sent on the next hop.
    load("/hop");
    URLRequest withoutCookies(server.makeURL("/echo"));
    // The jar holds two cookies by now, so the empty field expected for this request comes from
    // the switch and not from an empty jar.
    withoutCookies.setHTTPShouldHandleCookies(false);
    load(withoutCookies);
    URLRequest explicitCookie(server.makeURL("/echo"));
    explicitCookie.setValue("a=1; b=2", "Cookie");
    load(explicitCookie);

    // One entry for each visit to /echo: directly, over /hop, with cookie handling off, and with a
    // Cookie field written by hand. The jar's cookies are not added to the written field.
    std::vector<std::string> const expected { "session=abc", "session=abc; hop=1", "", "a=1; b=2" };
    EXPECT_EQ(cookieFields, expected);

    // Without cookie handling, an answer's cookies are not stored either.
    server.server.Get("/more", [](httplib::Request const&, httplib::Response& response) {
        response.set_header("Set-Cookie", "more=1");
        response.set_content("ok", "text/plain");
    });
    URLRequest more(server.makeURL("/more"));
    more.setHTTPShouldHandleCookies(false);
    load(more);
    // Still only session and hop; more=1 was left out.
    EXPECT_EQ(cookies->cookies().size(), 2u);
}

}
