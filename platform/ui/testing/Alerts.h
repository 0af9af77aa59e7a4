#pragma once

#include "platform/core/Result.h"
#include "platform/ui/AlertPanelView.h"

#include <memory>
#include <string>
#include <string_view>

namespace ui::testing {

inline constexpr std::string_view AlertsErrorDomain = "com.hovaquin.ui.alerts";
enum AlertsErrorCode : std::int64_t {
    AlertsErrorNoAlert = 1,
    AlertsErrorNoSuchButton = 2,
};

// The alerts on screen, as a test sees them: the front-most one's texts and
// a tap on its buttons, by index or by title.
class Alerts {
public:
    // The front-most alert, or null.
    static std::shared_ptr<AlertPresentable> top();
    static std::size_t count();
    static core::Result<void> tap(std::size_t index);
    static core::Result<void> tap(std::string_view title);
};

}
