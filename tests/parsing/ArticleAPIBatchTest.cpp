/*
 * Covers the article API from both ends: the serializer that turns IDs, URLs and names into one
 * batch request, and the parser that turns an answer into article dictionaries and the request for
 * the next batch. The parser hands the address of the next batch to the same serializer, so the
 * rules for a valid path apply to what the server sends as well. Table tests check those rules
 * without a network, and the last test sends real requests to a local server and follows its
 * paging.
 */
#include "ArticleAPITestSupport.h"
#include "ParsingTestSupport.h"

#include "parsing/HVQArticleAPIResponseParser.h"
#include "parsing/HVQKestovaArticleAPINetworkRequestItemSerializer.h"
#include "parsing/HVQKestovaArticleAPIResponseParser.h"

#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQServiceProtocol.h"

#include "platform/core/Json.h"

using core::Value;

namespace {

// Ends with a slash because the tables append just the last path segment to it.
constexpr std::string_view publishBase = "https://article-api.hovaquin.example/services/asset/v1/batch/publish/";

class ArticleAPIBatchTest : public parsingtest::ParsingTest {
protected:
    ~ArticleAPIBatchTest() override { core::Bundle::resetForTesting(); }

    // Text that does not parse is recorded as a failure and read as null, so the test goes on
    // without touching a failed result.
    static Value json(std::string_view text)
    {
        auto parsed = core::Json::parse(text);
        EXPECT_TRUE(parsed.ok()) << text;
        return parsed.ok() ? parsed.value() : Value();
    }

    // The placeholder makes a null item show up as a readable mismatch instead of a crash.
    static std::string urlOf(std::shared_ptr<HVQNetworkRequestItem> const& item)
    {
        return item ? item->URLRequest().URL().absoluteString() : std::string("(none)");
    }

