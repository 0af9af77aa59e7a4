/*
 * Checks that a full-bleed media view drops the insets it is given, both when it is configured and
 * when its size is computed. The media view it creates must then fill its bounds exactly.
 */
#include "fronts/HVQReusableFullBleedMediaView.h"

#include "media/HVQMediaView.h"
#include "model/HVQImage.h"

#include "platform/core/Make.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

TEST(FullBleedMediaView, ShowsItsMediaEdgeToEdgeWhateverInsetsItIsGiven)
{
    ui::testing::Harness harness;
    auto view = core::make<HVQReusableFullBleedMediaView>(gfx::Rect { { 0, 0 }, { 1024, 400 } });
    view->setInsets({ 16, 16, 16, 16 });
    EXPECT_EQ(view->insets(), (gfx::EdgeInsets {}));
    EXPECT_EQ(view->mediaViewContext(), 8);
    EXPECT_EQ(HVQReusableFullBleedMediaView::edgeInsets(), (gfx::EdgeInsets {}));

    auto image = std::make_shared<HVQImage>();
    image->setWidth(2048);
    image->setHeight(1024);
    image->setUrl("http://127.0.0.1/images/cover.jpg");
    auto size = HVQReusableFullBleedMediaView::sizeWithMedia(*image, { 16, 16, 16, 16 }, 1024);
    // The size for insets of 16 must equal the size for none at the same width of 1024, so
    // measuring and drawing agree.
    EXPECT_EQ(size, HVQReusableFullBleedMediaView::sizeWithMedia(*image, {}, 1024));
    view->configureMediaViewWithMultimedia(image);
    ASSERT_NE(view->mediaView(), nullptr);
    EXPECT_EQ(view->mediaView()->frame(), view->bounds());
}
