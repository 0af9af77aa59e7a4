// An article asked for its breaking-news alert finds the active alert of the
// shared alert store once the app's hooks are installed.
#include "app/HVQApplicationHooks.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "model/HVQArticle.h"
#include "model/HVQModelHooks.h"

#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

TEST(ArticleAlertHookTest, AnArticleFindsTheActiveAlertShowingItByURL)
{
    // The harness must exist before the hooks are installed and the article is asked for its
    // alert.
    ui::testing::Harness harness;
    installApplicationHooks();
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://127.0.0.1/quake.html");
    EXPECT_FALSE(article->alertForArticle()) << "no alert yet";

    // This alert has a different URL and is added first, so a lookup that took whichever alert
    // came first would fail the comparison below.
    auto other = std::make_shared<HVQBreakingNewsAlert>("Storm nears", "http://127.0.0.1/storm.html");
    auto alert = std::make_shared<HVQBreakingNewsAlert>("Quake hits the coast", article->url());
    alert->setSectionUniqueFeedName("world");
    HVQBreakingNewsAlertManager::sharedManager().addActiveAlert(other);
    HVQBreakingNewsAlertManager::sharedManager().addActiveAlert(alert);
    // Compares addresses through void pointers: the hook has to hand back the very object that was
    // added, not an equal copy.
    EXPECT_EQ(article->alertForArticle().get(), static_cast<void*>(alert.get()));

    // The article outlives the reset, so the empty answer shows that it asks the store on each
    // call and keeps no alert of its own.
    HVQBreakingNewsAlertManager::resetForTesting();
    EXPECT_FALSE(article->alertForArticle()) << "gone with the store's alerts";
    HVQModelHooks::resetForTesting();
}
