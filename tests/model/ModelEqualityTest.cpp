/*
 * Pins down when two model objects count as equal, that equal ones share a hash, and which kind
 * tests each class answers to. Tables of cases drive the equality and kind tests; the others feed
 * the same equality into a standard hashed set and into model_set, where a wrong hash or
 * comparison shows up as a wrong size or order. The objects come from the builders in
 * ModelTestSupport.h, and the fixture resets the global hooks around each test.
 */
#include "ModelTestSupport.h"

#include "model/HVQModelKinds.h"

#include <algorithm>
#include <unordered_set>

using namespace model_test;

namespace {

class ModelEqualityTest : public ModelTest { };

// A section of another class with the same feed name is not the same section.
class OtherSection : public HVQSection { };

// A row holds two objects, which may be one and the same, and the answer expected from isEqual in
// both directions.
struct EqualityCase {
    char const* name;
    std::shared_ptr<HVQModelObject> a;
    std::shared_ptr<HVQModelObject> b;
    bool equal;
};

TEST_F(ModelEqualityTest, EachClassFollowsItsOwnEqualityAndHash)
{
    auto picture = image(10, 10);
    auto other = image(10, 10);
    picture->setUrl("https://img.example/a.jpg");
    other->setUrl("https://img.example/a.jpg");
    auto metadata = std::make_shared<HVQSectionMetadata>();
    auto sameName = std::make_shared<HVQSectionMetadata>();
    metadata->setUniqueFeedName("world");
    sameName->setUniqueFeedName("world");
    auto urlArticle = article("https://img.example/a.jpg");

    EqualityCase cases[] = {
        { "articles of one URL", article("https://a.example/1"), article("https://a.example/1"), true },
        { "articles of other URLs", article("https://a.example/1"), article("https://a.example/2"), false },
        { "articles without URLs", article(""), article(""), false },
        { "an article and a picture of its URL", urlArticle, picture, false },
        { "sections of one feed name", section("world"), section("world"), true },
        { "sections of other feed names", section("world"), section("us"), false },
        { "sections without feed names", section(""), section(""), false },
        { "a section and a section subclass", section("world"), std::make_shared<OtherSection>(), false },
        { "a section and an article", section("world"), article("world"), false },
        { "pictures of one URL", picture, other, false },
        { "a picture and itself", picture, picture, true },
        { "records of one feed name", metadata, sameName, false },
        { "tags of one id and position", std::make_shared<HVQMultimediaTag>(1, 2),
            std::make_shared<HVQMultimediaTag>(1, 2), false },
    };
    // The subclass row is built without a feed name, so it gets one here; otherwise the names
    // would differ and the difference in class would go untested. The index 7 follows the order of
    // the table above, so a row added before it must change it.
    std::static_pointer_cast<HVQSection>(cases[7].b)->setUniqueFeedName("world");
    for (auto const& c : cases) {
        EXPECT_EQ(c.a->isEqual(*c.b), c.equal) << c.name;
        EXPECT_EQ(c.b->isEqual(*c.a), c.equal) << c.name << " (reversed)";
        // Unequal objects may share a hash, so hashes are compared for equal pairs alone.
        if (c.equal) {
            EXPECT_EQ(c.a->hash(), c.b->hash()) << c.name;
        }
        // Identity wins even for an article without a URL, which is unequal to another such
        // article.
        EXPECT_TRUE(c.a->isEqual(*c.a)) << c.name;
    }
}

TEST_F(ModelEqualityTest, HashedSetsUseTheModelsEquality)
{
    std::unordered_set<std::shared_ptr<HVQModelObject const>, HVQObjectHash, HVQObjectEqual> set;
    set.insert(article("https://a.example/1"));
    set.insert(article("https://a.example/1"));
    set.insert(article("https://a.example/2"));
    set.insert(image(1, 1));
    set.insert(image(1, 1));
    // The second article of URL 1 is refused, while both pictures stay because they compare by
    // identity: 2 articles and 2 pictures make 4.
    EXPECT_EQ(set.size(), 4u);
}

TEST_F(ModelEqualityTest, KindTestsFollowTheClassTree)
{
    struct Case {
        std::shared_ptr<HVQModelObject> object;
        char const* kinds; // a m i s v n S p
    };
    // Letters add up along the class tree: a picture is "mi" because it answers to multimedia as
    // well.
    Case cases[] = {
        { article("u"), "a" },
        { std::make_shared<HVQMultimedia>(), "m" },
        { image(1, 1), "mi" },
        { std::make_shared<HVQSlideshow>(), "ms" },
        { std::make_shared<HVQNewsVideo>(), "mv" },
        { std::make_shared<HVQLiveResultsInteractive>(), "mn" },
        { section("s"), "S" },
        { std::make_shared<HVQPackage>(), "p" },
        { std::make_shared<HVQSectionCollection>(), "" },
    };
    for (auto const& c : cases) {
        std::string_view kinds = c.kinds;
        auto has = [&](char kind) { return kinds.find(kind) != std::string_view::npos; };
        auto const* object = c.object.get();
        EXPECT_EQ(isArticle(object), has('a')) << kinds;
        EXPECT_EQ(isMultimedia(object), has('m')) << kinds;
        EXPECT_EQ(isImage(object), has('i')) << kinds;
        EXPECT_EQ(isSlideshow(object), has('s')) << kinds;
        EXPECT_EQ(isVideo(object), has('v')) << kinds;
        EXPECT_EQ(isInteractive(object), has('n')) << kinds;
        EXPECT_EQ(isSection(object), has('S')) << kinds;
        EXPECT_EQ(isPackage(object), has('p')) << kinds;
    }
    EXPECT_FALSE(isArticle(nullptr));
}

}

