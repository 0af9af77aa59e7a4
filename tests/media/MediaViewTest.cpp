/*
 * Checks how media views measure, label, load and play the pictures, slideshows, videos and
 * interactives they are given. Most tests build model items, let the view factory choose and size
 * a view for a numbered display context, and put it in the harness window so that loading can run.
 * Pictures come either from files written into the media loader's folder beforehand or from an
 * address where nothing answers. Network state is set by hand, and taps are sent straight to the
 * view's handler with a recording delegate attached. Static measuring and text functions are also
 * tested on their own, without a window.
 */
#include "MediaTestSupport.h"

#include "media/HVQImageMediaView.h"
#include "media/HVQInteractiveMediaView.h"
#include "media/HVQMediaView.h"
#include "media/HVQMovieMediaView.h"
#include "media/HVQSlideshowMediaView.h"
#include "media/ImageViewCropDisplay.h"

#include "foundation/HVQNamedImages.h"
#include "model/HVQArticle.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSlideshow.h"
#include "text/HVQFontAdditions.h"

#include "support/GifWriter.h"

#include "demo/Backend.h"
#include "demo/VideoClips.h"

#include "platform/core/Strings.h"
#include "platform/core/UserDefaults.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerView.h"
#include "platform/text/Attributes.h"
#include "platform/text/CoreText.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"

#include <cfloat>

namespace {

// Drops fonts and paragraph styles and converts the UTF-16 text to UTF-8, so it can be compared
// with ordinary string literals.
std::string textOf(text::AttributedString const& string) { return core::fromU16(string.string()); }

// Writes down each call in the order it arrives. One comparison of the list then shows which calls
// came, how often and in what order, including calls that shouldn't have come.
struct Taps : HVQMediaViewDelegate {
    std::vector<std::string> calls;
    void mediaViewWasTapped(ui::GestureRecognizer&) override { calls.push_back("mediaViewWasTapped"); }
    void beginSlideshowWithMediaView(HVQMediaView&) override { calls.push_back("beginSlideshow"); }
    void beginVideoPlaybackWithMediaView(HVQMediaView&) override { calls.push_back("beginVideoPlayback"); }
    void interactiveMediaViewWasTapped(HVQMediaView&) override { calls.push_back("interactiveTapped"); }
};

// Calls the handler directly with the view's first recognizer, so no touch or hit test takes part.
// The view must have a recognizer: one made for context 8 has none and can't be passed here.
void tap(HVQMediaView& view) { view.mediaViewWasTapped(*view.gestureRecognizers().front()); }

}

TEST_F(MediaTest, SizesFollowTheContextTextRuleAndShortHeights)
{
    // 400 x 200 at width 400: a 200-point image, no text.
    auto item = image("http://127.0.0.1:9/a.jpg", 400, 200);
    struct Case {
        int context;
        gfx::Size fits;
        double height;
    };
    // The 206 is the 200-point picture plus 6 points of spacing, and the rule adds 11 more to make
    // 217. Asked for 190, the view gives up 16 points, 8 percent of the picture, and fits. Asked
    // for 180 it would lose 26, or 13 percent, so it keeps 206. A width or height of zero measures
    // as zero.
    for (auto const& [context, fits, height] : std::vector<Case> {
             { 2, { 400, FLT_MAX }, 206 }, // image, spacing
             { 2, { 400, 206 }, 206 }, { 2, { 400, 190 }, 190 }, // the image gives up less than a tenth
             { 2, { 400, 180 }, 206 }, // more would be lost: taller than asked
             { 0, { 400, FLT_MAX }, 217 }, // with the rule
             { 11, { 400, FLT_MAX }, 217 }, // out of range: as 0
             { 8, { 400, 150 }, 150 }, // overlay: the image alone, cut
             { 10, { 400, FLT_MAX }, 200 }, { 2, { 0, 300 }, 0 }, { 2, { 400, 0 }, 0 },
             { 2, { 800, FLT_MAX }, 206 }, // never larger than the picture
         }) {
        SCOPED_TRACE(context);
        EXPECT_EQ(HVQMediaView::sizeThatFits(fits, *item, context).height, height);
    }
    // A caption adds its measured height.
    item->setCaption("A caption under the picture");
    // Only a lower bound is checked, since the caption's height depends on the font. The same
    // captioned item still measures 217 in context 0.
    auto captioned = HVQMediaView::sizeThatFits({ 400, FLT_MAX }, *item, 2).height;
    EXPECT_GT(captioned, 206);
    EXPECT_EQ(HVQMediaView::sizeThatFits({ 400, FLT_MAX }, *item, 0).height, 217); // no caption in context 0
    // Text alone is at least 40 tall.
    EXPECT_EQ(HVQMediaView::sizeThatFitsWithMultimediaWithoutImage({ 400, 300 }, HVQImage(), 9).height, 40);
}

