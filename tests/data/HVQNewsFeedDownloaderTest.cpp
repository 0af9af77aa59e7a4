/*
 * Covers the path of a news feed download: building request URLs from the current feed base,
 * ranking the requests, matching answers to them, and recording background requests so that they
 * survive a relaunch. A second part covers how the feed base itself is found by asking a locator
 * service. The first tests use hand-made requests and answers, while the two derived fixtures add
 * a demo backend and a small locator server. The feed base lives in the defaults, so most tests
 * save one before they ask for a URL. Completions can arrive on other threads, hence the signals
 * and locks.
 */
#include "data/HVQNewsFeedDownloader.h"

#include "config/HVQDefaults.h"
#include "config/HVQNewsRouter.h"
#include "config/HVQRouter.h"
#include "demo/Backend.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "model/HVQSectionMetadata.h"
#include "network/NetworkTestSupport.h"

#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/URLError.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// No URL is passed in, because a request derives its own from the section and the feed base. The
// blog flag alone decides whether the URL gets the "blogs" folder.
std::shared_ptr<HVQNewsFeedRequest> requestFor(std::string feedName, bool blog = false)
{
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName(std::move(feedName));
    section->setSectionIsBlog(blog);
    return std::make_shared<HVQNewsFeedRequest>(section, std::make_shared<HVQSectionMetadata>());
}

// Only the URL of this answer matters for matching, so headers and content stay empty. The text
// must be a valid URL, as the parse result is dereferenced unchecked.
std::shared_ptr<HVQNetworkResponse const> answerFor(std::string const& URL)
{
    return std::make_shared<HVQNetworkResponse>(
        std::make_shared<net::HTTPURLResponse>(*core::URL::parse(URL), 200, "HTTP/1.1", net::HTTPHeaders()),
        core::Value(), std::nullopt);
}

// Looks at the raw defaults entry rather than at a downloader, which separates what has been
// written from what is merely held in memory.
bool hasStoredList()
{
    return !core::UserDefaults::standard()
                .objectForKey(HVQNewsFeedDownloaderBackgroundFeedRequestsDefaultsKey)
                .isNull();
}

class HVQNewsFeedDownloaderTest : public networktest::NetworkTest {
protected:
    HVQNewsFeedDownloaderTest() { client = std::make_shared<HVQNetworkClient>(); }
    // The model hook, the router and the bundle path are shared by the whole process and are
    // changed by some of these tests or by the derived fixtures, so they are put back here for all
    // of them.
    ~HVQNewsFeedDownloaderTest() override
    {
        HVQModelHooks::resetForTesting();
        HVQRouter::resetForTesting();
        core::Bundle::resetForTesting();
    }
    std::shared_ptr<HVQNetworkClient> client;
};

TEST_F(HVQNewsFeedDownloaderTest, RequestURLsFollowTheCurrentFeedBaseWithBlogsInTheirFolder)
{
    HVQDefaults::saveFeedBaseURL("https://content.hovaquin.example/cms/mobile/v5/json/ipad");
    auto section = requestFor("world");
    auto blog = requestFor("fieldnotes", true);
    EXPECT_EQ(section->URL()->absoluteString(), "https://content.hovaquin.example/cms/mobile/v5/json/ipad/world.json");
    EXPECT_EQ(blog->URL()->absoluteString(),
        "https://content.hovaquin.example/cms/mobile/v5/json/ipad/blogs/fieldnotes.json");
    EXPECT_NE(section->description().find(", world"), std::string::npos);
    EXPECT_EQ(HVQNewsFeedDownloader::latestFeedURL(),
        "https://content.hovaquin.example/cms/mobile/v5/json/ipad/latestfeed.json");

    // The requests were created under the old base, yet they follow the new one, so a URL is
    // worked out when asked for and not kept. The trailing slash of the base must not lead to a
    // double slash either.
    HVQDefaults::saveFeedBaseURL("https://content.staging.hovaquin.example/other/");
    EXPECT_EQ(section->URL()->absoluteString(), "https://content.staging.hovaquin.example/other/world.json");
    // A request without a section has nothing to name a feed with and so gives no URL.
    EXPECT_FALSE(HVQNewsFeedRequest().URL());
}

