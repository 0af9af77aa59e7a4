/*
 * Turns small JSON asset documents into multimedia models and checks the result for images,
 * videos, slide shows, interactives and social posts. Most tests go through the fixture's read,
 * which parses the text, hands it to one parser with the fixture's configuration and returns a
 * base-class pointer; a test that needs video or slide show getters downcasts it. Other tests call
 * the image, video or slide show reader directly, which skips the choice made from data_type.
 * Configuration and feature flags are static state, so the fixture resets them before and after a
 * test. A table of slot getters lets several tests repeat the same checks on six image slots.
 */
#include "AssetDocuments.h"

#include "config/HVQConfiguration.h"
#include "config/HVQFeatureFlagManager.h"
#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIImage.h"
#include "model/HVQKAPIInteractive.h"
#include "model/HVQKAPINewsVideo.h"
#include "model/HVQKAPISlideshow.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSlideshow.h"
#include "parsing/HVQImageParser.h"
#include "parsing/HVQMultimediaParser.h"
#include "parsing/HVQNewsVideoParser.h"
#include "parsing/HVQSlideshowParser.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>

using namespace asset_documents;

namespace {

// GoogleTest builds a new fixture object for each test, and its members are initialised before
// SetUp runs. So configuration() is called before the resets in SetUp, and the statics it meets
// are those the previous TearDown left behind.
class HVQMultimediaParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HVQConfiguration::resetForTesting();
        HVQFeatureFlagManager::resetForTesting();
        core::UserDefaults::resetForTesting();
    }
    void TearDown() override
    {
        HVQFeatureFlagManager::resetForTesting();
        HVQConfiguration::resetForTesting();
    }

    // Gives null when the parser rejects the document, so callers assert on the result before they
    // follow it. The parser gets config as a raw pointer, and the fixture keeps ownership.
    std::shared_ptr<HVQKAPIMultimedia> read(std::string const& text)
    {
        return parser.KAPIMultimediaWithDictionary(json(text), config.get());
    }

    HVQMultimediaParser parser;
    std::shared_ptr<HVQParserConfiguration> config = configuration();
};

using Slot = std::shared_ptr<HVQKAPIImage> const& (HVQKAPIMultimedia::*)() const;
// Ties a slot getter to the crop name expected in it. Slot is a pointer to a const member
// function, so it is called as (*item.*slot.slot)() and works on videos too, since they derive
// from HVQKAPIMultimedia. The crop text does double duty: it ends the expected URL and is the
// expected value of crop().
struct SlotCase {
    Slot slot;
    char const* crop;
    // True where the parser marks the picture as a thumbnail; false stands for a mark that is not
    // set at all.
    bool thumbnail;
};
// The pairs hold for the fixture's unchanged crop preferences. A test that sets preferences on
// config needs its own table of expectations.
SlotCase const slots[] = {
    { &HVQKAPIMultimedia::squareThumbnailImage, "square", true },
    { &HVQKAPIMultimedia::wideThumbnailImage, "wide", true },
    { &HVQKAPIMultimedia::largeWideImage, "largeWide", false },
    { &HVQKAPIMultimedia::mediumFullFrameImage, "medium", false },
    { &HVQKAPIMultimedia::largeFullFrameImage, "large", false },
    { &HVQKAPIMultimedia::largeSixteenByNineImage, "sixteen", false },
};

}

