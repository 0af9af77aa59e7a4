#pragma once

#include <string_view>

// Posted on the main queue, no object, when a new app session starts; the
// ad fetcher counts the session's full-page ads from 0 again (tablet).
inline constexpr std::string_view HVQSessionDidStartNotification = "HVQSessionDidStartNotification";

// The app session of analytics: started by the analytics set-up and when
// the app comes back after its session ended.
class HVQSession {
public:
    static void startNewSession();
    static bool isRunning();
    static void endSession();
    static unsigned numberOfArticlesSwiped();
    static void incrementNumberOfArticlesSwiped();
};
