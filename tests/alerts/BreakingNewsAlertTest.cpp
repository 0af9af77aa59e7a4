#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "alerts/HVQNotificationsTableViewController.h"

#include "model/HVQArticle.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

TEST(BreakingNewsAlerts, UpdateAnswersAtOnceWithoutAnActiveAlertElseWithTheLatest)
{
    ui::testing::Harness harness;
    auto& manager = HVQBreakingNewsAlertManager::sharedManager();
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://127.0.0.1/alert.html");
    std::vector<std::shared_ptr<HVQArticle>> answers;
    manager.updateBreakingNewsArticle(article, [&](auto const& a) { answers.push_back(a); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);

    auto alert = std::make_shared<HVQBreakingNewsAlert>("Quake hits the coast", article->url());
    manager.addActiveAlert(alert);
    auto latest = std::make_shared<HVQArticle>();
    latest->setUrl(article->url());
    manager.setLatestArticleFetch([&](auto const&, auto done) { done(latest); });
    int updates = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQBreakingNewsAlertArticleUpdateNotification, alert.get(), [&](auto const&) { ++updates; });
    manager.updateBreakingNewsArticle(article, [&](auto const& a) { answers.push_back(a); });
    EXPECT_EQ(answers.back(), latest);
    EXPECT_EQ(alert->article(), latest);
    EXPECT_EQ(updates, 1);
    alert->setActive(false);
    manager.updateBreakingNewsArticle(article, nullptr);
    EXPECT_FALSE(manager.activeAlertForArticle(*article));
    HVQBreakingNewsAlertManager::resetForTesting();
}

TEST(BreakingNewsAlerts, TheBellsListShowsTheCurrentAlertsAndFollowsTheirUpdates)
{
    ui::testing::Harness harness;
    auto& manager = HVQBreakingNewsAlertManager::sharedManager();
    auto navigation = HVQNotificationsTableViewController::presentableNavigationControllerForNotifications();
    auto list = std::dynamic_pointer_cast<HVQNotificationsTableViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    navigation->view()->setFrame(gfx::Rect { 0, 0, 320, 400 });
    harness.window().addSubview(navigation->view());
    harness.runUntilIdle();
    EXPECT_EQ(list->tableView().numberOfRowsInSection(0), 0);
    EXPECT_FALSE(list->emptyLabel()->isHidden());

    auto quake = std::make_shared<HVQBreakingNewsAlert>("Quake hits the coast", "http://127.0.0.1/quake.html");
    auto old = std::make_shared<HVQBreakingNewsAlert>("Yesterday's storm", "http://127.0.0.1/storm.html");
    old->setActive(false);
    manager.addActiveAlert(quake);
    manager.addActiveAlert(old);
    auto vote = std::make_shared<HVQBreakingNewsAlert>("Senate passes the budget", "http://127.0.0.1/vote.html");
    manager.addActiveAlert(vote);
    // The list reads the store again when an alert's article comes in.
    manager.setLatestArticleFetch([](auto const&, auto done) { done(std::make_shared<HVQArticle>()); });
    auto article = std::make_shared<HVQArticle>();
    article->setUrl(quake->articleURL());
    quake->setArticle(article);
    manager.updateBreakingNewsArticle(article, nullptr);
    harness.runUntilIdle();
    ASSERT_EQ(list->alerts().size(), 2u) << "an alert no longer current is left out";
    EXPECT_EQ(list->alerts()[0], quake);
    EXPECT_EQ(list->alerts()[1], vote);
    EXPECT_EQ(list->tableView().numberOfRowsInSection(0), 2);
    EXPECT_TRUE(list->emptyLabel()->isHidden());
    ASSERT_TRUE(harness.writePNG("bell-list").ok());
    HVQBreakingNewsAlertManager::resetForTesting();
}