TEST_F(HVQMultimediaParserTest, AnImageAssetFillsEverySlotFromItsOwnImage)
{
    auto image = read(imageAsset(12, "Headline"));
    ASSERT_TRUE(image);
    // The item for an image document is a holder, not itself an HVQKAPIImage; the pictures sit in
    // its slots and repeat its ID, title and credit.
    EXPECT_FALSE(std::dynamic_pointer_cast<HVQKAPIImage>(image));
    EXPECT_EQ(image->assetID(), 12);
    EXPECT_EQ(image->assetType(), "image");
    EXPECT_EQ(image->title(), "Headline");
    for (auto const& slot : slots) {
        auto const& crop = (*image.*slot.slot)();
        ASSERT_TRUE(crop) << slot.crop;
        EXPECT_EQ(crop->url(), std::string("http://img/12/") + slot.crop);
        EXPECT_EQ(crop->assetID(), 12) << slot.crop;
        EXPECT_EQ(crop->title(), "Headline") << slot.crop;
        EXPECT_EQ(crop->credit(), "A. Photographer");
        EXPECT_EQ(crop->captionFull(), "Full caption");
        EXPECT_EQ(crop->captionFullHTML(), "<p>Full caption</p>");
        EXPECT_EQ(crop->captionShort(), "Short");
        EXPECT_EQ(crop->width(), 600);
        EXPECT_EQ(crop->height(), 400);
        // The mark has three states. Slots that are not thumbnails must leave it unset, and an
        // explicit false would fail this check.
        EXPECT_EQ(crop->isThumbnail(), slot.thumbnail ? std::optional<bool>(true) : std::nullopt) << slot.crop;
        EXPECT_EQ(crop->crop(), slot.crop);
    }
}

TEST_F(HVQMultimediaParserTest, ACropWithoutAURLTakesTheDocumentsAndChangingOneSlotLeavesTheOthers)
{
    auto item = read(R"({"data_type":"image","data_id":5,"url":"http://site/5","headline":"H",
        "image":{"image_crops":{"square":{"width":1,"height":1},"wide":{"url":"","width":3,"height":2},
        "largeWide":{"url":"http://img/lw","width":3,"height":2}}}})");
    ASSERT_TRUE(item && item->squareThumbnailImage() && item->wideThumbnailImage() && item->largeWideImage());
    for (auto const& crop : { item->squareThumbnailImage(), item->wideThumbnailImage() }) {
        EXPECT_EQ(crop->url(), "http://site/5");
        EXPECT_EQ(crop->canonicalURLString(), "http://site/5");
    }
    EXPECT_EQ(item->largeWideImage()->url(), "http://img/lw");
    EXPECT_EQ(item->largeWideImage()->canonicalURLString(), "http://img/lw");
    // The document has no medium crop, and the slot stays null instead of borrowing one of the
    // others.
    EXPECT_FALSE(item->mediumFullFrameImage());
    // The title came from one headline, yet each slot has its own image object, so the new title
    // must not show up in the wide slots.
    item->squareThumbnailImage()->setTitle("Changed");
    EXPECT_EQ(item->wideThumbnailImage()->title(), "H");
    EXPECT_EQ(item->largeWideImage()->title(), "H");
}

