/*
 * Checks how HVQFeedParser turns older-format feed JSON into articles, images, videos,
 * interactives, slideshows and whole sections. Most tests build a small JSON text with helpers
 * such as article() and image(), call one parse method and compare the getters of the resulting
 * model object. Choices that depend on the device or the build flavour are set up before the parse
 * they affect, through setDevice, the fixture's screen helpers or
 * HVQConfiguration::setFlavourForTesting. Section tests go through readSection or
 * parseSectionDictionary and look at how the pieces are spread over articles, sets, package and
 * live results. The demo service's feeds are run through the same reading, first from memory and
 * then over HTTP.
 */
#include "HVQFeedParserTestSupport.h"

#include "ads/HVQPaidPostAd.h"
#include "config/HVQDefaults.h"
#include "demo/Backend.h"
#include "demo/ContentGenerator.h"
#include "demo/OlderFeeds.h"
#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQEmbeddedInteractive.h"
#include "model/HVQRankableInteractive.h"
#include "model/HVQTapToLaunchInteractive.h"

#include <httplib.h>

#include <algorithm>

using namespace older_feed;

namespace {

class HVQFeedParserTest : public OlderFeedTest {
protected:
    // Only the retina flag is set; everything else, the pad idiom included, is left to Device's
    // defaults, so a change to those defaults changes what every tablet case here tests.
    HVQFeedParser::Device tablet(bool retina = true)
    {
        HVQFeedParser::Device device;
        device.isRetina = retina;
        return device;
    }
    // Phone and pad are two separate flags, so both are set to keep them from contradicting each
    // other. The retina flag stays at Device's default.
    HVQFeedParser::Device phone(bool plus = false)
    {
        HVQFeedParser::Device device;
        device.isPhoneUserInterface = true;
        device.isPadUserInterface = false;
        device.isiPhone6PlusSize = plus;
        device.screenWidth = 375;
        return device;
    }
};

}

TEST_F(HVQFeedParserTest, ArticleFields)
{
    HVQFeedParser parser;
    // Each row splices its extra text into the JSON of article 1, which is why a non-empty extra
    // starts with a comma.
    struct Case {
        char const* name;
        std::string extra;
        std::function<void(HVQArticle const&)> check;
    } cases[] = {
        { "live blog false counts as present", R"(,"isLiveBlog":false)",
            [](HVQArticle const& a) { EXPECT_TRUE(a.isLiveBlog()); } },
        { "live blog null counts as present", R"(,"isLiveBlog":null)",
            [](HVQArticle const& a) { EXPECT_TRUE(a.isLiveBlog()); } },
        { "no live blog key", "", [](HVQArticle const& a) { EXPECT_FALSE(a.isLiveBlog()); } },
        { "seconds with a fraction", R"(,"firstPublishedTs":1700000000.25,"updatedDate":1700000600)",
            [](HVQArticle const& a) {
                // ASSERT_TRUE returns from the lambda only, so when there is no date the
                // dereferences below are skipped and the loop goes on with the next row.
                ASSERT_TRUE(a.pubDate());
                // The fraction .25 has an exact binary form, so the comparison shows that
                // part-seconds are kept and is not blurred by rounding.
                EXPECT_DOUBLE_EQ(a.pubDate()->timeIntervalSince1970(), 1700000000.25);
                EXPECT_DOUBLE_EQ(a.lastUpdated()->timeIntervalSince1970(), 1700000600);
            } },
        { "a date as text is none", R"(,"firstPublishedTs":"2026-12-01T00:00:00Z")",
            [](HVQArticle const& a) { EXPECT_FALSE(a.pubDate()); } },
        { "no sensitivity", R"(,"adSensitivity":"No Sensitivity")",
            [](HVQArticle const& a) { EXPECT_EQ(a.adsDisabled(), false); } },
        { "empty sensitivity", R"(,"adSensitivity":"")",
            [](HVQArticle const& a) { EXPECT_EQ(a.adsDisabled(), false); } },
        { "a sensitivity", R"(,"adSensitivity":"Tragedy")",
            [](HVQArticle const& a) { EXPECT_EQ(a.adsDisabled(), true); } },
        { "two authors in order", R"(,"authors":["Ann Lee",7,"Bo Ray"])",
            [](HVQArticle const& a) {
                // The number 7 between the two names is dropped without disturbing the order of
                // the others.
                EXPECT_EQ(a.authorNames(), (std::vector<std::string> { "Ann Lee", "Bo Ray" }));
            } },
        { "section names", R"(,"section":"Books","subsection":"Reviews")",
            [](HVQArticle const& a) {
                // One "section" value answers three getters; only the subsection comes from a key
                // of its own.
                EXPECT_EQ(a.uniqueFeedName(), "Books");
                EXPECT_EQ(a.taxonomySectionName(), "Books");
                EXPECT_EQ(a.sectionNameForStyle(), "Books");
                EXPECT_EQ(a.taxonomySubsectionName(), "Reviews");
            } },
        { "byline stripped, empty when absent", R"(,"byline":"By <a href=\"http://x\">Ann</a>")",
            [](HVQArticle const& a) { EXPECT_EQ(a.byline(), "By Ann"); } },
        { "tagline with its link", R"(,"tagline":"See <a href=\"http://t\">this</a>")",
            [](HVQArticle const& a) {
                EXPECT_EQ(a.tagline(), "See this");
                // The markup leaves the visible text, but the link target survives as an
                // attribute. The size is asserted first because the next line indexes the list.
                ASSERT_EQ(a.taglineAttributes().size(), 1u);
                EXPECT_EQ(a.taglineAttributes()[0].href, "http://t");
            } },
        { "values of another type are absent", R"(,"kicker":5,"summary":{"x":1},"id":"12")",
            [](HVQArticle const& a) {
                // A text of the wrong type reads as empty, while the id has a real "no value"
                // state. The text "12" is not converted to a number here, unlike the heights in
                // LiveResults.
                EXPECT_EQ(a.kicker(), "");
                EXPECT_EQ(a.summary(), "");
                EXPECT_FALSE(a.assetID());
            } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = parser.parseArticleWithDictionary(json(article(1, c.extra)), false);
        // This ASSERT is in the test body, so an article that fails to parse ends the whole test
        // and later rows do not run.
        ASSERT_TRUE(a);
        c.check(*a);
    }
    auto plain = parser.parseArticleWithDictionary(json(article(2)), true);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->byline(), "");
    EXPECT_EQ(plain->type(), 1);
    EXPECT_EQ(plain->url(), "http://site/a2");
    EXPECT_EQ(plain->canonicalURLString(), "http://site/a2");
    // The body ends in a line break, as a paragraph's text does in Bodies; text taken from a
    // summary there has none.
    EXPECT_EQ(plain->body(), "Body 2\n");
}

