/*
 * Keeps one process-wide table of hooks behind a mutex and hands out copies of it. Missing hooks
 * are filled in on the copy, so the installed table still shows which slots are empty.
 */
#include "parsing/HVQParsingHooks.h"

#include "platform/ui/Screen.h"

#include <mutex>

namespace {

// Guards installed; hooks are copied out and called without the lock.
std::mutex mutex;
HVQParsingHooks installed;

}

HVQParsingHooks HVQParsingHooks::current()
{
    HVQParsingHooks copy;
    {
        std::lock_guard lock(mutex);
        copy = installed;
    }
    if (!copy.mainScreen)
        copy.mainScreen = [] {
            auto const& screen = ui::Screen::main();
            return Screen { screen.bounds().height(), screen.scale() };
        };
    if (!copy.feedRequestURLString)
        copy.feedRequestURLString
            = [](HVQNewsFeedRequest const&) -> std::optional<std::string> { return std::nullopt; };
    return copy;
}

void HVQParsingHooks::install(std::function<void(HVQParsingHooks&)> const& change)
{
    std::lock_guard lock(mutex);
    // Runs with the mutex held, so change must not call current() or install(): the mutex is not
    // recursive.
    change(installed);
}

void HVQParsingHooks::resetForTesting()
{
    std::lock_guard lock(mutex);
    installed = HVQParsingHooks();
}

HVQParsingHooks HVQParsingHooks::installedForTesting()
{
    std::lock_guard lock(mutex);
    return installed;
}