TEST_F(HVQMultimediaParserTest, SlotsThatPreferOneCropEachGetTheirOwnCopyOfIt)
{
    // Square and wide thumbnails and the large wide slot fall back to one
    // crop; the medium and large slots to another, whose width is no number.
    config->setPreferredCropsForThumbWide({ "missing", "shared" });
    // These lists are read during parsing, so they have to be set before read is called.
    config->setPreferredCropsForThumbSquare({ "shared" });
    // The order of the list decides, not the order in the document: both crops exist and wide
    // comes first in the JSON, but shared is named first here and wins.
    config->setPreferredCropsForLargeWide({ "shared", "wide" });
    config->setPreferredCropsForMediumFullFrame({ "full" });
    // No crop is called nothing, so the search moves on to full. A missing name is passed over and
    // does not end the search.
    config->setPreferredCropsForLargeFullFrame({ "nothing", "full" });
    auto item = read(R"({"data_type":"image","data_id":7,"headline":"H","url":"http://site/7",
        "image":{"image_crops":{"wide":{"url":"http://img/wide","width":3,"height":2},
        "shared":{"height":20,"url":"http://img/shared","width":30},"full":{"url":"http://img/full","width":"9",
        "height":16}}}})");
    ASSERT_TRUE(item);
    struct Case {
        std::shared_ptr<HVQKAPIImage> image;
        char const* url;
        // Optional so that a width that was not read differs from a width of zero. The full crop
        // gives its width as the text "9", which is not converted, while its height of 16 is still
        // read.
        std::optional<double> width;
        double height;
        char const* crop;
        std::optional<bool> thumbnail;
    };
    // The table holds shared pointers to the slot images themselves, so the later changes made
    // through item act on the same objects.
    Case const cases[] = {
        { item->squareThumbnailImage(), "http://img/shared", 30, 20, "shared", true },
        { item->wideThumbnailImage(), "http://img/shared", 30, 20, "shared", true },
        { item->largeWideImage(), "http://img/shared", 30, 20, "shared", std::nullopt },
        { item->mediumFullFrameImage(), "http://img/full", std::nullopt, 16, "full", std::nullopt },
        { item->largeFullFrameImage(), "http://img/full", std::nullopt, 16, "full", std::nullopt },
    };
    for (auto const& c : cases) {
        ASSERT_TRUE(c.image) << c.crop;
        EXPECT_EQ(c.image->url(), c.url);
        EXPECT_EQ(c.image->canonicalURLString(), c.url);
        EXPECT_EQ(c.image->width(), c.width) << c.crop;
        EXPECT_EQ(c.image->height(), c.height) << c.crop;
        EXPECT_EQ(c.image->crop(), c.crop);
        EXPECT_EQ(c.image->isThumbnail(), c.thumbnail) << c.crop;
        EXPECT_EQ(c.image->assetID(), 7);
        EXPECT_EQ(c.image->title(), "H");
    }
    // This slot's preference was left as it was, and none of the three crops in the document
    // satisfies it.
    EXPECT_FALSE(item->largeSixteenByNineImage());
    // Compares pointers, not contents: five images give ten pairs, and a shared object in one of
    // them would let a change to one slot leak into another.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        for (std::size_t j = i + 1; j < std::size(cases); ++j)
            EXPECT_NE(cases[i].image, cases[j].image) << cases[i].crop << " " << j;
    // Squares, wide thumbnails and large wide images came from the same crop, so a width of 1 in
    // one must leave 30 in the other two. The same goes for the URL of the medium and large
    // images.
    item->squareThumbnailImage()->setWidth(1);
    item->mediumFullFrameImage()->setUrl("http://changed");
    EXPECT_EQ(item->wideThumbnailImage()->width(), 30);
    EXPECT_EQ(item->largeWideImage()->width(), 30);
    EXPECT_EQ(item->largeFullFrameImage()->url(), "http://img/full");
}

TEST_F(HVQMultimediaParserTest, ARenditionKeptAloneStaysWholeAndOwnsItself)
{
    // The renditions of a picture are made together; any one of them
    // outlives the item and its other slots.
    for (auto const& slot : slots) {
        // The inner scope destroys item before the checks, so kept is the test's last handle on
        // the picture. It is a copy of the shared pointer because the getter returns a reference
        // into the item, which would dangle after the scope.
        std::shared_ptr<HVQKAPIImage> kept;
        {
            auto item = read(imageAsset(12, "Headline"));
            ASSERT_TRUE(item);
            kept = (*item.*slot.slot)();
        }
        ASSERT_TRUE(kept) << slot.crop;
        EXPECT_EQ(kept->url(), std::string("http://img/12/") + slot.crop);
        EXPECT_EQ(kept->title(), "Headline");
        // An image answers multimediaImage with itself, and that must still work when the item
        // that held it is gone.
        EXPECT_EQ(kept->multimediaImage(), kept) << slot.crop;
        // Copies the image, not the pointer. The copy has an owner of its own, so its crop name
        // has to stay readable after kept lets go of the source.
        auto copy = std::make_shared<HVQKAPIImage>(*kept);
        kept.reset();
        EXPECT_EQ(copy->crop(), slot.crop);
    }
}