TEST_F(HVQFeedParserTest, AssetListRanksSkipNonObjectsAndKeepGaps)
{
    HVQFeedParser parser;
    // Article 1 follows a plain string and still gets rank 1. The recipe and the incomplete
    // article 4 are objects that give no asset, yet they use up ranks 2 and 4, so the three
    // survivors carry 1, 3 and 5. Code that treats ranks as list positions would break on these
    // gaps.
    auto list = parser.assetsForAssetDictionaries(json("[\"text\"," + article(1) + R"(,{"type":"recipe","id":2},)"
        + article(3) + R"(,{"type":"article","id":4},)" + article(5) + "]"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->rank(), 1);
    EXPECT_EQ(list[1]->rank(), 3);
    EXPECT_EQ(list[2]->rank(), 5);
    auto saved = parser.assetsForAssetDictionaries(json("[" + article(9, R"(,"savedDate":1700000123)") + "]"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<HVQArticle>(saved[0])->savedDateInteger(), 1700000123);
}

TEST_F(HVQFeedParserTest, Bodies)
{
    HVQFeedParser parser;
    // A section article whose body is white space is left out.
    EXPECT_FALSE(parser.parseArticleWithDictionary(
        json(R"({"id":1,"type":"article","url":"u","title":"T","body":" \n\t "})"), false));
    EXPECT_FALSE(
        parser.parseArticleWithDictionary(json(R"({"id":1,"type":"article","url":"u","body":"<p>x</p>"})"), false))
        << "no headline";

    // The synthetic article of an interactive makes its body from the
    // summary, and markup in the summary stays text.
    auto synthetic = parser.parseArticleWithDictionary(
        json(R"({"id":2,"type":"interactive","url":"u","title":"T","summary":"Fish & <chips> at 5","body":"  "})"),
        false, false, true);
    // A body of white space made the first record of this test unreadable; with the last argument
    // true it is no obstacle, since the text comes from the summary.
    ASSERT_TRUE(synthetic);
    EXPECT_TRUE(synthetic->isBodySynthesizedFromSummary());
    EXPECT_TRUE(synthetic->isInteractive());
    // The summary has to be taken as plain text: read as markup, <chips> would count as a tag and
    // the ampersand as the start of an entity.
    EXPECT_EQ(synthetic->body(), "Fish & <chips> at 5");
    ASSERT_TRUE(synthetic->coreTextHelper());

    // A content object without clean text gives the summary itself and an empty helper.
    auto fromObject = parser.parseArticleWithDictionary(
        json(R"({"id":3,"type":"article","url":"u","title":"T","summary":"<b>S</b>","body":{"clean_text":""}})"), false,
        false, false);
    ASSERT_TRUE(fromObject);
    // The tags of the summary stay in the body here, whereas a byline or a caption has them
    // stripped.
    EXPECT_EQ(fromObject->body(), "<b>S</b>");
    EXPECT_TRUE(fromObject->isBodySynthesizedFromSummary());
    ASSERT_TRUE(fromObject->coreTextHelper());

    // Clean text with an embedded-media record.
    auto clean = parser.parseArticleWithDictionary(json(R"({"id":4,"type":"article","url":"u","title":"T",
        "body":{"clean_text":"One two","parsed_tags":[{"tag_name":"embeddedmedia","tag_position":4,"tag_length":0,
        "tag_attributes":{"embedded_id":"77"}}]}})"),
        false);
    ASSERT_TRUE(clean);
    // Position 4 is the "t" of "two" (counting from 0) and the length is 0, so the record marks a
    // point in the text and covers no characters. The clean text therefore comes through
    // unchanged.
    EXPECT_EQ(clean->body(), "One two");
    EXPECT_FALSE(clean->isBodySynthesizedFromSummary());
    // The record is sorted by its tag name: embedded media goes to the multimedia tags and leaves
    // the ad tags empty.
    ASSERT_EQ(clean->multimediaTags().size(), 1u);
    EXPECT_TRUE(clean->adTags().empty());

    // "interactive" articles are made from the summary whatever their body,
    // and take "multimediaLabel" as kicker.
    auto interactive = parser.parseArticleWithDictionary(json(R"({"id":5,"type":"interactive","url":"u","title":"T",
        "kicker":"K","multimediaLabel":"Label","tinyShareUrl":"http://t","body":"<p>Full text</p>"})"),
        false);
    ASSERT_TRUE(interactive);
    // This record has no summary: its text comes from the body, yet the flag is set. Callers
    // cannot take the flag as proof that a summary was present.
    EXPECT_TRUE(interactive->isBodySynthesizedFromSummary());
    EXPECT_EQ(interactive->body(), "Full text\n");
    EXPECT_EQ(interactive->kicker(), "Label");
    EXPECT_EQ(interactive->tinyShareURLString(), "http://t");
}

