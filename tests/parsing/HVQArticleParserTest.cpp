/*
 * Checks how the article parser turns asset documents, written inline as JSON, into article
 * models. Most tests build a small document with article(), pass it through the fixture's read
 * with the pad configuration and inspect the fields of the result. Others call the tag readers
 * directly, or the synthesized and translated forms of the parser. A recurring theme is lenient
 * input: a value of the wrong type is treated as absent, and a bad record is skipped without
 * losing its neighbours. The last test covers the comparison of a key with a number's decimal
 * text.
 */
#include "AssetDocuments.h"

#include "model/HVQArticle.h"
#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIImage.h"
#include "model/HVQKAPIInteractive.h"
#include "model/HVQMultimediaTag.h"
#include "parsing/HVQArticleParser.h"
#include "parsing/HVQAssetValues.h"

#include <algorithm>

using namespace asset_documents;

namespace {

// Sorted because the placement lists are compared as sets. A missing key and an empty array both
// give an empty result, so a test that cares about the difference must look at the value itself.
std::vector<std::int64_t> ids(core::Value const& placement, std::string_view key)
{
    std::vector<std::int64_t> result;
    if (auto const* array = placement[key].asArray()) {
        for (auto const& id : *array)
            result.push_back(id.integerValue());
    }
    std::sort(result.begin(), result.end());
    return result;
}

// Builds a minimal document the parser accepts. The extra text is raw JSON members without outer
// braces or a leading comma: "kicker":"K" ends up after the url, before the closing brace. Later
// tests rely on the fixed id 987 and the fixed url.
std::string article(std::string_view extra, std::string_view type = "article")
{
    std::string text = "{\"data_type\":\"" + std::string(type) + "\",\"data_id\":987,\"url\":\"http://site/a.html\"";
    if (!extra.empty())
        text += "," + std::string(extra);
    return text + "}";
}

class HVQArticleParserTest : public ::testing::Test {
protected:
    // Text that isn't valid JSON is reported as a test failure by json(), so a typo in a document
    // can't pass for a document the parser refused.
    std::shared_ptr<HVQKAPIArticle> read(std::string_view text, bool isBlog = false)
    {
        return parser.KAPIArticleWithDictionary(json(text), isBlog, config.get());
    }

    HVQArticleParser parser;
    std::shared_ptr<HVQParserConfiguration> config = configuration();
};

}

TEST_F(HVQArticleParserTest, ReadsOnlyArticleKindsWithAConfiguration)
{
    // The kind is matched with its exact case, so "Article" is refused like "video". A document
    // without a kind, one whose root is an array and a null configuration give null too. The
    // accepted document at the end shows that the minimal form itself isn't the cause.
    EXPECT_FALSE(read(article("", "video")));
    EXPECT_FALSE(read(article("", "Article")));
    EXPECT_FALSE(read("{\"data_id\":1}"));
    EXPECT_FALSE(read("[1,2]"));
    EXPECT_FALSE(parser.KAPIArticleWithDictionary(json(article("")), false, nullptr));
    EXPECT_TRUE(read(article("")));
}

TEST_F(HVQArticleParserTest, BlogOrNotFollowsTheDataType)
{
    // In both reads the isBlog argument contradicts the document, and the document wins: blogpost
    // gives type 1 despite false, article gives 0 despite true.
    auto blog = read(article("", "blogpost"), false);
    ASSERT_TRUE(blog);
    EXPECT_EQ(blog->type(), 1);
    auto story = read(article(""), true);
    ASSERT_TRUE(story);
    EXPECT_EQ(story->type(), 0);
    EXPECT_FALSE(story->isInteractive());
    EXPECT_EQ(story->assetType(), "article");
}

