/*
 * Checks the multimedia classes: shape rules for pictures, which picture represents a slideshow,
 * video or interactive, download state, captions, shared texts and archiving. Many answers depend
 * on the item's fields together with the replaceable functions in HVQModelHooks, so a test sets
 * fields, installs hooks and asks again. An installed hook stays in force until it is replaced or
 * the fixture tears down. The final test runs outside the fixture and uses neither hooks nor
 * archives.
 */
#include "ModelTestSupport.h"

#include "model/HVQArticle.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQRankableInteractive.h"
#include "model/HVQTwitterTweetInteractive.h"
#include "model/HVQYouTubeVideoInteractive.h"
#include "platform/core/NotificationCenter.h"

#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <fmt/format.h>

using namespace model_test;

namespace {

class MultimediaTest : public ModelTest { };

TEST_F(MultimediaTest, ImageShapeRules)
{
    struct Case {
        std::optional<double> width;
        std::optional<double> height;
        bool tall;
        bool validTop;
        bool validTopImage;
        bool hero;
    };
    // The rows sit close to the limits. At height 400, width 639 is no hero and 640 is; a square
    // already counts as tall; a ratio of 0.6 passes for an article's top image and 0.5 does not. A
    // height of 0 fails every rule, and a picture without sizes counts as tall yet suits none of
    // the uses.
    Case cases[] = {
        { 1024, 683, false, true, true, true },
        { 639, 400, false, true, true, false },
        { 640, 400, false, true, true, true },
        { 640, 640, true, true, true, false },
        { 600, 1000, true, false, true, false },
        { 500, 1000, true, false, false, false },
        { 100, 0, false, false, false, false },
        { std::nullopt, std::nullopt, true, false, false, false },
    };
    for (auto const& c : cases) {
        auto picture = std::make_shared<HVQImage>();
        picture->setWidth(c.width);
        picture->setHeight(c.height);
        auto label = fmt::format("{}x{}", c.width.value_or(-1), c.height.value_or(-1));
        EXPECT_EQ(picture->isTall(), c.tall) << label;
        EXPECT_EQ(picture->isValidArticleTopMultimedia(), c.validTop) << label;
        EXPECT_EQ(picture->isValidAspectRatioForArticleTopImage(), c.validTopImage) << label;
        EXPECT_EQ(picture->canBeHero(), c.hero) << label;
        EXPECT_EQ(picture->isValidSpanMultimedia(), c.hero) << label;
        EXPECT_EQ(picture->multimediaImage(), picture);
    }
}

TEST_F(MultimediaTest, BaseItemAnswersAndCredits)
{
    auto item = std::make_shared<HVQMultimedia>();
    EXPECT_FALSE(item->multimediaImage());
    EXPECT_EQ(item->layoutSize(), HVQLayoutSize());
    EXPECT_EQ(item->aspectRatio(), 0);
    EXPECT_FALSE(item->isTall());
    EXPECT_FALSE(item->isRich());
    EXPECT_TRUE(item->canBeHero());
    EXPECT_FALSE(item->isValidSpanMultimedia());
    EXPECT_EQ(item->cropInformationForDisplay(), "");
    EXPECT_EQ(item->displayCredit(), "");
    item->setCredit("Photo by Someone");
    EXPECT_EQ(item->displayCredit(), "PHOTO BY SOMEONE");
    item->setTitle("T");
    EXPECT_EQ(item->headline(), "T");
    item->setUrl("https://img.example/x.jpg");
    EXPECT_EQ(item->shareURL(), "https://img.example/x.jpg");
    item->setTinyShareURL("https://t.example/x");
    EXPECT_EQ(item->shareURL(), "https://t.example/x");

    EXPECT_FALSE(item->bestBitrateURL());
    item->setLowBitrateURLString("low");
    item->setHighBitrateURLString("high");
    // With both rates present the choice goes by the network: high by default, low once the
    // cellular hook says yes.
    EXPECT_EQ(item->bestBitrateURL(), "high");
    HVQModelHooks::install([&](HVQModelHooks& model) { model.isOnCellular = [] { return true; }; });
    EXPECT_EQ(item->bestBitrateURL(), "low");

    auto picture = image(2048, 1365);
    picture->setCrop("superJumbo");
    EXPECT_EQ(picture->cropInformationForDisplay(), "superJumbo\n2048 1365\n");
}

TEST_F(MultimediaTest, DownloadedStateIsAskedOnceAndKept)
{
    auto picture = image(1, 1);
    int asked = 0;
    bool onDisk = false;
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.multimediaFileIsAvailable = [&](HVQMultimedia const&) {
            ++asked;
            return onDisk;
        };
    });
    EXPECT_FALSE(picture->isDownloaded()); // no URL, nothing to look for
    EXPECT_EQ(asked, 0);
    picture->setUrl("https://img.example/a.jpg");
    // A no is not kept: this call asks the hook for the first time, and the next one asks again
    // and gets a yes.
    EXPECT_FALSE(picture->isDownloaded());
    onDisk = true;
    EXPECT_TRUE(picture->isDownloaded());
    // The hook would now say no, but the kept yes answers without asking, so the count stays at 2.
    onDisk = false;
    EXPECT_TRUE(picture->isDownloaded());
    EXPECT_EQ(asked, 2);
}

