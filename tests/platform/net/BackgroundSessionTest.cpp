/*
 * Checks that background downloads outlive the session that started them, and that a journal file
 * carries their state to the next session with the same identifier. A test starts a download,
 * waits until the local server holds it at a gate, then drops the session or simulates the end of
 * the process. Opening the gate lets the answer through at a chosen moment. A new session with a
 * new recorder then shows which events are delivered, in what order and how often.
 */
#include "SessionTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/net/URLError.h"

#include <atomic>

using namespace net;
using nettest::Gate;
using nettest::SessionTest;

namespace {

// Every session here uses this one identifier, which also names the journal's directory. That is
// how a new session finds the tasks of an earlier one.
constexpr char identifier[] = "com.hovaquin.test.background";

// Keeps the callbacks in the order they came. The sessions deliver on the main queue, which the
// tests turn themselves, so the members need no lock.
class Recorder : public URLSessionDownloadDelegate {
public:
    void didFinishDownloadingToURL(std::shared_ptr<URLSession> const&,
        std::shared_ptr<URLSessionDownloadTask> const& task, std::string const& location) override
    {
        events.push_back("file " + std::to_string(task->taskIdentifier()));
        // The file has to be read inside the callback, as the download is gone from this location
        // afterwards.
        body = core::readFile(location).valueOr("(unreadable)");
        path = location;
    }
    void didCompleteWithError(std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionTask> const& task,
        core::Error const* error) override
    {
        events.push_back((error ? "error " : "complete ") + std::to_string(task->taskIdentifier()));
        url = task->originalRequest().URL().absoluteString();
        // Stays 0 when a task ended without a response, as with a refused connection.
        status = task->response() ? task->response()->statusCode() : 0;
    }
    void didFinishEventsForBackgroundURLSession(std::shared_ptr<URLSession> const&) override
    {
        events.push_back("all events");
    }
    bool heard(std::string const& event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    std::vector<std::string> events;
    std::string body;
    std::string path;
    std::string url;
    int status { 0 };
};

struct BackgroundSessions : SessionTest {
    void SetUp() override
    {
        SessionTest::SetUp();
        // Virtual time: runUntil waits for the transfers in flight and never sleeps.
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1700000000));
        // The number goes into the body, so a test can tell which request produced the download.
        // Only the first waits at the gate; a repeated request is answered at once with
        // {"feed":2}.
        server.server.Get("/feed.json", [&](httplib::Request const&, httplib::Response& response) {
            int number = ++requests;
            if (number == 1)
                gate.wait();
            response.set_content("{\"feed\":" + std::to_string(number) + "}", "application/json");
        });
    }
    void TearDown() override
    {
        // The base class finishes while the test's clock is still set, and real time returns after
        // it.
        SessionTest::TearDown();
        core::Clock::resetForTesting();
    }

    std::shared_ptr<URLSession> makeSession(std::shared_ptr<Recorder> const& delegate)
    {
        auto configuration = URLSessionConfiguration::backgroundSessionConfiguration(identifier);
        configuration.setHTTPCookieStorage(cookies);
        return URLSession::make(configuration, delegate, core::OperationQueue::mainQueue());
    }

    std::string journalPath() const
    {
        return core::Container::applicationSupportPath() + "/URLSessions/" + identifier + "/journal.json";
    }
    // A missing or unparsable journal gives an empty value, which lets the tests poll the file
    // before it has the expected contents.
    core::Value journal() const
    {
        auto bytes = core::readFile(journalPath());
        if (!bytes)
            return {};
        auto document = core::Json::parse(*bytes);
        return document ? *document : core::Value();
    }
    std::string firstState() const
    {
        auto document = journal();
        // The text is copied out because the document it was looked up in ends with this function.
        auto const* state = document["tasks"][0]["state"].asString();
        return state ? std::string(*state) : std::string();
    }
    static bool waitLong(std::function<bool()> const& predicate)
    {
        return core::RunLoop::main().runUntil(predicate, 60, 30);
    }

    // Atomic because the server's handler counts on its own thread while the tests read on the
    // main one.
    std::atomic<int> requests { 0 };
};

TEST_F(BackgroundSessions, AnEndWhileTheAppWasGoneReachesTheSessionMadeAgain)
{
    // Watches the session without owning it, so the check after the block can tell whether a
    // running task kept it alive.
    std::weak_ptr<URLSession> gone;
    std::uint64_t taskIdentifier = 0;
    {
        auto first = std::make_shared<Recorder>();
        auto session = makeSession(first);
        EXPECT_TRUE(session->configuration().isBackground());
        auto task = session->downloadTaskWithURL(server.makeURL("/feed.json"));
        taskIdentifier = task->taskIdentifier();
        task->resume();
        // Once the request waits at the gate, it is known to have reached the server and cannot
        // finish before the session is gone.
        gate.waitForWaiters(1);
        EXPECT_EQ(firstState(), "running");
        auto document = journal();
        ASSERT_TRUE(document["tasks"][0]["request"]["url"].asString());
        EXPECT_EQ(std::string_view(*document["tasks"][0]["request"]["url"].asString()), server.url("/feed.json"));
        gone = session;
    }
    EXPECT_TRUE(gone.expired()) << "a running background task does not keep the app's session";

    // Opened only after the session has gone, so no delegate hears the end. The journal is where
    // the test sees it.
    gate.open();
    ASSERT_TRUE(waitLong([&] { return firstState() == "finished"; }));

    auto second = std::make_shared<Recorder>();
    auto again = makeSession(second);
    ASSERT_TRUE(waitLong([&] { return second->heard("all events"); }));
    // The file is handed over before its task completes, and the notice that all events are
    // delivered comes last.
    std::vector<std::string> const expected { "file " + std::to_string(taskIdentifier),
        "complete " + std::to_string(taskIdentifier), "all events" };
    EXPECT_EQ(second->events, expected);
    EXPECT_EQ(second->body, "{\"feed\":1}");
    EXPECT_EQ(second->status, 200);
    EXPECT_EQ(second->url, server.url("/feed.json"));
    EXPECT_FALSE(core::FileManager::defaultManager().fileExists(second->path));
    // A delivered task leaves the journal, which is why the third session below has nothing to
    // report.
    EXPECT_EQ(journal()["tasks"].size(), 0u);

    // Told once: a third session hears nothing more.
    again.reset();
    auto third = std::make_shared<Recorder>();
    auto once = makeSession(third);
    core::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(third->events.empty());
    // New tasks do not reuse the identifiers of earlier ones.
    EXPECT_GT(once->downloadTaskWithURL(server.makeURL("/feed.json"))->taskIdentifier(), taskIdentifier);
}

