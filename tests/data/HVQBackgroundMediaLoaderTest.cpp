/*
 * Runs the background image loader against a loopback HTTP server and checks which front images it
 * lists, requests and writes to disk. The fixture replaces the app's hooks, so the push state, the
 * active state, the current issue and the images on the front all come from its own fields. A test
 * fills the front, calls downloadImagesInBackground, then spins the main run loop until the issue
 * has no unexpected downloads left. Results are read from three places: the server's request
 * count, the loader's remaining list and the files of the media loader. The loaders, the hooks,
 * the library and the session are process-wide, so each test has to end by resetting them.
 */
#include "DataTestSupport.h"

#include "data/HVQBackgroundMediaHooks.h"
#include "data/HVQBackgroundMediaLoader.h"
#include "data/HVQMediaLoader.h"
#include "data/HVQiPadBackgroundMediaDatasource.h"
#include "foundation/FileManagerAdditions.h"
#include "model/HVQImage.h"

#include "platform/core/Clock.h"
#include "platform/gfx/Image.h"
#include "platform/net/LoopbackServer.h"
#include "platform/net/URLSession.h"
#include "platform/system/AssetDownload.h"
#include "platform/system/NewsstandIssue.h"
#include "platform/system/NewsstandLibrary.h"

#include <map>

using namespace hvq::testing;

