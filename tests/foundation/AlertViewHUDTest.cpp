/*
 * Displays the shared progress HUD through the static functions of HVQAlertView, then reads back
 * its mode, texts and visibility while a test harness supplies the window and moves the clock.
 * Completion notices go away by themselves after a while, whereas activity and deep link HUDs stay
 * until their hide function is called. Both tests hold on to the object that sharedHUD() returns,
 * so what they check after a later call is the state of that same HUD.
 */
#include "foundation/HVQAlertView.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/ImageContext.h"
#include "platform/sdk/ProgressHUD.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

TEST(AlertViewHUD, CompletionNoticesPutShortMessagesInTheTitleAndStayAtLeastTheirTime)
{
    ui::testing::Harness h;
    h.window().setBackgroundColor(gfx::Color::white(0.9));
    struct Case {
        std::string message;
        bool image;
        std::string title;
        std::string details;
        sdk::ProgressHUDMode mode;
    };
    // Short texts go to the title and leave the details empty; the others do the reverse.
    // "Two\nlines" has only 9 characters, so it is the line break and not the length that sends it
    // to the details.
    std::vector<Case> cases {
        { "Saved", false, "Saved", "", sdk::ProgressHUDMode::Text },
        // 21 characters is no longer short.
        { "Saved for later today", false, "", "Saved for later today", sdk::ProgressHUDMode::Text },
        { "Two\nlines", false, "", "Two\nlines", sdk::ProgressHUDMode::Text },
        { "Sent", true, "Sent", "", sdk::ProgressHUDMode::CustomView },
    };
    for (auto const& c : cases) {
        std::shared_ptr<gfx::Image const> image;
        // Without an image the pointer stays null and the HUD is expected in Text mode with no
        // custom view.
        if (c.image) {
            gfx::ImageContext context({ 37, 37 }, false, 2);
            context.canvas().fill(gfx::Rect { 0, 0, 37, 37 }, gfx::Color::whiteColor());
            image = context.image();
        }
        HVQAlertView::displayCompletedWithMessage(c.message, image);
        auto hud = HVQAlertView::sharedHUD();
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->window(), &h.window());
        EXPECT_TRUE(hud->isShowing());
        EXPECT_EQ(hud->mode(), c.mode) << c.message;
        EXPECT_EQ(hud->labelText(), c.title) << c.message;
        EXPECT_EQ(hud->detailsLabelText(), c.details) << c.message;
        EXPECT_EQ(hud->customView() != nullptr, c.image);
        if (c.image) {
            ASSERT_TRUE(h.writePNG("completed-with-image"));
        }
        // The two steps bracket the hiding: still up at 2.2 s, gone by 2.7 s.
        h.advance(2.2);
        EXPECT_FALSE(hud->isHidden()) << "up for at least 2.3 s";
        h.advance(0.5);
        EXPECT_TRUE(hud->isHidden()) << c.message;
    }
}

TEST(AlertViewHUD, ActivityAndDeepLinkHUDsSpinUntilHidden)
{
    ui::testing::Harness h;
    HVQAlertView::displayActivityHUD(std::string("Loading"));
    auto hud = HVQAlertView::sharedHUD();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->mode(), sdk::ProgressHUDMode::Indeterminate);
    EXPECT_EQ(hud->label().text(), "Loading");
    h.runUntilIdle();
    auto box = hud->boxFrame();
    EXPECT_NEAR(box.midX(), 512, 1);
    EXPECT_NEAR(box.midY(), 384, 1);
    ASSERT_TRUE(h.writePNG("activity"));
    h.advance(60);
    EXPECT_FALSE(hud->isHidden()) << "no time limit";
    // The length of the animator's history serves as a fade detector: it must grow across
    // hideActivityHUD() and stay equal across hideDeepLinkLoadingHUD().
    auto fades = ui::Animator::shared().history().size();
    HVQAlertView::hideActivityHUD();
    h.runUntilIdle();
    EXPECT_TRUE(hud->isHidden());
    EXPECT_GT(ui::Animator::shared().history().size(), fades) << "hidden with a fade";

    HVQAlertView::displayDeeplinkLoadingHUD("Opening the article");
    EXPECT_EQ(HVQAlertView::sharedHUD(), hud) << "one shared HUD";
    EXPECT_EQ(hud->labelText(), "Opening the article");
    EXPECT_FALSE(hud->isHidden());
    fades = ui::Animator::shared().history().size();
    HVQAlertView::hideDeepLinkLoadingHUD();
    // There is no runUntilIdle() before this check, so the hide has to be complete when the call
    // returns.
    EXPECT_TRUE(hud->isHidden()) << "at once, without a fade";
    EXPECT_EQ(ui::Animator::shared().history().size(), fades);
}
