/*
 * Holds the process-wide threshold and prints messages to stderr. The threshold comes from the
 * environment when current() first runs; after that only setLevel changes it. write() does no
 * filtering, so its callers compare with level() first.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace core::log {

namespace {

    Level levelFromEnvironment()
    {
        char const* text = std::getenv("HVQ_LOG");
        if (!text)
            return Level::Warning;
        if (!std::strcmp(text, "debug"))
            return Level::Debug;
        if (!std::strcmp(text, "info"))
            return Level::Info;
        if (!std::strcmp(text, "error"))
            return Level::Error;
        if (!std::strcmp(text, "off"))
            return Level::Off;
        // Matching is exact, so "DEBUG" ends here too.
        return Level::Warning;
    }

    std::atomic<Level>& current()
    {
        static std::atomic<Level> value { levelFromEnvironment() };
        return value;
    }

}

Level level() { return current().load(std::memory_order_relaxed); }

void setLevel(Level newLevel) { current().store(newLevel, std::memory_order_relaxed); }

void write(Level messageLevel, std::string_view message)
{
    static std::mutex mutex;
    // Indexed by the enum's value, so the order must follow Level: Warning is 2 and picks
    // "warning".
    static char const* const names[] = { "debug", "info", "warning", "error", "off" };
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "[hovaquin %s] %.*s\n", names[static_cast<int>(messageLevel)],
        static_cast<int>(message.size()), message.data());
}

}
