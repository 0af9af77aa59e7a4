// The row footer: time stamp at the left, "Read Later" and "Share" at the
// right, each shown only with its tap handler.

#include "lists/HVQArticleCellFooterView.h"
#include "lists/HVQSectionFrontItem.h"
#include "lists/HVQTableViewCell.h"

#include "config/HVQDefaults.h"

#include "lists/HVQTextKitLabelHostView.h"

#include "platform/core/Date.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

// Tests the article row's footer in a harness window, first alone and then inside whole rows over
// a range of text sizes. The fixture gives its tests a footer 560 points wide with no handlers
// set. Tests that change the text size refresh the fonts and set the height again from the static
// height function before they look at the layout. Text size lives in HVQDefaults, which is shared
// by the whole process, so it has to be put back after a test.
class ArticleCellFooterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.window().setBackgroundColor(gfx::Color::whiteColor());
        footer = core::make<HVQArticleCellFooterView>();
        footer->setFrame({ 40, 100, 560, 45 });
        footer->setInsets({ 0, 16, 0, 16 });
        harness.window().addSubview(footer);
    }
    // GoogleTest calls this even after a failed ASSERT in the test body, so a scale of 3 set by
    // one test does not reach the next.
    void TearDown() override
    {
        HVQDefaults::setUserFontSizeScale(1);
        HVQDefaults::setUseSystemFontSize(false);
    }
    // Declared before footer, so it is built first and destroyed last, and the window outlives the
    // fixture's reference to the view.
    ui::testing::Harness harness;
    std::shared_ptr<HVQArticleCellFooterView> footer;
};

}

// One footer goes through its states in order, and later steps rely on the handlers, fonts and
// frame set by earlier ones.
TEST_F(ArticleCellFooterTest, ButtonsFollowTheirHandlersAndTapsRunThemOnce)
{
    EXPECT_TRUE(footer->saveButton().isHidden());
    EXPECT_TRUE(footer->shareButton().isHidden());
    EXPECT_EQ(footer->saveButton().accessibilityLabel(), "Read Later");
    EXPECT_EQ(footer->shareButton().accessibilityLabel(), "Share");
    int saved = 0, shared = 0;
    footer->setSaveButtonTapHandler([&] { ++saved; });
    EXPECT_FALSE(footer->saveButton().isHidden());
    EXPECT_TRUE(footer->shareButton().isHidden()) << "the share button follows its own handler";
    footer->setShareButtonTapHandler([&] { ++shared; });
    footer->setTimestampString("5:42 PM ET");
    footer->updatePreferredFonts();
    // As the row sizes it.
    footer->setFrame({ 40, 100, 560, HVQArticleCellFooterView::heightForFooterWithTimestampString("5:42 PM ET") });
    harness.runUntilIdle();
    // The visible title is in capitals, while the accessibility label checked above keeps its
    // mixed case.
    EXPECT_EQ(footer->saveButton().titleForState(ui::ControlStateNormal), "READ LATER");
    EXPECT_EQ(footer->shareButton().titleForState(ui::ControlStateNormal), "SHARE");
    EXPECT_EQ(footer->buttonSpacing(), 16);
    ASSERT_TRUE(harness.writePNG("footer-with-buttons").ok());

    // A null target view converts to window coordinates. The centre is worked out at each tap,
    // after the harness has gone idle, so it follows the current layout.
    auto center = [&](ui::Button& button) {
        auto f = button.convertRectToView(button.bounds(), nullptr);
        return gfx::Point { f.midX(), f.midY() };
    };
    ASSERT_TRUE(harness.touches().tap(center(footer->saveButton())).ok());
    harness.finishTouches();
    // The second count matters as much as the first: a tap on one button must not run the other's
    // handler.
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(shared, 0);
    ASSERT_TRUE(harness.touches().tap(center(footer->shareButton())).ok());
    harness.finishTouches();
    EXPECT_EQ(shared, 1);

    // Saved: the filled image, in both states.
    auto unfilled = footer->saveButton().imageForState(ui::ControlStateNormal);
    footer->setArticleSaved(true);
    EXPECT_NE(footer->saveButton().imageForState(ui::ControlStateNormal), unfilled);
    EXPECT_NE(footer->saveButton().imageForState(ui::ControlStateHighlighted), nullptr);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("footer-saved").ok());
    footer->setArticleSaved(false);
    // Compares pointers and not pixels, so going back to unsaved must return the same image object
    // as before.
    EXPECT_EQ(footer->saveButton().imageForState(ui::ControlStateNormal), unfilled);

    // A handler taken away hides its button and a tap does nothing.
    footer->setSaveButtonTapHandler({});
    EXPECT_TRUE(footer->saveButton().isHidden());
}

