/*
 * Checks the step from parsed content-API objects to the model objects the app uses. The article
 * translator copies fields, shares the text block with its source until one side changes, and
 * chooses crops; the asset translator hands each asset to the translator for its kind and also
 * works on lists. Which crop is taken depends on the path: a picture translated on its own uses
 * the large full-frame crop, one listed in an article the medium one. What can't be translated
 * becomes null or is left out of the list.
 */
#include "parsing/HVQKAPIAssetTranslator.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIImage.h"
#include "model/HVQKAPIInteractive.h"
#include "model/HVQMultimediaTag.h"
#include "parsing/HVQKAPIArticleTranslator.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"

#include <gtest/gtest.h>

namespace {

// The name ends up in the URL, so a test can tell which crop was chosen by its address alone.
std::shared_ptr<HVQKAPIImage> crop(std::string const& name)
{
    auto image = std::make_shared<HVQKAPIImage>();
    image->setUrl("http://img/" + name);
    image->setWidth(600);
    image->setHeight(400);
    return image;
}

// Gives nearly every text and id its own value, so that two fields swapped in translation would
// show up. A field added to the copied set needs a value here and a check in the first test, or
// its loss goes unseen.
std::shared_ptr<HVQKAPIArticle> fullArticle()
{
    auto article = std::make_shared<HVQKAPIArticle>();
    article->setType(1);
    article->setAssetID(42);
    article->setAssetType("blogpost");
    article->setUrl("http://site/a");
    article->setCanonicalURLString("http://site/c");
    article->setHeadline("Head");
    article->setSubHeadline("Sub");
    article->setSEOHeadline("Seo");
    article->setSummary("Sum");
    article->setFullBleedDisplayStyle("full");
    article->setByline("By");
    article->setIsLiveBlog(true);
    article->setTagline("Tag");
    article->setTaglineAttributes({ { "http://t", { 0, 3 } } });
    article->setCommentsEnabled(true);
    article->setAdsDisabled(true);
    article->setKicker("Kick");
    article->setIsBodySynthesizedFromSummary(true);
    article->setPubDate(core::Date::fromTimeIntervalSince1970(1));
    article->setLastUpdated(core::Date::fromTimeIntervalSince1970(2));
    article->setUniqueFeedName("world");
    article->setTaxonomySectionName("tax");
    article->setSectionNameForStyle("opinion");
    article->setTaxonomySubsectionName("sub");
    article->setColumnistKicker("Col");
    article->setAuthorNames({ "A", "B" });
    article->setBody("Body");
    article->setMultimediaTags({ std::make_shared<HVQMultimediaTag>(7, 3) });
    article->setAdTags({ std::make_shared<HVQMultimediaTag>(42, 9) });
    article->setTinyShareURLString("http://s/a");
    article->setKeywords("k");
    article->setRank(5);
    article->setShowUpdateTime(true);
    article->setDfpKeywords(core::Value::dictionary({ { "d", "1" } }));
    article->setSlug("slug");
    article->setKruxProperties(core::Value::dictionary({ { "x", "y" } }));
    article->setAssetIDPlacement({ .top = { 7 }, .embedded = { 9 }, .placed = { 8 } });
    return article;
}

}

