/*
 * Fetches weather as JSON and turns it into condition objects, handed to a success or a failure
 * callback. A fetch for a location first goes through the geocoder, whose first placemark becomes
 * one segment of the request path; a fetch without a location uses a fixed path. Both kinds then
 * meet in getJSON, which deals with transport errors and malformed roots, so the two URL fetchers
 * only have to judge the content. The geocoder is created on demand under a mutex, and the request
 * queue is shared by all clients.
 */
#include "markets/MRQMarluneWeatherAPIClient.h"

#include "markets/HVQMarluneWeatherConditionsParser.h"
#include "markets/HVQWeatherError.h"
#include "markets/HVQWeatherSettings.h"

#include "foundation/DictionaryAdditions.h"

#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"

#include "platform/core/OperationQueue.h"
#include "platform/core/PercentEncoding.h"

#include <fmt/format.h>

namespace {

constexpr double requestTimeout = 5;

// Turns a null lookup result into an empty string, so callers need a single test for both a
// missing and an empty part.
std::string addressPart(core::Value const& address, std::string_view key)
{
    auto const* text = stringForKey(address, key);
    return text ? std::string(*text) : std::string();
}

// An answer without the flag counts as a real one; the flag has to be present and true to be
// rejected.
bool isDefaultAnswer(core::Value const& answer)
{
    auto const* flag = numberForKey(answer, "is_default");
    return flag && flag->boolValue();
}

}

MRQMarluneWeatherAPIClient::MRQMarluneWeatherAPIClient(std::shared_ptr<HVQNetworkClient> networkClient)
    : m_networkClient(std::move(networkClient))
{
}

// The lock makes racing first callers share one geocoder. The pointer is returned by value, so the
// caller's reference stays good after the lock is released.
std::shared_ptr<sys::Geocoder> MRQMarluneWeatherAPIClient::geocoder()
{
    std::lock_guard lock(m_mutex);
    if (!m_geocoder)
        m_geocoder = std::make_shared<sys::Geocoder>();
    return m_geocoder;
}

std::shared_ptr<core::OperationQueue> const& MRQMarluneWeatherAPIClient::requestQueue()
{
    // A function-local static is initialized once, on first use, even when several threads arrive
    // together.
    static auto const queue = core::OperationQueue::make("com.hovaquin.weather.marlune");
    return queue;
}

// Paris with code FR gives "Paris--FR"; New York with state NY and code US gives "New YorkNYUS",
// escaped to "New%20YorkNYUS". The country code is compared exactly, so only an upper-case "US"
// takes the form that needs a state.
std::optional<std::string> MRQMarluneWeatherAPIClient::encodedLocationWithDictionary(core::Value const& address)
{
    auto city = addressPart(address, "City");
    auto countryCode = addressPart(address, "CountryCode");
    if (city.empty() || countryCode.empty())
        return std::nullopt;
    std::string joined;
    if (countryCode != "US") {
        joined = city + "--" + countryCode;
    } else {
        auto state = addressPart(address, "State");
        if (state.empty())
            return std::nullopt;
        joined = city + state + countryCode;
    }
    // One path segment: a "/", "?" or "#" in a place name must not change the request.
    return core::escapeURIComponent(joined);
}

// The path is appended to the base address as it stands, so it must bring its own leading slash.
// An empty result can be passed straight on: getJSON reports it as a failure.
std::optional<core::URL> MRQMarluneWeatherAPIClient::URLForPath(std::string_view path)
{
    auto base = HVQWeatherSettings::marluneBaseURL();
    if (!base)
        return std::nullopt;
    return core::URL::parse(*base + std::string(path));
}

// Callers may pass an empty callback. Calling an empty std::function throws, so the callbacks
// given by clients go through these three helpers, which skip empty ones.
void MRQMarluneWeatherAPIClient::runWeatherConditionsSuccessBlock(
    ConditionsSuccess const& success, std::shared_ptr<HVQWeatherConditions> const& conditions)
{
    if (success)
        success(conditions);
}