TEST_F(MultimediaTest, AnimatedGIFsStartWithG)
{
    struct Case {
        std::optional<core::Data> data;
        bool animated;
    };
    // The first byte decides: a lone G passes and 0x89 fails. Missing and empty data have no first
    // byte and must give false.
    Case cases[] = { { std::nullopt, false }, { core::Data {}, false }, { core::Data { 'G', 'I', 'F' }, true },
        { core::Data { 'G' }, true }, { core::Data { 0x89, 'P' }, false } };
    for (auto const& c : cases) {
        HVQModelHooks::install(
            [&](HVQModelHooks& model) { model.multimediaImageData = [&](HVQMultimedia const&) { return c.data; }; });
        EXPECT_EQ(image(1, 1)->isAnimatedGIF(), c.animated);
    }
}

TEST_F(MultimediaTest, SlideshowPicturesItselfByItsPromotionalImageOrALandscapeSlide)
{
    auto slideshow = std::make_shared<HVQSlideshow>();
    EXPECT_FALSE(slideshow->multimediaImage());
    // With no slides there is nothing left to fetch, so the answer is yes.
    EXPECT_TRUE(slideshow->allSlidesDownloaded());
    EXPECT_TRUE(slideshow->isRich());

    auto tall = image(600, 900, 1);
    auto wide = image(900, 600, 2);
    auto wider = image(1000, 600, 3);
    // The order given differs from the rank order. By rank tall comes first, but it is skipped for
    // being upright, and wide at rank 2 beats wider at rank 3 even though wider is listed first.
    slideshow->setSlides({ wider, tall, wide });
    EXPECT_EQ(slideshow->multimediaImage(), wide);
    EXPECT_EQ(slideshow->layoutSize(), wide->layoutSize());
    EXPECT_EQ(slideshow->slidesSortedByRank(true).front(), tall);
    EXPECT_EQ(slideshow->slidesSortedByRank(false).front(), wider);
    EXPECT_FALSE(slideshow->isTall());
    // A landscape slide is enough for the slideshow's picture but not for the top of an article;
    // the promotional image of 1500 by 1000 set below changes that.
    EXPECT_FALSE(slideshow->isValidArticleTopMultimedia());

    // No landscape slide is left, so the tall one is used after all.
    slideshow->setSlides({ tall });
    EXPECT_EQ(slideshow->multimediaImage(), tall);
    auto promo = image(1500, 1000);
    slideshow->setPromotionalMedia3x2Image(promo);
    EXPECT_EQ(slideshow->multimediaImage(), promo);
    EXPECT_TRUE(slideshow->isValidArticleTopMultimedia());
    EXPECT_TRUE(slideshow->canBeHero());

    HVQModelHooks::install([&](HVQModelHooks& model) {
        // Only tall is on disk, matched by its address. It also needs a URL, since an item without
        // one answers no before the hook is asked.
        model.multimediaFileIsAvailable = [&](HVQMultimedia const& m) { return &m == tall.get(); };
    });
    tall->setUrl("t");
    slideshow->setSlides({ tall, wide });
    wide->setUrl("w");
    EXPECT_FALSE(slideshow->allSlidesDownloaded());
    slideshow->setSlides({ tall });
    EXPECT_TRUE(slideshow->allSlidesDownloaded());
}