TEST_F(MediaTest, ContextPredicatesFollowTheTable)
{
    // One digit is added per context, so the position in the string is the context number. A
    // mismatch then shows at once which contexts changed.
    std::string overlay, caption, rule;
    for (int context = 0; context <= 11; ++context) {
        overlay += HVQMediaView::shouldUseOverlayStyleForContext(context) ? '1' : '0';
        caption += HVQMediaView::infoStringShouldContainCaptionWithContext(context) ? '1' : '0';
        rule += HVQMediaView::shouldDisplayHorizontalRuleForContext(context) ? '1' : '0';
    }
    // Read by position, 3, 6, 7, 8 and 10 are overlay contexts, and 1, 2, 4, 5 and 9 include the
    // caption. The two sets don't overlap. The rule belongs to 0 alone, and 11 is out of range and
    // behaves like 0.
    EXPECT_EQ(overlay, "000100111010");
    EXPECT_EQ(caption, "011011000100");
    EXPECT_EQ(rule, "100000000001");
}

TEST_F(MediaTest, InfoTextsByKindAndContext)
{
    auto picture = image("http://127.0.0.1:9/p.jpg", 300, 200);
    picture->setCaption("Harbour at dawn");
    picture->setCredit("Jo Lind");
    // The credit is put in capitals for display while the caption keeps its letters. Context 1
    // shows both, with a space between them, and context 0 shows the credit alone.
    EXPECT_EQ(textOf(HVQMediaView::infoStringForMultimedia(*picture, 1)), "Harbour at dawn JO LIND");
    EXPECT_EQ(textOf(HVQMediaView::infoStringForMultimedia(*picture, 0)), "JO LIND");
    // Credits and kickers take the full Unicode case mapping, letter by letter.
    for (auto const& [credit, shown] : std::vector<std::pair<std::string, std::string>> {
             { "Bogdan \u00C1lvarez-N\u00FA\u00F1ez for Hovaquin", "BOGDAN \u00C1LVAREZ-N\u00DA\u00D1EZ FOR HOVAQUIN" },
             { "Stra\u00DFe", "STRASSE" },
             { "\u0441\u0435\u0440\u0433\u0435\u0439", "\u0421\u0415\u0420\u0413\u0415\u0419" } }) {
        // Capitals can change the length of the text: the six letters of Straße become the seven
        // of STRASSE. Accented and Cyrillic letters must change too, so neither an ASCII mapping
        // nor one that works in place would do.
        picture->setCredit(credit);
        EXPECT_EQ(textOf(HVQMediaView::infoStringForMultimedia(*picture, 0)), shown) << credit;
        picture->setKicker(credit);
        EXPECT_EQ(textOf(HVQMediaView::attributedKickerWithMultimedia(*picture, 0)), shown) << credit;
    }
    picture->setKicker("");
    picture->setCredit("Jo Lind");

    auto slideshow = std::make_shared<HVQSlideshow>();
    slideshow->setCaption("Twelve views");
    EXPECT_EQ(textOf(HVQMediaView::infoStringForMultimedia(*slideshow, 2)), "Slide ShowTwelve views ");
    slideshow->setTitle("The Coast");
    // A title joins the kind's name after a bar, and the caption follows. In context 3, checked
    // below, the kicker takes the first line in capitals and title and caption get a line each.
    EXPECT_EQ(textOf(HVQMediaView::infoStringForMultimedia(*slideshow, 2)), "Slide Show | The Coast Twelve views ");
    slideshow->setKicker("Travel");
    EXPECT_EQ(textOf(HVQMediaView::infoStringForMultimedia(*slideshow, 3)), "TRAVEL\nThe Coast\nTwelve views ");

    auto video = std::make_shared<HVQNewsVideo>();
    video->setTitle("Launch");
    video->setCaption("Liftoff");
    EXPECT_EQ(textOf(HVQMediaView::infoStringForMultimedia(*video, 1)), "Video | Launch  Liftoff ");
    // The same video in context 8 loses its caption but keeps kind and title, in line with the
    // caption table tested above.
    EXPECT_EQ(textOf(HVQMediaView::infoStringForMultimedia(*video, 8)), "Video | Launch ");

    auto article = std::make_shared<HVQArticle>();
    article->setSummary("Results by county");
    auto interactive = std::make_shared<HVQArticleInteractive>();
    interactive->setArticle(article);
    // The text starts with a line break because the intro line is there but empty. The summary
    // comes from the owning article, not from the interactive itself.
    EXPECT_EQ(textOf(HVQMediaView::infoStringForMultimedia(*interactive, 9)), "\nResults by county ");
    EXPECT_TRUE(HVQMediaView::isArticleInteractiveWithoutImage(*interactive));
    EXPECT_EQ(textOf(HVQMediaView::infoStringForMultimedia(HVQMultimedia(), 1)), "");
}

