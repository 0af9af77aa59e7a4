// A search result the reader picks from a section kept on the device, when
// the service cannot give its copy: the section's own copy opens.
#include "data/UpdateTestSupport.h"

#include "search/HVQSearchManager.h"

#include "data/HVQDataManager.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/NotificationCenter.h"
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

namespace {

using namespace hvq::testing;

class StoredArticleSearchTest : public UpdateTestBase { };

}

TEST_F(StoredArticleSearchTest, AnArticleOfAStoredSectionOpensFromTheStoreWhenTheServiceLacksIt)
{
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    startBackend();
    emptyStore();
    // The update has to complete first, because the section looked up next must already hold
    // articles to search for.
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    auto world = HVQDataManager::sharedDataManager()->sectionByFeedName("world");
    ASSERT_TRUE(world);
    ASSERT_FALSE(world->articlesForSwiping().empty());
    int found = 0, missing = 0;
    std::vector<std::string> missed;
    auto& center = core::NotificationCenter::defaultCenter();
    auto downloaded = center.addObserver(HVQArticleDownloadedNotification, nullptr, [&](core::Notification const& n) {
        auto a = n.payloadAs<HVQArticle>();
        // A downloaded article without ready content counts as neither found nor missing, so the
        // wait below runs out and the test fails instead of passing on an empty article.
        if (a && a->contentIsReady())
            ++found;
    });
    auto notFound = center.addObserver(HVQArticleNotFoundNotification, nullptr, [&](core::Notification const& n) {
        ++missing;
        if (auto a = n.payloadAs<HVQArticle>())
            missed.push_back(a->url());
    });
    int asked = 0;
    for (auto const& article : world->articlesForSwiping()) {
        // At most three articles are asked for. The section is known not to be empty, so at least
        // one request is made and the comparison below cannot pass on zero.
        if (asked == 3)
            break;
        // A result is a copy: the search knows only its address and texts.
        auto result = std::make_shared<HVQArticle>();
        result->setUrl(article->url());
        result->setHeadline(article->headline());
        HVQSearchManager::sharedSearchManager()->downloadContentForArticle(result);
        ++asked;
    }
    // The wait counts both outcomes, so it also ends when some requests fail. With two found and
    // one missing it stops at 3, and the checks below then name the address that was not fetched.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return found + missing == asked; }, 60, 30));
    EXPECT_EQ(found, asked);
    for (auto const& url : missed)
        ADD_FAILURE() << "not fetched: " << url;
    HVQSearchManager::resetForTesting();
    net::Reachability::resetForTesting();
}