TEST_F(BackgroundSessions, ATaskStillRunningPassesToTheNewSession)
{
    auto first = std::make_shared<Recorder>();
    auto session = makeSession(first);
    session->downloadTaskWithURL(server.makeURL("/feed.json"))->resume();
    gate.waitForWaiters(1);
    session.reset();

    auto second = std::make_shared<Recorder>();
    auto again = makeSession(second);
    // The new session lists the task at once, while its request is still held at the gate.
    EXPECT_EQ(again->allTasks().size(), 1u);
    gate.open();
    ASSERT_TRUE(waitLong([&] { return second->heard("all events"); }));
    EXPECT_EQ(second->events.size(), 3u);
    EXPECT_EQ(second->body, "{\"feed\":1}");
    EXPECT_TRUE(first->events.empty());
    // One request and the body of feed 1 show that the transfer was passed on and not started
    // afresh.
    EXPECT_EQ(requests.load(), 1);
}

TEST_F(BackgroundSessions, AfterTheProcessDiedRecordedTasksStartAgain)
{
    auto first = std::make_shared<Recorder>();
    auto session = makeSession(first);
    session->downloadTaskWithURL(server.makeURL("/feed.json"))->resume();
    gate.waitForWaiters(1);

    // Comes before the gate opens, so the answer arrives after the simulated end and the journal
    // still says "running".
    URLSession::simulateProcessTerminationForTesting();
    session.reset();
    gate.open();
    EXPECT_EQ(firstState(), "running") << "the journal keeps what the process knew";

    auto second = std::make_shared<Recorder>();
    auto again = makeSession(second);
    ASSERT_TRUE(waitLong([&] { return second->heard("all events"); }));
    // Feed 2 is the body of a second request: the interrupted transfer was repeated, not resumed.
    EXPECT_EQ(second->body, "{\"feed\":2}");
    EXPECT_EQ(requests.load(), 2);
    EXPECT_TRUE(first->events.empty()) << "the dead process's session hears nothing";
    EXPECT_EQ(journal()["tasks"].size(), 0u);
}

TEST_F(BackgroundSessions, AFailureIsRecordedWithItsErrorAndADamagedJournalIsSetAside)
{
    // The download at the end of this test is the first to reach the feed handler and would
    // otherwise wait at the gate.
    gate.open();
    int closedPort = 0;
    {
        // The server lives just long enough to get a port. After the block nothing listens there,
        // so connecting is refused.
        nettest::LoopbackServer closed;
        closedPort = closed.port;
    }
    {
        auto first = std::make_shared<Recorder>();
        auto session = makeSession(first);
        session->downloadTaskWithURL(*core::URL::parse("http://127.0.0.1:" + std::to_string(closedPort) + "/x"))
            ->resume();
        session.reset();
    }
    ASSERT_TRUE(waitLong([&] { return firstState() == "finished"; }));
    EXPECT_EQ(journal()["tasks"][0]["error"]["code"].integerValue(), URLError::CannotConnectToHost);
    // Ends the simulated process after the failure is on record, so the next session reports it
    // from the journal.
    URLSession::simulateProcessTerminationForTesting();

    auto second = std::make_shared<Recorder>();
    auto again = makeSession(second);
    ASSERT_TRUE(waitLong([&] { return second->heard("all events"); }));
    ASSERT_EQ(second->events.size(), 2u);
    // Searching backwards from position 0 matches only at the start, so this tests for the prefix
    // whatever the task number.
    EXPECT_EQ(second->events[0].rfind("error ", 0), 0u);
    again.reset();
    URLSession::simulateProcessTerminationForTesting();

    // Cuts the JSON off inside the array, so the next session finds a journal it cannot parse.
    ASSERT_TRUE(core::writeFileAtomically(journalPath(), "{\"tasks\": [").ok());
    auto third = std::make_shared<Recorder>();
    auto fresh = makeSession(third);
    EXPECT_TRUE(core::FileManager::defaultManager().fileExists(journalPath() + ".damaged"));
    EXPECT_TRUE(fresh->allTasks().empty());
    fresh->downloadTaskWithURL(server.makeURL("/feed.json"))->resume();
    // Two events are the file and the completion, so a session begun after the damage still
    // downloads normally.
    ASSERT_TRUE(waitLong([&] { return third->events.size() == 2; }));
    EXPECT_EQ(third->body, "{\"feed\":1}");
}

}
