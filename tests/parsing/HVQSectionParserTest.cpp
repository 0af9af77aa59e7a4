/*
 * Runs the section parser over small hand-built feeds and checks which list, package or group each
 * asset ends up in. Helpers assemble the feed, read() turns it into a KAPI section, and the tests
 * look at ranks, repeated URLs, front groups, lede and cover packages, clusters and live results.
 * The feed name in the metadata decides which rules apply, and so do the interface and the
 * configuration, which the phone and tablet tables switch together for each row. An asset that
 * joins a "groups" package leaves the section's own lists, so many checks count what is left
 * behind.
 */
#include "HVQSectionParserTestSupport.h"

#include "model/HVQKAPISection.h"
#include "model/HVQSection.h"
#include "parsing/HVQSectionGroupParser.h"
#include "parsing/HVQSectionParser.h"

#include <fmt/format.h>

using namespace section_test;

namespace {

// Makes a new parser for each call, so no reading depends on an earlier one. It stops at the KAPI
// section and does not translate to the model. The configuration defaults to the tablet's, but the
// interface is not touched: a phone caller has to set that itself and pass the phone
// configuration.
std::shared_ptr<HVQKAPISection> read(core::Value const& feed, std::string feedName = "world",
    std::shared_ptr<HVQParserConfiguration> configuration = padConfiguration())
{
    HVQSectionParser parser;
    return parser.KAPISectionWithDictionary(feed, metadata(std::move(feedName)), configuration.get());
}

// Keeps the order of articles() and does not sort, so the comparison checks the order of the
// articles as well as their ranks.
std::vector<std::int64_t> ranksOfArticles(HVQKAPISection const& section)
{
    std::vector<std::int64_t> ranks;
    for (auto const& article : section.articles())
        ranks.push_back(article->rank());
    return ranks;
}

// Builds three articles, two claimed by the lede and one by the photo spot. A null argument leaves
// "section_front_groups" out altogether, which is a different input from an empty array.
core::Value groupsFeed(core::Value sectionFrontGroups)
{
    core::Value feed = feedWithAssets({ article(1), article(2), article(3) });
    if (!sectionFrontGroups.isNull())
        feed.mutableDictionary().set("section_front_groups", std::move(sectionFrontGroups));
    feed.mutableDictionary().set(
        "groups", json(R"({"Lede": {"hasBanner": true, "assetIds": [1, 2]}, "PhotoSpot": {"assetIds": [3]}})"));
    return feed;
}

}

TEST(HVQSectionParser, NothingReadsWithoutAnObjectMetadataAndConfiguration)
{
    HVQSectionParser parser;
    auto configuration = padConfiguration();
    // Each of these calls spoils one argument and keeps the other two valid, so each null has a
    // single cause. The fourth goes through sectionWithDictionary, which has to pass the refusal
    // on instead of translating a missing section.
    EXPECT_EQ(parser.KAPISectionWithDictionary(json("[]"), metadata("world"), configuration.get()), nullptr);
    EXPECT_EQ(parser.KAPISectionWithDictionary(json("{}"), nullptr, configuration.get()), nullptr);
    EXPECT_EQ(parser.KAPISectionWithDictionary(json("{}"), metadata("world"), nullptr), nullptr);
    EXPECT_EQ(parser.sectionWithDictionary(json("\"feed\""), metadata("world"), configuration.get()), nullptr);

    // A feed without assets is still a section, empty.
    auto section = parser.sectionWithDictionary(json(R"({"assets": "none"})"), metadata("world"), configuration.get());
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->uniqueFeedName(), "world");
    EXPECT_TRUE(section->articleSet().empty());
}