TEST_F(HVQArticleParserTest, InteractiveGraphicsReadAsAnArticleWithoutBody)
{
    // The member has to be called through this, because inside its own initializer the name read
    // already means the local variable.
    auto read = this->read(
        article("\"interactivegraphics\":{\"full_bleed_display_style\":\"wide\",\"body\":{\"clean_text\":\"x\"}},"
                "\"multimedia_label\":\"Interactive\",\"kicker\":\"K\",\"short_url\":\"http://s/1\"",
            "interactivegraphics"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type(), 0);
    // The flag is set although this document has no summary to take a body from. The clean_text
    // under interactivegraphics isn't used either, so the body stays empty and no text helper is
    // made.
    EXPECT_TRUE(read->isBodySynthesizedFromSummary());
    EXPECT_TRUE(read->body().empty());
    EXPECT_FALSE(read->coreTextHelper());
    EXPECT_EQ(read->fullBleedDisplayStyle(), "wide");
    // For this kind the multimedia label takes the place of the kicker "K". A plain article
    // ignores the label.
    EXPECT_EQ(read->kicker(), "Interactive");
    EXPECT_EQ(read->tinyShareURLString(), "http://s/1");
}

TEST_F(HVQArticleParserTest, PlainFields)
{
    auto read = this->read(article(R"("headline":"Head","sub_headline":"Sub","seo_headline":"Seo","summary":"Sum",
        "byline":"By A","kicker":"Kick","short_url":"http://s/2","dfp_parameters":{"k":"v"},"krux":{"x":"y"},
        "show_timestamp":true,"data_name":"slug-name","section":{"content":"world"},"subsection":{"content":"europe"},
        "column":{"display_name":"Column"},"first_published_timestamp":0,"last_major_modification_timestamp":1.5,
        "multimedia_label":"ignored for articles")"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->assetID(), 987);
    EXPECT_EQ(read->url(), "http://site/a.html");
    EXPECT_EQ(read->canonicalURLString(), "http://site/a.html");
    EXPECT_EQ(read->headline(), "Head");
    EXPECT_EQ(read->subHeadline(), "Sub");
    EXPECT_EQ(read->SEOHeadline(), "Seo");
    EXPECT_EQ(read->summary(), "Sum");
    EXPECT_EQ(read->byline(), "By A");
    EXPECT_EQ(read->kicker(), "Kick");
    // A short_url is present in the document but isn't read for a plain article; the interactive
    // kind above does take it.
    EXPECT_TRUE(read->tinyShareURLString().empty());
    EXPECT_EQ(read->dfpKeywords()["k"], core::Value("v"));
    EXPECT_EQ(read->kruxProperties()["x"], core::Value("y"));
    EXPECT_EQ(read->showUpdateTime(), true);
    EXPECT_EQ(read->slug(), "slug-name");
    // The one section content value fills all three of the fields checked from here.
    EXPECT_EQ(read->uniqueFeedName(), "world");
    EXPECT_EQ(read->taxonomySectionName(), "world");
    EXPECT_EQ(read->sectionNameForStyle(), "world");
    EXPECT_EQ(read->taxonomySubsectionName(), "europe");
    EXPECT_EQ(read->columnistKicker(), "Column");
    // A timestamp of 0 is a real date, the start of 1970. Presence therefore has to be tested on
    // the date itself, never by comparing the number with zero.
    ASSERT_TRUE(read->pubDate());
    EXPECT_EQ(read->pubDate()->timeIntervalSince1970(), 0);
    ASSERT_TRUE(read->lastUpdated());
    EXPECT_EQ(read->lastUpdated()->timeIntervalSince1970(), 1.5);
    EXPECT_FALSE(read->isBodySynthesizedFromSummary());
}

TEST_F(HVQArticleParserTest, ValuesOfTheWrongTypeCountAsAbsent)
{
    // Each known field here holds something it can't take, or a container with the wrong contents.
    // Nothing is converted: the string "987" is no id and the string "0" is no timestamp. The
    // article is still read, since its kind is valid.
    auto read = this->read(R"({"data_type":"article","data_id":"987","url":7,"headline":["x"],"summary":{},
        "kicker":false,"dfp_parameters":"k=v","krux":[1],"show_timestamp":"yes","first_published_timestamp":"0",
        "section":"world","subsection":{"content":3},"column":[],"authors":{"a":1},"regions":"none",
        "promotional_media":"pic","article":"body","advertising_sensitivity":1})");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->assetID());
    EXPECT_TRUE(read->url().empty());
    EXPECT_TRUE(read->headline().empty());
    EXPECT_TRUE(read->summary().empty());
    EXPECT_TRUE(read->kicker().empty());
    EXPECT_TRUE(read->dfpKeywords().isNull());
    EXPECT_TRUE(read->kruxProperties().isNull());
    EXPECT_FALSE(read->showUpdateTime());
    EXPECT_FALSE(read->pubDate());
    EXPECT_TRUE(read->uniqueFeedName().empty());
    EXPECT_TRUE(read->taxonomySubsectionName().empty());
    EXPECT_TRUE(read->columnistKicker().empty());
    EXPECT_TRUE(read->authorNames().empty());
    EXPECT_FALSE(read->promotionalMedia());
    // An unusable sensitivity gives the definite answer false, the same as a null one.
    EXPECT_EQ(read->adsDisabled(), false);
    EXPECT_TRUE(ids(read->storeAssetIDPlacementDictionary(), "top").empty());
}

TEST_F(HVQArticleParserTest, AnIdBeyondSixtyFourBitsIsAbsent)
{
    // Ids are signed 64-bit numbers, with a maximum of 9223372036854775807. Both values here are
    // larger and count as absent rather than being clamped or wrapped; wrapped, the second would
    // become -1. Negative ids within the range are kept.
    EXPECT_FALSE(read(R"({"data_type":"article","data_id":1e30})")->assetID());
    EXPECT_FALSE(read(R"({"data_type":"article","data_id":18446744073709551615})")->assetID());
    EXPECT_EQ(read(R"({"data_type":"article","data_id":-5})")->assetID(), -5);
}

TEST_F(HVQArticleParserTest, AdsAreDisabledForTheTwoSensitivitiesOnly)
{
    struct Case {
        // The comparison is exact, so "NoAds" doesn't disable ads, and neither does a value
        // outside the two names.
        char const* sensitivity;
        bool disabled;
    } cases[] = { { "\"noads\"", true }, { "\"tragedy\"", true }, { "\"NoAds\"", false }, { "\"show\"", false },
        { "null", false } };
    for (auto const& c : cases) {
        auto read = this->read(article(std::string("\"advertising_sensitivity\":") + c.sensitivity));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->adsDisabled(), c.disabled) << c.sensitivity;
    }
}