TEST(HVQKAPIArticleTranslator, CopiesEveryField)
{
    HVQKAPIArticleTranslator translator;
    auto source = fullArticle();
    auto article = translator.translateArticle(source.get());
    ASSERT_TRUE(article);
    EXPECT_EQ(article->type(), 1);
    EXPECT_EQ(article->assetID(), 42);
    EXPECT_EQ(article->assetType(), "blogpost");
    EXPECT_EQ(article->url(), "http://site/a");
    EXPECT_EQ(article->canonicalURLString(), "http://site/c");
    EXPECT_EQ(article->headline(), "Head");
    EXPECT_EQ(article->subHeadline(), "Sub");
    EXPECT_EQ(article->SEOHeadline(), "Seo");
    EXPECT_EQ(article->summary(), "Sum");
    EXPECT_EQ(article->fullBleedDisplayStyle(), "full");
    EXPECT_EQ(article->byline(), "By");
    EXPECT_TRUE(article->isLiveBlog());
    EXPECT_EQ(article->tagline(), "Tag");
    EXPECT_EQ(article->taglineAttributes(), source->taglineAttributes());
    EXPECT_TRUE(article->commentsEnabled());
    EXPECT_EQ(article->adsDisabled(), true);
    EXPECT_EQ(article->kicker(), "Kick");
    EXPECT_TRUE(article->isBodySynthesizedFromSummary());
    EXPECT_EQ(article->pubDate(), core::Date::fromTimeIntervalSince1970(1));
    EXPECT_EQ(article->lastUpdated(), core::Date::fromTimeIntervalSince1970(2));
    EXPECT_EQ(article->uniqueFeedName(), "world");
    EXPECT_EQ(article->taxonomySectionName(), "tax");
    EXPECT_EQ(article->sectionNameForStyle(), "opinion");
    EXPECT_EQ(article->taxonomySubsectionName(), "sub");
    EXPECT_EQ(article->columnistKicker(), "Col");
    EXPECT_EQ(article->authorNames(), (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(article->body(), "Body");
    EXPECT_EQ(article->multimediaTags(), source->multimediaTags());
    EXPECT_EQ(article->adTags(), source->adTags());
    EXPECT_EQ(article->tinyShareURLString(), "http://s/a");
    EXPECT_EQ(article->keywords(), "k");
    EXPECT_EQ(article->rank(), 5);
    EXPECT_EQ(article->showUpdateTime(), true);
    EXPECT_EQ(article->dfpKeywords()["d"], core::Value("1"));
    EXPECT_EQ(article->slug(), "slug");
    EXPECT_EQ(article->kruxProperties()["x"], core::Value("y"));
    // The placement's parts arrive under separate names: the top list {7} as one id, the placed
    // and embedded lists as arrays.
    EXPECT_EQ(article->topAssetID(), 7);
    EXPECT_EQ(article->placedAssetsIDs(), core::Value::array({ 8 }));
    EXPECT_EQ(article->embeddedAssetsIDs(), core::Value::array({ 9 }));
    // The related list stays null while the others are arrays, so the two states can be told
    // apart.
    EXPECT_TRUE(article->relatedAssetsIDs().isNull());
    EXPECT_FALSE(translator.translateArticle(nullptr));
}

TEST(HVQKAPIArticleTranslator, TheTranslationSharesTheTextsUntilEitherChanges)
{
    HVQKAPIArticleTranslator translator;
    auto source = fullArticle();
    auto article = translator.translateArticle(source.get());
    // Without this check two null pointers would compare equal below and the sharing would go
    // untested.
    ASSERT_TRUE(source->texts());
    EXPECT_EQ(article->texts(), source->texts());
    // The feed name a section gives is mostly the one there: no copy then.
    article->setUniqueFeedName("world");
    EXPECT_EQ(article->texts(), source->texts());

    // A real change makes the article take its own copy first: the other texts come along, and the
    // source keeps "Head".
    article->setHeadline("Other");
    EXPECT_NE(article->texts(), source->texts());
    EXPECT_EQ(article->headline(), "Other");
    EXPECT_EQ(article->body(), "Body");
    EXPECT_EQ(article->multimediaTags(), source->multimediaTags());
    EXPECT_EQ(source->headline(), "Head");

    // A source changed after its translation keeps the translation as it was.
    auto second = translator.translateArticle(source.get());
    source->setSummary("Changed");
    EXPECT_EQ(second->summary(), "Sum");
    EXPECT_EQ(source->summary(), "Changed");

    // No texts at all: none shared, every text empty.
    HVQKAPIArticle bare;
    // Nothing was ever set on bare, so texts() is null and the getters must cope with that: they
    // give empty values, and the id lists give null.
    auto empty = translator.translateArticle(&bare);
    EXPECT_EQ(empty->texts(), nullptr);
    EXPECT_EQ(empty->body(), "");
    EXPECT_TRUE(empty->authorNames().empty());
    EXPECT_TRUE(empty->placedAssetsIDs().isNull());
    // Regions read without media give empty lists, which are archived.
    bare.setAssetIDPlacement({});
    // An empty placement is different from none: the lists turn from null to empty arrays, while
    // the related list stays null and there is still no top id.
    auto unplaced = translator.translateArticle(&bare);
    EXPECT_FALSE(unplaced->topAssetID());
    EXPECT_EQ(unplaced->placedAssetsIDs(), core::Value(core::Array {}));
    EXPECT_EQ(unplaced->embeddedAssetsIDs(), core::Value(core::Array {}));
    EXPECT_TRUE(unplaced->relatedAssetsIDs().isNull());
}

TEST(HVQKAPIArticleTranslator, PromotionalCropsComeFromTheContentAPIItem)
{
    HVQKAPIArticleTranslator translator;
    auto source = fullArticle();
    auto article = translator.translateArticle(source.get());
    EXPECT_FALSE(article->promotionalMedia());
    EXPECT_FALSE(article->promotionalMedia3x2Image());
    EXPECT_FALSE(article->promotionalMediaSquareThumbnail());
    EXPECT_FALSE(article->promotionalMediaWideThumbnail());

    auto promotional = std::make_shared<HVQKAPIMultimedia>();
    // Three crops, three uses: the full-frame one becomes the main picture, the wide one the 3:2
    // picture, and the wide thumbnail keeps its place. No square thumbnail is set, and none is
    // made up from the others.
    promotional->setLargeWideImage(crop("wide"));
    promotional->setLargeFullFrameImage(crop("large"));
    promotional->setWideThumbnailImage(crop("thumb"));
    source->setPromotionalMedia(promotional);
    auto author = crop("author");
    source->setAuthorImage(author);
    article = translator.translateArticle(source.get());
    ASSERT_TRUE(article->promotionalMedia());
    EXPECT_EQ(article->promotionalMedia()->url(), "http://img/large");
    ASSERT_TRUE(article->promotionalMedia3x2Image());
    EXPECT_EQ(article->promotionalMedia3x2Image()->url(), "http://img/wide");
    EXPECT_FALSE(article->promotionalMediaSquareThumbnail());
    EXPECT_EQ(article->promotionalMediaWideThumbnail()->url(), "http://img/thumb");
    ASSERT_TRUE(article->authorImage());
    EXPECT_EQ(article->authorImage()->url(), "http://img/author");
}

TEST(HVQKAPIArticleTranslator, MediaSetsUseTheMediumFullFrameCrop)
{
    HVQKAPIArticleTranslator translator;
    HVQKAPIArticle source;
    // Both crops are present, so the medium URL below is a choice, not a fallback.
    auto plain = std::make_shared<HVQKAPIMultimedia>();
    plain->setMediumFullFrameImage(crop("medium"));
    plain->setLargeFullFrameImage(crop("large"));
    // A set with no crops gives no image and leaves no empty slot, so the result has one entry,
    // not two.
    auto cropless = std::make_shared<HVQKAPIMultimedia>();
    source.addMultimedia(plain);
    source.addMultimedia(cropless);
    auto map = std::make_shared<HVQKAPIInteractive>();
    map->setType(1);
    map->setUrl("http://map");
    // Type 9 has no translation and drops out, while type 1 gives an interactive.
    auto unknown = std::make_shared<HVQKAPIInteractive>();
    unknown->setType(9);
    source.addInteractive(map);
    source.addInteractive(unknown);
    auto article = translator.translateArticle(&source);
    ASSERT_EQ(article->multimedia().size(), 1u);
    EXPECT_EQ(article->multimedia()[0]->url(), "http://img/medium");
    ASSERT_EQ(article->interactives().size(), 1u);
    EXPECT_EQ(article->interactives()[0]->url(), "http://map");

    HVQKAPIArticle empty;
    EXPECT_TRUE(translator.translateArticle(&empty)->multimedia().empty());
    // An empty list goes in and an empty list comes out, unlike translateAssets, which gives no
    // list at all when nothing is left.
    EXPECT_TRUE(translator.multimediaForKAPIMultimedia(std::vector<std::shared_ptr<HVQKAPIMultimedia>> {}).empty());
}

TEST(HVQKAPIAssetTranslator, SendsEachKindToItsTranslator)
{
    HVQKAPIAssetTranslator translator;
    auto article = fullArticle();
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQArticle>(translator.translateAsset(article.get())));
    // The same two crops as in the article test, but here the large one is expected: translated
    // alone, a picture isn't one of an article's set.
    HVQKAPIMultimedia plain;
    plain.setLargeFullFrameImage(crop("large"));
    plain.setMediumFullFrameImage(crop("medium"));
    auto image = std::dynamic_pointer_cast<HVQImage>(translator.translateAsset(&plain));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->url(), "http://img/large");
    HVQKAPIMultimedia cropless;
    EXPECT_FALSE(translator.translateAsset(&cropless));
    EXPECT_FALSE(translator.translateAsset(nullptr));
}

TEST(HVQKAPIAssetTranslator, ListsKeepOrderAndDropWhatGivesNothing)
{
    HVQKAPIAssetTranslator translator;
    auto first = fullArticle();
    auto image = std::make_shared<HVQKAPIImage>();
    image->setUrl("http://img/x");
    auto cropless = std::make_shared<HVQKAPIMultimedia>();
    // Four entries go in: the null and the cropless one fall out, and the article and the image
    // keep their order, so the image moves from place 3 to place 1.
    auto result
        = translator.translateAssets(std::vector<std::shared_ptr<HVQKAPIAsset>> { nullptr, first, cropless, image });
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQArticle>((*result)[0]));
    EXPECT_EQ((*result)[1]->url(), "http://img/x");
    // When every entry drops out there is no list at all, not an empty one, so callers must check
    // before reading it.
    EXPECT_FALSE(translator.translateAssets(std::vector<std::shared_ptr<HVQKAPIAsset>> { nullptr, cropless }));
}
