#pragma once

#include "platform/core/DispatchQueue.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

inline constexpr std::string_view HVQEventLoggerFileName = "user_events";

// The bounded activity log the crash reporter attaches to reports: the
// latest entries, each a line "<date> <text>", written as UTF-8 to
// Caches/"user_events" after every entry, on the logger's own serial queue.
// Thread-safe.
class HVQEventLogger {
public:
    static constexpr std::size_t maximumEntries = 200;

    static HVQEventLogger& sharedLogger();
    static void resetForTesting();

    void logEvent(std::string_view text);
    std::string contents() const;
    // The file as the last run left it, empty when there is none.
    static std::string contentsOfLogFile();
    static std::string logFilePath();
    // Lets the file writes run dry.
    void waitUntilIdleForTesting();

    HVQEventLogger();

private:
    mutable std::mutex m_mutex;
    std::deque<std::string> m_entries;
    std::shared_ptr<core::DispatchQueue> m_queue;
};
