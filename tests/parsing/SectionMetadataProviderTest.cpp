#include "ParsingTestSupport.h"

#include "parsing/HVQSectionMetadataProvider.h"

#include "config/HVQDefaults.h"
#include "demo/ContentGenerator.h"
#include "network/HVQServiceProtocol.h"
#include "network/HVQURLRequestAdditions.h"

namespace {

using namespace parsingtest;
using Response = std::shared_ptr<HVQSectionMetadataResponse const>;

class SectionMetadataProviderTest : public ParsingTest {
protected:
    std::shared_ptr<HVQSectionMetadataProvider> makeProvider()
    {
        return std::make_shared<HVQSectionMetadataProvider>(client,
            std::make_shared<HVQSectionMetadataRequestItemSerializer>(),
            std::make_shared<HVQSectionMetadataContainerParser>());
    }

    Response fetch()
    {
        Latch<Response> latch;
        makeProvider()->fetchLatestSectionMetadataWithCompletionBlock(
            [&latch](Response const& response) { latch.set(response); });
        auto response = latch.wait();
        EXPECT_TRUE(response.has_value()) << "the completion ran";
        return response.value_or(nullptr);
    }

    std::string sectionListPath() const { return std::string(demo::dataFeedPath) + "/ipad/latestfeed.json"; }
};

TEST_F(SectionMetadataProviderTest, TheSectionListIsReadAndItsRemoteConfigurationApplied)
{
    startBackend();
    auto response = fetch();
    ASSERT_TRUE(response);
    ASSERT_EQ(response->error(), nullptr) << response->error()->localizedDescription();
    ASSERT_TRUE(response->sectionMetadataArray());
    ASSERT_TRUE(response->URLResponse());
    EXPECT_EQ(response->URLResponse()->statusCode(), 200);

    // Sections in list order, then the blogs.
    auto const expected = demo::ContentGenerator::sections();
    std::vector<std::string> sections, blogs;
    for (auto const& info : expected)
        (info.blog ? blogs : sections).push_back(info.name);
    std::vector<std::string> got;
    for (auto const& record : *response->sectionMetadataArray())
        got.push_back(record->uniqueFeedName());
    auto all = sections;
    all.insert(all.end(), blogs.begin(), blogs.end());
    EXPECT_EQ(got, all);
    for (auto const& record : *response->sectionMetadataArray()) {
        EXPECT_FALSE(record->sectionHash().empty()) << record->uniqueFeedName();
        if (record->isBlogSection()) {
            EXPECT_GT(record->rank(), 20000) << record->uniqueFeedName();
        }
    }
    auto const& homepage = *response->sectionMetadataArray()->front();
    EXPECT_EQ(homepage.uniqueFeedName(), "homepage");
    EXPECT_TRUE(homepage.isPremierSection());

    // The whole document rides along, the remote configuration included.
    auto const& document = *response->feedConfigDictionary();
    EXPECT_TRUE(document.contains("sections"));
    EXPECT_TRUE(document.contains("blogs"));
    EXPECT_EQ(document["HVQDefaultsFeedExpirationSeconds"], core::Value(900));
    HVQDefaultsParser::updateDefaultsFromDictionary(document, dateFromServerResponse(response->URLResponse().get()));
    EXPECT_EQ(core::UserDefaults::standard().integerForKey("HVQDefaultsFeedExpirationSeconds"), 900);
    EXPECT_EQ(core::UserDefaults::standard().integerForKey("HVQDefaultsKeyMaxAdsPerArticle"), 2);
}

TEST_F(SectionMetadataProviderTest, TheServerSeesAFeedRequestWithTheAppsHeadersAndTheAccessCookie)
{
    startBackend();
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagKestovaSprinkling, true);
    auto response = fetch();
    ASSERT_TRUE(response && !response->error());
    auto requests = backend->requests();
    ASSERT_EQ(requests.size(), 1u);
    auto const& request = requests.front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, sectionListPath());
    EXPECT_EQ(request.status, 200) << "the backend accepted the access cookie";
    EXPECT_EQ(request.header("Accept-Encoding"), "gzip");
    EXPECT_EQ(request.header(HVQServiceProtocol::appTypeHeader), "1");
    EXPECT_EQ(request.header(HVQServiceProtocol::deviceTypeHeader), "ipad");
    EXPECT_EQ(request.header(HVQServiceProtocol::sprinkleHeader), "embed");
    auto const cookie = request.header("Cookie");
    EXPECT_EQ(cookie.rfind("auth=expires=", 0), 0u) << cookie;
    EXPECT_NE(cookie.find("~access=" + std::string(demo::dataFeedPath) + "/ipad~"), std::string::npos) << cookie;
}

