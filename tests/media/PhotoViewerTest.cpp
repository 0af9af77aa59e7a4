/*
 * Tests a general photo viewer through its data source, caption, paging, zooming, dismissal, copy
 * menu and sharing. Photos made in memory are presented from a root controller, simulated touches
 * or direct calls act on the viewer, and recording delegates and notification observers show what
 * it reported. Gestures and animations move with the harness clock, so a touch is followed by
 * finishing the touches or advancing time before anything is checked. The delegates are locals
 * that the viewer refers to weakly, so the pointer made for them must live as long as their
 * answers are wanted.
 */
#include "support/GifWriter.h"

#include "media/HVQPhotoTransitionController.h"
#include "media/HVQPhotoViewController.h"
#include "media/HVQPhotosOverlayView.h"
#include "media/HVQPhotosViewController.h"
#include "model/HVQPhoto.h"

#include "model/HVQShareItemProviders.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageContext.h"
#include "platform/text/Attributes.h"
#include "platform/text/Font.h"

#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A photo of the test's own: bytes and caption parts, none by default.
class TestPhoto : public HVQPhoto {
public:
    // Left public so that a test can change the bytes of a photo already on screen and then
    // announce the change to the viewer. Without a value, the picture has not arrived yet.
    std::optional<core::Data> data;
    std::optional<text::AttributedString> title, summary, credit;
    std::optional<core::Data> imageData() const override { return data; }
    std::optional<text::AttributedString> attributedCaptionTitle() const override { return title; }
    std::optional<text::AttributedString> attributedCaptionSummary() const override { return summary; }
    std::optional<text::AttributedString> attributedCaptionCredit() const override { return credit; }
};

// A grid picture of width x height pixels, PNG.
core::Data picture(int width, int height, gfx::Color color)
{
    // A scale of 1 makes one point one pixel, so the PNG has exactly the size asked for.
    gfx::ImageContext context({ double(width), double(height) }, true, 1);
    context.canvas().fill({ 0, 0, double(width), double(height) }, gfx::Color::white(0.9));
    // Cells are 80 pixels wide, with a 64-pixel square set in by 8. The parity of column plus row
    // picks the colour: cell (0, 0) is grey and cell (1, 0) has the given colour. Squares over the
    // edge are cut off, as the one starting at 728 is in a picture 750 wide.
    for (int y = 0; y < height; y += 80)
        for (int x = 0; x < width; x += 80)
            context.canvas().fill(
                { double(x + 8), double(y + 8), 64, 64 }, (x / 80 + y / 80) % 2 ? color : gfx::Color::white(0.35));
    return *context.image()->encodePNG();
}

// An empty caption leaves out the three caption parts together. With any other text, the summary
// and credit are filled in too, so the caption runs over several lines.
std::shared_ptr<TestPhoto> photo(int width, int height, gfx::Color color, std::string caption = {})
{
    auto p = std::make_shared<TestPhoto>();
    p->data = picture(width, height, color);
    if (!caption.empty()) {
        auto white = [](std::string s, double size) {
            text::Attributes attributes;
            attributes.emplace(text::attr::ForegroundColor, gfx::Color::whiteColor());
            attributes.emplace(text::attr::Font, text::Font::systemFont(size));
            return text::AttributedString(std::move(s), attributes);
        };
        p->title = white(caption, 17);
        p->summary = white("A summary of what the picture shows, long enough to wrap on a phone.", 14);
        p->credit = white("PHOTO: AGENCY", 11);
    }
    return p;
}

ui::testing::HarnessOptions phoneScreen()
{
    ui::testing::HarnessOptions options;
    options.idiom = ui::UserInterfaceIdiom::Phone;
    options.orientation = ui::InterfaceOrientation::Portrait;
    // At scale 2, a picture 750 pixels wide is 375 points wide and exactly spans the screen. The
    // zoom expectations rest on this.
    options.scale = 2;
    options.screenSize = gfx::Size { 375, 667 };
    return options;
}