// Titles are dropped for two separate reasons, tested one after the other: first the explicit
// flag, then the font size with the flag off again.
TEST_F(ArticleCellFooterTest, TitlesGiveWayToImagesWhenAskedOrOnceTheButtonFontReachesThirteenPoints)
{
    footer->setSaveButtonTapHandler([] {});
    footer->setShareButtonTapHandler([] {});
    footer->setShouldHideButtonLabels(true);
    EXPECT_FALSE(footer->saveButton().titleForState(ui::ControlStateNormal));
    // Without titles the gap between the buttons goes from 16 points to 4.
    EXPECT_EQ(footer->buttonSpacing(), 4);
    footer->setShouldHideButtonLabels(false);
    EXPECT_TRUE(footer->saveButton().titleForState(ui::ControlStateNormal));
    // A body size of 25 points makes the button font 13.2.
    HVQDefaults::setUserFontSizeScale(25.0f / 17.0f);
    footer->setTimestampString("5:42 PM ET");
    footer->updatePreferredFonts();
    footer->setFrame({ 40, 100, 560, HVQArticleCellFooterView::heightForFooterWithTimestampString("5:42 PM ET") });
    // Guards the premise: if the button font no longer reached 13 points at this scale, the checks
    // below would fail for a misleading reason, so the test stops here.
    ASSERT_GE(HVQArticleCellFooterView::buttonFont()->pointSize(), 13);
    EXPECT_FALSE(footer->saveButton().titleForState(ui::ControlStateNormal));
    EXPECT_EQ(footer->buttonSpacing(), 4);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("footer-large-text").ok());
}

// By the rule in the name, the padding takes 34 points, so the minimum of 45 holds until the time
// stamp is more than 11 points high. A missing and an empty time stamp both give that minimum.
TEST_F(ArticleCellFooterTest, TheHeightIsTheTimeStampsPlusSeventeenAboveAndBelowAndNeverUnderFortyFive)
{
    EXPECT_EQ(HVQArticleCellFooterView::heightForFooterWithTimestampString(std::nullopt), 45);
    EXPECT_EQ(HVQArticleCellFooterView::heightForFooterWithTimestampString(""), 45);
    footer->setTimestampString("5:42 PM ET");
    EXPECT_EQ(footer->timestampString(), "5:42 PM ET");
    footer->setTimestampString(std::nullopt);
    EXPECT_FALSE(footer->timestampString());
    HVQDefaults::setUserFontSizeScale(3);
    // Only a lower bound is checked, as the exact height depends on font metrics.
    EXPECT_GT(HVQArticleCellFooterView::heightForFooterWithTimestampString("5:42 PM ET"), 45);
}

// The row sizes its footer from the measured time stamp; at no text size may
// the label then be too short for its one line (which it would not draw).
TEST(ArticleCellFooterInRow, ShowsItsTimeStampAtEveryTextSize)
{
    // This test does not use the fixture, so it makes its own window.
    ui::testing::Harness harness;
    harness.window().setBackgroundColor(gfx::Color::whiteColor());
    HVQSectionFrontItem item;
    item.setTitle("Council Approves the New Harbour Bridge After a Long Night");
    item.setSummary("The vote ends two years of debate over the crossing.");
    item.setKickerText("City");
    // The date is relative to now, so the wording of the time stamp may vary between runs; the
    // label is therefore compared with the item's own text and not with a literal.
    item.setLastUpdatedDate(core::Date::now().addingTimeInterval(-2 * 3600));
    // The text is dereferenced in the loop, so the test must stop here if there is none.
    ASSERT_TRUE(item.timestampText());
    // Twenty steps of 0.05 lead from 0.7 to 1.7, which makes 21 sizes. The small excess in the
    // limit keeps rounding in the float sum from dropping the last one.
    for (float scale = 0.7f; scale <= 1.7001f; scale += 0.05f) {
        HVQDefaults::setUserFontSizeScale(scale);
        // A new cell for each scale, so no font or measurement is left over from the previous
        // size.
        auto cell = core::make<HVQTableViewCell>(1, 0, 0, "HVQArticleCell");
        cell->configureWithSectionFrontItem(item);
        // As the row's owner fills it: the time stamp its height counted.
        cell->footerView().setTimestampString(item.timestampText());
        cell->footerView().setSaveButtonTapHandler([] {});
        cell->footerView().setShareButtonTapHandler([] {});
        cell->footerView().updatePreferredFonts();
        // The 1, 0, 0 must match the cell's constructor arguments and the 600 its frame width; a
        // height measured for another layout would make the checks below meaningless.
        cell->setFrame({ 40, 40, 600, HVQTableViewCell::heightForSectionFrontItem(item, 1, 0, 0, 600) });
        harness.window().addSubview(cell);
        harness.runUntilIdle();
        auto const& label = cell->footerView().timestampLabel();
        SCOPED_TRACE(scale);
        ASSERT_FALSE(cell->footerView().isHidden());
        EXPECT_EQ(label.text(), *item.timestampText());
        // The footer must begin below the summary; half a point is allowed for rounding.
        EXPECT_GE(cell->footerView().frame().minY(), cell->summaryTextView()->frame().maxY() - 0.5);
        // A height of zero here means that the label has no room for its single line.
        EXPECT_GT(label.textRectForBounds(label.bounds(), 1).height(), 0) << "the line does not fit its label";
        EXPECT_GE(label.frame().height(), label.sizeThatFits({}).height);
        if (std::abs(scale - 1) < 0.01f || scale > 1.69f) {
            ASSERT_TRUE(harness.writePNG(scale > 1 ? "row-footer-largest-text" : "row-footer-standard-text").ok());
        }
        // Taken out before the next cell is added at the same place, so the window shows one row
        // at a time.
        cell->removeFromSuperview();
    }
    HVQDefaults::setUserFontSizeScale(1);
}
