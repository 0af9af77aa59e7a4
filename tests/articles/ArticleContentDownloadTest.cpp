/*
 * Runs the tablet article page against a local article server and checks both ends of a download:
 * a body that arrives and an article the server does not have. Showing the page starts the fetch;
 * the tests then turn the run loop until the page changes, and read the outcome from its article,
 * its activity indicator and its failed-download view. The fixture owns the window harness and the
 * server, which works on a folder under the temporary path.
 */
#include "ArticleTestSupport.h"
#include "parsing/ArticleAPITestSupport.h"

#include "articles/HVQArticleContentDownloader.h"
#include "articles/HVQiPadArticleViewController.h"
#include "data/HVQDataModelHooks.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

namespace {

class ArticleContentDownloadTest : public ArticleTextTest {
protected:
    void SetUp() override
    {
        // The harness, in portrait, is made before the base fixture sets itself up. The folder has
        // to exist before the server is started on it.
        harness = std::make_unique<ui::testing::Harness>(
            ui::testing::HarnessOptions { .orientation = ui::InterfaceOrientation::Portrait });
        ArticleTextTest::SetUp();
        installDataModelHooks();
        ASSERT_TRUE(core::FileManager::defaultManager().createDirectory(folder(), true).ok());
        server = std::make_unique<articleapitest::ArticleAPIServer>(folder());
    }
    void TearDown() override
    {
        // The server goes before the harness, and the base fixture is torn down last.
        server.reset();
        harness.reset();
        ArticleTextTest::TearDown();
    }
    static std::string folder() { return core::Container::temporaryPath() + "/article-api"; }
    // An article the service holds, as a front lists it: its URL and headline, no body.
    std::shared_ptr<HVQArticle> listedWithoutBody(core::Value const& document)
    {
        // The document must hold both fields as strings, since they are read without a check.
        auto article = std::make_shared<HVQArticle>();
        article->setUrl(std::string(*document["url"].asString()));
        article->setHeadline(std::string(*document["headline"].asString()));
        return article;
    }

    std::unique_ptr<ui::testing::Harness> harness;
    std::unique_ptr<articleapitest::ArticleAPIServer> server;
};

TEST_F(ArticleContentDownloadTest, AMissingBodyComesFromTheArticleAPI)
{
    auto missing = listedWithoutBody(server->articles(1)[0]);
    // A listed article that already had its body would give the page nothing to fetch.
    ASSERT_FALSE(missing->contentIsReady());
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName("world");
    auto page = core::make<HVQiPadArticleViewController>(missing, section);
    harness->window().setRootViewController(page);
    EXPECT_FALSE(page->activityIndicator()->isHidden()); // the fetch is under way

    // The page replaces its article with another object instead of filling in the old one, so a
    // changed pointer marks the arrival. The matching URL below shows that it is still the same
    // story.
    ASSERT_TRUE(harness->runUntil([&] { return page->article() != missing; }, 30));
    harness->runUntilIdle();
    EXPECT_TRUE(page->article()->contentIsReady());
    EXPECT_EQ(page->article()->url(), missing->url());
    EXPECT_TRUE(page->activityIndicator()->isHidden());
    EXPECT_TRUE(page->searchArticleFailedDownloadView()->isHidden());
    // More than 500 characters cannot come from the short headline alone, so the body must have
    // been laid out.
    EXPECT_GT(page->articleTextView()->textStorage().length(), 500u);
    EXPECT_EQ(HVQArticleContentDownloader::sharedDownloader()->pendingCount(), 0u);
}

TEST_F(ArticleContentDownloadTest, AnArticleTheServiceLacksShowsTheFailedView)
{
    auto unknown = std::make_shared<HVQArticle>();
    // The address lies under the server's own base, so the request reaches a running server that
    // has no such story.
    unknown->setUrl(server->backend().baseURL() + "/2026/12/27/no-such-story.html");
    unknown->setHeadline("A story nobody wrote");
    auto page = core::make<HVQiPadArticleViewController>(unknown, std::make_shared<HVQSection>());
    harness->window().setRootViewController(page);
    // The indicator is hidden after a success as well, so the failed view is what tells the
    // outcomes apart. The page keeps the article it was given.
    ASSERT_TRUE(harness->runUntil([&] { return page->activityIndicator()->isHidden(); }, 30));
    EXPECT_FALSE(page->searchArticleFailedDownloadView()->isHidden());
    EXPECT_EQ(page->article(), unknown);
}

}