namespace {

// Gives a small picture that really decodes, since the tests tell images from other answers by
// content as well as by status. It is empty if encoding fails.
std::string pngBytes()
{
    auto data = gfx::Image::filled({ 4, 4 }, gfx::Color::white(0.5))->encodePNG();
    return data ? std::string(data->begin(), data->end()) : std::string();
}

// The hooks and server handlers capture this fixture, so changing a field in the middle of a test
// changes what the loader sees at its next call.
class HVQBackgroundMediaLoaderTest : public DataManagerTestBase {
protected:
    void SetUp() override
    {
        DataManagerTestBase::SetUp();
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1700000000));
        resetAssetsDirectoryURLForTesting();
        // Any name made of word characters is served, which also covers the target of the
        // redirect. The name "held" blocks its handler until the gate opens, and a request is
        // counted only after that wait.
        server.server.Get(
            R"(/images/(\w+)\.png)", [this](httplib::Request const& request, httplib::Response& response) {
                if (request.matches[1] == "held")
                    gate.wait();
                ++imageRequests;
                response.set_content(pngBytes(), "image/png");
            });
        // The body is a valid picture on purpose: only the status tells the loader to reject it.
        server.server.Get("/gone.png", [](httplib::Request const&, httplib::Response& response) {
            response.status = 404;
            response.set_content(pngBytes(), "image/png");
        });
        // The opposite case to the 404 with a picture: the status is 200, so only the content can
        // rule it out.
        server.server.Get("/page.png", [](httplib::Request const&, httplib::Response& response) {
            response.set_content("<html>Sorry</html>", "text/html");
        });
        server.server.Get("/moved.png", [this](httplib::Request const&, httplib::Response& response) {
            response.set_redirect(server.url("/images/target.png"));
        });
        HVQBackgroundMediaHooks::install([this](HVQBackgroundMediaHooks& hooks) {
            hooks.isUpdatingFromPush = [this] { return fromPush; };
            hooks.isApplicationActive = [this] { return active; };
            // An unknown name creates its issue on first use, so a new issueName is enough to get
            // an issue without assets. Later calls find the same issue again.
            hooks.currentIssue = [this] {
                auto library = sys::NewsstandLibrary::sharedLibrary();
                auto issue = library->issueWithName(issueName);
                return issue ? issue : library->addIssueWithName(issueName, core::Clock::now());
            };
            // Stands in for laying out the front. The datasource's orientation picks the entry of
            // the front map, and a section without an entry adds nothing. The expectations inside
            // run at every call, so each datasource the loader passes is checked, whichever test
            // is running.
            hooks.downloadableImagesOfFrontLayout = [this](HVQiPadBackgroundMediaDatasource const& datasource) {
                std::vector<std::shared_ptr<HVQMultimedia>> shown;
                for (auto const& section : datasource.sectionsForLayout()) {
                    asked.push_back(
                        section->uniqueFeedName() + "@" + std::to_string(datasource.interfaceOrientation()));
                    EXPECT_TRUE(
                        datasource.sectionIsExpanded(*section) && datasource.sectionIsPermanentlyExpanded(*section));
                    auto& images = front[{ section->uniqueFeedName(), datasource.interfaceOrientation() }];
                    shown.insert(shown.end(), images.begin(), images.end());
                }
                EXPECT_FALSE(datasource.layoutShouldIncludeAddMoreSectionsFooter());
                EXPECT_FALSE(datasource.shouldShowWhatYouMissedContent());
                return shown;
            };
        });
    }
    void TearDown() override
    {
        // Comes first so that a handler still waiting on "held" can finish before the rest is torn
        // down.
        gate.open();
        DataManagerTestBase::TearDown();
        HVQBackgroundMediaLoader::resetForTesting();
        HVQBackgroundMediaHooks::resetForTesting();
        HVQMediaLoader::resetForTesting();
        sys::NewsstandLibrary::resetForTesting();
        net::URLSession::resetForTesting();
        core::Clock::resetForTesting();
        resetAssetsDirectoryURLForTesting();
    }

    // Each call makes a new object, even for a URL used before; the list tells images apart by
    // object, so this matters to the expected counts.
    static std::shared_ptr<HVQImage> image(std::string URL)
    {
        auto item = std::make_shared<HVQImage>();
        item->setUrl(std::move(URL));
        return item;
    }
    // One ranked section whose front shows these images in both orientations.
    void showOnFront(std::vector<std::string> const& paths)
    {
        auto section = makeSection("front", 0);
        store()->addSectionToInternalSections(section);
        for (auto const& path : paths) {
            auto item = image(server.url(path));
            // The same object goes under both orientations, so it enters the loader's list once,
            // not twice.
            front[{ "front", 1 }].push_back(item);
            front[{ "front", 4 }].push_back(item);
        }
    }
    // Goes through the hook, so tests look at the very issue the loader works on.
    static std::shared_ptr<sys::NewsstandIssue> issue() { return HVQBackgroundMediaHooks::current().currentIssue(); }
    // A case of a table: a new front, loader and issue; files of other URLs stay.
    void startCase(std::string name)
    {
        // The new name makes the next issue() call create a fresh issue, so assets left waiting by
        // an earlier case no longer count. Call this before filling the front or adding assets,
        // because it clears the one and switches the other.
        issueName = std::move(name);
        HVQBackgroundMediaLoader::resetForTesting();
        loader = HVQBackgroundMediaLoader::sharedLoader();
        front.clear();
        imageRequests = 0;
    }
    // Downloads added to the issue and not started: they count as downloading.
    void addWaitingAssets(int count)
    {
        for (int index = 0; index < count; ++index)
            issue()->addAssetWithRequest(net::URLRequest(server.makeURL("/waiting/" + std::to_string(index))));
    }
    // paths(2, "bg") gives /images/bg0.png and /images/bg1.png. A stem may hold only letters,
    // digits and underscores, or the server's pattern won't match and the answer is 404.
    static std::vector<std::string> paths(int count, std::string const& stem = "image")
    {
        std::vector<std::string> result;
        for (int index = 0; index < count; ++index)
            result.push_back("/images/" + stem + std::to_string(index) + ".png");
        return result;
    }
    bool downloaded(std::string const& path) const
    {
        return HVQMediaLoader::sharedLoader()->imageWithURLIsDownloaded(server.url(path));
    }
    int downloadedCount(std::vector<std::string> const& all) const
    {
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](auto const& path) { return downloaded(path); }));
    }
    // A list not yet built also counts as 0, so a test expecting 0 should check the downloaded
    // files too.
    std::size_t leftInList() const { return loader->imageURLs() ? loader->imageURLs()->size() : 0; }
    // Runs the pass and every download it chains.
    static bool settle() { return settle(0); }
    // The same, while some assets that were never started stay.
    static bool settle(std::size_t staying)
    {
        // Queued work has to run before the wait: an issue whose downloads are not yet added would
        // meet the condition at once.
        core::RunLoop::main().runUntilIdle();
        return core::RunLoop::main().runUntil([=] { return issue()->downloadingAssets().size() <= staying; }, 60, 30);
    }

    nettest::Gate gate;
    nettest::LoopbackServer server;
    std::shared_ptr<HVQBackgroundMediaLoader> loader = HVQBackgroundMediaLoader::sharedLoader();
    std::string issueName = "today";
    std::atomic<int> imageRequests { 0 };
    // True by default because downloadImagesInBackground does nothing outside a push.
    bool fromPush = true;
    bool active = true;
    std::map<std::pair<std::string, int>, std::vector<std::shared_ptr<HVQMultimedia>>> front;
    std::vector<std::string> asked;
};

