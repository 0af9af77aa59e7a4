/*
 * Downloads feeds from the demo backend and checks the requests that fetch them. In the download
 * tests a serializer turns a feed URL into a request item, the fixture's client runs it, and the
 * network response is wrapped in a feed response that yields a dictionary or an error. Expected
 * dictionaries are parsed from the backend's own content, so a feed is compared with what was
 * served. These tests call startBackend before they build a feed URL, since the URL takes the
 * backend's base address. The remaining tests inspect URLs, headers and priorities without sending
 * anything.
 */
#include "ParsingTestSupport.h"

#include "parsing/HVQNewsFeedRequestSerializer.h"
#include "parsing/HVQNewsFeedResponse.h"
#include "parsing/HVQSectionRequestItemSerializer.h"

#include "demo/ContentGenerator.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQServiceProtocol.h"

namespace {

using namespace parsingtest;
using NetworkResponse = std::shared_ptr<HVQNetworkResponse const>;

class FeedRequestTest : public ParsingTest {
protected:
    void SetUp() override
    {
        // Takes the first blog and the first ordinary section the generator lists. The homepage is
        // passed over because the priority test asks for homepage.json beside the section's file
        // and tells the two apart by file name.
        for (auto const& info : demo::ContentGenerator::sections()) {
            if (info.blog && blog.empty())
                blog = info.name;
            if (!info.blog && section.empty() && info.name != "homepage")
                section = info.name;
        }
    }

    core::URL feedURL(std::string const& file) const { return *core::URL::parse(backend->feedBaseURL() + "/" + file); }

    // Turns the client's asynchronous handler into a blocking call. Both levels of the result are
    // tested because both are dereferenced below; if either is empty the test is marked failed and
    // null comes back, so callers assert on the result before using it.
    std::shared_ptr<HVQNewsFeedResponse> download(std::shared_ptr<HVQNetworkRequestItem> const& item)
    {
        Latch<NetworkResponse> latch;
        client->enqueueRequest(item, [&latch](NetworkResponse const& response) { latch.set(response); });
        auto response = latch.wait();
        EXPECT_TRUE(response && *response);
        if (!response || !*response)
            return nullptr;
        return std::make_shared<HVQNewsFeedResponse>(**response);
    }

    // Takes the name of the plain file. A name the backend doesn't hold is reported as a failure
    // and then read as an empty dictionary, which avoids dereferencing a null text.
    core::Dictionary expectedFeed(std::string const& file) const
    {
        auto const* text = backend->content()->feed(file);
        EXPECT_TRUE(text) << file;
        return *core::Json::parse(text ? *text : "{}").value().asDictionary();
    }

