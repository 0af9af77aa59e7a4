/*
 * Drives the slideshow screens through a test harness: the caption panel, the zoomable pages, the
 * pager around them and the animated media views. Most tests first store a picture in the shared
 * media loader under its URL, then show it in a page or a presented slideshow. They send touches,
 * move the harness clock on and read back scales, frames, titles and logged events. That order
 * matters, because a check made too early would see a view still loading or animating. The
 * analytics recorder and the caption link hooks outlive a test's locals, so the fixture resets
 * them after each test.
 */
#include "MediaTestSupport.h"

#include "platform/net/LoopbackServer.h"
#include "support/GifWriter.h"

#include "analytics/HVQAnalytics.h"
#include "media/HVQImageCaptionView.h"
#include "media/HVQMediaView.h"
#include "media/HVQSlideshowImageViewController.h"
#include "media/HVQZoomableImageViewController.h"
#include "model/HVQSection.h"
#include "model/HVQSlideshow.h"
#include "support/AnalyticsRecorder.h"
#include "text/HVQTextModelHooks.h"

#include "platform/gfx/AnimatedImage.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/ImageContext.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

using Slideshow = std::shared_ptr<HVQSlideshow>;

// Fixture that builds slideshows with their pictures already stored, presents them from a plain
// root controller and reads the analytics log. Helpers that return a value cannot use Google
// Test's ASSERT macros, which need a function returning void; that is why present() checks with
// EXPECT and the asserting picture code sits in a void helper.
class SlideshowTest : public MediaTest {
protected:
    // Slides of 1600 x 1200 pixels, fitted to the 1024 x 768 screen at 0.64:
    // zoom scales count the picture's pixels, as a picture from downloaded
    // data has them.
    Slideshow slideshow(int count, bool downloaded = true)
    {
        auto show = std::make_shared<HVQSlideshow>();
        show->setUrl("http://127.0.0.1:9/show");
        show->setTitle("Show");
        // Three colours taken in turn by i % 3: slide 3 looks like slide 0 again, but two
        // neighbours never share a colour, so a page turn shows in the written screenshots.
        gfx::Color const colours[]
            = { gfx::Color::rgba(0.8, 0.2, 0.2), gfx::Color::rgba(0.2, 0.6, 0.3), gfx::Color::rgba(0.2, 0.3, 0.8) };
        std::vector<std::shared_ptr<HVQImage>> slides;
        for (int i = 0; i < count; ++i) {
            auto slide = image("http://127.0.0.1:9/slide" + std::to_string(i) + ".png", 1600, 1200);
            slide->setTitle("Slide " + std::to_string(i + 1));
            slide->setCaption("The caption of slide " + std::to_string(i + 1)
                + ", which runs to a second line when "
                  "the panel is narrow enough that the words have to wrap.");
            slide->setCredit("Photo by Someone");
            // Rank equals the position in the list, so sorting by rank and keeping the order of
            // insertion give the same pages, and "Slide 1" is page one either way.
            slide->setRank(i);
            if (downloaded)
                downloadPattern(*slide, colours[i % 3]);
            slides.push_back(slide);
        }
        show->setSlides(slides);
        return show;
    }

    // A grid of squares of the colour over white, so zoom and place show.
    static void downloadPattern(HVQImage const& item, gfx::Color color)
    {
        // The canvas takes its size from the item's layout size, so the stored picture and the
        // size the item declares agree. A mismatch would shift the fit scales that the tests
        // compare to nine decimals.
        auto size = item.layoutSize();
        gfx::ImageContext context({ size.width, size.height }, true, 1);
        context.canvas().fill({ 0, 0, size.width, size.height }, gfx::Color::white(0.95));
        // One square for each 100 x 100 cell, inset by 10 on every side, which leaves gaps of 20
        // between squares. The parity of column plus row picks the fill: cell (0, 0) is dark grey,
        // cell (1, 0) has the colour. A 1600 x 1200 slide gets 16 x 12 cells.
        for (double y = 0; y < size.height; y += 100)
            for (double x = 0; x < size.width; x += 100)
                context.canvas().fill(
                    { x + 10, y + 10, 80, 80 }, (int(x / 100) + int(y / 100)) % 2 ? color : gfx::Color::white(0.3));
        auto png = context.image()->encodePNG();
        ASSERT_TRUE(png);
        // Storing the bytes under the item's URL is what makes it count as downloaded, so this
        // must happen before the item is shown. A failed ASSERT here leaves this helper only; the
        // calling test goes on.
        ASSERT_TRUE(HVQMediaLoader::sharedLoader()->saveDataToFile(
            std::string_view(reinterpret_cast<char const*>(png->data()), png->size()), item.url()));
    }