    // Made anew for each test and shared with the parsers, which use it to build follow-up
    // requests.
    std::shared_ptr<HVQKestovaArticleAPINetworkRequestItemSerializer> serializer
        = std::make_shared<HVQKestovaArticleAPINetworkRequestItemSerializer>();
};

TEST_F(ArticleAPIBatchTest, EveryItemIsEscapedAsOnePathSegmentOfTheBatchFolder)
{
    // The items are built while the table is filled in, so a row holds the finished request next
    // to the path it should have.
    struct Row {
        char const* name;
        std::shared_ptr<HVQNetworkRequestItem> item;
        std::string path;
    };
    auto url = [](char const* text) { return *core::URL::parse(text); };
    // Items are joined with a comma after each one, the last included. A comma inside an item
    // therefore becomes %2C, and a percent sign becomes %25, so 100%2F turns into 100%252F and
    // decodes back to the same text. The item made of two dots stays unescaped: with its comma it
    // is part of a longer segment name and no longer means the parent folder.
    Row const rows[] = {
        { "ids", serializer->requestItemWithIDs({ 101, 202 }), "101,202," },
        { "story of an .app.html page", serializer->requestItemWithURLs({ url("http://h.example/a/b/story.app.html") }),
            "story," },
        { "any other URL, without its query",
            serializer->requestItemWithURLs({ url("https://h.example/2026/12/27/world/story.html?ref=home") }),
            "https%3A%2F%2Fh.example%2F2026%2F12%2F27%2Fworld%2Fstory.html," },
        { "slash", serializer->requestItemWithPathArray({ "a/b" }), "a%2Fb," },
        { "query", serializer->requestItemWithPathArray({ "x?admin=1" }), "x%3Fadmin%3D1," },
        { "fragment", serializer->requestItemWithPathArray({ "x#top" }), "x%23top," },
        { "percent", serializer->requestItemWithPathArray({ "100%2F" }), "100%252F," },
        { "dot segments", serializer->requestItemWithPathArray({ "..", "../../cms" }), "..,..%2F..%2Fcms," },
        { "separator", serializer->requestItemWithPathArray({ "a,b", "c" }), "a%2Cb,c," },
    };
    for (auto const& row : rows) {
        ASSERT_TRUE(row.item) << row.name;
        auto const& requested = row.item->URLRequest().URL();
        EXPECT_EQ(requested.absoluteString(), std::string(publishBase) + row.path) << row.name;
        // The leading slash, the five folder names and the item list make seven. An unescaped
        // slash in an item would raise the count.
        EXPECT_EQ(requested.pathComponents().size(), 7u) << row.name << ": one segment under the batch folder";
        EXPECT_FALSE(requested.query()) << row.name;
        EXPECT_FALSE(requested.fragment()) << row.name;
    }

    // A batch of nothing gives no item, where it might otherwise request the bare folder.
    EXPECT_FALSE(serializer->requestItemWithIDs({}));
    EXPECT_FALSE(serializer->requestItemWithURLs({}));
    EXPECT_FALSE(serializer->requestItemWithPathArray({}));
    // This entry point takes a path that is already escaped, so it refuses what the array version
    // would have escaped: raw slashes, question marks, number signs and spaces. Dot segments
    // without a comma are refused because they would lead out of the batch folder.
    for (auto const* path : { "", "a/b,", "a?b,", "a#b,", ".", "..", "a b,", "../x" })
        EXPECT_FALSE(serializer->requestItemWithPath(path)) << path;
}

TEST_F(ArticleAPIBatchTest, RequestStringsOfArticleURLs)
{
    // For an .app.html page the name is cut at its first dot, so story.v2.app.html also gives
    // story. If that leaves an empty name, the whole URL is used. Other pages are asked for by URL
    // without their query, but a bare question mark with nothing after it stays.
    struct Row {
        char const* url;
        char const* requestString;
    };
    Row const rows[] = {
        { "http://h.example/2026/12/27/world/story.app.html", "story" },
        { "http://h.example/2026/12/27/world/story.v2.app.html", "story" },
        { "http://h.example/2026/12/27/world/.app.html", "http://h.example/2026/12/27/world/.app.html" },
        { "http://h.example/world/story.html", "http://h.example/world/story.html" },
        { "http://h.example/world/story.html?a=1&b=2", "http://h.example/world/story.html" },
        { "http://h.example/world/story.html?", "http://h.example/world/story.html?" },
    };
    for (auto const& row : rows) {
        EXPECT_EQ(HVQKestovaArticleAPINetworkRequestItemSerializer::requestStringFromURL(*core::URL::parse(row.url)),
            row.requestString)
            << row.url;
    }
}

TEST_F(ArticleAPIBatchTest, RequestsAreUrgentSignedJSONRequestsThatAskForSprinklingUnderItsFlag)
{
    auto item = serializer->requestItemWithIDs({ 7 });
    ASSERT_TRUE(item);
    EXPECT_EQ(item->priority(), HVQNetworkRequestItem::highPriority);
    EXPECT_FALSE(item->usesBackgroundSession());
    // The cast proves the kind of deserializer and gives access to the root type, which has to be
    // a dictionary because the parser reads its fields by name.
    auto json = std::dynamic_pointer_cast<HVQJSONResponseDeserializer const>(item->responseDeserializer());
    ASSERT_TRUE(json);
    EXPECT_EQ(json->expectedRootObjectClass(), Value::Type::Dictionary);
    auto const& request = item->URLRequest();
    EXPECT_EQ(request.HTTPMethod(), "GET");
    EXPECT_TRUE(request.valueForHTTPHeaderField(HVQServiceProtocol::buildTypeHeader));
    EXPECT_TRUE(request.valueForHTTPHeaderField(HVQServiceProtocol::appTypeHeader));
    // The header is there by default, without the test setting the flag first.
    EXPECT_EQ(request.valueForHTTPHeaderField(HVQServiceProtocol::sprinkleHeader), "embed");

    // The same serializer object answers differently afterwards, so the flag is read for each
    // request and not at construction.
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagKestovaSprinkling, false);
    EXPECT_FALSE(serializer->requestItemWithIDs({ 7 })->URLRequest().valueForHTTPHeaderField(
        HVQServiceProtocol::sprinkleHeader));

    // The environment is static and also read per request. Preview keeps the host and swaps the
    // publish folder for preview. These lines come last because the change would alter the
    // requests checked above.
    HVQNewsRouter::setArticleAPIEnvironment(HVQNewsRouter::ArticleAPIProductionPreview);
    EXPECT_EQ(urlOf(serializer->requestItemWithIDs({ 7 })),
        "https://article-api.hovaquin.example/services/asset/v1/batch/preview/7,");
    HVQNewsRouter::setArticleAPIEnvironment(99);
    EXPECT_FALSE(serializer->requestItemWithIDs({ 7 })) << "an environment without a host asks nothing";
}

