#pragma once

#include "platform/core/Range.h"
#include "platform/gfx/Geometry.h"

namespace ui {
class ScrollView;
class TextView;
}

// UIScrollView's: the content inset and the scroll indicator insets at once.
void setContentAndScrollIndicatorInsets(ui::ScrollView& scrollView, gfx::EdgeInsets insets);

// UITextView's scrolling within the content insets. Without respectInsets
// it is the text view's own scrollRangeToVisible. With it, a range whose
// first rect is not inside the visible rect less the content insets is
// scrolled vertically to lie half a visible height inside the nearer edge,
// over duration with the curve as animation options when animated; a range
// already visible does not scroll.
void scrollRangeToVisible(
    ui::TextView& textView, core::Range range, bool respectInsets, bool animated, float duration, float curve);