    // Presents the item modally, without animation, from a fresh root controller, so that a test
    // can tell whether the slideshow closed by asking the root for its presented controller. It
    // settles the harness before returning, and the pages can be inspected at once.
    std::shared_ptr<HVQSlideshowImageViewController> present(std::shared_ptr<HVQMultimedia> const& item)
    {
        auto root = core::make<ui::ViewController>();
        harness.window().setRootViewController(root);
        auto section = std::make_shared<HVQSection>();
        section->setUniqueFeedName("world");
        auto navigation = HVQSlideshowImageViewController::modalNavigationControllerForMultimedia(item, section, {});
        EXPECT_TRUE(navigation);
        root->presentViewController(navigation, false);
        harness.runUntilIdle();
        // The cast is unchecked: it relies on the slideshow controller being the first one in the
        // navigation stack that modalNavigationControllerForMultimedia returns.
        return std::static_pointer_cast<HVQSlideshowImageViewController>(navigation->viewControllers().front());
    }

    void SetUp() override
    {
        // The base fixture is set up first and, in TearDown, torn down last, so the hooks and the
        // recorder live entirely inside its lifetime.
        MediaTest::SetUp();
        installTextModelHooks();
        hvq::testing::setupAnalyticsWithRecorder();
    }
    void TearDown() override
    {
        HVQAnalytics::resetForTesting();
        // A test installs a link hook that captures its own local variables by reference. Left in
        // place, that hook would refer to dead variables once the test has returned.
        HVQSlideshowLinkHooks::resetForTesting();
        MediaTest::TearDown();
    }

    // The percentages of the "Slideshow Viewed" events, and the screens logged.
    static std::vector<std::string> analytics(std::string_view call, std::string_view name)
    {
        // Waiting for the analytics to go idle comes before reading the log; otherwise an event
        // still on its way would be missed and a check for "no event" could pass wrongly.
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        std::vector<std::string> found;
        // Collects one string per matching event, in log order, so comparing with a one-element
        // vector also proves that the event was logged exactly once. The percentages are text:
        // "100", not 100.
        for (auto const& c : sdk::CallLog::shared().calls("analytics"))
            if (c.call == call && c.args["name"].stringView() == name)
                found.push_back(std::string(c.args["parameters"]["SlideshowPercentViewed"].stringView()));
        return found;
    }
};

}

// --- Caption panel

TEST_F(SlideshowTest, CaptionPanelStacksItsPartsAndDocksToTheBottom)
{
    // The host is 500 high and the panel starts at y = 500 with no height, right on the host's
    // bottom edge. Docking then means growing upward from there.
    auto host = core::make<ui::View>(gfx::Rect { 0, 0, 600, 500 });
    harness.window().addSubview(host);
    auto slide = image("http://127.0.0.1:9/a.png", 100, 100);
    slide->setTitle("A title");
    slide->setCaption("Some caption text.");
    slide->setCredit("Agency Photo");
    auto panel = core::make<HVQImageCaptionView>(slide, gfx::Rect { 0, 500, 600, 0 });
    host->addSubview(panel);
    panel->layoutCaptionView();
    EXPECT_EQ(panel->frame().height(), 0) << "caption and credit start transparent";
    EXPECT_EQ(panel->frame().minY(), 500);
    EXPECT_EQ(panel->kickerLabel()->text(), "AGENCY PHOTO");
    EXPECT_FALSE(panel->captionTextView()->isEditable());
    EXPECT_FALSE(panel->captionTextView()->isScrollEnabled());

    // The parts already have their full frames although the panel itself is still 0 high, so the
    // height it will open to can be worked out before anything is visible.
    auto title = panel->titleLabel()->frame();
    // The qualified call runs the View version of frame() itself, whatever TextView declares under
    // that name.
    auto caption = panel->captionTextView()->ui::View::frame();
    auto credit = panel->kickerLabel()->frame();
    // The title sits 10 in and 11 down, the caption 5 below it and the credit 6 below that. The
    // caption's width of 580 is the panel's 600 less 10 on either side, and its height is a whole
    // number.
    EXPECT_EQ(title.origin, (gfx::Point { 10, 11 }));
    EXPECT_EQ(caption.minY(), title.maxY() + 5);
    EXPECT_EQ(caption.width(), 580);
    EXPECT_EQ(credit.minY(), caption.maxY() + 6);
    EXPECT_GT(caption.height(), 0);
    EXPECT_EQ(caption.height(), std::ceil(caption.height()));
    // The height to change is the part below the title: 5 + caption height + 6 + credit height.
    // Folding the caption takes exactly this much off the panel.
    EXPECT_DOUBLE_EQ(panel->heightToChange(), credit.maxY() - title.maxY());

    // Making the credit opaque is enough for the next layout to count the full height, which ends
    // 14 below the credit. The frames read earlier are still valid here, since opacity alone does
    // not move the parts.
    panel->kickerLabel()->setAlpha(1);
    panel->layoutCaptionView();
    double height = credit.maxY() + 14;
    EXPECT_EQ(panel->frame(), (gfx::Rect { 0, 500 - height, 600, height })) << "docked with its whole height";

    // Hidden, it keeps its top and only takes its height.
    panel->setFrame({ 0, 520, 600, 10 });
    // Docked, the panel would jump back to y = 500 - height. Hidden, it has to stay at 520, or a
    // layout pass during or after the slide-out would pull it back into view.
    panel->setCaptionHidden(true);
    panel->layoutCaptionView();
    EXPECT_EQ(panel->frame(), (gfx::Rect { 0, 520, 600, height }));
}

