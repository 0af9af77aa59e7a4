/*
 * Runs the media loader against a local demo backend and real files, from the request to the image
 * in the assets folder. A download goes through the network client, is checked to be an image, is
 * written under a name derived from its URL, and then reports to a handler on the main thread.
 * Since the handler arrives there, the tests pump the main run loop instead of blocking.
 * Reachability, the write hook, the assets directory and the shared loader are global and are
 * reset after each test.
 */
#include "data/HVQMediaLoader.h"

#include "demo/Backend.h"
#include "foundation/FileManagerAdditions.h"
#include "foundation/StringAdditions.h"
#include "model/HVQMultimedia.h"
#include "network/NetworkTestSupport.h"

#include "platform/core/FileManager.h"
#include "platform/core/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/net/Reachability.h"
#include "platform/net/URLError.h"
#include "platform/security/Digest.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Gives genuine PNG data, because saveDataToFile() refuses bytes that don't decode as an image. If
// encoding fails, the string is empty.
std::string pngBytes(int side)
{
    auto data = gfx::Image::filled({ side, side }, gfx::Color::white(0.5))->encodePNG();
    return data ? std::string(data->begin(), data->end()) : std::string();
}

// One download's outcome as the handler saw it.
struct Outcome {
    bool called = false;
    bool onMainThread = false;
    std::optional<core::Error> error;

    // The handler keeps a pointer to this object, so the Outcome must outlive the download. The
    // error is copied out of the pointer so that it can be examined after the handler has
    // returned.
    HVQMediaLoader::CompletionHandler handler()
    {
        return [this](core::Error const* e) {
            called = true;
            onMainThread = core::RunLoop::isMainThread();
            if (e)
                error = *e;
        };
    }
};

class HVQMediaLoaderTest : public networktest::NetworkTest {
protected:
    HVQMediaLoaderTest()
    {
        resetAssetsDirectoryURLForTesting();
        // An offline status makes the loader answer at once without a request, so the tests must
        // not depend on the network state of the machine they run on.
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        demo::Backend::Options options;
        options.requestLogger = [](demo::RequestRecord const&) {};
        backend = std::make_unique<demo::Backend>(options);
        EXPECT_TRUE(backend->start());
        client = std::make_shared<HVQNetworkClient>();
        loader = std::make_shared<HVQMediaLoader>(client);
    }
    ~HVQMediaLoaderTest() override
    {
        backend->stop();
        // An empty hook ends the forced write failure that one of the tests installs. Left in
        // place, it would make later atomic writes fail in the same process.
        core::setAtomicWriteHookForTesting({});
        HVQMediaLoader::resetForTesting();
        net::Reachability::resetForTesting();
        resetAssetsDirectoryURLForTesting();
    }

    // The index must be below the number of images the backend serves, as the iterator is advanced
    // without a check.
    std::string imageURL(std::size_t index = 0) const
    {
        auto images = backend->content()->images;
        auto it = images.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(index));
        return backend->baseURL() + it->first;
    }
    static std::shared_ptr<HVQMultimedia> mediaFor(std::string URL)
    {
        auto item = std::make_shared<HVQMultimedia>();
        item->setUrl(std::move(URL));
        return item;
    }
    static bool waitFor(Outcome const& outcome)
    {
        // Runs the main loop until the handler has been called. Sleeping on this thread instead
        // would keep the handler from being delivered at all.
        return core::RunLoop::main().runUntil([&] { return outcome.called; }, 60, 60);
    }
    // A missing file reads as an empty string, so comparing it with expected non-empty content
    // fails plainly.
    static std::string fileAt(std::string const& path)
    {
        auto bytes = core::FileManager::defaultManager().contentsAtPath(path);
        return bytes ? *bytes : std::string();
    }

    std::unique_ptr<demo::Backend> backend;
    std::shared_ptr<HVQNetworkClient> client;
    std::shared_ptr<HVQMediaLoader> loader;
};

TEST_F(HVQMediaLoaderTest, OfflineOrWithoutAURLAnswersBeforeReturningAndAsksNothing)
{
    struct Case {
        bool offline;
        std::string URL;
        std::int64_t code;
    };
    // The URL is checked before the connection: offline with an empty URL gives 200, not 100. The
    // address in the first case is never contacted, as being offline stops the call first.
    for (auto const& [offline, URL, code] :
        { Case { true, "http://127.0.0.1:1/images/a.jpg", 100 }, Case { true, "", 200 }, Case { false, "", 200 } }) {
        SCOPED_TRACE(URL + (offline ? " offline" : " online"));
        net::Reachability::shared().setStatusForTesting(
            offline ? net::NetworkStatus::NotReachable : net::NetworkStatus::ReachableViaWiFi);
        Outcome outcome;
        loader->downloadImage(*mediaFor(URL), 4, outcome.handler());
        // There is no waiting here on purpose. The handler must have run before downloadImage()
        // returned.
        ASSERT_TRUE(outcome.called);
        EXPECT_TRUE(outcome.onMainThread);
        ASSERT_TRUE(outcome.error);
        EXPECT_TRUE(outcome.error->is(HVQMediaLoaderErrorDomain, code));
        EXPECT_EQ(outcome.error->underlyingError(), nullptr);
        // Without a handler nothing happens either.
        loader->downloadImage(*mediaFor(URL), {});
    }
    EXPECT_TRUE(backend->requests().empty());
}