TEST_F(HVQArticleParserTest, CommentsEnabledIsReadRaw)
{
    // Unlike the other fields, this one accepts several JSON types. Numbers count when they aren't
    // zero, and strings are read by their start: in "  +007" the spaces, the sign and the zeros
    // don't hide the 7, while "0" has no other digit. Arrays and objects are false whatever they
    // hold, so [1] is false.
    struct Case {
        char const* value;
        bool enabled;
    } cases[] = { { "true", true }, { "false", false }, { "1", true }, { "0", false }, { "\"Yes\"", true },
        { "\"true\"", true }, { "\"  +007\"", true }, { "\"no\"", false }, { "\"0\"", false }, { "null", false },
        { "[1]", false }, { "{}", false } };
    for (auto const& c : cases) {
        auto read = this->read(article(std::string("\"comments_enabled\":") + c.value));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->commentsEnabled(), c.enabled) << c.value;
    }
    EXPECT_FALSE(read(article(""))->commentsEnabled());
}

TEST_F(HVQArticleParserTest, BodyFromCleanTextAndTagRecords)
{
    // The first sentence and its space take 17 characters, so the media tag, the ad tag and the
    // second paragraph all begin at 17, and the whole text is 34 long. The string among the
    // records is skipped, and the paragraph after it is still read.
    auto read = this->read(article(R"("article":{"body":{"clean_text":"First paragraph. Second paragraph.",
        "parsed_tags":[{"tag_name":"p","tag_position":0,"tag_length":17},
            {"tag_name":"embeddedmedia","tag_position":17,"tag_attributes":{"embedded_id":"555"}},
            {"tag_name":"hvqad","tag_position":17},
            "not a record",
            {"tag_name":"p","tag_position":17,"tag_length":17}]},
        "full_bleed_display_style":"none"})"));
    ASSERT_TRUE(read);
    EXPECT_NE(read->body().find("Second paragraph."), std::string::npos);
    EXPECT_TRUE(read->coreTextHelper());
    ASSERT_EQ(read->multimediaTags().size(), 1u);
    EXPECT_EQ(read->multimediaTags()[0]->assetID(), 555);
    ASSERT_EQ(read->adTags().size(), 1u);
    // An ad record has no id of its own, so its tag carries the article's 987. The media tag above
    // takes its id from the embedded_id attribute.
    EXPECT_EQ(read->adTags()[0]->assetID(), 987);
    EXPECT_EQ(read->fullBleedDisplayStyle(), "none");
}

