#include "SavedTestSupport.h"

#include "saved/HVQReadingListResponse.h"

#include "network/HVQNetworkReachability.h"

#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

class ReadingListSyncTest : public ::testing::Test {
protected:
    ReadingListSyncTest()
    {
        service.backend->accountService()->createAccount(email, password);
        documents = service.articles(3);
    }
    ~ReadingListSyncTest() override { core::Container::resetForTesting(); }

    // A device of this reader, logged in, its manager started.
    std::unique_ptr<savedtest::Device> device(hvq::testing::TempContainer& container)
    {
        auto made = std::make_unique<savedtest::Device>(container);
        if (!HVQAuth::isCurrentUserLoggedIn()) {
            EXPECT_TRUE(savedtest::logIn(email, password));
        }
        (void)made->manager();
        return made;
    }
    bool confirmed(savedtest::Device const& device) const
    {
        return savedtest::runUntil([&] {
            return device.manager().pendingSavedArticleURLSet().empty()
                && device.manager().pendingArchivedArticleURLSet().empty();
        });
    }
    std::string url(std::size_t index) const { return std::string(*documents[index]["url"].asString()); }

    hvq::testing::TempContainer serviceFolder;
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
    EXPECT_EQ(again->manager().savedArticles().size(), 1u);
}

TEST_F(ReadingListSyncTest, ASaveMadeOfflineGoesOutWhenTheDeviceIsOnlineAgain)
{
    auto tablet = device(firstContainer);
    service.stop();
    std::optional<bool> answered;
    tablet->manager().saveArticle(savedtest::articleFrom(documents[0]), false, [&](bool ok) { answered = ok; });
    ASSERT_TRUE(savedtest::runUntil([&] { return answered.has_value(); }));
    EXPECT_FALSE(*answered);
    EXPECT_EQ(tablet->manager().pendingSavedArticleURLSet(), (std::set { url(0) })) << "kept for the next replay";

    service.start();
    // The system's word that the device is online again.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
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
        std::sort(saved.begin(), saved.end());
        auto expected = std::vector { url(0), url(1) };
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(saved, expected) << "the articles the second device lacked were fetched";
        ASSERT_EQ(second->manager().savedArticles().size(), 2u);
        EXPECT_EQ(second->manager().savedArticles()[0]->savedFrom(), 4u);
        EXPECT_GT(second->manager().savedArticles()[0]->savedDateInteger(), 0);
        // The second device drops one and adds another.
        second->manager().toggleSavedArticle(second->manager().savedArticles()[0], nullptr, false);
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
    auto first = device(firstContainer);
    ASSERT_TRUE(first->sync());
    auto a = first->savedURLs(), b = onSecond;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 2u);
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
    EXPECT_TRUE(tablet->manager().articleURLIsPendingSaved(url(0)));
}

TEST_F(ReadingListSyncTest, ARefusedSessionStaysPendingAndRefreshesTheCookie)
{
    auto tablet = device(firstContainer);
    service.readingList().addCannedAnswers({ { 401, R"({"error": "no session"})" } });
    tablet->manager().saveArticle(savedtest::articleFrom(documents[0]), false);
    auto accounts = service.backend->accountService();
    ASSERT_TRUE(savedtest::runUntil([&] {
        auto log = accounts->requestLog();
        return std::find(log.begin(), log.end(), "GET /glogin") != log.end();
    })) << "a 401 refreshes the session cookie";
    EXPECT_EQ(tablet->manager().pendingSavedArticleURLSet(), (std::set { url(0) }));
    tablet->manager().syncPendingURLsToCloud();
    ASSERT_TRUE(confirmed(*tablet));
    EXPECT_EQ(service.urls(email, "active"), (std::vector { url(0) }));
}

// A stale session cookie already fails the token request: the save stays
// pending and a refresh of the session starts.
TEST_F(ReadingListSyncTest, AStaleSessionKeepsTheSavePendingAndStartsARefresh)
{
    auto tablet = device(firstContainer);
    auto accounts = service.backend->accountService();
    accounts->expireSessions();
    std::optional<bool> answered;
    tablet->manager().saveArticle(savedtest::articleFrom(documents[0]), false, [&](bool ok) { answered = ok; });
    ASSERT_TRUE(savedtest::runUntil([&] { return answered.has_value(); }));
    EXPECT_FALSE(*answered);
    ASSERT_TRUE(savedtest::runUntil([&] {
        auto log = accounts->requestLog();
        return std::find(log.begin(), log.end(), "GET /glogin") != log.end();
    })) << "the stale session is refreshed";
    EXPECT_EQ(tablet->manager().pendingSavedArticleURLSet(), (std::set { url(0) }));
    EXPECT_TRUE(service.urls(email, "active").empty());
}
