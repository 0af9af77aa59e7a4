/*
 * Runs reading-list saves and removals through whole devices against a local service, then
 * compares the URLs that the service and the devices hold. A device writes into a container
 * folder, so opening the same folder again plays a relaunch and opening another one plays a second
 * device of the same reader. Changes wait in the manager's two pending sets until the service has
 * taken them, and the tests wait for those sets to empty before they look at the service. Devices
 * that follow one another sit in their own scopes, so that one is gone before the next opens.
 */
#include "SavedTestSupport.h"

#include "saved/HVQReadingListResponse.h"

#include "network/HVQNetworkReachability.h"

#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The constructor body runs after the members are built, so the account and the three articles are
// there before a test opens its first device. Tests may use document indexes 0 to 2.
class ReadingListSyncTest : public ::testing::Test {
protected:
    ReadingListSyncTest()
    {
        service.backend->accountService()->createAccount(email, password);
        documents = service.articles(3);
    }
    // This body runs before the members are destroyed, so the container is reset while the
    // temporary folders still exist.
    ~ReadingListSyncTest() override { core::Container::resetForTesting(); }

    // A device of this reader, logged in, its manager started.
    std::unique_ptr<savedtest::Device> device(hvq::testing::TempContainer& container)
    {
        // Log-in is skipped when a session is already there, which lets a container be opened a
        // second time as a relaunch. The manager is fetched just to start it.
        auto made = std::make_unique<savedtest::Device>(container);
        if (!HVQAuth::isCurrentUserLoggedIn()) {
            EXPECT_TRUE(savedtest::logIn(email, password));
        }
        (void)made->manager();
        return made;
    }
    // Two empty sets count as confirmed, so with no change pending this returns true at once. Call
    // it after a save or removal and assert the result, since false means the wait ended with
    // something still pending.
    bool confirmed(savedtest::Device const& device) const
    {
        return savedtest::runUntil([&] {
            return device.manager().pendingSavedArticleURLSet().empty()
                && device.manager().pendingArchivedArticleURLSet().empty();
        });
    }
    std::string url(std::size_t index) const { return std::string(*documents[index]["url"].asString()); }

    hvq::testing::TempContainer serviceFolder;
    // Members are built in declaration order and this initializer reads the root of serviceFolder,
    // so serviceFolder has to stay above it.
    savedtest::Service service { serviceFolder.root() + "/service" };
    hvq::testing::TempContainer firstContainer;
    hvq::testing::TempContainer secondContainer;
    std::string email = "reader@hovaquin.example";
    std::string password = "secret-1";
    std::vector<core::Value> documents;
};

}

TEST_F(ReadingListSyncTest, ASaveReachesTheServiceAndSurvivesARelaunch)
{
    {
        auto phone = device(firstContainer);
        phone->manager().saveArticle(savedtest::articleFrom(documents[0]), false);
        ASSERT_TRUE(confirmed(*phone));
        EXPECT_EQ(service.urls(email, "active"), (std::vector { url(0) }));
    }
    auto again = device(firstContainer);
    EXPECT_EQ(again->savedURLs(), (std::vector { url(0) }));
    // Exactly one entry shows that the relaunch did not list the article a second time.
    EXPECT_EQ(again->manager().savedArticles().size(), 1u);
}

TEST_F(ReadingListSyncTest, ASaveMadeOfflineGoesOutWhenTheDeviceIsOnlineAgain)
{
    auto tablet = device(firstContainer);
    service.stop();
    // The optional keeps "no answer yet" apart from "answered false"; a plain bool starting at
    // false could not tell them apart.
    std::optional<bool> answered;
    tablet->manager().saveArticle(savedtest::articleFrom(documents[0]), false, [&](bool ok) { answered = ok; });
    ASSERT_TRUE(savedtest::runUntil([&] { return answered.has_value(); }));
    EXPECT_FALSE(*answered);
    EXPECT_EQ(tablet->manager().pendingSavedArticleURLSet(), (std::set { url(0) })) << "kept for the next replay";

    service.start();
    // The system's word that the device is online again.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    // The status is set before the notice goes out, so an observer that asks for it finds the
    // device online. The test repeats neither the save nor a sync, so the pending set has to empty
    // through the manager's own replay.
    core::NotificationCenter::defaultCenter().post(HVQReachabilityChangedNotification, &net::Reachability::shared());
    ASSERT_TRUE(confirmed(*tablet));
    EXPECT_EQ(service.urls(email, "active"), (std::vector { url(0) }));
}

