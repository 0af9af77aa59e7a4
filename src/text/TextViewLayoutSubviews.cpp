/*
 * Places blockquote rules by mapping each rule's character range to glyphs and taking their
 * bounding box. Views that answer no range are passed over with frame and colour untouched.
 */
#include "text/TextViewLayoutSubviews.h"

#include "foundation/ColorAdditions.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/TextView.h"
#include "text/HVQTextView.h"

#include <cmath>

void layoutBlockquoteRuleViews(
    ui::TextView& textView, std::vector<std::shared_ptr<ui::View>> const& ruleViews, double x)
{
    auto& layoutManager = textView.layoutManager();
    // Bounding boxes are in the text container's coordinates, so the top inset is added to reach
    // the text view's. With an inset of 20, a box at y 100.4 and 40.6 high gives a bar at y 117,
    // 41 high.
    double insetTop = textView.textContainerInset().top;
    for (auto const& view : ruleViews) {
        auto const* holder = dynamic_cast<HVQTextRangeHolder const*>(view.get());
        if (!holder)
            continue;
        auto range = holder->range();
        if (textView.string().size() < range.end())
            continue;
        auto glyphs = layoutManager.glyphRangeForCharacterRange(range);
        auto rect = layoutManager.boundingRectForGlyphRange(glyphs, textView.textContainer());
        if (rect.isNull())
            continue; // an empty range has no glyphs to stand beside
        view->setBackgroundColor(hvqcolor::gray226Color());
        // std::round goes half away from zero, as the rule's edges must.
        view->setFrame({ x, std::round(insetTop + rect.minY()) - 3, 1.0, std::round(rect.height()) });
    }
}