TEST_F(ArticleAPIBatchTest, AnswersGiveTheirAssetsAndTheNextBatchUnderTheServicePath)
{
    // Takes the serializer from the fixture, so next batches are built for the default
    // environment, which is why publishBase fits the expected addresses.
    HVQKestovaArticleAPIResponseParser parser(serializer);
    // response says whether the parser returns anything, next is the path expected after
    // publishBase, and refused marks a next batch that is reported as an error.
    struct Row {
        char const* name;
        char const* document;
        bool response;
        std::size_t assets;
        std::optional<std::string> next; // path of the next request
        bool refused = false;
    };
    // A next batch has to begin with the service path; what follows is moved under the publish
    // folder, so /services/asset/v1/11,12, is requested as 11,12, there. An empty string, a value
    // of another type or the service path alone merely means that no more follows. Other hosts,
    // other paths, queries, fragments, raw spaces, broken escapes and dot segments, escaped or
    // not, are refused.
    Row const rows[] = {
        { "not an object", R"([{"data_id":1}])", false, 0, std::nullopt },
        { "nothing usable", R"({"assets":[]})", false, 0, std::nullopt },
        { "assets of another type", R"({"assets":{"data_id":1}})", false, 0, std::nullopt },
        { "assets only", R"({"assets":[{"data_id":1},{"data_id":2}]})", true, 2, std::nullopt },
        { "an empty next batch", R"({"assets":[{"data_id":1}],"next_batch":""})", true, 1, std::nullopt },
        { "a next batch of another type", R"({"assets":[{"data_id":1}],"next_batch":5})", true, 1, std::nullopt },
        { "a next batch alone", R"({"assets":[],"next_batch":"/services/asset/v1/11,12,"})", true, 0, "11,12," },
        { "escaped slashes stay inside their item",
            R"({"assets":[{}],"next_batch":"/services/asset/v1/http%3A%2F%2Fh%2Fa.html,b%2Fc,"})", true, 1,
            "http%3A%2F%2Fh%2Fa.html,b%2Fc," },
        { "a character no path may hold", R"({"assets":[{}],"next_batch":"/services/asset/v1/a b,x%3fy,"})", true, 1,
            std::nullopt, true },
        { "the service path alone", R"({"assets":[{}],"next_batch":"/services/asset/v1/"})", true, 1, std::nullopt },
        { "another host", R"({"assets":[{}],"next_batch":"http://evil.example/services/asset/v1/1,"})", true, 1,
            std::nullopt, true },
        { "no scheme, another host", R"({"assets":[{}],"next_batch":"//evil.example/services/asset/v1/1,"})", true, 1,
            std::nullopt, true },
        { "another path", R"({"assets":[{}],"next_batch":"/cms/mobile/v5/json/ipad/latestfeed.json"})", true, 1,
            std::nullopt, true },
        { "dot segments", R"({"assets":[{}],"next_batch":"/services/asset/v1/../../cms,"})", true, 1, std::nullopt,
            true },
        { "escaped dot segments", R"({"assets":[],"next_batch":"/services/asset/v1/..%2F..%2Fcms,"})", true, 0,
            std::nullopt, true },
        { "a query", R"({"assets":[{}],"next_batch":"/services/asset/v1/1,?debug=1"})", true, 1, std::nullopt, true },
        { "a fragment", R"({"assets":[{}],"next_batch":"/services/asset/v1/1,#x"})", true, 1, std::nullopt, true },
        { "a broken escape", R"({"assets":[{}],"next_batch":"/services/asset/v1/%zz,"})", true, 1, std::nullopt, true },
    };
    for (auto const& row : rows) {
        auto response = parser.responseWithDictionary(json(row.document));
        // A response exists when there are assets or when the next batch has something to report.
        // Empty assets with a refused batch therefore still give a response, so that the error is
        // not lost.
        ASSERT_EQ(bool(response), row.response) << row.name;
        if (!response)
            continue;
        EXPECT_EQ(response->articleDictionaries().size(), row.assets) << row.name;
        auto const& next = response->additionalArticlesRequestItem();
        // Both sides are optional strings, so an unexpected request and a missing one fail with a
        // readable address.
        EXPECT_EQ(next ? std::optional(urlOf(next)) : std::nullopt,
            row.next ? std::optional(std::string(publishBase) + *row.next) : std::nullopt)
            << row.name;
        ASSERT_EQ(bool(response->nextBatchError()), row.refused) << row.name;
        // A refusal concerns the next batch alone; the assets counted above are still delivered.
        if (row.refused) {
            EXPECT_TRUE(response->nextBatchError()->is(
                HVQArticleAPIResponseErrorDomain, HVQArticleAPIResponseErrorNextBatchRefused))
                << row.name;
            EXPECT_FALSE(next) << row.name;
        }
    }

    EXPECT_FALSE(HVQArticleAPIResponseParser(serializer).responseWithDictionary(json(R"({"assets":[{}]})")))
        << "the base reads nothing";
    // Without a serializer the assets are read as usual, but a valid next batch cannot become a
    // request.
    HVQKestovaArticleAPIResponseParser withoutSerializer(nullptr);
    auto alone
        = withoutSerializer.responseWithDictionary(json(R"({"assets":[{}],"next_batch":"/services/asset/v1/2,"})"));
    ASSERT_TRUE(alone);
    EXPECT_FALSE(alone->additionalArticlesRequestItem());
}

// The content service reads each item apart: escaped separators, slashes and
// dot segments stay inside their item, and the next batch comes back in the
// form the parser turns into the following request.
TEST_F(ArticleAPIBatchTest, TheServiceAnswersSignedBatchesItemByItemAndPagesByTen)
{
    articleapitest::ArticleAPIServer server(container.root());
    // Twelve articles are more than one page of ten, which forces the paging below.
    auto articles = server.articles(12);
    auto const& first = articles[0];
    std::string const url = std::string(*first["url"].asString());
    // The story name is worked out here by hand, from the last path segment up to its first dot,
    // so the test does not lean on requestStringFromURL.
    std::string const last = url.substr(url.rfind('/') + 1);
    std::string const story = last.substr(0, last.find('.'));

    auto apiClient = std::make_shared<HVQNetworkClient>();
    // Turns the client's asynchronous call into a blocking one: the handler fills the latch and
    // this thread waits on it. No answer is recorded as a failure and returned as null, which the
    // callers assert on.
    auto send = [&](std::shared_ptr<HVQNetworkRequestItem> const& item) {
        parsingtest::Latch<std::shared_ptr<HVQNetworkResponse const>> latch;
        apiClient->enqueueRequest(
            item, [&latch](std::shared_ptr<HVQNetworkResponse const> const& response) { latch.set(response); });
        auto response = latch.wait();
        EXPECT_TRUE(response && *response);
        return response ? *response : nullptr;
    };

    // Two names for the same article and two items that match none. Had the dots or the comma been
    // taken as path syntax, the request would have reached another address or been split into more
    // items.
    std::vector<std::string> asked { url, story, "../../cms/mobile/v5/json/ipad/latestfeed.json", "a,b" };
    auto answer = send(serializer->requestItemWithPathArray(asked));
    ASSERT_TRUE(answer);
    ASSERT_FALSE(answer->error()) << answer->error()->localizedDescription();
    HVQKestovaArticleAPIResponseParser parser(serializer);
    auto response = parser.responseWithDictionary(answer->responseObject());
    ASSERT_TRUE(response);
    ASSERT_EQ(response->articleDictionaries().size(), 2u) << "the URL and the story name name the article";
    EXPECT_EQ(response->articleDictionaries()[0]["data_id"], first["data_id"]);
    EXPECT_EQ(response->articleDictionaries()[1]["data_id"], first["data_id"]);
    // Four items fit on one page, so no further request is offered.
    EXPECT_FALSE(response->additionalArticlesRequestItem());

    // Fourteen items: the URL, twelve IDs and the story name. The first article is named three
    // times in different forms.
    std::vector<std::string> many { url };
    for (auto const& article : articles)
        many.push_back(std::to_string(article["data_id"].integerValue()));
    many.push_back(story);
    answer = send(serializer->requestItemWithPathArray(many));
    ASSERT_TRUE(answer && !answer->error());
    response = parser.responseWithDictionary(answer->responseObject());
    ASSERT_TRUE(response);
    // The first page holds the URL and the IDs of articles 0 to 8.
    EXPECT_EQ(response->articleDictionaries().size(), 10u);
    ASSERT_TRUE(response->additionalArticlesRequestItem());
    // The parser's request is sent just as it came, which tests the whole loop from the server's
    // path back to a signed request.
    answer = send(response->additionalArticlesRequestItem());
    ASSERT_TRUE(answer && !answer->error());
    response = parser.responseWithDictionary(answer->responseObject());
    ASSERT_TRUE(response);
    // The items left over are the IDs of articles 9, 10 and 11 and then the story name. Index 2 is
    // therefore article 11 and index 3 is the first article again, which shows that order is kept
    // and repeats are not merged.
    ASSERT_EQ(response->articleDictionaries().size(), 4u);
    EXPECT_EQ(response->articleDictionaries()[2]["data_id"], articles[11]["data_id"]);
    EXPECT_EQ(response->articleDictionaries()[3]["data_id"], first["data_id"]);
    EXPECT_FALSE(response->additionalArticlesRequestItem());

    auto requests = server.backend().requests();
    // One request per call to send: the mixed batch and the two pages. The client fetched no page
    // by itself.
    ASSERT_EQ(requests.size(), 3u);
    for (auto const& record : requests) {
        EXPECT_EQ(record.status, 200) << record.path;
        // The follow-up request has to carry a signature as well, not just the ones the test built
        // directly.
        EXPECT_FALSE(record.header(HVQServiceProtocol::signatureHeader).empty());
    }
}

}
