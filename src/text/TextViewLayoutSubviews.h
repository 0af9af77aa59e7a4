#pragma once

#include <memory>
#include <vector>

namespace ui {
class TextView;
class View;
}

// UITextView's rule placing, for any text view that shows an article body.
// Each rule view that answers a range (HVQTextRangeHolder) inside the text
// becomes a 1-point grey bar at x beside the range's glyphs; a rule whose
// range runs past the end of the text is left where it is.
void layoutBlockquoteRuleViews(
    ui::TextView& textView, std::vector<std::shared_ptr<ui::View>> const& ruleViews, double x);
