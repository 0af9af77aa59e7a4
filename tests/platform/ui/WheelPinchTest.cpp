// The desktop's Ctrl+wheel as a pinch: notches in quick succession add up
// to one pinch, notches further apart are pinches of their own.
#include "platform/ui/WheelPinch.h"
#include "platform/core/Make.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

struct Pinches {
    int began = 0;
    int ended = 0;
    double lastScale = 1;
};

}

TEST(WheelPinch, NotchesWithinTheGapAreOnePinchAndLaterOnesANewOne)
{
    ui::testing::Harness h;
    auto view = core::make<ui::View>(gfx::Rect { 0, 0, 1024, 768 });
    h.window().addSubview(view);
    Pinches seen;
    auto pinch = std::make_shared<ui::PinchGestureRecognizer>([&](ui::GestureRecognizer& r) {
        auto& p = static_cast<ui::PinchGestureRecognizer&>(r);
        if (p.state() == ui::GestureRecognizerState::Began)
            ++seen.began;
        if (p.state() == ui::GestureRecognizerState::Ended)
            ++seen.ended;
        seen.lastScale = p.scale();
    });
    view->addGestureRecognizer(pinch);
    auto window = ui::Window::keyWindowHandle();
    ASSERT_TRUE(window);

    ui::WheelPinch wheel;
    // Three notches inward, a tenth of a second apart: one pinch to 0.9 cubed,
    // past the quarter that closes an article.
    for (int i = 0; i < 3; ++i) {
        wheel.notch(window, { 512, 384 }, -1);
        h.advance(0.1);
        EXPECT_TRUE(wheel.isPinching()) << i;
    }
    EXPECT_EQ(seen.began, 1);
    EXPECT_EQ(seen.ended, 0);
    EXPECT_NEAR(seen.lastScale, 0.729, 0.01);
    // The fingers lift once the wheel rests.
    h.advance(ui::WheelPinch::gap + 0.1);
    EXPECT_FALSE(wheel.isPinching());
    EXPECT_EQ(seen.ended, 1);
    EXPECT_NEAR(seen.lastScale, 0.729, 0.01);

    // A later notch outward is a pinch of its own, from the full span again.
    wheel.notch(window, { 512, 384 }, 1);
    EXPECT_EQ(seen.began, 2);
    EXPECT_NEAR(seen.lastScale, 1.1, 0.01);
    // Lifted at once when another input comes.
    wheel.end();
    EXPECT_EQ(seen.ended, 2);
    EXPECT_FALSE(wheel.isPinching());
    // Nothing for a notch of no size or without a window.
    wheel.notch(window, { 512, 384 }, 0);
    wheel.notch(nullptr, { 512, 384 }, -1);
    EXPECT_FALSE(wheel.isPinching());
    EXPECT_EQ(seen.began, 2);
}