    std::string section;
    std::string blog;
    HVQNewsFeedRequestSerializer serializer;
};

TEST_F(FeedRequestTest, PlainAndGzipFeedsReadIntoTheSameDictionary)
{
    startBackend();
    struct Case {
        std::string file;
        std::string served;
        bool background;
    };
    // The .json.gz row names the plain file as served, so the unpacked bytes must give the same
    // dictionary as the plain feed. The last row repeats the first through the background request
    // item.
    Case const cases[] = {
        { section + ".json", section + ".json", false },
        { section + ".json.gz", section + ".json", false },
        { "blogs/" + blog + ".json", "blogs/" + blog + ".json", false },
        { section + ".json", section + ".json", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.file + (c.background ? " in the background" : ""));
        auto item = c.background ? serializer.backgroundRequestItemForURL(feedURL(c.file))
                                 : serializer.requestItemForURL(feedURL(c.file));
        auto response = download(item);
        ASSERT_TRUE(response);
        ASSERT_FALSE(response->error()) << response->error()->localizedDescription();
        ASSERT_TRUE(response->responseDictionary());
        EXPECT_EQ(*response->responseDictionary(), expectedFeed(c.served));
    }
    // The gzip file came labelled as one, the plain feed gzip-encoded.
    auto requests = backend->requests();
    // Four downloads must make exactly four requests: a repeated request, or an answer taken from
    // a cache, would change the count.
    ASSERT_EQ(requests.size(), 4u);
    for (auto const& request : requests) {
        EXPECT_EQ(request.status, 200) << request.path << ": the access cookie was accepted";
        EXPECT_EQ(request.header("Accept-Encoding"), "gzip");
    }
}

TEST_F(FeedRequestTest, TheServerSeesTheAccessCookieForTheFeedsFolder)
{
    startBackend();
    // Set explicitly because the sprinkle header asserted below is left out when this flag is off.
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagKestovaSprinkling, true);
    for (auto const& file : { section + ".json", "blogs/" + blog + ".json" })
        ASSERT_TRUE(download(serializer.requestItemForURL(feedURL(file))));
    auto requests = backend->requests();
    ASSERT_EQ(requests.size(), 2u);
    std::string const folder = std::string(demo::dataFeedPath) + "/ipad";
    EXPECT_EQ(requests[0].path, folder + "/" + section + ".json");
    // The closing tilde matters: without it, a search for the ipad folder would also match a
    // cookie granted for ipad/blogs. The blog feed below must carry the longer folder.
    EXPECT_NE(requests[0].header("Cookie").find("~access=" + folder + "~"), std::string::npos);
    EXPECT_EQ(requests[1].path, folder + "/blogs/" + blog + ".json");
    EXPECT_NE(requests[1].header("Cookie").find("~access=" + folder + "/blogs~"), std::string::npos);
    for (auto const& request : requests) {
        EXPECT_EQ(request.status, 200);
        EXPECT_EQ(request.header(HVQServiceProtocol::sprinkleHeader), "embed");
        EXPECT_EQ(request.header(HVQServiceProtocol::deviceTypeHeader), "ipad");
        // A Cookie header separates its pairs with semicolons, so finding none means a single
        // cookie was sent.
        EXPECT_EQ(request.header("Cookie").find(';'), std::string::npos) << "only the access cookie";
    }
}

TEST_F(FeedRequestTest, HigherPrioritiesReachTheServerFirst)
{
    startBackend();
    // With one slot the held request blocks the queue, and the three that follow must wait and be
    // ordered. With more slots they could start as they arrive.
    client->operationQueue()->setMaxConcurrentOperationCount(1);
    backend->setFault(demo::Fault::Hold, "latestfeed", 1);
    Latch<bool> done;
    auto handler = [&done](NetworkResponse const&) { done.set(true); };
    client->enqueueRequest(serializer.requestItemForURL(feedURL("latestfeed.json")), handler);
    // The first request has to be at the server before the others are queued; otherwise
    // homepage.json, with priority 4, could overtake it.
    ASSERT_TRUE(backend->waitForHeldRequests(1, 30));
    // Queued with priorities -5, 0 and 4, the reverse of the expected order, so a plain first-in,
    // first-out queue would fail the test.
    client->enqueueRequest(serializer.networkRequestItemForURL(feedURL(section + ".json"), -5), handler);
    client->enqueueRequest(serializer.requestItemForURL(feedURL("blogs/" + blog + ".json")), handler);
    client->enqueueRequest(serializer.networkRequestItemForURL(feedURL("homepage.json"), 4), handler);
    backend->releaseHeldRequests();
    ASSERT_TRUE(done.waitForCount(4));
    std::vector<std::string> paths;
    for (auto const& request : backend->requests())
        paths.push_back(request.path.substr(request.path.rfind('/') + 1));
    // latestfeed.json leads because it was already running, although its priority is 0. The others
    // follow as 4, 0, -5.
    EXPECT_EQ(
        paths, (std::vector<std::string> { "latestfeed.json", "homepage.json", blog + ".json", section + ".json" }));
}