TEST_F(MultimediaTest, VideoAnswers)
{
    auto video = std::make_shared<HVQNewsVideo>();
    EXPECT_EQ(video->videoID(), "");
    video->setAssetID(100000123456);
    EXPECT_EQ(video->videoID(), "100000123456");
    EXPECT_FALSE(video->isTall());
    EXPECT_TRUE(video->isValidArticleTopMultimedia());
    EXPECT_TRUE(video->canBeHero());
    EXPECT_TRUE(video->isRich());
    video->setCredit("c");
    EXPECT_EQ(video->displayCredit(), "");
    EXPECT_EQ(HVQNewsVideo::defaultKicker(), "VIDEO");
    video->setTitle("Clip");
    EXPECT_EQ(video->captionIntro(), "Video | Clip");

    // Tablets need a still to show.
    EXPECT_FALSE(video->isValid());
    auto small = image(320, 180);
    auto large = image(1280, 720);
    large->setUrl("https://img.example/still.jpg");
    // The 1280 by 720 still is picked although the smaller one is listed first; it is also the one
    // with a URL.
    video->setStills({ small, large });
    EXPECT_TRUE(video->isValid());
    EXPECT_FALSE(video->isValidForSectionFront());
    video->setUrl("https://video.example/v.mp4");
    EXPECT_TRUE(video->isValidForSectionFront());
    EXPECT_EQ(video->multimediaImage(), large);
    EXPECT_EQ(video->layoutSize(), large->layoutSize());
    auto promo = image(300, 200);
    video->setPromotionalMedia3x2Image(promo);
    EXPECT_EQ(video->multimediaImage(), promo);
    // The promotional picture replaces the image shown, but the layout size still comes from the
    // still: 1280 by 720, not 300 by 200.
    EXPECT_EQ(video->layoutSize(), large->layoutSize());

    usePhone();
    video->setStills({});
    EXPECT_TRUE(video->isValid());
}

TEST_F(MultimediaTest, InteractiveAnswers)
{
    auto interactive = std::make_shared<HVQInteractive>();
    EXPECT_EQ(interactive->size(), HVQLayoutSize());
    EXPECT_FALSE(interactive->isValid());
    interactive->setUrl("https://graphics.example/i");
    EXPECT_TRUE(interactive->isValid());
    EXPECT_FALSE(interactive->isValidSpanMultimedia());
    EXPECT_FALSE(interactive->multimediaImage());

    auto articleInteractive = std::make_shared<HVQArticleInteractive>();
    EXPECT_EQ(articleInteractive->analyticsType(), "Article Tap to Launch");
    EXPECT_FALSE(articleInteractive->multimediaImage());
    auto shown = article("https://news.example/a");
    auto articlePicture = image(3, 2);
    shown->setPromotionalMedia3x2Image(articlePicture);
    articleInteractive->setArticle(shown);
    EXPECT_EQ(articleInteractive->multimediaImage(), articlePicture);
    auto promo = image(4, 3);
    articleInteractive->setPromotionalMedia(promo);
    // The promotional picture is passed over while it has no asset type; the article's picture is
    // used until the type is set.
    EXPECT_EQ(articleInteractive->multimediaImage(), articlePicture);
    promo->setAssetType("promo");
    EXPECT_EQ(articleInteractive->multimediaImage(), promo);
    articleInteractive->setPromotionalMedia(std::make_shared<HVQSlideshow>());
    EXPECT_EQ(articleInteractive->multimediaImage(), articlePicture);

    EXPECT_EQ(std::make_shared<HVQRankableInteractive>()->numberOfColumns(), 1);
    auto tweet = std::make_shared<HVQTwitterTweetInteractive>("1", "screen", "Person", "Hello", false);
    EXPECT_EQ(tweet->postingID(), "1");
    EXPECT_EQ(tweet->name(), "Person");
    EXPECT_EQ(tweet->screenName(), "screen");
    auto clip = std::make_shared<HVQYouTubeVideoInteractive>("2", "Caption", "Credit");
    EXPECT_EQ(clip->caption(), "Caption");
    EXPECT_EQ(clip->credit(), "Credit");
}