TEST_F(HVQNewsFeedDownloaderTest, ALoneRequestOrTheTopNewsSectionRunsFirst)
{
    HVQDefaults::saveFeedBaseURL("https://content.hovaquin.example/feeds");
    for (bool background : { false, true }) {
        SCOPED_TRACE(background ? "background" : "foreground");
        auto downloader = background ? HVQNewsFeedDownloader::backgroundFeedDownloaderWithNetworkClient(client)
                                     : HVQNewsFeedDownloader::feedDownloaderWithNetworkClient(client);
        EXPECT_EQ(downloader->supportsBackgroundDownloads(), background);
        // A request on its own gets priority 4 whatever its section, since there is nothing else
        // that could go before it.
        auto lone = downloader->networkRequestItemsFromFeedRequests({ requestFor("world") });
        ASSERT_EQ(lone.size(), 1u);
        EXPECT_EQ(lone[0]->priority(), 4);

        // Among several, only the top-news section gets 4 and the others get 0. Its place in the
        // middle shows that the name decides and not the position, and the items keep the order of
        // the requests.
        auto items = downloader->networkRequestItemsFromFeedRequests(
            { requestFor("world"), requestFor(std::string(HVQTopNewsFeedName)), requestFor("sports") });
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0]->priority(), 0);
        EXPECT_EQ(items[1]->priority(), 4);
        EXPECT_EQ(items[2]->priority(), 0);
        EXPECT_EQ(
            items[1]->URLRequest().URL().absoluteString(), "https://content.hovaquin.example/feeds/homepage.json");
        for (auto const& item : items)
            EXPECT_EQ(item->usesBackgroundSession(), background);
    }
    // The international edition has a top-news section of its own.
    HVQModelHooks::install([&](HVQModelHooks& model) { model.currentEdition = [] { return 1; }; });
    auto downloader = HVQNewsFeedDownloader::feedDownloaderWithNetworkClient(client);
    // Under edition 1 the ordinary top-news feed falls back to 0 and the international one takes
    // the 4. The top section therefore depends on the edition at the time of the call.
    auto items = downloader->networkRequestItemsFromFeedRequests(
        { requestFor(std::string(HVQTopNewsFeedName)), requestFor(std::string(HVQInternationalTopNewsFeedName)) });
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->priority(), 0);
    EXPECT_EQ(items[1]->priority(), 4);
}

TEST_F(HVQNewsFeedDownloaderTest, AnswersAreMatchedToTheRequestOfTheirWholeURL)
{
    std::string base = "https://content.hovaquin.example/feeds";
    HVQDefaults::saveFeedBaseURL(base);
    auto home = requestFor("homepage");
    auto section = requestFor("world");
    auto blog = requestFor("world", true);
    auto twin = requestFor("world");
    // The list holds three requests with the feed name "world". Section and twin share one URL, so
    // the earlier one must win, while the blog differs by its folder.
    HVQNewsFeedDownloader::Requests requests { home, section, blog, twin };

    struct Case {
        std::string URL;
        std::shared_ptr<HVQNewsFeedRequest> expected;
    };
    // An added ".gz" is ignored in the comparison, so "homepage.json.gz" finds the same request as
    // "homepage.json". The last case has the right path on the wrong host and must find nothing,
    // because a comparison of file names alone would accept it.
    for (auto const& [URL, expected] : {
             Case { base + "/homepage.json.gz", home },
             Case { base + "/homepage.json", home },
             Case { base + "/world.json", section },
             // A blog of the same feed name never takes the section's answer, nor the reverse.
             Case { base + "/blogs/world.json", blog },
             Case { base + "/blogs/world.json.gz", blog },
             Case { base + "/sports.json", nullptr },
             Case { "https://elsewhere.example/feeds/world.json", nullptr },
         }) {
        SCOPED_TRACE(URL);
        EXPECT_EQ(HVQNewsFeedDownloader::originalFeedRequestForNetworkResponse(*answerFor(URL), requests), expected);
    }
    // A failed load is matched through the failing URL its error names.
    HVQNetworkResponse failed(nullptr, core::Value(),
        core::Error(std::string(net::URLErrorDomain), net::URLError::TimedOut, {},
            core::Value::dictionary(
                { { std::string(net::URLErrorFailingURLStringErrorKey), core::Value(base + "/blogs/world.json") } })));
    EXPECT_EQ(HVQNewsFeedDownloader::originalFeedRequestForNetworkResponse(failed, requests), blog);
    // Neither a response nor an error leaves nothing to match by, and the result is null rather
    // than a guess.
    EXPECT_EQ(HVQNewsFeedDownloader::originalFeedRequestForNetworkResponse(
                  HVQNetworkResponse(nullptr, core::Value(), std::nullopt), requests),
        nullptr);
}

