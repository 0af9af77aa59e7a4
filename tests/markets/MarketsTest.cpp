/*
 * Checks the markets parser and the rule for showing the strip, using a small inline feed in place
 * of a service. The first test parses the feed directly; the second stores it as the cached answer
 * and builds a provider on top of it. That test then varies the two inputs of shouldShowMarkets(),
 * the stored time of the last fetch and the reachability status, and ends by drawing the banner
 * from the cached list.
 */
#include "markets/HVQBusinessMarket.h"
#include "markets/HVQBusinessMarketsDataProvider.h"
#include "markets/HVQMarketsReusableBannerView.h"
#include "markets/HVQiPadMarketsViewController.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

// Holds two complete indexes and one that has just a name and a symbol. The FTSE entry has no
// isOpen and is still kept, so that field is optional. The first chart template lacks __SCALE__
// and the second has it, which leads to different widths below.
constexpr std::string_view feed = R"({"results": {
  "indexes": [
    {"shortName": "Dow &amp; Co", "symbol": "DJI", "changePercentPretty": "+0.5%", "changePretty": "+90.1",
     "lastPretty": "18,102.3", "direction": "positive", "isOpen": true,
     "chartUrl": "http://127.0.0.1/c?w=__WIDTH__&h=__HEIGHT__&d=__DAYS__"},
    {"shortName": "Broken", "symbol": "X"}
  ],
  "intlIndexes": [
    {"shortName": "FTSE&nbsp;100", "symbol": "FTSE", "changePercentPretty": "-0.2%", "changePretty": "-12.0",
     "lastPretty": "6,120.4", "direction": "negative",
     "chartUrl": "http://127.0.0.1/c?s=__SCALE__&w=__WIDTH__"}
  ]}})";

}

TEST(Markets, FeedParsesUSFirstAndDropsIncompleteIndexes)
{
    ui::testing::Harness harness;
    auto body = core::Json::parse(feed);
    ASSERT_TRUE(body);
    auto markets = HVQBusinessMarketsDataProvider::marketsWithJSON(*body);
    // Three entries go in and two come out: "X" is dropped, which moves the international index up
    // to position 1.
    ASSERT_EQ(markets.size(), 2u);
    EXPECT_EQ(markets[0]->shortName, "Dow & Co");
    EXPECT_TRUE(markets[0]->isPositive());
    EXPECT_TRUE(markets[0]->isOpen());
    EXPECT_EQ(markets[1]->shortName, "FTSE 100");
    EXPECT_TRUE(markets[1]->isNegative());
    // Points become pixels unless the template takes the scale itself.
    EXPECT_EQ(markets[0]->chartImageURLWithWidth(100, 40), "http://127.0.0.1/c?w=200&h=80&d=1");
    // With __SCALE__ in the template, s becomes 2 and w stays 100. The template above has no such
    // mark, so 100 by 40 turns into 200 by 80.
    EXPECT_EQ(markets[1]->chartImageURLWithWidth(100, 40), "http://127.0.0.1/c?s=2&w=100");
    EXPECT_TRUE(HVQBusinessMarketsDataProvider::marketsWithJSON(core::Value()).empty());
}

TEST(Markets, OfflineStripShowsForTwoHoursAfterTheLastFetch)
{
    ui::testing::Harness harness;
    auto body = core::Json::parse(feed);
    ASSERT_TRUE(body);
    // Has to come before the provider is made, because a provider takes its starting list from the
    // cache.
    HVQNativeInteractiveDataFetcher::setCachedJSONDictionary(HVQBusinessMarketsDataProvider::feed(), *body);
    double now = core::Clock::now().timeIntervalSince1970();
    auto at = [](double seconds) { return core::Value(core::Date::fromTimeIntervalSince1970(seconds)); };
    core::UserDefaults::standard().set(HVQBusinessMarketsLastUpdatedDefaultsKey, at(now - 7200));
    auto provider = std::make_shared<HVQBusinessMarketsDataProvider>(nullptr);
    EXPECT_EQ(provider->markets().size(), 2u);
    // Stale data can still be shown: staleness calls for a new fetch, while shouldShowMarkets()
    // goes by its own, longer limit when offline.
    EXPECT_TRUE(HVQBusinessMarketsDataProvider::dataIsStale());
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    EXPECT_TRUE(provider->shouldShowMarkets());
    // The limit is inclusive: an age of exactly 7200 seconds still shows the strip, and one second
    // more hides it.
    core::UserDefaults::standard().set(HVQBusinessMarketsLastUpdatedDefaultsKey, at(now - 7201));
    EXPECT_FALSE(provider->shouldShowMarkets());
    core::UserDefaults::standard().set(HVQBusinessMarketsLastUpdatedDefaultsKey, at(now - 30));
    EXPECT_FALSE(HVQBusinessMarketsDataProvider::dataIsStale());
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    EXPECT_TRUE(std::make_shared<HVQBusinessMarketsDataProvider>(nullptr)->shouldShowMarkets());
    // The status is shared by the process, so it is put back before the drawing and for later
    // tests.
    net::Reachability::resetForTesting();

    // The strip, with the markets the cache holds.
    harness.window().setBackgroundColor(gfx::Color::whiteColor());
    auto banner = core::make<HVQMarketsReusableBannerView>(gfx::Rect { 0, 40, 1024, 60 });
    banner->setRuleInsets({ 0, 16, 0, 16 });
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setItemSize({ 300, 70 });
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    auto markets = core::make<HVQiPadMarketsViewController>(layout);
    // This provider has no client, so the two cells counted below are the two cached markets.
    markets->setMarketDataProvider(provider);
    banner->setChildViewController(markets);
    harness.window().addSubview(banner);
    harness.runUntilIdle();
    EXPECT_EQ(markets->collectionView()->visibleCells().size(), 2u);
    ASSERT_TRUE(harness.writePNG("markets-banner"));
}
