/*
 * Checks that the model's objects survive keyed archiving, from a full section written to a file
 * down to single objects made by hand with missing or mistyped keys. The full section is a graph
 * with shared objects and links back to their owners, and the decoded graph is compared by object
 * identity as well as by value. Other tests feed in older class names, a cycle of owners and
 * truncated bytes, where decoding has to give defaults, a broken link or an error. The values set
 * while building the section are the ones the round trip expects, so the two must change together.
 */
#include "ModelTestSupport.h"

#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQBlogCategory.h"
#include "model/HVQTwitterTweetInteractive.h"
#include "model/HVQYouTubeVideoInteractive.h"
#include "platform/core/Container.h"
#include "support/TempContainer.h"

using namespace model_test;

namespace {

class ModelArchiveTest : public ModelTest { };

// Gives null when no article has the URL, so callers assert on the result before they use it.
std::shared_ptr<HVQArticle> findArticle(HVQSection const& section, std::string const& url)
{
    auto found = section.articlesWithURL(url);
    return found.empty() ? nullptr : found.front();
}

// A section with everything a front holds, sharing objects the way the
// translators do: the lede is in the package, the article set and both
// groups; one picture leads the article and the video.
std::shared_ptr<HVQSection> fullSection()
{
    auto section = model_test::section("homepage");
    section->setTitle("Top News");
    section->setCurrentUniqueID("abc123");
    // The top section rank is deliberately absent here: after the round trip it has to read as no
    // value, not as 0.
    section->setHvqRank(3);
    section->setUserRank(7);
    section->setUserSelected(true);
    section->setInTopSections(true);
    // The style is set as a string and read back as a number; this one is expected as 2.
    section->setSectionStyleString("HVQNewsStyle");
    section->setKruxProperties(core::Value::dictionary({ { "k", core::Value("v") } }));
    section->setBlogUniqueFeedNames({ "blog.one", "blog.two" });

    auto picture = image(1024, 683, 1);
    picture->setUrl("https://img.example/lede.jpg");
    picture->setCrop("superJumbo");
    picture->setIsThumbnail(false);

    auto lede = article("https://news.example/lede.html", 1);
    lede->setHeadline("Lede");
    lede->setType(0);
    lede->setPubDate(core::Date::fromTimeIntervalSince1970(1700000000));
    lede->setAuthorNames({ "A. Writer" });
    lede->setTaglineAttributes({ { "https://news.example/t", core::Range { 2, 5 } } });
    lede->setMultimediaTags({ std::make_shared<HVQMultimediaTag>(11, 0) });
    lede->setPromotionalMedia3x2Image(picture);
    lede->addMultimedia(picture);
    // The placements feed two getters: "top" with 11 gives the top asset ID 11, and "placed" with
    // 11 and 12 gives a list of two.
    lede->storeAssetIDsByPlacement(core::Value::dictionary({ { "top", core::Value::array({ core::Value(11) }) },
        { "placed", core::Value::array({ core::Value(11), core::Value(12) }) } }));
    // These links point back at objects that hold the picture, so the graph is cyclic. Decoding
    // meets the picture while the article and section around it are still unfinished, and must
    // still link to those same objects.
    picture->setArticle(lede);
    picture->setArticles({ lede });
    picture->setSections({ section });

    auto second = article("https://news.example/second.html", 2);
    // Stored as a plain unsigned number; the round trip expects to read it back as 2.
    second->setSavedFrom(static_cast<unsigned>(HVQSavedFrom::SectionFront));
    second->setSavedDateInteger(1700000500);

    section->addArticle(lede);
    section->addArticle(second);
    section->addMultimedia(picture);

    auto slideshow = std::make_shared<HVQSlideshow>();
    slideshow->setUrl("https://news.example/slides");
    slideshow->setSlides({ image(800, 600, 2), image(600, 800, 1) });
    slideshow->setRank(5);
    section->addSlideshow(slideshow);

    auto video = std::make_shared<HVQNewsVideo>();
    // The video's ID is not set separately: 99 comes back as the string "99" from videoID().
    video->setAssetID(99);
    video->setStills({ picture });
    video->setPlaylist(std::make_shared<HVQNewsVideoPlaylist>("pl-1", "Playlist", 1));
    video->setPlayedDuration(12.5);
    video->setPlayed(true);
    // The video hangs on the article, not on the section, so it is only found again through the
    // lede's multimedia.
    lede->addMultimedia(video);

    auto live = std::make_shared<HVQLiveResultsInteractive>();
    live->setUrl("https://news.example/live");
    live->setIsSpanInteractive(true);
    live->setPortraitHeight(300);
    section->setLiveResultsInteractive(live);

    auto tweet = std::make_shared<HVQTwitterTweetInteractive>("t1", "screen", "Name", "Text", true);
    lede->addInteractive(tweet);
    auto embedded = std::make_shared<HVQArticleEmbeddedInteractive>();
    embedded->setUrl("https://news.example/embed");
    embedded->setEmbeddedURL("https://embed.example/page");
    embedded->setMaximumWidth(600);
    // A second path to this article besides the section's own article set; both have to lead to
    // one object after decoding.
    embedded->setArticle(second);
    section->addInteractive(embedded);

    auto package = std::make_shared<HVQPackage>(1);
    package->setHasBannerHeadline(true);
    package->setPackageItems({ lede, picture });
    package->setPrimaryMultimedia(picture);
    section->setPackage(package);

    auto carousel = std::make_shared<HVQContentGroup>();
    carousel->setArticles({ lede, second });
    carousel->setDisplayName("More");
    carousel->setMaximumArticles(4);
    section->setCarouselGroup(carousel);

    auto missed = std::make_shared<HVQContentWhatYouMissedGroup>();
    missed->setWhatYouMissedArticles({ lede });
    missed->setMinimumArticles(1);
    section->setWhatYouMissedGroup(missed);

    auto group = std::make_shared<HVQSectionGroup>();
    group->setGroupID("g1");
    // The type is given as a string, and the numeric group type expected after decoding is 2.
    group->setType("feature");
    auto groupAsset = std::make_shared<HVQSectionGroupAsset>();
    groupAsset->setAssetID(11);
    groupAsset->setHideKicker(true);
    groupAsset->setPromotionalMedia(picture);
    group->setAssets({ groupAsset });
    section->setSectionGroups({ group });
    return section;
}

TEST_F(ModelArchiveTest, AFullSectionSurvivesAFileRoundTripWithSharedObjectsKeptShared)
{
    hvq::testing::TempContainer container;
    std::string path = core::Container::documentsPath() + "/homepage.arc";
    auto original = fullSection();
    // Stops here if writing fails, as the rest would only report a missing file.
    ASSERT_TRUE(core::KeyedArchiver::archiveRootObject(original, path));

    auto decoded = core::KeyedUnarchiver::unarchiveObjectWithFile<HVQSection>(path);
    // Two separate checks: the result may hold an error, and a successful result may still hold a
    // null section. The result must be tested before it is dereferenced.
    ASSERT_TRUE(decoded) << decoded.error().localizedDescription();
    auto section = *decoded;
    ASSERT_TRUE(section);

    EXPECT_EQ(section->uniqueFeedName(), "homepage");
    EXPECT_EQ(section->title(), "Top News");
    EXPECT_EQ(section->currentUniqueID(), "abc123");
    EXPECT_EQ(section->hvqRank(), 3);
    EXPECT_EQ(section->userRank(), 7);
    EXPECT_EQ(section->topSectionRank(), std::nullopt);
    EXPECT_TRUE(section->userSelected());
    EXPECT_TRUE(section->isInTopSections());
    EXPECT_EQ(section->sectionStyle(), 2u);
    EXPECT_EQ(section->kruxProperties(), original->kruxProperties());
    EXPECT_EQ(section->blogUniqueFeedNames(), original->blogUniqueFeedNames());

    auto lede = findArticle(*section, "https://news.example/lede.html");
    auto second = findArticle(*section, "https://news.example/second.html");
    ASSERT_TRUE(lede);
    ASSERT_TRUE(second);
    EXPECT_EQ(lede->headline(), "Lede");
    EXPECT_EQ(lede->uniqueFeedName(), "homepage");
    EXPECT_EQ(lede->type(), 0);
    EXPECT_EQ(lede->pubDate(), core::Date::fromTimeIntervalSince1970(1700000000));
    EXPECT_EQ(lede->authorNames(), std::vector<std::string> { "A. Writer" });
    // The original is read through articles().front(), which relies on the lede coming first
    // there. It has the lower second argument, 1 against 2.
    EXPECT_EQ(lede->taglineAttributes(), original->articles().front()->taglineAttributes());
    ASSERT_EQ(lede->multimediaTags().size(), 1u);
    EXPECT_EQ(lede->multimediaTags().front()->assetID(), 11);
    EXPECT_EQ(lede->topAssetID(), 11);
    EXPECT_EQ(lede->placedAssetsIDs().size(), 2u);
    EXPECT_EQ(second->savedFrom(), 2u);
    EXPECT_EQ(second->savedDateInteger(), 1700000500);

    // One object each, however many places refer to it.
    auto picture = lede->promotionalMedia3x2Image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->crop(), "superJumbo");
    EXPECT_EQ(picture->width(), 1024);
    EXPECT_EQ(picture->isThumbnail(), false);
    // The comparisons from here on are between pointers. A decoder that made a fresh picture for
    // each reference would match on every field and still fail them.
    EXPECT_EQ(section->multimediaSet().front(), picture);
    EXPECT_EQ(picture->article(), lede);
    ASSERT_EQ(picture->articles().size(), 1u);
    EXPECT_EQ(picture->articles().front(), lede);
    // The size is asserted before front() is called, since front() on an empty vector is undefined
    // behaviour.
    ASSERT_EQ(picture->sections().size(), 1u);
    EXPECT_EQ(picture->sections().front(), section);

