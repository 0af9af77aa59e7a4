/*
 * Exercises the translator that turns KAPI media records (images, videos, slideshows,
 * interactives) into the app's model objects. A test fills a source record through its setters,
 * passes its address to the fixture's translator, and reads the returned shared pointer back field
 * by field. Null is the translator's answer for a missing crop, an unknown type or a record of
 * another class, so results are checked for null before they are dereferenced. Feature flags and
 * user defaults are process-wide state that the fixture resets, because one of the tests switches
 * a flag off.
 */
#include "parsing/HVQKAPIMultimediaTranslator.h"
#include "config/HVQFeatureFlagManager.h"
#include "model/HVQArticle.h"
#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQImage.h"
#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIImage.h"
#include "model/HVQKAPIInteractive.h"
#include "model/HVQKAPINewsVideo.h"
#include "model/HVQKAPISlideshow.h"
#include "model/HVQLiveResultsInteractive.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQRankableInteractive.h"
#include "model/HVQSlideshow.h"
#include "model/HVQTwitterTweetInteractive.h"
#include "model/HVQYouTubeVideoInteractive.h"
#include "parsing/HVQKAPIArticleTranslator.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

// Builds an image whose URL, credit and captions all derive from one name, so an expectation can
// tell which source crop a result came from. The plain caption is "caption x" while the HTML one
// is "<p>caption x</p>"; the slideshow test relies on that difference. No title is set, which lets
// a test detect a title leaking in from the enclosing item. The asset ID is 1 for every crop, so
// it can't identify one.
std::shared_ptr<HVQKAPIImage> crop(std::string const& name, double width = 600, double height = 400)
{
    auto image = std::make_shared<HVQKAPIImage>();
    image->setUrl("http://img/" + name);
    image->setWidth(width);
    image->setHeight(height);
    image->setCredit("credit " + name);
    image->setCaptionFull("caption " + name);
    image->setCaptionFullHTML("<p>caption " + name + "</p>");
    image->setAssetID(1);
    return image;
}

class HVQKAPIMultimediaTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Flags are shared through sharedManager(), so a value set by an earlier test would
        // otherwise still apply when this one starts.
        HVQFeatureFlagManager::resetForTesting();
        core::UserDefaults::resetForTesting();
    }
    // Resets the flags again on the way out, so that switching off the playlist flag in the video
    // test does not reach tests that use other fixtures.
    void TearDown() override { HVQFeatureFlagManager::resetForTesting(); }

    HVQKAPIMultimediaTranslator translator;
};

}

// A plain item carries several crops and no URL of its own here. The requested crop type selects
// one of them, and that crop alone is translated into the result.
TEST_F(HVQKAPIMultimediaTranslatorTest, APlainItemBecomesTheCropItsTypeNames)
{
    HVQKAPIMultimedia item;
    item.setLargeFullFrameImage(crop("large", 2048, 1365));
    item.setMediumFullFrameImage(crop("medium", 1024, 683));
    item.setSquareThumbnailImage(crop("square"));
    item.setLargeWideImage(crop("wide"));
    item.setTitle("item title");
    // Default and promotional requests both resolve to the large full-frame crop. The values 5 and
    // -1 select no crop and must give null instead of falling back to the default.
    struct Case {
        HVQPreferredCropType type;
        char const* url; // nullptr: nothing
    } cases[] = { { HVQPreferredCropTypeDefault, "http://img/large" },
        { HVQPreferredCropTypePromotional, "http://img/large" },
        { HVQPreferredCropTypeMediumFullFrame, "http://img/medium" },
        { HVQPreferredCropTypeSquareThumbnail, "http://img/square" },
        { HVQPreferredCropTypeLargeWide, "http://img/wide" }, { 5, nullptr }, { -1, nullptr } };
    for (auto const& c : cases) {
        // The result arrives as a base pointer, and the cast gives access to it as an image.
        // Casting a null pointer yields null, so the "nothing" cases pass through this line
        // without harm.
        auto image = std::dynamic_pointer_cast<HVQImage>(translator.translateMultimedia(&item, c.type));
        if (!c.url) {
            EXPECT_FALSE(image) << c.type;
            continue;
        }
        ASSERT_TRUE(image) << c.type;
        EXPECT_EQ(image->url(), c.url);
        std::string name = std::string(c.url).substr(11);
        EXPECT_EQ(image->credit(), "credit " + name);
        EXPECT_EQ(image->caption(), "caption " + name);
        // The crop, not the item, gives every field.
        EXPECT_TRUE(image->title().empty());
    }
    // The medium crop was built as 1024 by 683, unlike the large one at 2048 by 1365, so these
    // sizes prove that the dimensions follow the selected crop too.
    auto medium = std::dynamic_pointer_cast<HVQImage>(
        translator.translateMultimedia(&item, HVQPreferredCropTypeMediumFullFrame));
    EXPECT_EQ(medium->width(), 1024);
    EXPECT_EQ(medium->height(), 683);

    // There is no fallback between crops: an item that has only a medium crop gives null for a
    // default request. A null item is also accepted and gives null.
    HVQKAPIMultimedia bare;
    bare.setMediumFullFrameImage(crop("medium"));
    EXPECT_FALSE(translator.translateMultimedia(&bare, HVQPreferredCropTypeDefault));
    EXPECT_FALSE(translator.translateMultimedia(nullptr, HVQPreferredCropTypeDefault));
}

