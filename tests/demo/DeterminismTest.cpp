// The generator is a pure function of seed, edition and base URL: fixtures
// can be made from it, and a new edition shows as changed hashes.

#include "DemoTestSupport.h"

#include "demo/JsonText.h"

#include <algorithm>
#include <iterator>
#include <set>

using core::Value;

namespace {

// Sections and blogs go into one map, from name to hash, so its size can be compared with the
// generator's full section count. An unreadable list records a failure and gives an empty map.
std::map<std::string, std::string> hashesOf(std::string const& sectionList)
{
    auto list = core::Json::parse(sectionList);
    EXPECT_TRUE(list.ok());
    std::map<std::string, std::string> hashes;
    if (!list.ok())
        return hashes;
    for (auto const& e : *list.value()["sections"].asArray())
        hashes[std::string(*e["sectionName"].asString())] = std::string(*e["sectionHash"].asString());
    for (auto const& e : *list.value()["blogs"].asArray())
        hashes[std::string(*e["blogName"].asString())] = std::string(*e["blogHash"].asString());
    return hashes;
}

// The set drops repeated ids and keeps them ascending, the order that set_intersection and
// set_difference require of their input.
std::set<std::int64_t> assetIds(std::string const& feed)
{
    std::set<std::int64_t> ids;
    auto doc = core::Json::parse(feed);
    EXPECT_TRUE(doc.ok());
    if (doc.ok()) {
        for (auto const& a : *doc.value()["assets"].asArray())
            ids.insert(a["data_id"].integerValue());
    }
    return ids;
}

}

TEST(DeterminismTest, SameSeedEditionAndBaseGiveTheSameBytes)
{
    demo::GeneratorOptions options { 42, 3, "http://127.0.0.1:8123" };
    auto a = demo::ContentGenerator(options).generate();
    auto b = demo::ContentGenerator(options).generate();
    // Feeds are compared in full. Pictures are compared by path and scene, and as the counts are
    // equal, finding each path of a in b also shows that b has no extra ones.
    EXPECT_EQ(a.feeds, b.feeds);
    EXPECT_EQ(a.images.size(), b.images.size());
    EXPECT_EQ(a.assets.size(), b.assets.size());
    ASSERT_TRUE(a.feed("latestfeed.json"));
    for (auto const& [path, picture] : a.images) {
        auto other = b.images.find(path);
        ASSERT_NE(other, b.images.end());
        EXPECT_EQ(other->second.scene, picture.scene);
    }
    // The pictures are drawn the same way each time too.
    auto const& [path, picture] = *a.images.begin();
    EXPECT_EQ(demo::renderImage(picture), demo::renderImage(b.images.at(path)));
}

TEST(DeterminismTest, EditionsAndSeedsChangeEveryHash)
{
    // Each case changes exactly one of seed, edition and base URL from the reference, so a hash
    // that stays the same points at the input that was ignored.
    struct Case {
        char const* name;
        demo::GeneratorOptions options;
    };
    demo::GeneratorOptions base { 42, 3, "http://127.0.0.1:8123" };
    auto reference = demo::ContentGenerator(base).generate();
    auto referenceHashes = hashesOf(*reference.feed("latestfeed.json"));
    // sections() counts the blogs too, which is why hashesOf merges both lists.
    ASSERT_EQ(referenceHashes.size(), demo::ContentGenerator::sections().size());
    for (auto const& c :
        { Case { "next edition", { 42, 4, base.baseURL } }, Case { "other seed", { 43, 3, base.baseURL } },
            Case { "other base", { 42, 3, "http://127.0.0.1:9000" } } }) {
        auto other = demo::ContentGenerator(c.options).generate();
        auto hashes = hashesOf(*other.feed("latestfeed.json"));
        ASSERT_EQ(hashes.size(), referenceHashes.size()) << c.name;
        for (auto const& [name, hash] : hashes)
            EXPECT_NE(hash, referenceHashes[name]) << c.name << ": " << name;
    }
}

TEST(DeterminismTest, ANewEditionKeepsMostStoriesAndAddsNewOnes)
{
    demo::GeneratorOptions first { 5, 1, "http://127.0.0.1:8123" };
    demo::GeneratorOptions second { 5, 2, "http://127.0.0.1:8123" };
    auto a = demo::ContentGenerator(first).generate();
    auto b = demo::ContentGenerator(second).generate();
    auto before = assetIds(*a.feed("world.json"));
    auto after = assetIds(*b.feed("world.json"));
    std::vector<std::int64_t> kept, added;
    std::set_intersection(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(kept));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    // Three stories leave and three arrive, so the feed keeps its length: with 20 before, 17 are
    // kept and 3 added.
    EXPECT_EQ(added.size(), 3u);
    EXPECT_EQ(kept.size(), before.size() - 3);
    // A story that stays is the same document in both editions.
    std::int64_t id = kept.front();
    // kept is ascending, so this is the lowest id both editions share. Its document is compared as
    // JSON text, which covers every field that is written out.
    EXPECT_EQ(demo::toJSON(a.assets.at(id)), demo::toJSON(b.assets.at(id)));
}

class LiveEditionTest : public demotest::BackendTest { };

TEST_F(LiveEditionTest, TheServerServesTheGeneratorsBytesAndSwitchesEditions)
{
    startBackend({ .seed = 11, .edition = 2 });
    auto res = get(feedPath("latestfeed.json"));
    ASSERT_TRUE(res && res->status == 200);
    // The base URL is an input of the generator and contains the port, so the expected bytes can
    // only be made once the backend runs.
    auto generated = demo::ContentGenerator({ 11, 2, backend->baseURL() }).generate();
    EXPECT_EQ(res->body, *generated.feed("latestfeed.json"));
    auto feed = get(feedPath("blogs/fieldnotes.json"));
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->body, *generated.feed("blogs/fieldnotes.json"));

    // The edition changes on the running server. Seed, port and base URL stay as they were, so the
    // edition alone accounts for the new hashes.
    backend->setEdition(3);
    EXPECT_EQ(backend->edition(), 3);
    auto updated = get(feedPath("latestfeed.json"));
    ASSERT_TRUE(updated);
    // res still holds the list of edition 2, fetched before the switch.
    auto before = hashesOf(res->body), after = hashesOf(updated->body);
    for (auto const& [name, hash] : after)
        EXPECT_NE(hash, before[name]) << name;
}
