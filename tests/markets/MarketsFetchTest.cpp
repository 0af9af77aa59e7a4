/*
 * Drives the markets provider, its shared cache and the banner against a demo backend that the
 * fixture starts anew for each test. The constructor points the provider's service address and the
 * trusted certificates at that backend, and the destructor clears both again. fetch() turns the
 * provider's callback into a return value by running the harness until the callback has come. The
 * tests go from a good answer, through failing and refused ones, to cells drawn with their chart
 * images.
 */
#include "markets/HVQBusinessMarket.h"
#include "markets/HVQBusinessMarketsDataProvider.h"
#include "markets/HVQMarketIndexCollectionViewCell.h"
#include "markets/HVQMarketsReusableBannerView.h"
#include "markets/HVQiPadMarketsViewController.h"

#include "data/HVQMediaLoader.h"
#include "network/HVQNetworkClient.h"

#include "demo/Backend.h"
#include "demo/MarketsService.h"

#include "platform/core/Container.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/TLSTrust.h"
#include "platform/net/URLSession.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

using Markets = std::vector<std::shared_ptr<HVQBusinessMarket>>;

// The service address, the trusted certificates and the shared clients are static state that
// outlives a test object, so whatever the constructor sets or a test fills has to be undone in the
// destructor, or the next test would start from it.
class MarketsFetchTest : public ::testing::Test {
protected:
    MarketsFetchTest()
    {
        backend = std::make_unique<demo::Backend>(demo::Backend::Options { .seed = 3,
            .requestLogger = [](demo::RequestRecord const&) {},
            .accountDataFolder = core::Container::home() + "/DemoServices/accounts" });
        auto started = backend->start();
        EXPECT_TRUE(started) << (started ? "" : started.error().localizedDescription());
        // The feed is asked over HTTPS, so the backend's own certificate authority has to be
        // trusted before the first fetch. Both this path and the base address are read from the
        // backend after it has started.
        net::setAdditionalTrustedCertificatesFile(backend->accountService()->certificateAuthorityPath());
        HVQBusinessMarketsDataProvider::setServiceBaseURL(backend->accountService()->baseURL());
    }
    ~MarketsFetchTest() override
    {
        backend->stop();
        HVQBusinessMarketsDataProvider::setServiceBaseURL(std::nullopt);
        net::setAdditionalTrustedCertificatesFile(std::nullopt);
        HVQMediaLoader::resetForTesting();
        HVQNetworkClient::resetForTesting();
        net::URLSession::resetForTesting();
    }

    // What one callback delivered. The error is kept as a copy because the callback gets it by
    // pointer, which need not stay valid after the call.
    struct Outcome {
        bool done = false;
        bool onMainThread = false;
        std::optional<Markets> markets;
        std::optional<core::Error> error;
    };

    Outcome fetch(HVQBusinessMarketsDataProvider& provider)
    {
        // Shared with the callback rather than captured by reference: a callback that comes after
        // the 30-second wait has given up still writes to a live object and not to a stack frame
        // that is gone.
        auto outcome = std::make_shared<Outcome>();
        provider.fetchData([outcome](std::optional<Markets> markets, core::Error const* error) {
            outcome->done = true;
            outcome->onMainThread = core::DispatchQueue::main().isCurrent();
            outcome->markets = std::move(markets);
            if (error)
                outcome->error = *error;
        });
        // A timeout marks the test as failed but does not end it. The caller then gets an outcome
        // with neither markets nor an error, so its own checks must not take one of the two for
        // granted.
        EXPECT_TRUE(harness.runUntil([&] { return outcome->done; }, 30));
        return *outcome;
    }

    demo::MarketsService& service() { return *backend->marketsService(); }

    // Declared before the backend and so destroyed after it. The fixture's destructor body runs
    // before either goes, which lets it still call stop().
    ui::testing::Harness harness;
    std::unique_ptr<demo::Backend> backend;
};

}

TEST_F(MarketsFetchTest, FeedFromTheDemoServiceFillsTheProviderAndTheSharedCache)
{
    auto provider = std::make_shared<HVQBusinessMarketsDataProvider>(HVQNetworkClient::sharedClient());
    EXPECT_TRUE(provider->markets().empty());
    EXPECT_TRUE(HVQBusinessMarketsDataProvider::dataIsStale());
    auto outcome = fetch(*provider);
    ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription();
    EXPECT_TRUE(outcome.onMainThread);
    ASSERT_TRUE(outcome.markets);
    ASSERT_EQ(outcome.markets->size(), 6u);
    EXPECT_EQ((*outcome.markets)[0]->symbol, "DJI");
    EXPECT_EQ((*outcome.markets)[1]->shortName, "S.&P. 500");
    EXPECT_EQ((*outcome.markets)[3]->shortName, "FTSE 100");
    EXPECT_EQ(provider->markets().size(), 6u);
    EXPECT_FALSE(HVQBusinessMarketsDataProvider::dataIsStale());
    // A provider made now starts with the cached answer, which went over HTTPS.
    EXPECT_EQ(std::make_shared<HVQBusinessMarketsDataProvider>(nullptr)->markets().size(), 6u);
    // Ends the test on an empty optional, since the next line reads through it.
    ASSERT_TRUE(HVQBusinessMarketsDataProvider::feedURL());
    EXPECT_EQ(HVQBusinessMarketsDataProvider::feedURL()->scheme(), "https");
}