TEST(HVQSectionParser, RanksArePositionsInTheFeedWithGaps)
{
    struct Case {
        char const* name;
        core::Array assets;
        std::vector<std::int64_t> ranks;
    };
    // Ranks are fixed before unreadable entries are dropped. With the third of four unreadable the
    // result is 1, 2, 4; counting only what was read would give 1, 2, 3. The dropped entry may
    // lack its id, not be an object, or be of a kind the parser does not know.
    std::vector<Case> const cases = {
        { "all read", { article(1), article(2), article(3) }, { 1, 2, 3 } },
        { "third unreadable", { article(1), article(2), json(R"({"data_type": "Article"})"), article(4) },
            { 1, 2, 4 } },
        { "first not an object", { json("12"), article(2) }, { 2 } },
        { "unknown kind between", { article(1), json(R"({"data_type": "audio", "data_id": 5})"), article(3) },
            { 1, 3 } },
    };
    for (auto const& c : cases) {
        auto section = read(feedWithAssets(c.assets));
        ASSERT_NE(section, nullptr) << c.name;
        EXPECT_EQ(ranksOfArticles(*section), c.ranks) << c.name;
    }
}

TEST(HVQSectionParser, TheSameURLTwiceKeepsTheLaterArticle)
{
    // Both articles share a URL but not an id, so the surviving id tells which one was kept: 2,
    // the later.
    auto section = read(feedWithAssets({ article(1, "https://a.example/x"), article(2, "https://a.example/x") }));
    ASSERT_EQ(section->articleSet().size(), 1u);
    EXPECT_EQ(section->articleSet()[0]->assetID(), 2);
    EXPECT_EQ(section->articleSet()[0]->uniqueFeedName(), "world");
}

TEST(HVQSectionParser, FrontGroupsStopTheGroupsPackage)
{
    struct Case {
        char const* name;
        core::Value groups;
        std::size_t sectionGroups;
        bool package;
    };
    // Only a group that can be read blocks the "groups" package. The third row has three entries,
    // but an empty list, a string and a list holding a bare number all fail, so the package is
    // built as if the key were absent. In the fourth, one of two groups reads, which is enough to
    // stop it.
    std::vector<Case> const cases = {
        { "no front groups", core::Value(), 0, true },
        { "empty front groups", json("[]"), 0, true },
        { "no readable group", json(R"([{"title": "Empty", "assets": []}, "x", {"assets": [3]}])"), 0, true },
        { "one readable group", json(R"([{"id": "g", "title": "Top", "assets": [{"data_id": 1}]}, {"assets": []}])"), 1,
            false },
        { "front groups not an array", json(R"({"id": "g", "assets": [{"data_id": 1}]})"), 0, true },
    };
    // The phone keeps a lede package without media.
    usePhoneInterface(true);
    for (auto const& c : cases) {
        auto section = read(groupsFeed(c.groups), "world", phoneConfiguration());
        ASSERT_NE(section, nullptr) << c.name;
        EXPECT_EQ(section->sectionGroups().size(), c.sectionGroups) << c.name;
        EXPECT_EQ(section->package() != nullptr, c.package) << c.name;
        // A package takes its stories out of the section's own lists.
        EXPECT_EQ(section->articleSet().size(), c.package ? 1u : 3u) << c.name;
    }
}

TEST(HVQSectionParser, PhoneAndTabletReadTheGroupsPackageByTheirRules)
{
    struct Case {
        char const* name;
        bool phone;
        char const* groups;
        int type; // -1: no package
    };
    // The first two rows give the same lede to both interfaces and differ only in the result:
    // without media the tablet refuses it and the phone keeps it. In the last row no listed id is
    // in the feed, so even the phone has nothing to pack.
    std::vector<Case> const cases = {
        { "tablet lede without media is dropped", false, R"({"Lede": {"assetIds": [1]}})", -1 },
        { "phone lede without media stays", true, R"({"Lede": {"assetIds": [1]}})", 0 },
        { "phone never takes a photo spot", true, R"({"PhotoSpot": {"assetIds": [1]}})", -1 },
        { "tablet photo spot needs media too", false, R"({"PhotoSpot": {"assetIds": [1]}})", -1 },
        { "ids matching nothing", true, R"({"Lede": {"assetIds": [70, 71]}})", -1 },
    };
    for (auto const& c : cases) {
        usePhoneInterface(c.phone);
        auto feed = feedWithAssets({ article(1), article(2) });
        feed.mutableDictionary().set("groups", json(c.groups));
        auto section = read(feed, "world", c.phone ? phoneConfiguration() : padConfiguration());
        ASSERT_NE(section, nullptr) << c.name;
        // A lede has type 0, so a missing package needs a value outside the types; -1 keeps the
        // two apart.
        EXPECT_EQ(section->package() ? section->package()->type() : -1, c.type) << c.name;
    }
}