TEST_F(HVQArticleParserTest, EmptyCleanTextLeavesNoBodyAndNoTags)
{
    // Both tags sit at position 0, which is accepted when there is text. With an empty text they
    // are dropped, so no tag is left pointing into a body that doesn't exist.
    auto read = this->read(article(R"("article":{"body":{"clean_text":"","parsed_tags":[
        {"tag_name":"embeddedmedia","tag_position":0,"tag_attributes":{"embedded_id":"1"}},
        {"tag_name":"hvqad","tag_position":0}]}})"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->body().empty());
    EXPECT_TRUE(read->multimediaTags().empty());
    EXPECT_TRUE(read->adTags().empty());
    EXPECT_FALSE(read->coreTextHelper());
}

TEST_F(HVQArticleParserTest, EmbeddedMediaTags)
{
    // Of the twelve entries four survive. Dropped are those with no position, no attributes,
    // attributes that aren't an object, an id given as a number, an id too large for 64 bits, a
    // tag name in another case, and the two entries that aren't records.
    auto tags = HVQArticleParser::embeddedMediaTagsWithParsedTags(json(R"([
        {"tag_name":"embeddedmedia","tag_position":40,"tag_attributes":{"embedded_id":"12345"}},
        {"tag_name":"embeddedmedia","tag_position":41,"tag_attributes":{"embedded_id":"12a45"}},
        {"tag_name":"embeddedmedia","tag_position":42,"tag_attributes":{"embedded_id":""}},
        {"tag_name":"embeddedmedia","tag_attributes":{"embedded_id":"7"}},
        {"tag_name":"embeddedmedia","tag_position":43},
        {"tag_name":"embeddedmedia","tag_position":44,"tag_attributes":"7"},
        {"tag_name":"embeddedmedia","tag_position":45,"tag_attributes":{"embedded_id":7}},
        {"tag_name":"embeddedmedia","tag_position":46,"tag_attributes":{"embedded_id":"99999999999999999999"}},
        {"tag_name":"EmbeddedMedia","tag_position":47,"tag_attributes":{"embedded_id":"8"}},
        {"tag_name":"embeddedmedia","tag_position":48.9,"tag_attributes":{"embedded_id":"9"}},
        null, 3
    ])"));
    // Digits become the number itself. An id with a letter in it, such as "12a45", is replaced by
    // the hash of its text, so it still has a stable number to be matched by. An empty id gives 0,
    // and position 48.9 is cut to 48.
    struct Expected {
        std::int64_t id;
        std::int64_t position;
    } expected[]
        = { { 12345, 40 }, { static_cast<std::int64_t>(asset_values::stringHash("12a45")), 41 }, { 0, 42 }, { 9, 48 } };
    ASSERT_EQ(tags.size(), std::size(expected));
    for (std::size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(tags[i]->assetID(), expected[i].id) << i;
        EXPECT_EQ(tags[i]->position(), expected[i].position) << i;
    }
    // An object in place of the list gives no tags rather than an error.
    EXPECT_TRUE(HVQArticleParser::embeddedMediaTagsWithParsedTags(json("{}")).empty());
}