TEST_F(HVQBackgroundMediaLoaderTest, TheListHoldsTheImagesOfPortraitAndLandscapeFrontsOfRankedSections)
{
    emptyStore();
    // Added to the store first but with the higher rank, 5 against 1, so the order of asking must
    // come from the rank and not from insertion.
    auto later = makeSection("later", 0, 5);
    auto first = makeSection("first", 0, 1);
    store()->addSectionToInternalSections(later);
    store()->addSectionToInternalSections(first);
    auto shared = image("http://img.test/shared.jpg");
    auto twin = image("http://img.test/shared.jpg");
    auto wide = image("http://img.test/wide.jpg");
    // Has a URL like the images, so only its type can keep it out of the list.
    auto video = std::make_shared<HVQMultimedia>();
    video->setUrl("http://img.test/video.mp4");
    front[{ "first", 1 }] = { shared, video, image("") };
    front[{ "first", 4 }] = { shared, wide };
    front[{ "later", 1 }] = { twin };

    loader->refreshFeedImageArray();
    // find gives 0 only for a match at the very start, so this drops names beginning with neither
    // "first" nor "later" and leaves other sections out of the comparison.
    std::erase_if(asked, [](auto const& name) { return name.find("first") && name.find("later"); });
    // Portrait (1) is asked for all sections before landscape (4).
    std::vector<std::string> const expectedAsked { "first@1", "later@1", "first@4", "later@4" };
    EXPECT_EQ(asked, expectedAsked);
    // Each image object once; two objects of one URL give it twice; other
    // media kinds and images without a URL give nothing.
    std::vector<std::string> const expected { "http://img.test/shared.jpg", "http://img.test/shared.jpg",
        "http://img.test/wide.jpg" };
    ASSERT_TRUE(loader->imageURLs());
    EXPECT_EQ(*loader->imageURLs(), expected);

    // Not from a push: neither a refresh nor a pass.
    front.clear();
    fromPush = false;
    loader->downloadImagesInBackground();
    core::RunLoop::main().runUntilIdle();
    // The front is empty by now, so a refresh would have cut the list to 0; 3 shows that the old
    // list stayed.
    EXPECT_EQ(loader->imageURLs()->size(), 3u);
    EXPECT_TRUE(issue()->downloadingAssets().empty());
}

TEST_F(HVQBackgroundMediaLoaderTest, APassIsBoundedByTheDownloadsUnderWay)
{
    struct Case {
        char const* name;
        int waiting; // assets of the issue not yet started
        int onDisk; // of the twelve images on the front
        std::size_t started;
        std::size_t left;
    };
    emptyStore();
    for (auto const& [name, waiting, onDisk, started, left] : {
             // Twelve images are on the front in each case. With none on disk, eleven start and
             // one stays; with four on disk, the other eight all fit under the limit, so the list
             // empties.
             Case { "idle issue: limit 10, eleven leave", 0, 0, 11, 1 },
             Case { "images on disk leave without counting", 0, 4, 8, 0 },
             Case { "two downloading: the busy issue keeps the rest for later", 2, 0, 0, 12 },
             Case { "three downloading: no pass", 3, 0, 0, 12 },
         }) {
        SCOPED_TRACE(name);
        startCase(name);
        // Files outlive a case, so each case needs its own stem, such as "w0d4_"; shared names
        // would look downloaded from the start.
        auto all = paths(12, "w" + std::to_string(waiting) + "d" + std::to_string(onDisk) + "_");
        showOnFront(all);
        for (int index = 0; index < onDisk; ++index)
            ASSERT_TRUE(HVQMediaLoader::sharedLoader()->saveDataToFile(pngBytes(), server.url(all[index])).ok());
        addWaitingAssets(waiting);

        loader->downloadImagesInBackground();
        // The waiting assets never start, so the wait must allow for them or it could not end.
        ASSERT_TRUE(settle(static_cast<std::size_t>(waiting)));
        EXPECT_EQ(imageRequests.load(), static_cast<int>(started));
        EXPECT_EQ(leftInList(), left);
        EXPECT_EQ(downloadedCount(all), static_cast<int>(started) + onDisk);
    }
}

