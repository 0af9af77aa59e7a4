/*
 * Checks how the summary view lets an upper and a lower text flow around one thumbnail, and that
 * its static measurement matches what the view lays out. The tests set up a view, draw it off
 * screen and then read the exclusion paths from its text containers. Those paths are in each
 * container's own coordinates, so one thumbnail gives a different rectangle for each text.
 */
#include "FrontsTestSupport.h"

#include "fronts/HVQThumbnailSummaryView.h"

#include "text/HVQBrandFonts.h"

#include "platform/gfx/ImageContext.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"

#include <cmath>

using fronts_test::FrontsTest;

namespace {

class ThumbnailSummaryViewTest : public FrontsTest {
protected:
    // words(3) gives "word0 word1 word2". The font is set explicitly, so the measured and the
    // drawn text share the same metrics.
    static text::AttributedString words(int count, double size = 15)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i ? " " : "") + std::string("word") + std::to_string(i);
        return text::AttributedString(text, { { std::string(text::attr::Font), orvaneRegularFontOfSize(size) } });
    }
    // Returns the bounds of the first exclusion path. A null container and one without paths both
    // give the zero rectangle.
    static gfx::Rect exclusionOf(text::TextContainer const* container)
    {
        if (!container || container->exclusionPaths().empty())
            return gfx::Rect::zero();
        return container->exclusionPaths().front().bounds();
    }
    // Calls drawRect directly on an image of the view's size, so no window is needed.
    static void draw(HVQThumbnailSummaryView& view)
    {
        gfx::ImageContext context(view.bounds().size, false, 1);
        view.drawRect(view.bounds(), context.canvas());
    }
};

}

// The worked example: width 300, insets (0, 10, 0, 10), thumbnail 100 x 70.
TEST_F(ThumbnailSummaryViewTest, ThumbnailFramesAndExclusionsOfTheWorkedExample)
{
    struct Case {
        double separation;
        gfx::Size thumbnail;
        gfx::Rect frame;
        gfx::Rect upperExclusion;
    };
    // First case: the frame's x is 300 - 10 - 100 = 190 and its y is 13 + 6 = 19. The exclusion
    // starts 20 points further left, at 190 - 10 - 20 = 160 in the container, and is 100 + 20 =
    // 120 wide and 70 + 13 = 83 high. The separation moves the frame but not the upper exclusion,
    // as the second case shows. A thumbnail with no height counts as none.
    for (auto const& c : {
             Case { 6, { 100, 70 }, { 190, 19, 100, 70 }, { 160, 0, 120, 83 } },
             Case { 0, { 100, 70 }, { 190, 13, 100, 70 }, { 160, 0, 120, 83 } },
             Case { 6, { 75, 75 }, { 215, 19, 75, 75 }, { 185, 0, 95, 88 } },
             Case { 6, { 100, 0 }, gfx::Rect::zero(), gfx::Rect::zero() },
         }) {
        HVQThumbnailSummaryView view({ 0, 0, 300, 400 });
        view.setInsets({ 0, 10, 0, 10 });
        view.setThumbnailSize(c.thumbnail);
        view.setTopBottomSeparation(c.separation);
        view.setUpperAttributedString(words(12));
        view.setLowerAttributedString(words(40));
        EXPECT_EQ(view.thumbnailFrame(), c.frame);
        draw(view);
        EXPECT_EQ(view.upperTextContainer()->size().width, 280);
        EXPECT_EQ(exclusionOf(view.upperTextContainer()), c.upperExclusion);
        double upper = view.rectUsedByUpperTextContainer().height();
        // The lower container begins where the upper text ends, so the same rectangle moves up by
        // that height. With an upper text 40 high the first case gives y -40, which leaves 43 of
        // the 83 points beside the lower text.
        gfx::Rect lower = c.upperExclusion.isEmpty()
            ? gfx::Rect::zero()
            : gfx::Rect { c.upperExclusion.minX(), -upper, c.upperExclusion.width(), c.upperExclusion.height() };
        EXPECT_EQ(exclusionOf(view.lowerTextContainer()), lower);
    }
}

TEST_F(ThumbnailSummaryViewTest, MeasuredHeightCoversBothColumns)
{
    gfx::EdgeInsets insets { 19, 0, 0, 16 };
    auto upper = words(6);
    auto lower = words(30, 13);
    auto withThumbnail = HVQThumbnailSummaryView::sizeWithUpperString(upper, lower, insets, { 75, 75 }, 320);
    EXPECT_EQ(withThumbnail.width, 320);
    EXPECT_EQ(withThumbnail.height, std::ceil(withThumbnail.height));

    // The view drawn at the measured size puts the lower text's last line
    // within it, at the height the measurement gives the text column.
    HVQThumbnailSummaryView view({ 0, 0, 320, withThumbnail.height });
    view.setInsets(insets);
    view.setThumbnailSize({ 75, 75 });
    // The measurement takes no separation argument and the sum below counts 6, so the view must be
    // given 6 to match.
    view.setTopBottomSeparation(6);
    view.setUpperAttributedString(upper);
    view.setLowerAttributedString(lower);
    draw(view);
    double hu = view.rectUsedByUpperTextContainer().height();
    auto* lowerContainer = view.lowerTextContainer();
    ASSERT_TRUE(lowerContainer);
    double hl = view.lowerLayoutManager()->usedRectForTextContainer(*lowerContainer).height();
    double textColumn = insets.top + hu + 6 + hl + insets.bottom;
    double thumbnailColumn = insets.top + hu + 13 + 75 + insets.bottom;
    // The taller column wins. With upper text 40 high and lower text 60, the text column is 19 +
    // 40 + 6 + 60 + 0 = 125 and the thumbnail column 19 + 40 + 13 + 75 + 0 = 147, so the height is
    // 147.
    EXPECT_EQ(withThumbnail.height, std::ceil(std::max(textColumn, thumbnailColumn)));

    // No thumbnail: the thumbnail column still counts its 13-point inset.
    auto shortText = HVQThumbnailSummaryView::sizeWithUpperString(words(1), text::AttributedString(), insets, {}, 320);
    HVQThumbnailSummaryView plain({ 0, 0, 320, 300 });
    plain.setInsets(insets);
    plain.setUpperAttributedString(words(1));
    EXPECT_EQ(plain.thumbnailFrame(), gfx::Rect::zero());
    double single = plain.rectUsedByUpperTextContainer().height();
    EXPECT_EQ(shortText.height, std::ceil(insets.top + single + 13 + insets.bottom));
    draw(plain);
    EXPECT_TRUE(plain.upperTextContainer()->exclusionPaths().empty());
}

TEST_F(ThumbnailSummaryViewTest, EmptyStringsMakeNoContainers)
{
    HVQThumbnailSummaryView view({ 0, 0, 300, 200 });
    view.setUpperAttributedString(text::AttributedString());
    // The two halves treat an empty string differently: the upper one keeps neither string nor
    // layout manager, while the lower one still has a layout manager, only without a container.
    EXPECT_FALSE(view.upperAttributedString());
    EXPECT_FALSE(view.upperLayoutManager());
    EXPECT_EQ(view.rectUsedByUpperTextContainer(), gfx::Rect::zero());
    view.setLowerAttributedString(text::AttributedString());
    ASSERT_TRUE(view.lowerLayoutManager());
    EXPECT_EQ(view.lowerTextContainer(), nullptr);
    draw(view);
    // Drawing must not add a container for the empty text either.
    EXPECT_TRUE(view.lowerLayoutManager()->textContainers().empty());
}
