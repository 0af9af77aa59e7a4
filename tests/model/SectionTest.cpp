/*
 * Checks how a section classifies itself by feed name and how it gathers, orders and filters its
 * contents. Articles enter through the add and set calls, which keep one per URL and stamp the
 * section's feed name on them; the list methods then combine them with packages, media, the
 * carousel and the missed strip. Device, edition, network and testing settings come from
 * HVQModelHooks, so one section can answer differently once a hook changes. Lists are compared
 * through urls, which turns them into their URLs in order.
 */
#include "ModelTestSupport.h"

#include "platform/core/NotificationCenter.h"

using namespace model_test;

namespace {

class SectionTest : public ModelTest { };

std::vector<std::string> urls(std::vector<std::shared_ptr<HVQArticle>> const& articles)
{
    std::vector<std::string> result;
    for (auto const& article : articles)
        result.push_back(article->url());
    return result;
}

// A vector of article pointers does not convert to a vector of asset pointers, so mixed lists need
// this overload. Like the one above, it expects no null entries.
std::vector<std::string> urls(std::vector<std::shared_ptr<HVQAsset>> const& assets)
{
    std::vector<std::string> result;
    for (auto const& asset : assets)
        result.push_back(asset->url());
    return result;
}

TEST_F(SectionTest, KindTestsGoByFeedName)
{
    struct Case {
        char const* feedName;
        char const* kinds; // T top news, S saved, R recently viewed, M most emailed, V video, P photo, O opinion, B
                           // business, G magazine
    };
    // The match is by exact name, letter case included: "Homepage" is not top news, while the
    // front pages of both editions are.
    Case cases[] = {
        { "homepage", "T" },
        { "global-home", "T" },
        { "reading-list", "S" },
        { "hvq-history", "R" },
        { "mostemailed", "M" },
        { "video.latestvideo", "V" },
        { "feeds.slideshows", "P" },
        { "feeds.specialopinion", "O" },
        { "business", "B" },
        { "magazine", "G" },
        { "Homepage", "" },
        { "world", "" },
    };
    for (auto const& c : cases) {
        auto s = section(c.feedName);
        std::string_view kinds = c.kinds;
        auto has = [&](char kind) { return kinds.find(kind) != std::string_view::npos; };
        EXPECT_EQ(s->isTopNews(), has('T')) << c.feedName;
        EXPECT_EQ(s->isSavedSection(), has('S')) << c.feedName;
        EXPECT_EQ(s->isRecentlyViewedSection(), has('R')) << c.feedName;
        EXPECT_EQ(s->isRecentlyViewedOrSavedSection(), has('S') || has('R')) << c.feedName;
        EXPECT_EQ(s->isMostEmailed(), has('M')) << c.feedName;
        EXPECT_EQ(s->isNumberedSection(), has('M')) << c.feedName;
        EXPECT_EQ(s->isVideoSection(), has('V')) << c.feedName;
        EXPECT_EQ(s->isPhotoSection(), has('P')) << c.feedName;
        EXPECT_EQ(s->isMultimediaSection(), has('V') || has('P')) << c.feedName;
        EXPECT_EQ(s->isOpinionSection(), has('O')) << c.feedName;
        EXPECT_EQ(s->isUSBusinessSection(), has('B')) << c.feedName;
        EXPECT_EQ(s->isMagazineSection(), has('G')) << c.feedName;
        EXPECT_EQ(s->canSynthesizeCollection(), !has('M') && !has('S') && !has('R')) << c.feedName;
    }
}

TEST_F(SectionTest, TopNewsOfTheCurrentEditionFollowsTheEdition)
{
    EXPECT_EQ(HVQSection::topNewsFeedNameForCurrentEdition(), "homepage");
    EXPECT_TRUE(section("homepage")->isTopNewsForCurrentEdition());
    EXPECT_FALSE(section("global-home")->isTopNewsForCurrentEdition());
    // Edition 1 moves the current top news from "homepage" to "global-home". isTopNews accepts
    // both names; the test for the current edition accepts one at a time.
    HVQModelHooks::install([&](HVQModelHooks& model) { model.currentEdition = [] { return 1; }; });
    EXPECT_EQ(HVQSection::topNewsFeedNameForCurrentEdition(), "global-home");
    EXPECT_TRUE(section("global-home")->isTopNewsForCurrentEdition());
    EXPECT_FALSE(section("homepage")->isTopNewsForCurrentEdition());
}

TEST_F(SectionTest, StyleComesFromTheExactStyleName)
{
    struct Case {
        char const* name;
        unsigned style;
    };
    Case cases[] = { { "HVQMagazineStyle", 1 }, { "HVQNewsStyle", 2 }, { "HVQFeaturesStyle", 3 },
        { "HVQOpinionStyle", 4 }, { "hvqnewsstyle", 0 }, { "", 0 }, { "Other", 0 } };
    for (auto const& c : cases) {
        auto s = section("x");
        s->setSectionStyleString(c.name);
        EXPECT_EQ(s->sectionStyle(), c.style) << c.name;
    }
}

TEST_F(SectionTest, AddingAnArticleReplacesOneOfTheSameURL)
{
    auto s = section("world");
    auto first = article("https://a.example/1", 1);
    auto replacement = article("https://a.example/1", 9);
    auto second = article("https://a.example/2", 2);
    s->addArticle(first);
    s->addArticle(second);
    s->addArticle(nullptr);
    // This has the URL of first and takes its place, and the null before it is ignored, so two
    // articles remain. Its rank 9 now sorts it behind rank 2.
    s->addArticle(replacement);
    ASSERT_EQ(s->articleSet().size(), 2u);
    EXPECT_EQ(s->articlesWithURL("https://a.example/1").front(), replacement);
    EXPECT_EQ(replacement->uniqueFeedName(), "world");
    EXPECT_EQ(urls(s->articles()), (std::vector<std::string> { "https://a.example/2", "https://a.example/1" }));

    // Removal goes by equality, so another object with the same URL will do.
    s->removeArticle(*article("https://a.example/2"));
    EXPECT_EQ(urls(s->articles()), std::vector<std::string> { "https://a.example/1" });
    // One article is left at this point; the two new ones share a URL and count as one, giving 2.
    s->addArticlesInSet({ article("https://a.example/3", 3), article("https://a.example/3", 4) });
    EXPECT_EQ(s->articleSet().size(), 2u);
    s->removeArticlesWithURL("https://a.example/3");
    EXPECT_EQ(s->articleSet().size(), 1u);
    s->removeAllArticles();
    EXPECT_TRUE(s->articleSet().empty());

    auto stray = article("https://a.example/4");
    // Replacing the whole set follows the same rules as adding: the duplicate is dropped and the
    // feed name is stamped.
    s->setArticleSet({ stray, article("https://a.example/4") });
    EXPECT_EQ(s->articleSet().size(), 1u);
    EXPECT_EQ(stray->uniqueFeedName(), "world");
}

TEST_F(SectionTest, VideosJoinOnlyOnThePhone)
{
    auto s = section("world");
    // The neutral hooks do not report a phone, so the video is turned away silently; after
    // usePhone the same call keeps it.
    s->addVideo(std::make_shared<HVQNewsVideo>());
    EXPECT_TRUE(s->videoSet().empty());
    s->addInteractive(nullptr);
    s->addInteractive(std::make_shared<HVQInteractive>());
    EXPECT_EQ(s->interactiveSet().size(), 1u);
    usePhone();
    s->addVideo(nullptr);
    s->addVideo(std::make_shared<HVQNewsVideo>());
    EXPECT_EQ(s->videoSet().size(), 1u);
}

TEST_F(SectionTest, ArticlesSortByRankOrBySavedDateOrBySearchOrder)
{
    auto plain = section("world");
    auto saved = section("reading-list");
    auto search = section("search");
    search->setIsSearchSection(true);
    auto make = [](char const* url, std::int64_t rank, std::int64_t savedDate, std::optional<double> searchRank,
                    double pubDate) {
        auto result = article(url, rank);
        result->setSavedDateInteger(savedDate);
        result->setSearchRank(searchRank);
        result->setPubDate(core::Date::fromTimeIntervalSince1970(pubDate));
        return result;
    };
    // Each section gets articles of its own, since adding one stamps the section's feed name on
    // it.
    for (auto const& s : { plain, saved, search }) {
        s->addArticle(make("a", 3, 100, 2, 10));
        s->addArticle(make("b", 1, 300, 1, 10));
        s->addArticle(make("c", 2, 300, 2, 20));
        s->addArticle(make("d", 0, 50, std::nullopt, 0));
    }
    EXPECT_EQ(urls(plain->articles()), (std::vector<std::string> { "d", "b", "c", "a" }));
    // Latest saved date first: 300, 300, 100, 50. In the tie at 300, b with rank 1 comes before c
    // with rank 2.
    EXPECT_EQ(urls(saved->articles()), (std::vector<std::string> { "b", "c", "a", "d" }));
    // Search ranks ascend, with a missing one first. a and c tie at 2, and c, published later and
    // lower in rank, goes ahead.
    EXPECT_EQ(urls(search->articles()), (std::vector<std::string> { "d", "b", "c", "a" }));
    // Looked up by URL, so a newly made article finds its equal at index 2 of d, b, c, a.
    EXPECT_EQ(plain->sortedIndexOfArticle(*article("c")), 2u);
    EXPECT_EQ(plain->sortedIndexOfArticle(*article("zzz")), core::NotFound);
}

TEST_F(SectionTest, OtherAssetsJoinTheArticlesInRankOrder)
{
    auto s = section("world");
    s->addArticle(article("a1", 4));
    auto interactive = std::make_shared<HVQInteractive>();
    interactive->setUrl("i1");
    interactive->setRank(1);
    s->addInteractive(interactive);
    auto slideshow = std::make_shared<HVQSlideshow>();
    slideshow->setUrl("s1");
    slideshow->setRank(2);
    s->addSlideshow(slideshow);
    auto video = std::make_shared<HVQNewsVideo>();
    video->setUrl("v1");
    video->setRank(3);
    // setVideoSet stores the video even off the phone, unlike addVideo. The list below leaves it
    // out until the device is a phone and then places it by its rank 3.
    s->setVideoSet({ video });

    EXPECT_EQ(urls(s->articlesAndOtherAssets()), (std::vector<std::string> { "i1", "s1", "a1" }));
    usePhone();
    EXPECT_EQ(urls(s->articlesAndOtherAssets()), (std::vector<std::string> { "i1", "s1", "v1", "a1" }));
    HVQModelHooks::install([&](HVQModelHooks& model) { model.isOnline = [] { return false; }; });
    EXPECT_EQ(urls(s->articlesAndOtherAssetsIfOnline()), std::vector<std::string> { "a1" });
}

TEST_F(SectionTest, PackageArticlesComeFirstAndNoURLTwice)
{
    auto s = section("world");
    auto shared = article("shared", 5);
    auto interactiveArticle = article("interactive", 0);
    interactiveArticle->setIsInteractive(true);
    s->addArticle(article("own", 1));
    s->addArticle(shared);
    s->addArticle(interactiveArticle);
    auto package = std::make_shared<HVQPackage>();
    package->setPackageItems({ article("shared"), image(1, 1), article("lede", 9) });
    // The package lists "shared" as a separate object with the URL of a section article, plus a
    // picture that the article lists must skip.
    s->setPackage(package);

    // Package articles come in package order, so lede is second despite its rank 9. The section's
    // own follow by rank, without "shared" a second time and here without the interactive one.
    EXPECT_EQ(urls(s->articlesWithPackageArticlesExcludingInteractives(true)),
        (std::vector<std::string> { "shared", "lede", "own" }));
    EXPECT_EQ(urls(s->articlesWithPackageArticlesExcludingInteractives(false)),
        (std::vector<std::string> { "shared", "lede", "interactive", "own" }));

    // The front keeps the picture too: shared, the picture, lede, interactive and own make 5.
    auto items = urls(s->sectionFrontItems());
    EXPECT_EQ(items.size(), 5u);
    EXPECT_EQ(items.front(), "shared");

    // Takes out of the section what the package already holds, so "shared" goes and the other two
    // stay.
    s->adjustArticlesAndOtherAssetsForPackage();
    EXPECT_EQ(urls(s->articles()), (std::vector<std::string> { "interactive", "own" }));
}

TEST_F(SectionTest, SwipingAddsTheCarouselOnThePhoneAndTheFrontArticlesOfTheMissedStrip)
{
    auto s = section("homepage");
    s->addArticle(article("own", 1));
    auto carousel = std::make_shared<HVQContentGroup>();
    auto interactiveArticle = article("carousel-interactive");
    interactiveArticle->setIsInteractive(true);
    // Swiping leaves out the interactive article and the picture, so "carousel" is the one item
    // expected to come through from this group.
    carousel->setArticles({ article("carousel"), interactiveArticle, image(1, 1) });
    s->setCarouselGroup(carousel);
    auto missed = std::make_shared<HVQContentWhatYouMissedGroup>();
    missed->setWhatYouMissedArticles({ article("m1"), article("m2"), article("m3") });
    missed->setMaximumArticles(2);
    s->setWhatYouMissedGroup(missed);

    EXPECT_EQ(urls(s->articlesForSwiping()), (std::vector<std::string> { "own", "m1", "m2" }));
    usePhone();
    EXPECT_EQ(urls(s->articlesForSwiping()), (std::vector<std::string> { "own", "carousel", "m1", "m2" }));
    // With 3 articles the strip falls short of 4, so it is dropped whole rather than shown in
    // part.
    missed->setMinimumArticles(4);
    EXPECT_EQ(urls(s->articlesForSwiping()), (std::vector<std::string> { "own", "carousel" }));
    // Search ignores both limits and takes all three strip articles.
    EXPECT_EQ(urls(s->searchArticles()), (std::vector<std::string> { "own", "carousel", "m1", "m2", "m3" }));
}

TEST_F(SectionTest, UnreadArticlesSkipReadAndExcludedOnesUpToTheCount)
{
    auto s = section("world");
    for (int rank = 0; rank < 5; ++rank)
        s->addArticle(article("a" + std::to_string(rank), rank));
    HVQModelHooks::install(
        [&](HVQModelHooks& model) { model.articleIsRead = [](HVQArticle const& a) { return a.url() == "a1"; }; });
    // a0 is excluded by its URL and a1 is read, so the count of 2 is filled from a2 on.
    EXPECT_EQ(urls(s->unreadArticlesInSection(2, { article("a0") }, true)), (std::vector<std::string> { "a2", "a3" }));
    EXPECT_EQ(urls(s->unreadArticlesInSection(10, {}, true)), (std::vector<std::string> { "a0", "a2", "a3", "a4" }));
    EXPECT_TRUE(s->unreadArticlesInSection(0, {}, true).empty());
}

TEST_F(SectionTest, ContentTitlesAndMedia)
{
    auto video = section("video.latestvideo");
    EXPECT_FALSE(video->hasContent());
    video->addMultimedia(std::make_shared<HVQNewsVideo>());
    EXPECT_TRUE(video->hasContent());
    auto world = section("world");
    // Multimedia counts as content for a video section but not for this one, which needs an
    // article.
    world->addMultimedia(image(1, 1));
    EXPECT_FALSE(world->hasContent());
    world->addArticle(article("a"));
    EXPECT_TRUE(world->hasContent());

    EXPECT_EQ(world->analyticsTitle(), "world");
    world->setTitle("World");
    EXPECT_EQ(world->analyticsTitle(), "World");
    EXPECT_EQ(world->sectionFrontTitle(), "World");
    EXPECT_EQ(video->sectionFrontTitle(), "Hovaquin Video");
    EXPECT_EQ(section("feeds.specialopinion")->sectionFrontTitle(), "The Opinion Pages");

    auto politics = section("politics");
    politics->setTitle("Politics");
    EXPECT_EQ(politics->titleForCurrentEdition(), "Politics");
    HVQModelHooks::install([&](HVQModelHooks& model) { model.currentEdition = [] { return 1; }; });
    EXPECT_EQ(politics->titleForCurrentEdition(), "U.S. Politics");

    std::vector<std::string> artwork = { "video-latestvideo", "reading-list", "blogs", "global-home" };
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.bundleImageExists
            = [&](std::string const& name) { return std::find(artwork.begin(), artwork.end(), name) != artwork.end(); };
    });
    // The dot of the feed name becomes a dash in the picture's name.
    EXPECT_EQ(section("video.latestvideo")->badgeImageName(), "video-latestvideo");
    EXPECT_EQ(section("reading-list")->badgeImageName(), "reading-list");
    auto blog = section("blog.one");
    blog->setSectionIsBlog(true);
    EXPECT_EQ(blog->badgeImageName(), "blogs");
    EXPECT_EQ(section("science")->badgeImageName(), "global-home"); // the international edition, set above
    HVQModelHooks::install([&](HVQModelHooks& model) { model.currentEdition = [] { return 0; }; });
    // The last fallback is the name of the current edition's top news, given even where no such
    // picture exists: "homepage" is not in artwork.
    EXPECT_EQ(section("science")->badgeImageName(), "homepage");
    HVQModelHooks::install([&](HVQModelHooks& model) { model.newlySavedArticleCount = [] { return 2L; }; });
    // With newly saved articles the name changes to the badged one, which is not in artwork
    // either.
    EXPECT_EQ(section("reading-list")->badgeImageName(), "reading-list-badged");

    auto promoted = image(1, 1, 2);
    promoted->setPromotionalMedia(image(2, 2));
    auto plain = image(1, 1, 1);
    world->addMultimedia(promoted);
    world->addMultimedia(plain);
    // Of the three pictures in the section, only the one carrying promotional media is shown on
    // the front.
    ASSERT_EQ(world->sectionFrontDisplayMultimedia().size(), 1u);
    EXPECT_EQ(world->sectionFrontDisplayMultimedia().front(), promoted);
    // Sorted by rank: the picture added at the start has 0, plain has 1 and promoted 2, although
    // promoted was added before plain.
    EXPECT_EQ(world->multimedia()[1], plain);
}

