/*
 * Each helper compares its severity with level() and formats only when the message passes, then
 * hands the finished text to write(). The comparisons rely on Level running from most to least
 * verbose. A filtered call skips the formatting, but its arguments are still evaluated by the
 * caller.
 */
#pragma once

#include <fmt/format.h>

#include <string_view>

namespace core::log {

// The developers' logger: one line per message on stderr. The level comes
// from HVQ_LOG ("debug", "info", "warning", "error", "off"); default warning.
enum class Level { Debug, Info, Warning, Error, Off };

Level level();
void setLevel(Level);
void write(Level, std::string_view message);

template<typename... Args> void debug(fmt::format_string<Args...> format, Args&&... args)
{
    if (level() <= Level::Debug)
        write(Level::Debug, fmt::format(format, std::forward<Args>(args)...));
}

template<typename... Args> void info(fmt::format_string<Args...> format, Args&&... args)
{
    if (level() <= Level::Info)
        write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}

template<typename... Args> void warning(fmt::format_string<Args...> format, Args&&... args)
{
    if (level() <= Level::Warning)
        write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}

template<typename... Args> void error(fmt::format_string<Args...> format, Args&&... args)
{
    // Off ranks above Error, so it silences errors as well: 4 <= 3 is false.
    if (level() <= Level::Error)
        write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

}
