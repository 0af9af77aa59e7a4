/*
 * Checks the content API's model objects through their setters and getters: which picture an item
 * offers, how articles and sections collect assets, what copies share, and how an item's kind is
 * read. Small helpers build images and articles with just the fields these rules look at, and a
 * mixed asset list is reduced to its URLs so that its order can be compared in one expectation.
 * Inside a test the steps build on each other, so moving a setter changes what the later
 * expectations see.
 */
#include "ModelTestSupport.h"

#include "model/HVQKAPIInteractive.h"
#include "model/HVQKAPISection.h"
#include "model/HVQKAPISlideshow.h"

using namespace model_test;

namespace {

class ContentAPIObjectsTest : public ModelTest { };

// Rank defaults to 0, so images made without one tie on rank and differ only in their size.
std::shared_ptr<HVQKAPIImage> kapiImage(double width, double height, std::int64_t rank = 0)
{
    auto result = std::make_shared<HVQKAPIImage>();
    result->setWidth(width);
    result->setHeight(height);
    result->setRank(rank);
    return result;
}

std::shared_ptr<HVQKAPIArticle> kapiArticle(std::string url, std::int64_t rank)
{
    auto result = std::make_shared<HVQKAPIArticle>();
    result->setUrl(std::move(url));
    result->setRank(rank);
    return result;
}

// Keeps the order of the list. Each entry is dereferenced, so a null asset would crash the test
// instead of failing an expectation.
std::vector<std::string> urls(std::vector<std::shared_ptr<HVQKAPIAsset>> const& assets)
{
    std::vector<std::string> result;
    for (auto const& asset : assets)
        result.push_back(asset->url());
    return result;
}

TEST_F(ContentAPIObjectsTest, AssetKindsAndPictureRules)
{
    EXPECT_EQ(HVQKAPIArticle().KAPIAssetType(), 0);
    EXPECT_EQ(HVQKAPIMultimedia().KAPIAssetType(), 1);
    EXPECT_EQ(HVQKAPINewsVideo().KAPIAssetType(), 1);

    // A plain item has no picture to judge, yet it may still be a hero; the picture rules below
    // narrow that answer.
    HVQKAPIMultimedia base;
    EXPECT_FALSE(base.multimediaImage());
    EXPECT_FALSE(base.isTall());
    EXPECT_TRUE(base.canBeHero());

    struct Case {
        double width;
        double height;
        bool tall;
        bool hero;
    };
    // A square counts as tall: 700 by 700 gives true. Being wider than tall is needed for a hero
    // but is not enough, since 639.9 by 400 is not tall and is still refused.
    Case cases[] = { { 1024, 683, false, true }, { 639.9, 400, false, false }, { 700, 700, true, false },
        { 400, 700, true, false } };
    for (auto const& c : cases) {
        auto picture = kapiImage(c.width, c.height);
        EXPECT_EQ(picture->isTall(), c.tall) << c.width;
        EXPECT_EQ(picture->canBeHero(), c.hero) << c.width;
        // An image is its own picture: the very same object comes back, not a copy.
        EXPECT_EQ(picture->multimediaImage(), picture);
    }

    auto slideshow = std::make_shared<HVQKAPISlideshow>();
    // Unlike a plain item, a slideshow without slides cannot be a hero.
    EXPECT_FALSE(slideshow->multimediaImage());
    EXPECT_FALSE(slideshow->canBeHero());
    auto tall = kapiImage(600, 900, 1);
    auto wide = kapiImage(900, 600, 2);
    // The wide slide is chosen although the tall one comes first in both list order and rank. With
    // the tall slide alone, that one is used and makes the slideshow tall as well.
    slideshow->setSlides({ tall, wide });
    EXPECT_EQ(slideshow->multimediaImage(), wide);
    slideshow->setSlides({ tall });
    EXPECT_EQ(slideshow->multimediaImage(), tall);
    EXPECT_TRUE(slideshow->isTall());
    auto crop = kapiImage(1050, 550);
    // An explicit large wide image wins over the slides, and the hero answer follows it: the tall
    // slide is still there, but the 1050 by 550 crop now decides.
    slideshow->setLargeWideImage(crop);
    EXPECT_EQ(slideshow->multimediaImage(), crop);
    EXPECT_TRUE(slideshow->canBeHero());

    auto video = std::make_shared<HVQKAPINewsVideo>();
    EXPECT_TRUE(video->canBeHero());
    EXPECT_FALSE(video->isTall());
    auto large = kapiImage(1280, 720);
    // Both stills have rank 0, and the 1280 by 720 one is picked although it comes second. The
    // explicit crop set afterwards wins over it, as it does for a slideshow.
    video->setStills({ kapiImage(320, 180), large });
    EXPECT_EQ(video->multimediaImage(), large);
    video->setLargeWideImage(crop);
    EXPECT_EQ(video->multimediaImage(), crop);

    auto interactive = std::make_shared<HVQKAPIInteractive>();
    // Validity turns on the URL here: nothing else is set between the two checks.
    EXPECT_FALSE(interactive->isValid());
    interactive->setUrl("https://graphics.example/i");
    EXPECT_TRUE(interactive->isValid());
    auto shown = kapiArticle("a", 0);
    auto promo = std::make_shared<HVQKAPIMultimedia>();
    promo->setLargeWideImage(crop);
    shown->setPromotionalMedia(promo);
    interactive->setArticle(shown);
    // The article's promotional crop is within reach already, but the interactive offers it only
    // once its type is 1. The check before setType pins that condition down.
    EXPECT_FALSE(interactive->multimediaImage());
    interactive->setType(1);
    EXPECT_EQ(interactive->multimediaImage(), crop);
}

TEST_F(ContentAPIObjectsTest, ArticleSetsAndTags)
{
    auto a = kapiArticle("a", 0);
    EXPECT_TRUE(a->multimedia().empty());
    EXPECT_TRUE(a->interactives().empty());
    auto picture = kapiImage(1, 1);
    // Adding the same picture again and adding null both leave the list alone, so three calls give
    // one entry.
    a->addMultimedia(picture);
    a->addMultimedia(picture);
    a->addMultimedia(nullptr);
    a->addInteractive(std::make_shared<HVQKAPIInteractive>());
    EXPECT_EQ(a->multimedia().size(), 1u);
    EXPECT_EQ(a->interactives().size(), 1u);
    // The second tag has no asset ID. It must neither match a lookup nor disturb one: 5 is found
    // through the first tag and 6 is not found.
    a->setMultimediaTags(
        { std::make_shared<HVQMultimediaTag>(5, 0), std::make_shared<HVQMultimediaTag>(std::nullopt, 3) });
    EXPECT_TRUE(a->containsMultimediaTagForAssetID(5));
    EXPECT_FALSE(a->containsMultimediaTagForAssetID(6));
}

TEST_F(ContentAPIObjectsTest, SectionAddsSortsAndAdjustsForThePackage)
{
    auto metadata = std::make_shared<HVQSectionMetadata>();
    metadata->setUniqueFeedName("world");
    HVQKAPISection section(metadata);
    EXPECT_EQ(section.metadata(), metadata);
    EXPECT_TRUE(section.articleSet().empty());

    // Two articles share the URL "a1" with ranks 3 and 2. They count as one entry, so with "a2"
    // the set holds two, and "a2" with rank 1 leads whichever of those ranks applies.
    auto first = kapiArticle("a1", 3);
    auto replacement = kapiArticle("a1", 2);
    section.addArticle(first);
    section.addArticle(nullptr);
    section.addArticle(kapiArticle("a2", 1));
    section.addArticle(replacement);
    ASSERT_EQ(section.articleSet().size(), 2u);
    // Adding an article also stamps it with the feed name from the section's metadata.
    EXPECT_EQ(replacement->uniqueFeedName(), "world");
    EXPECT_EQ(section.articles().front()->url(), "a2");

    auto interactive = std::make_shared<HVQKAPIInteractive>();
    interactive->setUrl("i1");
    interactive->setRank(0);
    section.addInteractive(interactive);
    auto slideshow = std::make_shared<HVQKAPISlideshow>();
    slideshow->setUrl("s1");
    slideshow->setRank(5);
    section.addSlideshow(slideshow);
    auto video = std::make_shared<HVQKAPINewsVideo>();
    video->setUrl("v1");
    video->setRank(4);
    section.addVideo(video);
    // The fixture's starting device is not set to phone, and there the section ignores the video.
    // The same call after usePhone() takes it, so the device is consulted when a video is added.
    EXPECT_TRUE(section.videoSet().empty());
    EXPECT_EQ(urls(section.articlesAndOtherAssets()), (std::vector<std::string> { "i1", "a2", "a1", "s1" }));

    usePhone();
    section.addVideo(video);
    // The merged list runs by rank across the kinds: i1 has 0, a2 has 1, a1 follows, v1 has 4 and
    // s1 has 5.
    EXPECT_EQ(urls(section.articlesAndOtherAssets()), (std::vector<std::string> { "i1", "a2", "a1", "v1", "s1" }));

    auto package = std::make_shared<HVQKAPIPackage>();
    package->setPackageItems({ replacement, slideshow, video });
    section.setPackage(package);
    // Setting the package is followed by this explicit call before the list is read. Items the
    // package holds leave the list whatever their kind: a1, s1 and v1 go, while i1 and a2 stay.
    section.adjustArticlesAndOtherAssetsForPackage();
    EXPECT_EQ(urls(section.articlesAndOtherAssets()), (std::vector<std::string> { "i1", "a2" }));
}

TEST_F(ContentAPIObjectsTest, MediaHoldTheirOwnersWeakly)
{
    auto picture = kapiImage(1, 1);
    {
        // The article owns the picture and the picture points back at it. The block ends the
        // article's life while the picture lives on, so a strong link back would keep the entry
        // and fail the last check.
        auto owner = kapiArticle("a", 0);
        owner->addMultimedia(picture);
        picture->setArticles({ owner });
        EXPECT_EQ(picture->articles().size(), 1u);
    }
    EXPECT_TRUE(picture->articles().empty());
}

TEST_F(ContentAPIObjectsTest, CopiesShareTextsUntilOneChanges)
{
    HVQKAPIImage original;
    original.setTitle("Title");
    original.setCredit("Credit");
    HVQKAPIImage copy(original);
    // These compare the text holders themselves, not their contents: a fresh copy refers to the
    // same one. The first write to the copy gives it a holder of its own, which keeps the credit
    // and leaves the original's title alone.
    EXPECT_EQ(copy.texts(), original.texts());
    copy.setTitle("Other");
    EXPECT_EQ(copy.title(), "Other");
    EXPECT_EQ(copy.credit(), "Credit");
    EXPECT_EQ(original.title(), "Title");
    EXPECT_NE(copy.texts(), original.texts());
}

TEST_F(ContentAPIObjectsTest, RarelySetFieldsReadAsNoneUntilSetAndCopiesOwnThem)
{
    HVQKAPIMultimedia bare;
    EXPECT_FALSE(bare.promotionalMedia());
    EXPECT_FALSE(bare.largeWideImage());
    EXPECT_TRUE(bare.kruxProperties().isNull());
    EXPECT_TRUE(bare.sections().empty());
    EXPECT_TRUE(bare.articles().empty());

    // Links to articles are weak, so this local must stay alive for the original to report one
    // article further down.
    auto owner = kapiArticle("a", 0);
    auto wide = kapiImage(3, 2);
    HVQKAPIMultimedia original;
    original.setLargeWideImage(wide);
    original.setPromotionalMedia(kapiImage(1, 1));
    original.setKruxProperties(core::Value::dictionary({ { "k", "v" } }));
    original.setArticles({ owner });
    HVQKAPIMultimedia copy(original);
    // Clearing fields on the copy must not reach the original. The promotional media is left
    // untouched, so both still refer to the same object.
    copy.setLargeWideImage(nullptr);
    copy.setKruxProperties(core::Value());
    copy.setArticles({});
    EXPECT_EQ(original.largeWideImage(), wide);
    EXPECT_EQ(original.kruxProperties()["k"], core::Value("v"));
    EXPECT_EQ(original.articles().size(), 1u);
    EXPECT_EQ(copy.promotionalMedia(), original.promotionalMedia());
    EXPECT_FALSE(copy.largeWideImage());
    EXPECT_TRUE(copy.kruxProperties().isNull());
    EXPECT_TRUE(copy.articles().empty());
    // Assignment has to separate the two objects as copy construction does: clearing the original
    // afterwards leaves the assigned object's image in place.
    bare = original;
    EXPECT_EQ(bare.largeWideImage(), wide);
    original.setLargeWideImage(nullptr);
    EXPECT_EQ(bare.largeWideImage(), wide);
}

TEST_F(ContentAPIObjectsTest, TheCanonicalURLFollowsItsOwnSetter)
{
    HVQKAPIImage image;
    // Both start with the same text, the case where one stored string could serve for both.
    // Changing either one afterwards must leave the other as it was.
    image.setUrl("http://a");
    image.setCanonicalURLString("http://a");
    image.setUrl("http://b");
    EXPECT_EQ(image.url(), "http://b");
    EXPECT_EQ(image.canonicalURLString(), "http://a");
    image.setCanonicalURLString("http://c");
    EXPECT_EQ(image.canonicalURLString(), "http://c");
    EXPECT_EQ(image.url(), "http://b");
}

}