TEST_F(SectionTest, ConfiguresFromAndWritesTheSectionInfoDictionary)
{
    // Two values have the wrong type: a number among the blog names, which is skipped, and a
    // string for isBlog, which reads as false.
    core::Value info = core::Value::dictionary({
        { "uniqueFeedName", core::Value("world") },
        { "title", core::Value("World") },
        { "hash", core::Value("h1") },
        { "rank", core::Value(4) },
        { "blogUniqueFeedNames", core::Value::array({ core::Value("b1"), core::Value(3) }) },
        { "localMatchingFeedName", core::Value("us.world") },
        { "international", core::Value(true) },
        { "sectionStyling", core::Value("HVQNewsStyle") },
        { "inTopSections", core::Value(true) },
        { "isBlog", core::Value("yes") },
    });
    auto s = std::make_shared<HVQSection>(info);
    EXPECT_EQ(s->uniqueFeedName(), "world");
    EXPECT_EQ(s->currentUniqueID(), "h1");
    EXPECT_EQ(s->hvqRank(), 4);
    EXPECT_EQ(s->userRank(), std::nullopt);
    EXPECT_EQ(s->blogUniqueFeedNames(), std::vector<std::string> { "b1" });
    EXPECT_EQ(s->USFeedName(), "us.world");
    EXPECT_TRUE(s->isInternational());
    EXPECT_TRUE(s->isInTopSections());
    EXPECT_FALSE(s->isBlog());
    EXPECT_FALSE(s->userSelected());
    EXPECT_FALSE(s->isHiddenInManagedList());

    core::Value written = s->metadataDictionary();
    EXPECT_EQ(written["userRank"], core::Value(4)); // the feed rank stands in
    EXPECT_EQ(written["international"], core::Value(true));
    EXPECT_EQ(written["hiddenInManagedList"], core::Value(false));
    EXPECT_EQ(written["isBlog"], core::Value(false));
    EXPECT_EQ(written["sectionStyling"], core::Value("HVQNewsStyle"));
    auto again = std::make_shared<HVQSection>(written);
    // userRank was absent at first and then written as 4; reading that back gives the same
    // dictionary, so writing is stable from here on.
    EXPECT_EQ(again->metadataDictionary(), written);

    // Optional keys absent from the input stay out of the dictionary, while userSelected is
    // written even so.
    auto bare = std::make_shared<HVQSection>(core::Value::dictionary({ { "uniqueFeedName", core::Value("x") } }));
    core::Value minimal = bare->metadataDictionary();
    EXPECT_FALSE(minimal.asDictionary()->contains("international"));
    EXPECT_FALSE(minimal.asDictionary()->contains("userRank"));
    EXPECT_FALSE(minimal.asDictionary()->contains("blogUniqueFeedNames"));
    EXPECT_TRUE(minimal.asDictionary()->contains("userSelected"));

    // The edition's top news is always followed.
    auto top = std::make_shared<HVQSection>(core::Value::dictionary({ { "uniqueFeedName", core::Value("homepage") } }));
    EXPECT_TRUE(top->userSelected());
}

