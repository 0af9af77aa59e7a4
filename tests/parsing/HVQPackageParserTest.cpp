/*
 * Builds packages from a section's stories and a JSON description of its groups, then checks which
 * stories and which lead media end up in them. The stories are model objects made by hand, while
 * the groups are parsed from text. The parser matches assetIds against the stories, looks for the
 * lead media inside the related article and chooses between the span and primary places by device,
 * aspect and picture size. Phone and tablet configurations differ in layout and also in what
 * happens when the media is not found.
 */
#include "HVQSectionParserTestSupport.h"

#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIPackage.h"
#include "model/HVQKAPISlideshow.h"
#include "model/HVQPackage.h"
#include "parsing/HVQPackageParser.h"

#include <fmt/format.h>

using namespace section_test;

namespace {

// The ID must equal the media ID in the group for the picture to be found, and the size takes part
// in the choice of its place. No thumbnail mark is set, since a marked picture cannot lead.
std::shared_ptr<HVQKAPIImage> image(std::int64_t id, double width, double height)
{
    auto picture = std::make_shared<HVQKAPIImage>();
    picture->setAssetID(id);
    picture->setUrl("https://img.example/" + std::to_string(id) + ".jpg");
    picture->setWidth(width);
    picture->setHeight(height);
    return picture;
}

// Null media makes a story without any. The ID is repeated at the end of the URL, so a test can
// recognise a story after translation to another model.
std::shared_ptr<HVQKAPIArticle> storyWithMedia(std::int64_t id, std::shared_ptr<HVQKAPIMultimedia> media)
{
    auto story = std::make_shared<HVQKAPIArticle>();
    story->setAssetID(id);
    story->setUrl("https://a.example/" + std::to_string(id));
    if (media)
        story->addMultimedia(std::move(media));
    return story;
}

// Keeps the order given, which matters because the first story with a matching ID wins.
HVQPackageParser::Assets assets(std::initializer_list<std::shared_ptr<HVQKAPIAsset>> list) { return list; }

// Describes a lede with stories 1 and 2 whose media belongs to story 1. The defaults fit a picture
// with ID 11 in that story; other values make the lookup fail on purpose.
core::Value lede(char const* aspect, std::int64_t mediaID = 11, char const* type = "image")
{
    // The template goes through fmt, so doubled braces come out as single JSON braces and the
    // empty pairs take the arguments. IDs are written as numbers, because text IDs do not match.
    return json(fmt::format(R"({{"Lede": {{"assetIds": [1, 2],
        "enhancedLedeMultimedia": {{"id": {}, "relatedAssetId": 1, "type": "{}", "aspect": "{}"}}}}}})",
        mediaID, type, aspect));
}

}

TEST(HVQPackageParser, SpanOrPrimaryMediaByDeviceAspectAndSize)
{
    struct Case {
        char const* name;
        bool phone;
        // The aspect is the word in the group, while width and height belong to the picture; both
        // have to fit. A wide aspect does not let a 700 by 900 picture span.
        char const* aspect;
        double width, height;
        char const* expected; // "span", "primary" or "none" (no package)
    };
    // On the tablet 800 by 450 spans and 600 by 400 does not, although both are wider than tall.
    // On the phone 300 by 200 is enough with aspect wide, but 400 by 400 is not enough with
    // standard.
    std::vector<Case> const cases = {
        { "tablet wide hero spans", false, "wide", 800, 450, "span" },
        { "tablet wide but narrow is primary", false, "wide", 600, 400, "primary" },
        { "tablet standard is primary", false, "standard", 800, 450, "primary" },
        { "tablet tall is primary", false, "wide", 700, 900, "primary" },
        { "phone standard spans", true, "standard", 600, 400, "span" },
        { "phone wide spans", true, "wide", 300, 200, "span" },
        { "phone tall is primary", true, "standard", 400, 400, "primary" },
        { "phone other aspect is primary", true, "square", 800, 450, "primary" },
    };
    for (auto const& c : cases) {
        auto media = image(11, c.width, c.height);
        auto section = assets({ storyWithMedia(1, media), storyWithMedia(2, nullptr) });
        HVQPackageParser parser;
        auto configuration = c.phone ? phoneConfiguration() : padConfiguration();
        auto package = parser.KAPIPackageWithDictionary(lede(c.aspect), section, configuration.get());
        ASSERT_NE(package, nullptr) << c.name;
        // Span is looked at first, so a package that had both would be reported as span.
        std::string got = package->spanMultimedia() ? "span" : package->primaryMultimedia() ? "primary" : "none";
        EXPECT_EQ(got, c.expected) << c.name;
        // The story that supplies the lead media stays in the list, so both stories are expected
        // wherever the media goes.
        EXPECT_EQ(package->packageItems().size(), 2u) << c.name;
    }
}

