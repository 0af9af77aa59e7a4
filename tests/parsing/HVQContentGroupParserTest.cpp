/*
 * Checks how HVQContentGroupParser builds story groups from a section document. For a named group,
 * the entry under "groups" gives the display name, the limits and the asset ids, while "assets"
 * supplies the stories; a group that ends up with fewer stories than its minimum is not returned.
 * The "what you missed" route instead takes its stories straight from "assets". The tests cover
 * the limits, the picture rule of group type 8, repeated ids and the inputs that give null.
 */
#include "HVQSectionParserTestSupport.h"

#include "model/HVQContentWhatYouMissedGroup.h"
#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIContentGroup.h"
#include "parsing/HVQContentGroupParser.h"

#include <fmt/format.h>

using namespace section_test;

namespace {

// A carousel document: the group under "Carousel" and its asset documents.
core::Value carousel(std::string const& group, core::Array assets)
{
    // Doubled braces are fmt's way to write literal ones, so the group text becomes the value of
    // "Carousel". It must itself be valid JSON.
    return core::Value::dictionary({
        { "groups", json(fmt::format(R"({{"Carousel": {}}})", group)) },
        { "assets", core::Value(std::move(assets)) },
    });
}

// Unlike the plain article(id) helper, this story has a picture, and the carousel test depends on
// that difference.
core::Value pictureStory(std::int64_t id) { return demoAsset("article", id); }

}

TEST(HVQContentGroupParser, MinimumAndMaximumAreClamped)
{
    struct Case {
        char const* limits;
        int minimum, maximum;
    };
    // Limits may be numbers or strings, and a string is read up to where its integer ends: " 3
    // stories" gives 3 and "9.7" gives 9. The minimum is raised to at least 2 and the maximum
    // lowered to at most 10, but a negative maximum stays as it is. The -1 row must still return a
    // group, so that value doesn't stop the walk before two stories are found.
    std::vector<Case> const cases = {
        { R"("Min": "1", "Max": "25")", 2, 10 },
        { R"("Min": 3, "Max": "4")", 2, 4 },
        { R"("Min": "2", "Max": "10")", 2, 10 },
        { R"("Min": " 3 stories", "Max": "9.7")", 3, 9 },
        { R"("Min": "-4", "Max": "-1")", 2, -1 },
    };
    HVQContentGroupParser parser;
    auto configuration = padConfiguration();
    for (auto const& c : cases) {
        auto document = carousel(fmt::format(R"({{"display_name": "F", {}, "assetIds": [1, 2, 3]}})", c.limits),
            { pictureStory(1), pictureStory(2), pictureStory(3) });
        auto group = parser.KAPIContentGroupWithDictionary(document, "Carousel", 0, configuration.get());
        ASSERT_NE(group, nullptr) << c.limits;
        EXPECT_EQ(group->minimumArticles(), c.minimum) << c.limits;
        EXPECT_EQ(group->maximumArticles(), c.maximum) << c.limits;
        EXPECT_EQ(group->groupType(), 0);
        EXPECT_EQ(group->displayName(), "F");
        EXPECT_EQ(group->sectionUniqueFeedName(), "");
    }
}

TEST(HVQContentGroupParser, TheCarouselNeedsPicturesAndItsMinimum)
{
    struct Case {
        char const* name;
        char const* limits;
        int groupType;
        int stories; // -1: no group
    };
    // With type 8, story 2 has no picture and drops out, leaving 2: enough for the default
    // minimum, too few for a minimum of 3. In the fourth and fifth rows one story is read, which
    // is below the lowest possible minimum of 2, so no group results.
    std::vector<Case> const cases = {
        { "carousel drops the story without a picture", R"("Max": "10")", 8, 2 },
        { "and then misses its minimum", R"("Min": "3", "Max": "10")", 8, -1 },
        { "another group type takes every story", R"("Min": "3", "Max": "10")", 0, 3 },
        { "the maximum cuts the walk", R"("Max": "1")", 0, -1 },
        { "without a maximum one story is read", R"("Min": "0")", 0, -1 },
        { "a negative type reads nothing", R"("Max": "10")", -1, -1 },
    };
    HVQContentGroupParser parser;
    auto configuration = padConfiguration();
    for (auto const& c : cases) {
        // Story 2 is listed both as a string and as a number, yet the type 0 row expects 3
        // stories, so it counts once.
        auto document = carousel(fmt::format(R"({{"display_name": "F", {}, "assetIds": [1, "2", 2, 3]}})", c.limits),
            { pictureStory(1), article(2), pictureStory(3) });
        auto group = parser.KAPIContentGroupWithDictionary(document, "Carousel", c.groupType, configuration.get());
        // A null group is turned into -1 so that one comparison serves both outcomes.
        EXPECT_EQ(group ? static_cast<int>(group->articles().size()) : -1, c.stories) << c.name;
    }
}