TEST_F(SectionTest, PackageTestingSuppliesAKeptSynthesizedPackage)
{
    auto s = section("homepage");
    auto feedPackage = std::make_shared<HVQPackage>();
    s->setPackage(feedPackage);
    int made = 0;
    // made counts how often a package is built. The random articles get URLs from "random0"
    // upward, the same in each batch.
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.isPackageTestingEnabled = [] { return true; };
        model.synthesizedPackageForTesting = [&](HVQSection const&) {
            ++made;
            return std::make_shared<HVQPackage>(1);
        };
        model.randomArticleArray = [](HVQSection const&, int count) {
            std::vector<std::shared_ptr<HVQArticle>> result;
            for (int index = 0; index < count; ++index)
                result.push_back(article("random" + std::to_string(index)));
            return result;
        };
    });
    auto synthesized = s->package();
    ASSERT_TRUE(synthesized);
    EXPECT_NE(synthesized, feedPackage);
    // The first call built the package and kept it; asking again returns the same object, so made
    // stays at 1.
    EXPECT_EQ(s->package(), synthesized);
    EXPECT_EQ(made, 1);
    // A saved section gets none even with testing on.
    EXPECT_EQ(section("reading-list")->package(), nullptr);

    // The kept package is dropped when this is posted, and the next call builds another, which
    // brings made to 2.
    core::NotificationCenter::defaultCenter().post(HVQSynthesizedPackageUpdated);
    EXPECT_NE(s->package(), synthesized);
    EXPECT_EQ(made, 2);
    // Batches repeat the same URLs and a section keeps one article per URL, so building twice
    // still leaves 20.
    EXPECT_EQ(s->articleSet().size(), 20u);

    HVQModelHooks::install([&](HVQModelHooks& model) { model.isStoreConfiguration = [] { return true; }; });
    // A store configuration switches testing off; the package from the feed was kept all along and
    // is returned again.
    EXPECT_EQ(s->package(), feedPackage);
}