TEST_F(HVQNewsFeedDownloaderTest, TheBackgroundDownloaderKeepsOneEntryPerURLAcrossRelaunches)
{
    HVQDefaults::saveFeedBaseURL("https://content.hovaquin.example/feeds");
    auto downloader = HVQNewsFeedDownloader::backgroundFeedDownloaderWithNetworkClient(client);
    EXPECT_FALSE(downloader->hasBackgroundFeedRequests());
    // One operation at a time means that changes to the list run one after another and can't
    // overwrite each other.
    EXPECT_EQ(downloader->backgroundFeedRequestQueue()->maxConcurrentOperationCount(), 1);
    auto first = requestFor("world");
    auto again = requestFor("world");
    auto blog = requestFor("fieldnotes", true);
    // The first two requests have the same URL and so share one entry. The later one replaces the
    // earlier, which leaves two entries for three requests.
    downloader->addBackgroundRequestsToBackgroundQueue({ first, again, blog });
    // The list is changed by operations on this queue, so reading it before they have finished
    // could miss entries.
    downloader->backgroundFeedRequestQueue()->waitUntilAllOperationsAreFinished();

    auto list = downloader->backgroundFeedRequests();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list["https://content.hovaquin.example/feeds/world.json"], again);
    EXPECT_EQ(list["https://content.hovaquin.example/feeds/blogs/fieldnotes.json"], blog);
    EXPECT_TRUE(downloader->hasBackgroundFeedRequests());

    // An equal list writes nothing.
    core::UserDefaults::standard().remove(HVQNewsFeedDownloaderBackgroundFeedRequestsDefaultsKey);
    // The stored copy was deleted behind the downloader's back just before. If setting an equal
    // list wrote anything, the entry would be there again.
    downloader->setBackgroundFeedRequests(list);
    EXPECT_FALSE(hasStoredList());
    auto changed = list;
    changed.erase("https://content.hovaquin.example/feeds/world.json");
    // Setting a list with one entry less and then the full one makes two real changes, so this
    // time the stored copy must come back.
    downloader->setBackgroundFeedRequests(changed);
    downloader->setBackgroundFeedRequests(list);
    EXPECT_TRUE(hasStoredList());

    // A relaunch reads the list back, with the sections and their records.
    auto relaunched = HVQNewsFeedDownloader::backgroundFeedDownloaderWithNetworkClient(client);
    auto read = relaunched->backgroundFeedRequests();
    ASSERT_EQ(read.size(), 2u);
    auto const& readBlog = read["https://content.hovaquin.example/feeds/blogs/fieldnotes.json"];
    // Indexing with a key that isn't in the map yields a null request, so the pointer is tested
    // before the section behind it is used.
    ASSERT_TRUE(readBlog && readBlog->section());
    EXPECT_EQ(readBlog->section()->uniqueFeedName(), "fieldnotes");
    EXPECT_TRUE(readBlog->section()->isBlog());
    EXPECT_TRUE(readBlog->sectionMetadata());

    // The foreground downloader removes the stored list and never records.
    auto foreground = HVQNewsFeedDownloader::feedDownloaderWithNetworkClient(client);
    EXPECT_FALSE(hasStoredList());
    // A request given to a foreground downloader is dropped, even after its queue has finished.
    // Otherwise downloads that end with the app would be taken for pending ones later.
    foreground->addBackgroundRequestsToBackgroundQueue({ first });
    foreground->backgroundFeedRequestQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(foreground->hasBackgroundFeedRequests());

    // A stored list that cannot be read is dropped, not fatal.
    core::UserDefaults::standard().set(HVQNewsFeedDownloaderBackgroundFeedRequestsDefaultsKey,
        core::Value(core::Data { 'b', 'p', 'l', 'i', 's', 't' }));
    // The stored data has only the letters that open a binary property list and nothing after
    // them. Reading it must fail quietly and leave a downloader with an empty list.
    EXPECT_FALSE(HVQNewsFeedDownloader::backgroundFeedDownloaderWithNetworkClient(client)->hasBackgroundFeedRequests());
}

