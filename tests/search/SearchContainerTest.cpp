// The tablet's search screen against the demo service's article API on
// 127.0.0.1: headlines found in the loaded sections, a pick fetched afresh,
// and the listed copy offered when the service lacks the article.
#include "parsing/ArticleAPITestSupport.h"

#include "search/HVQSearchManager.h"
#include "search/HVQiPadSearchContainerViewController.h"
#include "search/HVQiPhoneSearchArticleFailedDownloadView.h"

#include "data/HVQDataManager.h"
#include "data/HVQDataModelHooks.h"
#include "data/HVQQueueManager.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

struct Picks : HVQiPadSearchContainerViewControllerDelegate {
    std::vector<std::pair<std::shared_ptr<HVQArticle>, std::shared_ptr<HVQSection>>> picked;
    void presentArticleFromSearchController(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQSection> const& section, HVQiPadSearchContainerViewController&) override
    {
        picked.emplace_back(article, section);
    }
};

std::shared_ptr<HVQArticle> listed(std::string url, std::string headline)
{
    auto article = std::make_shared<HVQArticle>();
    article->setUrl(std::move(url));
    article->setHeadline(std::move(headline));
    return article;
}

std::shared_ptr<HVQSection> section(std::string name, std::int64_t rank, std::vector<std::shared_ptr<HVQArticle>> list)
{
    auto result = std::make_shared<HVQSection>();
    result->setUniqueFeedName(name);
    result->setTitle("The " + name + " desk");
    result->setUserRank(rank);
    result->setArticleSet(std::move(list));
    return result;
}

}

TEST(SearchContainer, FindsHeadlinesOnceFetchesThePickAndOffersTheListedCopyWhenTheServiceLacksIt)
{
    ui::testing::Harness harness(ui::testing::HarnessOptions { .orientation = ui::InterfaceOrientation::Portrait });
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    installDataModelHooks();
    std::string const folder = core::Container::temporaryPath() + "/article-api";
    ASSERT_TRUE(core::FileManager::defaultManager().createDirectory(folder, true).ok());
    {
        articleapitest::ArticleAPIServer server(folder);
        auto known = listed(std::string(*server.articles(1)[0]["url"].asString()), "Harbour bridge reopens");
        auto unknown = listed(server.backend().baseURL() + "/2026/12/27/no-such-story.html", "Harbour fees rise");
        auto world = section("world", 1, { known, listed("http://127.0.0.1/budget.html", "Budget talks stall") });
        auto us = section("us", 2, { known, unknown });
        // The store as after a launch that found nothing on disk.
        auto manager = HVQDataManager::sharedDataManager();
        manager->loadLocalFiles();
        HVQQueueManager::feedsReadQueue()->sync([] {});
        harness.runUntilIdle();
        manager->addSectionsToInternalSections({ world, us });

        auto picks = std::make_shared<Picks>();
        auto search = core::make<HVQiPadSearchContainerViewController>();
        search->setDelegate(picks);
        harness.window().setRootViewController(search);
        harness.runUntilIdle();

        struct Case {
            std::string query;
            std::vector<std::string> headlines;
        };
        for (auto const& [query, headlines] :
            std::vector<Case> { { "", {} }, { "zzz", {} }, { "budget", { "Budget talks stall" } },
                // The story both desks carry shows once, under the first.
                { "HARBOUR", { "Harbour bridge reopens", "Harbour fees rise" } } }) {
            search->search(query);
            search->tableView()->layoutIfNeeded();
            std::vector<std::string> found;
            for (auto const& result : search->results())
                found.push_back(result.article->headline());
            EXPECT_EQ(found, headlines) << query;
            EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), static_cast<long>(headlines.size())) << query;
        }
        EXPECT_EQ(search->results()[0].section, world);
        harness.runUntilIdle();
        ASSERT_TRUE(harness.writePNG("search-results").ok());

        // The pick is fetched again: the delegate gets the service's copy.
        search->selectResultAtIndex(0);
        ASSERT_TRUE(harness.runUntil([&] { return picks->picked.size() == 1; }, 30));
        EXPECT_NE(picks->picked[0].first, known);
        EXPECT_EQ(picks->picked[0].first->url(), known->url());
        EXPECT_EQ(picks->picked[0].second, world);
        EXPECT_FALSE(search->pendingArticle());

        // The service lacks it: the failed view offers the listed copy.
        search->selectResultAtIndex(1);
        ASSERT_TRUE(harness.runUntil([&] { return search->failedDownloadView() != nullptr; }, 30));
        harness.runUntilIdle();
        ASSERT_TRUE(search->failedDownloadView()->superview());
        EXPECT_EQ(picks->picked.size(), 1u);
        ASSERT_TRUE(harness.writePNG("search-failed").ok());
        search->failedDownloadView()->openArticleButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        ASSERT_EQ(picks->picked.size(), 2u);
        EXPECT_EQ(picks->picked[1].first, unknown);
        EXPECT_EQ(picks->picked[1].second, us);
        EXPECT_FALSE(search->failedDownloadView()->superview());
        // The screen keeps its results for the reader's return.
        EXPECT_EQ(search->results().size(), 2u);
        harness.window().setRootViewController(nullptr);
        // Its provider holds the client the server's end resets.
        HVQSearchManager::resetForTesting();
    }
    net::Reachability::resetForTesting();
}
