/*
 * Finds the known place around a coordinate in a table read from the app bundle, without any
 * network request. The table is loaded at the first look-up and kept under placesMutex; the search
 * runs on the caller's thread and the completion on the main queue.
 */
#include "platform/system/Geocoder.h"

#include "platform/core/Bundle.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

#include <cmath>
#include <numbers>

namespace sys {

namespace {

    constexpr double earthRadius = 6371000;

    std::mutex placesMutex;
    // Empty optional means not loaded yet. An unreadable table is kept as an empty list, so it is
    // not read again at each look-up.
    std::optional<std::vector<Geocoder::Place>> places; // guarded by placesMutex

    std::vector<Geocoder::Place> bundlePlaces()
    {
        auto path = core::Bundle::main().pathForResource("GeocoderPlaces", "plist");
        if (!path)
            return {};
        auto bytes = core::readFile(*path);
        auto list = bytes ? core::PropertyList::read(*bytes) : core::Result<core::Value>(bytes.error());
        if (!list) {
            core::log::warning("geocoder: the places table is unreadable: {}", list.error().localizedDescription());
            return {};
        }
        return Geocoder::placesFromPropertyList(*list);
    }

    double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}

double Location::distanceFromLocation(Location const& other) const
{
    double lat1 = radians(m_coordinate.latitude);
    double lat2 = radians(other.m_coordinate.latitude);
    double dLat = lat2 - lat1;
    double dLon = radians(other.m_coordinate.longitude - m_coordinate.longitude);
    double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the root just above 1, where asin would give NaN.
    return 2 * earthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

std::vector<Geocoder::Place> Geocoder::placesFromPropertyList(core::Value const& list)
{
    std::vector<Place> result;
    auto const* entries = list.asArray();
    if (!entries)
        return result;
    for (auto const& entry : *entries) {
        auto latitude = entry["latitude"].asDouble();
        auto longitude = entry["longitude"].asDouble();
        // An entry without finite coordinates or an address dictionary is skipped and the rest are
        // kept. A missing or non-positive radius leaves the default of 25000 metres.
        if (!latitude || !longitude || !std::isfinite(*latitude) || !std::isfinite(*longitude)
            || !entry["address"].asDictionary())
            continue;
        Place place { Location(*latitude, *longitude), 25000, entry["address"].detached() };
        if (auto radius = entry["radius"].asDouble(); radius && std::isfinite(*radius) && *radius > 0)
            place.radius = *radius;
        result.push_back(std::move(place));
    }
    return result;
}

void Geocoder::setPlacesForTesting(std::optional<std::vector<Place>> newPlaces)
{
    std::lock_guard lock(placesMutex);
    places = std::move(newPlaces);
}

std::vector<std::shared_ptr<Placemark>> Geocoder::placemarksNear(Location const& location)
{
    std::lock_guard lock(placesMutex);
    if (!places)
        places = bundlePlaces();
    Place const* nearest = nullptr;
    double nearestDistance = 0;
    for (auto const& place : *places) {
        double distance = place.location.distanceFromLocation(location);
        // Only places whose radius reaches the location compete: one 30000 m away with radius
        // 25000 loses to one 40000 m away with radius 50000. On a tie the earlier entry stays.
        if (distance <= place.radius && (!nearest || distance < nearestDistance)) {
            nearest = &place;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return {};
    // The placemark carries the place's own location, not the one asked about.
    return { std::make_shared<Placemark>(nearest->location, nearest->addressDictionary) };
}

void Geocoder::reverseGeocodeLocation(Location const& location, Completion completion)
{
    auto placemarks = placemarksNear(location);
    core::DispatchQueue::main().async([placemarks = std::move(placemarks), completion = std::move(completion)] {
        if (!completion)
            return;
        if (placemarks.empty()) {
            // The error lives only for this call, so a completion that needs it later must copy
            // it.
            core::Error error(std::string(GeocoderErrorDomain), GeocoderErrorNoResult, "No place was found.");
            completion({}, &error);
            return;
        }
        completion(placemarks, nullptr);
    });
}

}