TEST_F(HVQArticleParserTest, AdTagsCarryTheArticleIdInRecordOrder)
{
    HVQKAPIArticle owner;
    owner.setAssetID(987);
    // The record without a position and the paragraph record are left out; the two that remain
    // keep the order of the document, 120 before 300.
    auto tags = HVQArticleParser::adTagsWithParsedTags(json(R"([{"tag_name":"hvqad","tag_position":120},
        {"tag_name":"hvqad"},{"tag_name":"p","tag_position":5},{"tag_name":"hvqad","tag_position":300}])"),
        owner);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0]->assetID(), 987);
    EXPECT_EQ(tags[0]->position(), 120);
    EXPECT_EQ(tags[1]->position(), 300);
}

TEST_F(HVQArticleParserTest, RegionsRecordEveryAssetByPlacement)
{
    // The tweet has no data_id, so the key it's stored under in its module is what identifies it.
    std::string tweet = R"({"data_type":"external","data_sub_type":"twitter","idx":"t1","url":"http://tw/1",
        "twitter":{"screen_name":"s","name":"n","text":"t"}})";
    // The body refers to 200 and tweet-key. In the Embedded region those two count as placed, and
    // assets the text doesn't mention count as embedded. The entry under key 300 holds an image
    // whose id is 301, and it appears in no list. The Related region isn't recorded, and the
    // string among Top's modules is skipped.
    auto read = this->read(article(R"("article":{"body":{"clean_text":"Some body text here.","parsed_tags":[
            {"tag_name":"embeddedmedia","tag_position":5,"tag_attributes":{"embedded_id":"200"}},
            {"tag_name":"embeddedmedia","tag_position":9,"tag_attributes":{"embedded_id":"tweet-key"}}]}},
        "regions":{
            "Top":{"modules":[{"modules":{"100":)"
        + imageAsset(100) + R"(}}, "skip me"]},
            "Embedded":{"modules":[{"modules":{"200":)"
        + imageAsset(200) + R"(,"201":)" + imageAsset(201) + R"(,"300":)" + imageAsset(301)
        + R"(,"400":{"data_type":"mystery","data_id":400},"tweet-key":)" + tweet + R"(}}]},
            "Related":{"modules":[{"modules":{"500":)"
        + imageAsset(500) + R"(}}]}})"));
    ASSERT_TRUE(read);
    auto const& placement = read->storeAssetIDPlacementDictionary();
    // The body tag and the region key must go through the same hash, or the tweet would never be
    // recognised as placed.
    auto tweetID = static_cast<std::int64_t>(asset_values::stringHash("tweet-key"));
    EXPECT_EQ(ids(placement, "top"), (std::vector<std::int64_t> { 100 }));
    EXPECT_EQ(ids(placement, "placed"), (std::vector<std::int64_t> { 200, tweetID }));
    // Asset 400 is of an unknown kind. Its id is still recorded here, although no model is made
    // for it and it's missing from the media below.
    EXPECT_EQ(ids(placement, "embedded"), (std::vector<std::int64_t> { 201, 400 }));
    EXPECT_EQ(placement.size(), 3u);

    std::vector<std::int64_t> media;
    for (auto const& item : read->multimedia())
        media.push_back(item->assetID().value_or(-1));
    // Sorted so that the comparison doesn't depend on the order in which the modules are visited.
    std::sort(media.begin(), media.end());
    EXPECT_EQ(media, (std::vector<std::int64_t> { 100, 200, 201 }));
    ASSERT_EQ(read->interactives().size(), 1u);
    EXPECT_EQ(read->interactives()[0]->assetID(), tweetID);
    EXPECT_EQ(read->interactives()[0]->type(), static_cast<int>(HVQKAPIInteractiveType::Tweet));
}

TEST_F(HVQArticleParserTest, WithoutRegionsThePlacementSetsAreEmpty)
{
    auto read = this->read(article(""));
    ASSERT_TRUE(read);
    auto const& placement = read->storeAssetIDPlacementDictionary();
    for (auto key : { "top", "embedded", "placed" }) {
        // The sets must exist as empty arrays. Checking the type matters because a size of 0 alone
        // wouldn't tell an empty set from a missing one.
        ASSERT_TRUE(placement[key].isArray()) << key;
        EXPECT_EQ(placement[key].size(), 0u) << key;
    }
}

TEST_F(HVQArticleParserTest, AuthorsAndTheColumnistPicture)
{
    // Two of the four entries have a name. The string is skipped, and the last entry offers
    // neither a name nor a usable picture.
    std::string authors = R"("authors":[{"title_case_name":"Ann Author","image":{"image":{"data_id":9,
        "image_crops":{"author":{"url":"http://img/ann","width":100,"height":100}}}}},
        {"title_case_name":"Bob Writer"}, "not an author", {"image":"none"}])";
    auto withColumn = read(article(authors + R"(,"column":{"display_name":"The Column"})"));
    ASSERT_TRUE(withColumn);
    EXPECT_EQ(withColumn->authorNames(), (std::vector<std::string> { "Ann Author", "Bob Writer" }));
    // The picture is set when the article has a column and a single author picture. Here Ann's is
    // the one picture, and its crop name "author" is the one the configuration asks for.
    ASSERT_TRUE(withColumn->authorImage());
    EXPECT_EQ(withColumn->authorImage()->url(), "http://img/ann");

    auto withoutColumn = read(article(authors));
    ASSERT_TRUE(withoutColumn);
    EXPECT_EQ(withoutColumn->authorNames().size(), 2u);
    // The same authors without a column keep their names but give no picture.
    EXPECT_FALSE(withoutColumn->authorImage());

    // With two author pictures neither is chosen, even though there is a column.
    auto twoPictures = read(article(R"("column":{"display_name":"C"},"authors":[
        {"image":{"image":{"image_crops":{"author":{"url":"a"}}}}},{"image":{"image":{"image_crops":{"author":{"url":"b"}}}}}])"));
    EXPECT_FALSE(twoPictures->authorImage());
}

TEST_F(HVQArticleParserTest, TaglineLinksKeepTheirRanges)
{
    auto read = this->read(article(
        R"("article":{"extended_author_or_article_information":"Reporting by <a href=\"http://site/ann\">Ann</a>."})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->tagline(), "Reporting by Ann.");
    ASSERT_EQ(read->taglineAttributes().size(), 1u);
    EXPECT_EQ(read->taglineAttributes()[0].href, "http://site/ann");
    // The range counts characters of the text after the markup is removed: "Reporting by " is 13
    // long, so Ann starts at 13 and covers 3. Offsets into the HTML would point elsewhere.
    EXPECT_EQ(read->taglineAttributes()[0].range, (core::Range { 13, 3 }));
}

TEST_F(HVQArticleParserTest, BlogPostFields)
{
    // Values inside the blogpost object replace those at the top level, including the url that
    // article() puts in. The body comes from post_content, and a live blog flag of 1 counts as
    // true.
    auto read
        = this->read(article(R"("summary":"Top summary","kicker":"Top kicker","blogpost":{"url":"http://blog/post",
        "post_excerpt":"Excerpt","kicker":"Blog kicker","live_blog_flag":1,
        "post_content":{"clean_text":"Post text","parsed_tags":[]}})",
            "blogpost"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->url(), "http://blog/post");
    EXPECT_EQ(read->canonicalURLString(), "http://blog/post");
    EXPECT_EQ(read->summary(), "Excerpt");
    EXPECT_EQ(read->kicker(), "Blog kicker");
    EXPECT_TRUE(read->isLiveBlog());
    EXPECT_EQ(read->body(), "Post text");

    // Empty strings in the blogpost object replace nothing, so the top-level url and summary
    // remain. Without the flag the post isn't a live blog.
    auto keeps
        = this->read(article(R"("summary":"Top","blogpost":{"url":"","post_excerpt":"","kicker":""})", "blogpost"));
    ASSERT_TRUE(keeps);
    EXPECT_EQ(keeps->url(), "http://site/a.html");
    EXPECT_EQ(keeps->summary(), "Top");
    EXPECT_FALSE(keeps->isLiveBlog());
}

