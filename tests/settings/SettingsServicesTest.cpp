/*
 * Drives the rating prompt cell, the promo item, the settings title and the tap indicator in one
 * harness window. The prompt's three blocks append to one list of strings, so a single comparison
 * checks both which blocks ran and in what order. The cell then stays in the window as the view
 * the tap indicator is placed in, so the later steps rely on the earlier ones.
 */
#include "settings/HVQAppRatingPromo.h"
#include "settings/HVQInstructionalTapView.h"
#include "settings/HVQSettingsTableViewController.h"

#include "platform/core/Make.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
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
    cell->setDismissBlock([&](bool answered) { calls.push_back(answered ? "dismiss answered" : "dismiss"); });
    harness.window().addSubview(cell);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("rating-prompt"));
    auto card = cell->appRatingPromoView();
    EXPECT_EQ(card->messageLabel()->text(), "Do you like the Hovaquin app?");
    // Pressed before any answer, this must pass false to the dismiss block and record "dismiss";
    // the same press after the answer records "dismiss answered".
    card->dismissButtonPressed();
    // "No": the heading and the link of the feedback mail.
    card->responseSegmentedControl()->setSelectedSegmentIndex(0);
    // The list compared below holds "disliked" once, so setting the index and this call must
    // together report the choice a single time.
    card->responseSegmentedControlValueChanged();
    harness.runUntilIdle();
    EXPECT_EQ(card->answer(), HVQAppRatingPromoView::No);
    EXPECT_EQ(card->helpUsTitleLabel()->text(), "Thank you.");
    EXPECT_EQ(card->helpUsOutButton()->attributedTitleForState(ui::ControlStateNormal)->utf8(),
        "Tell us how we could improve.");
    // These alphas are compared exactly, so they are read after runUntilIdle has let the change
    // settle.
    EXPECT_EQ(card->messageLabel()->alpha(), 0);
    EXPECT_EQ(card->helpUsOutButton()->alpha(), 1);
    ASSERT_TRUE(harness.writePNG("rating-prompt-answered"));
    card->helpUsOutButtonPressed();
    card->dismissButtonPressed();
    EXPECT_EQ(calls, (std::vector<std::string> { "dismiss", "disliked", "feedback", "dismiss answered" }));

    auto promo = std::make_shared<HVQAppRatingPromo>(4);
    // Held through the base pointer, so the cast back succeeds only if the promo really is an
    // HVQModelObject with a virtual table.
    std::shared_ptr<HVQModelObject> item = promo;
    EXPECT_EQ(std::dynamic_pointer_cast<HVQAppRatingPromo>(item)->position(), 4);

    EXPECT_EQ(HVQSettingsTableViewController().title(), "Settings");

    // The tap ends transparent but still in the window, handed to the completion.
    std::shared_ptr<ui::View> finished;
    auto tap = HVQInstructionalTapView::showAtPoint(
        { 10, 10 }, cell.get(), [&](std::shared_ptr<ui::View> view, bool success) {
            if (success)
                finished = view;
        });
    ASSERT_TRUE(tap);
    // The point is given in the cell's coordinates: the cell's origin (100, 100) plus (10, 10)
    // gives (110, 110).
    EXPECT_EQ(tap->center(), (gfx::Point { 110, 110 }));
    EXPECT_EQ(tap->bounds().size, (gfx::Size { 32, 32 }));
    // The completion stores the view only on success, so this wait cannot be met by a failed run.
    harness.runUntil([&] { return finished != nullptr; });
    EXPECT_EQ(finished, tap);
    EXPECT_TRUE(tap->superview());
    EXPECT_EQ(tap->alpha(), 0);

    // A transparent indicator fades in, then glides; a text nothing shows gives null and false.
    std::optional<bool> moved;
    tap->moveToPoint({ 300, 200 }, nullptr, 0.5, 0, [&](std::shared_ptr<ui::View>, bool success) { moved = success; });
    // The optional separates "not called yet" from "called with false", so the wait ends on either
    // result.
    harness.runUntil([&] { return moved.has_value(); });
    EXPECT_TRUE(*moved);
    EXPECT_EQ(tap->center(), (gfx::Point { 300, 200 }));
    EXPECT_EQ(tap->alpha(), 0.5);
    std::optional<bool> found;
    std::shared_ptr<ui::View> target;
    tap->moveToViewWithAccessibilityText("No such text", "", 0.2, 1, [&](std::shared_ptr<ui::View> view, bool success) {
        found = success;
        target = view;
    });
    harness.runUntil([&] { return found.has_value(); });
    EXPECT_FALSE(*found);
    EXPECT_FALSE(target);
}