    auto package = section->package();
    ASSERT_TRUE(package);
    EXPECT_EQ(package->type(), 1);
    EXPECT_TRUE(package->hasBannerHeadline());
    // A package holds articles and pictures in one list, and their order is kept: the lede first,
    // then the picture.
    ASSERT_EQ(package->packageItems().size(), 2u);
    EXPECT_EQ(package->packageItems()[0], lede);
    EXPECT_EQ(package->packageItems()[1], picture);
    EXPECT_EQ(package->primaryMultimedia(), picture);
    ASSERT_TRUE(section->carouselGroup());
    EXPECT_EQ(section->carouselGroup()->articles().front(), lede);
    EXPECT_EQ(section->carouselGroup()->displayName(), "More");
    EXPECT_EQ(section->carouselGroup()->maximumArticles(), 4);
    ASSERT_TRUE(section->whatYouMissedGroup());
    EXPECT_EQ(section->whatYouMissedGroup()->whatYouMissedArticles().front(), lede);
    EXPECT_EQ(section->whatYouMissedGroup()->minimumArticles(), 1);
    ASSERT_EQ(section->sectionGroups().size(), 1u);
    EXPECT_EQ(section->sectionGroups().front()->groupType(), 2);
    EXPECT_EQ(section->sectionGroups().front()->assets().front()->promotionalMedia(), picture);
    EXPECT_TRUE(section->sectionGroups().front()->assets().front()->hideKicker());