TEST_F(FeedRequestTest, TheBackendsFailuresAreFailedDownloads)
{
    struct Case {
        demo::Fault fault;
        bool gzipFile;
        std::string_view cause;
    };
    // The same fault can have two causes. A plain feed is decoded as JSON during the download, so
    // a bad body fails the download itself. A .json.gz file arrives as bytes, so InvalidJSON and
    // BadGzip show up later, as a JSON error when the feed response reads them. NotFound gives the
    // same cause for both forms.
    Case const cases[] = {
        { demo::Fault::ServerError, false, HVQNewsFeedResponseHVQDownloadResponseErrorWithData },
        { demo::Fault::NotFound, false, HVQNewsFeedResponseHVQDownloadResponseErrorWithData },
        { demo::Fault::NotFound, true, HVQNewsFeedResponseHVQDownloadResponseErrorWithData },
        { demo::Fault::Truncated, false, HVQNewsFeedResponseHVQDownloadResponseErrorWithoutData },
        { demo::Fault::InvalidJSON, false, HVQNewsFeedResponseHVQDownloadResponseErrorWithoutData },
        { demo::Fault::InvalidJSON, true, HVQNewsFeedResponseNSJSONSerializationError },
        { demo::Fault::BadGzip, false, HVQNewsFeedResponseHVQDownloadResponseErrorWithoutData },
        { demo::Fault::BadGzip, true, HVQNewsFeedResponseNSJSONSerializationError },
        { demo::Fault::DropConnection, false, HVQNewsFeedResponseHVQDownloadResponseErrorWithoutData },
    };
    startBackend();
    for (auto const& c : cases) {
        std::string const file = section + (c.gzipFile ? ".json.gz" : ".json");
        SCOPED_TRACE(std::string(demo::faultName(c.fault)) + " " + file);
        // Until cleared: the platform may try a dropped request again.
        backend->setFault(c.fault, file);
        auto response = download(serializer.requestItemForURL(feedURL(file)));
        // Cleared before the assertions, which may leave the test early, and so that the next case
        // meets its own fault alone.
        backend->clearFaults();
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->responseDictionary()) << "nothing to parse as a feed";
        ASSERT_TRUE(response->error());
        // Domain and code are the same for all these failures; the cause is told apart by the user
        // info entry checked next.
        EXPECT_TRUE(response->error()->is(HVQNewsFeedResponseErrorDomain, 1));
        EXPECT_EQ(response->error()->userInfo()[HVQNewsFeedResponseErrorKey], core::Value(c.cause));
    }
    // The same feed then downloads normally, so the failures before it left nothing behind that
    // blocks later requests.
    auto response = download(serializer.requestItemForURL(feedURL(section + ".json")));
    ASSERT_TRUE(response && response->responseDictionary());
}

TEST_F(FeedRequestTest, TheURLRequestIsAFreshGzipRequestWithOnlyTheAccessCookie)
{
    HVQNetworkSettings::setCDNCookieSecret(cdnSecret);
    // The request is built and inspected but never sent, so no server has to listen at this
    // address.
    auto const url = *core::URL::parse("http://127.0.0.1:9/cms/mobile/v5/json/ipad/world.json");
    auto request = serializer.URLRequestForURL(url);
    EXPECT_EQ(request.cachePolicy(), net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(request.timeoutInterval(), 30);
    // With automatic cookie handling off, stored cookies aren't added to the access cookie set by
    // hand.
    EXPECT_FALSE(request.HTTPShouldHandleCookies());
    EXPECT_EQ(request.valueForHTTPHeaderField("Accept-Encoding"), "gzip");
    auto const cookie = request.valueForHTTPHeaderField("Cookie").value_or("");
    // Searching backwards from index 0 can match at the start alone, which makes this a prefix
    // test.
    EXPECT_EQ(cookie.rfind("auth=expires=", 0), 0u) << cookie;
    EXPECT_EQ(request.valueForHTTPHeaderField(HVQServiceProtocol::sprinkleHeader), "embed") << "the flag is on";
    EXPECT_TRUE(request.valueForHTTPHeaderField(HVQServiceProtocol::appTypeHeader));
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagKestovaSprinkling, false);
    // The same serializer drops the header at once, so the flag is read for each request rather
    // than when the serializer is made.
    EXPECT_FALSE(serializer.URLRequestForURL(url).valueForHTTPHeaderField(HVQServiceProtocol::sprinkleHeader));

    HVQNetworkSettings::setCDNCookieSecret("");
    // The cached cookie has to go as well, or the one made earlier in this test could still be
    // attached.
    HVQCookieFactory::clearCachedCookie();
    EXPECT_FALSE(serializer.URLRequestForURL(url).valueForHTTPHeaderField("Cookie")) << "no secret, no cookie";
}

