// The app as it launches: the hooks main() installs, over a real update of
// all sections from the demo content service.
#include "data/UpdateTestSupport.h"

#include "ads/HVQPaidPostAd.h"
#include "app/HVQApplicationHooks.h"
#include "data/HVQMediaLoader.h"
#include "demo/ContentGenerator.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQMultimedia.h"
#include "text/HVQDateFormatter.h"

#include "platform/core/FileManager.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace hvq::testing;

// Runs each test with the application's model hooks installed over the update fixture. The tests
// share the store, the recorder, the hooks and the media loader singleton, so set-up and tear-down
// put these back in a known state. One test hands the store a download directly, one runs a full
// update against the backend, and one needs neither.
class ApplicationLaunchTest : public UpdateTestBase {
protected:
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        // The reset has to come before the install: the other way round it would drop the hooks
        // the tests are about.
        HVQModelHooks::resetForTesting();
        setPad(true);
        installApplicationHooks();
    }
    void TearDown() override
    {
        UpdateTestBase::TearDown();
        // The loader is shared by the whole process, so its state would otherwise carry over into
        // the next test.
        HVQMediaLoader::resetForTesting();
    }

    // Counts repeats too: with books, home, books recorded, "books" gives 2 and a name never
    // recorded gives 0. The lock is held for the whole count.
    int parsedCount(std::string const& name)
    {
        std::lock_guard lock(recorder.mutex);
        return static_cast<int>(std::count(recorder.parsed.begin(), recorder.parsed.end(), name));
    }
};

TEST_F(ApplicationLaunchTest, TheOlderFeedReaderFindsThePreviousSectionInTheStore)
{
    // A feed in the older system's format, as the store hands it to that reader.
    auto content = demo::ContentGenerator({}).generate();
    std::string const name = "books";
    auto feed = core::Json::parse(content.olderFeeds.at(name + ".json"));
    ASSERT_TRUE(feed.ok());
    auto info = core::Value::dictionary({ { "uniqueFeedName", core::Value(name) }, { "title", core::Value("Books") } });
    auto download = core::Value::dictionary({ { "section", info }, { "section_dict", feed.value() } });

    // With the store emptied first, the section found below can only come from this download.
    emptyStore();
    store()->feedLoaderDidDownloadSection(download, false);
    drain();
    auto stored = store()->sectionByFeedName(name);
    ASSERT_TRUE(stored);
    ASSERT_FALSE(stored->articles().empty());
    EXPECT_EQ(stored->articles().front()->section(), stored) << "an article finds its section in the store";

    // The paid-post ad a section holds goes over to the section that replaces it.
    auto ad = std::make_shared<HVQPaidPostAd>();
    stored->setPaidPostAd(ad);
    // The same download again yields a new section object. Because stored still holds the old one,
    // its address cannot be reused and the pointer comparison below is meaningful. The ad was set
    // on the old object alone, so finding it on the new one proves the handover.
    store()->feedLoaderDidDownloadSection(download, false);
    drain();
    auto replacement = store()->sectionByFeedName(name);
    ASSERT_TRUE(replacement);
    EXPECT_NE(replacement, stored);
    EXPECT_EQ(replacement->paidPostAd(), ad);
}

TEST_F(ApplicationLaunchTest, AMediaItemIsDownloadedOnceTheLoaderHasItsPicture)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    std::vector<std::string> parsed;
    {
        // Copying the names under the lock lets the search below run without holding it.
        std::lock_guard lock(recorder.mutex);
        parsed = recorder.parsed;
    }
    // The first picture of a stored article that is not on disk yet.
    std::shared_ptr<HVQImage> media;
    auto onDisk = [](HVQImage const& image) {
        return core::FileManager::defaultManager().fileExists(
            HVQMediaLoader::sharedLoader()->pathForImageWithURLString(image.url()));
    };
    for (auto const& name : parsed) {
        auto section = store()->sectionByFeedName(name);
        // A name with no stored section gives an empty list, so a null section is never
        // dereferenced.
        for (auto const& article : section ? section->articles() : std::vector<std::shared_ptr<HVQArticle>> {}) {
            for (auto const& item : article->multimedia()) {
                // The cast gives null for items that are not images, hence the null test before
                // the URL is read.
                auto image = std::dynamic_pointer_cast<HVQImage>(item);
                if (image && !image->url().empty() && !onDisk(*image)) {
                    media = image;
                    break;
                }
            }
            // A break leaves one loop only, so each outer level tests media again.
            if (media)
                break;
        }
        if (media)
            break;
    }
    ASSERT_TRUE(media) << "no stored image whose picture is still to be downloaded";
    EXPECT_FALSE(media->isDownloaded());
    EXPECT_FALSE(media->imageData());

    bool done = false;
    std::optional<core::Error> failure;
    HVQMediaLoader::sharedLoader()->downloadImage(*media, [&](core::Error const* error) {
        if (error)
            failure = *error;
        // Set on success and failure alike, and after the error is copied, so the wait ends either
        // way with failure filled in.
        done = true;
    });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 120, 60));
    ASSERT_FALSE(failure) << failure->localizedDescription();
    EXPECT_TRUE(media->isDownloaded());
    auto data = media->imageData();
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->empty());
}

}

namespace {

TEST_F(ApplicationLaunchTest, ArticleTimesAndCaptionFontsComeFromTheTextSubsystem)
{
    // A fixed clock keeps the timestamp independent of when the test runs; the article's date lies
    // 7200 seconds, two hours, before it.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1.8e9));
    auto updated = core::Date::fromTimeIntervalSince1970(1.8e9 - 7200);
    HVQArticle article;
    article.setLastUpdated(updated);
    EXPECT_EQ(
        article.shortTimestamp(), HVQDateFormatter::newStringForDate(updated, core::TimeZone::defaultZone(), true));
    auto const hooks = HVQModelHooks::current();
    // The neutral answer is no font at all.
    ASSERT_TRUE(hooks.preferredFontForCaption());
    ASSERT_TRUE(hooks.preferredBoldFontForCaption());
    ASSERT_TRUE(hooks.preferredFontForArticleCredit());
}

}