    // The kinds come back as their own classes.
    ASSERT_EQ(section->slideshowSet().size(), 1u);
    EXPECT_EQ(section->slideshowSet().front()->slides().size(), 2u);
    // The lede holds a picture and a video in the same list, so the video is looked for by class
    // instead of by position.
    std::shared_ptr<HVQNewsVideo> video;
    for (auto const& item : lede->multimedia()) {
        if (auto candidate = std::dynamic_pointer_cast<HVQNewsVideo>(item))
            video = candidate;
    }
    ASSERT_TRUE(video);
    EXPECT_EQ(video->videoID(), "99");
    EXPECT_EQ(video->stills().front(), picture);
    ASSERT_TRUE(video->playlist());
    EXPECT_EQ(video->playlist()->playlistID(), "pl-1");
    EXPECT_EQ(video->playlist()->geometry(), 1);
    EXPECT_EQ(video->playedDuration(), 12.5);
    EXPECT_TRUE(video->isPlayed());
    ASSERT_TRUE(section->liveResultsInteractive());
    EXPECT_TRUE(section->liveResultsInteractive()->isSpanInteractive());
    EXPECT_EQ(section->liveResultsInteractive()->portraitHeight(), 300);
    ASSERT_EQ(lede->interactives().size(), 1u);
    // The list is typed by a base class. The cast gives null if the tweet came back as anything
    // less than its own class, which the assertion then reports.
    auto tweet = std::dynamic_pointer_cast<HVQTwitterTweetInteractive>(lede->interactives().front());
    ASSERT_TRUE(tweet);
    EXPECT_EQ(tweet->postingID(), "t1");
    EXPECT_EQ(tweet->name(), "Name");
    EXPECT_TRUE(tweet->shouldShowMedia());
    ASSERT_EQ(section->interactiveSet().size(), 1u);
    auto embedded = std::dynamic_pointer_cast<HVQArticleEmbeddedInteractive>(section->interactiveSet().front());
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->embeddedURL(), "https://embed.example/page");
    EXPECT_EQ(embedded->maximumWidth(), 600);
    EXPECT_EQ(embedded->article(), second);
}

