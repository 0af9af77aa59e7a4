/*
 * Shows two toasts in a row and follows the second until it has gone, with the harness moving time
 * on. The second toast takes the first one off its superview and becomes the current one.
 */
#include "foundation/HVQHUD.h"

#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

TEST(HUD, ShowsOneToastAtItsPlaceFadesInAndGoes)
{
    ui::testing::Harness h;
    h.window().setBackgroundColor(gfx::Color::white(0.9));
    auto first = HVQHUD::showWithMessage("Saved", 0);
    ASSERT_TRUE(first);
    auto second = HVQHUD::showWithMessage("Saved for later reading", 2);
    EXPECT_EQ(first->superview(), nullptr); // replaced
    EXPECT_EQ(HVQHUD::current(), second);
    EXPECT_EQ(h.textOf(*second->messageLabel()), "Saved for later reading");
    EXPECT_EQ(second->alpha(), 1); // the model value, at once
    auto const& fadeIn = ui::Animator::shared().history().back();
    EXPECT_EQ(fadeIn.duration, 0.3);
    EXPECT_EQ(fadeIn.delay, 0.3);
    auto frame = h.frameInWindow(*second);
    EXPECT_NEAR(frame.midX(), 512, 0.5);
    EXPECT_NEAR(frame.maxY(), 768 - 40, 0.5);
    ASSERT_TRUE(h.writePNG("toast"));
    // The second toast was shown with 2: after one second it is still in its window, and at three
    // seconds in total it has left its superview and current() is null again.
    h.advance(1);
    EXPECT_TRUE(second->window());
    h.advance(2);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(HVQHUD::current(), nullptr);
}
