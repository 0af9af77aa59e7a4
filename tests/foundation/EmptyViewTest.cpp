/*
 * Lays out an empty view with a title and a longer detail text in a test window, then checks from
 * the label frames that the two are stacked and centred as one block.
 */
#include "foundation/HVQEmptyView.h"

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

TEST(EmptyView, CentresItsTitleAndDetailTogether)
{
    ui::testing::Harness h;
    h.window().setBackgroundColor(gfx::Color::whiteColor());
    auto empty = core::make<HVQEmptyView>(gfx::Rect { 112, 84, 800, 600 });
    empty->titleLabel()->setFont(text::Font::boldSystemFont(22));
    empty->titleLabel()->setText("No Saved Articles");
    empty->detailTextLabel()->setFont(text::Font::systemFont(15));
    empty->detailTextLabel()->setText("Articles you save appear here, ready to read later even without a connection.");
    empty->setBackgroundColor(gfx::Color::white(0.97));
    h.window().addSubview(empty);
    h.runUntilIdle();
    // Label frames are in the view's own coordinates, so the centre is 800 / 2 = 400 across and
    // 600 / 2 = 300 down, without the view's offset of 112 and 84.
    auto title = empty->titleLabel()->frame();
    auto detail = empty->detailTextLabel()->frame();
    EXPECT_GT(title.height(), 0);
    EXPECT_EQ(detail.minY(), title.maxY() + 8);
    EXPECT_NEAR((title.minY() + detail.maxY()) / 2, 300, 0.5); // centred in the view
    EXPECT_EQ(title.midX(), 400);
    ASSERT_TRUE(h.writePNG("empty-view"));
}
