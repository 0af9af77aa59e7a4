#pragma once

#include <optional>
#include <string>
#include <string_view>

// Posted on the main queue, no object, when a new app session starts; the
// ad fetcher counts the session's full-page ads from 0 again (tablet).
inline constexpr std::string_view HVQSessionDidStartNotification = "HVQSessionDidStartNotification";

// The app session of analytics, begun by every analytics set-up: a new id
// (an upper-case UUID) each time, the count of articles reached by
// swiping, and the session index kept in user defaults under
// "HVQSessionIndex" (0 for the first session of the install).
class HVQSession {
public:
    static constexpr std::string_view sessionIndexKey = "HVQSessionIndex";

    static void startNewSession();
    // nullopt before the first session of the process.
    static std::optional<std::string> currentSessionID();
    // The stored index; 0 when none is stored.
    static unsigned currentSessionIndex();
    static unsigned numberOfArticlesSwiped();
    static void incrementNumberOfArticlesSwiped();
    static void resetForTesting();
};
