/*
 * Checks where an article provider finds its answer: in a given section, in the rest of the store,
 * or from the article service, and which error chain it reports when it finds none. The fixture
 * fills the store with three small sections, two of which hold the same story under different
 * headlines, so a headline tells which copy was found. Local searches and refusals are expected to
 * complete before the call returns. Fetches complete only once the main run loop turns, so those
 * tests start a local server and run the loop until the answers are in.
 */
#include "data/HVQArticleProvider.h"

#include "DataTestSupport.h"
#include "parsing/ArticleAPITestSupport.h"

#include "model/HVQArticle.h"
#include "parsing/HVQKestovaArticleAPINetworkRequestItemSerializer.h"
#include "parsing/HVQKestovaArticleAPIResponseParser.h"

#include "platform/core/Clock.h"
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace {

using hvq::testing::DataManagerTestBase;

// What one completion received.
struct Outcome {
    bool called = false;
    std::shared_ptr<HVQAsset> asset;
    std::vector<std::pair<std::string, std::int64_t>> errors; // from the top down

    // The callback writes into this object, so the Outcome must stay where it is until the answer
    // has come. Errors are appended, not replaced: use a new Outcome for each request.
    HVQArticleProvider::Completion completion()
    {
        return [this](std::shared_ptr<HVQAsset> const& received, core::Error const* error) {
            called = true;
            asset = received;
            // Flattens the chain, outermost first. A provider error 1 caused by a fetcher error 4
            // becomes two pairs, in that order.
            for (; error; error = error->underlyingError())
                errors.emplace_back(error->domain(), error->code());
        };
    }
    std::string headline() const
    {
        auto article = std::dynamic_pointer_cast<HVQArticle>(asset);
        // The cast gives null both for no asset and for an asset that is not an article, so
        // "(none)" covers the two cases.
        return article ? article->headline() : std::string("(none)");
    }
};

// Has the shape of an entry in Outcome::errors, so expected chains compare directly. In these
// tests code 2 stands alone when the device is offline, and code 1 wraps an error of the fetcher.
std::pair<std::string, std::int64_t> providerError(std::int64_t code)
{
    return { std::string(HVQArticleProviderErrorDomain), code };
}
std::pair<std::string, std::int64_t> fetcherError(std::int64_t code)
{
    return { std::string(HVQAssetFetcherErrorDomain), code };
}

class HVQArticleProviderTest : public DataManagerTestBase {
protected:
    void SetUp() override
    {
        DataManagerTestBase::SetUp();
        setOnline(true);
        auto manager = emptyStore();
        alpha = makeSection("alpha", 2);
        beta = makeSection("beta", 2);
        gamma = makeSection("gamma", 2);
        // The same story in two sections, told apart by headline.
        for (auto const& [section, headline] : { std::pair { beta, "shared in beta" }, { gamma, "shared in gamma" } }) {
            // A separate object for each section, with equal URL and ID. Rank 9 puts it behind the
            // articles 0 and 1 from makeSection.
            auto article = std::make_shared<HVQArticle>();
            article->setUrl("https://news.example/2026/12/27/shared.html");
            article->setAssetID(4242);
            article->setHeadline(headline);
            article->setRank(9);
            section->addArticle(article);
        }
        // The order matters: beta stands before gamma, so a search without a given section must
        // come upon beta's copy first.
        manager->addSectionsToInternalSections({ alpha, beta, gamma });
    }
    void TearDown() override
    {
        // Released before the base class drains the queues and resets the store, so the provider
        // is gone when that state is taken down.
        provider.reset();
        net::Reachability::resetForTesting();
        DataManagerTestBase::TearDown();
    }

    static void setOnline(bool online)
    {
        net::Reachability::shared().setStatusForTesting(
            online ? net::NetworkStatus::ReachableViaWiFi : net::NetworkStatus::NotReachable);
    }

    std::shared_ptr<HVQSection> alpha, beta, gamma;
    // Must stay above provider, whose initializer uses it: members are initialized in order of
    // declaration.
    std::shared_ptr<HVQNetworkClient> client = std::make_shared<HVQNetworkClient>();
    std::shared_ptr<HVQArticleProvider> provider = std::make_shared<HVQArticleProvider>(client);
};

TEST_F(HVQArticleProviderTest, LocalSearchLooksInTheGivenSectionFirstThenInTheOthers)
{
    struct Row {
        char const* name;
        std::optional<core::URL> url;
        std::optional<std::int64_t> id;
        std::shared_ptr<HVQSection> section;
        char const* headline;
    };
    auto url = [](char const* text) { return core::URL::parse(text); };
    // With gamma given, its copy wins although beta is earlier in the store. A miss in gamma does
    // not end the search: alpha/1.html is still found in alpha. URLs must match in full apart from
    // letter case, so an added slash or query is a miss.
    Row const rows[] = {
        { "given section", url("https://news.example/2026/12/27/shared.html"), {}, gamma, "shared in gamma" },
        { "store order without one", url("https://news.example/2026/12/27/shared.html"), {}, nullptr,
            "shared in beta" },
        { "a miss in the given section", url("https://news.example/alpha/1.html"), {}, gamma, "Headline 1 of alpha" },
        { "letter case ignored", url("HTTPS://NEWS.EXAMPLE/2026/12/27/Shared.html"), {}, nullptr, "shared in beta" },
        { "a trailing slash differs", url("https://news.example/2026/12/27/shared.html/"), {}, nullptr, "(none)" },
        { "a query differs", url("https://news.example/2026/12/27/shared.html?x=1"), {}, nullptr, "(none)" },
        { "no URL", std::nullopt, {}, gamma, "(none)" },
        { "by id", std::nullopt, 4242, gamma, "shared in gamma" },
        { "an unknown id", std::nullopt, 17, nullptr, "(none)" },
    };
    for (auto const& row : rows) {
        std::optional<std::string> found;
        // Starts as true so that the check below passes only if the completion ran and passed no
        // error; a local miss is a null article, not a failure.
        bool errorGiven = true;
        auto completion = [&](std::shared_ptr<HVQArticle> const& article, core::Error const* error) {
            found = article ? article->headline() : "(none)";
            errorGiven = error != nullptr;
        };
        // Tests whether an ID is present, not its value. The row with neither ID nor URL takes the
        // URL path with an empty optional.
        if (row.id)
            provider->findLocalArticleForID(row.id, row.section, completion);
        else
            provider->findLocalArticleForURL(row.url, row.section, completion);
        // An empty optional means the completion has not run; no run loop turns here, so the
        // search has to answer synchronously.
        ASSERT_TRUE(found) << row.name << ": at once";
        EXPECT_EQ(*found, row.headline) << row.name;
        EXPECT_FALSE(errorGiven) << row.name;
    }
}

TEST_F(HVQArticleProviderTest, AMissLooksAtEveryArticleOnce)
{
    std::size_t total = 0;
    auto const sections = store()->sections();
    ASSERT_TRUE(sections);
    // Summed over the whole store instead of written as a number, because emptyStore() may have
    // made local sections besides the three added here.
    for (auto const& section : *sections)
        total += section->articlesForSwiping().size();
    std::size_t compared = 0;
    bool called = false;
    provider->findLocalArticleForElement(
        HVQArticleElement(std::int64_t(1)),
        [&](HVQArticle const&) {
            ++compared;
            // Rejecting each article keeps the search from stopping early. If beta were visited
            // again with the other sections, compared would exceed total by beta's article count.
            return false;
        },
        beta, [&](std::shared_ptr<HVQArticle> const& article, core::Error const*) { called = !article; });
    EXPECT_TRUE(called);
    EXPECT_EQ(compared, total) << "the given section is not searched twice";
}

TEST_F(HVQArticleProviderTest, OfflineOnlyTheDeviceAnswers)
{
    struct Row {
        char const* name;
        bool online;
        bool checkLocally;
        std::optional<core::URL> url;
        char const* headline;
        std::vector<std::pair<std::string, std::int64_t>> errors;
    };
    auto const onDevice = core::URL::parse("https://news.example/2026/12/27/shared.html");
    auto const elsewhere = core::URL::parse("https://news.example/2026/12/27/elsewhere.html");
    Row const rows[] = {
        { "offline, on the device", false, true, onDevice, "shared in beta", {} },
        { "offline, not checking locally", false, false, onDevice, "(none)", { providerError(2) } },
        { "offline, not on the device", false, true, elsewhere, "(none)", { providerError(2) } },
        { "offline, no URL", false, true, std::nullopt, "(none)", { providerError(2) } },
        { "online, no URL: the fetcher's refusal", true, true, std::nullopt, "(none)",
            { providerError(1), fetcherError(2) } },
    };
    for (auto const& row : rows) {
        // Reachability is shared state, so each row sets it before its request and the last value
        // stays in force after the loop.
        setOnline(row.online);
        Outcome outcome;
        provider->articleWithURL(row.url, nullptr, row.checkLocally, outcome.completion());
        ASSERT_TRUE(outcome.called) << row.name << ": before the call returns";
        EXPECT_EQ(outcome.headline(), row.headline) << row.name;
        EXPECT_EQ(outcome.errors, row.errors) << row.name;
    }
    // The last row left the device online and article 4242 is in the store, yet with a null
    // callable the completion has not run when the call returns, not even with an error.
    Outcome missingBlock;
    provider->articleWithElement(
        HVQArticleElement(std::int64_t(4242)), nullptr, true, nullptr, [](auto const&, auto const&) {},
        missingBlock.completion());
    EXPECT_FALSE(missingBlock.called);
}

TEST_F(HVQArticleProviderTest, OnlineWhatTheDeviceLacksIsFetched)
{
    core::Clock::setMode(core::Clock::Mode::Virtual);
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'798'000'000));
    articleapitest::ArticleAPIServer server(container.root());
    auto apiClient = std::make_shared<HVQNetworkClient>();
    provider->setAssetFetcher(std::make_shared<HVQAssetFetcher>(apiClient));
    // Taken from the server's own list, so the ID is one that the service can answer.
    auto remote = server.articles(1)[0];
    std::int64_t const remoteID = remote["data_id"].integerValue();

    Outcome byID, notChecked, unknown;
    // Three ways to the network: an ID that beta lacks, an ID that beta holds but with the local
    // check turned off, and a URL whose trailing slash makes the local search miss. The service
    // knows only the first.
    provider->articleWithID(remoteID, beta, true, byID.completion());
    provider->articleWithID(4242, beta, false, notChecked.completion());
    provider->articleWithURL(
        core::URL::parse("https://news.example/2026/12/27/shared.html/"), nullptr, true, unknown.completion());
    EXPECT_FALSE(byID.called || notChecked.called || unknown.called) << "fetches answer later";
    ASSERT_TRUE(
        core::RunLoop::main().runUntil([&] { return byID.called && notChecked.called && unknown.called; }, 60, 60));

    auto fetched = std::dynamic_pointer_cast<HVQArticle>(byID.asset);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->assetID(), remoteID);
    EXPECT_EQ(fetched->url(), std::string_view(*remote["url"].asString()));
    EXPECT_TRUE(byID.errors.empty());
    EXPECT_FALSE(notChecked.asset) << "the service knows no id 4242";
    EXPECT_EQ(notChecked.errors, (std::vector { providerError(1), fetcherError(4) }));
    EXPECT_EQ(unknown.errors, (std::vector { providerError(1), fetcherError(4) }));
    // One request for each call: the two failures were not retried, and no call was answered from
    // the device.
    EXPECT_EQ(server.backend().requests().size(), 3u);
}