void MRQMarluneWeatherAPIClient::runWeatherConditonsAndForecastSuccessBlock(
    ForecastSuccess const& success, std::shared_ptr<HVQWeatherConditions> const& conditions, Forecast const& forecast)
{
    if (success)
        success(conditions, forecast);
}

void MRQMarluneWeatherAPIClient::runFailureBlock(Failure const& failure, core::Error const& error)
{
    if (failure)
        failure(error);
}

// The common request step. The success function is called unchecked, so it must not be empty, and
// it can rely on receiving a dictionary; failure may be empty.
void MRQMarluneWeatherAPIClient::getJSON(
    std::optional<core::URL> url, std::function<void(core::Value const&)> success, Failure failure)
{
    // This failure is reported on the calling thread, before getJSON returns, unlike the ones that
    // come from the response.
    if (!url || !m_networkClient) {
        runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorUnknown));
        return;
    }
    net::URLRequest request(*url, net::URLRequestCachePolicy::UseProtocolCachePolicy, requestTimeout);
    auto item = std::make_shared<HVQNetworkRequestItem>(std::move(request));
    auto deserializer = HVQJSONResponseDeserializer::deserializer();
    deserializer->setExpectedRootObjectClass(core::Value::Type::Dictionary);
    item->setResponseDeserializer(deserializer);
    // The callback captures no client, so the request does not need this object to stay alive once
    // it is enqueued.
    m_networkClient->enqueueRequest(item, requestQueue(),
        [success = std::move(success), failure = std::move(failure)](
            std::shared_ptr<HVQNetworkResponse const> const& response) {
            // The network client's own error is passed on unchanged and is tested first, because a
            // failed response may have no usable body and would otherwise be reported as badly
            // formatted.
            if (auto const* error = response ? response->error() : nullptr) {
                runFailureBlock(failure, *error);
                return;
            }
            if (!response || !response->responseObject().isDictionary()) {
                runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorResponseNotWellFormatted));
                return;
            }
            success(response->responseObject());
        });
}

void MRQMarluneWeatherAPIClient::fetchCurrentConditionsWithURL(
    std::optional<core::URL> url, ConditionsSuccess success, Failure failure)
{
    // The lambda copies both callbacks instead of moving them: failure is also an argument of this
    // same call, and the order in which arguments are evaluated is not fixed.
    getJSON(
        std::move(url),
        [success, failure](core::Value const& answer) {
            // Tested before the results are read, so a default answer is reported as unsupported
            // whatever else it contains.
            if (isDefaultAnswer(answer)) {
                runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorUnsupported));
                return;
            }
            auto const* results = arrayForKey(answer, "results");
            if (!results) {
                runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorResponseNotWellFormatted));
                return;
            }
            if (results->empty()) {
                runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorResponseEmpty));
                return;
            }
            // Only the first result is used; any further ones are ignored.
            auto conditions = HVQMarluneWeatherConditionsParser::currentConditionsWithDictionary((*results)[0]);
            if (!conditions) {
                runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorResponseNotWellFormatted));
                return;
            }
            runWeatherConditionsSuccessBlock(success, conditions);
        },
        failure);
}

void MRQMarluneWeatherAPIClient::fetchCurrentConditionsAndForecastWithURL(
    std::optional<core::URL> url, std::string forecastKey, ForecastSuccess success, Failure failure)
{
    getJSON(
        std::move(url),
        [forecastKey = std::move(forecastKey), success, failure](core::Value const& answer) {
            // Here "results" is a dictionary that holds the default flag, the current conditions
            // and the days, while in the fetch of current conditions alone the flag is at the root
            // and "results" is an array.
            auto const& results = answer["results"];
            if (isDefaultAnswer(results)) {
                runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorUnsupported));
                return;
            }
            auto const* current = arrayForKey(results, "current");
            auto const* days = arrayForKey(results, forecastKey);
            if (!current || !days) {
                runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorResponseNotWellFormatted));
                return;
            }
            if (current->empty() || days->empty()) {
                runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorResponseEmpty));
                return;
            }
            auto conditions = HVQMarluneWeatherConditionsParser::currentConditionsWithDictionary((*current)[0]);
            Forecast forecast;
            // Days that do not parse are dropped: seven entries with two unreadable ones give a
            // forecast of five. A position in the forecast therefore need not match the position
            // in the answer.
            for (auto const& day : *days) {
                if (auto parsed = HVQMarluneWeatherConditionsParser::forecastConditionsWithDictionary(day))
                    forecast.push_back(std::move(parsed));
            }
            // One readable day is enough for success. Unreadable current conditions are reported
            // as an empty response here, but as a badly formatted one in the fetch of current
            // conditions alone.
            if (!conditions || forecast.empty()) {
                runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorResponseEmpty));
                return;
            }
            runWeatherConditonsAndForecastSuccessBlock(success, conditions, forecast);
        },
        failure);
}

