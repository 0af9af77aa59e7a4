#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"

#include "model/HVQArticle.h"

#include "platform/core/NotificationCenter.h"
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