TEST_F(HVQMultimediaParserTest, StoreBuildsRecordNoCropName)
{
    // The flavour is switched after the fixture made config but before parsing, so the parser has
    // to notice it without a new configuration object.
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    auto image = read(imageAsset(12));
    // The picture itself is still expected in its slot; what a store build leaves out is the name
    // of the crop it came from.
    ASSERT_TRUE(image && image->largeFullFrameImage());
    EXPECT_TRUE(image->largeFullFrameImage()->crop().empty());
}

TEST_F(HVQMultimediaParserTest, CommonProperties)
{
    auto image = read(R"({"data_type":"image","data_id":1,"rank":4.7,"display_size":"JUMBO",
        "advertising_sensitivity":"tragedy","summary":"Sum","headline":"Head","kicker":"Kick","url":"http://site/u",
        "section":{"display_name":"World"},"short_url":"http://s/1","krux":{"a":"b"},"byline":"not for images",
        "image":{"image_crops":{}}})");
    ASSERT_TRUE(image);
    // The fraction is cut off, not rounded: 4.7 becomes 4.
    EXPECT_EQ(image->rank(), 4);
    EXPECT_EQ(image->displaySize(), 2u);
    EXPECT_TRUE(image->adsDisabled());
    // The image block has no caption, so the summary fills the full caption.
    EXPECT_EQ(image->captionFull(), "Sum");
    EXPECT_EQ(image->title(), "Head");
    EXPECT_EQ(image->kicker(), "Kick");
    EXPECT_EQ(image->url(), "http://site/u");
    EXPECT_EQ(image->canonicalURLString(), "http://site/u");
    EXPECT_EQ(image->parentSectionName(), "World");
    EXPECT_EQ(image->tinyShareURL(), "http://s/1");
    EXPECT_EQ(image->kruxProperties()["a"], core::Value("b"));
    // A byline is not taken as the credit of an image, although a video does use it that way, as
    // the test of promotional images shows.
    EXPECT_TRUE(image->credit().empty());
    // An empty set of crops gives an item with an empty slot and not a null item.
    EXPECT_FALSE(image->largeFullFrameImage());
}

TEST_F(HVQMultimediaParserTest, DisplaySizesAndAdSensitivity)
{
    struct Case {
        char const* text;
        // Names match exactly, with case: LARGE gives 1 but large gives 0, the same value as an
        // unknown name such as SMALL.
        unsigned size;
    } sizes[] = { { "LARGE", 1 }, { "JUMBO", 2 }, { "FULL_BLEED", 3 }, { "large", 0 }, { "SMALL", 0 } };
    for (auto const& c : sizes) {
        // The function takes a pointer, so the text needs a named object to point to; null is also
        // accepted and gives 0.
        core::String text = c.text;
        EXPECT_EQ(HVQMultimediaParser::displaySizeForString(&text), c.size) << c.text;
    }
    EXPECT_EQ(HVQMultimediaParser::displaySizeForString(nullptr), 0u);
    // The first entry spells out std::pair so that the element type can be deduced; the bare
    // braces after it convert to that type. Case matters here too: tragedy turns ads off and
    // Tragedy does not.
    for (auto [sensitivity, disabled] : { std::pair { "noads", true }, { "tragedy", true }, { "Tragedy", false } }) {
        // These documents have no image block at all, and an item is still made from them.
        auto item = read(std::string(R"({"data_type":"image","advertising_sensitivity":")") + sensitivity + "\"}");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->adsDisabled(), disabled) << sensitivity;
    }
}