// Keeps the delegate's calls as text in the order they came, so a test can compare the whole
// sequence at once. While the maximum is unset, the zoom question gets no answer.
struct Recorder : HVQPhotosViewControllerDelegate {
    std::vector<std::string> calls;
    std::optional<double> maximum;
    void photosViewControllerDidNavigateToPhoto(HVQPhotosViewController&, HVQPhoto&, std::size_t index) override
    {
        calls.push_back("navigate " + std::to_string(index));
    }
    void photosViewControllerWillDismiss(HVQPhotosViewController&) override { calls.push_back("willDismiss"); }
    void photosViewControllerDidDismiss(HVQPhotosViewController&) override { calls.push_back("didDismiss"); }
    std::optional<double> maximumZoomScaleForPhoto(HVQPhotosViewController&, HVQPhoto&) override { return maximum; }
};

class PhotoViewerTest : public ::testing::Test {
protected:
    ui::testing::Harness h { phoneScreen() };
    std::shared_ptr<ui::ViewController> root = core::make<ui::ViewController>();

    // Presents with animation and lets a second pass, so tests start from a settled viewer. The
    // delegate is passed as a weak pointer: the caller must keep its own shared pointer, or the
    // viewer is left without a delegate.
    std::shared_ptr<HVQPhotosViewController> present(std::vector<std::shared_ptr<HVQPhoto>> photos,
        std::shared_ptr<HVQPhoto> initial = {}, std::weak_ptr<HVQPhotosViewControllerDelegate> delegate = {})
    {
        h.window().setRootViewController(root);
        auto viewer = core::make<HVQPhotosViewController>(std::move(photos), std::move(initial), std::move(delegate));
        root->presentViewController(viewer, true);
        h.advance(1);
        return viewer;
    }
};

}

TEST(PhotosDataSource, AnswersByIndexAndIdentityAndNothingOutOfRange)
{
    auto a = std::make_shared<TestPhoto>(), b = std::make_shared<TestPhoto>(), stranger = std::make_shared<TestPhoto>();
    HVQPhotosDataSource source({ a, b });
    EXPECT_EQ(source.numberOfPhotos(), 2u);
    EXPECT_EQ(source[1], b);
    // The last index must be out of range as well. If npos were the largest size_t, adding 1 would
    // wrap round to 0 and find the first photo, and this check would fail.
    for (std::size_t index : { std::size_t(2), HVQPhotosDataSource::npos, HVQPhotosDataSource::npos + 1 })
        EXPECT_FALSE(source.photoAtIndex(index)) << index;
    // Photos are looked up by address, so another photo with the same empty content does not
    // match.
    EXPECT_EQ(source.indexOfPhoto(b.get()), 1u);
    EXPECT_EQ(source.indexOfPhoto(stranger.get()), HVQPhotosDataSource::npos);
    EXPECT_FALSE(source.containsPhoto(stranger.get()));
}

TEST(PhotoCaption, JoinsThePartsPresentOneALineAndStaysBelowThreeTenths)
{
    ui::testing::Harness h { phoneScreen() };
    struct Case {
        char const* title;
        char const* summary;
        char const* credit;
        char const* text;
    };
    Case const cases[] = {
        { "T", "S", "C", "T\nS\nC" },
        { nullptr, nullptr, "C", "C" },
        { "T", nullptr, "C", "T\nC" },
        { nullptr, "S", nullptr, "S" },
        { nullptr, nullptr, nullptr, "" },
    };
    // Turns a null pointer into a missing part. That is not the same as an empty part, which could
    // still add a line break to the joined text.
    auto maybe = [](char const* s) { return s ? std::optional(text::AttributedString(s)) : std::nullopt; };
    for (auto const& c : cases) {
        auto caption = core::make<HVQPhotoCaptionView>(maybe(c.title), maybe(c.summary), maybe(c.credit));
        EXPECT_EQ(caption->textView()->text(), c.text);
    }
    auto host = core::make<HVQPhotosOverlayView>(gfx::Rect { 0, 0, 375, 667 });
    h.window().addSubview(host);
    std::string longText;
    for (int i = 0; i < 80; ++i)
        longText += "A very long caption line. ";
    auto caption = core::make<HVQPhotoCaptionView>(text::AttributedString(longText), std::nullopt, std::nullopt);
    host->setCaptionView(caption);
    h.runUntilIdle();
    // The limit is floor(200.1) = 200 points, far less than 80 repeated sentences need, so the
    // height must have been capped.
    EXPECT_LE(caption->frame().height(), std::floor(667 * 0.3));
    // The bottom edge lies on the overlay's own, so a caption at the limit begins at 467.
    EXPECT_EQ(caption->frame().maxY(), 667);
    caption->setPreferredMaxLayoutWidth(374.95);
    EXPECT_EQ(caption->preferredMaxLayoutWidth(), 375) << "rounded up";
    // Setting the caption that is already shown must leave it in place, not lose it while
    // replacing the old one.
    host->setCaptionView(caption);
    EXPECT_EQ(host->captionView(), caption);
    // Taps on the empty overlay reach what is beneath.
    EXPECT_EQ(host->hitTest({ 180, 300 }, nullptr), nullptr);
}