TEST_F(MediaTest, FactoryMakesTheViewOfTheKindMeasuredForItsContext)
{
    // Callers must be ready for an empty result. The factory returns one for a null item and, on
    // the next line, for an item of the plain base class, which has no view of its own.
    EXPECT_FALSE(HVQMediaView::mediaViewWithMultimedia(nullptr, { 0, 0, 100, 100 }, 1));
    EXPECT_FALSE(HVQMediaView::mediaViewWithMultimedia(std::make_shared<HVQMultimedia>(), { 0, 0, 100, 100 }, 1));
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQSlideshowMediaView>(
        HVQMediaView::mediaViewWithMultimedia(std::make_shared<HVQSlideshow>(), { 0, 0, 100, 100 }, 1)));
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQMovieMediaView>(
        HVQMediaView::mediaViewWithMultimedia(std::make_shared<HVQNewsVideo>(), { 0, 0, 100, 100 }, 1)));
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQInteractiveMediaView>(
        HVQMediaView::mediaViewWithMultimedia(std::make_shared<HVQInteractive>(), { 0, 0, 100, 100 }, 1)));

    // The size given here, 400 by 200, is what the frame is measured from. No file exists for the
    // item, and none is needed for the layout.
    auto item = image("http://127.0.0.1:9/b.jpg", 400, 200);
    // Frames round down; a non-overlay view takes its measured height.
    auto view = HVQMediaView::mediaViewWithMultimedia(item, { 10.7, 20.2, 400.9, 999 }, 2);
    ASSERT_TRUE(std::dynamic_pointer_cast<HVQImageMediaView>(view));
    // The origin 10.7, 20.2 becomes 10, 20 and the width 400.9 becomes 400. The height of 999 is
    // ignored in favour of the measured 200 + 6.
    EXPECT_EQ(view->frame(), (gfx::Rect { 10, 20, 400, 206 }));
    // An overlay view keeps the frame it was given and drops its taps in 8.
    auto fullBleed = HVQMediaView::mediaViewWithMultimedia(item, { 0, 0, 400, 150 }, 8);
    EXPECT_EQ(fullBleed->frame().height(), 150);
    EXPECT_TRUE(fullBleed->gestureRecognizers().empty());
    EXPECT_FALSE(view->gestureRecognizers().empty());
    // Compares pointers: the view holds the very item it was given, not a copy.
    EXPECT_EQ(view->displayedMultimedia(), item);
}

TEST_F(MediaTest, CachedImageShowsWithoutSpinnerAndContextFourCutsTwoPoints)
{
    auto item = image("http://127.0.0.1:9/c.png", 400, 200);
    // The file has to exist before the view starts to load. Otherwise the view would try the
    // address, where nothing answers, and end up with the offline picture.
    download(*item, gfx::Color::rgba(0.2, 0.4, 0.8));
    // The height passed is 0 because a view outside the overlay contexts measures its own. The
    // tests below rely on the same thing.
    auto view = HVQMediaView::mediaViewWithMultimedia(item, { 0, 0, 400, 0 }, 4);
    harness.window().addSubview(view);
    harness.runUntil([&] { return view->imageView()->image() != nullptr; });
    EXPECT_TRUE(view->isLoaded());
    EXPECT_FALSE(view->activityIndicatorView()->isAnimating());
    EXPECT_EQ(view->imageContainerView()->layer().borderWidth(), 0);
    // 200 points of picture less the 2 that context 4 takes off. The container is measured here
    // and not the whole view, whose height also covers the spacing.
    EXPECT_EQ(view->imageContainerView()->frame().height(), 198);
}

