/*
 * Indexes articles and slideshows through the search manager and checks what the system index then
 * holds, both in this process and through a separate command line tool. The helper that indexes
 * turns the manager's callback, which comes on another queue, into a plain return value by waiting
 * on the main thread. The tool runs with this process's container home, so a match there shows
 * that the items were stored and not merely kept in memory. The error cases check which code is
 * given when nothing can be indexed.
 */
#include "extensions/HVQSpotlightSearchManager.h"

#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQSlideshow.h"

#include "platform/core/Container.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/WorkTracker.h"
#include "platform/system/SearchableIndex.h"
#include "platform/ui/Device.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

std::shared_ptr<HVQArticle> article(std::string url, std::string headline, std::string summary)
{
    auto made = std::make_shared<HVQArticle>();
    made->setUrl(std::move(url));
    made->setHeadline(std::move(headline));
    made->setSummary(std::move(summary));
    return made;
}

// An empty error after done is set means success; done is needed because success and "not finished
// yet" would otherwise look alike.
struct Indexed {
    bool done = false;
    std::optional<core::Error> error;
};

Indexed index(ui::testing::Harness& harness, std::vector<std::shared_ptr<HVQAsset>> const& assets)
{
    // Shared with the callback, so the result stays alive even if the wait below gives up after 10
    // seconds and this function returns first.
    auto result = std::make_shared<Indexed>();
    // The index reports on its own queue; the test looks on the main thread.
    HVQSpotlightSearchManager::indexAssets(assets, "business", [result](core::Error const* error) {
        // The error comes as a pointer, so its value is copied here, before the hop to the main
        // queue, and does not depend on how long the pointed-to object lives.
        std::optional<core::Error> copy;
        if (error)
            copy = *error;
        core::DispatchQueue::main().async([result, copy] {
            result->error = copy;
            result->done = true;
        });
    });
    // Marks work as in flight while the loop waits for the other queue, so the harness waits in
    // real time.
    core::WorkTracker::Scope inFlight;
    EXPECT_TRUE(harness.runUntil([&] { return result->done; }, 10));
    return *result;
}

// Passes the arguments to a shell as they stand, so the caller does the quoting, and returns what
// the tool prints to standard output. The exit status is not looked at.
std::string runTool(std::string const& arguments)
{
    std::string command = std::string(HVQ_INDEX_TOOL) + " --home '" + core::Container::home() + "' " + arguments;
    std::string output;
    if (auto* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        // Output longer than the buffer comes in pieces of at most 511 characters, which the loop
        // joins again.
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        ::pclose(pipe);
    }
    return output;
}

}

TEST(SpotlightSearch, DatedArticlesAreIndexedAndFoundFromAnotherProcess)
{
    ui::testing::Harness harness;
    auto merger = article("https://www.hovaquin.example/2026/12/29/business/merger.html",
        "The Retailer Weighs the Merger", "Shares rose in early trading.");
    auto thumbnail = std::make_shared<HVQImage>();
    thumbnail->setUrl("https://static.hovaquin.example/images/merger-thumb.jpg");
    merger->setPromotionalMediaSquareThumbnail(thumbnail);
    // Of the four assets only two may be indexed: this one has no date in its path, and the next
    // has a date but sits on another host.
    auto undated = article("https://www.hovaquin.example/interactive/markets.html", "Markets Now", "Live.");
    auto elsewhere = article("https://www.other.example/2026/12/29/x.html", "Elsewhere", "Not ours.");
    auto slideshow = std::make_shared<HVQSlideshow>();
    // The upper-case host must still count as the site's own, as the slideshow is expected among
    // the items.
    slideshow->setUrl("https://WWW.HOVAQUIN.EXAMPLE/2026/12/28/business/factory-photos.html");
    slideshow->setTitle("Inside the Factory");

    auto result = index(harness, { merger, undated, elsewhere, slideshow });
    EXPECT_FALSE(result.error) << result.error->localizedDescription();
    auto items = sys::SearchableIndex::defaultSearchableIndex().itemsInDomain("business");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].uniqueIdentifier, merger->url());
    EXPECT_EQ((*items)[0].title, "The Retailer Weighs the Merger");
    EXPECT_EQ((*items)[0].contentDescription, "Shares rose in early trading.");
    ASSERT_TRUE((*items)[0].thumbnailURL);
    // The image was given a web address, yet the index must hold a file address for the thumbnail.
    EXPECT_NE((*items)[0].thumbnailURL->find("file://"), std::string::npos);
    // A multimedia item gets a title, no description.
    EXPECT_EQ((*items)[1].title, "Inside the Factory");
    EXPECT_FALSE((*items)[1].contentDescription);

    // Indexed again, an item replaces itself.
    merger->setHeadline("The Retailer Agrees to the Merger");
    EXPECT_FALSE(index(harness, { merger }).error);
    auto output = runTool("retail");
    // The tool prints one line for each match: address, domain and title, parted by tabs. Exact
    // equality also proves that the old headline left no second entry.
    EXPECT_EQ(output, merger->url() + "\tbusiness\tThe Retailer Agrees to the Merger\n");
    // The second call indexed the merger story alone, so finding the slideshow here shows that
    // indexing adds to a domain instead of replacing its contents.
    EXPECT_NE(runTool("--domain business").find("Inside the Factory"), std::string::npos);
    // Query text is words, never search syntax.
    EXPECT_EQ(runTool("'\"retail OR' factory"), "");
}

TEST(SpotlightSearch, NothingDatedOrAnOldSystemIsAnError)
{
    ui::testing::Harness harness;
    auto undated = article("https://www.hovaquin.example/interactive/markets.html", "Markets Now", "Live.");
    struct Case {
        char const* name;
        std::vector<std::shared_ptr<HVQAsset>> assets;
        std::string systemVersion;
        std::int64_t code;
    };
    // The last case pairs an old system with an asset that would by itself give code 1. Getting 2
    // shows that the system version is checked before the assets.
    Case const cases[] = {
        { "no assets", {}, "9.3", 1 },
        { "nothing dated", { undated }, "9.3", 1 },
        { "OS 8", { undated }, "8.4", 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Device::current().setSystemVersion(c.systemVersion);
        auto result = index(harness, c.assets);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->domain(), HVQSpotlightSearchManagerErrorDomain);
        EXPECT_EQ(result.error->code(), c.code);
    }
    // The device object is shared, so the version from the last case is put back before the index
    // is read.
    ui::Device::current().setSystemVersion("9.3");
    auto items = sys::SearchableIndex::defaultSearchableIndex().itemsInDomain("business");
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->empty());
}
