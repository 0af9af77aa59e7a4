// What a session's handlers may do and where they run, whichever thread
// the engine hands them to.
#include "SessionTestSupport.h"

#include "platform/net/URLError.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <mutex>

using namespace net;
using nettest::SessionTest;

namespace {

// Adds two routes. /item/N answers with N itself, so a handler can tell that it got its own task's
// body, and /hang holds a request until the gate opens.
struct Handlers : SessionTest {
    void SetUp() override
    {
        SessionTest::SetUp();
        server.server.Get(R"(/item/(\d+))", [](httplib::Request const& request, httplib::Response& response) {
            response.set_content(std::string(request.matches[1]), "text/plain");
        });
        server.server.Get("/hang", [this](httplib::Request const&, httplib::Response& response) {
            gate.wait();
            response.set_content("late", "text/plain");
        });
    }
    core::URL item(int number) const { return server.makeURL("/item/" + std::to_string(number)); }
    // With no queue given, handlers run on the session's own queue and not on the main thread.
    // What a test shares with them must therefore be atomic or otherwise synchronised.
    static std::shared_ptr<URLSession> ownQueueSession()
    {
        auto configuration = URLSessionConfiguration::defaultConfiguration();
        configuration.setHTTPCookieStorage(nullptr);
        return URLSession::make(configuration);
    }
};

// Writes down each task's calls, and how many calls of the session ran at once.
class Recorder : public URLSessionDataDelegate {
public:
    void didReceiveResponse(std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionDataTask> const& task,
        HTTPURLResponse const&) override
    {
        record(task->taskIdentifier(), "response");
    }
    void didReceiveData(
        std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionDataTask> const& task, std::string_view) override
    {
        record(task->taskIdentifier(), "data");
    }
    void didCompleteWithError(std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionTask> const& task,
        core::Error const* error) override
    {
        record(task->taskIdentifier(), error ? "error" : "complete");
    }

    // One call at a time; also used by the test's completion handlers.
    void record(std::uint64_t task, std::string event)
    {
        // The raised count is 2 or more exactly when another call is inside at that moment. It is
        // taken before the lock, because under the mutex the calls would take turns and an overlap
        // could not be seen.
        if (++active > 1)
            overlapped = true;
        {
            std::lock_guard lock(mutex);
            auto& events = byTask[task];
            // Folds a run of data calls of the same task into one entry, however many pieces the
            // body came in.
            if (event != "data" || events.empty() || events.back() != "data")
                events.push_back(std::move(event));
            // Looks at the stored entry, since event may have been moved from by now.
            if (events.back() == "complete" || events.back() == "error")
                ++completed;
        }
        --active;
    }

    std::mutex mutex;
    std::map<std::uint64_t, std::vector<std::string>> byTask; // guarded by mutex
    // Atomic, so a test can poll it from the main thread without taking the mutex.
    std::atomic<int> completed { 0 };
    std::atomic<int> active { 0 };
    std::atomic<bool> overlapped { false };
};

}

TEST_F(Handlers, ABlockedHandlerDoesNotHoldBackAnotherSessionsTransfer)
{
    auto first = ownQueueSession();
    auto second = ownQueueSession();
    std::promise<void> released;
    auto release = released.get_future();
    std::promise<void> entered;
    std::atomic<bool> firstSawRelease { false };
    std::atomic<bool> firstDone { false };
    std::atomic<bool> secondDone { false };
    first
        ->dataTaskWithURL(item(1),
            [&](auto, auto, auto) {
                entered.set_value();
                // Bounded, so a broken engine fails the test instead of hanging it.
                firstSawRelease = release.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
                firstDone = true;
            })
        ->resume();
    // The first handler must already be blocking its queue when the second session starts, or the
    // test would prove nothing.
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    second
        ->dataTaskWithURL(item(2),
            [&](auto data, auto, auto) {
                // A wrong body leaves secondDone false but still releases the first handler, which
                // then does not have to sit out its 30 seconds.
                secondDone = data == std::optional<std::string>("2");
                released.set_value();
            })
        ->resume();
    ASSERT_TRUE(waitFor([&] { return firstDone && secondDone; }));
    EXPECT_TRUE(firstSawRelease.load());
}

TEST_F(Handlers, AHandlerMayStartOneTaskAndCancelAnother)
{
    auto own = ownQueueSession();
    std::atomic<int> hangingCalls { 0 };
    std::atomic<bool> cancelledError { false };
    std::atomic<bool> startedDone { false };
    auto hanging = own->dataTaskWithURL(server.makeURL("/hang"), [&](auto, auto, auto error) {
        cancelledError = error && error->code() == URLError::Cancelled;
        // Raised last: the test waits for this count and only then reads cancelledError.
        ++hangingCalls;
    });
    hanging->resume();
    // The request is held in the server, so the cancel below meets a transfer that is under way.
    gate.waitForWaiters(1);
    own->dataTaskWithURL(item(1),
           [&](auto, auto, auto) {
               // Both the start and the cancel enter the session again while it is delivering this
               // call. A session that kept a lock of its own around its handlers could block
               // itself here.
               own->dataTaskWithURL(
                      item(2), [&](auto data, auto, auto) { startedDone = data == std::optional<std::string>("2"); })
                   ->resume();
               hanging->cancel();
           })
        ->resume();
    // Waits for more than 0 rather than exactly 1, so that a second call is caught by the exact
    // check at the end and not by a timeout.
    ASSERT_TRUE(waitFor([&] { return startedDone && hangingCalls > 0; }));
    gate.open();
    // The cancelled task's handler ran once, whatever the server does later.
    EXPECT_TRUE(cancelledError.load());
    EXPECT_EQ(hanging->state(), URLSessionTaskState::Completed);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(hangingCalls.load(), 1);
}