// Shown a second time at the same width, a still picture comes scaled from
// the cache and an animated one is still animated, not taken for a still.
TEST_F(MediaTest, APictureShownAgainKeepsItsKind)
{
    auto still = image("http://127.0.0.1:9/still.png", 400, 200);
    download(*still, gfx::Color::rgba(0.2, 0.4, 0.8));
    auto animated = image("http://127.0.0.1:9/moving.gif", 400, 200);
    // Two frames, one red and one blue, make the smallest file that can be told from a still. At 8
    // by 4 it has the same 2:1 shape as the 400 by 200 the item declares.
    auto gif = hvq::testing::writeAnimatedGIF(8, 4, { { { 255, 0, 0 }, 10 }, { { 0, 0, 255 }, 10 } });
    // The bytes are saved directly because the fixture's download helper always writes a PNG,
    // which would lose the animation.
    ASSERT_TRUE(HVQMediaLoader::sharedLoader()->saveDataToFile(
        std::string_view(reinterpret_cast<char const*>(gif.data()), gif.size()), animated->url()));
    // The first round loads from the files and leaves something in the cache, and the second round
    // is served from it. Both rounds make new views of the same width, so no picture can be
    // carried over inside a view.
    for (int showing = 0; showing < 2; ++showing) {
        auto stillView = HVQMediaView::mediaViewWithMultimedia(still, { 0, 0, 400, 0 }, 4);
        auto animatedView = HVQMediaView::mediaViewWithMultimedia(animated, { 0, 0, 400, 0 }, 4);
        harness.window().addSubview(stillView);
        harness.window().addSubview(animatedView);
        // A plain pointer into the animated view, valid while that view is alive. The cast gives
        // access to the animated image, which the base image view doesn't offer.
        auto* moving = dynamic_cast<ui::AnimatedImageView*>(animatedView->imageView().get());
        ASSERT_NE(moving, nullptr);
        ASSERT_TRUE(harness.runUntil([&] {
            return stillView->imageView()->image() != nullptr && moving->animatedImage() != nullptr;
        })) << "showing "
            << showing;
        // Two frames show that the animation came through whole. A picture flattened to a still on
        // its way through the cache would fail here in the second round.
        EXPECT_EQ(moving->animatedImage()->frameCount(), 2u) << "showing " << showing;
        stillView->removeFromSuperview();
        animatedView->removeFromSuperview();
    }
}

TEST_F(MediaTest, OfflineOrFailedImageShowsTheOfflinePictureAndStaysUnloaded)
{
    auto item = image("http://127.0.0.1:9/d.png", 400, 200);
    // Set before the view exists, so the view never sees a working network. The fixture puts the
    // status back in TearDown, which lets a test end offline.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    auto view = HVQMediaView::mediaViewWithMultimedia(item, { 0, 0, 400, 0 }, 1);
    harness.window().addSubview(view);
    harness.runUntilIdle();
    EXPECT_FALSE(view->isLoaded());
    EXPECT_EQ(view->imageView()->image(), HVQNamedImages::imageNamed("no_internet_image"));
    EXPECT_EQ(view->imageView()->contentMode(), ui::ContentMode::Center);

    // Nothing listens on port 9: the download fails the same way.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    auto online = HVQMediaView::mediaViewWithMultimedia(item, { 0, 0, 400, 0 }, 2);
    // Set before the view joins the window, because the border shows only while the picture is on
    // its way: 1 point wide during the wait, and 0 again once the offline picture has taken over.
    online->setPlaceholderBorderColor(gfx::Color::white(51 / 255.0));
    harness.window().addSubview(online);
    // The wait's result isn't checked here. If the border never appeared, the colour comparison
    // and the checks after it would have to show it.
    harness.runUntil([&] { return online->imageContainerView()->layer().borderWidth() == 1; }, 2);
    EXPECT_EQ(online->imageContainerView()->layer().borderColor(), gfx::Color::white(51 / 255.0));
    harness.runUntil([&] { return online->imageView()->image() != nullptr; });
    EXPECT_FALSE(online->isLoaded());
    EXPECT_EQ(online->imageContainerView()->layer().borderWidth(), 0);
}

