// The front on screen over the demo newspaper: the sections it shows and
// their order, refreshes that end in new sections, in nothing new and in a
// network failure, the front offline, taps, and pictures of it.
#include "data/UpdateTestSupport.h"

#include "FrontTestSupport.h"

#include "fronts/HVQFrontImagePreparation.h"
#include "fronts/HVQiPadSectionFrontHeaderView.h"
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "ads/HVQAdFetcher.h"
#include "ads/HVQReusableAdView.h"
#include "data/HVQImageCache.h"
#include "data/HVQMediaLoader.h"

#include "platform/net/Reachability.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

using namespace hvq::testing;

class FrontScreenTest : public UpdateTestBase {
protected:
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
    }
    void TearDown() override
    {
        front.reset();
        navigation.reset();
        harness.reset();
        net::Reachability::resetForTesting();
        HVQMediaLoader::resetForTesting();
        HVQAdFetcher::resetForTesting();
        UpdateTestBase::TearDown();
    }

    void show(ui::InterfaceOrientation orientation = ui::InterfaceOrientation::LandscapeLeft)
    {
        ui::testing::HarnessOptions options;
        options.freshContainer = false;
        options.orientation = orientation;
        harness = std::make_unique<ui::testing::Harness>(options);
        front = core::make<HVQiPadSectionFrontViewController>();
        navigation = core::make<ui::NavigationController>(front);
        navigation->setNavigationBarHidden(true);
        // As in the app: the front in the side panel's centre, a list on the left.
        auto panel = core::make<sdk::SidePanelController>();
        panel->setLeftFixedWidth(320);
        panel->setLeftPanel(core::make<ui::NavigationController>(core::make<ui::ViewController>()));
        panel->setCenterPanel(navigation);
        harness->window().setRootViewController(panel);
        harness->window().makeKeyAndVisible();
        // As the application delegate does at launch.
        front->loadSections();
        harness->runUntilIdle();
    }

    // The front's sections once it has reloaded with them.
    bool waitForSections()
    {
        return harness->runUntil([&] { return !front->sections().empty() && front->layout()->numberOfSections() > 0; });
    }

    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<HVQiPadSectionFrontViewController> front;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(FrontScreenTest, HeadersStickToTheTopAndTheNextOnePushesThePinnedOneUp)
{
    show();
    auto top = fronttest::section(std::string(HVQTopNewsFeedName));
    auto world = fronttest::section("world");
    auto arts = fronttest::section("arts");
    front->setSections({ top, world, arts });
    harness->runUntilIdle();
    ASSERT_EQ(front->layout()->headerAttributes().size(), 3u);
    auto const& view = front->collectionView();
    double const h = HVQiPadSectionFrontViewController::sectionHeaderHeight();
    auto headerOf = [&](HVQSection const& section) {
        auto it = front->headerViews().find(section.uniqueFeedName());
        return it == front->headerViews().end() ? nullptr : it->second;
    };
    // At the top the first header stands above the content's origin.
    EXPECT_EQ(view->contentOffset().y, -h) << view->contentInset().top;
    ASSERT_TRUE(headerOf(*top));
    EXPECT_EQ(headerOf(*top)->frame().minY(), -h);
    EXPECT_EQ(front->topOnScreenHeaderView(), headerOf(*top));

    // Pulling down: the header follows the pull.
    view->setContentOffset(gfx::Point { 0, -h - 50 });
    harness->runUntilIdle();
    EXPECT_EQ(headerOf(*top)->frame().minY(), -h - 50);

    // The second header half under the pinned first: the first is pushed up, edges touching.
    double second = front->layout()->headerAttributes()[1]->frame.minY();
    view->setContentOffset(gfx::Point { 0, second - h / 2 });
    harness->runUntilIdle();
    ASSERT_TRUE(headerOf(*world));
    EXPECT_EQ(headerOf(*world)->frame().minY(), second);
    EXPECT_EQ(headerOf(*top)->frame().maxY(), second);
    EXPECT_EQ(front->topOnScreenHeaderView(), headerOf(*top));

    // Further down the first section leaves the screen and its header goes to the pool.
    view->setContentOffset(gfx::Point { 0, second + 1 });
    harness->runUntilIdle();
    EXPECT_FALSE(headerOf(*top));
    EXPECT_EQ(headerOf(*world)->frame().minY(), second + 1) << "pinned to the top";
    EXPECT_GE(front->reusableHeaderViewCount(), 1u);

    // A reload drops every header and builds them again.
    auto pinned = headerOf(*world);
    front->reloadCollectionView();
    EXPECT_NE(headerOf(*world), pinned);
    EXPECT_EQ(front->reusableHeaderViewCount(), 0u);
}

