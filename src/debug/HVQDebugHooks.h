#pragma once

#include <functional>
#include <memory>

class HVQArticle;

// What the debug screens ask of the app shell, which sits above them.
// Neutral until the app installs its calls: nothing is presented.
struct HVQDebugHooks {
    // The application delegate shows the article modally, outside any
    // section, without a referring source and without the share sheet.
    std::function<void(std::shared_ptr<HVQArticle> const&)> presentArticle;

    static HVQDebugHooks current();
    static void install(std::function<void(HVQDebugHooks&)> const& change);
    static void resetForTesting();
};