TEST_F(SectionTest, TestInteractiveStandsInForMissingLiveResultsOnTopNews)
{
    auto top = section("homepage");
    EXPECT_FALSE(top->liveResultsInteractive());
    HVQModelHooks::install([&](HVQModelHooks& model) {
        // Testing takes two settings, the switch and the page to open; other keys read as empty.
        model.defaultsObjectForKey = [](std::string const& key) {
            if (key == "HVQDefaultsInteractiveTestingEnabled")
                return core::Value(true);
            if (key == "HVQDefaultsInteractiveTestingURL")
                return core::Value("https://test.example/live");
            return core::Value();
        };
    });
    auto fake = top->liveResultsInteractive();
    ASSERT_TRUE(fake);
    EXPECT_EQ(fake->url(), "https://test.example/live");
    EXPECT_EQ(fake->sectionUniqueFeedName(), "homepage");
    EXPECT_FALSE(section("world")->liveResultsInteractive());

    auto feed = std::make_shared<HVQLiveResultsInteractive>();
    top->setLiveResultsInteractive(feed);
    EXPECT_EQ(top->liveResultsInteractive(), feed);
    top->setLiveResultsInteractive(nullptr);
    HVQModelHooks::install([&](HVQModelHooks& model) { model.isStoreConfiguration = [] { return true; }; });
    // The testing switch is still on here, but a store configuration overrides it, so nothing is
    // returned.
    EXPECT_FALSE(top->liveResultsInteractive());
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.isStoreConfiguration = [] { return false; };
        model.defaultsObjectForKey = [](std::string const&) { return core::Value(); };
    });
    // Asked for directly, because the switch now reads as empty too; with no URL set, the default
    // page is used.
    EXPECT_EQ(top->fakeInteractive()->url(), HVQDefaultInteractiveTestingPage);
}

}