TEST_F(PhotoViewerTest, OverlayCountsThePhotosAndATapShowsAndHidesIt)
{
    Recorder recorder;
    // The recorder lives on the stack, so the deleter does nothing. The shared pointer is there to
    // give the viewer something to refer to weakly.
    auto delegate = std::shared_ptr<Recorder>(&recorder, [](Recorder*) {});
    auto a = photo(750, 1000, gfx::Color::rgba(0.8, 0.2, 0.2), "The first photo");
    auto b = photo(1000, 750, gfx::Color::rgba(0.2, 0.5, 0.8), "The second photo");
    auto c = photo(600, 600, gfx::Color::rgba(0.2, 0.7, 0.3));
    int navigations = 0;
    // Counted apart from the delegate's calls, so the test can show that one swipe is reported
    // once by each route.
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQPhotosViewControllerDidNavigateToPhotoNotification, nullptr, [&](auto const&) { ++navigations; });
    auto viewer = present({ a, b, c }, nullptr, delegate);
    auto& overlay = *viewer->overlayView();
    EXPECT_FALSE(overlay.isHidden()) << "shown once presented";
    EXPECT_EQ(overlay.title(), "1 of 3");
    ASSERT_TRUE(h.writePNG("photo-viewer-overlay"));

    ASSERT_TRUE(h.touches().drag({ 320, 333 }, { 60, 333 }, 0.2));
    h.finishTouches();
    h.advance(1);
    EXPECT_EQ(viewer->currentlyDisplayedPhoto(), b);
    EXPECT_EQ(overlay.title(), "2 of 3");
    // The reported index counts from 0 while the title counts from 1. Opening on the first photo
    // is not reported, so the swipe makes the first entry.
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "navigate 1" }));
    EXPECT_EQ(navigations, 1);

    ASSERT_TRUE(h.touches().tap({ 187, 333 }));
    h.finishTouches();
    h.advance(1);
    EXPECT_TRUE(overlay.isHidden());
    ASSERT_TRUE(h.touches().tap({ 187, 333 }));
    h.finishTouches();
    h.advance(1);
    EXPECT_FALSE(overlay.isHidden());

    // Shown by the owner: the title follows, nobody is told.
    viewer->displayPhoto(c, false);
    EXPECT_EQ(overlay.title(), "3 of 3");
    // A photo outside the list is ignored: the third one stays on screen and its title remains.
    viewer->displayPhoto(std::make_shared<TestPhoto>(), false);
    EXPECT_EQ(overlay.title(), "3 of 3");
    EXPECT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(navigations, 1);
    // The fixture's root still holds the viewer after this test's locals are gone, so the recorder
    // is detached first.
    viewer->setDelegate({});
}

TEST_F(PhotoViewerTest, OddPhotoListsOpenWithoutACounter)
{
    auto a = photo(400, 300, gfx::Color::rgba(0.8, 0.2, 0.2));
    auto single = present({ a });
    EXPECT_EQ(single->overlayView()->title(), "") << "one photo has no counter";
    root->dismissViewController(false);
    h.advance(1);

    auto b = photo(400, 300, gfx::Color::rgba(0.2, 0.2, 0.8));
    auto strangerInitial = present({ a, b }, std::make_shared<TestPhoto>());
    EXPECT_EQ(strangerInitial->currentlyDisplayedPhoto(), a) << "an unknown initial photo opens the first";
    root->dismissViewController(false);
    h.advance(1);

    // With an empty list there is no current photo for the share button or the tap to act on. The
    // two calls at the end carry no expectation, as they need only return.
    auto empty = present({});
    EXPECT_FALSE(empty->currentlyDisplayedPhoto());
    EXPECT_EQ(empty->overlayView()->title(), "");
    empty->actionButtonTapped();
    empty->didSingleTap();
}