TEST_F(MultimediaTest, FullscreenRequestsCarryTheLink)
{
    std::vector<std::string> links;
    // The observer writes to links by reference. links is declared first, so it is destroyed after
    // the token.
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQShouldPresentFullscreenInteractiveNotification, nullptr, [&](core::Notification const& notification) {
            links.emplace_back(*notification.userInfo[HVQFullscreenInteractiveLinkKey].asString());
        });
    // An empty URL must add nothing to the list, which ends with the one real link. The list is
    // read right after posting, so the observer has to be called before the post returns.
    HVQInteractive::postWantsFullscreenNotificationForInteractiveWithURL("");
    HVQInteractive::postWantsFullscreenNotificationForInteractiveWithURL("https://graphics.example/full");
    EXPECT_EQ(links, std::vector<std::string> { "https://graphics.example/full" });
}

}

namespace {

TEST_F(MultimediaTest, PhotoCaptionsAndCredit)
{
    auto picture = image(1, 1);
    EXPECT_FALSE(picture->attributedCaptionTitle());
    EXPECT_FALSE(picture->attributedCaptionCredit());
    EXPECT_FALSE(picture->attributedCaptionSummary());

    picture->setCredit("Photo by Anna Ö");
    auto credit = picture->attributedCaptionCredit();
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->utf8(), "PHOTO BY ANNA Ö");
    auto const& attributes = credit->attributes(0);
    EXPECT_EQ(attributes.at(std::string(text::attr::ForegroundColor)).color(), gfx::Color::white(165.0 / 255.0));
    auto style = attributes.at(std::string(text::attr::ParagraphStyle)).paragraphStyle();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->lineSpacing(), 2);
    EXPECT_EQ(style->paragraphSpacingBefore(), 3);
    // The font may be absent from the attributes; its size is checked where there is one.
    if (auto font = attributes.find(text::attr::Font); font != attributes.end()) {
        EXPECT_EQ(font->second.font()->pointSize(), 11);
    }

    picture->setCaption("<p>A <a href=\"https://x.example\">caption</a></p>");
    EXPECT_FALSE(picture->attributedCaptionSummary());
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.attributedImageCaption = [](HVQImage const& image) {
            // Takes the character after the opening "<p>", at index 3, so the "A" below shows that
            // the summary came from this hook.
            return std::optional<text::AttributedString>(text::AttributedString(image.caption().substr(3, 1)));
        };
    });
    ASSERT_TRUE(picture->attributedCaptionSummary());
    EXPECT_EQ(picture->attributedCaptionSummary()->utf8(), "A");
}

}

namespace {

TEST_F(MultimediaTest, CaptionAndCreditJoinIntroCaptionAndCredit)
{
    struct Case {
        std::shared_ptr<HVQMultimedia> item;
        char const* caption;
        char const* credit;
        char const* text;
        std::size_t introLength;
    };
    auto video = std::make_shared<HVQNewsVideo>();
    video->setTitle("Clip");
    auto slideshow = std::make_shared<HVQSlideshow>();
    slideshow->setTitle("Pictures");
    // The intro length counts the space after it: "Video | Clip " is 5 + 3 + 4 + 1 = 13. With no
    // caption that space is absent, so "Slide Show | Pictures" is 10 + 3 + 8 = 21 and the credit
    // follows directly. A caption keeps its trailing space even when no credit comes after it.
    Case cases[] = {
        { image(1, 1), "A caption.", "Jane Doe", "A caption. JANE DOE", 0 },
        { image(1, 1), "", "Jane Doe", "JANE DOE", 0 },
        { image(1, 1), "A caption.", "", "A caption. ", 0 },
        { video, "Watch.", "Credit", "Video | Clip Watch. ", 13 },
        { slideshow, "", "Someone", "Slide Show | PicturesSOMEONE", 21 },
    };
    // Distinct fonts keep the intro a run of its own.
    auto bold = text::Font::boldSystemFont(13);
    auto plain = text::Font::systemFont(13);
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.preferredBoldFontForCaption = [&] { return bold; };
        model.preferredFontForCaption = [&] { return plain; };
    });
    for (auto const& c : cases) {
        c.item->setCaption(c.caption);
        c.item->setCredit(c.credit);
        auto text = c.item->attributedCaptionAndCredit();
        EXPECT_EQ(text.utf8(), c.text);
        // An empty text has no last character to ask about below.
        if (text.length() == 0)
            continue;
        auto style = text.attributes(text.length() - 1).at(std::string(text::attr::ParagraphStyle)).paragraphStyle();
        ASSERT_TRUE(style);
        EXPECT_EQ(style->lineSpacing(), 2.5);
        // Tells which part the text ends in: videos leave the credit out, so their last character
        // belongs to the caption.
        bool hasCredit = *c.credit && !std::dynamic_pointer_cast<HVQNewsVideo>(c.item);
        auto lastColor = text.attributes(text.length() - 1).at(std::string(text::attr::ForegroundColor)).color();
        // Credits are drawn in gray 165 and captions in gray 102, each out of 255.
        EXPECT_EQ(lastColor, gfx::Color::white((hasCredit ? 165 : 102) / 255.0)) << c.text;
        core::Range introRange;
        // Fills introRange with the run that shares the first character's attributes, which ends
        // where they change.
        text.attributes(0, &introRange);
        // The fonts may be missing or one and the same; the intro and the caption can then merge
        // into one run, whose length says nothing about the intro.
        if (c.introLength && bold && plain && bold != plain) {
            EXPECT_EQ(introRange.length, c.introLength) << c.text;
            EXPECT_EQ(text.attributes(0).at(std::string(text::attr::Font)).font(), bold);
        }
    }
}

}