TEST_F(FeedRequestTest, TheAccessPathIsTheFeedsFolder)
{
    struct Case {
        char const* url;
        char const* path;
    };
    // A last part with a file ending is dropped, while /a/b without one is kept whole. A file at
    // the root gives an empty path rather than a slash, and the query takes no part.
    Case const cases[] = {
        { "http://h/a/b/homepage.json", "/a/b" },
        { "http://h/a/b/blogs/x.json.gz", "/a/b/blogs" },
        { "http://h/homepage.json", "" },
        { "http://h/a/b", "/a/b" },
        { "http://h/a/b.json?x=1", "/a" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(HVQNewsFeedRequestSerializer::accessPathForURL(*core::URL::parse(c.url)), c.path) << c.url;
}

TEST_F(FeedRequestTest, OnlyPriorityMinusFourUsesTheBackgroundSession)
{
    auto const url = *core::URL::parse("http://127.0.0.1:9/cms/mobile/v5/json/ipad/world.json");
    // The neighbours -5 and -3 are included to show that the background session hangs on the exact
    // value -4, not on a range of low priorities.
    for (std::int64_t priority : { -8, -5, -4, -3, 0, 4 }) {
        auto item = serializer.networkRequestItemForURL(url, priority);
        EXPECT_EQ(item->priority(), priority);
        EXPECT_EQ(item->usesBackgroundSession(), priority == -4) << priority;
    }
    EXPECT_EQ(serializer.requestItemForURL(url)->priority(), 0);
    EXPECT_FALSE(serializer.requestItemForURL(url)->usesBackgroundSession());
    EXPECT_TRUE(serializer.backgroundRequestItemForURL(url)->usesBackgroundSession());

    auto json = std::dynamic_pointer_cast<HVQJSONResponseDeserializer const>(
        serializer.requestItemForURL(url)->responseDeserializer());
    ASSERT_TRUE(json) << "a JSON feed is decoded as JSON";
    EXPECT_EQ(json->expectedRootObjectClass(), core::Value::Type::Dictionary);
    auto gz
        = serializer.requestItemForURL(*core::URL::parse("http://127.0.0.1:9/x/world.json.gz"))->responseDeserializer();
    ASSERT_TRUE(gz);
    // The failed cast is the point here: the bytes are passed on as they are, and the feed
    // response unpacks and parses them.
    EXPECT_FALSE(std::dynamic_pointer_cast<HVQJSONResponseDeserializer const>(gz)) << "a gzip file comes as bytes";
}

TEST_F(FeedRequestTest, SectionDownloadItemsUseTheFixedMobilePath)
{
    // The device type chooses the folder, ipad for a tablet and iphone for a phone, so it's fixed
    // before URLs are compared.
    HVQRouter::setRouterDeviceType(HVQRouter::Tablet);
    auto world = std::make_shared<HVQSectionMetadata>();
    world->setUniqueFeedName("world");
    auto bits = std::make_shared<HVQSectionMetadata>();
    bits->setUniqueFeedName("bits");
    bits->setBlogSection(true);
    HVQSectionRequestItemSerializer sections;
    std::string const base = HVQSectionRequestItemSerializer::baseURLString();
    EXPECT_EQ(base.rfind("http://", 0), 0u);
    EXPECT_TRUE(base.ends_with("/cms/mobile/v5/json"));
    // The chosen environment does not move it.
    HVQNewsRouter::setKestovaEnvironment(HVQNewsRouter::KestovaStaging);
    EXPECT_EQ(HVQSectionRequestItemSerializer::baseURLString(), base);
    auto items = sections.requestItemsForMetadataArray({ world, nullptr, bits });
    // Three entries give two items: the null one is skipped and the rest keep their order. The
    // blog section gets an extra blogs folder in its URL.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->URL().absoluteString(), base + "/ipad/world.json");
    EXPECT_EQ(items[1]->URL().absoluteString(), base + "/ipad/blogs/bits.json");
    EXPECT_EQ(items[0]->priority(), 0);
    EXPECT_TRUE(sections.requestItemsForMetadataArray({}).empty());
    HVQRouter::setRouterDeviceType(HVQRouter::Phone);
    EXPECT_EQ(sections.sectionURLForSectionMetadata(*world)->absoluteString(), base + "/iphone/world.json");
}

}