TEST_F(HVQNewsFeedDownloaderTest, CancellingStopsListUpdatesThatHaveNotRunYet)
{
    HVQDefaults::saveFeedBaseURL("https://content.hovaquin.example/feeds");
    auto downloader = HVQNewsFeedDownloader::backgroundFeedDownloaderWithNetworkClient(client);
    // With the queue suspended, the update is added but can't start, which gives the cancellation
    // a certain moment to act. On a running queue the update might already be done.
    downloader->backgroundFeedRequestQueue()->setSuspended(true);
    downloader->addBackgroundRequestsToBackgroundQueue({ requestFor("world") });
    downloader->cancelAllBackgroundFeedRequests();
    // The queue is resumed before the wait so that it can work off the cancelled update. The list
    // must still be empty afterwards.
    downloader->backgroundFeedRequestQueue()->setSuspended(false);
    downloader->backgroundFeedRequestQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(downloader->hasBackgroundFeedRequests());
}

class FeedDownloadsFromTheBackend : public HVQNewsFeedDownloaderTest {
protected:
    FeedDownloadsFromTheBackend()
    {
        demo::Backend::Options options;
        options.requestLogger = [](demo::RequestRecord const&) {};
        backend = std::make_unique<demo::Backend>(options);
        EXPECT_TRUE(backend->start());
        // Requests created in these tests now point at the local backend, because their URLs
        // follow the saved base.
        HVQDefaults::saveFeedBaseURL(backend->feedBaseURL());
        // Picks the first blog and the first section from what the backend serves.
        // "blogs/fieldnotes.json" has 21 characters; less 6 for the folder and 5 for the ending,
        // the 10 of "fieldnotes" remain. "latestfeed.json" is passed over, as it isn't the feed of
        // a section.
        for (auto const& [name, bytes] : backend->content()->feeds) {
            if (name.starts_with("blogs/") && blogName.empty())
                blogName = name.substr(6, name.size() - 6 - 5);
            else if (!name.starts_with("blogs/") && name != "latestfeed.json" && sectionName.empty())
                sectionName = name.substr(0, name.size() - 5);
        }
    }
    ~FeedDownloadsFromTheBackend() override { backend->stop(); }

    std::unique_ptr<demo::Backend> backend;
    std::string sectionName;
    std::string blogName;
};

TEST_F(FeedDownloadsFromTheBackend, EveryAnswerReachesItsRequestAlsoAFailedOne)
{
    ASSERT_FALSE(sectionName.empty());
    ASSERT_FALSE(blogName.empty());
    // The fault is limited to the blog's path, so the section in the same batch still succeeds. It
    // has to be set before the download starts.
    backend->setFault(demo::Fault::ServerError, "/" + blogName + ".json");
    auto downloader = HVQNewsFeedDownloader::feedDownloaderWithNetworkClient(client);
    auto section = requestFor(sectionName);
    auto blog = requestFor(blogName, true);
    // The backend has no such feed, so this request fails in another way than the blog, whose feed
    // exists but answers with a server error.
    auto missing = requestFor("no-such-section");

    // Guards the two lists below, which are filled by callbacks running off the main thread and
    // read by the test.
    std::mutex mutex;
    HVQNewsFeedDownloader::Responses perAnswer;
    HVQNewsFeedDownloader::Responses all;
    networktest::Signal done;
    downloader->downloadSections(
        { section, blog, missing },
        [&](std::shared_ptr<HVQNewsFeedResponse> const& response) {
            std::lock_guard lock(mutex);
            perAnswer.push_back(response);
        },
        [&](HVQNewsFeedDownloader::Responses const& responses, core::Error const* error) {
            std::lock_guard lock(mutex);
            // Two of the three downloads fail, and yet there is no error for the batch. Each
            // failure is carried by its own response.
            EXPECT_EQ(error, nullptr);
            EXPECT_FALSE(core::RunLoop::isMainThread());
            all = responses;
            // Fired last, after the list has been stored, so that the waiting test can't find it
            // empty.
            done.fire();
        });
    ASSERT_TRUE(done.waitFor(1, 60));
    std::lock_guard lock(mutex);
    ASSERT_EQ(perAnswer.size(), 3u);
    ASSERT_EQ(all.size(), 3u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The same answers, in the order they arrived, each wrapped again.
        EXPECT_EQ(all[i]->originalRequest(), perAnswer[i]->originalRequest());
        // The final list holds new response objects for the same requests, so callers should
        // compare the original requests and not the response pointers.
        EXPECT_NE(all[i], perAnswer[i]);
    }
    for (auto const& response : all) {
        ASSERT_TRUE(response->originalRequest());
        if (response->originalRequest() == section) {
            EXPECT_TRUE(response->responseDictionary());
            EXPECT_EQ(response->error(), nullptr);
        } else {
            // A failed answer has an error and no dictionary, a successful one the reverse. Both
            // still name the request they belong to, which is what lets a caller mark the right
            // section as failed.
            EXPECT_FALSE(response->responseDictionary());
            EXPECT_NE(response->error(), nullptr);
        }
    }
    EXPECT_FALSE(downloader->hasBackgroundFeedRequests());
}

