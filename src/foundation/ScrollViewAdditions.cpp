/*
 * Sets scroll view insets and scrolls a text range into the part of a text view that its insets
 * leave free. The range is turned into text positions, then a rect, then a content offset, and a
 * step that yields nothing ends the call without scrolling.
 */
#include "foundation/ScrollViewAdditions.h"

#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

void setContentAndScrollIndicatorInsets(ui::ScrollView& scrollView, gfx::EdgeInsets insets)
{
    scrollView.setContentInset(insets);
    scrollView.setScrollIndicatorInsets(insets);
}

void scrollRangeToVisible(
    ui::TextView& textView, core::Range range, bool respectInsets, bool animated, float duration, float curve)
{
    if (!respectInsets) {
        textView.scrollRangeToVisible(range);
        return;
    }
    auto start = textView.positionFrom(textView.beginningOfDocument(), long(range.location));
    if (!start)
        return;
    auto end = textView.positionFrom(*start, long(range.length));
    if (!end)
        return;
    auto textRange = textView.textRange(*start, *end);
    if (!textRange)
        return;
    auto rect = textView.firstRect(*textRange);
    if (rect.isNull())
        return;
    auto insets = textView.contentInset();
    auto visible = textView.bounds().inset(insets);
    if (visible.contains(rect))
        return;
    auto offset = textView.contentOffset();
    double half = visible.height() / 2;
    // Above the visible part: its top goes half a height below the top edge;
    // below it: its bottom half a height above the bottom edge.
    if (rect.minY() < visible.minY())
        offset.y = rect.minY() - insets.top - half;
    else
        offset.y = rect.maxY() - textView.bounds().height() + insets.bottom + half;
    // Near the ends of the text the half-height margin cannot be kept, so the offset stops at the
    // limit.
    offset.y = std::clamp(offset.y, textView.minimumContentOffset().y, textView.maximumContentOffset().y);
    if (offset == textView.contentOffset())
        return;
    if (!animated) {
        textView.setContentOffset(offset);
        return;
    }
    // The keyboard's curve number sits where animation options keep theirs.
    unsigned options = (unsigned(std::max(0.0f, curve)) & 0xF) << 16;
    // Held weakly, so a pending animation does not keep the text view alive.
    std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(textView.shared_from_this());
    ui::View::animate(duration, 0, options, [weak, offset] {
        if (auto view = std::static_pointer_cast<ui::ScrollView>(weak.lock()))
            view->setContentOffset(offset);
    });
}