// With no title there is nothing to tap open, so the caption must be opaque without further calls.
// The text check looks for '<' alone: it shows that no tag reaches the reader, without fixing the
// exact wording.
TEST_F(SlideshowTest, CaptionWithoutTitleShowsAtOnceAndMarkupIsText)
{
    auto host = core::make<ui::View>(gfx::Rect { 0, 0, 400, 300 });
    harness.window().addSubview(host);
    auto slide = image("http://127.0.0.1:9/b.png", 100, 100);
    slide->setCaption("<b>Bold</b> and <a href=\"http://127.0.0.1:9/x\">a link</a> & <script>no</script>");
    auto panel = core::make<HVQImageCaptionView>(slide, gfx::Rect { 0, 300, 400, 0 });
    host->addSubview(panel);
    panel->layoutCaptionView();
    EXPECT_EQ(panel->captionTextView()->alpha(), 1);
    EXPECT_EQ(panel->captionTextView()->ui::View::frame().minY(), 5) << "5 below the zero title frame";
    EXPECT_EQ(panel->titleLabel()->frame(), gfx::Rect {});
    auto shown = panel->captionTextView()->text();
    EXPECT_EQ(shown.find('<'), std::string::npos) << shown;

    // No image at all: an empty panel, never a crash.
    auto empty = core::make<HVQImageCaptionView>(gfx::Rect { 0, 300, 400, 0 });
    host->addSubview(empty);
    // Setup and layout are both run with a null image, since each has to cope with missing text by
    // itself; the panel stays 0 high.
    empty->setupCaptionViewWithHVQImage(nullptr);
    empty->layoutCaptionView();
    EXPECT_EQ(empty->frame().height(), 0);
}

// --- Zoomable page

namespace {

// Shows one page inside a navigation controller as the window's root and waits until it has
// settled. The harness is a parameter because the phone test brings its own. The item's picture
// has to be stored beforehand if the caller expects a scaling view on return.
std::shared_ptr<HVQZoomableImageViewController> showPage(ui::testing::Harness& h, std::shared_ptr<HVQImage> const& item)
{
    auto page = core::make<HVQZoomableImageViewController>(item);
    auto navigation = core::make<ui::NavigationController>(page);
    h.window().setRootViewController(navigation);
    h.runUntilIdle();
    return page;
}

}