TEST_F(HVQMultimediaParserTest, AVideoTakesItsCropsFromItsPromotionalImage)
{
    // The picture is asset 6 and the video asset 5, so the IDs tell which document a value was
    // read from. The text appended after imageAsset(6) closes the outer object.
    auto video = std::dynamic_pointer_cast<HVQKAPINewsVideo>(read(R"({"data_type":"video","data_id":5,
        "byline":"By Video","first_published_timestamp":100,"headline":"Clip","video":{"channel":{"display_name":"News"},
        "show":{"display_name":"Daily"}},"promotional_media":)"
        + imageAsset(6) + "}"));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->credit(), "By Video");
    ASSERT_TRUE(video->pubDate());
    EXPECT_EQ(video->pubDate()->timeIntervalSince1970(), 100);
    EXPECT_EQ(video->channel(), "News");
    EXPECT_EQ(video->show(), "Daily");
    // A video without is_360 gets geometry 0; with the flag set it gets 1, as the next test shows.
    EXPECT_EQ(video->geometry(), 0);
    auto const& promoted = video->promotionalMedia();
    ASSERT_TRUE(promoted);
    EXPECT_EQ(promoted->assetID(), 6);
    for (auto const& slot : slots) {
        auto const& crop = (*video.*slot.slot)();
        ASSERT_TRUE(crop) << slot.crop;
        EXPECT_EQ(crop->url(), std::string("http://img/6/") + slot.crop);
        // The crops keep the picture's ID, 6, although they are reached through video 5.
        EXPECT_EQ(crop->assetID(), 6);
        // Read once, for the picture and the video it promotes.
        EXPECT_EQ(crop, (*promoted.*slot.slot)()) << slot.crop;
    }

    // Only a promoted picture lends its crops in these cases. Here the promoted item is itself a
    // video, and the large crop in its image block must not reach the outer video's slots.
    auto promotedByVideo = read(R"({"data_type":"video","video":{},"promotional_media":{"data_type":"video",
        "video":{},"image":{"image_crops":{"large":{"url":"x"}}}}})");
    ASSERT_TRUE(promotedByVideo);
    for (auto const& slot : slots)
        EXPECT_FALSE((*promotedByVideo.*slot.slot)()) << slot.crop;
}

TEST_F(HVQMultimediaParserTest, AThreeSixtyVideoUsesOneThumbnailAndOneLargeImage)
{
    // With is_360 set, six slots share two image objects: one thumbnail for both thumbnail slots
    // and one large image for the other four.
    auto video = std::dynamic_pointer_cast<HVQKAPINewsVideo>(read(R"({"data_type":"video","data_id":5,
        "video":{"is_360":true},"promotional_media":)"
        + imageAsset(6) + "}"));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->geometry(), 1);
    auto thumbnail = video->squareThumbnailImage();
    auto large = video->largeWideImage();
    ASSERT_TRUE(thumbnail && large);
    EXPECT_NE(thumbnail, large);
    // The picture comes from the square640 crop, not from the square crop that an ordinary video
    // shows in this slot.
    EXPECT_EQ(thumbnail->url(), "http://img/6/square640");
    EXPECT_EQ(thumbnail->isThumbnail(), true);
    EXPECT_EQ(large->isThumbnail(), std::nullopt);
    EXPECT_EQ(video->wideThumbnailImage(), thumbnail);
    // The casts give both list entries one pointer type, which the braced list needs in order to
    // be deduced. The video and the item that promotes it must answer alike.
    for (HVQKAPIMultimedia const* media : { static_cast<HVQKAPIMultimedia const*>(video.get()),
             static_cast<HVQKAPIMultimedia const*>(video->promotionalMedia().get()) }) {
        ASSERT_TRUE(media);
        // Equal pointers mean shared objects, unlike the separate copies of a plain image asset. A
        // change to this thumbnail would show in both thumbnail slots of both items.
        EXPECT_EQ(media->squareThumbnailImage(), thumbnail);
        EXPECT_EQ(media->wideThumbnailImage(), thumbnail);
        EXPECT_EQ(media->largeWideImage(), large);
        EXPECT_EQ(media->mediumFullFrameImage(), large);
        EXPECT_EQ(media->largeFullFrameImage(), large);
        EXPECT_EQ(media->largeSixteenByNineImage(), large);
    }
}