TEST_F(MediaTest, TapsReachTheDelegateByKindAndNetwork)
{
    auto taps = std::make_shared<Taps>();
    // Makes a fresh view per tap, all in context 1 and sharing one recorder. Each view lasts only
    // until the end of the statement that taps it, so the delegate has to be called within the
    // tap.
    auto make = [&](std::shared_ptr<HVQMultimedia> item) {
        auto view = HVQMediaView::mediaViewWithMultimedia(item, { 0, 0, 300, 200 }, 1);
        view->setDelegate(taps);
        return view;
    };
    auto slideshow = std::make_shared<HVQSlideshow>();
    // This slide is never written to disk. Online that makes no difference, but offline it makes
    // the slideshow incomplete, which is what raises the alert further down.
    slideshow->addSlide(image("http://127.0.0.1:9/s1.png", 300, 200));
    tap(*make(image("http://127.0.0.1:9/e.png", 300, 200)));
    tap(*make(slideshow));
    tap(*make(std::make_shared<HVQNewsVideo>()));
    tap(*make(std::make_shared<HVQInteractive>()));
    EXPECT_EQ(taps->calls,
        (std::vector<std::string> {
            "mediaViewWasTapped", "beginSlideshow", "beginVideoPlayback", "interactiveTapped" }));

    // Offline: a slideshow with a missing slide alerts, video and interactive stay put.
    taps->calls.clear();
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    tap(*make(slideshow));
    tap(*make(std::make_shared<HVQNewsVideo>()));
    tap(*make(std::make_shared<HVQInteractive>()));
    // Lets queued work finish first, so that a delegate call or an alert arriving late is counted
    // too. Three offline taps must leave one alert in all and no delegate call.
    harness.runUntilIdle();
    EXPECT_TRUE(taps->calls.empty());
    EXPECT_EQ(ui::testing::Alerts::count(), 1u);
}

TEST_F(MediaTest, MoviesStopAndPauseOnTheClassNotifications)
{
    auto video = std::make_shared<HVQNewsVideo>();
    video->setUrl("http://127.0.0.1:9/v.m3u8");
    // Both bitrates point to the same address, so it doesn't matter which one the view picks.
    // Nothing answers there, which is enough here: the test looks at the player's state and not at
    // moving pictures.
    video->setLowBitrateURLString("http://127.0.0.1:9/v.m3u8");
    video->setHighBitrateURLString("http://127.0.0.1:9/v.m3u8");
    auto view = HVQMediaView::mediaViewWithMultimedia(video, { 0, 0, 300, 200 }, 1);
    // Gives access to the player and its view, which the base class doesn't expose. The shared
    // pointer above keeps the object alive.
    auto* movie = dynamic_cast<HVQMovieMediaView*>(view.get());
    ASSERT_TRUE(movie);
    view->playMoviePlayer();
    EXPECT_TRUE(view->isPlaying());
    // The movie plays over the image, in the image's place.
    ASSERT_TRUE(movie->moviePlayerView());
    EXPECT_EQ(movie->moviePlayerView()->superview(), view->imageContainerView().get());
    EXPECT_TRUE(view->playArrowView()->isHidden());
    // A static call with no view named: it has to reach this one by itself. Pausing ends playback
    // but keeps the player, so the film can go on from there.
    HVQMediaView::pauseAnyPlayingMovies();
    EXPECT_FALSE(view->isPlaying());
    EXPECT_TRUE(movie->moviePlayer()) << "a pause keeps the player";
    // Played again first, because after the pause isPlaying is already false and the check after
    // the stop would prove nothing.
    view->playMoviePlayer();
    HVQMediaView::stopAnyPlayingMovies();
    EXPECT_FALSE(view->isPlaying());
    EXPECT_FALSE(movie->moviePlayer()) << "a stop lets it go";
    EXPECT_FALSE(view->playArrowView()->isHidden());
}

TEST_F(MediaTest, AMoviePlaysToItsEndThenOffersReplayAndTellsHowMuchWasWatched)
{
    // Encoded before the player's reads wait on it, so a loaded machine only takes longer.
    ASSERT_TRUE(demo::sharedVideoClips());
    demo::Backend::Options options;
    options.requestLogger = [](demo::RequestRecord const&) {};
    demo::Backend backend(options);
    ASSERT_TRUE(backend.start());
    std::string id;
    // Any video asset will do, so the first one found gives the number for the clip's address. The
    // demo content decides which that is.
    for (auto const& [key, asset] : backend.content()->assets) {
        if (asset["data_type"].stringView() == "video") {
            id = std::to_string(key);
            break;
        }
    }
    auto video = std::make_shared<HVQNewsVideo>();
    video->setLowBitrateURLString(backend.baseURL() + "/video-files/" + id + "/low.mp4");
    video->setHighBitrateURLString(backend.baseURL() + "/video-files/" + id + "/high.mp4");
    // Carries a size but no address. It gives the view a 320 by 180 picture area for the film to
    // play in.
    auto still = std::make_shared<HVQImage>();
    still->setWidth(320);
    still->setHeight(180);
    video->setStills({ still });
    auto view = HVQMediaView::mediaViewWithMultimedia(video, { 20, 20, 480, 320 }, 1);
    // Keeps every reported percentage in a list and not just the last, so a second report of the
    // end would be noticed. The counter is for requests to start playback.
    struct Watched : HVQMediaViewDelegate {
        std::vector<unsigned> finished;
        int begun = 0;
        void beginVideoPlaybackWithMediaView(HVQMediaView&) override { ++begun; }
        void finishVideoPlaybackWithMediaView(HVQMediaView&, unsigned percentage) override
        {
            finished.push_back(percentage);
        }
    };
    auto delegate = std::make_shared<Watched>();
    view->setDelegate(delegate);
    harness.window().addSubview(view);
    view->playMoviePlayer();
    auto* movie = dynamic_cast<HVQMovieMediaView*>(view.get());
    // Waits for a full second of film, which shows that playback really advances and gives the
    // first snapshot a moving picture to catch.
    ASSERT_TRUE(harness.runUntil([&] { return movie->moviePlayer()->currentTime().toSeconds() >= 1; }));
    ASSERT_TRUE(harness.writePNG("movie-media-view-playing"));
    ASSERT_TRUE(harness.runUntil([&] { return !delegate->finished.empty(); }, 20));
    // One report of 100 percent and no more: reaching the end must be told exactly once.
    EXPECT_EQ(delegate->finished, (std::vector<unsigned> { 100 }));
    EXPECT_FALSE(view->isPlaying());
    EXPECT_FALSE(view->playAndShareOverlayView()->isHidden());
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("movie-media-view-ended"));
    // Presses the replay button through its control event. The earlier start went straight to the
    // view and told the delegate nothing, so the single call counted on the next line comes from
    // this button.
    view->videoPlayButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(delegate->begun, 1) << "replay asks the delegate to play again";
}