TEST_F(HVQArticleParserTest, PromotionalMediaThroughTheMultimediaReader)
{
    auto read = this->read(article("\"promotional_media\":" + imageAsset(42)));
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->promotionalMedia());
    EXPECT_EQ(read->promotionalMedia()->assetID(), 42);
    ASSERT_TRUE(read->promotionalMedia()->largeWideImage());
    // Each rendition's URL ends in its crop name, so this also shows that the large wide slot was
    // filled from the largeWide list.
    EXPECT_EQ(read->promotionalMedia()->largeWideImage()->url(), "http://img/42/largeWide");
}

TEST_F(HVQArticleParserTest, SynthesizedArticleOfAnInteractive)
{
    auto document = json(R"({"data_type":"interactivegraphics","data_id":77,"headline":"Map","url":"http://site/map",
        "summary":"Where it happened","byline":"By Graphics","short_url":"http://s/map","krux":{"k":1},
        "live_blog_flag":true,"last_major_modification_timestamp":10,"first_published_timestamp":5,
        "multimedia_label":"Interactive","kicker":"Kick","sub_headline":"not read","data_name":"map-slug",
        "advertising_sensitivity":"noads","comments_enabled":"Y","section":{"content":"us"},
        "column":{"display_name":"Col"},"authors":[{"title_case_name":"A","image":{"image":{
            "image_crops":{"author":{"url":"http://img/a"}}}}}],
        "promotional_media":)"
        + imageAsset(78) + "}");
    // The document is read once with a configuration and once without, and all but the promotional
    // media must come out the same. The casts give both entries one pointer type, which the braced
    // list needs for its element type to be deduced.
    for (HVQParserConfiguration const* configuration : { static_cast<HVQParserConfiguration const*>(config.get()),
             static_cast<HVQParserConfiguration const*>(nullptr) }) {
        auto read = parser.KAPISynthesizedArticleWithDictionary(document, configuration);
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->type());
        EXPECT_TRUE(read->isInteractive());
        EXPECT_TRUE(read->isLiveBlog());
        EXPECT_EQ(read->assetID(), 77);
        EXPECT_EQ(read->assetType(), "interactivegraphics");
        EXPECT_EQ(read->headline(), "Map");
        EXPECT_EQ(read->url(), "http://site/map");
        // The summary serves as the body, with a text helper made for it.
        EXPECT_EQ(read->body(), "Where it happened");
        EXPECT_TRUE(read->coreTextHelper());
        EXPECT_TRUE(read->isBodySynthesizedFromSummary());
        EXPECT_EQ(read->kicker(), "Interactive");
        EXPECT_EQ(read->tinyShareURLString(), "http://s/map");
        EXPECT_EQ(read->adsDisabled(), true);
        EXPECT_TRUE(read->commentsEnabled());
        EXPECT_EQ(read->slug(), "map-slug");
        EXPECT_EQ(read->uniqueFeedName(), "us");
        EXPECT_EQ(read->authorNames(), (std::vector<std::string> { "A" }));
        // There is a column and exactly one author picture, which is enough for an ordinary
        // article, but this form doesn't read the picture.
        EXPECT_FALSE(read->authorImage());
        EXPECT_TRUE(read->subHeadline().empty());
        // The first publication time is in the document and still isn't read; the last
        // modification time is.
        EXPECT_FALSE(read->pubDate());
        ASSERT_TRUE(read->lastUpdated());
        EXPECT_EQ(read->lastUpdated()->timeIntervalSince1970(), 10);
        // Here the placement value as a whole is null, while an ordinary article without regions
        // has three empty sets. Code that reads placements has to cope with both.
        EXPECT_TRUE(read->storeAssetIDPlacementDictionary().isNull());
        // Promotional media needs the configuration to choose its crops, so without one it's left
        // unset and the rest of the article is still read.
        EXPECT_EQ(static_cast<bool>(read->promotionalMedia()), configuration != nullptr);
    }
    EXPECT_FALSE(parser.KAPISynthesizedArticleWithDictionary(json("[]"), config.get()));
}