TEST_F(HVQMediaLoaderTest, DownloadsTheImageUnchangedUnderItsURLsFileNameAndAnswersOnTheMainQueue)
{
    std::string URL = imageURL();
    EXPECT_FALSE(loader->imageWithURLIsDownloaded(URL));
    Outcome outcome;
    loader->downloadImage(*mediaFor(URL), outcome.handler());
    // Unlike the early refusals, a real download can't report until the main loop runs, so nothing
    // may have arrived yet.
    EXPECT_FALSE(outcome.called);
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_TRUE(outcome.onMainThread);
    // The message after << is evaluated only if the check fails, which means that an error is
    // present. So the empty optional is not dereferenced on success.
    EXPECT_FALSE(outcome.error) << outcome.error->localizedDescription();

    std::string path = loader->pathForImageWithURLString(URL);
    EXPECT_EQ(path, assetsDirectoryURL().path() + "/" + hvqFilename(URL));
    EXPECT_EQ(loader->pathForAssetsDirectory(), cachesDirectoryURL().path() + "/assets");
    EXPECT_TRUE(loader->imageWithURLIsDownloaded(URL));
    auto served = backend->requests();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].status, 200);
    std::string bytes = fileAt(path);
    // The size on disk must equal the number of bytes the server sent, which shows that the image
    // is stored as received and not encoded again.
    EXPECT_EQ(bytes.size(), served[0].bytes);
    EXPECT_TRUE(gfx::Image::decode(bytes));

    // A URL that differs only in "/" and ":" names the same file.
    std::string twin = URL;
    // Turns ".../images/..." into ".../" + "/:images/...". The added characters don't reach the
    // file name, so both URLs lead to the same file and count as downloaded together.
    twin.insert(twin.find("images"), "/:");
    EXPECT_EQ(loader->pathForImageWithURLString(twin), path);
    EXPECT_TRUE(loader->imageWithURLIsDownloaded(twin));
    EXPECT_FALSE(loader->imageWithURLIsDownloaded(""));
}

TEST_F(HVQMediaLoaderTest, WithoutAHandlerTheDownloadAndTheWriteStillHappen)
{
    std::string URL = imageURL(1);
    loader->downloadImage(*mediaFor(URL), 0, {});
    // With no handler there is no signal to wait for, so the test watches for the file itself.
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return loader->imageWithURLIsDownloaded(URL); }, 60, 60));
}

TEST_F(HVQMediaLoaderTest, FailuresAreReportedAndWriteNoFile)
{
    auto page = backend->content()->pages.begin()->first;
    struct Case {
        std::string name;
        std::string URL;
        std::int64_t code;
        // The code expected in the underlying error. Left empty, only the presence of an
        // underlying error is checked, and that only for network failures.
        std::optional<std::int64_t> underlyingCode;
    };
    // The three cases fail at different points: the server answers 404, the server answers 200
    // with content that isn't an image, and the URL with its unclosed bracket can't be parsed at
    // all. The last still arrives through the handler, with BadURL beneath the loader's own error.
    std::vector<Case> cases {
        // A 404 is refused by the client's response check; its error lies beneath.
        { "missing image", backend->baseURL() + "/images/none/none.jpg", HVQMediaLoaderErrorNetwork, {} },
        // An HTML page sent with 200 is no image: nothing is written, and the caller hears it.
        { "page instead of image", backend->baseURL() + page, HVQMediaLoaderErrorNotAnImage, {} },
        { "broken URL", "http://[::1", HVQMediaLoaderErrorNetwork, net::URLError::BadURL },
    };
    for (auto const& test : cases) {
        SCOPED_TRACE(test.name);
        Outcome outcome;
        loader->downloadImage(*mediaFor(test.URL), outcome.handler());
        ASSERT_TRUE(waitFor(outcome));
        EXPECT_TRUE(outcome.onMainThread);
        ASSERT_TRUE(outcome.error);
        EXPECT_TRUE(outcome.error->is(HVQMediaLoaderErrorDomain, test.code)) << outcome.error->code();
        if (test.code == HVQMediaLoaderErrorNetwork) {
            ASSERT_NE(outcome.error->underlyingError(), nullptr);
            if (test.underlyingCode) {
                EXPECT_EQ(outcome.error->underlyingError()->code(), *test.underlyingCode);
            }
        }
        EXPECT_FALSE(loader->imageWithURLIsDownloaded(test.URL));
    }
}