TEST_F(HVQMultimediaParserTest, ImageReaderChoosesThePreferredCrop)
{
    // Called directly, the reader takes the preferred crops as an argument and needs no
    // configuration.
    HVQImageParser reader;
    // Crop C is text and not an object, so it counts as absent: the list C, B moves on to B, and C
    // alone gives no image.
    auto document = json(R"({"data_id":3,"credit":"C","image_crops":{"B":{"url":"http://b","width":10,"height":20},
        "C":"not a crop"}, "caption":{"full":"F","hide_caption_hp":true}})");
    struct Case {
        std::vector<std::string> crops;
        char const* url; // nullptr: nothing
    } cases[] = { { { "A", "B" }, "http://b" }, { { "A" }, nullptr }, { {}, nullptr }, { { "C" }, nullptr },
        { { "C", "B" }, "http://b" } };
    for (auto const& c : cases) {
        auto image = reader.KAPIImageWithDictionary(document, c.crops);
        if (!c.url) {
            EXPECT_FALSE(image);
            continue;
        }
        ASSERT_TRUE(image);
        EXPECT_EQ(image->url(), c.url);
        EXPECT_EQ(image->canonicalURLString(), c.url);
        EXPECT_EQ(image->width(), 10);
        EXPECT_EQ(image->height(), 20);
        EXPECT_EQ(image->credit(), "C");
        EXPECT_EQ(image->assetID(), 3);
        // The document does have the caption F, but hide_caption_hp suppresses it.
        EXPECT_TRUE(image->captionFull().empty());
    }
    EXPECT_FALSE(reader.KAPIImageWithDictionary(json(R"({"image_crops":{}})"), { "A" }));
    // A document that is an array instead of an object also gives null.
    EXPECT_FALSE(reader.KAPIImageWithDictionary(json(R"([1])"), { "A" }));
}

TEST_F(HVQMultimediaParserTest, AHiddenCaptionLetsTheSummaryFillTheSlotCaption)
{
    // The hide flag is the number 1 here and true in the reader test; both hide the caption.
    auto image = read(R"({"data_type":"image","summary":"From the summary","image":{"image_crops":{"large":{"url":"u"}},
        "caption":{"full":"Hidden","short":"Hidden","hide_caption_hp":1}}})");
    ASSERT_TRUE(image && image->largeFullFrameImage());
    EXPECT_EQ(image->largeFullFrameImage()->captionFull(), "From the summary");
    // The summary replaces the full caption alone. The hidden short caption has no substitute.
    EXPECT_TRUE(image->largeFullFrameImage()->captionShort().empty());
}

TEST_F(HVQMultimediaParserTest, VideoRenditions)
{
    HVQNewsVideoParser reader;
    // A single known rendition serves as both the low and the high one. In the long list L1 is
    // replaced by L2, other is skipped and H completes the pair; L3 comes after both are found and
    // is ignored.
    struct Case {
        char const* files;
        char const* low;
        char const* high;
    } cases[] = {
        { R"([{"type":"video_xl_bb_mm","url":"H"}])", "H", "H" },
        { R"([{"type":"video_l_3g_mob","url":"L"}])", "L", "L" },
        { R"([{"type":"video_l_3g_mob","url":"L1"},{"type":"video_l_3g_mob","url":"L2"},{"type":"other","url":"O"},
            {"type":"video_xl_bb_mm","url":"H"},{"type":"video_l_3g_mob","url":"L3"}])",
            "L2", "H" },
        { R"([])", "", "" },
        { R"([3,{"type":1,"url":"x"},{"type":"video_xl_bb_mm"}])", "", "" },
        { R"("files")", "", "" },
    };
    for (auto const& c : cases) {
        // The files text is spliced in as raw JSON, so a case can supply something that is not a
        // list. Unusable entries do not cost the video itself: the reader still returns one.
        auto video = reader.KAPINewsVideoWithDictionary(json(std::string(R"({"video_files":)") + c.files + "}"));
        ASSERT_TRUE(video) << c.files;
        EXPECT_EQ(video->lowBitrateURLString(), c.low) << c.files;
        EXPECT_EQ(video->highBitrateURLString(), c.high) << c.files;
    }
    EXPECT_FALSE(reader.KAPINewsVideoWithDictionary(json("[]")));
}