TEST_F(HVQFeedParserTest, AuthorImageAndPlacements)
{
    HVQFeedParser parser;
    std::string const author = image(50, { { "thumbLarge", 150, 150 } });
    // An author image needs three things together: a columnist kicker, exactly one element in the
    // list, and that element being an object. Each failing row breaks one of them; the second
    // repeats the same image, so even identical entries count as two.
    struct Case {
        char const* name;
        std::string extra;
        bool expectsImage;
    } cases[] = {
        { "one image of a column", R"(,"columnist_kicker":"Column","authorImages":[)" + author + "]", true },
        { "two images", R"(,"columnist_kicker":"Column","authorImages":[)" + author + "," + author + "]", false },
        { "no columnist kicker", R"(,"authorImages":[)" + author + "]", false },
        { "not an object", R"(,"columnist_kicker":"Column","authorImages":["x"])", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = parser.parseArticleWithDictionary(json(article(1, c.extra)), false);
        ASSERT_TRUE(a);
        // The pointer is compared with null first, so that one line covers both outcomes and the
        // URL is read only where an image is expected.
        EXPECT_EQ(a->authorImage() != nullptr, c.expectsImage);
        if (c.expectsImage) {
            EXPECT_EQ(a->authorImage()->url(), "http://img/50/thumbLarge");
        }
    }

    // A "top" asset that cannot be read keeps its id in the placement; a
    // readable related image becomes the article's item, ranked from 1.
    auto a = parser.parseArticleWithDictionary(json(article(2,
                                                   R"(,"relatedAssets":[{"id":60,"type":"image","placementType":"top"},
        "junk",)" + image(61, fullCrops(), R"(,"placementType":"related","displaySize":"jumbo")")
                                                       + R"(,{"id":"62","placementType":"placed"}])")),
        false);
    ASSERT_TRUE(a);
    // Image 60 has no crops and cannot become an image object, but its id is still recorded, so
    // the placement is known even without the picture.
    EXPECT_EQ(a->topAssetID(), 60);
    ASSERT_EQ(a->multimedia().size(), 1u);
    EXPECT_EQ(a->multimedia()[0]->assetID(), 61);
    // Image 61 is the third element of the list but has rank 1: neither the unreadable image 60
    // nor the string takes a number, in contrast to the asset list, where unreadable objects leave
    // gaps.
    EXPECT_EQ(a->multimedia()[0]->rank(), 1);
    EXPECT_EQ(a->multimedia()[0]->displaySize(), 2u);
    EXPECT_EQ(a->relatedAssetsIDs().size(), 1u);
    // The id "62" is text, not a number, so it is not recorded as a placed asset.
    EXPECT_EQ(a->placedAssetsIDs().size(), 0u);
}

TEST_F(HVQFeedParserTest, ImageCrops)
{
    HVQFeedParser parser;
    parser.setDevice(tablet());
    // Each row names the crops on offer, what is asked for and on which device. In the first row
    // large3x2 is the widest at 2000 but is passed over for a full image. The two shapes are
    // almost equal (1024/683 is about 1.4993, 2000/1333 about 1.5004), so a loose test of
    // proportions would wrongly drop jumbo as well.
    struct Case {
        char const* name;
        std::vector<Crop> crops;
        // Without a preferred name the parser picks by itself: the widest suitable crop for a full
        // image, or a thumb crop when a thumbnail is wanted.
        std::optional<std::string_view> preferred;
        // For a thumbnail, retina takes thumbLarge and other screens thumbStandard. A named thumb
        // that is not square, such as 150 by 100, gives no image at all and does not fall back to
        // thumbStandard; the widest square is used only when no named thumb is present.
        bool thumbnail;
        // Decides what happens when the preferred crop is not allowed on the device. With
        // superJumbo off retina, true gives no image and false falls back to jumbo.
        bool required;
        HVQFeedParser::Device device;
        char const* expected; // nullptr: no image
    } cases[] = {
        { "full image skips an equal-to-3x2 widest", { { "jumbo", 1024, 683 }, { "large3x2", 2000, 1333 } },
            std::nullopt, false, false, tablet(), "jumbo" },
        { "3x2 asked for", { { "jumbo", 1024, 683 }, { "large3x2", 2000, 1333 } }, "large3x2", false, false, tablet(),
            "large3x2" },
        { "only 3x2, full image", { { "large3x2", 600, 400 } }, std::nullopt, false, false, tablet(), nullptr },
        { "no superJumbo off retina, required", fullCrops(), "superJumbo", false, true, tablet(false), nullptr },
        { "no superJumbo off retina, not required", fullCrops(), "superJumbo", false, false, tablet(false), "jumbo" },
        { "superJumbo on a retina tablet", fullCrops(), "superJumbo", false, true, tablet(), "superJumbo" },
        { "superJumbo on a small phone", fullCrops(), "superJumbo", false, false, phone(), "jumbo" },
        { "full image never takes a thumb crop", { { "thumbLarge", 150, 150 }, { "smallSquare168", 168, 168 } },
            std::nullopt, false, false, tablet(), "smallSquare168" },
        { "thumbLarge not square on retina gives none", { { "thumbLarge", 150, 100 }, { "thumbStandard", 75, 75 } },
            std::nullopt, true, false, tablet(), nullptr },
        { "thumbStandard off retina", { { "thumbLarge", 150, 150 }, { "thumbStandard", 75, 75 } }, std::nullopt, true,
            false, tablet(false), "thumbStandard" },
        { "widest square when no named thumb", { { "square320", 320, 320 }, { "jumbo", 1024, 683 } }, std::nullopt,
            true, false, tablet(), "square320" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row, because both the superJumbo rule and the choice of thumb depend
        // on the device and the parser is shared by all rows.
        parser.setDevice(c.device);
        // The helper needs its qualified name: the variable being declared is already in scope
        // inside its own initialiser and would hide the function.
        auto image = parser.newImageFromDictionary(
            json(older_feed::image(7, c.crops, R"(,"credit":" <b>Ann</b> ","caption":"<p>A &amp; B</p>")")),
            c.preferred, c.thumbnail, c.required);
        if (!c.expected) {
            EXPECT_FALSE(image);
            continue;
        }
        ASSERT_TRUE(image);
        EXPECT_EQ(image->crop(), c.expected);
        // The helper builds each URL from the id and the crop name, so this shows that the address
        // and the recorded crop name belong to the same crop.
        EXPECT_EQ(image->url(), fmt::format("http://img/7/{}", c.expected));
        // The credit loses its tags and the blanks around it. The caption also has its entity
        // decoded and, unlike a body, gains no line break from the paragraph.
        EXPECT_EQ(image->credit(), "Ann");
        EXPECT_EQ(image->caption(), "A & B");
        EXPECT_EQ(image->isThumbnail(), c.thumbnail);
    }
    // A crop without a height is not valid.
    parser.setDevice(tablet());
    // At 4000 the "huge" crop would win on width alone, but without a height it is not a
    // candidate. The string under "odd" is ignored and does not spoil the rest.
    auto withoutHeight = parser.newImageFromDictionary(json(R"({"id":7,"type":"image","crops":{
        "jumbo":{"url":"http://img/7/jumbo","width":1024,"height":683},"huge":{"url":"http://img/7/huge","width":4000},
        "odd":"x"}})"),
        false);
    ASSERT_TRUE(withoutHeight);
    EXPECT_EQ(withoutHeight->crop(), "jumbo");

    // Store builds do not record the crop.
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    parser.setDevice(tablet());
    auto image = parser.newImageFromDictionary(json(older_feed::image(7, fullCrops())), false);
    ASSERT_TRUE(image);
    // The image itself is still chosen and returned; just the name of its crop is left empty, so
    // code must not rely on crop() to tell images apart in that flavour.
    EXPECT_EQ(image->crop(), "");
}

