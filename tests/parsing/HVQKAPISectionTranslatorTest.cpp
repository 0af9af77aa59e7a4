/*
 * Checks the translation of a KAPI section, with its metadata record, content groups, package and
 * live results, into the section model. The tests wrap a metadata record in an HVQKAPISection,
 * attach nested records by shared pointer, and translate the whole tree in one call. Nested parts
 * that can't be translated are left out or become null, while the section around them survives.
 * The article list and the content group translator are also called directly, for cases that are
 * easier to show without a section.
 */
#include "HVQSectionParserTestSupport.h"

#include "model/HVQKAPISection.h"
#include "model/HVQSection.h"
#include "parsing/HVQKAPIArticleTranslator.h"
#include "parsing/HVQKAPIAssetTranslator.h"
#include "parsing/HVQKAPIContentGroupTranslator.h"
#include "parsing/HVQKAPIPackageTranslator.h"
#include "parsing/HVQKAPISectionTranslator.h"

using namespace section_test;

namespace {

// The rank is set to the ID as well, so articles built with rising IDs also have rising ranks.
std::shared_ptr<HVQKAPIArticle> kapiArticle(std::int64_t id, std::string url)
{
    auto article = std::make_shared<HVQKAPIArticle>();
    article->setAssetID(id);
    article->setUrl(std::move(url));
    article->setRank(id);
    return article;
}

// An image needs a URL of its own to be recognised after translation, since unlike a plain media
// item it is translated as itself and not through a crop.
std::shared_ptr<HVQKAPIImage> kapiImage(std::string url)
{
    auto image = std::make_shared<HVQKAPIImage>();
    image->setUrl(std::move(url));
    image->setWidth(800.0);
    image->setHeight(450.0);
    return image;
}

}

// The first part covers the choice of user rank, the second the plain copying of section fields
// under their model names.
TEST(HVQKAPISectionTranslator, SectionListValuesAndRanks)
{
    struct Case {
        std::int32_t rank, topSectionRank;
        std::int64_t userRank;
    };
    // A positive top section rank becomes the user rank: rank 7 with top rank 2 gives 2. Zero and
    // negative values count as unset, so 7 with 0 or -1 stays 7. Both source ranks are kept
    // unchanged in the model whichever one wins.
    for (auto const& c : { Case { 7, 0, 7 }, Case { 7, 2, 2 }, Case { 7, -1, 7 }, Case { 3, 1, 1 } }) {
        auto record = metadata("world");
        record->setRank(c.rank);
        record->setTopSectionRank(c.topSectionRank);
        auto section = HVQKAPISectionTranslator().translateSection(std::make_shared<HVQKAPISection>(record));
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->userRank(), c.userRank) << c.topSectionRank;
        EXPECT_EQ(section->hvqRank(), c.rank);
        EXPECT_EQ(section->topSectionRank(), c.topSectionRank);
    }

    auto record = metadata("global-home");
    record->setTitle("International");
    record->setSectionHash("abc");
    // Several fields change name in the model: the default flag becomes userSelected(), the
    // section hash currentUniqueID(), and the local feed name USFeedName().
    record->setDefaultSection(true);
    record->setInternational(true);
    record->setBlogSection(true);
    record->setPremierSection(true);
    record->setLocalFeedName("homepage");
    record->setInTopSections(true);
    // Style 2 is expected back as the string "HVQNewsStyle"; the full mapping is tested separately
    // below.
    record->setStyle(2);
    auto kapi = std::make_shared<HVQKAPISection>(record);
    // The taxonomy name and the hidden flag are set on the section, not on the metadata record, so
    // the translator has to read from both objects.
    kapi->setTaxonomySectionName("World");
    kapi->setHiddenInManagedList(true);
    auto section = HVQKAPISectionTranslator().translateSection(kapi);
    EXPECT_EQ(section->uniqueFeedName(), "global-home");
    EXPECT_EQ(section->title(), "International");
    EXPECT_EQ(section->currentUniqueID(), "abc");
    EXPECT_TRUE(section->userSelected());
    EXPECT_TRUE(section->isInternational());
    EXPECT_TRUE(section->sectionIsBlog());
    EXPECT_TRUE(section->isPremierSection());
    EXPECT_EQ(section->USFeedName(), "homepage");
    EXPECT_TRUE(section->isInTopSections());
    EXPECT_EQ(section->sectionStyleString(), "HVQNewsStyle");
    EXPECT_EQ(section->taxonomySectionName(), "World");
    EXPECT_TRUE(section->isHiddenInManagedList());
    EXPECT_TRUE(section->sectionGroups().empty());
    EXPECT_EQ(section->package(), nullptr);
    EXPECT_EQ(HVQKAPISectionTranslator().translateSection(nullptr), nullptr);
}

// Styles 1 to 4 have names. Zero and the first value past the range give an empty string, so an
// unknown style is not an error.
TEST(HVQKAPISectionTranslator, StyleNames)
{
    struct Case {
        std::uint32_t style;
        char const* name;
    };
    for (auto const& c : { Case { 0, "" }, Case { 1, "HVQMagazineStyle" }, Case { 2, "HVQNewsStyle" },
             Case { 3, "HVQFeaturesStyle" }, Case { 4, "HVQOpinionStyle" }, Case { 5, "" } })
        EXPECT_EQ(HVQKAPISectionTranslator::sectionStyleStringWithSectionStyle(c.style), c.name) << c.style;
}

