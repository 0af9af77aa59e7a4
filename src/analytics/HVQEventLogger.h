#pragma once

#include "platform/core/DispatchQueue.h"
#include "platform/core/Value.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view HVQEventLoggerFileName = "user_events";

// The bounded activity log the crash reporter attaches to reports: the last
// 50 lines (100 outside distribution builds), each "yyyy-MM-dd HH:mm:ss.SSS
// (User Action|System Action) name...", rewritten as UTF-8 to
// Caches/"user_events" after every change, atomically, on the serial
// "com.hovaquin.activityLogQueue"; the list is touched on that queue only.
// Events named "Article" or "Section" are left out. The first line of a
// run replaces the previous run's file.
class HVQEventLogger {
public:
    static HVQEventLogger& sharedLogger();
    static void resetForTesting();
    static std::size_t maxEventsToLog();

    void logUserActionEvent(std::string const& name, core::Value const& parameters);
    void logSystemEvent(std::string const& name, core::Value const& parameters);
    void logEvent(std::string const& name, core::Value const& parameters, std::string_view actionType);
    // A ready-made line, without time or action type.
    void logSystemEvent(std::string const& line);
    static bool ignoreEvent(std::string const& name, core::Value const& parameters);
    // The first 20 frames of the calling thread, written with every later save.
    void reportStackTrace();
    void saveEvents();
    // The file's contents; nullopt when there is none.
    static std::optional<std::string> userEventsString();
    static std::string stringForLogEvent(
        std::string const& name, core::Value const& parameters, std::string_view actionType);

    std::string contents() const;
    // The file as the last run left it, empty when there is none.
    static std::string contentsOfLogFile();
    static std::string logFilePath();
    // Lets the file writes run dry.
    void waitUntilIdleForTesting();

    HVQEventLogger();

private:
    void append(std::string line); // queue only

    // Serial: the one owner of the members below.
    std::shared_ptr<core::DispatchQueue> m_queue;
    // Queue only.
    std::deque<std::string> m_events;
    std::optional<std::string> m_stackTrace;
};