TEST(HVQContentGroupParser, ALaterDocumentOfTheSameIDCanSupplyTheStory)
{
    HVQContentGroupParser parser;
    auto configuration = padConfiguration();
    // Id 4 first meets an audio document, which gives no story, and the search goes on to the
    // later article. Id 5 has two usable documents but must appear once.
    auto document = carousel(R"({"display_name": "F", "Max": "10", "assetIds": [4, 5]})",
        { json(R"({"data_type": "audio", "data_id": 4})"), "x", pictureStory(4), pictureStory(5), pictureStory(5) });
    auto group = parser.KAPIContentGroupWithDictionary(document, "Carousel", 8, configuration.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->articles().size(), 2u);
    EXPECT_EQ(group->articles()[0]->assetID(), 4);
    EXPECT_EQ(group->articles()[1]->assetID(), 5);
}

TEST(HVQContentGroupParser, GroupsThatDoNotRead)
{
    HVQContentGroupParser parser;
    auto configuration = padConfiguration();
    auto assets = core::Array { pictureStory(1), pictureStory(2) };
    // The display name is required and must be a string; one group lacks it and the other has a
    // number.
    for (auto const* group : { R"({"Max": "10", "assetIds": [1, 2]})", R"({"display_name": 5, "assetIds": [1, 2]})" }) {
        EXPECT_EQ(
            parser.KAPIContentGroupWithDictionary(carousel(group, assets), "Carousel", 8, configuration.get()), nullptr)
            << group;
    }
    // This document does read with the right key and a configuration, as the third check shows, so
    // the two null results come from the wrong key and the missing configuration.
    auto named = carousel(R"({"display_name": "F", "Max": "10", "assetIds": [1, 2]})", assets);
    EXPECT_EQ(parser.KAPIContentGroupWithDictionary(named, "Features", 8, configuration.get()), nullptr);
    EXPECT_EQ(parser.KAPIContentGroupWithDictionary(named, "Carousel", 8, nullptr), nullptr);
    EXPECT_NE(parser.KAPIContentGroupWithDictionary(named, "Carousel", 8, configuration.get()), nullptr);
    auto model = parser.contentGroupWithDictionary(named, "Carousel", 8, configuration.get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->articles().size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<HVQContentWhatYouMissedGroup>(model), nullptr);
}

TEST(HVQContentGroupParser, WhatYouMissedKeepsEveryArticleAndBlogPost)
{
    // The blog post is an article document with its data_type overwritten, so the type is the only
    // thing that sets it apart.
    core::Value blog = article(3);
    blog.mutableDictionary().set("data_type", "blogpost");
    auto document = core::Value::dictionary({ { "assets",
        core::Value::array(
            { article(1), demoAsset("video", 2), blog, demoAsset("interactivegraphics", 4), "x", article(5) }) } });
    HVQContentGroupParser parser;
    auto configuration = phoneConfiguration();
    auto group = parser.KAPIWhatYouMissedContentGroupWithDictionary(document, configuration.get());
    ASSERT_NE(group, nullptr);
    // The document has no "groups" entry, so the group type and display name come from the parser.
    EXPECT_EQ(group->groupType(), 1);
    EXPECT_EQ(group->displayName(), "In Case You Missed It");
    std::vector<std::int64_t> ids;
    // An asset without an id would show up as 0 and fail the comparison below. The video, the
    // interactive and the bare string are left out, and the rest keep document order.
    for (auto const& story : group->whatYouMissedArticles())
        ids.push_back(story->assetID().value_or(0));
    EXPECT_EQ(ids, (std::vector<std::int64_t> { 1, 3, 5 }));

    // An empty group is still a group; a document that is no object is not.
    EXPECT_NE(parser.KAPIWhatYouMissedContentGroupWithDictionary(json("{}"), configuration.get()), nullptr);
    EXPECT_EQ(parser.KAPIWhatYouMissedContentGroupWithDictionary(json("[]"), configuration.get()), nullptr);

    // The cast checks the class as well: this route gives the special group model, while the
    // carousel route above must not.
    auto model = std::dynamic_pointer_cast<HVQContentWhatYouMissedGroup>(
        parser.whatYouMissedContentGroupWithDictionary(document, configuration.get()));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->whatYouMissedArticles().size(), 3u);
}
