/*
 * Serves the base addresses for messaging and the channel list from one process-wide set that
 * starts out with the built-in defaults. The getters copy a string out under the mutex, so a
 * caller's value stays intact when setValues or resetForTesting later replaces the set. New values
 * are trimmed and checked before the lock is taken, and a bad entry falls back alone.
 */
#include "alerts/HVQMessagingEnvironmentProvider.h"

#include "platform/core/Log.h"
#include "platform/core/URL.h"

#include <mutex>

namespace {

std::mutex& valuesMutex()
{
    // Guards the current base addresses.
    static std::mutex mutex;
    return mutex;
}

HVQMessagingEnvironmentProvider::Values& currentValues()
{
    static HVQMessagingEnvironmentProvider::Values values;
    return values;
}

// Turns any environment into a valid array index: 2 stays 2, while 7 or -1 becomes 0, so the
// lookups cannot run past the three entries.
std::size_t slot(std::int64_t environment) { return environment == 1 || environment == 2 ? environment : 0; }

std::string withoutTrailingSlash(std::string text)
{
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

bool isSecure(std::string const& base)
{
    auto url = core::URL::parse(base);
    return url && url->scheme() == "https" && !url->host().empty();
}

}

std::string HVQMessagingEnvironmentProvider::messagingAPIBaseURLStringForEnvironment(std::int64_t environment)
{
    std::lock_guard lock(valuesMutex());
    return currentValues().messagingAPIBaseURLs[slot(environment)];
}

std::string HVQMessagingEnvironmentProvider::tagBaseURLStringForEnvironment(std::int64_t environment)
{
    std::lock_guard lock(valuesMutex());
    return currentValues().tagBaseURLs[slot(environment)];
}

bool HVQMessagingEnvironmentProvider::isPlaceholderBase(std::string const& base)
{
    auto url = core::URL::parse(base);
    if (!url)
        return true;
    auto host = url->host();
    // The dot keeps the match to whole labels: "push.hovaquin.example" matches, "myexample" does
    // not.
    return host == "example" || host.ends_with(".example");
}

void HVQMessagingEnvironmentProvider::setValues(Values values)
{
    Values defaults;
    auto keep = [](std::array<std::string, 3>& chosen, std::array<std::string, 3> const& builtIn) {
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            // Trimming lets callers append a path that starts with a slash.
            chosen[i] = withoutTrailingSlash(chosen[i]);
            if (!isSecure(chosen[i])) {
                core::log::warning("alerts: refused the push host {}: not an https URL", chosen[i]);
                chosen[i] = builtIn[i];
            }
        }
    };
    keep(values.messagingAPIBaseURLs, defaults.messagingAPIBaseURLs);
    keep(values.tagBaseURLs, defaults.tagBaseURLs);
    std::lock_guard lock(valuesMutex());
    currentValues() = std::move(values);
}

void HVQMessagingEnvironmentProvider::resetForTesting()
{
    std::lock_guard lock(valuesMutex());
    currentValues() = Values();
}