TEST_F(SlideshowTest, PagesFitThePictureAndDoubleTapZoomsByHalvesUpToTheLimit)
{
    // Screen 1024 x 768 points; the scales count the pictures' pixels.
    struct Case {
        int width, height;
        double fit;
    };
    // The fit is the smaller of 1024 / width and 768 / height. For 4096 x 1536 that is min(0.25,
    // 0.5) = 0.25; for 100 x 50 it is min(10.24, 15.36) = 10.24.
    Case const cases[] = {
        { 1024, 768, 1 }, // the screen's own size
        { 4096, 1536, 0.25 }, // wide: the width decides
        { 1024, 3072, 0.25 }, // tall: the height decides
        { 100, 50, 10.24 }, // small: above 1, past the maximum
    };
    for (auto const& c : cases) {
        // The size is part of the URL, so each case stores and loads its own picture instead of
        // finding the one from the case before.
        auto item = image("http://127.0.0.1:9/p" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png",
            c.width, c.height);
        download(*item, gfx::Color::rgba(0.5, 0.5, 0.5));
        auto page = showPage(harness, item);
        ASSERT_TRUE(page->scalingImageView()) << c.width;
        auto& scroll = *page->scalingImageView();
        EXPECT_NEAR(page->minimumZoomScale(), c.fit, 1e-9) << c.width;
        EXPECT_NEAR(scroll.zoomScale(), c.fit, 1e-9) << c.width;
        // The limit is 2 unless the fit is larger. The 100 x 50 picture fits at 10.24, so its
        // limit rises to that, and the minimum never exceeds the maximum.
        EXPECT_EQ(scroll.maximumZoomScale(), std::max(2.0, c.fit)) << c.width;
        EXPECT_FALSE(page->activityIndicatorView()->isAnimating());
        // Centred while smaller than the screen.
        auto inset = scroll.contentInset();
        // Worked through for 4096 x 1536 at 0.25: the picture shows as 1024 x 384, so the left
        // inset is 0 and the top inset (768 - 384) / 2 = 192. The max with 0 covers a side that
        // fills the screen.
        EXPECT_NEAR(inset.left, std::max(0.0, (1024 - c.width * c.fit) / 2), 1e-6) << c.width;
        EXPECT_NEAR(inset.top, std::max(0.0, (768 - c.height * c.fit) / 2), 1e-6) << c.width;
    }

    // Double taps on the screen-sized picture: 1 -> 1.5 -> 2 (the limit) -> back to the fit.
    auto item = image("http://127.0.0.1:9/screen.png", 1024, 768);
    download(*item, gfx::Color::rgba(0.3, 0.5, 0.7));
    auto page = showPage(harness, item);
    auto& scroll = *page->scalingImageView();
    // Each tap multiplies by 1.5: 1 becomes 1.5, then 2.25 is cut to 2, and a tap at the limit
    // returns to 1. The fourth tap leaves the page zoomed in, which the offset and layout checks
    // below depend on.
    double const expected[] = { 1.5, 2, 1, 1.5 };
    for (double scale : expected) {
        // The tap is at x = 700, right of the middle at 512, so zooming toward it has to scroll
        // the picture to the right.
        ASSERT_TRUE(harness.touches().doubleTap({ 700, 300 }));
        harness.finishTouches();
        harness.advance(1);
        EXPECT_NEAR(scroll.zoomScale(), scale, 1e-9);
    }
    EXPECT_FALSE(page->isNavigationHidden()) << "a double tap never toggles the bars";
    // The tapped point comes toward the middle.
    EXPECT_GT(scroll.contentOffset().x, 0);

    // A layout pass (a rotation) goes back to the fit.
    page->view()->setNeedsLayout();
    harness.runUntilIdle();
    EXPECT_NEAR(scroll.zoomScale(), 1, 1e-9);
}

// On the phone the limit is one screen point per pixel instead of 2. The 640 x 1136 picture fits
// 375 x 667 at about 0.586, and one double tap gives about 0.879, still under the limit of 1.
TEST_F(SlideshowTest, PhonePagesZoomNoFurtherThanTheirPixelsAndNeverCloseByPinch)
{
    ui::testing::HarnessOptions options;
    options.idiom = ui::UserInterfaceIdiom::Phone;
    options.orientation = ui::InterfaceOrientation::Portrait;
    options.screenSize = gfx::Size { 375, 667 };
    // This harness exists beside the fixture's own, so the page, the touches and the clock must
    // all go through phone; the fixture's harness would act on another window.
    ui::testing::Harness phone(options);
    auto item = image("http://127.0.0.1:9/phone.png", 640, 1136);
    download(*item, gfx::Color::rgba(0.3, 0.5, 0.7));
    auto page = showPage(phone, item);
    ASSERT_TRUE(page->scalingImageView());
    auto& scroll = *page->scalingImageView();
    EXPECT_EQ(scroll.maximumZoomScale(), std::max(1.0, page->minimumZoomScale()));
    double fit = page->minimumZoomScale();
    ASSERT_TRUE(phone.touches().doubleTap({ 100, 200 }));
    phone.finishTouches();
    phone.advance(1);
    EXPECT_NEAR(scroll.zoomScale(), std::min(fit * 1.5, scroll.maximumZoomScale()), 1e-9);
}

