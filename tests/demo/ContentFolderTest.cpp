// A content set written to a folder and served from it.

#include "DemoTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Each test gets a temporary folder of its own. SetUp does not start the backend, because a test
// first has to fill the folder it wants served.
class ContentFolderTest : public demotest::BackendTest {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array, and folder
        // can only be copied from it after the call.
        char pattern[] = "/tmp/hvq-demo-content-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        folder = pattern;
    }

    void TearDown() override
    {
        // The backend stops before the folder it serves goes away. The error_code form of
        // remove_all keeps a failed removal from throwing out of TearDown.
        BackendTest::TearDown();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Opening an ofstream creates no directories, so the parents are made first: for
    // "images/extra/one.png" that is images/extra. Binary mode keeps picture bytes unchanged.
    void write(std::string const& relative, std::string const& text)
    {
        fs::create_directories((fs::path(folder) / relative).parent_path());
        std::ofstream(fs::path(folder) / relative, std::ios::binary) << text;
    }

    std::string folder;
};

}

TEST_F(ContentFolderTest, AWrittenSetIsServedWithTheServersBaseURL)
{
    // Seed 3, edition 1, and a base URL that stands apart from the one the backend reports once it
    // runs.
    auto set = demo::ContentGenerator({ 3, 1, "http://127.0.0.1:1" }).generate();
    ASSERT_TRUE(set.writeFolder(folder).ok());
    EXPECT_TRUE(fs::exists(fs::path(folder) / "latestfeed.json"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "blogs" / "thecircuit.json"));
    // The base URL is written as the placeholder.
    std::ifstream in(fs::path(folder) / "world.json");
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written.find("http://127.0.0.1:1/"), std::string::npos);
    EXPECT_NE(written.find("{{baseURL}}/"), std::string::npos);
    // A picture of the folder's own, served at its path.
    write("images/extra/one.png", demo::renderImage({ 99, 40, 30, true }));

    // All files are in place before the start, so the test does not depend on when the backend
    // reads them.
    startBackend({ .contentFolder = folder });
    auto world = get(feedPath("world.json"));
    ASSERT_TRUE(world && world->status == 200);
    std::string base = backend->baseURL();
    EXPECT_NE(world->body.find(base + "/"), std::string::npos);
    EXPECT_EQ(world->body.find("{{baseURL}}"), std::string::npos);
    auto gz = get(feedPath("world.json.gz"));
    ASSERT_TRUE(gz);
    EXPECT_EQ(demotest::gunzip(gz->body), world->body);

    // The article API finds the folder's stories.
    auto doc = core::Json::parse(world->body);
    ASSERT_TRUE(doc.ok());
    std::string id = std::to_string(doc.value()["assets"][0]["data_id"].integerValue());
    auto batch = getJSON(std::string(demo::articleAPIServicePath) + "/batch/publish/" + id + ",");
    ASSERT_EQ(batch["assets"].size(), 1u);
    EXPECT_EQ(batch["assets"][0]["data_id"], doc.value()["assets"][0]["data_id"]);

    auto picture = get("/images/extra/one.png");
    ASSERT_TRUE(picture && picture->status == 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(demotest::decodePNG(picture->body), (demotest::Size { 40, 30 }));
    auto page = get(demotest::pathOf(std::string(*doc.value()["assets"][0]["url"].asString()), base));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
}

TEST_F(ContentFolderTest, ADamagedFeedIsServedAsItIs)
{
    // The section list has to be there even for this test, since a folder without latestfeed.json
    // does not start.
    write("latestfeed.json", R"({"sections":[],"sectionConfig":{},"blogs":[]})");
    write("broken.json", "{\"assets\": [");
    startBackend({ .contentFolder = folder });
    auto res = get(feedPath("broken.json"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "{\"assets\": [");
}

TEST_F(ContentFolderTest, AFolderWithoutASectionListDoesNotStart)
{
    // Built directly, because startBackend asserts a successful start. The fixture's own backend
    // stays null, which TearDown allows for.
    demo::Backend missing({ .contentFolder = folder + "/nothing-here" });
    EXPECT_FALSE(missing.start(0).ok());
    // Now the folder exists and holds a feed, so the section list is the one thing lacking, and
    // the error has to name it.
    write("world.json", "{}");
    demo::Backend noList({ .contentFolder = folder });
    auto started = noList.start(0);
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.error().localizedDescription().find("latestfeed.json"), std::string::npos);
}