// Tells when an answer has been read, so the test knows the fetch ran on.
class ObservedParser : public HVQKestovaArticleAPIResponseParser {
public:
    using HVQKestovaArticleAPIResponseParser::HVQKestovaArticleAPIResponseParser;
    // The flag is set after the base class has parsed, so a true value means the response is
    // complete.
    std::shared_ptr<HVQArticleAPIResponse> responseWithDictionary(core::Value const& object) const override
    {
        auto response = HVQKestovaArticleAPIResponseParser::responseWithDictionary(object);
        read = true;
        return response;
    }
    // Atomic because parsing may run on the fetcher's queue while the test polls from the main
    // thread; mutable because the overridden method is const.
    mutable std::atomic<bool> read { false };
};

TEST_F(HVQArticleProviderTest, AReleasedProviderEndsItsFetchSilently)
{
    core::Clock::setMode(core::Clock::Mode::Virtual);
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'798'000'000));
    articleapitest::ArticleAPIServer server(container.root());
    auto apiClient = std::make_shared<HVQNetworkClient>();
    auto serializer = std::make_shared<HVQKestovaArticleAPINetworkRequestItemSerializer>();
    auto parser = std::make_shared<ObservedParser>(serializer);
    // The test keeps its own reference, so the fetcher outlives the provider and its progress can
    // still be observed.
    auto fetcher = std::make_shared<HVQAssetFetcher>(
        apiClient, std::make_shared<HVQAssetFetcherConfiguration>(parser, serializer));
    provider->setAssetFetcher(fetcher);
    Outcome outcome;
    provider->articleWithID(server.articles(1)[0]["data_id"].integerValue(), nullptr, true, outcome.completion());
    // Released before the run loop turns, while the answer is still outstanding. The second reset
    // in TearDown then finds a null pointer and does nothing.
    provider.reset();

    // The fetcher runs on to its end: the answer read, its deliveries done.
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] {
            // All three must hold before silence proves anything: the answer parsed, the parsing
            // queue empty, and nothing left for the main loop. Stopping earlier, a completion
            // still on its way would go unnoticed.
            return parser->read.load() && fetcher->responseParsingQueue()->operationCount() == 0
                && !core::RunLoop::main().hasPendingWork();
        },
        60, 60));
    EXPECT_FALSE(outcome.called);
    // Shows that the fetch really went out, so the completion did not stay silent merely because
    // nothing was asked.
    EXPECT_EQ(server.backend().requests().size(), 1u);
}

}