TEST_F(PhotoViewerTest, PagesWaitForTheirPictureAndZoomBetweenFitAndMaximum)
{
    Recorder recorder;
    recorder.maximum = 3;
    auto delegate = std::shared_ptr<Recorder>(&recorder, [](Recorder*) {});
    // Has no bytes at first, which is what puts up the loading view. The same object gets its
    // bytes later, so the viewer can still recognise it as the photo of this page.
    auto missing = std::make_shared<TestPhoto>();
    auto other = photo(100, 100, gfx::Color::black());
    auto viewer = present({ missing, other }, nullptr, delegate);
    auto page = viewer->currentPhotoViewController();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->loadingView()) << "nothing to show yet";
    // The middle of the 375 x 667 screen.
    EXPECT_EQ(page->loadingView()->center(), (gfx::Point { 187.5, 333.5 }));

    // News of another photo changes nothing; then its own picture arrives.
    viewer->updateImageForPhoto(other);
    EXPECT_TRUE(page->loadingView());
    // Begins like a PNG but ends after seven bytes. This tests a failed decode, as opposed to the
    // missing data above.
    missing->data = core::Data { 0x89, 'P', 'N', 'G', 1, 2, 3 };
    viewer->updateImageForPhoto(missing);
    EXPECT_TRUE(page->loadingView()) << "damaged bytes show nothing";
    missing->data = picture(750, 500, gfx::Color::rgba(0.9, 0.5, 0.1));
    viewer->updateImageForPhoto(missing);
    EXPECT_FALSE(page->loadingView());
    auto& scroll = *page->scalingImageView();
    double fit = 375.0 / 375.0; // 750 pixels at scale 2 across 375 points
    // The width decides the fit: 500 pixels are 250 points, and the height alone would allow 667 /
    // 250, about 2.67. The smaller factor, 1, is also the scale the page opens at.
    EXPECT_NEAR(scroll.minimumZoomScale(), fit, 1e-9);
    EXPECT_NEAR(scroll.zoomScale(), fit, 1e-9);
    // Comes from the delegate's answer, set before the viewer was presented.
    EXPECT_EQ(scroll.maximumZoomScale(), 3);

    // A double tap at the fitted scale goes to the maximum, and one at the maximum goes back.
    // Starting from 1 this gives 3, 1, 3.
    double const expected[] = { 3, 1, 3 };
    for (double scale : expected) {
        ASSERT_TRUE(h.touches().doubleTap({ 200, 330 }));
        h.finishTouches();
        h.advance(1);
        EXPECT_NEAR(scroll.zoomScale(), scale, 1e-9);
    }
    // Three is an odd number, so an overlay toggled once per double tap would now be hidden.
    EXPECT_FALSE(viewer->overlayView()->isHidden()) << "a double tap never toggles the overlay";
    viewer->setDelegate({});
}

TEST_F(PhotoViewerTest, AnimatedPhotosPlay)
{
    auto gif = std::make_shared<TestPhoto>();
    // GIF counts delays in hundredths of a second, so 20 makes a frame last the 0.2 seconds
    // advanced below.
    gif->data = hvq::testing::writeAnimatedGIF(60, 40, { { { 255, 0, 0 }, 20 }, { { 0, 0, 255 }, 20 } }, 0);
    auto viewer = present({ gif });
    auto& view = viewer->currentPhotoViewController()->scalingImageView()->imageView();
    ASSERT_TRUE(view.animatedImage());
    auto first = view.image();
    // One frame's length brings up the other picture. A full cycle of 0.4 seconds would return to
    // the first and prove nothing.
    h.advance(0.2);
    EXPECT_NE(view.image(), first);
}

