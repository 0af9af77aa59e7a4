#pragma once

#include <string>
#include <vector>

namespace ui {

enum class AccessibilityNotification : int {
    ScreenChanged = 1000,
    LayoutChanged = 1001,
    Announcement = 1008,
    PageScrolled = 1009,
};

// There is no screen reader here: posts are recorded for tests to read, and
// whether VoiceOver runs is a setting.
class Accessibility {
public:
    struct Post {
        AccessibilityNotification notification;
        std::string argument;
    };

    static void post(AccessibilityNotification notification, std::string argument = {});
    static std::vector<Post> const& posts();
    static bool isVoiceOverRunning();
    static void setVoiceOverRunning(bool running);
    static void resetForTesting();
};

}