TEST_F(HVQFeedParserTest, PromotionalMedia)
{
    HVQFeedParser parser;
    parser.setDevice(tablet());
    auto a = parser.parseArticleWithDictionary(
        json(article(1, ",\"promotionalMedia\":[" + image(8, fullCrops()) + "]")), false);
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->promotionalMedia());
    // One image record yields four results, each with its own crop rule. The main picture is
    // superJumbo because the device is a retina tablet; the wide thumbnail and the 3x2 image both
    // end up on large3x2.
    EXPECT_EQ(a->promotionalMedia()->url(), "http://img/8/superJumbo");
    EXPECT_EQ(a->promotionalMediaSquareThumbnail()->url(), "http://img/8/thumbLarge");
    EXPECT_EQ(a->promotionalMediaWideThumbnail()->url(), "http://img/8/large3x2");
    EXPECT_EQ(a->promotionalMedia3x2Image()->url(), "http://img/8/large3x2");

    auto withoutCrops = parser.parseArticleWithDictionary(
        json(article(2, ",\"promotionalMedia\":[\"x\"," + image(8, fullCrops()) + "]")), false);
    ASSERT_TRUE(withoutCrops);
    EXPECT_FALSE(withoutCrops->promotionalMedia()) << "only the first element counts, and it is no object";
}

TEST_F(HVQFeedParserTest, Videos)
{
    HVQFeedParser parser;
    std::string const stills = R"("stills":{"thumbStandard":{"url":"http://s/t","width":75,"height":75},
        "videoLarge":{"url":"http://s/l","width":768,"height":432},"bad":"x"})";
    auto video = parser.parseSectionFrontVideoFromDictionary(json(R"({"id":3,"type":"video","url":"http://v",
        "title":"V","kicker":"K","is_360":true,"tinyUrl":"http://t","pubDate":1700000000,
        "encodings":{"video_xl_bb_mm":{"url":"http://high"}},)"
        + stills + "}"));
    ASSERT_TRUE(video);
    // Only one encoding is given, so it serves both bitrates. The video with only a low one
    // further down shows the same fallback in the other direction.
    EXPECT_EQ(video->lowBitrateURLString(), "http://high");
    EXPECT_EQ(video->highBitrateURLString(), "http://high");
    EXPECT_EQ(video->geometry(), 1);
    // The section name shown for a video comes from its kicker.
    EXPECT_EQ(video->parentSectionName(), "K");
    EXPECT_EQ(video->tinyShareURL(), "http://t");
    EXPECT_TRUE(video->pubDate());
    // Two of the three stills count; the string under "bad" is skipped and the video is kept.
    EXPECT_EQ(video->stills().size(), 2u);

    // Without a URL: no section-front video, but still an article's item.
    std::string const noURL
        = R"({"id":4,"type":"video","encodings":{"video_l_3g_mob":{"url":"http://low"}},)" + stills + "}";
    EXPECT_FALSE(parser.parseSectionFrontVideoFromDictionary(json(noURL)));
    // The general asset reader is less strict than the section-front one: it accepts the same
    // record without an address of its own, since the encodings still give something to play.
    auto related = parser.assetFromAssetDictionary(json(noURL), "jumbo");
    ASSERT_TRUE(std::dynamic_pointer_cast<HVQNewsVideo>(related));
    EXPECT_EQ(std::dynamic_pointer_cast<HVQNewsVideo>(related)->highBitrateURLString(), "http://low");
}