TEST(HVQSectionParser, ATabletLedeWithMediaFromTheSectionsArticle)
{
    // The lede media is the promotional picture of the first story.
    core::Value lead = demoAsset("article", 500);
    auto const& promo = lead["promotional_media"];
    ASSERT_TRUE(promo.isDictionary());
    // The media id is taken from the demo article, so the lede below names a picture that its
    // related story really carries.
    auto mediaID = promo["data_id"].integerValue();
    auto feed = feedWithAssets({ lead, article(501), demoAsset("imageslideshow", 502) });
    // Doubled braces are literal ones for fmt, and the single pair receives the media id. The
    // banner flag is the number 1 and still counts as true. The id "501" is a string and does not
    // match article 501, which therefore stays out of the lede.
    feed.mutableDictionary().set("groups",
        json(fmt::format(R"({{"Lede": {{"hasBanner": 1, "assetIds": [500, 502, "501"],
            "enhancedLedeMultimedia": {{"id": {}, "relatedAssetId": 500, "type": "image", "aspect": "wide"}}}},
            "PhotoSpot": {{"assetIds": [501]}}}})",
            mediaID)));
    auto section = read(feed);
    ASSERT_NE(section->package(), nullptr);
    auto const& package = *section->package();
    // The feed offers a photo spot as well, yet the package is the lede: type 0, and article 501,
    // named by the photo spot, remains in the section.
    EXPECT_EQ(package.type(), 0);
    EXPECT_TRUE(package.hasBannerHeadline());
    // Three ids are listed and two match. The items follow the order of the ids and may mix kinds,
    // here an article and a slide show.
    ASSERT_EQ(package.packageItems().size(), 2u);
    EXPECT_EQ(package.packageItems()[0]->assetID(), 500);
    EXPECT_EQ(package.packageItems()[1]->assetID(), 502);
    EXPECT_TRUE(package.spanMultimedia() || package.primaryMultimedia());
    // The lead and the slide show left the section's lists; 501 stays.
    ASSERT_EQ(section->articleSet().size(), 1u);
    EXPECT_EQ(section->articleSet()[0]->assetID(), 501);
    EXPECT_TRUE(section->slideshowSet().empty());
}

TEST(HVQSectionParser, ClustersAreReadForTheUSTopNewsOnly)
{
    core::Value features = demoAsset("article", 900);
    auto feed = feedWithAssets({ article(1) });
    // Article 900 exists only inside the features cluster and articles 2 and 3 only under
    // "mostviewed", so what is found in a group cannot have come from the section's own assets.
    feed.mutableDictionary().set("clusters",
        core::Value::dictionary({
            { "feeds.features",
                core::Value::dictionary({
                    { "groups", json(R"({"Carousel": {"display_name": "Features", "Min": "1", "Max": "5",
                                    "assetIds": [900]}})") },
                    { "assets", core::Value::array({ features }) },
                }) },
            { "mostviewed", core::Value::dictionary({ { "assets", core::Value::array({ article(2), article(3) }) } }) },
        }));
    struct Case {
        char const* feedName;
        bool groups;
    };
    // The same feed is read under three names, so only the name can explain why the groups appear
    // for "homepage" and not for "global-home" or "world".
    for (auto const& c : { Case { "homepage", true }, Case { "global-home", false }, Case { "world", false } }) {
        auto section = read(feed, c.feedName);
        ASSERT_NE(section, nullptr) << c.feedName;
        EXPECT_EQ(section->whatYouMissedGroup() != nullptr, c.groups) << c.feedName;
        // "Min" 1 is raised to 2, so one picture story is not enough.
        EXPECT_EQ(section->carouselGroup(), nullptr) << c.feedName;
        if (c.groups) {
            EXPECT_EQ(section->whatYouMissedGroup()->whatYouMissedArticles().size(), 2u);
        }
    }
}

