#include "saved/HVQRecentlyViewedSection.h"
#include "saved/HVQSavedArticleManager.h"
#include "saved/HVQSavedForLaterBarButtonItem.h"

#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "model/HVQArticle.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

class SavedArticlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerModelArchiveClasses();
        // An empty container: no archives, only the local sections.
        // The load sets up the saved and recently viewed sections on its queue.
        HVQDataManager::sharedDataManager()->loadLocalFiles();
        HVQQueueManager::feedsReadQueue()->sync([] {});
    }
    void TearDown() override
    {
        HVQSavedArticleManager::resetForTesting();
        HVQSavedArticleHooks::resetForTesting();
        HVQDataManager::resetForTesting();
    }
    static std::shared_ptr<HVQArticle> article(std::string url)
    {
        auto a = std::make_shared<HVQArticle>();
        a->setUrl(std::move(url));
        return a;
    }
    ui::testing::Harness harness;
};

}

TEST_F(SavedArticlesTest, ToggleSavesRemovesAndCountsNewArticles)
{
    auto& manager = HVQSavedArticleManager::sharedManager();
    ASSERT_TRUE(manager.savedSection());
    int countChanges = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQSavedArticleNewCountChagedNotification, nullptr, [&](auto const&) { ++countChanges; });
    auto story = article("http://127.0.0.1/Story.html");
    story->setUniqueFeedName("world");
    EXPECT_FALSE(manager.savedArticleNewCount());
    std::vector<bool> done;
    manager.toggleSavedArticle(story, nullptr, false, [&](bool ok) { done.push_back(ok); });
    EXPECT_TRUE(manager.articleIsSaved(*article("http://127.0.0.1/story.html")));
    // The saved section holds a copy; the original keeps its own section.
    EXPECT_EQ(story->uniqueFeedName(), "world");
    ASSERT_EQ(manager.savedSection()->articles().size(), 1u);
    EXPECT_NE(manager.savedSection()->articles().front(), story);
    EXPECT_EQ(manager.savedArticleNewCount(), 1);
    EXPECT_TRUE(manager.hasChanges());
    manager.toggleSavedArticle(story, nullptr, true, [&](bool ok) { done.push_back(ok); });
    EXPECT_FALSE(manager.articleIsSaved(*story));
    EXPECT_EQ(done, (std::vector<bool> { true, true }));
    harness.runUntilIdle();
    EXPECT_EQ(countChanges, 1);

    // Pending changes survive in the defaults.
    manager.addBreakingNewsAlertToPendingSavedSet("http://127.0.0.1/alert.html");
    HVQSavedArticleManager::resetForTesting();
    EXPECT_EQ(HVQSavedArticleManager::sharedManager().pendingSavedURLs().count("http://127.0.0.1/alert.html"), 1u);
    HVQSavedArticleManager::sharedManager().persistSavedSection();
    EXPECT_FALSE(HVQSavedArticleManager::sharedManager().hasChanges());
}

TEST_F(SavedArticlesTest, ReaderWhoCannotSaveLogsInFirst)
{
    bool loginAsked = false;
    HVQSavedArticleHooks::install([&](HVQSavedArticleHooks& hooks) {
        hooks.canSaveArticles = [] { return false; };
        hooks.presentLogin = [&](std::function<void(bool)> done) {
            loginAsked = true;
            done(false);
        };
    });
    std::optional<bool> result;
    HVQSavedArticleManager::sharedManager().toggleSavedArticle(
        article("http://127.0.0.1/a"), nullptr, false, [&](bool ok) { result = ok; });
    EXPECT_TRUE(loginAsked);
    EXPECT_EQ(result, false);
    EXPECT_FALSE(HVQSavedArticleManager::sharedManager().articleIsSaved(*article("http://127.0.0.1/a")));

    HVQSavedForLaterBarButtonItem button(false, {});
    button.toggleButtonState();
    EXPECT_TRUE(button.savedState());

    std::shared_ptr<HVQArticle const> changed;
    auto token = core::NotificationCenter::defaultCenter().addObserver(HVQReloadRecentlyViewedSectionNotification,
        nullptr, [&](core::Notification const& n) { changed = n.payloadAs<HVQArticle>(); });
    auto read = article("http://127.0.0.1/read");
    HVQRecentlyViewedSection::postReloadForArticle(read);
    harness.runUntil([&] { return changed != nullptr; });
    EXPECT_EQ(changed, read);
}
