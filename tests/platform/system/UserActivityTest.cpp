/*
 * Exercises how one activity at a time becomes current and is advertised from a saved copy.
 * becomeCurrent() takes effect at once, but the save waits for the main run loop: a turn asks the
 * delegate to write its page into the activity, and the result then shows in
 * UserActivity::advertised(). The current and the advertised activity are state of the whole
 * process, so the fixture resets it before and after each test.
 */
#include "platform/system/UserActivity.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using sys::UserActivity;

namespace {

// Writes the page it is asked about into the activity, as a screen does.
class Filler : public sys::UserActivityDelegate {
public:
    void userActivityWillSave(UserActivity& activity) override
    {
        ++saves;
        activity.setWebpageURL(core::URL::parse(page));
        // Adds to the user info instead of replacing it, so the "section" entry that make() sets
        // is still there beside "url" in the saved copy.
        activity.addUserInfoEntries(core::Value::dictionary({ { "url", core::Value(page) } }));
    }
    std::string page = "https://www.hovaquin.example/a.html";
    int saves = 0;
};

class UserActivityTest : public ::testing::Test {
protected:
    void SetUp() override { UserActivity::resetForTesting(); }
    void TearDown() override { UserActivity::resetForTesting(); }
    static void turn() { core::RunLoop::main().runUntilIdle(); }
    // Belongs to the fixture, so the delegate outlives the activities a test creates, and the test
    // can change its page and read its count between turns.
    std::shared_ptr<Filler> filler = std::make_shared<Filler>();
    std::shared_ptr<UserActivity> make(std::string title)
    {
        auto activity = std::make_shared<UserActivity>("com.hovaquin.viewing.article");
        activity->setTitle(std::move(title));
        activity->setUserInfo(core::Value::dictionary({ { "section", core::Value("world") } }));
        activity->setDelegate(filler);
        return activity;
    }
};

}

TEST_F(UserActivityTest, TheCurrentActivityIsSavedOnTheNextTurnWithWhatItsDelegateWrote)
{
    auto activity = make("Viewing Article");
    EXPECT_FALSE(UserActivity::advertised());
    activity->becomeCurrent();
    EXPECT_TRUE(activity->isCurrent());
    EXPECT_EQ(UserActivity::current(), activity);
    EXPECT_FALSE(UserActivity::advertised()) << "saved only on the next turn";
    turn();
    auto saved = UserActivity::advertised();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->activityType, "com.hovaquin.viewing.article");
    EXPECT_EQ(saved->title, "Viewing Article");
    EXPECT_EQ(saved->webpageURL, std::optional<std::string>("https://www.hovaquin.example/a.html"));
    EXPECT_EQ(saved->userInfo["section"].stringView(), "world");
    EXPECT_EQ(saved->userInfo["url"].stringView(), "https://www.hovaquin.example/a.html");
    EXPECT_EQ(filler->saves, 1);

    // Asked again only when it needs a save; becoming current twice in a turn saves once.
    turn();
    EXPECT_EQ(filler->saves, 1);
    filler->page = "https://www.hovaquin.example/b.html";
    activity->setNeedsSave(true);
    activity->becomeCurrent();
    turn();
    EXPECT_EQ(filler->saves, 2);
    EXPECT_FALSE(activity->needsSave());
    EXPECT_EQ(
        UserActivity::advertised()->webpageURL, std::optional<std::string>("https://www.hovaquin.example/b.html"));
}

TEST_F(UserActivityTest, OneActivityIsCurrentAtATimeAndAnInvalidatedOneNeverAgain)
{
    auto first = make("first");
    auto second = make("second");
    first->becomeCurrent();
    turn();
    // The switch itself must drop the first's saved copy. Between here and the next turn a new
    // activity is current and nothing is advertised.
    second->becomeCurrent();
    EXPECT_FALSE(first->isCurrent());
    EXPECT_FALSE(UserActivity::advertised()) << "the first's save is not the second's";
    turn();
    EXPECT_EQ(UserActivity::advertised()->title, "second");

    // Resigning or invalidating one that is not current leaves the current one.
    first->invalidate();
    EXPECT_TRUE(second->isCurrent());
    // An invalidated activity ignores this call, so second is still the current one after a full
    // turn.
    first->becomeCurrent();
    turn();
    EXPECT_TRUE(second->isCurrent());
    EXPECT_TRUE(first->isInvalidated());

    second->invalidate();
    EXPECT_FALSE(UserActivity::current());
    EXPECT_FALSE(UserActivity::advertised());
    // The test still holds second, so it can be marked for saving, but an invalidated activity
    // must not be advertised again by the next turn.
    second->setNeedsSave(true);
    turn();
    EXPECT_FALSE(UserActivity::advertised());

    // One that goes away is no longer advertised.
    auto third = make("third");
    third->becomeCurrent();
    turn();
    ASSERT_TRUE(UserActivity::advertised());
    // This was the last reference the test held. current() can only come back empty if the class
    // does not keep the activity alive itself.
    third.reset();
    EXPECT_FALSE(UserActivity::current());
    EXPECT_FALSE(UserActivity::advertised());
}

TEST_F(UserActivityTest, UserInfoStaysADictionary)
{
    auto activity = make("t");
    activity->addUserInfoEntries(core::Value("not a dictionary"));
    activity->setUserInfo(core::Value(3));
    ASSERT_TRUE(activity->userInfo().isDictionary());
    // The key comes twice and the later value wins: 2 replaces 1, which leaves one entry. A size
    // of 1 also shows that the "section" entry from make() is gone, so the two calls above leave
    // an empty dictionary behind, not the old one.
    activity->addUserInfoEntries(core::Value::dictionary({ { "a", core::Value(1) }, { "a", core::Value(2) } }));
    EXPECT_EQ(activity->userInfo().asDictionary()->size(), 1u);
    EXPECT_EQ(activity->userInfo()["a"].asInteger(), 2);
}