TEST_F(ReadingListSyncTest, TwoDevicesOfOneReaderAgreeAfterSyncing)
{
    {
        auto first = device(firstContainer);
        first->manager().saveArticle(savedtest::articleFrom(documents[0]), false);
        first->manager().saveArticle(savedtest::articleFrom(documents[1]), false);
        ASSERT_TRUE(confirmed(*first));
    }
    {
        auto second = device(secondContainer);
        ASSERT_TRUE(second->sync());
        auto saved = second->savedURLs();
        // The order in which two quick saves come back is not part of this test, so both lists are
        // sorted before comparing.
        std::sort(saved.begin(), saved.end());
        auto expected = std::vector { url(0), url(1) };
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(saved, expected) << "the articles the second device lacked were fetched";
        ASSERT_EQ(second->manager().savedArticles().size(), 2u);
        EXPECT_EQ(second->manager().savedArticles()[0]->savedFrom(), 4u);
        EXPECT_GT(second->manager().savedArticles()[0]->savedDateInteger(), 0);
        // The second device drops one and adds another.
        second->manager().toggleSavedArticle(second->manager().savedArticles()[0], nullptr, false);
        // Read between the removal and the next save: 2 saved less 1 gives 1. After the save the
        // count would be 2 again and the removal would not show.
        auto removed = second->savedURLs();
        second->manager().saveArticle(savedtest::articleFrom(documents[2]), false);
        ASSERT_TRUE(confirmed(*second));
        EXPECT_EQ(removed.size(), 1u);
    }
    std::vector<std::string> onSecond;
    {
        auto second = device(secondContainer);
        onSecond = second->savedURLs();
    }
    // This container still holds articles 0 and 1, so one sync has to drop an article and bring in
    // article 2: 2 - 1 + 1 = 2. Which one goes depends on what stood first on the second device,
    // so the expected list is read from there and not written out.
    auto first = device(firstContainer);
    ASSERT_TRUE(first->sync());
    auto a = first->savedURLs(), b = onSecond;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 2u);
}

// As the demo app runs: the article API is the development feed's server,
// whatever address the bundle names (here one where nothing answers).
TEST_F(ReadingListSyncTest, ADeviceFetchesFromTheFeedsServerAnArticleOnlyTheOtherSaved)
{
    {
        auto first = device(firstContainer);
        first->manager().saveArticle(savedtest::articleFrom(documents[2]), false);
        ASSERT_TRUE(confirmed(*first));
    }
    articleapitest::pointArticleAPIAt("http://127.0.0.1:9", serviceFolder.root() + "/dead-bundle");
    // Built by hand because device() logs in and starts the manager at once, and here the feed
    // settings have to be stored before the log-in.
    savedtest::Device second(secondContainer);
    HVQRouter::setCustomFeedURLWithType(408);
    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(service.backend->baseURL()));
    ASSERT_TRUE(savedtest::logIn(email, password));
    ASSERT_TRUE(second.sync());
    EXPECT_EQ(second.savedURLs(), (std::vector { url(2) }));
    ASSERT_EQ(second.manager().savedArticles().size(), 1u);
    // A matching headline shows that the article itself was fetched, not just its URL. It has to
    // come from the base URL stored above, as the bundle's address answers nothing.
    EXPECT_EQ(second.manager().savedArticles()[0]->headline(), std::string(*documents[2]["headline"].asString()));
}

