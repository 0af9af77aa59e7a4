// The article bars' save button: its artwork per state, its 35 x 39 button
// in a 39 x 36 container, and a tap that reaches the owner's action.

#include "saved/HVQSavedForLaterBarButtonItem.h"

#include "foundation/HVQNamedImages.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

TEST(SavedForLaterButton, ShowsTheArtworkOfItsStateAndFlipsOnToggle)
{
    ui::testing::Harness harness;
    auto saved = HVQSavedForLaterBarButtonItem::imageForState(true);
    auto notSaved = HVQSavedForLaterBarButtonItem::imageForState(false);
    ASSERT_TRUE(saved && notSaved);
    // If both states gave the same image, the checks of the button below would prove nothing.
    EXPECT_NE(saved, notSaved);
    EXPECT_EQ(saved->size(), HVQNamedImages::imageNamed(HVQSavedForLaterBarButtonItem::savedImageName)->size());

    auto item = core::make<HVQSavedForLaterBarButtonItem>(true, ui::BarButtonItem::Action {});
    EXPECT_TRUE(item->isSaved());
    EXPECT_EQ(item->savedForLaterButton()->imageForState(ui::ControlStateNormal), saved);
    // Toggling changes the state and the button's image together. The second toggle shows that the
    // way back works too and that the first image returns.
    item->toggleButtonState();
    EXPECT_FALSE(item->isSaved());
    EXPECT_EQ(item->savedForLaterButton()->imageForState(ui::ControlStateNormal), notSaved);
    item->toggleButtonState();
    EXPECT_TRUE(item->isSaved());
    EXPECT_EQ(item->savedForLaterButton()->imageForState(ui::ControlStateNormal), saved);
}

TEST(SavedForLaterButton, ItsButtonIsFifteenLargerThanTheArtworkInAContainerFourWiderAndThreeLower)
{
    ui::testing::Harness harness;
    auto image = HVQSavedForLaterBarButtonItem::imageForState(false);
    // The sizes below are derived from this one, so the test stops here if the artwork has another
    // size.
    ASSERT_EQ(image->size(), (gfx::Size { 20, 24 }));
    auto item = core::make<HVQSavedForLaterBarButtonItem>(false, ui::BarButtonItem::Action {});
    auto const& button = item->savedForLaterButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->buttonType(), ui::ButtonType::System);
    // 20 + 15 = 35 wide and 24 + 15 = 39 high.
    EXPECT_EQ(button->frame(), (gfx::Rect { 0, 0, 35, 39 }));
    // With 12 on the left and -8 on the right, the content area is 35 - 12 + 8 = 31 wide and runs
    // from x 12 to 43, which is 8 past the button's right edge.
    EXPECT_EQ(button->contentEdgeInsets(), (gfx::EdgeInsets { 0, 12, 0, -8 }));
    auto const& container = item->customView();
    ASSERT_TRUE(container);
    // 35 + 4 = 39 wide and 39 - 3 = 36 high, so the button reaches 3 points below its container.
    EXPECT_EQ(container->frame(), (gfx::Rect { 0, 0, 39, 36 }));
    ASSERT_EQ(container->subviews().size(), 1u);
    EXPECT_EQ(container->subviews().front().get(), button.get());
}

TEST(SavedForLaterButton, ATapInTheBarRunsTheOwnersActionWithTheItem)
{
    ui::testing::Harness harness;
    harness.window().setBackgroundColor(gfx::Color::whiteColor());
    int taps = 0;
    // Kept so that the test can check that the action gets the item itself, not the button inside
    // it.
    ui::BarButtonItem* tapped = nullptr;
    auto item = core::make<HVQSavedForLaterBarButtonItem>(false, [&](ui::BarButtonItem& sender) {
        ++taps;
        tapped = &sender;
        // What the owners do once the save went through.
        static_cast<HVQSavedForLaterBarButtonItem&>(sender).toggleButtonState();
    });
    auto bar = core::make<ui::NavigationBar>();
    bar->setFrame({ 0, 20, 1024, ui::NavigationBar::Height });
    auto navigation = std::make_shared<ui::NavigationItem>();
    navigation->setTitle("Business");
    navigation->setRightBarButtonItems({ item });
    bar->setItems({ navigation }, false);
    harness.window().addSubview(bar);
    // The bar has to be in the window and laid out before the button's place can be measured for
    // the tap.
    harness.runUntilIdle();
    ASSERT_TRUE(item->savedForLaterButton()->window()) << "the bar shows the item's button";
    ASSERT_TRUE(harness.writePNG("save-button-not-saved").ok());

    // Converting to a null view gives window coordinates, which is where the touch is placed; the
    // button's own bounds would start at 0, 0.
    auto frame = item->savedForLaterButton()->convertRectToView(item->savedForLaterButton()->bounds(), nullptr);
    ASSERT_TRUE(harness.touches().tap({ frame.midX(), frame.midY() }).ok());
    harness.finishTouches();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tapped, item.get());
    // The action above flipped the state; a tap whose action does nothing would not show the
    // article as saved.
    EXPECT_TRUE(item->isSaved());
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("save-button-saved").ok());

    // A disabled item takes no taps.
    item->setEnabled(false);
    // The item has not moved, so the same point still hits it. The touch itself succeeds, but the
    // action does not run and the count stays at 1.
    ASSERT_TRUE(harness.touches().tap({ frame.midX(), frame.midY() }).ok());
    harness.finishTouches();
    EXPECT_EQ(taps, 1);
}