void MRQMarluneWeatherAPIClient::pathForLocation(sys::Location const& location, std::string_view pathFormat,
    std::function<void(std::string path)> next, Failure failure)
{
    // The view is copied into a string because the callback may run after the caller's text is
    // gone.
    std::string format(pathFormat);
    geocoder()->reverseGeocodeLocation(location,
        [format, next = std::move(next), failure](
            std::vector<std::shared_ptr<sys::Placemark>> placemarks, core::Error const*) {
            // The geocoder's own error is not looked at: no placemark, a null one or an address
            // lacking a needed part all end in the same unknown error.
            std::optional<std::string> encoded;
            if (!placemarks.empty() && placemarks.front())
                encoded = encodedLocationWithDictionary(placemarks.front()->addressDictionary());
            if (!encoded) {
                runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorUnknown));
                return;
            }
            // The format is known only at run time, hence fmt::runtime, and fmt throws if it asks
            // for more than this one argument. With "Paris--FR" the "iso-{}.json" part becomes
            // "iso-Paris--FR.json". Percent signs in the encoded place are plain text to fmt.
            next(fmt::format(fmt::runtime(format), *encoded));
        });
}

void MRQMarluneWeatherAPIClient::fetchCurrentConditionsForLocation(
    std::optional<sys::Location> location, ConditionsSuccess success, Failure failure)
{
    if (!location) {
        runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorNoLocation));
        return;
    }
    // Keeps the client alive until the geocoder has answered. It requires that the client is owned
    // by a shared_ptr; otherwise shared_from_this throws.
    auto self = shared_from_this();
    // The URL is built inside the callback, so the base address is the one configured when the
    // geocoder answers, not when the fetch was asked for.
    pathForLocation(
        *location, MRQMarluneWeatherCurrentAtPath,
        [self, success, failure](
            std::string path) { self->fetchCurrentConditionsWithURL(URLForPath(path), success, failure); },
        failure);
}

// Skips the geocoder, so it needs no shared ownership of the client, and a missing base address
// fails before this returns.
void MRQMarluneWeatherAPIClient::fetchCurrentConditionsWithSuccess(ConditionsSuccess success, Failure failure)
{
    fetchCurrentConditionsWithURL(URLForPath(MRQMarluneWeatherCurrentPath), std::move(success), std::move(failure));
}

void MRQMarluneWeatherAPIClient::fetchCurrentConditionsAndSevenDayForecastForLocation(
    std::optional<sys::Location> location, ForecastSuccess success, Failure failure)
{
    if (!location) {
        runFailureBlock(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorNoLocation));
        return;
    }
    // As in the fetch of current conditions, the captured pointer carries the client through the
    // geocoding.
    auto self = shared_from_this();
    pathForLocation(
        *location, MRQMarluneWeatherForecastAtPath,
        [self, success, failure](std::string path) {
            self->fetchCurrentConditionsAndForecastWithURL(
                URLForPath(path), std::string(MRQMarluneWeatherForecastKey), success, failure);
        },
        failure);
}

void MRQMarluneWeatherAPIClient::fetchCurrentConditionsAndSevenDayForecastWithSuccess(
    ForecastSuccess success, Failure failure)
{
    fetchCurrentConditionsAndForecastWithURL(URLForPath(MRQMarluneWeatherForecastPath),
        std::string(MRQMarluneWeatherForecastKey), std::move(success), std::move(failure));
}
