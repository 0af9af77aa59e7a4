/*
 * Keeps one process-wide copy of the analytics settings behind a mutex, handing out copies and
 * checking tracker hosts on replacement.
 */
#include "analytics/HVQAnalyticsSettings.h"

#include "platform/core/Log.h"
#include "platform/core/URL.h"

#include <mutex>

namespace {

// Guards current.
std::mutex settingsMutex;
HVQAnalyticsSettings::Values current; // guarded by settingsMutex

}

HVQAnalyticsSettings::Values HVQAnalyticsSettings::values()
{
    std::lock_guard lock(settingsMutex);
    return current;
}

void HVQAnalyticsSettings::setValues(Values values)
{
    std::lock_guard lock(settingsMutex);
    for (std::size_t i = 0; i < std::size(values.eventTrackerBaseURLs); ++i) {
        auto& host = values.eventTrackerBaseURLs[i];
        while (!host.empty() && host.back() == '/')
            host.pop_back();
        if (host.rfind("https://", 0) != 0) {
            core::log::warning("the event tracker host {} is not HTTPS; it is not used", host);
            host = current.eventTrackerBaseURLs[i];
        }
    }
    current = std::move(values);
}

bool HVQAnalyticsSettings::isPlaceholderBase(std::string const& base)
{
    auto url = core::URL::parse(base);
    if (!url)
        return true;
    auto host = url->host();
    // The leading dot matters: "events.example" matches, "myexample" does not.
    return host.empty() || host == "example" || host.ends_with(".example");
}

void HVQAnalyticsSettings::resetForTesting()
{
    std::lock_guard lock(settingsMutex);
    current = Values();
}