TEST_F(Handlers, HandlersRunAsTheirSessionsDelegateQueue)
{
    auto serial = core::OperationQueue::make("serial");
    // This limit is what makes the queue serial; the "concurrent" one below keeps its default.
    serial->setMaxConcurrentOperationCount(1);
    struct Case {
        char const* name;
        std::shared_ptr<core::OperationQueue> queue; // none: the session's own
    };
    std::vector<Case> const cases {
        { "own", nullptr },
        { "serial", serial },
        { "concurrent", core::OperationQueue::make("concurrent") },
        { "main", core::OperationQueue::mainQueue() },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto configuration = URLSessionConfiguration::defaultConfiguration();
        configuration.setHTTPCookieStorage(nullptr);
        // For the null entry delegateQueue() gives the queue the session made for itself, so the
        // same comparison serves all four cases.
        auto tested = URLSession::make(configuration, {}, c.queue);
        std::atomic<int> done { 0 };
        std::atomic<int> onQueue { 0 };
        // A few in a row, so later ones find the engine's threads after a hand-over.
        for (int i = 0; i < 4; ++i) {
            tested
                ->dataTaskWithURL(item(i),
                    [&](auto, auto, auto) {
                        // The comparison adds 1 or 0, so four handlers on the right queue give 4.
                        // It stands before ++done, which lets the waiting test go on.
                        onQueue += core::OperationQueue::currentQueue() == tested->delegateQueue();
                        ++done;
                    })
                ->resume();
            // Each task ends before the next one starts: after item 0 done must be 1, after item 3
            // it must be 4.
            ASSERT_TRUE(waitFor([&] { return done == i + 1; }));
        }
        EXPECT_EQ(onQueue.load(), 4);
    }
}

TEST_F(Handlers, ASerialDelegateQueueGetsEachTasksCallsInOrderOneAtATime)
{
    auto recorder = std::make_shared<Recorder>();
    auto configuration = URLSessionConfiguration::defaultConfiguration();
    configuration.setHTTPCookieStorage(nullptr);
    // No queue is passed, so the serial queue under test is the one the session makes for itself.
    auto delegated = URLSession::make(configuration, recorder);
    constexpr int count = 60;
    std::vector<std::shared_ptr<URLSessionDataTask>> tasks;
    std::vector<std::uint64_t> withHandler;
    for (int i = 0; i < count; ++i) {
        // Every other task ends in a completion handler instead of the delegate.
        if (i % 2 == 0) {
            // The handler has to know the identifier of a task that does not exist yet, so it gets
            // a shared cell that is filled once the task is made.
            auto identifier = std::make_shared<std::uint64_t>();
            tasks.push_back(delegated->dataTaskWithURL(item(i), [recorder, identifier, i](auto data, auto, auto) {
                // Goes through the same recorder as the delegate's calls, so an overlap between
                // the two kinds is noticed too. A body that belongs to another item is written
                // down as "error".
                recorder->record(
                    *identifier, data == std::optional<std::string>(std::to_string(i)) ? "complete" : "error");
            }));
            *identifier = tasks.back()->taskIdentifier();
            withHandler.push_back(*identifier);
        } else {
            tasks.push_back(delegated->dataTaskWithURL(item(i)));
        }
    }
    // All made before any runs, so the handlers read settled identifiers.
    for (auto const& task : tasks)
        task->resume();
    ASSERT_TRUE(waitFor([&] { return recorder->completed == count; }));
    core::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(recorder->overlapped.load());
    // Held while the map is read, since a late call would change it from another thread.
    std::lock_guard lock(recorder->mutex);
    // Two tasks with the same identifier would share an entry and leave fewer than 60.
    ASSERT_EQ(recorder->byTask.size(), static_cast<std::size_t>(count));
    for (auto const& [task, events] : recorder->byTask) {
        // The 30 even items went to a handler and show just its "complete"; the 30 odd ones show
        // the delegate's full sequence. A task that reported both ways would have entries too
        // many.
        bool handled = std::find(withHandler.begin(), withHandler.end(), task) != withHandler.end();
        auto const expected = handled ? std::vector<std::string> { "complete" }
                                      : std::vector<std::string> { "response", "data", "complete" };
        EXPECT_EQ(events, expected) << "task " << task;
    }
}