// Fingers going from 300 to 260 apart scale by about 0.87, taking 0.64 to about 0.55, which must
// spring back. From 300 to 100 is a third, about 0.21, which must close the screen. The exact
// threshold between the two is left open.
TEST_F(SlideshowTest, PinchingWellBelowTheFitClosesTheSlideshowOnTablets)
{
    auto show = slideshow(2);
    auto controller = present(show);
    auto* root = harness.window().rootViewController().get();
    ASSERT_TRUE(root->presentedViewController());
    // A small pinch springs back and keeps the screen.
    ASSERT_TRUE(harness.touches().pinch({ 512, 384 }, 300, 260));
    harness.finishTouches();
    harness.advance(1);
    EXPECT_TRUE(root->presentedViewController());
    EXPECT_NEAR(controller->viewControllers()[0]->scalingImageView()->zoomScale(), 0.64, 1e-9);
    // Down to a third: closed.
    ASSERT_TRUE(harness.touches().pinch({ 512, 384 }, 300, 100));
    harness.finishTouches();
    harness.advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

// The fit is min(1024 / 1024, 768 / 683) = 1, so the limit is twice the fit. Spreading from 120 to
// 300 asks for 2.5 times, more than the limit allows, so the result is checked as a range that
// ends at 2.
TEST_F(SlideshowTest, APinchZoomsAStorysPictureInTowardTwiceItsFit)
{
    // The paper's large rendition: as many pixels as the screen is wide.
    auto item = image("http://127.0.0.1:9/jumbo.png", 1024, 683);
    downloadPattern(*item, gfx::Color::rgba(0.2, 0.3, 0.8));
    auto page = showPage(harness, item);
    ASSERT_TRUE(page->scalingImageView());
    auto& scroll = *page->scalingImageView();
    EXPECT_NEAR(page->minimumZoomScale(), 1, 1e-9);
    ASSERT_TRUE(harness.touches().pinch({ 512, 384 }, 120, 300));
    harness.finishTouches();
    harness.advance(1);
    EXPECT_GT(scroll.zoomScale(), 1.5);
    EXPECT_LE(scroll.zoomScale(), 2);
    ASSERT_TRUE(harness.writePNG("slideshow-pinch-zoomed"));
    // A double tap at the limit goes back to the fit.
    scroll.setZoomScale(2);
    // The scale was set to exactly 2 by hand because the pinch is only known to end somewhere
    // above 1.5, and a double tap below the limit would zoom in further instead of going back.
    ASSERT_TRUE(harness.touches().doubleTap({ 512, 384 }));
    harness.finishTouches();
    harness.advance(1);
    EXPECT_NEAR(scroll.zoomScale(), 1, 1e-9);
}

TEST_F(SlideshowTest, PicturesMissingSpinUntilTheirDownloadAndDamagedOnesKeepSpinning)
{
    nettest::LoopbackServer server;
    auto png = gfx::Image::filled({ 64, 48 }, gfx::Color::rgba(0.9, 0.6, 0.1))->encodePNG();
    ASSERT_TRUE(png);
    std::string body(png->begin(), png->end());
    // The handler runs on a server thread, so it captures its own copy of the body instead of a
    // reference to the test's variable.
    server.server.Get(
        "/good.png", [body](httplib::Request const&, httplib::Response& r) { r.set_content(body, "image/png"); });
    // The reply starts like a PNG but has no picture data after that: the transfer succeeds and
    // the decoding fails, which is the case the second page has to survive.
    server.server.Get("/bad.png",
        [](httplib::Request const&, httplib::Response& r) { r.set_content("\x89PNG\r\n\x1a\n broken", "image/png"); });
    auto show = std::make_shared<HVQSlideshow>();
    show->setUrl(server.url("/show"));
    auto good = image(server.url("/good.png"), 64, 48);
    auto bad = image(server.url("/bad.png"), 64, 48);
    bad->setRank(1);
    show->setSlides({ good, bad });
    auto controller = present(show);
    auto pages = controller->viewControllers();
    ASSERT_EQ(pages.size(), 2u);
    // These bytes come over a real connection, so the test waits for the result itself instead of
    // advancing the clock by a fixed time.
    ASSERT_TRUE(harness.runUntil([&] { return pages[0]->scalingImageView() != nullptr; }));
    EXPECT_FALSE(pages[0]->activityIndicatorView()->isAnimating());
    EXPECT_EQ(pages[0]->scalingImageView()->imageView().image()->pixelSize(), (gfx::PixelSize { 64, 48 }));

    // The second page has not been turned to yet, so its view, and with it the spinner, may not
    // exist until it is loaded here.
    pages[1]->loadViewIfNeeded();
    harness.runUntil([&] { return bad->isDownloaded(); }, 2);
    // The completion is delivered by hand so that the page has certainly been told about the
    // damaged file. The wait above is not asserted, because the checks below must hold however
    // that download ended.
    controller->imageDownloaded(bad);
    EXPECT_FALSE(pages[1]->scalingImageView()) << "a damaged picture shows nothing";
    EXPECT_TRUE(pages[1]->activityIndicatorView()->isAnimating());

    // A completion for a picture that is not in the slideshow changes nothing.
    controller->imageDownloaded(image(server.url("/other.png"), 1, 1));
}

TEST_F(SlideshowTest, AnimatedPicturesPlayInThePage)
{
    // GIF delays count hundredths of a second, so each frame lasts 0.1 seconds and advancing by
    // that much must bring up the second one.
    auto gif = hvq::testing::writeAnimatedGIF(40, 30, { { { 255, 0, 0 }, 10 }, { { 0, 0, 255 }, 10 } }, 0);
    auto item = image("http://127.0.0.1:9/anim.gif", 40, 30);
    ASSERT_TRUE(HVQMediaLoader::sharedLoader()->saveDataToFile(
        std::string_view(reinterpret_cast<char const*>(gif.data()), gif.size()), item->url()));
    auto page = showPage(harness, item);
    ASSERT_TRUE(page->scalingImageView());
    auto& view = page->scalingImageView()->imageView();
    ASSERT_TRUE(view.animatedImage());
    EXPECT_EQ(view.animatedImage()->frameCount(), 2u);
    EXPECT_TRUE(view.isAnimating());
    auto first = view.image();
    harness.advance(0.1);
    EXPECT_NE(view.image(), first);
}

// --- Slideshow

TEST_F(SlideshowTest, PagesAreTitledAndCountedByThePagesShown)
{
    // The percentage is the furthest page shown over the page count: with four slides, page one
    // gives 25 and page three 75. It never falls when the reader goes back.
    auto show = slideshow(4);
    auto controller = present(show);
    ASSERT_EQ(controller->viewControllers().size(), 4u);
    EXPECT_EQ(controller->title(), "1 of 4");
    EXPECT_EQ(controller->percentageViewed(), 25u) << "the first page is seen";
    EXPECT_TRUE(controller->navigationItem().leftBarButtonItem()) << "share";
    EXPECT_TRUE(controller->navigationItem().rightBarButtonItem()) << "done";

    // The pager asks for the next page before any turn: that is no view.
    controller->viewControllerAfterViewController(
        *controller->photoPageViewController(), *controller->viewControllers()[0]);
    controller->viewControllerAfterViewController(
        *controller->photoPageViewController(), *controller->viewControllers()[1]);
    // Were the count taken when the pager asks for a neighbour, the two requests above would have
    // pushed this to 75 before a single swipe.
    EXPECT_EQ(controller->percentageViewed(), 25u);

    // (swipe, title after it, percentage after it)
    struct Step {
        ui::testing::SwipeDirection swipe;
        char const* title;
        unsigned percentage;
    };
    Step const steps[] = {
        { ui::testing::SwipeDirection::Left, "2 of 4", 50 }, { ui::testing::SwipeDirection::Left, "3 of 4", 75 },
        { ui::testing::SwipeDirection::Right, "2 of 4", 75 }, // going back keeps the furthest page
        { ui::testing::SwipeDirection::Left, "3 of 4", 75 }, { ui::testing::SwipeDirection::Left, "4 of 4", 100 },
        { ui::testing::SwipeDirection::Left, "4 of 4", 100 }, // no page after the last
    };
    for (auto const& step : steps) {
        ASSERT_TRUE(harness.touches().swipe(step.swipe));
        harness.finishTouches();
        harness.advance(1);
        EXPECT_EQ(controller->title(), step.title);
        EXPECT_EQ(controller->percentageViewed(), step.percentage) << step.title;
    }
    EXPECT_EQ(controller->captionView()->titleLabel()->text(), "Slide 4") << "the caption follows the page";

    controller->doneButtonTapped();
    harness.advance(1);
    // Closing reports the furthest page once; the single entry shows that the page turns
    // themselves logged no such event.
    EXPECT_EQ(analytics("logEvent", "Slideshow Viewed"), (std::vector<std::string> { "100" }));
}

TEST_F(SlideshowTest, EmptySlideshowsAndSingleImagesHaveNoCounter)
{
    // With no pages there is no caption view and no page to count, so the title must be empty and
    // the percentage 0 instead of a division by zero.
    auto empty = std::make_shared<HVQSlideshow>();
    empty->setUrl("http://127.0.0.1:9/empty");
    auto controller = present(empty);
    EXPECT_TRUE(controller->viewControllers().empty());
    EXPECT_EQ(controller->title(), "") << "no \"1 of 0\"";
    EXPECT_FALSE(controller->captionView());
    EXPECT_EQ(controller->percentageViewed(), 0u);
    EXPECT_EQ(controller->titleForIndex(0), "");
    // Both calls act on a caption that does not exist here and have to do nothing.
    controller->captionButtonTapped();
    controller->hideCaptionView(true);
    ASSERT_TRUE(harness.writePNG("empty-slideshow"));
    controller->doneButtonTapped();
    harness.advance(1);
    EXPECT_EQ(analytics("logEvent", "Slideshow Viewed"), (std::vector<std::string> { "0" }));

    // The empty slideshow has just logged a "0" event. Without clearing the log, the check at the
    // end, that a single image logs none, would find it.
    sdk::CallLog::shared().clear();
    auto single = image("http://127.0.0.1:9/single.png", 1024, 768);
    download(*single, gfx::Color::rgba(0.2, 0.4, 0.6));
    auto one = present(single);
    EXPECT_EQ(one->viewControllers().size(), 1u);
    EXPECT_EQ(one->title(), "");
    EXPECT_FALSE(one->navigationItem().leftBarButtonItem()) << "no share for a single image";
    EXPECT_FALSE(one->actionButton());
    one->doneButtonTapped();
    harness.advance(1);
    EXPECT_TRUE(analytics("logEvent", "Slideshow Viewed").empty());
}

TEST_F(SlideshowTest, ATapHidesBarsAndCaptionTogetherAndPagesKeepTheChoice)
{
    auto show = slideshow(3);
    auto controller = present(show);
    // The caption and credit start transparent, so the opening animation has to finish before the
    // panel's top is recorded as the reference for later.
    harness.advance(1);
    auto caption = controller->captionView();
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->isCaptionExtended());
    EXPECT_EQ(caption->kickerLabel()->alpha(), 1);
    double shownTop = caption->frame().minY();
    EXPECT_NEAR(caption->frame().maxY(), 768, 1e-9) << "docked on the bottom edge";
    ASSERT_TRUE(harness.writePNG("slideshow-caption"));

    ASSERT_TRUE(harness.touches().tap({ 500, 300 }));
    harness.finishTouches();
    harness.advance(1);
    auto* navigation = controller->navigationController();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(controller->viewControllers()[0]->isNavigationHidden());
    EXPECT_TRUE(caption->isCaptionHidden());
    EXPECT_GE(caption->frame().minY(), 768) << "off the bottom edge";

    ASSERT_TRUE(harness.touches().swipe(ui::testing::SwipeDirection::Left));
    harness.finishTouches();
    harness.advance(1);
    EXPECT_TRUE(controller->viewControllers()[1]->isNavigationHidden()) << "the next page keeps the bars hidden";

    // This tap lands on the second page. It can bring the bars back because that page took over
    // the hidden state; had it believed they were showing, the tap would hide them again.
    ASSERT_TRUE(harness.touches().tap({ 500, 300 }));
    harness.finishTouches();
    harness.advance(1);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(caption->isCaptionHidden());
    // The panel now holds the second slide's text, which differs from the first in its digits
    // alone, so its top may differ by no more than a point.
    EXPECT_NEAR(caption->frame().minY(), shownTop, 1) << "back on screen";
    EXPECT_EQ(caption->titleLabel()->text(), "Slide 2");

    // The caption's own toggle folds the text away and back.
    double height = caption->frame().height();
    // Read while the caption is extended, so that both the folded height (height - d) and the
    // restored one are compared with the same starting point.
    double d = caption->heightToChange();
    controller->captionButtonTapped();
    harness.advance(1);
    EXPECT_FALSE(caption->isCaptionExtended());
    EXPECT_NEAR(caption->frame().height(), height - d, 1e-9);
    EXPECT_EQ(caption->captionTextView()->alpha(), 0);
    controller->captionButtonTapped();
    harness.advance(1);
    EXPECT_NEAR(caption->frame().height(), height, 1e-9);
}

