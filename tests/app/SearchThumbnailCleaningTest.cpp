// The app hands the search results' thumbnails to the image cleaning: after
// a web search, a cleaning keeps the thumbnail's cached file and removes a
// file nobody keeps.

#include "data/UpdateTestSupport.h"

#include "app/HVQApplicationHooks.h"
#include "config/HVQDefaults.h"
#include "data/HVQAssetsCleaner.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "foundation/FileManagerAdditions.h"
#include "search/HVQSearchManager.h"

#include "platform/core/FileManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

namespace {

using namespace hvq::testing;

// Both outcomes are counted, so a waiting loop can stop on either one; a failed search then ends
// the wait at once instead of running out the clock.
struct SearchWaiter : HVQSearchDelegate {
    int completed = 0;
    int failed = 0;
    void searchCompleted(std::vector<std::shared_ptr<HVQArticle>> const&, HVQSearchType) override { ++completed; }
    void searchFailedWithError(core::Error const&, HVQSearchType) override { ++failed; }
};

class SearchThumbnailCleaningTest : public UpdateTestBase {
protected:
    // The order matters: the base fixture first, then the network status and the backend, then an
    // update into the emptied store. The hooks go in last, because the line that clears the
    // cleaning hook must come after whatever installServiceHooks puts there.
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        startBackend();
        emptyStore();
        ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
        installServiceHooks();
        // The shared cleaner itself, not the recorder of the update tests.
        HVQDataHooks::install([](HVQDataHooks& hooks) { hooks.cleanAssetsWithDictOfAssetsToKeep = nullptr; });
    }
    void TearDown() override
    {
        HVQSearchManager::resetForTesting();
        net::Reachability::resetForTesting();
        UpdateTestBase::TearDown();
    }
};

TEST_F(SearchThumbnailCleaningTest, ASearchThumbnailSurvivesACleaning)
{
    core::UserDefaults::standard().set(HVQDefaultsSearchProviderKey, core::Value(std::int64_t(1)));
    auto search = HVQSearchManager::sharedSearchManager();
    auto waiter = std::make_shared<SearchWaiter>();
    search->setDelegate(waiter);
    search->searchForKeyword("the", HVQSearchTypeWeb);
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return waiter->completed + waiter->failed > 0; }, 30, 30));
    // The wait above also ends on a failure; this check tells the two apart.
    ASSERT_EQ(waiter->completed, 1);
    auto kept = search->mediaToKeep();
    ASSERT_FALSE(kept.empty()) << "the results come with thumbnails";
    // The key of a kept entry is used as a file name: joined to the assets folder, it gives the
    // path the cleaning has to spare.
    auto const thumbnail = kept.begin()->first;

    // The thumbnail and a stray picture in the image cache.
    auto& files = core::FileManager::defaultManager();
    auto folder = assetsDirectoryURL().path();
    ASSERT_TRUE(files.createDirectory(folder, true).ok());
    auto const thumbnailPath = core::joinPath(folder, thumbnail);
    auto const strayPath = core::joinPath(folder, "http127.0.0.11imagesstray.jpg");
    // The contents are plain text, not pictures, since the test only asks whether each file still
    // exists.
    ASSERT_TRUE(core::writeFileAtomically(thumbnailPath, "thumbnail").ok());
    ASSERT_TRUE(core::writeFileAtomically(strayPath, "stray").ok());

    HVQAssetsCleaner::sharedInstance()->sectionsDidLoad();
    HVQDataManager::sharedDataManager()->cleanAssets();
    // Waiting for the stray file to go proves that a cleaning took place. Without it the thumbnail
    // would pass the last check simply because nothing had been removed yet.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return !files.fileExists(strayPath); }, 30, 30))
        << "the cleaning ran";
    EXPECT_TRUE(files.fileExists(thumbnailPath)) << thumbnail;
}

}
