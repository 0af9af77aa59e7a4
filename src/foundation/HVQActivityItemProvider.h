#pragma once

#include "platform/ui/ActivityViewController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the share sheet asks of a shareable item (articles and media adopt it).
class HVQActivityItemProvider {
public:
    // The share sheet's completion: the chosen activity and whether it went through.
    using ShareCompletionHandler = std::function<void(std::string const& activityType, bool completed)>;

    virtual ~HVQActivityItemProvider() = default;
    virtual std::vector<ui::ActivityItem> activityItems() const = 0;
    virtual std::vector<std::string> excludedActivityTypes() const = 0;
    virtual ShareCompletionHandler analyticsHandlerForSectionTitle(
        std::string sectionTitle, std::optional<std::string> source) const = 0;
};
