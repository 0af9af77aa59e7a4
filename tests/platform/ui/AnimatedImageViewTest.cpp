/*
 * Plays a small generated GIF in an image view and checks which frame shows at chosen moments. The
 * tests move the clock themselves, so long stretches of playback need no real waiting. They cover
 * uneven delays with a repeat limit, a view that leaves its window and returns, a long clock jump,
 * and pictures with nothing to play. Being in a window decides whether a timer runs, so the helper
 * attaches the view to one.
 */
#include "support/GifWriter.h"

#include "platform/core/Clock.h"
#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/gfx/AnimatedImage.h"
#include "platform/gfx/Image.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using ui::AnimatedImageView;

namespace {

// Three frames of 0.1 s, 0.3 s and 0.2 s, red, green and blue.
std::shared_ptr<gfx::AnimatedImage> threeFrames(std::optional<int> repeats)
{
    // Delays are in hundredths of a second, so 10, 30 and 20 make a play of 0.6 s. A repeat count
    // of 0 loops for ever; 1 means one repeat, so two plays.
    auto bytes = hvq::testing::writeAnimatedGIF(
        4, 4, { { { 255, 0, 0 }, 10 }, { { 0, 255, 0 }, 30 }, { { 0, 0, 255 }, 20 } }, repeats);
    auto decoded = gfx::AnimatedImage::decode(std::span(bytes.data(), bytes.size()), 2);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failed
    // decode the caller gets null.
    EXPECT_TRUE(decoded.ok());
    return decoded.ok() ? decoded.value() : nullptr;
}

std::shared_ptr<AnimatedImageView> inWindow(ui::testing::Harness& h, std::shared_ptr<gfx::AnimatedImage> image)
{
    auto view = core::make<AnimatedImageView>(gfx::Rect { 10, 10, 40, 40 });
    h.window().addSubview(view);
    view->setAnimatedImage(std::move(image));
    return view;
}

}

TEST(AnimatedImageView, ShowsEachFrameForItsOwnDelayAndStopsAfterTheLastPlay)
{
    ui::testing::Harness h;
    auto image = threeFrames(1); // plays twice
    ASSERT_TRUE(image);
    auto view = inWindow(h, image);
    EXPECT_TRUE(view->isAnimating());
    // (time from the start, frame shown)
    struct Step {
        double at;
        std::size_t frame;
    };
    // A boundary belongs to the frame that starts there: green covers 0.1 up to 0.4 and blue 0.4
    // up to 0.6, while 0.6 is already red in the second play.
    Step const steps[] = { { 0.05, 0 }, { 0.1, 1 }, { 0.35, 1 }, { 0.4, 2 }, { 0.6, 0 }, { 0.7, 1 }, { 1.0, 2 } };
    double now = 0;
    for (auto const& step : steps) {
        h.advance(step.at - now);
        now = step.at;
        EXPECT_EQ(view->currentFrameIndex(), step.frame) << "at " << step.at;
        EXPECT_EQ(view->image(), image->frames()[step.frame].image) << "at " << step.at;
        EXPECT_EQ(view->layer().contents(), image->frames()[step.frame].image) << "at " << step.at;
    }
    EXPECT_EQ(view->completedLoops(), 1);
    // Reaches 1.2 s, the end of the second play.
    h.advance(0.2);
    EXPECT_FALSE(view->isAnimating()) << "two plays are over";
    EXPECT_EQ(view->completedLoops(), 2);
    EXPECT_EQ(view->image(), image->frames()[2].image) << "the last frame stays";
    h.advance(5);
    EXPECT_EQ(view->currentFrameIndex(), 2u);

    view->startAnimating();
    EXPECT_EQ(view->image(), image->posterImage()) << "a finished animation starts again from the first frame";
    h.advance(0.1);
    EXPECT_EQ(view->currentFrameIndex(), 1u);
}