TEST(HVQPackageParser, LedeMediaThatDoesNotResolve)
{
    struct Case {
        char const* name;
        core::Value groups;
        // The devices part ways here: a tablet gives up the package when the lead media is not
        // found, while a phone still builds one from the stories.
        bool tabletPackage, phonePackage;
    };
    // Media 99 is in no story; audio is refused although ID 11 exists; and the text "11" does not
    // match the number 11. The last row shows that the same section works when the media resolves.
    std::vector<Case> const cases = {
        { "unknown media id", lede("wide", 99), false, true },
        { "other media type", lede("wide", 11, "audio"), false, true },
        { "ids as strings", json(R"({"Lede": {"assetIds": [1],
            "enhancedLedeMultimedia": {"id": "11", "relatedAssetId": 1, "type": "image", "aspect": "wide"}}})"),
            false, true },
        { "resolves", lede("wide"), true, true },
    };
    for (auto const& c : cases) {
        auto section = assets({ storyWithMedia(1, image(11, 800, 450)), storyWithMedia(2, nullptr) });
        HVQPackageParser parser;
        auto pad = padConfiguration();
        auto phone = phoneConfiguration();
        EXPECT_EQ(parser.KAPIPackageWithDictionary(c.groups, section, pad.get()) != nullptr, c.tabletPackage) << c.name;
        EXPECT_EQ(parser.KAPIPackageWithDictionary(c.groups, section, phone.get()) != nullptr, c.phonePackage)
            << c.name;
    }
}

TEST(HVQPackageParser, LedeMediaRules)
{
    HVQPackageParser parser;
    // Thumbnails never lead; only the first article with the id is searched.
    auto thumbnail = image(11, 800, 450);
    thumbnail->setIsThumbnail(true);
    // This picture would qualify, but it sits in a second story that also has ID 1. The null
    // result shows that the search ends with the first such story, even when that one has just a
    // thumbnail.
    auto later = image(11, 800, 450);
    auto section = assets({ storyWithMedia(1, thumbnail), storyWithMedia(1, later) });
    EXPECT_EQ(parser.ledeMultimediaWithDictionary(json(R"({"id": 11, "relatedAssetId": 1, "type": "image"})"), section),
        nullptr);

    // The article's promotional item counts too.
    auto story = storyWithMedia(1, nullptr);
    // Found although it is not in the story's multimedia list. The request also writes the ID as
    // 12.0, which equals 12, and says video while the item is a picture, so the type word is not
    // compared with the kind of model found.
    auto promotional = image(12, 800, 450);
    story->setPromotionalMedia(promotional);
    EXPECT_EQ(parser.ledeMultimediaWithDictionary(
                  json(R"({"id": 12.0, "relatedAssetId": 1, "type": "video"})"), assets({ story })),
        promotional);

    // On a phone a slide show leads with its picture.
    auto slideshow = std::make_shared<HVQKAPISlideshow>();
    slideshow->setAssetID(13);
    auto wide = image(14, 800, 450);
    // The package must hold this very picture and not the slide show, so it is its size, 800 by
    // 450, that suits the span place.
    slideshow->setLargeWideImage(wide);
    auto phone = phoneConfiguration();
    auto package = parser.KAPIPackageWithDictionary(
        json(R"({"Lede": {"assetIds": [1], "enhancedLedeMultimedia": {"id": 13, "relatedAssetId": 1,
            "type": "slideshow", "aspect": "wide"}}})"),
        assets({ storyWithMedia(1, slideshow) }), phone.get());
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->spanMultimedia(), wide);
}