TEST_F(MediaTest, CropLabelOnlyOutsideStoreWhileTheSwitchIsOn)
{
    auto imageView = core::make<ui::ImageView>(gfx::Rect { 0, 0, 50, 50 });
    // The switch hasn't been set yet, so no label is added. The same call is repeated once it is
    // on.
    setupCropLabelWithText(*imageView, "thumbStandard\n75 75\n");
    EXPECT_TRUE(imageView->subviews().empty());
    core::UserDefaults::standard().set(HVQDefaultsUIModeEnabled, core::Value(true));
    setupCropLabelWithText(*imageView, "thumbStandard\n75 75\n");
    hideCrop(*imageView); // not placed yet: stays
    ASSERT_EQ(imageView->subviews().size(), 1u);
    displayViewSizeForCrop(*imageView);
    auto label = std::dynamic_pointer_cast<ui::Label>(imageView->subviews().front());
    ASSERT_TRUE(label);
    // The line added last is the image view's own size, 50 by 50, below the 75 by 75 already in
    // the text. Label text and view size can then be compared on screen.
    EXPECT_EQ(label->text(), "thumbStandard\n75 75\n50 50");
    EXPECT_EQ(label->frame().width(), 75);
    // A second layout of the same view must not add the size again. Once the label has been
    // placed, hideCrop does remove it, unlike the early call above.
    displayViewSizeForCrop(*imageView); // once only
    EXPECT_EQ(label->text(), "thumbStandard\n75 75\n50 50");
    hideCrop(*imageView);
    EXPECT_TRUE(imageView->subviews().empty());
}