TEST_F(FrontScreenTest, AFailedAdRequestLeavesTheSlotFreeToAskAgainAtItsNextDisplay)
{
    show();
    HVQAdFetcher::sharedFetcher().setDisabled(true);
    front->setSections({ fronttest::section(std::string(HVQTopNewsFeedName)), fronttest::section("world") });
    harness->runUntilIdle();
    harness->window().commit();
    auto ads = front->collectionView()->visibleSupplementaryViewsOfKind(std::string(HVQCollectionElementKindAdView));
    ASSERT_FALSE(ads.empty()) << "the top-news banner ad is on screen";
    EXPECT_TRUE(front->requestedAdKeys().empty()) << "the refused request is forgotten";

    // The next display of the slot asks again, and this time the request stands.
    HVQAdFetcher::sharedFetcher().setDisabled(false);
    front->reloadCollectionView();
    harness->window().commit();
    ASSERT_EQ(front->requestedAdKeys().size(), 1u);
    auto key = *front->requestedAdKeys().begin();
    auto slot = std::dynamic_pointer_cast<HVQReusableAdView>(
        front->collectionView()->visibleSupplementaryViewsOfKind(std::string(HVQCollectionElementKindAdView)).front());
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->adIdentifier(), key);
    // A second display with the same key does not ask a second time.
    front->reloadCollectionView();
    harness->window().commit();
    EXPECT_EQ(front->requestedAdKeys().size(), 1u);
}

TEST_F(FrontScreenTest, ARefreshEndingWithNewSectionsFillsTheEmptyFrontHomepageFirst)
{
    startBackend();
    emptyStore();
    show();
    // Only the local sections (saved, recently viewed) are in the store.
    EXPECT_TRUE(
        std::none_of(front->sections().begin(), front->sections().end(), [](auto const& s) { return s->isTopNews(); }));

    front->handleRefresh();
    EXPECT_TRUE(front->isRefreshing());
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() > 0; }, 600, 120));
    drain();
    ASSERT_EQ(recorder.statusesSoFar().front(), HVQUpdateStatusCompleted);
    ASSERT_TRUE(waitForSections());
    EXPECT_FALSE(front->isRefreshing()) << "the download's end ends the refresh";
    EXPECT_FALSE(front->hasInitialLoadingIndicator());
    EXPECT_TRUE(front->sections().front()->isTopNews()) << "homepage first";
    EXPECT_EQ(front->sections().front()->uniqueFeedName(), HVQTopNewsFeedName);
    // Cells are on screen and the top header sticks under the status bar.
    harness->window().commit();
    EXPECT_FALSE(front->collectionView()->visibleCells().empty());
    ASSERT_TRUE(front->topOnScreenHeaderView());
    ASSERT_TRUE(harness->writePNG("front-after-refresh").ok());
}

TEST_F(FrontScreenTest, AListWithTopNewsElsewhereIsShownWithTheHomepageFirst)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    show();
    ASSERT_TRUE(waitForSections()) << "the launch's sections reach the front";
    auto sections = front->sections();
    ASSERT_GE(sections.size(), 3u);
    // Move the homepage to the end: the front moves it back.
    auto reordered = sections;
    std::rotate(reordered.begin(), reordered.begin() + 1, reordered.end());
    front->setSections(reordered);
    harness->runUntilIdle();
    ASSERT_EQ(front->sections().size(), sections.size());
    EXPECT_EQ(front->sections().front()->uniqueFeedName(), HVQTopNewsFeedName);
    for (std::size_t i = 1; i < sections.size(); ++i)
        EXPECT_EQ(front->sections()[i], reordered[i - 1]) << "the others keep their order";

    // Without any top-news section the store's homepage is put first.
    std::vector<std::shared_ptr<HVQSection>> others(sections.begin() + 1, sections.end());
    front->setSections(others);
    harness->runUntilIdle();
    EXPECT_EQ(front->sections().front()->uniqueFeedName(), HVQTopNewsFeedName);
    EXPECT_EQ(front->sections().size(), sections.size());
}

TEST_F(FrontScreenTest, ARefreshWithNothingChangedKeepsTheSectionsAndEndsRefreshing)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    show();
    ASSERT_TRUE(waitForSections());
    auto before = front->sections();
    auto contentBefore = front->layout()->contentSize();

    front->handleRefresh();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() > 1; }, 600, 120));
    drain();
    harness->runUntilIdle();
    EXPECT_EQ(recorder.statusesSoFar().back(), HVQUpdateStatusNothingToUpdate);
    EXPECT_FALSE(front->isRefreshing());
    ASSERT_EQ(front->sections().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(front->sections()[i]->uniqueFeedName(), before[i]->uniqueFeedName());
    EXPECT_EQ(front->layout()->contentSize(), contentBefore);
}

