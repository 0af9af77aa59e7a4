#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

struct LocationCoordinate2D {
    double latitude = 0; // degrees, north positive
    double longitude = 0; // degrees, east positive
};

// A place the device was at: its coordinate and how far off it may be.
class Location {
public:
    Location(double latitude, double longitude, double horizontalAccuracy = 0)
        : m_coordinate { latitude, longitude }
        , m_horizontalAccuracy(horizontalAccuracy)
    {
    }

    LocationCoordinate2D coordinate() const { return m_coordinate; }
    double horizontalAccuracy() const { return m_horizontalAccuracy; }
    // Great-circle distance in metres.
    double distanceFromLocation(Location const& other) const;

private:
    LocationCoordinate2D m_coordinate;
    double m_horizontalAccuracy;
};

// A result of geocoding: the place's coordinate and its postal address
// ("City", "State", "CountryCode", "Country", as the platform names them).
class Placemark {
public:
    Placemark(Location location, core::Value addressDictionary)
        : m_location(location)
        , m_addressDictionary(std::move(addressDictionary))
    {
    }
    Location const& location() const { return m_location; }
    core::Value const& addressDictionary() const { return m_addressDictionary; }

private:
    Location m_location;
    core::Value m_addressDictionary;
};

inline constexpr std::string_view GeocoderErrorDomain = "kCLErrorDomain";
inline constexpr std::int64_t GeocoderErrorNoResult = 8;

// Reverse geocoding from a table of places: a location gives the nearest
// place of the table within that place's radius. The table is the bundle's
// "GeocoderPlaces.plist" (an array of dictionaries with "latitude",
// "longitude", "radius" in metres and "address"), read once; tests give their
// own. Completions run on the main queue, as the platform's do.
class Geocoder {
public:
    struct Place {
        Location location;
        double radius = 25000;
        core::Value addressDictionary;
    };
    using Completion
        = std::function<void(std::vector<std::shared_ptr<Placemark>> placemarks, core::Error const* error)>;

    // No place near the location: no placemarks and GeocoderErrorNoResult.
    void reverseGeocodeLocation(Location const& location, Completion completion);
    // The table's answer, at once (what the completion will be given).
    static std::vector<std::shared_ptr<Placemark>> placemarksNear(Location const& location);

    // Entries without a finite coordinate or a dictionary address are left out.
    static std::vector<Place> placesFromPropertyList(core::Value const& list);
    static void setPlacesForTesting(std::optional<std::vector<Place>> places);
};

}