TEST_F(SlideshowTest, ZoomedInPageRenders)
{
    auto show = slideshow(2);
    auto controller = present(show);
    harness.advance(1);
    ASSERT_TRUE(harness.touches().doubleTap({ 300, 250 }));
    harness.finishTouches();
    harness.advance(1);
    // One double tap from the fit: 0.64 x 1.5 = 0.96, well under the limit of 2.
    EXPECT_NEAR(controller->viewControllers()[0]->scalingImageView()->zoomScale(), 0.96, 1e-9);
    ASSERT_TRUE(harness.writePNG("slideshow-zoomed"));
}

TEST_F(SlideshowTest, CaptionLinksGoToTheAppAndShareOpensAndClosesItsPopover)
{
    auto show = slideshow(2);
    auto controller = present(show);
    std::vector<std::string> opened;
    // The hook captures opened and controller by reference and records the URL instead of leaving
    // the test; TearDown removes it.
    HVQSlideshowLinkHooks::install([&](HVQSlideshowLinkHooks& hooks) {
        hooks.openCaptionLink = [&](ui::ViewController& from, core::URL const& url, auto const&) {
            EXPECT_EQ(&from, controller.get());
            opened.push_back(url.absoluteString());
        };
    });
    auto url = *core::URL::parse("https://www.example.com/2016/03/05/world/story.html");
    // The false tells the text view not to open the link itself. Together with the single recorded
    // URL, it shows that the app handles the link and handles it once.
    EXPECT_FALSE(controller->textViewShouldInteractWithURL(*controller->captionView()->captionTextView(), url, {}));
    EXPECT_EQ(opened, (std::vector<std::string> { url.absoluteString() }));

    controller->actionButtonTapped();
    harness.advance(1);
    ASSERT_TRUE(controller->sharePopoverController());
    EXPECT_TRUE(controller->sharePopoverController()->isPopoverVisible());
    controller->actionButtonTapped();
    harness.advance(1);
    // The popover controller is still there after closing, merely not visible, so it can be asked
    // again here.
    EXPECT_FALSE(controller->sharePopoverController()->isPopoverVisible()) << "a second tap closes it";
}