TEST_F(FeedDownloadsFromTheBackend, OneSectionAnswersWithItsRequest)
{
    auto downloader = HVQNewsFeedDownloader::backgroundFeedDownloaderWithNetworkClient(client);
    auto blog = requestFor(blogName, true);
    // Nothing happens without a completion.
    downloader->downloadSection(blog, {});
    networktest::Signal done;
    std::shared_ptr<HVQNewsFeedResponse> answer;
    downloader->downloadSection(blog, [&](std::shared_ptr<HVQNewsFeedResponse> const& response) {
        answer = response;
        done.fire();
    });
    ASSERT_TRUE(done.waitFor(1, 60));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->originalRequest(), blog);
    downloader->backgroundFeedRequestQueue()->waitUntilAllOperationsAreFinished();
    // The background downloader recorded the request under its URL, and the entry is still there
    // after the answer has been delivered.
    EXPECT_EQ(downloader->backgroundFeedRequests().count(blog->URL()->absoluteString()), 1u);
    std::size_t blogRequests = 0;
    for (auto const& record : backend->requests())
        blogRequests += record.path.ends_with("/blogs/" + blogName + ".json") ? 1 : 0;
    EXPECT_EQ(blogRequests, 1u);
}

// The feed locator: a server of the test's own, named by the endpoint table.
class FeedLocator : public HVQNewsFeedDownloaderTest {
protected:
    // Starts with the route and then makes the app find it: the bundled endpoint table is read,
    // its locator address is exchanged for the local server's, and the result is saved in the
    // test's own folder. The bundle is pointed there before the router is reset, so what the
    // router reads afterwards comes from the changed table.
    FeedLocator()
    {
        server.server.Get("/locator", [this](httplib::Request const&, httplib::Response& res) {
            // The server handles requests on a thread of its own while the test changes status and
            // body between them, so both sides take the lock.
            std::lock_guard lock(mutex);
            res.status = status;
            res.set_content(body, "text/plain");
        });
        std::string plist = *core::readFile(std::string(HVQ_RESOURCES_DIR) + "/HVQEndpoints.plist");
        std::string production = "https://locator.hovaquin.example/mobile/v5/feedlocation</string>";
        // Searching for the address together with its closing tag finds it only where it ends the
        // entry. A longer address that begins the same way is left alone.
        auto at = plist.find(production);
        EXPECT_NE(at, std::string::npos);
        plist.replace(at, production.size(), server.url("/locator") + "</string>");
        EXPECT_TRUE(core::writeFileAtomically(container.root() + "/HVQEndpoints.plist", plist));
        core::Bundle::setResourcePathForTesting(container.root());
        HVQRouter::resetForTesting();
    }
    void answer(int newStatus, std::string newBody)
    {
        // Status and body change under one lock, so a request can't be given the new status with
        // the old body.
        std::lock_guard lock(mutex);
        status = newStatus;
        body = std::move(newBody);
    }
    // Returns whether the feed base changed, or nothing if no answer came in time. A timeout is
    // thus not mistaken for "unchanged".
    std::optional<bool> update()
    {
        networktest::Signal done;
        std::optional<bool> changed;
        HVQNewsFeedDownloader::feedDownloaderWithNetworkClient(client)->updateFeedsBaseURL([&](bool didChange) {
            // Stored before the signal fires, so the value is in place when the waiting side reads
            // it.
            changed = didChange;
            done.fire();
        });
        if (!done.waitFor(1, 60))
            return std::nullopt;
        return changed;
    }

    networktest::LoopbackServer server;
    std::mutex mutex;
    int status = 200;
    std::string body;
};