TEST_F(MediaTest, MediaViewsRenderByContext)
{
    harness.window().setBackgroundColor(gfx::Color::whiteColor());
    auto picture = image("http://127.0.0.1:9/f.png", 480, 320);
    picture->setCaption("Fishing boats return to the harbour before the storm.");
    // A credit with letters outside ASCII, capitalised whole.
    picture->setCredit("Bogdan \u00C1lvarez-N\u00FA\u00F1ez for Hovaquin");
    download(*picture, gfx::Color::rgba(0.25, 0.5, 0.7));
    auto slideshow = std::make_shared<HVQSlideshow>();
    slideshow->setTitle("The Coast");
    slideshow->setCaption("Twelve views of the northern shore.");
    auto slide = image("http://127.0.0.1:9/g.png", 480, 320);
    download(*slide, gfx::Color::rgba(0.7, 0.5, 0.3));
    // A slideshow has no picture file of its own here. Its view shows the slide, so the slide's
    // file must be in place before the views are made.
    slideshow->addSlide(slide);
    auto video = std::make_shared<HVQNewsVideo>();
    video->setTitle("Launch day");
    video->setCaption("The rocket leaves the pad.");
    auto article = std::make_shared<HVQArticle>();
    article->setSummary("Live results, county by county.");
    auto interactive = std::make_shared<HVQArticleInteractive>();
    interactive->setArticle(article);

    // Six combinations of item and context laid out in two rows of three, so that one snapshot
    // covers them all. Later lines refer to the views by index, so a new one belongs at the end.
    std::vector<std::shared_ptr<HVQMediaView>> views {
        HVQMediaView::mediaViewWithMultimedia(picture, { 20, 20, 300, 0 }, 1),
        HVQMediaView::mediaViewWithMultimedia(picture, { 340, 20, 300, 0 }, 0),
        HVQMediaView::mediaViewWithMultimedia(slideshow, { 660, 20, 300, 0 }, 2),
        HVQMediaView::mediaViewWithMultimedia(picture, { 20, 330, 300, 200 }, 8),
        HVQMediaView::mediaViewWithMultimedia(video, { 340, 330, 300, 0 }, 4),
        HVQMediaView::mediaViewWithMultimedia(interactive, { 660, 330, 300, 60 }, 9),
    };
    for (auto const& view : views) {
        ASSERT_TRUE(view);
        harness.window().addSubview(view);
    }
    // Waits for three views that have a picture file behind them. The last two, the video and the
    // interactive, have no picture, so they aren't part of the condition.
    harness.runUntil([&] { return views[0]->isLoaded() && views[2]->isLoaded() && views[3]->isLoaded(); });
    harness.runUntilIdle();
    EXPECT_EQ(ui::testing::Harness::textOf(*views[0]->infoView()),
        "Fishing boats return to the harbour before the storm. BOGDAN \u00C1LVAREZ-N\u00DA\u00D1EZ FOR HOVAQUIN");
    // Checks only that the snapshot could be written. Nothing compares it with an earlier one, so
    // the look has to be judged by eye.
    ASSERT_TRUE(harness.writePNG("media-views"));
}

// A video without a picture is its text alone: the view, rounded down to
// whole points, leaves the picture no height, and the text sits right below
// where the picture would be, its last line's descenders inside the view.
TEST_F(MediaTest, AnItemWithoutAPictureKeepsItsTextInsideTheView)
{
    auto video = std::make_shared<HVQNewsVideo>();
    video->setTitle("Launch day");
    video->setCaption("The rocket leaves the pad.");
    // Both contexts show the caption and neither is an overlay, so in each the view's height comes
    // from its measured text.
    for (int context : { 1, 4 }) {
        auto view = HVQMediaView::mediaViewWithMultimedia(video, { 340, 330, 300, 0 }, context);
        ASSERT_TRUE(view);
        harness.window().addSubview(view);
        harness.runUntilIdle();
        auto info = HVQMovieMediaView::infoStringForMultimedia(*video, context);
        double measured = HVQMediaView::framesetterSizeOfAttributedString(info, 300).height;
        // Lays the same text out a second time, directly in a rectangle of the measured height, to
        // get the real metrics of the line instead of relying on the measurement under test.
        text::ct::Framesetter framesetter(info);
        auto frame = framesetter.createFrame({ 0, 0 }, gfx::Path::rect({ 0, 0, 300, measured }), {});
        // With a single line, ascent plus descent is the full height of the text, which makes the
        // next comparison valid. A longer title that wrapped would need another check.
        ASSERT_EQ(frame->lines().size(), 1u) << context;
        double ascent = 0, descent = 0;
        frame->lines().front().typographicBounds(&ascent, &descent);
        EXPECT_GE(measured, ascent + descent) << context;
        auto text = view->infoView()->frame();
        // The 6 points are the usual spacing below a picture, kept although there is no picture
        // above it.
        EXPECT_EQ(text.minY(), 6) << context;
        EXPECT_EQ(text.height(), measured) << context;
        // The view rounds its measured height down, by less than a point.
        EXPECT_LE(text.maxY(), view->bounds().height() + 1) << context;
        view->removeFromSuperview();
    }
}