TEST_F(ModelArchiveTest, EachClassArchivesUnderItsOwnName)
{
    // The object is held through the coding base, so one table can mix unrelated model classes and
    // the loop cannot lean on their static types.
    struct Case {
        std::shared_ptr<core::Coding> object;
        std::string_view name;
    };
    // A class added here needs its exact archive name beside it. Objects are left as constructed,
    // which also shows that they can be archived before anything is set.
    Case cases[] = {
        { std::make_shared<HVQSection>(), "HVQSection" },
        { std::make_shared<HVQSectionMetadata>(), "HVQSectionMetadata" },
        { std::make_shared<HVQArticle>(), "HVQArticle" },
        { std::make_shared<HVQMultimedia>(), "HVQMultimedia" },
        { std::make_shared<HVQImage>(), "HVQImage" },
        { std::make_shared<HVQSlideshow>(), "HVQSlideshow" },
        { std::make_shared<HVQNewsVideo>(), "HVQNewsVideo" },
        { std::make_shared<HVQLiveResultsInteractive>(), "HVQLiveResultsInteractive" },
        { std::make_shared<HVQYouTubeVideoInteractive>("p", "c", "cr"), "HVQYouTubeVideoInteractive" },
        { std::make_shared<HVQPackage>(), "HVQPackage" },
        { std::make_shared<HVQContentWhatYouMissedGroup>(), "HVQContentWhatYouMissedGroup" },
        { std::make_shared<HVQBlogCategory>(), "HVQBlogCategory" },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.object->archiveClassName(), c.name);
        EXPECT_TRUE(core::ArchiveClassRegistry::isRegistered(c.name)) << c.name;
        // Decoding asks only for the base type, so the class that comes back is decided by the
        // name in the archive. A class that wrote its parent's name would come back as the parent.
        auto decoded = roundTrip<core::Coding>(c.object);
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->archiveClassName(), c.name);
    }
}

// A crafted archive can make a slide's promotional media its own slideshow:
// decoded as it stands, the two would hold each other for good. The link
// back reads as missing, and the slideshow goes when its last owner does.
TEST_F(ModelArchiveTest, ACycleOfOwnersInAnArchiveIsBrokenSoNothingLeaks)
{
    auto slideshow = std::make_shared<HVQSlideshow>();
    slideshow->setUrl("https://news.example/slides");
    auto slide = image(800, 600, 1);
    // Two cycles are set up: the slideshow holds the slide, which holds the slideshow, and the
    // slideshow also holds itself. The section adds the one legitimate owner from outside.
    slideshow->setSlides({ slide });
    slide->setPromotionalMedia(slideshow);
    slideshow->setPromotionalMedia(slideshow);
    auto section = model_test::section("homepage");
    section->addSlideshow(slideshow);
    auto decoded = roundTrip<HVQSection>(section);
    // The cycle this test made in memory goes before anything is checked.
    slide->setPromotionalMedia(nullptr);
    // Both links have to be cleared, since either one alone would keep the original objects alive
    // after the test. This comes before the first assertion, which could leave the test early.
    slideshow->setPromotionalMedia(nullptr);
    ASSERT_TRUE(decoded);

    ASSERT_EQ(decoded->slideshowSet().size(), 1u);
    // Held weakly so that the test itself does not become an owner; a shared pointer kept here
    // would make the final expiry check fail.
    std::weak_ptr<HVQSlideshow> decodedSlideshow = decoded->slideshowSet().front();
    auto const& slides = decodedSlideshow.lock()->slides();
    ASSERT_EQ(slides.size(), 1u);
    // The slide itself must survive: only its link back is dropped, not the object that carried
    // it.
    EXPECT_EQ(slides.front()->url(), slide->url());
    EXPECT_FALSE(slides.front()->promotionalMedia()) << "the slide's link back to its slideshow";
    EXPECT_FALSE(decodedSlideshow.lock()->promotionalMedia()) << "the slideshow's link to itself";
    // The section was the last owner outside the slideshow. Once it goes the weak pointer must
    // expire, which it could not do if either link had been restored as an owning one.
    decoded.reset();
    EXPECT_TRUE(decodedSlideshow.expired()) << "the slideshow outlived its section";
}