TEST_F(HVQMultimediaParserTest, PlaylistsOnlyWithTheFeatureFlag)
{
    // The list has two playlists and the first is used. Its numeric ID, 1234, comes out as text,
    // and it takes its geometry from the video's is_360.
    auto document = json(R"({"is_360":1,"playlists":[{"id":1234,"headline":"Best of"},{"id":5}]})");
    HVQNewsVideoParser reader;
    // Makes sure the flag starts out enabled after the reset; otherwise a missing playlist below
    // would say nothing about the reader.
    ASSERT_TRUE(HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagVideoPlaylistPromo));
    auto video = reader.KAPINewsVideoWithDictionary(document);
    ASSERT_TRUE(video && video->playlist());
    EXPECT_EQ(video->playlist()->playlistID(), "1234");
    EXPECT_EQ(video->playlist()->headline(), "Best of");
    EXPECT_EQ(video->playlist()->geometry(), 1);
    // The same document read straight into the other model type must carry the playlist through
    // the translation.
    auto translated = reader.newsVideoWithDictionary(document);
    ASSERT_TRUE(translated);
    ASSERT_TRUE(translated->playlist());
    EXPECT_EQ(translated->playlist()->playlistID(), "1234");

    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagVideoPlaylistPromo, false);
    ASSERT_FALSE(HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagVideoPlaylistPromo));
    // Reader and document are the same as before, so the flag is looked up for each parse and not
    // remembered by the reader.
    EXPECT_FALSE(reader.KAPINewsVideoWithDictionary(document)->playlist());
}

TEST_F(HVQMultimediaParserTest, SlidesAreRankedInReadingOrder)
{
    // Of four entries two become slides. Slide 32 has just a thumb crop, and the third entry is
    // text, so both are dropped.
    auto show = std::dynamic_pointer_cast<HVQKAPISlideshow>(read(R"({"data_type":"imageslideshow","data_id":3,
        "imageslideshow":{"slides":[
            {"data_id":31,"image_crops":{"medium":{"url":"http://img/31"}}},
            {"data_id":32,"image_crops":{"thumb":{"url":"http://img/32"}}},
            "not a slide",
            {"data_id":33,"image_crops":{"large":{"url":"http://img/33"}},"caption":{"html_full":"<b>c</b>"}}]},
        "promotional_media":)"
        + imageAsset(4) + "}"));
    ASSERT_TRUE(show);
    ASSERT_EQ(show->slides().size(), 2u);
    auto slides = show->slides();
    // Sorts a copy by rank, so the test does not depend on the order in which slides() lists them
    // and leaves the model untouched.
    std::sort(slides.begin(), slides.end(), [](auto const& a, auto const& b) { return a->rank() < b->rank(); });
    EXPECT_EQ(slides[0]->assetID(), 31);
    EXPECT_EQ(slides[0]->rank(), 0);
    EXPECT_EQ(slides[1]->assetID(), 33);
    // Ranks count the slides that are kept, not their places in the JSON: asset 33 is the fourth
    // entry but has rank 1.
    EXPECT_EQ(slides[1]->rank(), 1);
    // Two null pointers would also compare equal, which is why the next line asks for a real
    // thumbnail.
    EXPECT_EQ(show->shareThumbnail(), show->squareThumbnailImage());
    ASSERT_TRUE(show->shareThumbnail());
    EXPECT_EQ(show->shareThumbnail()->url(), "http://img/4/square");

    HVQSlideshowParser reader;
    // An empty object is enough for a show without slides, but a null configuration gives nothing,
    // and neither does an array in place of the imageslideshow object.
    auto empty = reader.KAPISlideShowWithDictionary(json("{}"), config.get());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->slides().empty());
    EXPECT_FALSE(reader.KAPISlideShowWithDictionary(json("{}"), nullptr));
    EXPECT_FALSE(read(R"({"data_type":"imageslideshow","imageslideshow":[]})"));
}