TEST(AnimatedImageView, LeavingTheWindowStopsTheTimerAndComingBackGoesOn)
{
    ui::testing::Harness h;
    auto image = threeFrames(0);
    auto view = inWindow(h, image);
    h.runUntilIdle();
    h.advance(0.2); // 0.1 s into the green frame
    ASSERT_EQ(view->currentFrameIndex(), 1u);
    view->removeFromSuperview();
    EXPECT_FALSE(core::RunLoop::main().nextDueDate()) << "no timer runs for a view out of a window";
    h.advance(3);
    EXPECT_EQ(view->currentFrameIndex(), 1u);
    EXPECT_TRUE(view->isAnimating()) << "still wanted to play";
    h.window().addSubview(view);
    // Green had used 0.1 s before the removal and the 3 s outside do not count, so 0.15 stays in
    // green and 0.05 more ends it.
    h.advance(0.15);
    EXPECT_EQ(view->currentFrameIndex(), 1u) << "the green frame had 0.2 s left";
    h.advance(0.05);
    EXPECT_EQ(view->currentFrameIndex(), 2u);

    view->stopAnimating();
    EXPECT_FALSE(view->isAnimating());
    h.advance(1);
    EXPECT_EQ(view->currentFrameIndex(), 2u) << "a stopped view keeps its frame";
    view->startAnimating();
    // Playback goes on where it stopped: blue runs its 0.2 s and red follows. A restart from red
    // would show green by now.
    h.advance(0.2);
    EXPECT_EQ(view->currentFrameIndex(), 0u);

    // Out of a window nothing plays at all, even when it is set there.
    auto outside = core::make<AnimatedImageView>(image);
    // 4 pixels at scale 2 make 2 points.
    EXPECT_EQ(outside->frame().size, (gfx::Size { 2, 2 }));
    EXPECT_TRUE(outside->isAnimating());
    h.advance(1);
    EXPECT_EQ(outside->currentFrameIndex(), 0u);
}

TEST(AnimatedImageView, AClockThatJumpsFarLandsOnTheRightFrame)
{
    ui::testing::Harness h;
    auto forever = threeFrames(0);
    auto view = inWindow(h, forever);
    // 1000 plays of 0.6 s and 0.25 s more, in one step of the clock (a
    // machine waking from sleep): the green frame.
    core::Clock::advance(600.25);
    h.runUntilIdle();
    EXPECT_EQ(view->currentFrameIndex(), 1u);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_GE(view->completedLoops(), 1000);
    // 0.25 s into the play plus 0.2 is 0.45, past the 0.4 where blue starts.
    h.advance(0.2);
    EXPECT_EQ(view->currentFrameIndex(), 2u);

    auto twice = inWindow(h, threeFrames(1));
    // Far past the 1.2 s that two plays take, so the view must stop on the last frame instead of
    // wrapping round.
    core::Clock::advance(1000);
    h.runUntilIdle();
    EXPECT_FALSE(twice->isAnimating());
    EXPECT_EQ(twice->currentFrameIndex(), 2u);
}

TEST(AnimatedImageView, StillPicturesAndEmptyAnimationsShowWithoutATimer)
{
    ui::testing::Harness h;
    auto image = threeFrames(0);
    auto view = inWindow(h, image);
    auto still = gfx::Image::filled({ 4, 4 }, gfx::Color(1, 1, 0), 2);
    // Setting a plain image also drops the animation that was playing.
    view->setImage(still);
    EXPECT_FALSE(view->animatedImage());
    EXPECT_FALSE(view->isAnimating());
    h.advance(1);
    EXPECT_EQ(view->image(), still);

    view->setAnimatedImage(gfx::AnimatedImage::fromImage(still));
    EXPECT_FALSE(view->isAnimating()) << "one frame does not play";
    EXPECT_EQ(view->image(), still);

    view->setAnimatedImage(nullptr);
    EXPECT_EQ(view->image(), nullptr);
    EXPECT_EQ(view->layer().contents(), nullptr);
    EXPECT_FALSE(core::RunLoop::main().nextDueDate());

    // Without an animated image the plain animation images still cycle.
    view->setAnimationImages({ still, image->posterImage() });
    // Two images share the second, 0.5 s each, so 0.6 s falls on the second image.
    view->setAnimationDuration(1);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    h.advance(0.6);
    EXPECT_EQ(view->displayedImage(), image->posterImage());
}