TEST_F(ReadingListSyncTest, APendingSaveWinsOverAnOlderArchiveList)
{
    auto tablet = device(firstContainer);
    auto story = savedtest::articleFrom(documents[0]);
    tablet->manager().saveArticle(story, false);
    ASSERT_TRUE(confirmed(*tablet));
    tablet->manager().toggleSavedArticle(story, nullptr, false);
    ASSERT_TRUE(confirmed(*tablet));
    EXPECT_EQ(service.urls(email, "archive"), (std::vector { url(0) }));

    // Saved again, and the service refuses the add for now.
    service.readingList().addCannedAnswers({ { 500, R"({"error": "busy"})" } });
    std::optional<bool> answered;
    tablet->manager().saveArticle(story, false, [&](bool ok) { answered = ok; });
    ASSERT_TRUE(savedtest::runUntil([&] { return answered.has_value(); }));
    EXPECT_FALSE(*answered) << "a refusal is no success";
    ASSERT_TRUE(tablet->sync());
    EXPECT_EQ(tablet->savedURLs(), (std::vector { url(0) })) << "the archive list did not take it away";
    // The sync keeps the entry pending, so a later replay can still send it.
    EXPECT_TRUE(tablet->manager().articleURLIsPendingSaved(url(0)));
}

// A refused session is refreshed at the web site; the account session takes
// the fresh cookie (in memory and on disk) and the request goes once more.
// A second refusal stands: the save stays pending for the next replay.
TEST_F(ReadingListSyncTest, ARefusedSessionIsRefreshedAndTheSaveSentOnceMore)
{
    struct Case {
        char const* name;
        bool staleSession; // the token request fails, before the service is asked
        int refusals; // 401s the reading-list service answers first
        bool synced;
    };
    Case const cases[] { { "stale session", true, 0, true }, { "service refuses once", false, 1, true },
        { "service refuses twice", false, 2, false } };
    // The service is shared by the rounds while the container is new in each, so every round saves
    // its own document and counts that URL alone. The table must not grow beyond the three
    // documents.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto const& c = cases[i];
        SCOPED_TRACE(c.name);
        hvq::testing::TempContainer container;
        auto tablet = device(container);
        auto accounts = service.backend->accountService();
        auto user = HVQAuth::currentUser();
        ASSERT_TRUE(user);
        auto sessions = HVQAuth::authController()->accountSessionManager();
        std::string before = sessions->accountSessionForUser(*user)->HVQSCookie()->value();
        if (c.staleSession)
            accounts->expireSessions();
        for (int i = 0; i < c.refusals; ++i)
            service.readingList().addCannedAnswers({ { 401, R"({"error": "no session"})" } });
        // The log also holds requests made before the save, so the test compares the counts from
        // before and after it.
        auto refreshes = [&] {
            auto log = accounts->requestLog();
            return std::count(log.begin(), log.end(), "GET /glogin");
        };
        auto refreshesBefore = refreshes();

        std::optional<bool> answered;
        tablet->manager().saveArticle(savedtest::articleFrom(documents[i]), false, [&](bool ok) { answered = ok; });
        ASSERT_TRUE(savedtest::runUntil([&] { return answered.has_value(); }));
        EXPECT_EQ(*answered, c.synced);
        EXPECT_EQ(tablet->manager().pendingSavedArticleURLSet().empty(), c.synced);
        auto active = service.urls(email, "active");
        EXPECT_EQ(std::count(active.begin(), active.end(), url(i)), c.synced ? 1 : 0);
        EXPECT_GE(refreshes() - refreshesBefore, 1);

        // What a relaunch reads: the session file, with the fresh cookie, for the owner alone.
        HVQAccountSessionCache::appAccountSessionCache()->removeAll();
        // The memory cache was emptied just above, so this session has to be read from its file.
        auto stored = sessions->accountSessionForUser(*user);
        ASSERT_TRUE(stored && stored->HVQSCookie());
        EXPECT_NE(stored->HVQSCookie()->value(), before);
        auto path = sessions->accountSessionPersistence()->cacheDirectoryURLForUser(*user);
        ASSERT_TRUE(path);
        // The mask keeps the permission bits alone, and the comparison is exact: read and write
        // for the owner, 0600, with any group or other bit failing.
        EXPECT_EQ(std::filesystem::status(*path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // In the case refused twice both canned 401s are used up by now, so this replay gets the
        // service's own answer.
        if (!c.synced) {
            tablet->manager().syncPendingURLsToCloud();
            ASSERT_TRUE(confirmed(*tablet));
        }
        active = service.urls(email, "active");
        // Whichever way the save went, the service ends up with it once and not twice.
        EXPECT_EQ(std::count(active.begin(), active.end(), url(i)), 1);
    }
}