// Sets a distinct value for nearly every field, so that two setters crossed in the translation
// show up as a mismatch. Some names change on the way: the full caption becomes caption().
TEST_F(HVQKAPIMultimediaTranslatorTest, CommonFields)
{
    HVQKAPIImage image;
    image.setAssetID(5);
    image.setAssetType("image");
    image.setUrl("http://img/5");
    image.setCanonicalURLString("http://site/5");
    image.setAdsDisabled(true);
    image.setIsThumbnail(true);
    image.setRank(3);
    image.setTinyShareURL("http://s/5");
    image.setKicker("Kick");
    image.setCredit("Cred");
    image.setTitle("Title");
    image.setCaptionFull("Caption");
    image.setCrop("jumbo");
    image.setDisplaySize(2);
    image.setParentSectionName("World");
    image.setLowBitrateURLString("low");
    image.setHighBitrateURLString("high");
    image.setKruxProperties(core::Value::dictionary({ { "k", "v" } }));
    image.setWidth(10);
    image.setHeight(20);
    // The promotional media is itself a plain item, so it has to be resolved to a crop before it
    // can serve as an image. Its large full-frame crop, "promo", is the one expected below.
    auto promotional = std::make_shared<HVQKAPIMultimedia>();
    promotional->setLargeFullFrameImage(crop("promo"));
    image.setPromotionalMedia(promotional);
    image.setSquareThumbnailImage(crop("square"));
    image.setWideThumbnailImage(crop("thumbwide"));
    image.setLargeWideImage(crop("largewide"));
    // The 16:9 crop is set beside the large wide one to show which of the two feeds the 3x2 image.
    // For an image it is the large wide crop, "largewide"; the video test below expects the
    // opposite choice.
    image.setLargeSixteenByNineImage(crop("sixteen"));

    auto result = translator.translateImage(&image);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->assetID(), 5);
    EXPECT_EQ(result->assetType(), "image");
    EXPECT_EQ(result->url(), "http://img/5");
    EXPECT_EQ(result->canonicalURLString(), "http://site/5");
    EXPECT_TRUE(result->adsDisabled());
    EXPECT_EQ(result->isThumbnail(), true);
    EXPECT_EQ(result->rank(), 3);
    EXPECT_EQ(result->tinyShareURL(), "http://s/5");
    EXPECT_EQ(result->kicker(), "Kick");
    EXPECT_EQ(result->credit(), "Cred");
    EXPECT_EQ(result->title(), "Title");
    EXPECT_EQ(result->caption(), "Caption");
    EXPECT_EQ(result->crop(), "jumbo");
    EXPECT_EQ(result->displaySize(), 2u);
    EXPECT_EQ(result->parentSectionName(), "World");
    EXPECT_EQ(result->lowBitrateURLString(), "low");
    EXPECT_EQ(result->highBitrateURLString(), "high");
    EXPECT_EQ(result->kruxProperties()["k"], core::Value("v"));
    EXPECT_EQ(result->width(), 10);
    ASSERT_TRUE(result->promotionalMedia());
    EXPECT_EQ(result->promotionalMedia()->url(), "http://img/promo");
    // Asserted before use because a missing thumbnail would be a null pointer, and the next line
    // dereferences it.
    ASSERT_TRUE(result->promotionalMediaSquareThumbnail());
    EXPECT_EQ(result->promotionalMediaSquareThumbnail()->url(), "http://img/square");
    EXPECT_EQ(result->promotionalMediaWideThumbnail()->url(), "http://img/thumbwide");
    EXPECT_EQ(result->promotionalMedia3x2Image()->url(), "http://img/largewide");
}

