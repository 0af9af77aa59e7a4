#include "settings/HVQAppRatingPromo.h"
#include "settings/HVQInstructionalTapView.h"
#include "settings/HVQSettingsTableViewController.h"
#include "settings/HVQSupportEmailController.h"

#include "platform/core/Make.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

TEST(SettingsServices, RatingPromptAsksThenActsAndTapIndicatorGoes)
{
    ui::testing::Harness harness;
    harness.window().setBackgroundColor(gfx::Color::whiteColor());
    auto cell = core::make<HVQAppRatingPromoSectionFrontCell>(
        gfx::Rect { 100, 100, 600, HVQAppRatingPromoSectionFrontCell::minimumHeight() });
    std::vector<std::string> calls;
    cell->setUserChoiceBlock([&](bool yes) { calls.push_back(yes ? "liked" : "disliked"); });
    cell->setTakeActionBlock([&](bool rate) { calls.push_back(rate ? "rate" : "feedback"); });
    cell->setDismissBlock([&] { calls.push_back("dismiss"); });
    harness.window().addSubview(cell);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("rating-prompt"));
    cell->negativeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(cell->questionLabel()->text(), "Would you tell us how to do better?");
    cell->positiveButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(calls, (std::vector<std::string> { "disliked", "feedback", "dismiss" }));

    auto promo = std::make_shared<HVQAppRatingPromo>(4);
    std::shared_ptr<HVQModelObject> item = promo;
    EXPECT_EQ(std::dynamic_pointer_cast<HVQAppRatingPromo>(item)->position(), 4);

    HVQSupportEmailController mail;
    mail.sendSupportEmailWithTitle("Feedback");
    EXPECT_EQ(mail.lastTitle(), "Feedback");
    EXPECT_EQ(HVQSettingsTableViewController().title(), "Settings");

    bool finished = false;
    auto tap = HVQInstructionalTapView::showAtPoint({ 10, 10 }, *cell, [&] { finished = true; });
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->center(), (gfx::Point { 110, 110 }));
    harness.runUntil([&] { return finished; });
    EXPECT_FALSE(tap->superview());
}
