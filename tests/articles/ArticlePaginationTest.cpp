/*
 * Pins down the page arithmetic for article text: which lines end in a page's bottom margin band,
 * how many pages a text needs, and which page a point or scroll offset belongs to. The functions
 * take plain numbers, so no view is created. The cases sit on the boundaries, where a changed
 * comparison or rounding shows first.
 */
#include "articles/HVQArticlePagination.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace HVQArticlePagination;

Geometry pageOf1024()
{
    // The text view fills the page; the content inset is the status bar's.
    return { .pageHeight = 1024,
        .pageWidth = 768,
        .textViewHeight = 1024,
        .contentInsetTop = 20,
        .textContainerInsetTop = 0,
        .statusBarHeight = 20 };
}

gfx::Rect lineEndingAt(double maxY) { return { 0, maxY - 20, 600, 20 }; }

TEST(ArticlePaginationTest, MarginBandOfAPage)
{
    auto const g = pageOf1024();
    struct Case {
        double lineEnd;
        bool inMargin;
    };
    // The band starts 944 into a page, so 943.9 is still clear of it. Positions repeat per page:
    // 3048 is 1000 into the third page and counts as inside.
    Case const cases[] = {
        { 940, false },
        { 943.9, false },
        { 944, true },
        { 950, true },
        { 1023, true },
        { 1030, false }, // on the second page, 6 into it
        { 1024 + 944, true },
        { 2 * 1024 + 1000, true },
    };
    for (auto const& c : cases)
        EXPECT_EQ(rectIsWithinMargin(lineEndingAt(c.lineEnd), g), c.inMargin) << c.lineEnd;
    EXPECT_EQ(HVQiPadArticlePageBreakSpacing, 140);
}

TEST(ArticlePaginationTest, MarginBandMovesUpByTheTextContainersTopInset)
{
    auto g = pageOf1024();
    g.textContainerInsetTop = 300;
    // An inset of 300 moves the band's start from 944 to 644, so 700 is inside and 640 is just
    // clear.
    EXPECT_TRUE(rectIsWithinMargin(lineEndingAt(700), g));
    EXPECT_FALSE(rectIsWithinMargin(lineEndingAt(640), g));
}

TEST(ArticlePaginationTest, BeforeTheFirstLayoutNothingDividesByZero)
{
    Geometry empty;
    EXPECT_FALSE(rectIsWithinMargin(lineEndingAt(950), empty));
    EXPECT_EQ(pageCountForText(5000, 0, {}), 1);
    EXPECT_EQ(pageCountForText(5000, -3, {}), 1);
    // NaN fails ordered comparisons and has no defined conversion to an integer, so it must end as
    // one page as well.
    EXPECT_EQ(pageCountForText(std::numeric_limits<double>::quiet_NaN(), 1024, {}), 1);
    EXPECT_EQ(pageIndexForOffset(500, 0), 0);
    // Plain division would give index 5000 here; so tiny a height counts as no layout yet.
    EXPECT_EQ(pageIndexForOffset(500, 0.1), 0);
}

TEST(ArticlePaginationTest, PageCountLeavesNoBlankLastPage)
{
    auto never = [](long) { return false; };
    // The callback gets a zero-based index, so page 3 is the fourth page.
    auto onlyFourthBlank = [](long page) { return page == 3; };
    EXPECT_EQ(pageCountForText(0, 1024, never), 1);
    EXPECT_EQ(pageCountForText(1000, 1024, never), 1);
    EXPECT_EQ(pageCountForText(3 * 1024 - 1, 1024, never), 3);
    EXPECT_EQ(pageCountForText(3 * 1024, 1024, onlyFourthBlank), 3); // ends exactly on the boundary
    EXPECT_EQ(pageCountForText(3 * 1024 + 50, 1024, onlyFourthBlank), 3); // only white space hangs over
    EXPECT_EQ(pageCountForText(3 * 1024 + 50, 1024, never), 4);
}

TEST(ArticlePaginationTest, PagesAndOffsets)
{
    EXPECT_TRUE(pointIsOnPage({ 10, 0 }, 0, 1024, 768));
    // Pages are half-open: y 1024 belongs to page 1, and x 768 is already past the right edge.
    EXPECT_FALSE(pointIsOnPage({ 10, 1024 }, 0, 1024, 768));
    EXPECT_TRUE(pointIsOnPage({ 10, 1024 }, 1, 1024, 768));
    EXPECT_FALSE(pointIsOnPage({ 768, 1100 }, 1, 1024, 768));
    EXPECT_EQ(pageIndexForOffset(0, 1024), 0);
    EXPECT_EQ(pageIndexForOffset(2048, 1024), 2);
    EXPECT_EQ(pageIndexForOffset(2049, 1024), 3); // rounded up
}

}