// Videos differ from images in their 3x2 picture: with both crops present, the 16:9 crop wins over
// the large wide one.
TEST_F(HVQKAPIMultimediaTranslatorTest, AVideosThreeByTwoImageIsItsSixteenByNineCrop)
{
    HVQKAPINewsVideo video;
    video.setLargeWideImage(crop("largewide"));
    video.setLargeSixteenByNineImage(crop("sixteen"));
    video.setSquareThumbnailImage(crop("square"));
    video.setChannel("c");
    video.setShow("s");
    video.setGeometry(1);
    video.setPlaylist(std::make_shared<HVQNewsVideoPlaylist>("1", "h", 1));
    auto result = translator.translateNewsVideo(&video);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->promotionalMedia3x2Image());
    EXPECT_EQ(result->promotionalMedia3x2Image()->url(), "http://img/sixteen");
    // The three crops set above (large wide, 16:9 and square) each contribute one still.
    EXPECT_EQ(result->stills().size(), 3u);
    EXPECT_EQ(result->channel(), "c");
    EXPECT_EQ(result->show(), "s");
    EXPECT_EQ(result->geometry(), 1);
    EXPECT_TRUE(result->playlist());

    // A video without crops still translates; it just has no stills. Missing pictures are
    // therefore no reason to drop the video itself.
    HVQKAPINewsVideo bare;
    auto none = translator.translateNewsVideo(&bare);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->stills().empty());

    // The playlist is copied only while this flag is on. The same video gave a playlist above with
    // the flag at its reset state, so the flag alone accounts for the difference here.
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagVideoPlaylistPromo, false);
    EXPECT_FALSE(translator.translateNewsVideo(&video)->playlist());
}

// Captions are taken from different sources at the two levels: the slideshow uses its plain full
// caption, while its slides use the HTML one.
TEST_F(HVQKAPIMultimediaTranslatorTest, SlideshowsAndTheirSlides)
{
    HVQKAPISlideshow show;
    show.setIntroduction("Intro");
    show.setCaptionFull("Plain caption");
    auto first = crop("one");
    auto second = crop("two");
    show.setSlides({ first, second });
    show.setShareThumbnail(crop("share"));
    auto result = translator.translateSlideshow(&show);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->introduction(), "Intro");
    EXPECT_EQ(result->caption(), "Plain caption");
    ASSERT_EQ(result->slides().size(), 2u);
    // The slides were built by crop(), whose plain caption starts with "caption" and whose HTML
    // caption starts with "<p>". Comparing the first three characters is enough to show which one
    // was used.
    for (auto const& slide : result->slides())
        EXPECT_EQ(slide->caption().substr(0, 3), "<p>");
    ASSERT_TRUE(result->shareThumbnail());
    EXPECT_EQ(result->shareThumbnail()->url(), "http://img/share");

    // A slideshow without slides is still a slideshow, with an empty slide list rather than a null
    // result.
    HVQKAPISlideshow empty;
    auto emptyResult = translator.translateSlideshow(&empty);
    ASSERT_TRUE(emptyResult);
    EXPECT_TRUE(emptyResult->slides().empty());
    // Called directly, the list helper answers an empty input with no list at all, not with an
    // empty list. Callers have to test the result before they read its size, as is done for the
    // single image below.
    EXPECT_FALSE(translator.imagesForKAPIImages({}));
    auto translated = translator.imagesForKAPIImages({ first });
    ASSERT_TRUE(translated);
    EXPECT_EQ(translated->size(), 1u);
}

// The numeric type of the record decides the class of the result, which is compared through
// archiveClassName(). Types 0 and 1 share HVQArticleInteractive, 2 to 6 have a class each, and
// values on either side of that range give null.
TEST_F(HVQKAPIMultimediaTranslatorTest, InteractiveKinds)
{
    struct Case {
        int type;
        char const* className; // nullptr: nothing
    } cases[] = { { 0, "HVQArticleInteractive" }, { 1, "HVQArticleInteractive" },
        { 2, "HVQArticleEmbeddedInteractive" }, { 3, "HVQRankableInteractive" }, { 4, "HVQLiveResultsInteractive" },
        { 5, "HVQTwitterTweetInteractive" }, { 6, "HVQYouTubeVideoInteractive" }, { 7, nullptr }, { -1, nullptr } };
    for (auto const& c : cases) {
        HVQKAPIInteractive item;
        item.setType(c.type);
        item.setUrl("http://i");
        auto result = translator.translateInteractive(&item);
        if (!c.className) {
            EXPECT_FALSE(result) << c.type;
            continue;
        }
        // Stops the test on null, since the next line dereferences the result; the streamed type
        // tells which row failed.
        ASSERT_TRUE(result) << c.type;
        EXPECT_EQ(result->archiveClassName(), c.className) << c.type;
    }
}