TEST_F(ModelEqualityTest, AUniqueSetKeepsTheFirstOfEachEqualRunInOrder)
{
    // Enough to pass any short-set path; URL-less articles share one hash
    // yet are all unequal, so equal hashes alone never drop anything.
    std::vector<std::shared_ptr<HVQArticle>> articles;
    std::vector<std::string> expected;
    // Of the 40 articles, 8 have no URL (i = 4, 9, up to 39) and the other 32 cycle through 7
    // URLs, so 7 + 8 = 15 are expected to stay.
    for (int i = 0; i < 40; ++i) {
        std::string url = i % 5 == 4 ? std::string() : "https://a.example/" + std::to_string(i % 7);
        articles.push_back(article(url));
        if (url.empty() || std::find(expected.begin(), expected.end(), url) == expected.end())
            expected.push_back(url);
    }
    // Taken before the null goes in at index 3, which shifts the later articles by one. i = 13
    // builds an equal article, so finding this very pointer in the result shows that the first of
    // the run was kept.
    auto const firstOfSix = articles[6];
    articles.insert(articles.begin() + 3, nullptr);
    auto kept = model_set::unique(articles);
    std::vector<std::string> got;
    for (auto const& element : kept)
        got.push_back(element->url());
    EXPECT_EQ(got, expected);
    EXPECT_NE(std::find(kept.begin(), kept.end(), firstOfSix), kept.end());

    auto moved = article("https://a.example/0");
    EXPECT_TRUE(model_set::contains(kept, *moved));
    // contains has already worked with the old URL, so this checks that the hash follows the
    // change at once.
    moved->setUrl("https://a.example/elsewhere");
    EXPECT_EQ(moved->hash(), article("https://a.example/elsewhere")->hash());
    EXPECT_FALSE(model_set::contains(kept, *moved));
    HVQArticle copy(*moved);
    EXPECT_EQ(copy.hash(), moved->hash());
    EXPECT_TRUE(copy.isEqual(*moved));
    copy.setUrl("https://a.example/1");
    EXPECT_TRUE(model_set::contains(kept, copy));
}
