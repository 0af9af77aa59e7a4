/*
 * Exercises notification delivery through the shared default centre and, in one test, a centre of
 * its own. Handlers are registered with addObserver, which returns a token that keeps the
 * registration alive; posting then runs the matching handlers on the posting thread, or on the
 * main thread when the main-queue function is used. Handlers write into locals of the test body,
 * captured by reference, so tokens and posting threads must be done with before those locals go.
 * The fixture resets the shared centre, the operation queues and the run loop after each test,
 * since they would otherwise carry state into the next.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/core/Clock.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

using core::Notification;
using core::NotificationCenter;
using core::ObserverToken;
using core::RunLoop;
using core::Value;

namespace {

// Lowers the work count when it leaves scope, so the begin() made before a poster thread starts is
// matched on whichever path the thread body ends.
struct EndWork {
    ~EndWork() { core::WorkTracker::end(); }
};

class NotificationCenterTest : public ::testing::Test {
protected:
    // Runs after the test body has returned, so tokens held as locals there are already destroyed
    // when the centre is reset.
    void TearDown() override
    {
        NotificationCenter::resetForTesting();
        core::OperationQueue::resetForTesting();
        RunLoop::resetForTesting();
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
};

struct Article {
    std::string title;
};

}

TEST_F(NotificationCenterTest, ObserversMatchingNameAndObjectAreCalledInRegistrationOrder)
{
    int sender = 0;
    int other = 0;
    std::vector<std::string> calls;
    std::vector<ObserverToken> tokens;
    // An empty name matches every notification name and a null object matches every sender; a
    // filled field must match exactly.
    struct Case {
        char const* observer;
        char const* name;
        void const* object;
    };
    for (auto [observer, name, object] : std::vector<Case> { { "name-any", "HVQThingNotification", nullptr },
             { "all", "", nullptr }, { "name-sender", "HVQThingNotification", &sender },
             { "name-other", "HVQThingNotification", &other }, { "wrong-name", "HVQOtherNotification", nullptr } }) {
        // The observer label is copied into the handler because the loop variable it comes from
        // ends with each pass, while the handler is called later.
        tokens.push_back(center.addObserver(name, object, [&, observer = std::string(observer)](Notification const& n) {
            calls.push_back(observer + ":" + n.name);
        }));
    }
    // Three of the five match: "name-other" fails on the sender and "wrong-name" on the name. The
    // expected list also fixes their order as that of registration.
    center.post("HVQThingNotification", &sender);
    EXPECT_EQ(calls,
        (std::vector<std::string> {
            "name-any:HVQThingNotification", "all:HVQThingNotification", "name-sender:HVQThingNotification" }));
    calls.clear();
    center.post("HVQOtherNotification");
    EXPECT_EQ(calls, (std::vector<std::string> { "all:HVQOtherNotification", "wrong-name:HVQOtherNotification" }));
}

TEST_F(NotificationCenterTest, CarriesUserInfoAndATypedPayload)
{
    Value seenInfo;
    std::shared_ptr<Article const> seenArticle;
    // Starts false so that the final check also fails if the handler never ran.
    bool wrongTypeEmpty = false;
    auto token = center.addObserver("HVQArticleNotification", nullptr, [&](Notification const& n) {
        seenInfo = n.userInfo;
        // The shared pointer keeps the article alive after the notification is gone, which lets
        // the title be read once the post has returned.
        seenArticle = n.payloadAs<Article>();
        // Asking for a type other than the one stored yields null rather than a reinterpreted
        // pointer.
        wrongTypeEmpty = n.payloadAs<std::string>() == nullptr;
    });
    Notification notification;
    notification.name = "HVQArticleNotification";
    notification.userInfo = Value::dictionary({ { "index", 3 } });
    notification.setPayload(std::make_shared<Article const>(Article { "Headline" }));
    center.post(notification);
    EXPECT_EQ(seenInfo, Value::dictionary({ { "index", 3 } }));
    ASSERT_TRUE(seenArticle);
    EXPECT_EQ(seenArticle->title, "Headline");
    EXPECT_TRUE(wrongTypeEmpty);
}

TEST_F(NotificationCenterTest, ReleasedTokenStopsObservingAlsoMidPost)
{
    std::vector<std::string> calls;
    // Both tokens are declared ahead of the first handler because it captures them by reference
    // and changes them while a post is under way.
    ObserverToken second;
    ObserverToken added;
    auto first = center.addObserver("HVQTick", nullptr, [&](Notification const&) {
        calls.push_back("first");
        second.reset();
        // Without this guard the second post would register again and replace the token held here.
        if (!added)
            added = center.addObserver("HVQTick", nullptr, [&](Notification const&) { calls.push_back("added"); });
    });
    second = center.addObserver("HVQTick", nullptr, [&](Notification const&) { calls.push_back("second"); });
    center.post("HVQTick");
    // The second was released by the first before its turn; the one added mid-post waits for the next post.
    EXPECT_EQ(calls, (std::vector<std::string> { "first" }));
    // Adds two calls to the one already recorded: "first" again, then "added". That makes three,
    // the size still expected after both tokens are released and a third post is made.
    center.post("HVQTick");
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "first", "added" }));
    first.reset();
    added.reset();
    center.post("HVQTick");
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(NotificationCenterTest, HandlerMayReleaseItsOwnToken)
{
    int calls = 0;
    // Declared before it is assigned so that the handler can capture it. The handler then drops
    // its own registration while it is still running, and the second post finds nobody.
    ObserverToken token;
    token = center.addObserver("HVQOnce", nullptr, [&](Notification const&) {
        ++calls;
        token.reset();
    });
    center.post("HVQOnce");
    center.post("HVQOnce");
    EXPECT_EQ(calls, 1);
}

TEST_F(NotificationCenterTest, ObserverReleasedWhileAnotherThreadPostsIsNotCalledAfterwards)
{
    std::atomic<bool> released { false };
    std::atomic<int> callsAfterRelease { 0 };
    std::atomic<int> calls { 0 };
    std::atomic<bool> stop { false };
    // Both counters are atomic because the handler runs on the poster thread while the main thread
    // reads them.
    auto token = center.addObserver("HVQBusy", nullptr, [&](Notification const&) {
        ++calls;
        if (released.load())
            ++callsAfterRelease;
    });
    std::latch posting(1);
    std::thread poster([&] {
        // The latch starts at one and may be counted down only once, hence the flag.
        bool first = true;
        while (!stop.load()) {
            center.post("HVQBusy");
            if (first) {
                posting.count_down();
                first = false;
            }
        }
    });
    // Waits until one whole post has returned, which guarantees at least one call before the
    // release.
    posting.wait();
    // The release must not return while a call is still to be counted: the total read just after
    // it has to equal the total once the poster has been joined.
    token.reset();
    released = true;
    int afterRelease = calls.load();
    // Let the poster go on for a while after the release.
    for (int i = 0; i < 1000; ++i)
        center.post("HVQUnrelated");
    stop = true;
    poster.join();
    EXPECT_GE(afterRelease, 1);
    EXPECT_EQ(calls.load(), afterRelease);
    EXPECT_EQ(callsAfterRelease.load(), 0);
}

TEST_F(NotificationCenterTest, DeliversOnThePostingThread)
{
    std::thread::id deliveredOn;
    auto token = center.addObserver(
        "HVQWhere", nullptr, [&](Notification const&) { deliveredOn = std::this_thread::get_id(); });
    std::thread::id poster;
    // The join makes the plain thread ids written by the other thread readable here without
    // further locking.
    std::thread([&] {
        poster = std::this_thread::get_id();
        center.post("HVQWhere");
    }).join();
    EXPECT_EQ(deliveredOn, poster);
}

TEST_F(NotificationCenterTest, PrivateCentresAreSeparate)
{
    auto own = NotificationCenter::make();
    int onDefault = 0;
    int onOwn = 0;
    // Both observers use the same name and accept any sender, so only the choice of centre can
    // tell them apart.
    auto a = center.addObserver("HVQShared", nullptr, [&](Notification const&) { ++onDefault; });
    auto b = own->addObserver("HVQShared", nullptr, [&](Notification const&) { ++onOwn; });
    own->post("HVQShared");
    EXPECT_EQ(onDefault, 0);
    EXPECT_EQ(onOwn, 1);
    // A token may outlive its centre.
    own.reset();
    b.reset();
}

TEST_F(NotificationCenterTest, MainQueuePostIsImmediateOnTheMainThread)
{
    int calls = 0;
    auto token = center.addObserver("HVQNow", nullptr, [&](Notification const& n) {
        EXPECT_EQ(n.userInfo, Value::dictionary({ { "k", "v" } }));
        ++calls;
    });
    // No run loop turn happens between this call and the check, so the handler must have run
    // before the call returned.
    core::postNotificationOnMainQueue("HVQNow", nullptr, Value::dictionary({ { "k", "v" } }));
    EXPECT_EQ(calls, 1);
}

TEST_F(NotificationCenterTest, MainQueuePostsFromEightThreadsArriveOnMainInCallOrder)
{
    constexpr int threads = 8;
    constexpr int perThread = 200;
    // One list per posting thread, since order is promised within a thread but not between
    // threads. The lists and the total need no lock because the handler runs on the main thread
    // only.
    std::vector<std::vector<std::int64_t>> seen(threads);
    int total = 0;
    auto token = center.addObserver("HVQProgress", nullptr, [&](Notification const& n) {
        EXPECT_TRUE(RunLoop::isMainThread());
        auto thread = n.userInfo["thread"].integerValue();
        seen[thread].push_back(n.userInfo["index"].integerValue());
        ++total;
    });
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        // Counted from before the thread starts, so runUntil can not miss it.
        core::WorkTracker::begin();
        posters.emplace_back([&, t] {
            // Declared first so that it is destroyed last: the work count drops only after this
            // thread has made its final post.
            EndWork busy;
            for (int i = 0; i < perThread; ++i)
                core::postNotificationOnMainQueue(
                    "HVQProgress", nullptr, Value::dictionary({ { "thread", t }, { "index", i } }));
        });
    }
    // The run loop has to turn while the posters work, as delivery happens on this thread. The
    // condition is met at 8 * 200 = 1600 calls.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return total == threads * perThread; }, 10, 60));
    for (auto& poster : posters)
        poster.join();
    // The wait above stops at exactly 1600, so a duplicate delivery still queued would go
    // unnoticed; draining the loop brings it into the total.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(total, threads * perThread);
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(seen[t].size(), std::size_t(perThread));
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(seen[t][i], i);
    }
}