// Covers the fields particular to each kind of interactive, and the rule for the kicker: the
// record's own kicker wins, and the multimedia label text fills in when there is none.
TEST_F(HVQKAPIMultimediaTranslatorTest, InteractiveFieldsAndKickers)
{
    HVQKAPIInteractive embedded;
    embedded.setType(2);
    embedded.setEmbeddedURL("http://e");
    embedded.setMinimumWidth(100);
    embedded.setMaximumWidth(900);
    // No kicker is set on this record, so the label text is expected to appear as the result's
    // kicker.
    embedded.setMultimediaLabelText("Label");
    embedded.setBody("Body");
    embedded.setSectionUniqueFeedName("world");
    embedded.setName("n");
    embedded.setInteractiveDescription("d");
    embedded.setSize({ 10, 20 });
    embedded.setNumberOfRows(2);
    embedded.setNumberOfColumns(3);
    // The linked article is a KAPI record too and comes back translated, recognised by its URL.
    auto article = std::make_shared<HVQKAPIArticle>();
    article->setUrl("http://article");
    embedded.setArticle(article);
    auto result = std::dynamic_pointer_cast<HVQArticleEmbeddedInteractive>(translator.translateInteractive(&embedded));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->embeddedURL(), "http://e");
    EXPECT_EQ(result->minimumWidth(), 100);
    EXPECT_EQ(result->maximumWidth(), 900);
    EXPECT_EQ(result->kicker(), "Label");
    EXPECT_EQ(result->body(), "Body");
    EXPECT_EQ(result->sectionUniqueFeedName(), "world");
    EXPECT_EQ(result->name(), "n");
    EXPECT_EQ(result->interactiveDescription(), "d");
    EXPECT_EQ(result->size(), (HVQLayoutSize { 10, 20 }));
    EXPECT_EQ(result->numberOfRows(), 2);
    EXPECT_EQ(result->numberOfColumns(), 3);
    ASSERT_TRUE(result->article());
    EXPECT_EQ(result->article()->url(), "http://article");

    // Both halves of the kicker rule on one record: the first translation falls back to "Label",
    // and after setKicker the second returns "Own kicker" although the label is still set.
    HVQKAPIInteractive rankable;
    rankable.setType(3);
    rankable.setMultimediaLabelText("Label");
    EXPECT_EQ(translator.translateInteractive(&rankable)->kicker(), "Label");
    rankable.setKicker("Own kicker");
    EXPECT_EQ(translator.translateInteractive(&rankable)->kicker(), "Own kicker");

    // Type 1 with a kicker and no label keeps the kicker. The record is reused below as an
    // interactive that is not live results.
    HVQKAPIInteractive unlabelled;
    unlabelled.setType(1);
    unlabelled.setKicker("From the item");
    EXPECT_EQ(translator.translateInteractive(&unlabelled)->kicker(), "From the item");

    HVQKAPIInteractive results;
    results.setType(4);
    results.setIsSpanInteractive(true);
    results.setPortraitHeight(300);
    results.setLandscapeHeight(200);
    // This entry point returns the live results class directly, so no cast is needed to read the
    // span flag and the two heights.
    auto live = translator.translateLiveResults(&results);
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->isSpanInteractive());
    EXPECT_EQ(live->portraitHeight(), 300);
    EXPECT_EQ(live->landscapeHeight(), 200);
    // The class of the source record is right here but its type is 1, and that is enough for a
    // null result.
    EXPECT_FALSE(translator.translateLiveResults(&unlabelled));

    // For a tweet, the posting ID, screen name and media flag exist on the concrete class, which
    // is why the result is cast before they are read.
    HVQKAPIInteractive tweet;
    tweet.setType(5);
    tweet.setPostingID("p");
    tweet.setScreenName("s");
    tweet.setName("n");
    tweet.setText("t");
    tweet.setShouldShowMedia(true);
    auto twitter = std::dynamic_pointer_cast<HVQTwitterTweetInteractive>(translator.translateInteractive(&tweet));
    ASSERT_TRUE(twitter);
    EXPECT_EQ(twitter->postingID(), "p");
    EXPECT_EQ(twitter->screenName(), "s");
    EXPECT_EQ(twitter->name(), "n");
    EXPECT_TRUE(twitter->shouldShowMedia());

    // The caption and credit are read through the general interactive pointer, so they need no
    // cast to the video class.
    HVQKAPIInteractive youtube;
    youtube.setType(6);
    youtube.setPostingID("y");
    youtube.setCaptionFull("Cap");
    youtube.setCredit("Cred");
    auto video = translator.translateInteractive(&youtube);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->caption(), "Cap");
    EXPECT_EQ(video->credit(), "Cred");
}

// The typed operations accept a general media pointer, so a caller can pass the wrong kind. They
// look at the actual class and return null on a mismatch, which is what lets callers try one
// without checking first.
TEST_F(HVQKAPIMultimediaTranslatorTest, TypedOperationsRefuseOtherClasses)
{
    HVQKAPIImage image;
    EXPECT_TRUE(translator.translateImage(&image));
    EXPECT_FALSE(translator.translateSlideshow(&image));
    EXPECT_FALSE(translator.translateNewsVideo(&image));
    EXPECT_FALSE(translator.translateInteractive(&image));
}
