/*
 * Works out page positions for the paginated article text with plain arithmetic and no stored
 * state. Rectangle tests include the top and left edges but leave out the bottom and right, so a
 * point on the boundary between two pages belongs to the later one alone.
 */
#include "articles/HVQArticlePagination.h"

#include <cmath>
#include <cstdint>

namespace HVQArticlePagination {

namespace {

    bool halfOpenContains(gfx::Rect rect, gfx::Point point)
    {
        return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY();
    }

}

bool rectIsWithinMargin(gfx::Rect fragment, Geometry const& g)
{
    auto const m = static_cast<std::int64_t>(fragment.maxY());
    auto const t = static_cast<std::int64_t>(g.textViewHeight);
    std::int64_t const page = t == 0 ? 0 : m / t;
    // Brings the fragment's bottom into its page's coordinates. With both heights 1000, no insets
    // and maxY 2950, page is 2 and y is 950, inside the band from 920 to 1060.
    double const y
        = static_cast<double>(m) - static_cast<double>(page) * g.pageHeight + g.contentInsetTop - g.statusBarHeight;
    gfx::Rect const band { 0, g.pageHeight - HVQiPadArticlePageBottomMargin - g.textContainerInsetTop, g.pageWidth,
        HVQiPadArticlePageBottomMargin + HVQiPadArticlePageMarginOverrun };
    return halfOpenContains(band, { g.pageWidth / 2, y });
}

long pageCountForText(double contentViewMaxY, double pageHeight, std::function<bool(long)> const& pageIsBlank)
{
    if (!(pageHeight > 0) || !std::isfinite(contentViewMaxY) || contentViewMaxY < 0)
        return 1;
    // An end at 2500 with pages of 1000 gives n = 2, so three pages, or two if page 2 is blank.
    auto n = static_cast<long>(contentViewMaxY / pageHeight);
    if (n >= 1 && pageIsBlank && pageIsBlank(n))
        --n;
    return n + 1;
}

bool pointIsOnPage(gfx::Point point, long page, double pageHeight, double pageWidth)
{
    gfx::Rect const rect { 0, static_cast<double>(page + 1) * pageHeight - pageHeight, pageWidth, pageHeight };
    return halfOpenContains(rect, point);
}

long pageIndexForOffset(double offset, double pageLength)
{
    if (!(pageLength > 0.1))
        return 0;
    return static_cast<long>(std::ceil(offset / pageLength));
}

}
