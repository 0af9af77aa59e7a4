#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ActivityViewController;
}
class HVQActivityItemProvider;
class HVQSection;

// The app's share sheet for an item: its activity items and excluded types,
// "Find in Article" when text search is on (always on a phone, on a tablet
// with the tablet flag), and the item's analytics handler for the section's
// title as completion, which callers may replace. Ready for a popover.
std::shared_ptr<ui::ActivityViewController> activityViewControllerForItemProvider(
    HVQActivityItemProvider const& provider, HVQSection const* section, std::optional<std::string> source = {});

// Whether the share sheet offers find in article here.
bool isArticleTextSearchEnabled();