TEST(PhotoDismissal, BackgroundAndTimingFollowTheDrag)
{
    using I = HVQPhotoDismissalInteractionController;
    struct Case {
        double delta;
        double alpha;
    };
    // The background fades by 0.9 over half the screen height, in either direction, and stops at
    // 0.1. For 100 points on a height of 667 that is 1 - 90 / 333.5, about 0.73. At 333.5 points
    // the floor is reached, and 600 goes no lower.
    Case const cases[] = { { 0, 1 }, { 100, 1 - 0.9 * 100 / 333.5 }, { -333.5, 0.1 }, { 600, 0.1 } };
    for (auto const& c : cases)
        EXPECT_NEAR(I::backgroundAlphaForVerticalDelta(c.delta, 667), c.alpha, 1e-9) << c.delta;
    EXPECT_NEAR(I::returnDuration(0), 0.2, 1e-12);
    // A release at speed takes longer to settle than one at rest: 0.27 seconds against 0.2.
    EXPECT_NEAR(I::returnDuration(-1000), 0.27, 1e-12);
    // The time is distance over speed, at most 0.45 seconds. 600 points at 3000 take 0.2, while at
    // 100 they would take 6 and are capped. Speed 0 gets the cap too, so there is no division by
    // zero.
    EXPECT_NEAR(I::flyOffDuration(600, 0), 0.45, 1e-12);
    EXPECT_NEAR(I::flyOffDuration(600, 3000), 0.2, 1e-12);
    EXPECT_NEAR(I::flyOffDuration(600, 100), 0.45, 1e-12);

    HVQPhotoTransitionAnimator animator;
    animator.setAnimationDurationFadeRatio(3);
    // The ratio is a share of the duration, so a value of 3 is cut to 1.
    EXPECT_EQ(animator.animationDurationFadeRatio(), 1);
    EXPECT_EQ(animator.transitionDuration(nullptr), 0.3) << "no zoom without both views";
}

TEST_F(PhotoViewerTest, ADragPastTheThresholdDismissesAndAShortOneComesBack)
{
    Recorder recorder;
    auto delegate = std::shared_ptr<Recorder>(&recorder, [](Recorder*) {});
    auto a = photo(750, 1000, gfx::Color::rgba(0.8, 0.2, 0.2), "A photo to drag away");
    auto viewer = present({ a }, nullptr, delegate);
    double threshold = 667 * HVQPhotoDismissalInteractionController::DismissalThreshold; // 50 points

    // 45 points slowly: back to the middle, still presented, overlay back.
    ASSERT_TRUE(h.touches().drag({ 187, 300 }, { 187, 300 + threshold - 5 }, 1.0, 20));
    h.finishTouches();
    h.advance(1);
    EXPECT_EQ(root->presentedViewController(), viewer);
    EXPECT_NEAR(viewer->pageViewController()->view()->center().y, 333.5, 1e-6);
    EXPECT_FALSE(viewer->overlayView()->isHidden());
    // The dismissal is announced when the drag begins, before anyone knows how it will end. A drag
    // that comes back therefore leaves this call without a matching didDismiss, and delegates must
    // cope with that.
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "willDismiss" }));

    // Mid-drag: the photo follows the finger and the black thins.
    ASSERT_TRUE(h.touches().drag({ 187, 300 }, { 187, 500 }, 1.0, 20));
    // 0.6 of a one-second drag over 200 points is about 120 points. The check below asks for more
    // than 60, which leaves room for the distance used up before the drag is recognised.
    h.advance(0.6);
    ASSERT_TRUE(h.writePNG("photo-viewer-mid-dismissal"));
    EXPECT_GT(viewer->pageViewController()->view()->center().y, 333.5 + 60);
    EXPECT_LT(viewer->view()->backgroundColor()->alpha(), 1);
    h.finishTouches();
    h.advance(1);
    EXPECT_FALSE(root->presentedViewController()) << "200 points is past the threshold";
    // The first entry is left from the drag that came back, and the other two belong to this one.
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "willDismiss", "willDismiss", "didDismiss" }));
}