TEST_F(ContentAPIObjectsTest, EachItemClassNamesItsKind)
{
    using Kind = HVQKAPIMultimedia::Kind;
    // The two arrays run in parallel: the kind at index i belongs to the item at index i, so a new
    // class needs an entry in both.
    std::shared_ptr<HVQKAPIMultimedia> const items[] = { std::make_shared<HVQKAPIMultimedia>(),
        std::make_shared<HVQKAPIImage>(), std::make_shared<HVQKAPISlideshow>(), std::make_shared<HVQKAPINewsVideo>(),
        std::make_shared<HVQKAPIInteractive>() };
    Kind const kinds[] = { Kind::Plain, Kind::Image, Kind::Slideshow, Kind::NewsVideo, Kind::Interactive };
    for (std::size_t i = 0; i < std::size(items); ++i) {
        EXPECT_EQ(items[i]->kind(), kinds[i]) << i;
        // The cast by kind has to agree with dynamic_cast for every item, including a null result
        // for the classes that do not match. Both the shared pointer and the raw pointer forms are
        // exercised.
        EXPECT_EQ(kapi_kind::as<HVQKAPIImage>(items[i]).get(), dynamic_cast<HVQKAPIImage*>(items[i].get())) << i;
        EXPECT_EQ(kapi_kind::as<HVQKAPISlideshow>(items[i].get()), dynamic_cast<HVQKAPISlideshow*>(items[i].get()))
            << i;
        EXPECT_EQ(kapi_kind::as<HVQKAPIInteractive>(items[i]).get(), dynamic_cast<HVQKAPIInteractive*>(items[i].get()))
            << i;
    }
    // A null pointer casts to null, so the kind must not be read before that is checked.
    EXPECT_EQ(kapi_kind::as<HVQKAPINewsVideo>(std::shared_ptr<HVQKAPIMultimedia>()), nullptr);
    // Texts are none until one is set, and read as empty meanwhile.
    HVQKAPIImage image;
    EXPECT_EQ(image.texts(), nullptr);
    EXPECT_EQ(image.title(), "");
    image.setKicker("K");
    EXPECT_EQ(image.texts()->kicker, "K");
}
