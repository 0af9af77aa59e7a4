/*
 * Feeds literal JSON to the group parser and the group entry parser and checks what comes out.
 * Each parser has two ways in: one stops at the KAPI object, which keeps the feed's words, the
 * other goes on to the model, which turns some of them into numbers. The group tests settle which
 * entries count and in what order, the entry tests how flags and texts are read. A configuration
 * is held in a local and lent to the parser as a raw pointer, so the local has to outlive the
 * call.
 */
#include "HVQSectionParserTestSupport.h"

#include "model/HVQKAPISectionGroup.h"
#include "model/HVQSectionGroup.h"
#include "parsing/HVQSectionGroupAssetParser.h"
#include "parsing/HVQSectionGroupParser.h"

using namespace section_test;

TEST(HVQSectionGroupParser, AGroupNeedsAReadableEntry)
{
    HVQSectionGroupParser parser;
    auto configuration = padConfiguration();
    // The third text has entries, but none is an object, so the list ends up empty and the group
    // is refused as with "assets": []. The last two have the wrong container: an object where the
    // array belongs, and an array where the group belongs.
    for (auto const* text : { R"({"title": "T"})", R"({"title": "T", "assets": []})",
             R"({"title": "T", "assets": [1, "x", []]})", R"({"title": "T", "assets": {"data_id": 1}})", "[]" }) {
        EXPECT_EQ(parser.KAPISectionGroupWithDictionary(json(text), configuration.get()), nullptr) << text;
    }
    // An empty object is a readable entry, as the first row of the override cases shows, so here
    // the null comes from the absent configuration alone.
    EXPECT_EQ(parser.KAPISectionGroupWithDictionary(json(R"({"assets": [{}]})"), nullptr), nullptr);
}

TEST(HVQSectionGroupParser, GroupFieldsAndEntriesInFeedOrder)
{
    HVQSectionGroupParser parser;
    auto configuration = padConfiguration();
    auto group = parser.KAPISectionGroupWithDictionary(json(R"({"id": "g1", "type": "feature", "sub_type": "STANDARD",
        "status": "Live", "title": "Features", "assets": [{"data_id": 3}, 7, {"data_id": 1}, {"kicker": "k"}]})"),
        configuration.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->groupID(), "g1");
    EXPECT_EQ(group->type(), "feature");
    EXPECT_EQ(group->status(), "Live");
    EXPECT_EQ(group->title(), "Features");
    // Four elements go in and three come out: the 7 is dropped without leaving a hole, so data_id
    // 1 moves up to index 1. An entry without data_id is kept and has no id, rather than 0.
    ASSERT_EQ(group->assets().size(), 3u);
    EXPECT_EQ(group->assets()[0]->assetID(), 3);
    EXPECT_EQ(group->assets()[1]->assetID(), 1);
    EXPECT_EQ(group->assets()[2]->assetID(), std::nullopt);

    // A group id that is a number counts as absent; the model reads the words.
    auto model = parser.sectionGroupWithDictionary(
        json(R"({"id": 5, "type": "feature", "status": "Live", "assets": [{"data_id": 3}]})"), configuration.get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->groupID(), "");
    // The KAPI group above kept "feature" and "Live" as strings; the model holds both as the
    // number 2.
    EXPECT_EQ(model->groupType(), 2);
    EXPECT_EQ(model->groupStatus(), 2);
    ASSERT_EQ(model->assets().size(), 1u);
}

TEST(HVQSectionGroupAssetParser, OverridesAndTheirTypes)
{
    struct Case {
        char const* entry;
        bool showLargeImage, hideImage, hideTitle, hideSummary, hidePlaylist, hideKicker;
    };
    // Flags take JSON booleans and numbers, where 2 counts as true, but not strings: "true" and
    // "1" leave them off. The size word must match exactly, so "large" is not "LARGE". The rows
    // are filled by position and must follow the order of the fields in Case.
    std::vector<Case> const cases = {
        { R"({})", false, false, false, false, false, false },
        { R"({"promotional_media_size": "LARGE"})", true, false, false, false, false, false },
        { R"({"promotional_media_size": "large"})", false, false, false, false, false, false },
        { R"({"headline_hidden": "true", "summary_hidden": "1"})", false, false, false, false, false, false },
        { R"({"headline_hidden": true, "promotional_media_hidden": 1, "summary_hidden": 2, "playlist_hidden": true,
            "kicker_hidden": 1})",
            false, true, true, true, true, true },
        { R"({"headline_hidden": false, "kicker_hidden": 0})", false, false, false, false, false, false },
    };
    HVQSectionGroupAssetParser parser;
    auto configuration = phoneConfiguration();
    for (auto const& c : cases) {
        auto asset = parser.KAPISectionGroupAssetWithDictionary(json(c.entry), configuration.get());
        ASSERT_NE(asset, nullptr) << c.entry;
        EXPECT_EQ(asset->showLargeImage(), c.showLargeImage) << c.entry;
        EXPECT_EQ(asset->hideImage(), c.hideImage) << c.entry;
        EXPECT_EQ(asset->hideTitle(), c.hideTitle) << c.entry;
        EXPECT_EQ(asset->hideSummary(), c.hideSummary) << c.entry;
        EXPECT_EQ(asset->hidePlaylist(), c.hidePlaylist) << c.entry;
        EXPECT_EQ(asset->hideKicker(), c.hideKicker) << c.entry;
        EXPECT_FALSE(asset->hideSubTitle());
    }
}

TEST(HVQSectionGroupAssetParser, TextsAndPromotionalMediaReachTheModel)
{
    core::Value entry = json(R"({"data_id": 12, "headline": "H", "sub_headline": "S", "summary": "Sum",
        "html_summary": "<p>Sum</p>", "kicker": "K", "data_id_extra": 1})");
    // The media is borrowed from a demo article, so the entry carries a complete object without
    // spelling it out here.
    entry.mutableDictionary().set("promotional_media", demoAsset("article")["promotional_media"]);
    HVQSectionGroupAssetParser parser;
    auto configuration = padConfiguration();
    auto kapi = parser.KAPISectionGroupAssetWithDictionary(entry, configuration.get());
    ASSERT_NE(kapi, nullptr);
    ASSERT_NE(kapi->promotionalMedia(), nullptr);
    auto asset = parser.sectionGroupAssetWithDictionary(entry, configuration.get());
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->assetID(), 12);
    EXPECT_EQ(asset->title(), "H");
    EXPECT_EQ(asset->subTitle(), "S");
    EXPECT_EQ(asset->summary(), "Sum");
    EXPECT_EQ(asset->summaryHTMLString(), "<p>Sum</p>");
    EXPECT_EQ(asset->kicker(), "K");
    EXPECT_NE(asset->promotionalMedia(), nullptr);
    // Compares presence on both sides instead of demanding an image, because the demo media
    // decides whether a large wide image exists.
    EXPECT_EQ(asset->promotionalMedia3x2Image() != nullptr, kapi->promotionalMedia()->largeWideImage() != nullptr);

    // Without promotional media every promotional field stays empty.
    auto bare = parser.sectionGroupAssetWithDictionary(json(R"({"data_id": 1})"), configuration.get());
    EXPECT_EQ(bare->promotionalMedia(), nullptr);
    EXPECT_EQ(bare->promotionalMediaSquareThumbnail(), nullptr);
    EXPECT_EQ(bare->promotionalMediaWideThumbnail(), nullptr);
    EXPECT_EQ(bare->promotionalMedia3x2Image(), nullptr);
}