TEST_F(PhotoViewerTest, TheOwnersDismissalPostsButTellsTheDelegateNothing)
{
    Recorder recorder;
    auto delegate = std::shared_ptr<Recorder>(&recorder, [](Recorder*) {});
    // Both observers write to one list, so the order of the two notifications is checked along
    // with their number.
    std::vector<std::string> posted;
    auto& centre = core::NotificationCenter::defaultCenter();
    auto will = centre.addObserver(
        HVQPhotosViewControllerWillDismissNotification, nullptr, [&](auto const&) { posted.push_back("will"); });
    auto did = centre.addObserver(
        HVQPhotosViewControllerDidDismissNotification, nullptr, [&](auto const&) { posted.push_back("did"); });
    auto viewer = present({ photo(400, 300, gfx::Color::black()) }, nullptr, delegate);
    viewer->dismiss(true);
    h.advance(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(posted, (std::vector<std::string> { "will", "did" }));
    // Unlike a drag, a dismissal asked for by the owner is not reported to the delegate, because
    // the owner already knows of it.
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(PhotoViewerTest, WithAReferenceViewThePhotoZoomsFromItAndBack)
{
    struct Reference : HVQPhotosViewControllerDelegate {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::View> referenceViewForPhoto(HVQPhotosViewController&, HVQPhoto&) override { return view; }
    } reference;
    // 120 x 90 pixels at scale 2 are 60 x 45 points, exactly the frame set next, so the thumbnail
    // is not stretched.
    auto thumbnail = core::make<ui::ImageView>(gfx::Image::filled({ 120, 90 }, gfx::Color::rgba(0.8, 0.2, 0.2), 2));
    thumbnail->setFrame({ 20, 100, 60, 45 });
    h.window().setRootViewController(root);
    // The thumbnail has to be in the window before presenting, because the zoom starts from its
    // place on screen.
    root->view()->addSubview(thumbnail);
    reference.view = thumbnail;
    auto delegate = std::shared_ptr<Reference>(&reference, [](Reference*) {});
    auto a = photo(750, 500, gfx::Color::rgba(0.8, 0.2, 0.2));
    auto viewer = present({ a }, nullptr, delegate);
    EXPECT_EQ(root->presentedViewController(), viewer);
    // During the zoom the reference view is made transparent and a copy travels in its stead. An
    // alpha not restored would leave a hole in the presenter.
    EXPECT_EQ(thumbnail->alpha(), 1) << "the zoom gives the views back their alpha";
    auto& page = viewer->currentPhotoViewController()->scalingImageView()->imageView();
    EXPECT_EQ(page.alpha(), 1);
    // With a view at both ends the transition zooms for 0.5 seconds, against 0.3 for a plain fade.
    EXPECT_EQ(viewer->transitionController()->animator()->transitionDuration(nullptr), 0.5);

    viewer->doneButtonTapped();
    h.advance(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(thumbnail->alpha(), 1);
    EXPECT_TRUE(thumbnail->window()) << "the presenter's views stay in the window";
    // No copies are left behind in the window.
    std::size_t views = 0;
    // A std::function because the lambda calls itself, which it could not do through an auto
    // variable.
    std::function<void(ui::View&)> count = [&](ui::View& v) {
        ++views;
        for (auto const& s : v.subviews())
            count(*s);
    };
    count(h.window());
    // The window, the root's view and the thumbnail are expected, and the bound leaves room for a
    // few more. A viewer hierarchy still attached would go beyond it.
    EXPECT_LT(views, 10u);
}

namespace {

// Answers a long press as the test says: no answer, the viewer's, or the delegate's own.
struct PressAnswer : HVQPhotosViewControllerDelegate {
    std::optional<bool> handled;
    // Counted so the test can tell that the delegate was asked even where no menu appears.
    int asked = 0;
    std::vector<std::string> completed;
    std::optional<bool> handleLongPressForPhoto(HVQPhotosViewController&, HVQPhoto&, ui::GestureRecognizer&) override
    {
        ++asked;
        return handled;
    }
    void actionCompletedWithActivityType(HVQPhotosViewController&, std::string const& type) override
    {
        completed.push_back(type);
    }
};

}

TEST_F(PhotoViewerTest, ALongPressOffersCopyUnlessTheDelegateTakesItOrThereIsNoPicture)
{
    struct Case {
        std::optional<bool> delegateAnswer;
        bool picture;
        bool menu;
    };
    // No answer and false both leave the press to the viewer, which offers its menu. True means
    // the delegate has dealt with it. In the last case the viewer would be free to act but has no
    // picture to copy.
    Case const cases[] = {
        { std::nullopt, true, true },
        { false, true, true },
        { true, true, false },
        { std::nullopt, false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message()
            << "answer " << (c.delegateAnswer ? int(*c.delegateAnswer) : -1) << " picture " << c.picture);
        // The menu and the pasteboard are shared by the process. Without a reset, a picture copied
        // in the first two cases would still be there when the last two expect none.
        ui::MenuController::resetForTesting();
        ui::Pasteboard::resetForTesting();
        PressAnswer answer;
        answer.handled = c.delegateAnswer;
        auto delegate = std::shared_ptr<PressAnswer>(&answer, [](PressAnswer*) {});
        auto shown = photo(750, 1000, gfx::Color::rgba(0.2, 0.5, 0.8), "A photo to copy");
        // There are bytes, but they do not decode to a picture, so having data is not enough for
        // the menu to appear.
        if (!c.picture)
            shown->data = core::Data { 'n', 'o', 'p', 'e' };
        auto viewer = present({ shown }, nullptr, delegate);
        ASSERT_TRUE(h.touches().longPress({ 187, 333 }));
        h.finishTouches();
        h.advance(0.5);
        EXPECT_EQ(answer.asked, 1);
        auto& menu = ui::MenuController::shared();
        // A menu without items counts as no menu.
        EXPECT_EQ(menu.isMenuVisible() && !menu.visibleItems().empty(), c.menu);
        if (c.menu) {
            EXPECT_EQ(menu.visibleItems().size(), 1u) << "copy alone";
            // A target of no size makes the menu point at a spot and not at the whole photo.
            EXPECT_EQ(menu.targetRect().size, gfx::Size {});
            // The second case shows the same menu, so one screenshot is enough.
            if (c.delegateAnswer == std::nullopt) {
                ASSERT_TRUE(h.writePNG("photo-viewer-copy-menu"));
            }
            EXPECT_TRUE(menu.tap("copy:"));
            h.advance(0.1);
            ASSERT_TRUE(ui::Pasteboard::general().image());
            // The copied picture has the size of the decoded original, not the size it was scaled
            // to on screen.
            EXPECT_EQ(ui::Pasteboard::general().image()->size(), imageForPhotoData(shown->data)->size());
        } else {
            EXPECT_FALSE(viewer->canPerformAction("copy:", nullptr));
            EXPECT_FALSE(ui::Pasteboard::general().image());
        }
        EXPECT_FALSE(viewer->canPerformAction("paste:", nullptr));
        // The next case presents from the same root, and the delegate ends with this pass of the
        // loop.
        viewer->dismiss(false);
        h.advance(1);
    }
}

TEST_F(PhotoViewerTest, TheDelegateHearsOfAShareThatWasDoneAndNotOfOneCancelled)
{
    PressAnswer answer;
    auto delegate = std::shared_ptr<PressAnswer>(&answer, [](PressAnswer*) {});
    auto viewer = present({ photo(400, 300, gfx::Color::rgba(0.3, 0.6, 0.3)) }, nullptr, delegate);
    viewer->actionButtonTapped();
    h.advance(1);
    // The viewer presents the sheet itself, so the sheet is looked up there and not on the root.
    // The cast gives null for any other controller, which the assertion catches.
    auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(viewer->presentedViewController());
    ASSERT_TRUE(sheet);
    sheet->cancel();
    h.advance(1);
    EXPECT_TRUE(answer.completed.empty());
    viewer->actionButtonTapped();
    h.advance(1);
    // The cancelled sheet is finished, so the new one has to be fetched.
    sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(viewer->presentedViewController());
    ASSERT_TRUE(sheet);
    auto types = sheet->availableActivityTypes();
    ASSERT_FALSE(types.empty());
    // Any activity will do here, so the test takes the first on offer and expects that same type
    // in the report.
    ASSERT_TRUE(sheet->chooseActivity(types.front()));
    h.advance(1);
    EXPECT_EQ(answer.completed, (std::vector<std::string> { types.front() }));
    EXPECT_EQ(root->presentedViewController(), viewer) << "the viewer stays after its sheet";
}

// Sets up its own harness instead of using the fixture, because it has to look at the zoom while
// it is still running.
TEST(PhotoViewerZoom, ADragPastTheThresholdZoomsThePhotoBackOntoItsReferenceView)
{
    auto options = phoneScreen();
    // Timed animations have states in between, which the two measurements below compare.
    options.animationMode = ui::AnimationMode::Timed;
    ui::testing::Harness h { options };
    auto root = core::make<ui::ViewController>();
    struct Reference : HVQPhotosViewControllerDelegate {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::View> referenceViewForPhoto(HVQPhotosViewController&, HVQPhoto&) override { return view; }
    } reference;
    auto thumbnail = core::make<ui::ImageView>(gfx::Image::filled({ 120, 90 }, gfx::Color::rgba(0.8, 0.2, 0.2), 2));
    thumbnail->setFrame({ 20, 100, 60, 45 });
    h.window().setRootViewController(root);
    root->view()->addSubview(thumbnail);
    reference.view = thumbnail;
    auto delegate = std::shared_ptr<Reference>(&reference, [](Reference*) {});
    auto viewer = core::make<HVQPhotosViewController>(
        std::vector<std::shared_ptr<HVQPhoto>> { photo(750, 500, gfx::Color::rgba(0.8, 0.2, 0.2)) }, nullptr, delegate);
    root->presentViewController(viewer, true);
    h.advance(1);
    ASSERT_EQ(root->presentedViewController(), viewer);

    // The pictures in the window other than the thumbnail, by their centre on screen.
    auto copies = [&] {
        std::vector<gfx::Point> centres;
        std::function<void(ui::View&)> walk = [&](ui::View& v) {
            // Leaves out hidden, transparent and empty image views, so the list holds pictures
            // that can really be seen. The presentation alpha is the one on screen in
            // mid-animation, which may differ from the value the view is heading for.
            if (dynamic_cast<ui::ImageView*>(&v) && &v != thumbnail.get() && !v.isHidden() && v.presentationAlpha() > 0
                && v.layer().contents()) {
                auto* parent = v.superview();
                // A view's centre is given in its superview's coordinates. Converting it from
                // there to the window makes it comparable with the target, whatever the nesting.
                centres.push_back(
                    parent ? parent->convertPointToView(v.presentationCenter(), nullptr) : v.presentationCenter());
            }
            for (auto const& s : v.subviews())
                walk(*s);
        };
        walk(h.window());
        return centres;
    };
    // The centre of the thumbnail's frame: 20 + 60 / 2 across and 100 + 45 / 2 down.
    gfx::Point target { 50, 122.5 };
    auto distance = [&](gfx::Point p) { return std::hypot(p.x - target.x, p.y - target.y); };

    ASSERT_TRUE(h.touches().drag({ 187, 300 }, { 187, 500 }, 0.5, 20));
    // The release comes at half a second; the zoom then takes half a second.
    h.advance(0.55);
    auto early = copies();
    ASSERT_FALSE(early.empty()) << "a copy of the photo travels";
    // The walk may find several pictures, and the last one found is measured both times. After a
    // drag of some 200 points its centre is near (187.5, 533), about 430 points from the target,
    // so 150 is a generous lower bound.
    double before = distance(early.back());
    EXPECT_GT(before, 150) << "it starts where the drag left it";
    EXPECT_EQ(thumbnail->alpha(), 0) << "the reference view waits under the copy";
    // Now 0.3 of the zoom's 0.5 seconds have passed, and over half the way must be covered. A
    // photo flying off the lower edge would be getting further from the target instead.
    h.advance(0.25);
    auto late = copies();
    ASSERT_FALSE(late.empty());
    EXPECT_LT(distance(late.back()), before / 2) << "towards the thumbnail, not off the screen";
    ASSERT_TRUE(h.writePNG("photo-viewer-zoom-back"));
    h.advance(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(thumbnail->alpha(), 1);
    // The viewer's own image view would be listed too, so an empty result shows that it has left
    // the window along with the copy.
    EXPECT_TRUE(copies().empty()) << "no copy is left behind";
}
