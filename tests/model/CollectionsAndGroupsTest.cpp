/*
 * Checks packages, section groups, the missed-articles strip, blog categories and multimedia tags.
 * Packages and groups are tested as mappings from a few fields to derived answers, some of which
 * change with the interface reported by HVQModelHooks. The strip test is one running scenario: its
 * hooks record dismissals and count saves, and each step relies on the articles and counts left by
 * the step before.
 */
#include "ModelTestSupport.h"

#include "model/HVQBlogCategory.h"

using namespace model_test;

namespace {

class CollectionsAndGroupsTest : public ModelTest { };

TEST_F(CollectionsAndGroupsTest, PackageTypesAndValidityPerInterface)
{
    struct Case {
        bool phone;
        int type;
        std::shared_ptr<HVQMultimedia> span;
        std::shared_ptr<HVQMultimedia> primary;
        bool supported;
        bool valid;
    };
    auto wide = image(900, 600);
    auto tall = image(600, 900);
    // Type 0 is judged by its span image and type 1 by its primary image, and away from the phone
    // that image must be wider than tall. Row five shows that a wide primary does not make up for
    // a tall span. On the phone type 0 is valid with no media at all, but type 1 is unsupported.
    Case cases[] = {
        { false, 0, wide, nullptr, true, true },
        { false, 1, nullptr, wide, true, true },
        { false, 2, wide, nullptr, false, false },
        { false, 0, nullptr, nullptr, true, false },
        { false, 0, tall, wide, true, false },
        { false, 1, nullptr, tall, true, false },
        { true, 0, nullptr, nullptr, true, true },
        { true, 1, wide, nullptr, false, false },
    };
    for (auto const& c : cases) {
        // Hooks are shared state, so without this reset a phone row would also turn the rows after
        // it into phone rows.
        HVQModelHooks::resetForTesting();
        if (c.phone)
            usePhone();
        auto package = std::make_shared<HVQPackage>(c.type);
        package->setSpanMultimedia(c.span);
        package->setPrimaryMultimedia(c.primary);
        EXPECT_EQ(package->isSupportedType(), c.supported) << c.phone << c.type;
        EXPECT_EQ(package->isValid(), c.valid) << c.phone << c.type;
        EXPECT_EQ(package->isLedePackage(), c.type == 0);
        EXPECT_EQ(package->isPhotoPackage(), c.type == 1);
        EXPECT_EQ(package->isCoverImagePackage(), c.type == 2);
    }
    HVQModelHooks::resetForTesting();
    // When the interface is not a pad and usePhone has not been called, even type 0 is
    // unsupported.
    HVQModelHooks::install([&](HVQModelHooks& model) { model.isPadUserInterface = [] { return false; }; });
    EXPECT_FALSE(std::make_shared<HVQPackage>(0)->isSupportedType());
}

TEST_F(CollectionsAndGroupsTest, PackageItemsHeadlinesAndCovers)
{
    auto package = std::make_shared<HVQPackage>();
    EXPECT_TRUE(package->isPackage());
    EXPECT_FALSE(std::make_shared<HVQSectionCollection>()->isPackage());
    EXPECT_FALSE(package->ledeStory());
    auto lede = article("lede");
    lede->setHeadline("Big News");
    // The picture goes first in the items to show that articles() skips non-articles and that the
    // lede is the first article, not the first item.
    auto picture = image(1, 1);
    package->setPackageItems({ picture, lede, article("second") });
    ASSERT_EQ(package->articles().size(), 2u);
    EXPECT_EQ(package->ledeStory(), lede);
    // The lede's headline becomes the banner only after the flag is set.
    EXPECT_EQ(package->bannerHeadline(), std::nullopt);
    package->setHasBannerHeadline(true);
    EXPECT_EQ(package->bannerHeadline(), "Big News");

    package->setPrimaryMultimedia(picture);
    EXPECT_EQ(package->sectionFrontMedia(), picture);
    auto span = image(2, 1);
    package->setSpanMultimedia(span);
    // The span image takes precedence over the primary one, which is still set.
    EXPECT_EQ(package->sectionFrontMedia(), span);

    auto portrait = image(1, 2);
    auto landscape = image(2, 1);
    package->setPortraitCoverMultimedia(portrait);
    package->setLandscapeCoverMultimedia(landscape);
    // Orientations 1 and 2 share the portrait cover, 3 and 4 the landscape one.
    EXPECT_EQ(package->coverMultimediaForOrientation(1), portrait);
    EXPECT_EQ(package->coverMultimediaForOrientation(2), portrait);
    EXPECT_EQ(package->coverMultimediaForOrientation(3), landscape);
    EXPECT_EQ(package->coverMultimediaForOrientation(4), landscape);
}

TEST_F(CollectionsAndGroupsTest, GroupWordsMapToNumbersIgnoringCase)
{
    struct Case {
        char const* type;
        int groupType;
        char const* status;
        int groupStatus;
    };
    // Matching ignores case but needs the whole word: "OPINIONS" and "LIVE " with its trailing
    // space both fall back to 1, as do empty and unknown words. Type and status are independent,
    // so each row tests two mappings.
    Case cases[] = {
        { "NEWS", 1, "STANDARD", 1 },
        { "feature", 2, "live", 2 },
        { "Briefing", 3, "Breaking", 3 },
        { "URGENT", 4, "DEVELOPING", 4 },
        { "opinion", 5, "", 1 },
        { "", 1, "unknown", 1 },
        { "OPINIONS", 1, "LIVE ", 1 },
    };
    for (auto const& c : cases) {
        HVQSectionGroup group;
        group.setType(c.type);
        group.setStatus(c.status);
        EXPECT_EQ(group.groupType(), c.groupType) << c.type;
        EXPECT_EQ(group.groupStatus(), c.groupStatus) << c.status;
        EXPECT_EQ(group.groupSubType(), 1);
    }
}

TEST_F(CollectionsAndGroupsTest, MissedStripFrontArticlesDismissalsAndSaving)
{
    auto top = section("homepage");
    int saved = 0;
    HVQModelHooks::install([&](HVQModelHooks& model) {
        // The strip saves through the top news section, so the save hook checks that it receives
        // this very object and counts the calls.
        model.topNewsSectionForCurrentEdition = [&] { return top; };
        model.saveSection = [&](std::shared_ptr<HVQSection> const& s) {
            EXPECT_EQ(s, top);
            ++saved;
        };
    });
    std::vector<std::string> dismissed;
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.setArticleDismissed = [&](HVQArticle const& a, bool value) {
            if (value)
                dismissed.push_back(a.url());
        };
        model.articleIsDismissed = [&](HVQArticle const& a) {
            return std::find(dismissed.begin(), dismissed.end(), a.url()) != dismissed.end();
        };
        model.articleIsRead = [](HVQArticle const& a) { return a.url() == "read"; };
    });

    auto group = std::make_shared<HVQContentWhatYouMissedGroup>();
    // With no articles there is nothing to remove, so nothing is saved.
    group->updateSectionFrontArticles();
    EXPECT_EQ(saved, 0);
    group->setWhatYouMissedArticles({ article("a"), article("read"), article("b"), article("c") });
    // The ordinary article list has no effect on this group; articles() still returns the four
    // missed ones.
    group->setArticles({ article("ignored") });
    EXPECT_EQ(group->articles().size(), 4u);

    group->setMinimumArticles(2);
    group->setMaximumArticles(3);
    EXPECT_EQ(group->articlesForSectionFront().size(), 3u);
    // A maximum of 0 means no limit. All four come back, the read one included, so reading the
    // front list does not filter by read state.
    group->setMaximumArticles(0);
    EXPECT_EQ(group->articlesForSectionFront().size(), 4u);

    // The update drops the read article, leaving a, b and c, and saves once. Running it again
    // changes nothing and so does not save.
    group->updateSectionFrontArticles();
    EXPECT_EQ(group->whatYouMissedArticles().size(), 3u);
    EXPECT_EQ(saved, 1);
    group->updateSectionFrontArticles();
    EXPECT_EQ(saved, 1);

    // A new object with the same URL is enough to dismiss the stored article. The hook records it,
    // the strip shrinks from three to two, and the change is saved.
    group->dismissArticle(article("b"));
    EXPECT_EQ(dismissed, std::vector<std::string> { "b" });
    EXPECT_EQ(group->whatYouMissedArticles().size(), 2u);
    EXPECT_EQ(saved, 2);
    // Two articles are left, below the minimum of three, so the front shows none instead of a
    // short strip.
    group->setMinimumArticles(3);
    EXPECT_TRUE(group->articlesForSectionFront().empty());
}

TEST_F(CollectionsAndGroupsTest, BlogCategoryStartsEmpty)
{
    auto category = std::make_shared<HVQBlogCategory>();
    EXPECT_TRUE(category->blogs().empty());
    category->setCategoryName("Politics");
    // blogs() hands out the stored list itself, so appending to it changes the category.
    category->blogs().push_back(section("blog.one"));
    // Both the name and the nested section must survive, the section being recognised by its feed
    // name.
    auto decoded = roundTrip<HVQBlogCategory>(category);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->categoryName(), "Politics");
    ASSERT_EQ(decoded->blogs().size(), 1u);
    EXPECT_EQ(decoded->blogs().front()->uniqueFeedName(), "blog.one");
}

TEST_F(CollectionsAndGroupsTest, MultimediaTagsCopy)
{
    auto tag = std::make_shared<HVQMultimediaTag>(5, 120);
    auto copy = tag->copy();
    // Changing the copy must leave the original at 120, while the asset ID is carried over.
    copy->setPosition(7);
    EXPECT_EQ(tag->position(), 120);
    EXPECT_EQ(copy->assetID(), 5);
}

}