TEST_F(SectionMetadataProviderTest, AnAnswerThatFailsIsAFetchingError)
{
    struct Case {
        demo::Fault fault;
        bool hasAnswer;
    };
    Case const cases[] = {
        { demo::Fault::ServerError, true },
        { demo::Fault::NotFound, true },
        { demo::Fault::Truncated, false },
        { demo::Fault::InvalidJSON, true },
        { demo::Fault::BadGzip, false },
        { demo::Fault::DropConnection, false },
    };
    startBackend();
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(demo::faultName(c.fault)));
        // Until cleared: the platform may try a dropped request again.
        backend->setFault(c.fault, "latestfeed");
        auto response = fetch();
        backend->clearFaults();
        ASSERT_TRUE(response);
        ASSERT_TRUE(response->error());
        EXPECT_TRUE(response->error()->is(HVQSectionMetadataProviderErrorDomain, 2));
        EXPECT_EQ(response->error()->localizedDescription(), "Failed to fetch HVQSectionMetadata.");
        EXPECT_TRUE(response->error()->underlyingError()) << "the network client's error";
        EXPECT_FALSE(response->sectionMetadataArray());
        EXPECT_FALSE(response->feedConfigDictionary()) << "no configuration from a failed list";
        if (c.hasAnswer) {
            ASSERT_TRUE(response->URLResponse());
        }
    }
    // And the list reads again once the faults are gone.
    auto response = fetch();
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->error());
}

TEST_F(SectionMetadataProviderTest, AListThatNamesNoSectionChangesNothing)
{
    struct Case {
        char const* name;
        char const* document;
    };
    Case const cases[] = {
        { "no entries", R"({"HVQDefaultsFeedExpirationSeconds": 5})" },
        { "sections without configuration", R"({"sections": [{"sectionName": "world", "sectionHash": "h"}]})" },
        { "blogs alone",
            R"({"sections": [], "sectionConfig": {}, "blogs": [{"blogName": "b", "blogHash": "h"}],
                "HVQDefaultsFeedExpirationSeconds": 5})" },
        { "only unsafe names", R"({"sections": [{"sectionName": "../x"}], "sectionConfig": {"../x": {}}})" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        demo::Backend::Options options;
        options.contentFolder = writeContentFolder({ { "latestfeed.json", core::Json::parse(c.document).value() } });
        startBackend(options);
        auto response = fetch();
        ASSERT_TRUE(response);
        ASSERT_TRUE(response->error());
        EXPECT_TRUE(response->error()->is(HVQSectionMetadataProviderErrorDomain, 3));
        EXPECT_EQ(response->error()->localizedDescription(), "Error Parsing section metadata JSON");
        EXPECT_FALSE(response->error()->underlyingError());
        EXPECT_TRUE(response->URLResponse());
        EXPECT_FALSE(response->sectionMetadataArray());
        EXPECT_FALSE(response->feedConfigDictionary());
        backend->stop();
    }
}

TEST_F(SectionMetadataProviderTest, AMissingRequestItemFailsAtOnce)
{
    startBackend();
    auto provider = makeProvider();
    Response got;
    provider->fetchSectionMetadataWithRequestItem(nullptr, [&](Response const& response) { got = response; });
    ASSERT_TRUE(got) << "called before returning";
    ASSERT_TRUE(got->error());
    EXPECT_TRUE(got->error()->is(HVQSectionMetadataProviderErrorDomain, 1));
    EXPECT_EQ(got->error()->localizedDescription(), "Request Item Nil");
    EXPECT_FALSE(got->URLResponse());
    EXPECT_TRUE(backend->requests().empty());

    // A null completion sends nothing.
    provider->fetchSectionMetadataWithRequestItem(
        HVQSectionMetadataRequestItemSerializer().requestItemForSectionMetadataList(), nullptr);
    provider->fetchLatestSectionMetadataWithCompletionBlock(nullptr);
    EXPECT_TRUE(backend->requests().empty());
}

TEST_F(SectionMetadataProviderTest, AProviderReleasedAfterTheCallStillAnswers)
{
    startBackend();
    Latch<Response> latch;
    std::weak_ptr<HVQSectionMetadataProvider> weak;
    {
        auto provider = makeProvider();
        weak = provider;
        provider->fetchLatestSectionMetadataWithCompletionBlock(
            [&latch](Response const& response) { latch.set(response); });
    }
    auto response = latch.wait();
    ASSERT_TRUE(response && *response);
    EXPECT_FALSE((*response)->error());
    EXPECT_EQ(latch.count(), 1);
}

TEST_F(SectionMetadataProviderTest, TheRequestItemIsAForegroundFeedRequest)
{
    startBackend();
    auto item = HVQSectionMetadataRequestItemSerializer().requestItemForSectionMetadataList();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->URLRequest().URL().absoluteString(), backend->sectionListURL());
    EXPECT_EQ(item->priority(), 0);
    EXPECT_FALSE(item->usesBackgroundSession());
    EXPECT_EQ(item->URLRequest().timeoutInterval(), 30);
    EXPECT_FALSE(item->URLRequest().HTTPShouldHandleCookies());
    EXPECT_TRUE(item->responseDeserializer());
}

}
