/*
 * Asks the article API for a batch of addresses that the app would send escaped, and then follows
 * the address it gives for the rest. One request carries eleven real articles and a path that
 * names none; ten come back, and the second request gets the eleventh alone.
 */
#include "DemoTestSupport.h"

#include "platform/core/PercentEncoding.h"

using core::Value;

namespace {

class ArticleAPIBatchTest : public demotest::BackendTest { };

// Items arrive escaped as the app sends them, and the next batch escapes the
// rest again, each on its own.
TEST_F(ArticleAPIBatchTest, ItemsAreReadOneByOneAndTheNextBatchEscapesThemAgain)
{
    startBackend();
    // The path is escaped by hand below and must go out unchanged.
    client->set_url_encode(false);
    std::vector<std::string> urls;
    // Eleven is one more than a batch holds.
    for (auto const& [id, asset] : backend->content()->assets) {
        if (asset["data_type"] == Value("article") && urls.size() < 11)
            urls.emplace_back(*asset["url"].asString());
    }
    ASSERT_EQ(urls.size(), 11u);
    std::string path = std::string(demo::articleAPIServicePath) + "/batch/publish/";
    for (auto const& url : urls)
        path += core::escapeURIComponent(url) + ",";
    path += "..%2F..%2Fcms%2Fmobile%2Fv5%2Fjson%2Fipad%2Flatestfeed.json,";

    Value first = getJSON(path);
    ASSERT_EQ(first["assets"].size(), 10u);
    EXPECT_EQ(first["assets"][9]["url"], Value(urls[9]));
    EXPECT_EQ(first["next_batch"],
        Value(std::string(demo::articleAPIServicePath) + "/" + core::escapeURIComponent(urls[10])
            + ",..%2F..%2Fcms%2Fmobile%2Fv5%2Fjson%2Fipad%2Flatestfeed.json,"));

    // The given address lacks the batch part, so its items are cut out and put behind it again.
    Value second = getJSON(std::string(demo::articleAPIServicePath) + "/batch/publish/"
        + std::string(first["next_batch"].stringView().substr(demo::articleAPIServicePath.size() + 1)));
    ASSERT_EQ(second["assets"].size(), 1u) << "a path names no article";
    EXPECT_EQ(second["assets"][0]["url"], Value(urls[10]));
}

}