TEST_F(HVQMediaLoaderTest, AFailedWriteIsReportedAndLeavesNoFile)
{
    // Returning false at the write stage simulates a failing disk. The download itself succeeds,
    // so the error must come from the write.
    core::setAtomicWriteHookForTesting([](core::AtomicWriteStage, std::string const&) { return false; });
    std::string URL = imageURL();
    Outcome outcome;
    loader->downloadImage(*mediaFor(URL), outcome.handler());
    ASSERT_TRUE(waitFor(outcome));
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.error->is(HVQMediaLoaderErrorDomain, HVQMediaLoaderErrorWriteFailed));
    EXPECT_NE(outcome.error->underlyingError(), nullptr);
    EXPECT_FALSE(loader->imageWithURLIsDownloaded(URL));
}

TEST_F(HVQMediaLoaderTest, AMissingFolderOrAFileInItsPlaceBecomesAFolderBeforeTheWrite)
{
    auto& files = core::FileManager::defaultManager();
    std::string folder = loader->pathForAssetsDirectory();
    std::string png = pngBytes(3);

    (void)files.removeItem(folder);
    ASSERT_TRUE(loader->saveDataToFile(png, "http://example.invalid/a.png"));
    EXPECT_EQ(fileAt(loader->pathForImageWithURLString("http://example.invalid/a.png")), png);

    ASSERT_TRUE(files.removeItem(folder));
    // Puts a plain file where the folder belongs. The next save has to replace it with a
    // directory, which the checks below confirm.
    ASSERT_TRUE(files.writeFileAtomically(folder, "not a folder"));
    // Saving under a given file name takes any bytes, while saving under a URL demands an image,
    // as the refused HTML further down shows.
    ASSERT_TRUE(loader->saveDataToFileWithAssetFilename("any bytes", "raw.bin"));
    bool isDirectory = false;
    EXPECT_TRUE(files.fileExists(folder, &isDirectory));
    EXPECT_TRUE(isDirectory);
    EXPECT_EQ(fileAt(loader->pathForImageWithFileName("raw.bin")), "any bytes");

    // Data that is no image is never written under a URL's name.
    auto refused = loader->saveDataToFile("<html></html>", "http://example.invalid/b.png");
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().is(HVQMediaLoaderErrorDomain, HVQMediaLoaderErrorNotAnImage));
    EXPECT_FALSE(loader->imageWithURLIsDownloaded("http://example.invalid/b.png"));
}

TEST_F(HVQMediaLoaderTest, NamesTooLongForTheFileSystemAreShortenedButStayDistinct)
{
    // The two URLs differ only in the character before ".jpg", behind 400 equal ones. Cutting the
    // names to length would make them the same file, and one image would be shown for the other.
    std::string base = "https://images.example.invalid/" + std::string(400, 'x');
    std::string first = HVQMediaLoader::fileNameForURLString(base + "1.jpg");
    std::string second = HVQMediaLoader::fileNameForURLString(base + "2.jpg");
    EXPECT_EQ(first.size(), HVQMediaLoader::maximumFileNameLength);
    EXPECT_NE(first, second);
    // The shortened name ends in the SHA-256 of the full name, 32 bytes written as 64 hex digits.
    // Hashing the name before it is cut is what keeps the two apart.
    EXPECT_EQ(
        first.substr(first.size() - 64), security::Digest::hex(security::Digest::sha256(hvqFilename(base + "1.jpg"))));
    std::string shortURL = "https://images.example.invalid/a.jpg";
    EXPECT_EQ(HVQMediaLoader::fileNameForURLString(shortURL), hvqFilename(shortURL));

    std::string png = pngBytes(2);
    ASSERT_TRUE(loader->saveDataToFile(png, base + "1.jpg"));
    EXPECT_TRUE(loader->imageWithURLIsDownloaded(base + "1.jpg"));
    // The second URL must not count as downloaded just because a file with a nearly equal long
    // name exists.
    EXPECT_FALSE(loader->imageWithURLIsDownloaded(base + "2.jpg"));
}

TEST_F(HVQMediaLoaderTest, SharedLoaderIsOneAndUsesTheSharedClient)
{
    auto shared = HVQMediaLoader::sharedLoader();
    EXPECT_EQ(shared, HVQMediaLoader::sharedLoader());
    EXPECT_EQ(shared->networkClient(), HVQNetworkClient::sharedClient());
    // A null client is accepted and handed back as null, with no fallback to the shared one.
    loader->setNetworkClient(nullptr);
    EXPECT_EQ(loader->networkClient(), nullptr);
}

}
