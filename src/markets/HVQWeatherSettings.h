#pragma once

#include "platform/core/URL.h"

#include <optional>
#include <string>
#include <string_view>

// Where the two weather services are and the commercial one's key. Each is
// a setting; without one, the bundle's endpoint table gives the default.
// Weather goes over HTTPS only, and the table's placeholder hosts are never
// asked.
inline constexpr std::string_view HVQAccuWeatherBaseURLDefaultsKey = "HVQAccuWeatherBaseURL";
inline constexpr std::string_view HVQAccuWeatherAPIKeyDefaultsKey = "HVQAccuWeatherAPIKey";
inline constexpr std::string_view HVQMarluneWeatherBaseURLDefaultsKey = "HVQMarluneWeatherBaseURL";

class HVQWeatherSettings {
public:
    // The commercial service's address for a host label ("api" or "apidev"):
    // the configured template with "{subdomain}" replaced; none when it is
    // not HTTPS or is a placeholder.
    static std::optional<std::string> accuWeatherBaseURL(std::string_view subdomain);
    static std::string accuWeatherAPIKey();
    // The publisher's web host serving weather; none as above.
    static std::optional<std::string> marluneBaseURL();

    // The services' addresses for this process (the demo's), before the
    // settings and the endpoint table; none drops them.
    static void setServiceBaseURLs(std::optional<std::string> accuWeatherTemplate, std::optional<std::string> marlune);
};