TEST_F(HVQBackgroundMediaLoaderTest, AURLAlreadyDownloadingGetsNoSecondAsset)
{
    emptyStore();
    auto all = paths(3);
    showOnFront(all);
    // The list holds it twice: two images of one URL.
    front[{ "front", 1 }].push_back(image(server.url(all[0])));
    loader->downloadImagesInBackground();
    ASSERT_TRUE(settle());
    // The list had four entries for three URLs. The double causes no request, yet it leaves the
    // list as well.
    EXPECT_EQ(imageRequests.load(), 3);
    EXPECT_EQ(leftInList(), 0u);
    EXPECT_EQ(downloadedCount(all), 3);
}

TEST_F(HVQBackgroundMediaLoaderTest, OnlyAnImageAnsweredWithSuccessIsWrittenUnderItsOwnURL)
{
    emptyStore();
    struct Case {
        std::string path;
        bool written;
    };
    std::vector<Case> const cases {
        { "/images/fine.png", true }, { "/missing.png", false }, // 404
        { "/gone.png", false }, // 404 with a placeholder picture
        { "/page.png", false }, // 200, but not an image
        { "/moved.png", true }, // redirected: named from the URL asked for
    };
    std::vector<std::string> all;
    for (auto const& c : cases)
        all.push_back(c.path);
    showOnFront(all);
    loader->downloadImagesInBackground();
    ASSERT_TRUE(settle());
    for (auto const& [path, written] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(downloaded(path), written);
        if (written) {
            auto bytes = core::readFile(HVQMediaLoader::sharedLoader()->pathForImageWithURLString(server.url(path)));
            ASSERT_TRUE(bytes.ok());
            EXPECT_TRUE(gfx::Image::decode(*bytes));
        }
    }
    // The redirect's target was fetched, but its bytes are stored only under the URL first asked
    // for.
    EXPECT_FALSE(downloaded("/images/target.png"));
    auto left = core::FileManager::defaultManager().contentsOfDirectory(
        HVQMediaLoader::sharedLoader()->pathForAssetsDirectory());
    ASSERT_TRUE(left.ok());
    // Two files match the two cases marked as written, fine.png and moved.png, so a rejected
    // answer must leave nothing in the directory.
    EXPECT_EQ(left->size(), 2u) << "no temporary file stays behind";
}

TEST_F(HVQBackgroundMediaLoaderTest, PassesChainOnlyWhileTheAppIsInTheBackground)
{
    emptyStore();
    for (bool inBackground : { false, true }) {
        SCOPED_TRACE(inBackground ? "background" : "active");
        startCase(inBackground ? "background" : "active");
        active = !inBackground;
        auto all = paths(14, inBackground ? "bg" : "fg");
        showOnFront(all);
        loader->downloadImagesInBackground();
        ASSERT_TRUE(settle());
        // Of fourteen images the first pass takes eleven. In the background a further pass takes
        // the other three; while the app is active they stay in the list.
        EXPECT_EQ(downloadedCount(all), inBackground ? 14 : 11);
        EXPECT_EQ(leftInList(), inBackground ? 0u : 3u);
    }
}

TEST_F(HVQBackgroundMediaLoaderTest, DownloadsPendingAtARelaunchAreWrittenOnceReconnected)
{
    emptyStore();
    showOnFront({ "/images/held.png" });
    loader->downloadImagesInBackground();
    // Waits until the server holds the request, so the download is truly under way when the
    // process ends.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }, 60, 30));
    ASSERT_EQ(issue()->downloadingAssets().size(), 1u);

    // The process dies; the next launch finds the download in the library.
    net::URLSession::simulateProcessTerminationForTesting();
    sys::NewsstandLibrary::resetForTesting();
    HVQBackgroundMediaLoader::resetForTesting();
    // Opened only after the simulated end, so the answer can't arrive while the first loader is
    // still in charge.
    gate.open();
    auto library = sys::NewsstandLibrary::sharedLibrary();
    EXPECT_FALSE(library->launchOptions()[sys::ApplicationLaunchOptionsNewsstandDownloadsKey].isNull());
    // What the Newsstand helper does at such a launch: images' downloads go
    // back to the shared loader.
    for (auto const& asset : issue()->downloadingAssets())
        if (asset->userInfo()[HVQNewsstandContentTypeKey].integerValue() == HVQNewsstandContentTypeImage)
            asset->downloadWithDelegate(HVQBackgroundMediaLoader::sharedLoader());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(downloaded("/images/held.png"));
}

}
