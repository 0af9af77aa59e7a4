/*
 * Drives the store's end-of-update steps directly: the tests call its closing, cleaning and
 * network callbacks themselves and read the outcome from the fixture's recorder. Today completions
 * can be held in the recorder and the reading list reports its end by notification, so a test
 * chooses the order in which the two arrive. Other tests cover the images cleaning must keep, the
 * matching of background answers to pending requests, and the switch between the two feed
 * downloaders. Cases in one loop share a store, so the recorder is cleared or the rows are ordered
 * with that in mind.
 */
#include "UpdateTestSupport.h"

#include "data/HVQMediaLoader.h"
#include "data/HVQNewsFeedRequest.h"
#include "demo/ContentGenerator.h"
#include "model/HVQImage.h"
#include "model/HVQSectionMetadata.h"

#include "platform/net/URLSessionConfiguration.h"

using namespace hvq::testing;

namespace {

class DataManagerEndOfUpdateTest : public UpdateTestBase {
protected:
    // The top news of the U.S. edition, so there is Today data to write.
    void addTopNews() { store()->addSectionToInternalSections(makeSection("homepage", 2)); }

    // The notification is queued for the main loop, so the loop runs until idle before the caller
    // looks at the result.
    void postReadingListDone()
    {
        core::postNotificationOnMainQueue(HVQSavedSectionUpdateDidFinishNotification);
        core::RunLoop::main().runUntilIdle();
    }

    // Lets the held Today writes complete. The list is swapped out under the lock and run after it
    // is released, so a completion that leads back into the recorder does not meet a mutex this
    // thread holds. The swap also empties the list: a second call runs nothing twice.
    void releaseToday()
    {
        std::vector<std::function<void()>> held;
        {
            std::lock_guard lock(recorder.mutex);
            held.swap(recorder.heldToday);
        }
        for (auto const& completion : held)
            completion();
    }

    bool posted(std::string_view name)
    {
        auto events = notificationsSoFar();
        return std::find(events.begin(), events.end(), std::string(name)) != events.end();
    }
};

enum class Item { ReadingList, Today };

// One way to close an update. The awaited items double as the script the loop plays. Whether Today
// is written is a separate field, because a write need not be awaited: "nothing to do, logged in"
// expects one write but waits for the reading list alone.
struct CloseCase {
    char const* name;
    int status;
    bool loggedIn;
    HVQApplicationState state;
    bool readingListInBackground;
    // What the close must wait for, in the order it arrives; none: it finishes at once.
    std::vector<Item> awaited;
    bool expectToday;
};

}

TEST_F(DataManagerEndOfUpdateTest, TheCloseWaitsForExactlyTheWorkItStarted)
{
    // In these rows Today is awaited whenever the status is 6. The reading list is awaited only
    // for a logged-in reader, and in the background only with the switch on. Status 5 with nobody
    // logged in awaits nothing and writes nothing.
    CloseCase const cases[] = {
        { "nothing to do, nobody logged in", 5, false, HVQApplicationState::Active, true, {}, false },
        { "completed, nobody logged in", 6, false, HVQApplicationState::Active, true, { Item::Today }, true },
        { "completed, logged in, list first", 6, true, HVQApplicationState::Active, true,
            { Item::ReadingList, Item::Today }, true },
        { "completed, logged in, Today first", 6, true, HVQApplicationState::Active, true,
            { Item::Today, Item::ReadingList }, true },
        { "nothing to do, logged in", 5, true, HVQApplicationState::Active, true, { Item::ReadingList }, true },
        { "background with the list switch off", 6, true, HVQApplicationState::Background, false, { Item::Today },
            true },
        { "background with the list switch on", 6, true, HVQApplicationState::Background, true,
            { Item::Today, Item::ReadingList }, true },
        { "inactive, nobody logged in", 6, false, HVQApplicationState::Inactive, true, { Item::Today }, true },
    };
    emptyStore();
    addTopNews();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // All rows run against one store and one recorder, so the counters start again from
            // zero. Held completions are not cleared here; the release at the end of each round
            // has already emptied them.
            std::lock_guard lock(recorder.mutex);
            recorder.statuses.clear();
            recorder.notifications.clear();
            recorder.cleaned.clear();
            recorder.readingListUpdates = 0;
            recorder.todayWrites = 0;
            recorder.holdToday = true;
        }
        recorder.loggedIn = c.loggedIn;
        recorder.state = c.state;
        core::UserDefaults::standard().set(
            HVQDefaultsUpdateReadingListInBackgroundKey, core::Value(c.readingListInBackground));

        store()->allSectionsParsedWithStatus(c.status);
        core::RunLoop::main().runUntilIdle();
        // Checked before any awaited item arrives: the loading notification does not depend on the
        // close being finished. Only the active state posts it; inactive counts like background
        // here.
        EXPECT_EQ(posted(HVQSectionsDidFinishLoadingNotification), c.state == HVQApplicationState::Active);
        bool waitsForList = std::find(c.awaited.begin(), c.awaited.end(), Item::ReadingList) != c.awaited.end();
        EXPECT_EQ(recorder.readingListUpdates, waitsForList ? 1 : 0);
        EXPECT_EQ(recorder.todayWrites, c.expectToday ? 1 : 0);
        for (auto item : c.awaited) {
            // Runs before each item is delivered. With two awaited items the second pass shows
            // that the first alone did not finish the close, whichever of them came first.
            EXPECT_TRUE(recorder.statusesSoFar().empty()) << "finished before everything it waits for came";
            if (item == Item::ReadingList)
                postReadingListDone();
            else
                releaseToday();
        }
        // Today data that is not awaited may still complete; it changes nothing.
        releaseToday();
        // One status, one cleaning and no block left: the extra release above must not finish the
        // close a second time.
        EXPECT_EQ(recorder.statusesSoFar(), std::vector<int> { c.status });
        EXPECT_EQ(recorder.cleaned.size(), 1u);
        EXPECT_FALSE(store()->hasUpdateFinishedCompletionBlock());
    }
}

