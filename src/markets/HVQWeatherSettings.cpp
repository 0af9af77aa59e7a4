/*
 * Finds a service address by trying three sources in order: an override held in this process, the
 * stored user setting, and the router's endpoint table. An empty string at one stage falls through
 * to the next. The resulting address must pass one common check before a caller gets it, while the
 * API key uses neither the overrides nor that check.
 */
#include "markets/HVQWeatherSettings.h"

#include "config/HVQRouter.h"

#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

#include <mutex>

namespace {

// Guards the two overrides below.
std::mutex overrideMutex;
std::optional<std::string> accuWeatherOverride; // guarded by overrideMutex
std::optional<std::string> marluneOverride; // guarded by overrideMutex

std::string setting(std::string_view key, std::string_view endpoint)
{
    if (auto stored = core::UserDefaults::standard().objectForKey(key).asString(); stored && !stored->empty())
        return std::string(*stored);
    return HVQRouter::endpoint(endpoint);
}

std::optional<std::string> checkedBase(std::string base)
{
    // Removes every trailing slash, so a base ending in "/v1//" ends in "/v1".
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    auto url = core::URL::parse(base);
    if (!url || url->scheme() != "https" || url->host().empty()) {
        core::log::warning("weather: the service address \"{}\" is not HTTPS; nothing is fetched", base);
        return std::nullopt;
    }
    // Placeholder hosts are refused without a warning; ".example" is a reserved suffix that names
    // no real site.
    if (auto host = url->host(); host == "example" || host.ends_with(".example"))
        return std::nullopt;
    return base;
}

}

std::optional<std::string> HVQWeatherSettings::accuWeatherBaseURL(std::string_view subdomain)
{
    std::string base;
    {
        // The override is copied in a short scope, so the lock is not held during lookup and
        // parsing.
        std::lock_guard lock(overrideMutex);
        if (accuWeatherOverride)
            base = *accuWeatherOverride;
    }
    if (base.empty())
        base = setting(HVQAccuWeatherBaseURLDefaultsKey, "accuWeather");
    // Filled in before checkedBase parses the address. Only the first occurrence is replaced, and
    // a template without it is used unchanged.
    constexpr std::string_view placeholder = "{subdomain}";
    if (auto at = base.find(placeholder); at != std::string::npos)
        base.replace(at, placeholder.size(), subdomain);
    return checkedBase(std::move(base));
}

std::string HVQWeatherSettings::accuWeatherAPIKey()
{
    return setting(HVQAccuWeatherAPIKeyDefaultsKey, "accuWeatherAPIKey");
}

std::optional<std::string> HVQWeatherSettings::marluneBaseURL()
{
    std::string base;
    {
        std::lock_guard lock(overrideMutex);
        if (marluneOverride)
            base = *marluneOverride;
    }
    if (base.empty())
        base = setting(HVQMarluneWeatherBaseURLDefaultsKey, "marluneWeather");
    return checkedBase(std::move(base));
}

void HVQWeatherSettings::setServiceBaseURLs(
    std::optional<std::string> accuWeatherTemplate, std::optional<std::string> marlune)
{
    // Both overrides are replaced together, so changing one means passing the other again.
    std::lock_guard lock(overrideMutex);
    accuWeatherOverride = std::move(accuWeatherTemplate);
    marluneOverride = std::move(marlune);
}