TEST_F(HVQFeedParserTest, Interactives)
{
    HVQFeedParser parser;
    parser.setDevice(tablet());
    // A minimum width of 1200 is too wide for the default tablet. Each of the five ways to read an
    // interactive has to refuse it, so a new entry point needs the same check.
    std::string const wide = R"({"id":9,"type":"promo","url":"http://i","title":"T","minimumWidth":1200})";
    std::string const wideInteractive
        = R"({"id":9,"type":"interactive","url":"http://i","title":"T","minimumWidth":1200})";
    EXPECT_FALSE(parser.parseSectionFrontInteractiveFromDictionary(json(wide)));
    EXPECT_FALSE(parser.parseTapToLaunchInteractiveFromDictionary(json(wide)));
    EXPECT_FALSE(parser.parseEmbeddedInteractiveFromDictionary(json(wide)));
    EXPECT_FALSE(parser.parsePromoForArticleFromDictionary(json(wide)));
    EXPECT_FALSE(parser.parseArticleInteractiveFromDictionary(json(wideInteractive)));

    // Heights can be hidden in the title as comma-separated parts. The match ignores case and
    // allows a space before the number, and on a tablet HeightPhone is not used, so the second row
    // gives 300 and not 100. Explicit width and height win over the title: 500 by 250, not 420.
    struct Case {
        char const* title;
        std::string extra;
        double width;
        double height;
    } sizes[] = {
        { "Map,HeightTablet420", "", 0, 420 },
        { "Map, HEIGHTTABLET 300,HeightPhone 100", "", 0, 300 },
        { "Map,HeightTablet420", R"(,"width":500,"height":250)", 500, 250 },
        { "Plain", "", 0, 0 },
    };
    for (auto const& c : sizes) {
        SCOPED_TRACE(c.title);
        // The doubled braces are single braces after formatting. The extra text follows the title,
        // so it brings its own leading comma.
        auto interactive = parser.parseSectionFrontInteractiveFromDictionary(json(fmt::format(
            R"({{"id":9,"type":"promo","urlEmbedded":true,"url":"http://i","title":"{}"{}}})", c.title, c.extra)));
        ASSERT_TRUE(interactive);
        EXPECT_EQ(interactive->size().width, c.width);
        EXPECT_EQ(interactive->size().height, c.height);
        // What is shown goes without the heights.
        std::string const shown = std::string_view(c.title).starts_with("Map") ? "Map" : "Plain";
        EXPECT_EQ(interactive->title(), shown);
        EXPECT_EQ(interactive->numberOfRows(), 0);
        // These records carry no summary, and the body equals the cleaned title, so the height
        // parts must be cut before the body is made.
        EXPECT_EQ(interactive->body(), shown);
    }

    auto labelled = parser.parseArticleInteractiveFromDictionary(
        json(R"({"id":9,"type":"interactive","url":"http://i","title":"T","kicker":"From the kicker",
            "embedded":true,"embeddedUrl":"http://e","maximumWidth":600,"rows":2})"));
    auto embedded = std::dynamic_pointer_cast<HVQArticleEmbeddedInteractive>(labelled);
    ASSERT_TRUE(embedded);
    // No "multimediaLabel" is given, so the label falls back to the kicker.
    EXPECT_EQ(embedded->multimediaLabelText(), "From the kicker");
    EXPECT_EQ(embedded->embeddedURL(), "http://e");
    EXPECT_EQ(embedded->maximumWidth(), 600);
    EXPECT_EQ(embedded->numberOfRows(), 2);
    ASSERT_TRUE(embedded->article());
    // An embedded interactive carries an article of its own, already marked as interactive.
    EXPECT_TRUE(embedded->article()->isInteractive());

    auto top = parser.parseArticleInteractiveFromDictionary(
        json(R"({"id":9,"type":"interactive","url":"http://i","title":"T","embedded":true,"placementType":"top"})"));
    ASSERT_TRUE(top);
    // Placed at the top and given no embedded address, the record is still read, but not as the
    // embedded type even though "embedded" is true.
    EXPECT_FALSE(std::dynamic_pointer_cast<HVQArticleEmbeddedInteractive>(top));

    auto promo = parser.parsePromoForArticleFromDictionary(json(R"({"id":9,"type":"promo","url":"http://i","title":"T",
        "relatedAssets":[{"id":3,"type":"video","url":"http://v"}]})"));
    ASSERT_TRUE(promo);
    // The only related asset is a video without a picture, so there is no promotional image; the
    // promo and its article are made all the same.
    EXPECT_FALSE(promo->promotionalMedia());
    ASSERT_TRUE(promo->article());

    parser.setDevice(phone());
    // The record sets no minimum width, so the refusal comes from the phone and not from the size
    // check.
    EXPECT_FALSE(parser.parseEmbeddedInteractiveFromDictionary(
        json(R"({"id":9,"type":"promo","urlEmbedded":true,"url":"http://i"})")));
}

TEST_F(HVQFeedParserTest, LiveResults)
{
    HVQFeedParser parser;
    parser.setDevice(phone());
    struct Case {
        // Raw JSON that is pasted in as it stands, so a row can be a number, a quoted text, null
        // or a list. Values are held between 44 and 500: 30 becomes 44 and 650 becomes 500. A
        // fraction is rounded, 120.5 to 121. A quoted "200" is read as a number, and a text with
        // no number ends at the floor of 44. Null and a list count as no height and give the
        // default of 150.
        char const* height;
        double expected;
    } heights[] = { { "30", 44 }, { "650", 500 }, { "120.5", 121 }, { "\"tall\"", 44 }, { "\"200\"", 200 },
        { "null", 150 }, { "[1]", 150 } };
    for (auto const& c : heights) {
        SCOPED_TRACE(c.height);
        auto interactive = parser.parseLiveResultsInteractiveFromDictionary(
            json(fmt::format(R"({{"IOS_IPAD_URL":"http://r","NAME":"N","IOS_IPHONE_HEIGHT":{}}})", c.height)), "s");
        ASSERT_TRUE(interactive);
        // The width is a fixed 320 on a phone and does not follow the screen width of 375 set by
        // phone().
        EXPECT_EQ(interactive->size().width, 320);
        EXPECT_EQ(interactive->size().height, c.expected);
    }
    auto phoneSpan
        = parser.parseLiveResultsInteractiveFromDictionary(json(R"({"span_embed_url":"http://s","NAME":"N"})"), "s");
    ASSERT_TRUE(phoneSpan);
    // On a phone a record that has only a span address is still accepted, but the address stays
    // empty, so callers have to cope with an interactive that has no URL.
    EXPECT_EQ(phoneSpan->url(), "");
    EXPECT_EQ(phoneSpan->title(), "N");

    parser.setDevice(tablet());
    auto both = parser.parseLiveResultsInteractiveFromDictionary(
        json(R"({"IOS_IPAD_URL":"http://r","span_embed_url":"http://s","span_embed_portrait_height":300,
            "span_embed_landscape_height":200})"),
        "politics");
    ASSERT_TRUE(both);
    // When both addresses are present the plain one wins and the span heights do not turn it into
    // a span interactive. On a tablet the width is 235.
    EXPECT_FALSE(both->isSpanInteractive());
    EXPECT_EQ(both->size().width, 235);
    EXPECT_EQ(both->sectionUniqueFeedName(), "politics");
    // On a tablet a span interactive needs both heights to be present; here the landscape one is
    // missing.
    EXPECT_FALSE(parser.parseLiveResultsInteractiveFromDictionary(
        json(R"({"span_embed_url":"http://s","span_embed_portrait_height":300})"), "s"));
    auto span = parser.parseLiveResultsInteractiveFromDictionary(
        json(R"({"span_embed_url":"http://s","span_embed_portrait_height":"300","span_embed_landscape_height":"x"})"),
        "s");
    ASSERT_TRUE(span);
    EXPECT_TRUE(span->isSpanInteractive());
    EXPECT_EQ(span->portraitHeight(), 300);
    // Presence is what counts for acceptance: the landscape text "x" is there but holds no number,
    // so the record is read with a height of 0. Layout code may therefore meet a zero height.
    EXPECT_EQ(span->landscapeHeight(), 0);
    EXPECT_FALSE(parser.parseLiveResultsInteractiveFromDictionary(json(R"({"NAME":"N"})"), "s"));

    // Only the first readable entry becomes the section's.
    HVQSection section(sectionInfo("politics"));
    parser.addSectionInteractivesFromDictionary(json(R"({"liveResults":["x",{"NAME":"none"},
        {"IOS_IPAD_URL":"http://first"},{"IOS_IPAD_URL":"http://second"}]})"),
        section);
    ASSERT_TRUE(section.liveResultsInteractive());
    // The string and the entry without an address are passed over, and reading stops mattering
    // after the first usable entry, so the second address must not replace it.
    EXPECT_EQ(section.liveResultsInteractive()->url(), "http://first");
}

TEST_F(HVQFeedParserTest, SlideshowAndVideoSections)
{
    useScreen(2);
    auto photos = readSection("feeds.slideshows",
        json(R"({"assets":[{"type":"slideshow","id":1,"url":"http://s1","title":"S","slides":[{"id":11,"type":"image"},
        "junk",)"
            + image(12, fullCrops()) + "," + image(13, fullCrops())
            + R"(]},"junk",{"type":"slideshow","id":2,"url":"http://s2"}],
        "groups":[{"name":"Lede","assetIds":[1]}],"liveResults":[{"IOS_IPAD_URL":"http://r"}]})"));
    ASSERT_TRUE(photos);
    ASSERT_EQ(photos->multimediaSet().size(), 2u);
    auto show = std::dynamic_pointer_cast<HVQSlideshow>(photos->multimediaSet()[0]);
    ASSERT_TRUE(show);
    // Multimedia ranks in these sections are positions in the feed's list counted from 0, while
    // articles count from 1. The string between the two slideshows uses up position 1, so the
    // second one has rank 2.
    EXPECT_EQ(show->rank(), 0);
    auto slides = show->slidesSortedByRank(true);
    // Image 11 has no crops and the string is no object, so both are dropped. Slides are numbered
    // after that, without gaps: 12 gets 0 and 13 gets 1.
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(slides[0]->assetID(), 12);
    EXPECT_EQ(slides[0]->rank(), 0);
    EXPECT_EQ(slides[1]->rank(), 1);
    EXPECT_EQ(photos->multimediaSet()[1]->rank(), 2);
    // The feed does contain groups and live results, but a slideshow section takes neither.
    EXPECT_FALSE(photos->package());
    EXPECT_FALSE(photos->liveResultsInteractive());

    std::string const still = R"("stills":{"videoLarge":{"url":"http://s","width":768,"height":432}})";
    auto videos = readSection("video.latestvideo",
        json(R"({"assets":[{"type":"video","id":1,"url":"http://v1",)" + still
            + R"(},{"type":"video","id":2,"stills":{}},{"type":"video","id":3,"url":"http://v3",)" + still + "}]}"));
    ASSERT_TRUE(videos);
    ASSERT_EQ(videos->multimediaSet().size(), 2u);
    EXPECT_EQ(videos->multimediaSet()[0]->rank(), 0);
    // Video 2 has no address and is left out, but its position still counts, so the third video
    // keeps rank 2.
    EXPECT_EQ(videos->multimediaSet()[1]->rank(), 2);
}

TEST_F(HVQFeedParserTest, SectionReading)
{
    // Stands for the section already stored. Its ad is not part of any feed, so a freshly read
    // section has to take it over from here or the ad would be lost on each update.
    auto previous = std::make_shared<HVQSection>(sectionInfo("world"));
    auto ad = std::make_shared<HVQPaidPostAd>();
    previous->setPaidPostAd(ad);
    HVQModelHooks::install([&](HVQModelHooks& model) {
        // The inner lambda keeps its own copy of the shared pointer, so the stored section lives
        // as long as the hook does. Names other than "world" give null, which is the case of a
        // section read for the first time.
        model.sectionByFeedName = [previous](std::string const& name) { return name == "world" ? previous : nullptr; };
    });

    auto world = readSection("world",
        json(R"({"section":"World","subsection":"Europe","assets":[)" + article(1) + "," + article(2)
            + R"(,{"type":"promo","urlEmbedded":true,"id":3,"url":"http://p","title":"P"},
            {"type":"promo","id":4,"url":"http://q","title":"Q","summary":"S"}],
            "clusters":{"mostviewed":{"assets":[)"
            + article(5) + "]}}}"));
    ASSERT_TRUE(world);
    EXPECT_EQ(world->taxonomySectionName(), "World");
    EXPECT_EQ(world->taxonomySubsectionName(), "Europe");
    EXPECT_EQ(world->paidPostAd(), ad);
    EXPECT_FALSE(world->whatYouMissedGroup()) << "clusters are read only in the top-news feed";
    auto articles = world->articles();
    // The four assets split up by kind: articles 1 and 2, then the embedded promo 3, which goes to
    // the interactives, and the plain promo 4, which becomes an interactive article. Both lists
    // share one count, so the third article has rank 4 and the interactive rank 3, and the order
    // of the feed can be rebuilt.
    ASSERT_EQ(articles.size(), 3u);
    // Section articles take the feed name of the section, not the title "World" given in the JSON.
    EXPECT_EQ(articles[0]->uniqueFeedName(), "world");
    EXPECT_EQ(articles[2]->rank(), 4);
    EXPECT_TRUE(articles[2]->isInteractive());
    ASSERT_EQ(world->interactiveSet().size(), 1u);
    EXPECT_EQ(world->interactiveSet()[0]->sectionUniqueFeedName(), "world");
    EXPECT_EQ(world->interactiveSet()[0]->rank(), 3);

    auto home = readSection("homepage",
        json(R"({"assets":[)" + article(1) + R"(],"clusters":{"mostviewed":{"assets":[)" + article(5) + "]}}}"));
    ASSERT_TRUE(home);
    // The hook knows no "homepage", so there is no ad to carry over.
    EXPECT_FALSE(home->paidPostAd());
    EXPECT_FALSE(home->carouselGroup());
    // The "mostviewed" cluster fills this group alone; no carousel appears without a cluster of
    // its own.
    ASSERT_TRUE(home->whatYouMissedGroup());
    ASSERT_EQ(home->whatYouMissedGroup()->whatYouMissedArticles().size(), 1u);
    EXPECT_EQ(
        std::dynamic_pointer_cast<HVQArticle>(home->whatYouMissedGroup()->whatYouMissedArticles()[0])->uniqueFeedName(),
        "")
        << "group articles keep their own section value";

    // An empty feed still yields a section, without package or live results.
    auto empty
        = readSection("science", json(R"({"assets":[],"section":"Science","groups":[{"name":"Lede","assetIds":[1]}],
            "liveResults":[{"IOS_IPAD_URL":"http://r"}]})"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->articles().empty());
    EXPECT_FALSE(empty->package());
    EXPECT_FALSE(empty->liveResultsInteractive());
    EXPECT_EQ(empty->taxonomySectionName(), "Science");

    // The update flag passes through; a delegate that is gone gets nothing and nothing fails.
    auto delegate = std::make_shared<RecordingDelegate>();
    HVQFeedParser parser(delegate);
    parser.setIsUpdatingAllSections(true);
    EXPECT_TRUE(parser.parseSectionDictionary(json(R"({"assets":[]})"), sectionInfo("us")));
    ASSERT_EQ(delegate->flags.size(), 1u);
    EXPECT_TRUE(delegate->flags[0]);
    delegate.reset();
    EXPECT_TRUE(parser.parseSectionDictionary(json(R"({"assets":[]})"), sectionInfo("us")));
}

TEST_F(HVQFeedParserTest, TellsTheTwoFeedFormatsApart)
{
    // A single asset with "data_" keys decides for the content service, even after one in the
    // older form. Without assets the shape of "groups" decides: an object means the content
    // service, a list the older format. Section-front groups and clusters are searched too. A bare
    // title is not enough, and a list at the top level is unknown even when its elements have
    // "data_type".
    struct Case {
        char const* document;
        HVQSectionFeedFormat expected;
    } cases[] = {
        { R"({"assets":[{"data_type":"article","data_id":1}]})", HVQSectionFeedFormat::ContentService },
        { R"({"assets":[{"type":"article","id":1},{"data_type":"article","data_id":2}]})",
            HVQSectionFeedFormat::ContentService },
        { R"({"assets":[{"type":"article","id":1}]})", HVQSectionFeedFormat::Older },
        { R"({"assets":[],"groups":{"Lede":{}}})", HVQSectionFeedFormat::ContentService },
        { R"({"assets":[],"groups":[{"name":"Lede"}]})", HVQSectionFeedFormat::Older },
        { R"({"assets":[],"section_front_groups":[{"assets":[{"data_id":3}]}]})",
            HVQSectionFeedFormat::ContentService },
        { R"({"clusters":{"feeds.features":{"groups":{"Carousel":{}}}}})", HVQSectionFeedFormat::ContentService },
        { R"({"assets":[],"section":"World"})", HVQSectionFeedFormat::Unknown },
        { R"({})", HVQSectionFeedFormat::Unknown },
        { R"([{"data_type":"article"}])", HVQSectionFeedFormat::Unknown },
    };
    for (auto const& c : cases)
        EXPECT_EQ(sectionFeedFormatOfDocument(json(c.document)), c.expected) << c.document;

    // The older reader refuses a content-service feed: no empty section is
    // handed over to replace the stored one.
    auto delegate = std::make_shared<RecordingDelegate>();
    HVQFeedParser parser(delegate);
    EXPECT_FALSE(parser.parseSectionDictionary(
        json(R"({"assets":[{"data_type":"article","data_id":1,"url":"http://a"}]})"), sectionInfo("world")));
    // Documents that are not objects at all have to be refused in the same way as the wrong
    // format.
    for (auto const* text : { R"([{"type":"article","id":1}])", R"("assets")", "null" })
        EXPECT_FALSE(parser.parseSectionDictionary(json(text), sectionInfo("world"))) << text;
    // Checked after all the refusals, so it covers each of them: nothing may reach the delegate
    // when the parser returns no section.
    EXPECT_TRUE(delegate->sections.empty());

    // Every feed of the demo service is told apart correctly.
    auto set = demo::ContentGenerator(demo::GeneratorOptions {}).generate();
    // The loop below would pass without complaint if feeds were missing, so the count is compared
    // first.
    ASSERT_EQ(set.olderFeeds.size(), demo::olderFormatSections().size());
    // The sets are visited through pointers because the address is what tells, further down, which
    // format to expect.
    for (auto const* feeds : { &set.feeds, &set.olderFeeds }) {
        for (auto const& [name, bytes] : *feeds) {
            if (name == "latestfeed.json")
                continue;
            auto document = core::Json::parse(bytes);
            ASSERT_TRUE(document.ok()) << name;
            EXPECT_EQ(sectionFeedFormatOfDocument(document.value()),
                feeds == &set.olderFeeds ? HVQSectionFeedFormat::Older : HVQSectionFeedFormat::ContentService)
                << name;
        }
    }
}

TEST_F(HVQFeedParserTest, InStoreDemoBuildReadsNoInteractivesOrSectionVideos)
{
    usePhone(true); // a phone would keep section-front videos
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Demo);
    std::string const still = R"("stills":{"videoLarge":{"url":"http://s","width":768,"height":432}})";
    // One feed holds each kind that this flavour must drop: an interactive and a promo related to
    // an article, an embedded promo, an interactive article, a video and live results. Just
    // article 1 may remain, and without related interactives.
    auto section = readSection("world",
        json(R"({"assets":[)"
            + article(1,
                R"(,"relatedAssets":[{"type":"interactive","id":20,"url":"http://i"},{"type":"promo","id":21,"url":"http://j"}])")
            + R"(,{"type":"promo","urlEmbedded":true,"id":3,"url":"http://p"},{"type":"interactive","id":4,"url":"http://q","title":"Q"},
            {"type":"video","id":5,"url":"http://v",)"
            + still + R"(}],"liveResults":[{"IOS_IPAD_URL":"http://r"}]})"));
    ASSERT_TRUE(section);
    auto articles = section->articles();
    ASSERT_EQ(articles.size(), 1u);
    EXPECT_TRUE(articles[0]->interactives().empty());
    EXPECT_TRUE(section->interactiveSet().empty());
    EXPECT_TRUE(section->videoSet().empty());
    EXPECT_FALSE(section->liveResultsInteractive());

    // The counter-check: much the same records are read in a debug build, so their absence above
    // is due to the flavour and not to bad data.
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
    auto full = readSection("world",
        json(
            R"({"assets":[{"type":"interactive","id":4,"url":"http://q","title":"Q"},{"type":"video","id":5,"url":"http://v",)"
            + still + R"(}],"liveResults":[{"IOS_IPAD_URL":"http://r"}]})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->articles().size(), 1u);
    EXPECT_EQ(full->videoSet().size(), 1u);
    EXPECT_TRUE(full->liveResultsInteractive());
}

TEST_F(HVQFeedParserTest, BlogRanks)
{
    // The ranks come from the stored configuration, so it has to be written before the call.
    // Counting starts at 10001 and runs on through the categories: a and b get 10001 and 10002,
    // and c, d and e follow with 10003 to 10005. The number 5 takes no rank, a category without a
    // section name is still used, and "junk" is skipped.
    core::UserDefaults::standard().set(HVQDefaultsBlogConfigurationKey,
        json(R"({"blog-categories":[{"section name":"Tech","blogs":["a","b"]},{"blogs":["c",5,"d","e"]},"junk"]})"));
    auto ranks = HVQFeedParser::blogsRanksWithReset(true);
    ASSERT_EQ(ranks.size(), 5u);
    EXPECT_EQ(ranks["a"].integerValue(), 10001);
    EXPECT_EQ(ranks["e"].integerValue(), 10005);
    // From here the stored configuration is empty, but the ranks are held between calls: passing
    // false returns the old five, and only true reads the configuration again. Code that changes
    // the configuration must ask for a reset.
    core::UserDefaults::standard().set(HVQDefaultsBlogConfigurationKey, json(R"({"blog-categories":[]})"));
    EXPECT_EQ(HVQFeedParser::blogsRanksWithReset(false).size(), 5u) << "kept until reset";
    EXPECT_EQ(HVQFeedParser::blogsRanksWithReset(true).size(), 0u);
}

TEST_F(HVQFeedParserTest, DemoServiceOlderSectionsReadWhole)
{
    useScreen(2);
    auto set = demo::ContentGenerator(demo::GeneratorOptions {}).generate();
    for (auto const& info : demo::olderFormatSections()) {
        SCOPED_TRACE(info.name);
        auto const* bytes = set.feed(info.name + ".json");
        ASSERT_TRUE(bytes);
        auto document = core::Json::parse(*bytes);
        ASSERT_TRUE(document.ok());
        auto const& assets = *document.value()["assets"].asArray();
        auto section = readSection(info.name, document.value());
        ASSERT_TRUE(section);
        EXPECT_EQ(section->taxonomySectionName(), info.title);

        std::size_t articlesAndPosts = 0, interactives = 0;
        for (auto const& asset : assets) {
            auto const type = *asset["type"].asString();
            // The comparison is added as 0 or 1, so each asset raises at most one of the two
            // counters.
            articlesAndPosts += type == "article" || type == "blog";
            interactives += type == "interactive";
        }
        // Items in the package are not in articles() as well, so both have to be added up. The sum
        // proves that no article, post or interactive was lost; a section without a package
        // contributes 0.
        auto inPackage = section->package() ? section->package()->packageItems().size() : 0;
        EXPECT_EQ(section->articles().size() + inPackage, articlesAndPosts + interactives);
        for (auto const& article : section->articles()) {
            EXPECT_FALSE(article->headline().empty());
            EXPECT_FALSE(article->body().empty());
            EXPECT_EQ(article->uniqueFeedName(), info.name);
            EXPECT_GT(article->rank(), 0);
            // Interactive articles are exempt from the checks on picture, authors and date.
            if (!article->isInteractive()) {
                ASSERT_TRUE(article->promotionalMedia());
                // The images are stored under their path, while the article holds an absolute
                // address, so the base address is cut off before the lookup.
                EXPECT_NE(
                    set.images.find(article->promotionalMedia()->url().substr(set.baseURL.size())), set.images.end())
                    << "the picture is served";
                EXPECT_TRUE(article->topAssetID());
                EXPECT_FALSE(article->multimedia().empty());
                EXPECT_FALSE(article->authorNames().empty());
                EXPECT_TRUE(article->pubDate());
            }
        }
        // The books section is tested for its package and any other for its live results. A
        // further older-format section added to the demo would land in the second branch and need
        // the same "Travel Advisories" entry.
        if (info.name == "books") {
            ASSERT_TRUE(section->package());
            EXPECT_TRUE(section->package()->isLedePackage());
            EXPECT_EQ(section->package()->packageItems().size(), 3u);
            EXPECT_TRUE(section->package()->spanMultimedia() || section->package()->primaryMultimedia());
        } else {
            ASSERT_TRUE(section->liveResultsInteractive());
            EXPECT_EQ(section->liveResultsInteractive()->title(), "Travel Advisories");
            EXPECT_NE(
                set.pages.find(section->liveResultsInteractive()->url().substr(set.baseURL.size())), set.pages.end());
        }
    }
}

TEST_F(HVQFeedParserTest, DemoServiceServesTheOlderSections)
{
    demo::Backend::Options options;
    // The logger takes each request record and does nothing with it.
    options.requestLogger = [](demo::RequestRecord const&) {};
    demo::Backend backend(std::move(options));
    // Port 0 asks for any free port, so parallel runs do not collide; the port really in use comes
    // back in the result and goes to the client.
    auto port = backend.start(0);
    // The error is read only when the assertion fails, since the streamed part is not evaluated
    // otherwise.
    ASSERT_TRUE(port.ok()) << port.error().localizedDescription();
    // The client goes before the server stops, so no kept-alive connection holds it.
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port.value());
    for (auto const& info : demo::olderFormatSections()) {
        SCOPED_TRACE(info.name);
        auto answer = client->Get(fmt::format("{}/ipad/{}.json", demo::dataFeedPath, info.name));
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
        auto document = core::Json::parse(answer->body);
        ASSERT_TRUE(document.ok());
        EXPECT_EQ(sectionFeedFormatOfDocument(document.value()), HVQSectionFeedFormat::Older);
        auto section = readSection(info.name, document.value());
        ASSERT_TRUE(section);
        EXPECT_GE(section->articles().size(), 10u);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test that does not scan the rest of the address.
        EXPECT_EQ(section->articles().front()->url().rfind(backend.baseURL(), 0), 0u) << "absolute URLs of the server";
    }
    backend.stop();
}
