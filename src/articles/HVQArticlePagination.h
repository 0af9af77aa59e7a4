#pragma once

#include "platform/gfx/Geometry.h"

#include <cstddef>
#include <functional>

inline constexpr double HVQiPadArticlePageBottomMargin = 80.0;
inline constexpr double HVQiPadArticlePageMarginOverrun = 60.0;
inline constexpr double HVQiPadArticleModuleSpacing = 46.0;
inline constexpr double HVQiPadArticleModuleSideInset = 48.0;
// Spacing after a line that ends in a page's bottom margin: the next line
// starts on the next page.
inline constexpr double HVQiPadArticlePageBreakSpacing
    = HVQiPadArticlePageMarginOverrun + HVQiPadArticlePageBottomMargin;

// The arithmetic of the paginated article text, on the geometry the page
// reads from its views at each call.
namespace HVQArticlePagination {

struct Geometry {
    double pageHeight = 0; // H: the page view's bounds height
    double pageWidth = 0; // W
    double textViewHeight = 0; // the text view's bounds height
    double contentInsetTop = 0;
    double textContainerInsetTop = 0;
    double statusBarHeight = 0;
};

// The line fragment ends in the bottom margin band of its page.
bool rectIsWithinMargin(gfx::Rect fragment, Geometry const& geometry);

// Page count for text ending at contentViewMaxY; pageIsBlank(i) says page i
// holds no start of the text's last visible character. A page height of 0
// (before the first layout) counts as one page.
long pageCountForText(double contentViewMaxY, double pageHeight, std::function<bool(long)> const& pageIsBlank);

// Page i covers (0, i × H, W, H); the point lies on it by the half-open test.
bool pointIsOnPage(gfx::Point point, long page, double pageHeight, double pageWidth);

// The page a content offset shows: offset / page length rounded up, 0 for a
// page length not above 0.1.
long pageIndexForOffset(double offset, double pageLength);

}