TEST_F(MultimediaTest, SharedTextsChangeOnlyForTheItemChanged)
{
    auto first = std::make_shared<HVQImage>();
    first->setTitle("Title");
    first->setCaption("Caption");
    auto second = std::make_shared<HVQImage>();
    // Both pictures now share one texts object. Setting a caption on second must leave that object
    // alone, or first would change with it.
    second->setTexts(first->texts());
    second->setCaption("Other");
    EXPECT_EQ(second->title(), "Title");
    EXPECT_EQ(second->caption(), "Other");
    EXPECT_EQ(first->caption(), "Caption");
    // Null leaves the texts in place rather than clearing them.
    second->setTexts(nullptr);
    EXPECT_EQ(second->caption(), "Other");
}

TEST_F(MultimediaTest, URLsSurviveAnArchiveWhetherOrNotTheyMatch)
{
    struct Case {
        char const* url;
        char const* canonical;
        char const* laterURL; // nullptr: none
    } const cases[] = {
        { "http://a", "http://a", nullptr },
        { "http://a", "http://c", nullptr },
        { "http://a", "http://a", "http://b" },
        { "", "", nullptr },
    };
    for (auto const& c : cases) {
        auto image = std::make_shared<HVQImage>();
        image->setUrl(c.url);
        image->setCanonicalURLString(c.canonical);
        if (c.laterURL)
            image->setUrl(c.laterURL);
        auto decoded = roundTrip<HVQImage>(image);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->url(), c.laterURL ? c.laterURL : c.url);
        EXPECT_EQ(decoded->canonicalURLString(), c.canonical);
    }
}

TEST(HVQInteractive, TheTitleShownGoesWithoutTheHeightsItCarries)
{
    // Height parts are recognised without regard to letter case, with or without a space before
    // the number, and go together with the comma before them. Other commas stay, and a title made
    // of nothing but a height becomes empty.
    for (auto const& [title, shown] : std::vector<std::pair<std::string, std::string>> {
             { "The Strange Case of the Gene Therapy, HeightTablet 440, HeightPhone 250",
                 "The Strange Case of the Gene Therapy" },
             { "Results,HeightTablet600", "Results" }, { "Map, heightphone 300", "Map" },
             { "Votes, Seats, and Turnout, HEIGHTTABLET 420", "Votes, Seats, and Turnout" },
             { "No heights, here", "No heights, here" }, { "HeightTablet 90", "" }, { "", "" } })
        EXPECT_EQ(HVQInteractive::titleWithoutHeights(title), shown) << title;

    HVQRankableInteractive interactive;
    interactive.setTitle("Results, HeightTablet 440, HeightPhone 250");
    interactive.setBody("Results, HeightTablet 440, HeightPhone 250");
    auto article = std::make_shared<HVQArticle>();
    article->setHeadline("Results, HeightTablet 440, HeightPhone 250");
    interactive.setArticle(article);
    // Changes the interactive's own title and body and also the headline of the article it points
    // to, so whoever else holds that article sees the new headline.
    interactive.removeHeightsFromTitles();
    EXPECT_EQ(interactive.title(), "Results");
    EXPECT_EQ(interactive.body(), "Results");
    EXPECT_EQ(article->headline(), "Results");
}