TEST_F(HVQMultimediaParserTest, InteractivesCarryTheirSynthesizedArticle)
{
    // The mobile address becomes the URL of both the interactive and its article, while the page
    // address survives as the article's canonical URL and the summary becomes its body.
    auto map = std::dynamic_pointer_cast<HVQKAPIInteractive>(read(R"({"data_type":"interactivegraphics","data_id":9,
        "url":"http://site/page","headline":"Map","summary":"Sum","interactivegraphics":{"mobile":{"url":"http://m/map"}}})"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->assetID(), 9);
    EXPECT_EQ(map->url(), "http://m/map");
    ASSERT_TRUE(map->article());
    EXPECT_EQ(map->article()->url(), "http://m/map");
    EXPECT_EQ(map->article()->canonicalURLString(), "http://site/page");
    EXPECT_EQ(map->article()->body(), "Sum");
    // Without the interactivegraphics block there is no mobile address, and no item is made.
    EXPECT_FALSE(read(R"({"data_type":"interactivegraphics","data_id":9})"));
    EXPECT_FALSE(read(R"({"data_type":"audio","url":"http://a"})"));
}

TEST_F(HVQMultimediaParserTest, SocialPostsNeedAnId)
{
    // The ID is passed in by the caller and not taken from the document. The caption comes from
    // the block named by data_sub_type, here youtube.
    auto document = json(R"({"data_type":"external","data_sub_type":"youtube","rank":3,"idx":"yt1","url":"http://yt/1",
        "youtube":{"caption":"Cap","credit":"Cred"},"headline":"not read"})");
    EXPECT_FALSE(parser.KAPIEmbeddedSocialMediaWithDictionary(document, std::nullopt, config.get()));
    EXPECT_FALSE(parser.KAPIEmbeddedSocialMediaWithDictionary(document, 5, nullptr));
    auto post = parser.KAPIEmbeddedSocialMediaWithDictionary(document, 5, config.get());
    ASSERT_TRUE(post);
    EXPECT_EQ(post->assetID(), 5);
    EXPECT_EQ(post->assetType(), "external");
    EXPECT_EQ(post->rank(), 3);
    EXPECT_EQ(post->captionFull(), "Cap");
    // The outer headline is present but is not carried over as the title.
    EXPECT_TRUE(post->title().empty());
}

TEST_F(HVQMultimediaParserTest, NothingForOtherDocuments)
{
    EXPECT_FALSE(read("[]"));
    EXPECT_FALSE(read(R"({"data_type":"article"})"));
    EXPECT_FALSE(parser.KAPIMultimediaWithDictionary(json(imageAsset(1)), nullptr));
    // The image entry point checks data_type itself, so a video is refused even though it has an
    // image block.
    EXPECT_FALSE(parser.KAPIImageMultimediaWithDictionary(
        json(R"({"data_type":"video","image":{}})"), { "large" }, config.get()));
}

TEST_F(HVQMultimediaParserTest, DeeplyNestedPromotionalMediaStopsAtTheLimit)
{
    // Builds from the inside out: picture 1 is wrapped by videos 2 to 40, which makes 40 items
    // with video 40 outermost.
    std::string document = imageAsset(1);
    for (int level = 2; level <= 40; ++level)
        document = R"({"data_type":"video","data_id":)" + std::to_string(level) + R"(,"video":{},"promotional_media":)"
            + document + "}";
    // Too much nesting cuts the chain short; it does not make the whole document fail.
    auto top = read(document);
    ASSERT_TRUE(top);
    int depth = 0;
    // Counts the top item too. The raw pointers stay valid because top owns the chain. A limit
    // above 40 could not be reached by this document, so the loop that builds it would have to
    // grow with the limit.
    for (auto const* item = top.get(); item; item = item->promotionalMedia().get())
        ++depth;
    EXPECT_EQ(depth, HVQMultimediaParser::maximumNesting);
}