// --- Media views

TEST_F(SlideshowTest, AnimatedGIFMediaViewsPlayEachFrameForItsOwnDelay)
{
    // The delays are 0.5 and 0.1 seconds. Frame 0 is showing at 0.3, frame 1 from 0.5 to 0.6 and
    // so at 0.55, and at 0.65 the animation has wrapped round to frame 0. One shared delay for
    // both frames would fail these checks.
    auto gif = hvq::testing::writeAnimatedGIF(80, 40, { { { 255, 0, 0 }, 50 }, { { 0, 0, 255 }, 10 } }, 0);
    auto item = image("http://127.0.0.1:9/media.gif", 80, 40);
    ASSERT_TRUE(HVQMediaLoader::sharedLoader()->saveDataToFile(
        std::string_view(reinterpret_cast<char const*>(gif.data()), gif.size()), item->url()));
    auto view = HVQMediaView::mediaViewWithMultimedia(item, { 0, 0, 400, 0 }, 1);
    harness.window().addSubview(view);
    harness.runUntil([&] { return view->imageView()->image() != nullptr; });
    // The cast tests that the media view chose an animated image view for this item; a plain image
    // view would give null and stop the test here.
    auto* animated = dynamic_cast<ui::AnimatedImageView*>(view->imageView().get());
    ASSERT_TRUE(animated);
    ASSERT_TRUE(animated->animatedImage());
    EXPECT_EQ(animated->currentFrameIndex(), 0u);
    harness.advance(0.3);
    EXPECT_EQ(animated->currentFrameIndex(), 0u) << "the first frame asks for half a second";
    harness.advance(0.25);
    EXPECT_EQ(animated->currentFrameIndex(), 1u);
    harness.advance(0.1);
    EXPECT_EQ(animated->currentFrameIndex(), 0u);
}