TEST_F(DataManagerEndOfUpdateTest, ASecondCloseReplacesTheFirstAndAStrayListNotificationDoesNothing)
{
    emptyStore();
    addTopNews();
    recorder.holdToday = true;
    // This close stays open because its Today completion is held, which is what gives the second
    // close something to replace.
    store()->allSectionsParsedWithStatus(HVQUpdateStatusCompleted);
    EXPECT_TRUE(store()->hasUpdateFinishedCompletionBlock());
    store()->allSectionsParsedWithStatus(HVQUpdateStatusNothingToUpdate);
    // The first close's Today data comes late: the first is never finished.
    releaseToday();
    EXPECT_EQ(recorder.statusesSoFar(), std::vector<int> { HVQUpdateStatusNothingToUpdate });

    // No close is pending now, so the notification must add no status. The reading list is also
    // the one section the recorder has seen parsed in this test.
    postReadingListDone();
    EXPECT_EQ(recorder.statusesSoFar(), std::vector<int> { HVQUpdateStatusNothingToUpdate });
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.parsed, std::vector<std::string> { "reading-list" });
}

TEST_F(DataManagerEndOfUpdateTest, ImagesToKeepNameEachURLOnceAndSearchResultsAreMerged)
{
    emptyStore();
    auto image = [](std::string url) {
        auto picture = std::make_shared<HVQImage>();
        picture->setUrl(std::move(url));
        return picture;
    };
    auto section = makeSection("world", 2);
    auto articles = section->articleSet();
    auto shared = image("http://127.0.0.1:1/images/1/jumbo.jpg");
    articles[0]->setPromotionalMedia3x2Image(shared);
    articles[1]->setPromotionalMedia3x2Image(shared);
    articles[1]->setPromotionalMediaSquareThumbnail(image("http://127.0.0.1:1/images/2/square320.jpg"));
    // An image without a URL has no file name to keep. Of the four assignments, two share one
    // image and this one is empty, which leaves two entries.
    articles[0]->setPromotionalMediaLargeImage(image(""));
    store()->addSectionToInternalSections(section);

    auto keep = store()->getImagesInFeeds();
    EXPECT_EQ(keep.size(), 2u);
    EXPECT_EQ(keep[HVQMediaLoader::fileNameForURLString(shared->url())], core::Value(true));
    EXPECT_TRUE(keep.contains("http127.0.0.11images2square320.jpg"));

    recorder.mediaToKeep.set("searchresult.jpg", core::Value(true));
    store()->cleanAssets();
    ASSERT_EQ(recorder.cleaned.size(), 1u);
    // Two images from the feeds and one from the search results. Losing the merge would let
    // cleaning delete pictures that search still shows.
    EXPECT_EQ(recorder.cleaned[0].size(), 3u);
    EXPECT_TRUE(recorder.cleaned[0].contains("searchresult.jpg"));
}