TEST_F(ModelArchiveTest, ArchivesOfTheOlderClassNamesDecodeIntoTodaysClasses)
{
    // The mappings are set on the class, not on one decoder, and must be in place before the
    // archives under the old names are decoded.
    core::KeyedUnarchiver::setClassForClassName("_HVQArticle", "HVQArticle");
    core::KeyedUnarchiver::setClassForClassName("_HVQVideo", "HVQNewsVideo");
    auto decodedArticle = decodeHandMade<HVQArticle>(
        "_HVQArticle", [](core::KeyedArchiver& coder) { coder.encodeString("url", "https://news.example/old.html"); });
    ASSERT_TRUE(decodedArticle);
    EXPECT_EQ(decodedArticle->url(), "https://news.example/old.html");
    // Only the asset ID is written, and the video's ID has to follow from it: 5 gives "5".
    auto video = decodeHandMade<HVQNewsVideo>(
        "_HVQVideo", [](core::KeyedArchiver& coder) { coder.encodeInt64("assetID", 5); });
    ASSERT_TRUE(video);
    EXPECT_EQ(video->videoID(), "5");
}

TEST_F(ModelArchiveTest, MissingKeysDecodeToDefaults)
{
    // Writes no keys at all, so every value read below comes from the decoder's handling of
    // absence.
    auto empty = [](core::KeyedArchiver&) {};
    auto section = decodeHandMade<HVQSection>("HVQSection", empty);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->uniqueFeedName(), "");
    // The kinds of default differ: text reads as "", flags as false, collections as empty and
    // objects as null, while an optional number reads as no value and not as 0.
    EXPECT_EQ(section->hvqRank(), std::nullopt);
    EXPECT_FALSE(section->userSelected());
    EXPECT_TRUE(section->articleSet().empty());
    EXPECT_FALSE(section->package());
    EXPECT_TRUE(section->kruxProperties().isNull());

    auto decodedArticle = decodeHandMade<HVQArticle>("HVQArticle", empty);
    ASSERT_TRUE(decodedArticle);
    EXPECT_EQ(decodedArticle->url(), "");
    EXPECT_EQ(decodedArticle->type(), std::nullopt);
    EXPECT_EQ(decodedArticle->adsDisabled(), std::nullopt);
    EXPECT_EQ(decodedArticle->pubDate(), std::nullopt);
    // The rank is a plain number and falls back to 0, unlike the type above it, which can say that
    // it was missing.
    EXPECT_EQ(decodedArticle->rank(), 0);
    EXPECT_TRUE(decodedArticle->multimedia().empty());
    EXPECT_FALSE(decodedArticle->coreTextHelper());

    auto picture = decodeHandMade<HVQImage>("HVQImage", empty);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), std::nullopt);
    EXPECT_EQ(picture->isThumbnail(), std::nullopt);

    auto tweet = decodeHandMade<HVQTwitterTweetInteractive>("HVQTwitterTweetInteractive", empty);
    ASSERT_TRUE(tweet);
    EXPECT_EQ(tweet->postingID(), "");
    EXPECT_FALSE(tweet->shouldShowMedia());
}