TEST(HVQSectionParser, PhotoAndVideoSectionsKeepOnlyTheirKindInTheMultimediaSet)
{
    // One asset of each kind, with ids equal to their positions, so a count above 1 means that two
    // kinds share a list.
    core::Array assets = { article(1), demoAsset("imageslideshow", 2), demoAsset("video", 3), demoAsset("promo", 4),
        demoAsset("interactivegraphics", 5) };
    struct Case {
        char const* feedName;
        bool phone;
        std::size_t multimedia, articles, slideshows, videos, interactives;
    };
    std::vector<Case> const cases = {
        { "feeds.slideshows", false, 1, 0, 0, 0, 0 },
        { "video.latestvideo", true, 1, 0, 0, 0, 0 },
        // Elsewhere a tablet drops videos and a phone keeps them; the article
        // interactive stands as its article.
        { "world", false, 0, 2, 1, 0, 1 },
        { "world", true, 0, 2, 1, 1, 1 },
    };
    for (auto const& c : cases) {
        usePhoneInterface(c.phone);
        auto section = read(feedWithAssets(assets), c.feedName, c.phone ? phoneConfiguration() : padConfiguration());
        ASSERT_NE(section, nullptr) << c.feedName;
        // Each row checks all five lists, so an asset that lands in the wrong one fails twice:
        // once where it is missing and once where it turns up.
        EXPECT_EQ(section->multimediaSet().size(), c.multimedia) << c.feedName;
        // The 2 articles expected for "world" are article 1 and the article made from interactive
        // 5. The interactive is therefore not counted among the interactives, where only the promo
        // remains.
        EXPECT_EQ(section->articleSet().size(), c.articles) << c.feedName;
        EXPECT_EQ(section->slideshowSet().size(), c.slideshows) << c.feedName;
        EXPECT_EQ(section->videoSet().size(), c.videos) << c.feedName;
        EXPECT_EQ(section->interactiveSet().size(), c.interactives) << c.feedName;
    }
    auto photos = read(feedWithAssets(assets), "feeds.slideshows");
    ASSERT_EQ(photos->multimediaSet().size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<HVQKAPISlideshow>(photos->multimediaSet()[0]), nullptr);
    // The slide show is alone in its set but second in the feed, and it keeps the feed position as
    // its rank.
    EXPECT_EQ(photos->multimediaSet()[0]->rank(), 2);
}

TEST(HVQSectionParser, PromotionalInteractivesStayAndArticleInteractivesBecomeTheirArticle)
{
    auto section = read(feedWithAssets({ article(1), demoAsset("promo", 2), demoAsset("interactivegraphics", 3) }));
    ASSERT_EQ(section->interactiveSet().size(), 1u);
    EXPECT_EQ(section->interactiveSet()[0]->type(), 3);
    EXPECT_EQ(section->interactiveSet()[0]->sectionUniqueFeedName(), "world");
    EXPECT_EQ(section->interactiveSet()[0]->rank(), 2);
    auto articles = section->articles();
    ASSERT_EQ(articles.size(), 2u);
    // The article made from an interactive takes over the interactive's place in the feed, rank 3,
    // and gets the section's name like an ordinary article.
    EXPECT_EQ(articles[1]->rank(), 3);
    EXPECT_EQ(articles[1]->uniqueFeedName(), "world");
}

namespace {

core::Value coverElement(std::string_view leadText, bool withPhone = true)
{
    core::Dictionary cover { { "cover_image_url", std::string(leadText) } };
    for (auto const* key :
        { "cover_image_portrait", "cover_image_landscape", "cover_image_iphone", "cover_image_iphone6" }) {
        // The prefix fits both iPhone keys, so withPhone set to false leaves out both pictures
        // together with their widths and heights, while portrait and landscape stay.
        if (!withPhone && std::string_view(key).starts_with("cover_image_iphone"))
            continue;
        cover.set(key, fmt::format("https://img.example/{}.jpg", key));
        cover.set(fmt::format("{}_width", key), "640");
        cover.set(fmt::format("{}_height", key), "960");
    }
    return core::Value(std::move(cover));
}

// Carries a span page with two heights and a phone page with its own, so the same element can be
// read under either interface. The heights are strings, as in the cover element.
core::Value liveResultsElement()
{
    return json(R"({"span_embed_url": "https://r.example/span.html", "span_embed_portrait_height": "420",
        "span_embed_landscape_height": "360", "IOS_IPHONE_URL": "https://r.example/phone.html",
        "IOS_IPHONE_HEIGHT": "250", "NAME": "Results", "DESCRIPTION": "Votes", "data_type": "interactivegraphics"})");
}