TEST_F(FrontScreenTest, ARefreshThatFailsOnTheNetworkLeavesTheFrontAsItWas)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    show();
    ASSERT_TRUE(waitForSections());
    auto count = front->sections().size();
    backend->stop();

    front->handleRefresh();
    ASSERT_TRUE(front->isRefreshing());
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() > 1; }, 600, 120));
    drain();
    harness->runUntil([&] { return !front->isRefreshing(); });
    EXPECT_EQ(recorder.statusesSoFar().back(), HVQUpdateStatusNetworkError);
    EXPECT_FALSE(front->isRefreshing()) << "a failed update ends the refresh";
    EXPECT_EQ(front->sections().size(), count) << "the sections on screen stay";
    harness->window().commit();
    EXPECT_FALSE(front->collectionView()->visibleCells().empty());
}

TEST_F(FrontScreenTest, OfflineTheFrontShowsTheStoredSectionsAndTheirStoredPictures)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    show();
    ASSERT_TRUE(waitForSections());
    // Download the pictures of the laid-out front, as a reading online would.
    auto images = front->layout()->downloadableImages();
    ASSERT_FALSE(images.empty());
    int pending = 0;
    for (auto const& image : images) {
        ++pending;
        HVQMediaLoader::sharedLoader()->downloadImage(*image, [&](core::Error const*) { --pending; });
    }
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return pending == 0; }, 120, 60));
    backend->stop();

    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    HVQImageCache::resetForTesting();
    front->reloadCollectionView();
    harness->runUntilIdle();
    EXPECT_FALSE(front->sections().empty());
    // No ads offline: every section ends in the plain gap.
    for (auto const& records : front->layout()->nestedAttributes())
        EXPECT_TRUE(
            std::none_of(records.begin(), records.end(), [](auto const& r) { return r->identifier() == "adView"; }));
    // Pull to refresh offline ends at once.
    front->handleRefresh();
    EXPECT_FALSE(front->isRefreshing());
    // Every stored picture of the front's large media is decoded into the cache.
    HVQQueueManager::mediaResizingQueue()->sync([] {});
    for (auto const& record : front->layout()->platterTopMultimediaAttributes()) {
        auto image = HVQiPadSectionFrontLayout::imageFromAttributes(*record);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->isDownloaded()) << image->url();
        auto path = HVQMediaLoader::sharedLoader()->pathForImageWithURLString(image->url());
        EXPECT_TRUE(HVQImageCache::sharedImageCache().cachedImageForFilePath(path)) << image->url();
    }
    harness->window().commit();
    ASSERT_TRUE(harness->writePNG("front-offline").ok());
}

TEST_F(FrontScreenTest, TwoTapsWithinHalfASecondOpenOneItemAndFurtherApartTwo)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    show();
    ASSERT_TRUE(waitForSections());
    harness->window().commit();
    std::shared_ptr<HVQTouchDownView> tapped;
    for (auto const& cell : front->collectionView()->visibleCells()) {
        auto tappable = std::dynamic_pointer_cast<HVQTouchDownView>(cell);
        if (tappable && std::dynamic_pointer_cast<HVQArticle>(tappable->representedObject())) {
            tapped = tappable;
            break;
        }
    }
    ASSERT_TRUE(tapped) << "no article cell on screen";
    struct Case {
        double gap;
        int opened;
    };
    for (auto const& c : { Case { 0.4, 1 }, Case { 0.6, 2 } }) {
        navigation->popToRootViewController(false);
        harness->runUntilIdle();
        harness->advance(1);
        int opened = 0;
        auto before = front->previousCellSelectionDate();
        front->tappableViewWasTapped(*tapped);
        harness->runUntilIdle();
        if (front->previousCellSelectionDate() != before)
            ++opened;
        before = front->previousCellSelectionDate();
        harness->advance(c.gap);
        front->tappableViewWasTapped(*tapped);
        harness->runUntilIdle();
        if (front->previousCellSelectionDate() != before)
            ++opened;
        EXPECT_EQ(opened, c.opened) << c.gap << " s apart";
        EXPECT_EQ(navigation->viewControllers().size(), 1u + static_cast<std::size_t>(c.opened))
            << "each accepted tap pushes the article pager";
    }
}

TEST_F(FrontScreenTest, TheDemoFrontInPortraitAndLandscape)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    for (auto orientation : { ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft }) {
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
        show(orientation);
        ASSERT_TRUE(waitForSections());
        // Let the pictures arrive.
        harness->runUntil([&] { return false; }, 3);
        harness->window().commit();
        bool portrait = orientation == ui::InterfaceOrientation::Portrait;
        EXPECT_EQ(front->layout()->contentSize().width, portrait ? 768 : 1024);
        ASSERT_TRUE(harness->writePNG(portrait ? "front-portrait" : "front-landscape").ok());
        // One screen down: the next section's header pushes the pinned one up.
        front->collectionView()->setContentOffset(gfx::Point { 0, portrait ? 1024.0 : 768.0 });
        harness->runUntil([&] { return false; }, 2);
        harness->window().commit();
        ASSERT_TRUE(harness->writePNG(portrait ? "front-portrait-scrolled" : "front-landscape-scrolled").ok());
        front.reset();
        navigation.reset();
        harness.reset();
    }
}

}
