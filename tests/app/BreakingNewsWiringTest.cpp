// A breaking-news push through the launched app reaches the alert manager:
// the alert becomes active with its article, the fresh article is announced,
// and the end of each feed check fetches it again.

#include "LinkTestSupport.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "app/HVQPushServices.h"
#include "data/HVQDataManager.h"

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"

#include <fmt/format.h>

using linktest::LinkTest;

namespace {

class BreakingNewsWiringTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The app's own push services: the manager's fetch and its refresh.
        installPushServices();
        HVQAppServices::install(
            [this](HVQAppServices& s) { s.remoteNotificationAlertsEnabled = [this] { return alertsAllowed; }; });
        announcements = core::NotificationCenter::defaultCenter().addObserver(
            HVQBreakingNewsAlertArticleUpdateNotification, nullptr, [this](core::Notification const&) { ++announced; });
    }
    void TearDown() override
    {
        announcements.reset();
        HVQBreakingNewsAlertManager::resetForTesting();
        LinkTest::TearDown();
    }

    // An alert for the stored story, sent now.
    static core::Value alertForStory()
    {
        auto now = static_cast<long long>(core::Clock::now().timeIntervalSince1970());
        auto parsed = core::Json::parse(fmt::format(
            R"({{"aps":{{"alert":"Europe votes","pubDate":"Dec 27","unixPubDate":{},"content_id":"101","section":"world.europe"}}}})",
            now));
        EXPECT_TRUE(parsed);
        return parsed ? std::move(parsed).value() : core::Value();
    }

    core::ObserverToken announcements;
    int announced = 0;
};

TEST_F(BreakingNewsWiringTest, APushedAlertBecomesActiveAndEachFeedCheckFetchesItsArticleAgain)
{
    launch();
    linktest::storeSections();
    screens();
    // Offline, the manager's router finds the article among the loaded sections.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);

    driver->application().deliverRemoteNotification(alertForStory(), nullptr);
    settle();
    auto& manager = HVQBreakingNewsAlertManager::sharedManager();
    auto active = manager.activeAlerts();
    ASSERT_EQ(active.size(), 1u);
    ASSERT_TRUE(active[0]->article());
    EXPECT_EQ(active[0]->article()->url(), linktest::storyURL);
    EXPECT_EQ(active[0]->article()->assetType(), "breakingNewsArticle");
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(manager.activeAlertForArticle(*active[0]->article()));

    // The store's update ends: the delegate's feed check fetches it again.
    core::NotificationCenter::defaultCenter().post(HVQSectionsDidFinishLoadingNotification);
    settle();
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(manager.activeAlerts().size(), 1u);
}

}