TEST_F(DataManagerEndOfUpdateTest, BackgroundAnswersFindTheirRequestByWholeURLAndOtherSessionsAreIgnored)
{
    emptyStore();
    std::string base = "http://127.0.0.1:9/cms/mobile/v5/json/ipad";
    HVQDefaults::saveFeedBaseURL(base);
    // Every answer below carries the homepage's feed, so a section stored as "world" can only have
    // taken its name from the matched request.
    auto feed = demo::ContentGenerator({}).generate().feeds.at("homepage.json");

    // Section and record get the same name and blog flag. The two pending requests are both called
    // "world", so only the whole URL tells them apart.
    auto requestFor = [](std::string const& name, bool blog) {
        auto section = std::make_shared<HVQSection>();
        section->setUniqueFeedName(name);
        section->setSectionIsBlog(blog);
        section->setUserSelected(true);
        auto record = std::make_shared<HVQSectionMetadata>();
        record->setUniqueFeedName(name);
        record->setBlogSection(blog);
        return std::make_shared<HVQNewsFeedRequest>(section, record);
    };
    auto downloader = store()->backgroundNewsFeedDownloader();
    downloader->setBackgroundFeedRequests({ { base + "/world.json", requestFor("world", false) },
        { base + "/blogs/world.json", requestFor("world", true) } });

    auto background = net::URLSession::make(net::URLSessionConfiguration::backgroundSessionConfiguration(
        std::string(HVQNewsFeedDownloaderBackgroundDownloadsSessionIdentifier)));
    auto other = net::URLSession::make(net::URLSessionConfiguration::backgroundSessionConfiguration("other"));
    auto answer = [&](std::string const& URL) {
        net::HTTPHeaders headers;
        headers.set("Content-Type", "application/json");
        return std::make_shared<HVQNetworkResponse>(
            std::make_shared<net::HTTPURLResponse>(*core::URL::parse(URL), 200, "HTTP/1.1", headers),
            core::Value(core::Data(feed.begin(), feed.end())), std::nullopt);
    };
    struct Case {
        char const* name;
        std::shared_ptr<net::URLSession> session;
        std::string URL;
        // Whether the stored "world" is then the blog (none: nothing stored).
        std::optional<bool> storedBlog;
    };
    // The order matters because the rows share the store. The first two must store nothing while
    // it is still empty; then the blog is stored, and the last row replaces it with the plain
    // section. The third row's URL ends in ".json.gz" although its request is registered under
    // ".json".
    Case const cases[] = {
        { "another session", other, base + "/blogs/world.json", std::nullopt },
        { "no pending request", background, base + "/sports.json", std::nullopt },
        { "the blog, gzip file", background, base + "/blogs/world.json.gz", true },
        { "the section", background, base + "/world.json", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        store()->networkClient(nullptr, nullptr, c.session, answer(c.URL));
        drain();
        auto stored = store()->sectionByFeedName("world");
        EXPECT_EQ(stored ? std::optional<bool>(stored->isBlog()) : std::nullopt, c.storedBlog);
    }

    // The end of the background session's events clears the pending list.
    store()->networkClient(nullptr, other);
    // The pending list is still there after both of its requests were answered and after another
    // session ended; only the background session's own end clears it.
    EXPECT_TRUE(downloader->hasBackgroundFeedRequests());
    store()->networkClient(nullptr, background);
    EXPECT_FALSE(downloader->hasBackgroundFeedRequests());
    drain();
}

TEST_F(DataManagerEndOfUpdateTest, NormalPriorityMakesTheForegroundDownloaderActiveAgain)
{
    emptyStore();
    auto manager = store();
    EXPECT_EQ(manager->activeNewsFeedDownloader(), manager->newsFeedDownloader());
    manager->shouldDownloadNewsFeedAtLowPriority();
    EXPECT_EQ(manager->activeNewsFeedDownloader(), manager->backgroundNewsFeedDownloader());
    // A marker for the last check: it has to survive the return to normal priority.
    manager->setAllSectionsCurrentlyBeingParsed(true);
    manager->shouldDownloadNewsFeedAtNormalPriority();
    EXPECT_EQ(manager->activeNewsFeedDownloader(), manager->newsFeedDownloader());
    // Nothing was pending in the background, so nothing was cancelled.
    EXPECT_TRUE(manager->allSectionsCurrentlyBeingParsed());
}