TEST(HVQPackageParser, StoriesByAssetID)
{
    HVQPackageParser parser;
    auto five = storyWithMedia(5, nullptr);
    auto six = storyWithMedia(6, nullptr);
    // Two stories share ID 5, and lookups must return the first of them.
    auto section = assets({ five, six, storyWithMedia(5, nullptr) });
    // Follows the order of the requested IDs and keeps repeats: 5 gives five, 7 is unknown, 5
    // gives five again, the text "6" and the fraction 6.5 match nothing, and 6 gives six.
    auto items = parser.assetsWithAssetIDs(*json(R"([5, 7, 5, "6", 6.5, 6])").asArray(), section);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], five);
    EXPECT_EQ(items[1], five);
    EXPECT_EQ(items[2], six);

    auto phone = phoneConfiguration();
    // No package comes from IDs without a story, an empty section, a null configuration or a lede
    // that is an array instead of an object.
    EXPECT_EQ(parser.KAPIPackageWithDictionary(json(R"({"Lede": {"assetIds": [70]}})"), section, phone.get()), nullptr);
    EXPECT_EQ(parser.KAPIPackageWithDictionary(json(R"({"Lede": {"assetIds": [5]}})"), {}, phone.get()), nullptr);
    EXPECT_EQ(parser.KAPIPackageWithDictionary(json(R"({"Lede": {"assetIds": [5]}})"), section, nullptr), nullptr);
    EXPECT_EQ(parser.KAPIPackageWithDictionary(json(R"({"Lede": [5]})"), section, phone.get()), nullptr);
}

TEST(HVQPackageParser, LedeWinsOverPhotoSpotOnTheTablet)
{
    auto section = assets({ storyWithMedia(1, image(11, 800, 450)), storyWithMedia(2, nullptr) });
    HVQPackageParser parser;
    auto pad = padConfiguration();
    // The groups list different stories, 1 for the lede and 2 for the photo spot, so the items
    // show which group was used.
    auto both = json(R"({"Lede": {"assetIds": [1], "enhancedLedeMultimedia": {"id": 11, "relatedAssetId": 1,
        "type": "image", "aspect": "wide"}}, "PhotoSpot": {"hasBanner": true, "assetIds": [2],
        "enhancedLedeMultimedia": {"id": 11, "relatedAssetId": 1, "type": "image", "aspect": "wide"}}})");
    auto package = parser.KAPIPackageWithDictionary(both, section, pad.get());
    ASSERT_NE(package, nullptr);
    // Type 0 stands for the lede package and type 1 for the photo spot.
    EXPECT_EQ(package->type(), 0);
    // Removing the lede from the same document lets the photo spot through, which shows that it
    // was valid before and merely came second.
    both.mutableDictionary().remove("Lede");
    package = parser.KAPIPackageWithDictionary(both, section, pad.get());
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->type(), 1);
    // "hasBanner" belongs to lede packages only.
    EXPECT_FALSE(package->hasBannerHeadline());

    auto translated = parser.packageWithDictionary(both, section, pad.get());
    ASSERT_NE(translated, nullptr);
    EXPECT_TRUE(translated->isPhotoPackage());
    ASSERT_EQ(translated->packageItems().size(), 1u);
    // The URL ends in 2, so the item comes from the photo spot's own list and not from story 1,
    // which holds the media.
    EXPECT_EQ(translated->packageItems()[0]->url(), "https://a.example/2");
}