TEST_F(FeedLocator, TakesOnlyAnswersOnTheContentServiceOrTheDevelopmentFeed)
{
    // With any other setting the locator wouldn't be asked, and the cases below would test
    // nothing.
    ASSERT_TRUE(HVQNewsFeedDownloader::shouldLocateFeed());
    std::string stored = "https://content.hovaquin.example/cms/mobile/v5/json/ipad";
    struct Case {
        std::string name;
        int status;
        std::string body;
        std::string expected;
        bool changed;
    };
    std::string localBase = server.url("/cms/mobile/v5/json/ipad");
    // The cases run in order and each starts from the base the one before it left. The first is
    // accepted after its surrounding blanks and line end are trimmed, and the refused answers then
    // keep that base. The 404 switches to the section list's base and reports a change; the 500
    // leads to the same base, which is already set by then, and so reports none.
    std::vector<Case> cases {
        { "a new base", 200, "  https://content.staging.hovaquin.example/feeds/v6\r\n",
            "https://content.staging.hovaquin.example/feeds/v6", true },
        { "the same base again", 200, "https://content.staging.hovaquin.example/feeds/v6",
            "https://content.staging.hovaquin.example/feeds/v6", false },
        { "a body that is no URL", 200, "<html>maintenance</html>", "https://content.staging.hovaquin.example/feeds/v6",
            false },
        { "an empty body", 200, " \n", "https://content.staging.hovaquin.example/feeds/v6", false },
        // Hosts outside the content service never become the feed base.
        { "another host", 200, "https://feeds.elsewhere.example/json",
            "https://content.staging.hovaquin.example/feeds/v6", false },
        { "plain http on a content host", 200, "http://content.hovaquin.example/json",
            "https://content.staging.hovaquin.example/feeds/v6", false },
        { "a loopback address", 200, localBase, "https://content.staging.hovaquin.example/feeds/v6", false },
        { "not found", 404, "", HVQNewsRouter::feedsURLString(), true },
        { "a server error", 500, "https://content.staging.hovaquin.example/x", HVQNewsRouter::feedsURLString(), false },
    };
    HVQDefaults::saveFeedBaseURL(stored);
    for (auto const& test : cases) {
        SCOPED_TRACE(test.name);
        answer(test.status, test.body);
        EXPECT_EQ(update(), std::optional<bool>(test.changed));
        EXPECT_EQ(HVQDefaults::feedBaseURL(), std::optional<std::string>(test.expected));
    }

    // With a development feed URL set, its scheme and host are allowed too.
    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(server.url("")));
    // The very answer refused above as a loopback address is accepted now. Nothing but the
    // development setting has changed in between.
    answer(200, localBase);
    EXPECT_EQ(update(), std::optional<bool>(true));
    EXPECT_EQ(HVQDefaults::feedBaseURL(), std::optional<std::string>(localBase));
}

TEST_F(FeedLocator, AFailedRequestFallsBackToTheSectionListsBase)
{
    HVQDefaults::saveFeedBaseURL("https://content.staging.hovaquin.example/feeds/v6");
    // With the server gone, the request fails without any response. The result is the same as for
    // a 404: the base moves from staging to the section list's address, which counts as a change.
    server.stop();
    EXPECT_EQ(update(), std::optional<bool>(true));
    EXPECT_EQ(HVQDefaults::feedBaseURL(), std::optional<std::string>(HVQNewsRouter::feedsURLString()));
}

TEST_F(FeedLocator, OtherEnvironmentsTakeTheSectionListsBaseWithoutAsking)
{
    HVQNewsRouter::setKestovaEnvironment(HVQNewsRouter::KestovaStaging);
    EXPECT_FALSE(HVQNewsFeedDownloader::shouldLocateFeed());
    // This answer would be accepted if the locator were asked, so the base would show it if a
    // request went out after all.
    answer(200, "https://content.hovaquin.example/never");
    auto downloader = HVQNewsFeedDownloader::feedDownloaderWithNetworkClient(client);
    std::optional<bool> changed;
    downloader->updateFeedsBaseURL([&](bool didChange) { changed = didChange; });
    // Without the locator the block has run before the call returns.
    EXPECT_EQ(changed, std::optional<bool>(true));
    EXPECT_EQ(HVQDefaults::feedBaseURL(), std::optional<std::string>(HVQNewsRouter::feedsURLString()));
    EXPECT_NE(HVQNewsRouter::feedsURLString().find("staging"), std::string::npos);
    // The base already has the value this call would set, so the second call reports no change.
    downloader->updateFeedsBaseURL([&](bool didChange) { changed = didChange; });
    EXPECT_EQ(changed, std::optional<bool>(false));

    HVQNewsRouter::setKestovaEnvironment(HVQNewsRouter::KestovaProduction);
    // Production is restored first, so the custom feed type alone is what turns the locator off
    // here.
    HVQRouter::setCustomFeedURLWithType(408);
    EXPECT_FALSE(HVQNewsFeedDownloader::shouldLocateFeed());
}

}