// Articles are made unique by URL, not by asset ID: IDs 1 and 3 share a URL, so 1 is kept and 3 is
// dropped. The first occurrence wins, order is preserved, and a null entry is skipped.
TEST(HVQKAPISectionTranslator, OneArticlePerURL)
{
    HVQKAPISectionTranslator translator;
    auto articles = translator.articlesForKAPIArticles({ kapiArticle(1, "https://a.example/x"),
        kapiArticle(2, "https://a.example/y"), kapiArticle(3, "https://a.example/x"), nullptr });
    ASSERT_EQ(articles.size(), 2u);
    EXPECT_EQ(articles[0]->assetID(), 1);
    EXPECT_EQ(articles[1]->assetID(), 2);
    EXPECT_TRUE(translator.articlesForKAPIArticles({}).empty());
}

// The group's type decides what it becomes, whichever slot of the section holds it.
TEST(HVQKAPISectionTranslator, ContentGroupClassFollowsTheGroupType)
{
    auto record = metadata("homepage");
    auto kapi = std::make_shared<HVQKAPISection>(record);
    auto carousel = std::make_shared<HVQKAPIContentGroup>();
    // Type 1 in the carousel slot yields an HVQContentWhatYouMissedGroup, which the cast below
    // confirms.
    carousel->setGroupType(1);
    carousel->setMinimumArticles(2);
    carousel->setMaximumArticles(8);
    // A plain media item without its large crop does not translate.
    carousel->setArticles({ std::make_shared<HVQKAPIMultimedia>() });
    // Type 0 is the counterpart: placed in the "what you missed" slot it gives null there, as the
    // slot does not make up for the type.
    auto missed = std::make_shared<HVQKAPIContentGroup>();
    missed->setGroupType(0);
    kapi->setCarouselGroup(carousel);
    kapi->setWhatYouMissedGroup(missed);
    auto section = HVQKAPISectionTranslator().translateSection(kapi);
    ASSERT_NE(section->carouselGroup(), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<HVQContentWhatYouMissedGroup>(section->carouselGroup()), nullptr);
    // The one article was dropped, yet the group itself remains with its limits of 2 and 8. An
    // empty group is not turned into null.
    EXPECT_TRUE(section->carouselGroup()->articles().empty());
    EXPECT_EQ(section->carouselGroup()->minimumArticles(), 2);
    EXPECT_EQ(section->carouselGroup()->maximumArticles(), 8);
    EXPECT_EQ(section->whatYouMissedGroup(), nullptr);

    HVQKAPIContentGroupTranslator groups;
    EXPECT_EQ(groups.translateWhatYouMissedGroup(nullptr), nullptr);
    // Changing the type on the same object is what makes it translatable, and its two articles now
    // arrive in the model.
    missed->setGroupType(1);
    missed->setWhatYouMissedArticles({ kapiArticle(1, "https://a.example/1"), kapiArticle(2, "https://a.example/2") });
    auto translated = groups.translateWhatYouMissedGroup(missed);
    ASSERT_NE(translated, nullptr);
    EXPECT_EQ(translated->whatYouMissedArticles().size(), 2u);
}

// Shows that a package and an interactive are judged part by part, so one unusable part does not
// cost the section the rest.
TEST(HVQKAPISectionTranslator, PackagesAndLiveResults)
{
    auto kapi = std::make_shared<HVQKAPISection>(metadata("sports"));
    // The span media is a plain item without crops and so becomes null, while the covers are real
    // images and survive. Type 2 is what makes this a cover image package.
    auto package = std::make_shared<HVQKAPIPackage>();
    package->setType(2);
    package->setSpanMultimedia(std::make_shared<HVQKAPIMultimedia>());
    package->setPortraitCoverMultimedia(kapiImage("https://img.example/p.jpg"));
    package->setLandscapeCoverMultimedia(kapiImage("https://img.example/l.jpg"));
    package->setPackageItems({ kapiArticle(1, "https://a.example/1"), std::make_shared<HVQKAPIMultimedia>(),
        kapiArticle(2, "https://a.example/2") });
    kapi->setPackage(package);
    auto interactive = std::make_shared<HVQKAPIInteractive>();
    interactive->setType(1);
    interactive->setUrl("https://r.example/");
    kapi->setLiveResultsInteractive(interactive);

    auto section = HVQKAPISectionTranslator().translateSection(kapi);
    ASSERT_NE(section->package(), nullptr);
    EXPECT_TRUE(section->package()->isCoverImagePackage());
    EXPECT_EQ(section->package()->spanMultimedia(), nullptr);
    ASSERT_NE(section->package()->portraitCoverMultimedia(), nullptr);
    EXPECT_EQ(section->package()->portraitCoverMultimedia()->url(), "https://img.example/p.jpg");
    EXPECT_EQ(section->package()->landscapeCoverMultimedia()->url(), "https://img.example/l.jpg");
    // Three items went in, and the plain media item between the two articles was dropped. The
    // remaining items close up, so index 1 is now the second article.
    ASSERT_EQ(section->package()->packageItems().size(), 2u);
    EXPECT_EQ(section->package()->packageItems()[1]->url(), "https://a.example/2");
    // Only live results (type 4) become the section's live results.
    EXPECT_EQ(section->liveResultsInteractive(), nullptr);
    // The section holds the same interactive by shared pointer, so changing its type here is seen
    // by the next translation without setting it again.
    interactive->setType(4);
    section = HVQKAPISectionTranslator().translateSection(kapi);
    ASSERT_NE(section->liveResultsInteractive(), nullptr);
    EXPECT_EQ(section->liveResultsInteractive()->url(), "https://r.example/");
}