// A failure must leave three things as the last good fetch left them: the provider's own list, the
// stored update time, and the cache that a new provider starts from.
TEST_F(MarketsFetchTest, AFailedOrRefusedFetchKeepsTheListShown)
{
    auto provider = std::make_shared<HVQBusinessMarketsDataProvider>(HVQNetworkClient::sharedClient());
    ASSERT_FALSE(fetch(*provider).error);
    ASSERT_EQ(provider->markets().size(), 6u);
    auto lastGood = HVQBusinessMarketsDataProvider::lastUpdatedDate();

    // A case fails either through a canned answer or through a wrong key. A null apiKey leaves the
    // stored default untouched.
    struct Case {
        char const* name;
        std::optional<demo::MarketsService::CannedAnswer> answer;
        char const* apiKey;
    };
    // The cases break at different stages: an HTTP status of 500, JSON cut off inside an array,
    // valid JSON whose root is not an object, and a key that the service itself turns down because
    // no canned answer is set.
    Case const cases[] = {
        { "server error", demo::MarketsService::CannedAnswer { 500, R"({"status":"ERROR"})" }, nullptr },
        { "broken JSON", demo::MarketsService::CannedAnswer { 200, R"({"results": {"indexes": [)" }, nullptr },
        { "array root", demo::MarketsService::CannedAnswer { 200, "[1, 2, 3]" }, nullptr },
        { "wrong key", std::nullopt, "not-the-key" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        service().setCannedFeedAnswer(c.answer);
        if (c.apiKey)
            core::UserDefaults::standard().set(HVQBusinessMarketsAPIKeyDefaultsKey, core::Value(c.apiKey));
        auto outcome = fetch(*provider);
        EXPECT_TRUE(outcome.error);
        EXPECT_FALSE(outcome.markets);
        EXPECT_EQ(provider->markets().size(), 6u);
        EXPECT_EQ(HVQBusinessMarketsDataProvider::lastUpdatedDate(), lastGood);
        // This provider has no client to fetch with, so its six markets can come from the cache
        // alone.
        EXPECT_EQ(std::make_shared<HVQBusinessMarketsDataProvider>(nullptr)->markets().size(), 6u);
        // Both overrides are cleared at the end of the round, so that the next case fails for its
        // own cause.
        service().setCannedFeedAnswer(std::nullopt);
        core::UserDefaults::standard().remove(HVQBusinessMarketsAPIKeyDefaultsKey);
    }

    // An address that is not HTTPS, or the table's placeholder, is never asked.
    auto requests = service().feedRequestCount();
    // The last base is HTTPS too, so the scheme alone does not decide whether feedURL() gives an
    // address. In each round the callback still comes, with an error, and the list stays.
    for (auto base :
        { backend->baseURL(), std::string("ftp://127.0.0.1:1"), std::string("https://markets.hovaquin.example") }) {
        SCOPED_TRACE(base);
        HVQBusinessMarketsDataProvider::setServiceBaseURL(base);
        EXPECT_FALSE(HVQBusinessMarketsDataProvider::feedURL());
        auto outcome = fetch(*provider);
        EXPECT_TRUE(outcome.error);
        EXPECT_EQ(provider->markets().size(), 6u);
    }
    EXPECT_EQ(service().feedRequestCount(), requests);
}

TEST_F(MarketsFetchTest, BannerShowsTheDemoMarketsWithTheirCharts)
{
    harness.window().setBackgroundColor(gfx::Color::whiteColor());
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setItemSize({ 300, 70 });
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    layout->setSectionInset({ 6, 32, 0, 0 });
    auto banner = core::make<HVQMarketsReusableBannerView>(gfx::Rect { 0, 40, 1024, 90 });
    banner->setRuleInsets({ 0, 16, 0, 16 });
    // Stale at creation: the controller fetches and reloads once the list is in.
    auto markets = core::make<HVQiPadMarketsViewController>(layout);
    banner->setChildViewController(markets);
    harness.window().addSubview(banner);
    auto collection = markets->collectionView();
    // Runs the harness until it is idle, then looks for at least three cells, each with a chart.
    // Three 300-point cells take 900 of the banner's 1024 points, so fewer than three means that
    // the list is not in yet.
    auto chartsShown = [&] {
        harness.runUntilIdle();
        auto cells = collection->visibleCells();
        if (cells.size() < 3)
            return false;
        for (auto const& cell : cells)
            if (!std::static_pointer_cast<HVQMarketIndexCollectionViewCell>(cell)->chartImageView().image())
                return false;
        return true;
    };
    bool shown = harness.runUntil(chartsShown, 30);
    ASSERT_TRUE(shown);
    auto first
        = std::static_pointer_cast<HVQMarketIndexCollectionViewCell>(collection->cellForItemAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->market()->symbol, "DJI");
    EXPECT_TRUE(first->hasSeparatorRule());
    // The chart is asked for in pixels: half the 300-point cell at scale 2.
    EXPECT_EQ(first->chartImageView().image()->size().width, 150);
    ASSERT_TRUE(harness.writePNG("markets-banner-demo"));

    // A cell asked for beyond the list (the list changed meanwhile) is empty.
    auto beyond = std::static_pointer_cast<HVQMarketIndexCollectionViewCell>(
        markets->cellForItemAtIndexPath(*collection, { 0, 40 }));
    // Item 40 is far past the six markets of the feed. The call still has to return a cell,
    // because a collection view needs one for the path it asks about.
    ASSERT_TRUE(beyond);
    EXPECT_FALSE(beyond->market());
}