// Four articles with a slide show in third place. Only article 1 is given a URL here, the one the
// covers look for; the slide show's position lets a test see whether a cover passes over it.
core::Value liveResultsFeed(core::Array elements)
{
    auto feed = feedWithAssets({ article(1, "https://a.example/lead-story.html"), article(2),
        demoAsset("imageslideshow", 3), article(4), article(5) });
    feed.mutableDictionary().set("liveResults", core::Value(std::move(elements)));
    return feed;
}

}

TEST(HVQSectionParser, CoverAndLiveResultsOrder)
{
    struct Case {
        char const* name;
        bool phone;
        core::Array elements;
        bool package;
        bool interactive;
        std::size_t articlesLeft;
    };
    // A cover and results can stand in either order and both are used. A cover whose text matches
    // no story gives no package and does not hold up the results after it. For the first cover of
    // the first row to win, its text has to match regardless of case, since the URL is in small
    // letters. On the phone a matching story is not enough: without the iPhone pictures there is
    // no package.
    std::vector<Case> const cases = {
        { "tablet: two covers, the first is the package", false,
            { coverElement("LEAD-story"), coverElement("story-2") }, true, false, 4 },
        { "tablet: cover then results", false, { coverElement("lead-story"), liveResultsElement() }, true, true, 4 },
        { "tablet: results then cover", false, { liveResultsElement(), coverElement("lead-story") }, true, true, 4 },
        { "tablet: cover leading nowhere", false, { coverElement("missing"), liveResultsElement() }, false, true, 4 },
        { "phone: cover takes its story out", true, { coverElement("lead-story") }, true, false, 3 },
        { "phone: cover without its picture", true, { coverElement("lead-story", false) }, false, false, 4 },
        { "phone: two results, the first wins", true, { liveResultsElement(), liveResultsElement() }, false, true, 4 },
    };
    for (auto const& c : cases) {
        usePhoneInterface(c.phone);
        auto section = read(liveResultsFeed(c.elements), "sports", c.phone ? phoneConfiguration() : padConfiguration());
        ASSERT_NE(section, nullptr) << c.name;
        EXPECT_EQ(section->package() != nullptr, c.package) << c.name;
        EXPECT_EQ(section->liveResultsInteractive() != nullptr, c.interactive) << c.name;
        // A tablet cover leaves its stories in the section, so all 4 articles remain. The phone
        // cover takes its lead out, which leaves 3.
        EXPECT_EQ(section->articleSet().size(), c.articlesLeft) << c.name;
        if (section->package()) {
            EXPECT_EQ(section->package()->type(), 2) << c.name;
        }
    }
}

TEST(HVQSectionParser, TheTabletCoverPackageHoldsThreeStoriesAndNoSlideshow)
{
    usePhoneInterface(false);
    auto section = read(liveResultsFeed({ coverElement("lead-story") }), "sports");
    ASSERT_NE(section->package(), nullptr);
    auto const& items = section->package()->packageItems();
    // The lead comes first and the next articles follow in feed order. Slide show 3 is passed
    // over, so 4 is the third item, and article 5 no longer fits.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->assetID(), 1);
    EXPECT_EQ(items[1]->assetID(), 2);
    EXPECT_EQ(items[2]->assetID(), 4);
    // The slide show is not among the articles the tablet cover looks at.
    EXPECT_EQ(section->slideshowSet().size(), 1u);
}

TEST(HVQSectionParser, SectionValuesOfTheFeed)
{
    // The subsection is a number where a string belongs and reads as an empty name, without
    // spoiling the values beside it. The "krux" object is carried over with its keys.
    auto section = read(json(R"({"krux": {"segment": "a"}, "section": "World", "subsection": 5, "assets": []})"));
    EXPECT_EQ(section->kruxProperties()["segment"], core::Value("a"));
    EXPECT_EQ(section->taxonomySectionName(), "World");
    EXPECT_EQ(section->taxonomySubsectionName(), "");
}