TEST_F(HVQArticleParserTest, TranslatedFormsGiveModelArticles)
{
    // The isBlog argument is false here as well, and the blogpost kind decides again, also after
    // translation to the model article.
    auto translated
        = parser.articleWithDictionary(json(article("\"headline\":\"Head\"", "blogpost")), false, config.get());
    ASSERT_TRUE(translated);
    EXPECT_TRUE(translated->isBlog());
    EXPECT_EQ(translated->headline(), "Head");
    EXPECT_FALSE(parser.articleWithDictionary(json("{}"), false, config.get()));
    // The synthesized form needs neither a kind nor a configuration: a lone summary is enough,
    // while the ordinary form refuses an empty document.
    auto synthesized = parser.synthesizedArticleWithDictionary(json(R"({"summary":"S"})"), nullptr);
    ASSERT_TRUE(synthesized);
    EXPECT_EQ(synthesized->body(), "S");
}

TEST_F(HVQArticleParserTest, TagsOutsideTheTextAreLeftOut)
{
    // "Short text" has 10 characters. Position 10, just past the last one, is still accepted,
    // while 11 and -1 are not. The position 1e300 fits no 64-bit integer and must be turned down
    // before it's converted, since in C++ such a conversion is undefined.
    auto read = this->read(article(R"("article":{"body":{"clean_text":"Short text","parsed_tags":[
        {"tag_name":"embeddedmedia","tag_position":10,"tag_attributes":{"embedded_id":"1"}},
        {"tag_name":"embeddedmedia","tag_position":11,"tag_attributes":{"embedded_id":"2"}},
        {"tag_name":"embeddedmedia","tag_position":-1,"tag_attributes":{"embedded_id":"3"}},
        {"tag_name":"hvqad","tag_position":1e300},{"tag_name":"hvqad","tag_position":0}]}})"));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->multimediaTags().size(), 1u);
    EXPECT_EQ(read->multimediaTags()[0]->assetID(), 1);
    ASSERT_EQ(read->adTags().size(), 1u);
    EXPECT_EQ(read->adTags()[0]->position(), 0);
}

TEST(AssetValuesTest, AKeyNamesANumberExactlyWhenItIsTheNumbersDecimalText)
{
    struct {
        char const* number;
        char const* key;
        bool names;
    } const cases[] = {
        { "500", "500", true },
        { "500", "0500", false },
        { "500", "50", false },
        { "-7", "-7", true },
        { "500.0", "500", true },
        { "500.5", "500.5", true },
        { "500.5", "500", false },
        { "1e20", "100000000000000000000", false },
        { "9223372036854775807", "9223372036854775807", true },
        { "\"500\"", "500", false },
    };
    for (auto const& entry : cases) {
        auto number = json(entry.number);
        EXPECT_EQ(asset_values::isDecimalStringOf(entry.key, number), entry.names) << entry.number << " " << entry.key;
        if (number.isNumber()) {
            // Writing a number and comparing the text with it must always agree. That includes
            // 1e20, whose plain digits were refused above but whose own decimal text has to match.
            EXPECT_TRUE(asset_values::isDecimalStringOf(asset_values::decimalString(number), number)) << entry.number;
        }
    }
}