TEST_F(MediaTest, AnInteractivePromoOpensWithItsIntroLineThenTheArticlesSummary)
{
    struct Case {
        int context;
        std::optional<std::string> summary; // none: no owning article
        char const* text;
    };
    // A missing article and an article with an empty summary give the same result, the bare line
    // break. With a summary the text follows on the second line, except in the full bleed context.
    Case const cases[] = {
        { HVQMediaViewContextArticleNoImage, "Results by county", "\nResults by county " },
        { HVQMediaViewContextArticle, "Results by county", "\nResults by county " },
        { HVQMediaViewContextFullBleed, "Results by county", "\n" }, // no captions here
        { HVQMediaViewContextArticle, "", "\n" }, // a present, empty summary
        { HVQMediaViewContextArticle, std::nullopt, "\n" },
    };
    for (auto const& c : cases) {
        // Names both inputs in a failure message, with "none" standing for the case without an
        // article.
        SCOPED_TRACE(::testing::Message() << "context " << c.context << " summary " << c.summary.value_or("none"));
        auto interactive = std::make_shared<HVQArticleInteractive>();
        if (c.summary) {
            auto article = std::make_shared<HVQArticle>();
            article->setSummary(*c.summary);
            interactive->setArticle(article);
        }
        auto info = HVQMediaView::infoStringForMultimedia(*interactive, c.context);
        EXPECT_EQ(textOf(info), c.text);
        // One paragraph style over everything: tight lines, 4 points before each paragraph.
        core::Range run;
        auto const* style = info.attribute(text::attr::ParagraphStyle, 0, &run);
        ASSERT_TRUE(style && style->paragraphStyle());
        // The attribute's run has to span the whole text. If the summary had a paragraph style of
        // its own, the run found at the start would end early.
        EXPECT_EQ(run.length, info.length());
        EXPECT_NEAR(style->paragraphStyle()->lineHeightMultiple(), 0.87, 1e-9);
        EXPECT_EQ(style->paragraphStyle()->paragraphSpacingBefore(), 4);
        // Character 0 is the line break of the intro, so the summary begins at index 1. Texts made
        // of the line break alone have nothing there and are left out.
        if (std::string(c.text).size() > 1) {
            auto const* font = info.attribute(text::attr::Font, 1);
            ASSERT_TRUE(font && font->font());
            EXPECT_EQ(font->font()->pointSize(), imageCaptionFontSize());
        }
    }
    // The intro line's font: 14 points without an image, the strong caption size elsewhere.
    auto interactive = std::make_shared<HVQArticleInteractive>();
    auto below = HVQInteractiveMediaView::infoStringBelowWithMultimedia(*interactive, 9);
    ASSERT_TRUE(below.attribute(text::attr::Font, 0) == nullptr) << "the empty intro has no character";
    EXPECT_EQ(textOf(below), "\n");
}

TEST_F(MediaTest, AnInteractivePromoShowsItsPictureAndOpensOnlyOnline)
{
    auto article = std::make_shared<HVQArticle>();
    article->setSummary("Live results as the counties report, with the margins in every race.");
    auto promo = image("http://127.0.0.1:9/promo.png", 600, 400);
    promo->setAssetType("promo");
    // Has to be on disk before the view is made, since nothing answers at the picture's address.
    download(*promo, gfx::Color::rgba(0.2, 0.45, 0.7));
    auto interactive = std::make_shared<HVQArticleInteractive>();
    interactive->setArticle(article);
    interactive->setPromotionalMedia(promo);
    auto view = HVQMediaView::mediaViewWithMultimedia(interactive, { 40, 40, 400, 0 }, HVQMediaViewContextArticle);
    ASSERT_TRUE(std::dynamic_pointer_cast<HVQInteractiveMediaView>(view));
    auto taps = std::make_shared<Taps>();
    view->setDelegate(taps);
    harness.window().addSubview(view);
    harness.runUntil([&] { return view->isLoaded(); });
    harness.runUntilIdle();
    EXPECT_TRUE(view->isLoaded());
    // A picture of 600 by 400 shown 400 wide is 400 x 400 / 600, about 266.7 points tall. Any
    // height beyond that is left for the text.
    EXPECT_GT(view->frame().height(), 400 * 400 / 600.0) << "the picture at its shape, then the text below";
    auto picture = harness.find<ui::ImageView>([](ui::ImageView& v) { return v.image() != nullptr; });
    ASSERT_TRUE(picture);
    // The picture was filled with one colour, so any pixel will do. A blue of 0.7 gives 178.5, and
    // adding 0.5 before the cut to a whole number makes 179.
    EXPECT_EQ(picture->image()->pixel(10, 10).blue, std::uint8_t(0.7 * 255 + 0.5)) << "the promotional picture";
    EXPECT_EQ(ui::testing::Harness::textOf(*view->infoView()), "\n" + article->summary() + " ");
    ASSERT_TRUE(harness.writePNG("interactive-promo"));

    // The network goes away after the view has loaded. The tap must still be stopped, so the
    // status is looked up when the tap comes and not remembered from loading.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    tap(*view);
    harness.runUntilIdle();
    EXPECT_TRUE(taps->calls.empty());
    EXPECT_EQ(ui::testing::Alerts::count(), 1u) << "the offline alert";
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    tap(*view);
    // Back online, the same view opens, so the refused tap left nothing behind that blocks later
    // ones. The call is expected before the tap returns, as the loop isn't run in between.
    EXPECT_EQ(taps->calls, (std::vector<std::string> { "interactiveTapped" }));
}
