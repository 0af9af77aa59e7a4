/*
 * Checks how interactive documents are read for a tablet and for a phone.
 * KAPIInteractiveWithDictionary and the social-post call give the intermediate object, while
 * interactiveWithDictionary also translates it, so the last test looks at the final class. The
 * configuration passed in decides much of the result: the same document can give a different type,
 * height or set of widths on each device. A document that can't be used gives an empty result, not
 * an error.
 */
#include "AssetDocuments.h"

#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQKAPIInteractive.h"
#include "model/HVQRankableInteractive.h"
#include "parsing/HVQInteractiveParser.h"

using namespace asset_documents;

namespace {

int type(HVQKAPIInteractiveType kind) { return static_cast<int>(kind); }

// mobile is raw JSON for the whole mobile entry; extra goes after the graphics object and needs
// its own leading comma.
std::string graphic(std::string_view mobile, std::string_view extra = "")
{
    return R"({"data_type":"interactivegraphics","headline":"Head","url":"http://site/top","multimedia_label":"Label",
        "interactivegraphics":{"minimum_width":320,"maximum_width":1024,"mobile":)"
        + std::string(mobile) + "}" + std::string(extra) + "}";
}

// headline goes in unescaped, so it mustn't hold quotes or backslashes.
std::string promo(std::string_view headline, bool embedded)
{
    return std::string(R"({"data_type":"promo","url":"http://site/promo","multimedia_label":"Label","url_embedded":)")
        + (embedded ? "true" : "false") + R"(,"headline":")" + std::string(headline) + "\"}";
}

}