TEST_F(ModelArchiveTest, ValuesOfTheWrongTypeDecodeAsMissing)
{
    // Each key is a real one carrying the wrong type. One bad value may cost only its own field:
    // the section still decodes, with the same defaults as if the key were missing.
    auto section = decodeHandMade<HVQSection>("HVQSection", [](core::KeyedArchiver& coder) {
        coder.encodeInt64("uniqueFeedName", 5);
        // Text is not parsed into a number: "3" gives no rank, just as "yes" below does not become
        // true.
        coder.encodeString("hvqRank", "3");
        coder.encodeString("userSelected", "yes");
        coder.encodeValue("kruxProperties", core::Value::array({ core::Value(1) }));
        coder.encodeString("articleSet", "not a set");
        // This is a valid object of a known class, just not a package, so the class has to be
        // checked as well as the presence of an object. The list of groups gets the same
        // treatment, and its one article is left out.
        coder.encodeObject("package", std::make_shared<HVQArticle>());
        coder.encodeObjects(
            "sectionGroups", std::vector<std::shared_ptr<HVQArticle>> { std::make_shared<HVQArticle>() });
    });
    ASSERT_TRUE(section);
    EXPECT_EQ(section->uniqueFeedName(), "");
    EXPECT_EQ(section->hvqRank(), std::nullopt);
    EXPECT_FALSE(section->userSelected());
    EXPECT_TRUE(section->kruxProperties().isNull());
    EXPECT_TRUE(section->articleSet().empty());
    EXPECT_FALSE(section->package());
    EXPECT_TRUE(section->sectionGroups().empty());

    auto decodedArticle = decodeHandMade<HVQArticle>("HVQArticle", [](core::KeyedArchiver& coder) {
        coder.encodeDouble("url", 1.5);
        coder.encodeString("pubDate", "yesterday");
        coder.encodeString("adsDisabled", "1");
        // Three bad entries, each failing at a different depth: a bare string, a range written as
        // text, and a range with a proper shape but the location -1. All are dropped, so the list
        // ends up empty while the article itself still decodes.
        coder.encodeValue("taglineAttributes",
            core::Value::array({ core::Value("x"),
                core::Value::dictionary({ { "href", core::Value("h") }, { "range", core::Value("{1, 2}") } }),
                core::Value::dictionary({ { "href", core::Value("ok") },
                    { "range",
                        core::Value::dictionary(
                            { { "location", core::Value(-1) }, { "length", core::Value(2) } }) } }) }));
        // The type is right here but the value is not accepted: 42 reads as 0. The display size of
        // 9 further down is treated the same way.
        coder.encodeInt64("savedFrom", 42);
        coder.encodeValue("placedAssetsIDs", core::Value("12"));
    });
    ASSERT_TRUE(decodedArticle);
    EXPECT_EQ(decodedArticle->url(), "");
    EXPECT_EQ(decodedArticle->pubDate(), std::nullopt);
    EXPECT_EQ(decodedArticle->adsDisabled(), std::nullopt);
    EXPECT_TRUE(decodedArticle->taglineAttributes().empty());
    EXPECT_EQ(decodedArticle->savedFrom(), 0u);
    EXPECT_TRUE(decodedArticle->placedAssetsIDs().isNull());

    // An integer stored as a real converts, as the platform's coder does.
    auto picture = decodeHandMade<HVQMultimedia>("HVQMultimedia", [](core::KeyedArchiver& coder) {
        // A real is accepted where an integer is wanted, so 4.0 gives rank 4. This is the
        // exception to the strictness shown above.
        coder.encodeDouble("rank", 4.0);
        coder.encodeInt64("displaySize", 9);
    });
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->rank(), 4);
    EXPECT_EQ(picture->displaySize(), 0u);
}

TEST_F(ModelArchiveTest, DamagedBytesGiveAnErrorNotACrash)
{
    auto bytes = core::KeyedArchiver::archivedData(fullSection());
    ASSERT_TRUE(bytes);
    // The cuts cover no bytes at all, a short start, half the archive and everything but the last
    // byte. Even that last case must be refused, so a nearly complete file is not taken for a
    // whole one.
    for (std::size_t length : { std::size_t(0), std::size_t(8), bytes->size() / 2, bytes->size() - 1 }) {
        auto decoded = core::KeyedUnarchiver::unarchiveObject<HVQSection>(std::string_view(*bytes).substr(0, length));
        EXPECT_FALSE(decoded) << length;
    }
    // These bytes are a well-formed archive, but the root is an article. Asking for a section must
    // give an error instead of an object of the wrong class.
    auto wrongRoot
        = core::KeyedUnarchiver::unarchiveObject<HVQSection>(*core::KeyedArchiver::archivedData(article("u")));
    EXPECT_FALSE(wrongRoot);
}

}