TEST(HVQInteractiveParser, InteractiveGraphics)
{
    HVQInteractiveParser parser;
    auto tablet = configuration();
    auto phone = phoneConfiguration();
    std::string embedded = R"({"url":"http://m/page","embedded":true})";

    // On a phone a mobile page marked embedded gives the EmbeddedWeb type, and the widths 320 and
    // 1024 are taken over.
    auto onPhone = parser.KAPIInteractiveWithDictionary(json(graphic(embedded)), phone.get());
    ASSERT_TRUE(onPhone);
    EXPECT_EQ(onPhone->type(), type(HVQKAPIInteractiveType::EmbeddedWeb));
    EXPECT_EQ(onPhone->url(), "http://m/page");
    EXPECT_EQ(onPhone->embeddedURL(), "http://m/page");
    EXPECT_EQ(onPhone->minimumWidth(), 320);
    EXPECT_EQ(onPhone->maximumWidth(), 1024);
    EXPECT_EQ(onPhone->body(), "Head");
    EXPECT_EQ(onPhone->multimediaLabelText(), "Label");

    // A tablet still takes the mobile page's URL, but as a plain Article: no embedded URL, and
    // width 0 although the document says 320.
    auto onTablet = parser.KAPIInteractiveWithDictionary(json(graphic(embedded)), tablet.get());
    ASSERT_TRUE(onTablet);
    EXPECT_EQ(onTablet->type(), type(HVQKAPIInteractiveType::Article));
    EXPECT_EQ(onTablet->url(), "http://m/page");
    EXPECT_TRUE(onTablet->embeddedURL().empty());
    EXPECT_EQ(onTablet->minimumWidth(), 0);

    // An explicit false refuses the document; the tablet case above has no such key and is
    // accepted.
    EXPECT_FALSE(parser.KAPIInteractiveWithDictionary(
        json(graphic(R"({"url":"http://m","include_in_compatible_apps":false})")), tablet.get()));
    EXPECT_TRUE(parser.KAPIInteractiveWithDictionary(
        json(graphic(R"({"url":"http://m","include_in_compatible_apps":true})")), tablet.get()));

    // With an empty mobile entry the top-level URL is used; without that one too there is nothing
    // to open and no result.
    auto topURL = parser.KAPIInteractiveWithDictionary(json(graphic("{}")), tablet.get());
    ASSERT_TRUE(topURL);
    EXPECT_EQ(topURL->url(), "http://site/top");
    EXPECT_FALSE(parser.KAPIInteractiveWithDictionary(
        json(R"({"data_type":"interactivegraphics","interactivegraphics":{"mobile":{}}})"), tablet.get()));
    EXPECT_FALSE(parser.KAPIInteractiveWithDictionary(json(R"({"data_type":"video","url":"u"})"), tablet.get()));
    EXPECT_FALSE(parser.KAPIInteractiveWithDictionary(json("[]"), tablet.get()));
}

TEST(HVQInteractiveParser, PromoHeightFromItsHeadline)
{
    HVQInteractiveParser parser;
    auto tablet = configuration();
    auto phone = phoneConfiguration();
    // The number after the device's own key is the height, so HeightTablet600 gives 600 on a
    // tablet and 0 on a phone. With several keys the last counts: 100 then 200 gives 200. Text
    // after the number is ignored, so 480.5px gives 480.5, and a key with no number gives 0.
    struct Case {
        char const* headline;
        bool onTablet;
        double height;
    } cases[] = {
        { "Results, HeightTablet600", true, 600 },
        { "Results, HeightTablet600", false, 0 },
        { "Results, HeightPhone250", false, 250 },
        // The key is found and removed in any letter case.
        { "Results,heighttablet600", true, 600 },
        { "Results, HEIGHTTABLET 480.5px", true, 480.5 },
        { "HeightTablet100, HeightTablet200", true, 200 },
        { "Results, HeightTablet", true, 0 },
        { "HeightTabletHeightTablet50", true, 50 },
        { "No height at all", true, 0 },
    };
    for (auto const& c : cases) {
        auto promoted
            = parser.KAPIInteractiveWithDictionary(json(promo(c.headline, true)), (c.onTablet ? tablet : phone).get());
        ASSERT_TRUE(promoted) << c.headline;
        EXPECT_EQ(promoted->type(), type(HVQKAPIInteractiveType::Promotional));
        EXPECT_EQ(promoted->size().width, 0) << c.headline;
        EXPECT_FLOAT_EQ(promoted->size().height, c.height) << c.headline;
        EXPECT_TRUE(promoted->multimediaLabelText().empty());
        // The height key is still in the body at this stage; it goes only when the interactive is
        // translated.
        EXPECT_EQ(promoted->body(), c.headline);
    }

    auto plain = parser.KAPIInteractiveWithDictionary(json(promo("Results, HeightTablet600", false)), tablet.get());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->type(), type(HVQKAPIInteractiveType::Article));
    EXPECT_EQ(plain->multimediaLabelText(), "Label");
    EXPECT_EQ(plain->size().height, 0);
    EXPECT_EQ(plain->url(), "http://site/promo");

    // Called on its own, the headline reader changes the height alone: 300 by 100 becomes 300 by
    // 90. A headline with no key leaves the size as it was, rather than setting the height to 0.
    HVQKAPIInteractive sized;
    sized.setSize({ 300, 100 });
    HVQInteractiveParser::parseSizeFromTitleHackForInteractive(sized, "HeightTablet90", tablet.get());
    EXPECT_EQ(sized.size(), (HVQLayoutSize { 300, 90 }));
    HVQInteractiveParser::parseSizeFromTitleHackForInteractive(sized, "Nothing", tablet.get());
    EXPECT_EQ(sized.size(), (HVQLayoutSize { 300, 90 }));
}

TEST(HVQInteractiveParser, SocialPosts)
{
    HVQInteractiveParser parser;
    auto config = configuration();
    // A post needs a dictionary under its own sub-type name: an empty one is enough for a tweet,
    // none at all gives nothing. show_media is true for "Y" but not for "yes". The instagram
    // sub-type gives nothing, and neither does a tweet whose data_type is article.
    struct Case {
        char const* document;
        int type; // 0: nothing
        bool showMedia;
    } cases[] = {
        { R"({"data_type":"external","data_sub_type":"twitter","idx":"t1","url":"http://t/1",
            "twitter":{"screen_name":"sn","name":"Name","text":"Text","show_media":"Y"}})",
            type(HVQKAPIInteractiveType::Tweet), true },
        { R"({"data_type":"external","data_sub_type":"twitter","idx":"t1","url":"http://t/1",
            "twitter":{"show_media":"yes"}})",
            type(HVQKAPIInteractiveType::Tweet), false },
        { R"({"data_type":"external","data_sub_type":"twitter","url":"http://t/1","twitter":{}})",
            type(HVQKAPIInteractiveType::Tweet), false },
        { R"({"data_type":"external","data_sub_type":"twitter","url":"http://t/1"})", 0, false },
        { R"({"data_type":"external","data_sub_type":"youtube","idx":"y","url":"http://y/1",
            "youtube":{"caption":"Cap","credit":"Cred"}})",
            type(HVQKAPIInteractiveType::EmbeddedVideoPost), false },
        { R"({"data_type":"external","data_sub_type":"youtube","youtube":{"caption":"Cap"}})", 0, false },
        { R"({"data_type":"external","data_sub_type":"instagram","url":"http://i/1","instagram":{}})", 0, false },
        { R"({"data_type":"article","data_sub_type":"twitter","url":"http://t/1","twitter":{}})", 0, false },
    };
    for (auto const& c : cases) {
        auto post = parser.KAPISocialMediaEmbeddedInteractiveWithDictionary(json(c.document), 77, config.get());
        if (!c.type) {
            EXPECT_FALSE(post) << c.document;
            continue;
        }
        ASSERT_TRUE(post) << c.document;
        EXPECT_EQ(post->type(), c.type);
        EXPECT_EQ(post->assetID(), 77);
        EXPECT_EQ(post->shouldShowMedia(), c.showMedia) << c.document;
    }
    // cases[0] and cases[4] are picked by position, the full tweet and the full video, so a new
    // case belongs at the end.
    auto tweet = parser.KAPISocialMediaEmbeddedInteractiveWithDictionary(json(cases[0].document), 1, config.get());
    EXPECT_EQ(tweet->postingID(), "t1");
    EXPECT_EQ(tweet->screenName(), "sn");
    EXPECT_EQ(tweet->name(), "Name");
    EXPECT_EQ(tweet->text(), "Text");
    auto video = parser.KAPISocialMediaEmbeddedInteractiveWithDictionary(json(cases[4].document), 1, config.get());
    EXPECT_EQ(video->captionFull(), "Cap");
    EXPECT_EQ(video->credit(), "Cred");
}

TEST(HVQInteractiveParser, TranslatedInteractivesHaveTheirKindsClass)
{
    HVQInteractiveParser parser;
    auto phone = phoneConfiguration();
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQArticleEmbeddedInteractive>(
        parser.interactiveWithDictionary(json(graphic(R"({"url":"http://m","embedded":1})")), phone.get())));
    auto rankable = std::dynamic_pointer_cast<HVQRankableInteractive>(
        parser.interactiveWithDictionary(json(promo("x,HeightPhone40", true)), phone.get()));
    ASSERT_TRUE(rankable);
    // From "x,HeightPhone40" the height 40 is read first; then the key goes together with the
    // comma before it, leaving "x".
    EXPECT_EQ(rankable->size().height, 40);
    // The heights read, the body shown goes without them.
    EXPECT_EQ(rankable->body(), "x");
    EXPECT_FALSE(parser.interactiveWithDictionary(json("{}"), phone.get()));
}
