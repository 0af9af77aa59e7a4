/*
 * Fetches weather over the network in steps and turns JSON replies into the program's own objects.
 * A place is first resolved to a location key, and that key then goes into the request for current
 * conditions or for the hourly forecast. The three single requests share one path, get(), which
 * deals with missing URLs, network errors and empty replies, leaving each caller to check the
 * content. The two functions that take coordinates chain a pair of these requests and translate
 * the result.
 */
#include "markets/AWRAccuWeatherAPIClient.h"

#include "markets/HVQWeatherError.h"
#include "markets/HVQWeatherSettings.h"

#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"

#include "platform/core/OperationQueue.h"

std::shared_ptr<AWRAccuWeatherAPIClient> AWRAccuWeatherAPIClient::providerWithAPIKey(std::string apiKey,
    std::shared_ptr<HVQWeatherProviderAccuWeatherDelegate> delegate, std::shared_ptr<HVQNetworkClient> networkClient)
{
    return std::make_shared<AWRAccuWeatherAPIClient>(std::move(apiKey), std::move(delegate), std::move(networkClient));
}

AWRAccuWeatherAPIClient::AWRAccuWeatherAPIClient(std::string apiKey,
    std::shared_ptr<HVQWeatherProviderAccuWeatherDelegate> delegate, std::shared_ptr<HVQNetworkClient> networkClient)
    : m_apiKey(std::move(apiKey))
    , m_delegate(std::move(delegate))
    , m_networkClient(std::move(networkClient))
{
}

std::string AWRAccuWeatherAPIClient::currentAccuWeatherAPISubdomain() const
{
    // Without a delegate the development subdomain is used.
    return m_delegate && m_delegate->shouldUseProduction() ? "api" : "apidev";
}

// An error reply is recognised by a non-null "Code" member, whatever its value.
bool AWRAccuWeatherAPIClient::responseObjectIsError(core::Value const& answer) { return !answer["Code"].isNull(); }

void AWRAccuWeatherAPIClient::fail(Failure const& failure, core::Error const& error)
{
    // The failure callback is optional; without one the error is dropped.
    if (failure)
        failure(error);
}

std::shared_ptr<core::OperationQueue> const& AWRAccuWeatherAPIClient::requestQueue()
{
    // One queue for all clients, made on first use and kept for the life of the program.
    static auto const queue = core::OperationQueue::make("com.hovaquin.weather.accuweather");
    return queue;
}

// Sends one request and ends in either success or failure. The root type is what the caller
// expects at the top of the JSON: a dictionary for a location, an array for conditions and
// forecasts.
void AWRAccuWeatherAPIClient::get(std::optional<core::URL> url, core::Value::Type root,
    std::function<void(core::Value const&)> success, Failure failure) const
{
    // The URL is absent when no base URL was found or the address could not be built. This failure
    // is reported before get() returns, so callers must be ready for a callback during their own
    // call.
    if (!url || !m_networkClient) {
        fail(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorUnknown));
        return;
    }
    auto item = std::make_shared<HVQNetworkRequestItem>(net::URLRequest(*url), HVQNetworkRequestItem::normalPriority);
    auto deserializer = HVQJSONResponseDeserializer::deserializer();
    deserializer->setExpectedRootObjectClass(root);
    item->setResponseDeserializer(deserializer);
    m_networkClient->enqueueRequest(item, requestQueue(),
        [success = std::move(success), failure = std::move(failure)](
            std::shared_ptr<HVQNetworkResponse const> const& response) {
            // A network error is handed on unchanged. A null response yields no error here and
            // falls to the next test, where it counts as empty.
            if (auto const* error = response ? response->error() : nullptr) {
                fail(failure, *error);
                return;
            }
            if (!response || response->responseObject().isNull()) {
                fail(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorResponseEmpty));
                return;
            }
            success(response->responseObject());
        });
}

void AWRAccuWeatherAPIClient::getAccuWeatherLocationWithLocation(
    std::optional<sys::Location> location, Success<std::shared_ptr<AWRLocation>> success, Failure failure) const
{
    // With no location or no success callback nothing is sent, and the failure callback is not
    // called either. The other request functions follow the same rule.
    if (!location || !success)
        return;
    auto base = HVQWeatherSettings::accuWeatherBaseURL(currentAccuWeatherAPISubdomain());
    auto url = base ? AWRLocation::requestURLWithSubdomain(*base, AWRAccuWeatherAPIVersion, m_apiKey, &*location)
                    : std::nullopt;
    get(
        url, core::Value::Type::Dictionary,
        [success, failure](core::Value const& answer) {
            // An error body is a dictionary too, so the root type alone does not tell it from a
            // location.
            if (responseObjectIsError(answer)) {
                fail(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorUnknown));
                return;
            }
            auto found = AWRLocation::locationWithJSON(answer);
            // Without a key no further request can be made.
            if (!found->locationKey || found->locationKey->empty()) {
                fail(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorResponseNotWellFormatted));
                return;
            }
            success(std::move(found));
        },
        failure);
}

void AWRAccuWeatherAPIClient::getAccuWeatherConditionsWithLocation(std::shared_ptr<AWRLocation> location,
    Success<std::shared_ptr<AWRWeatherConditions>> success, Failure failure) const
{
    if (!location || !success)
        return;
    auto base = HVQWeatherSettings::accuWeatherBaseURL(currentAccuWeatherAPISubdomain());
    // A missing key is passed on as an empty string. Locations delivered by
    // getAccuWeatherLocationWithLocation have a key that is not empty.
    auto url = base ? AWRWeatherConditions::requestURLWithSubdomain(
                   *base, AWRAccuWeatherAPIVersion, m_apiKey, location->locationKey.value_or(""))
                    : std::nullopt;
    get(
        url, core::Value::Type::Array,
        [success, failure](core::Value const& answer) {
            // An empty observation is no answer: it must not replace what is kept.
            if (answer.size() == 0) {
                fail(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorResponseEmpty));
                return;
            }
            // The observation is the first element; further elements are ignored.
            if (!answer[0].isDictionary()) {
                fail(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorResponseNotWellFormatted));
                return;
            }
            success(AWRWeatherConditions::conditionsFromJSON(answer[0]));
        },
        failure);
}

void AWRAccuWeatherAPIClient::getAccuWeatherTwelveHourForecastWithLocation(std::shared_ptr<AWRLocation> location,
    Success<std::vector<std::shared_ptr<AWRWeatherForecastConditions>>> success, Failure failure) const
{
    if (!location || !success)
        return;
    auto base = HVQWeatherSettings::accuWeatherBaseURL(currentAccuWeatherAPISubdomain());
    auto url = base ? AWRWeatherForecastConditions::requestURLWithSubdomain(
                   *base, AWRAccuWeatherAPIVersion, m_apiKey, location->locationKey.value_or(""))
                    : std::nullopt;
    get(
        url, core::Value::Type::Array,
        [success, failure](core::Value const& answer) {
            std::vector<std::shared_ptr<AWRWeatherForecastConditions>> hours;
            if (auto const* elements = answer.asArray()) {
                for (auto const& element : *elements) {
                    // Elements of another type are skipped instead of failing the whole forecast:
                    // twelve elements of which one is null give eleven hours. The list can
                    // therefore be shorter than its name suggests, and callers should not index it
                    // by hour.
                    if (element.isDictionary())
                        hours.push_back(AWRWeatherForecastConditions::forecastConditionsWithJSON(element));
                }
            }
            // No hour at all is no forecast: it must not replace the one kept.
            if (hours.empty()) {
                fail(failure, hvqErrorForWeatherErrorCode(HVQWeatherErrorResponseEmpty));
                return;
            }
            success(std::move(hours));
        },
        failure);
}

void AWRAccuWeatherAPIClient::getCurrentConditionsForLocation(std::optional<sys::Location> location,
    Success<std::shared_ptr<HVQWeatherConditions>> success, Failure failure) const
{
    // Checked before the client is copied, so an unusable call costs nothing.
    if (!location || !success)
        return;
    // The client lives while its requests run: each step holds a copy of what it needs.
    auto self = std::make_shared<AWRAccuWeatherAPIClient>(*this);
    // The conditions request starts only when the location request has succeeded, so the failure
    // callback given to both reports whichever step stopped the chain.
    getAccuWeatherLocationWithLocation(
        location,
        [self, success, failure](std::shared_ptr<AWRLocation> place) {
            self->getAccuWeatherConditionsWithLocation(
                place,
                [place, success](std::shared_ptr<AWRWeatherConditions> conditions) {
                    // The place from the first step is captured because the translation needs it
                    // along with the conditions.
                    success(conditions->translateToHVQWeatherConditionsForLocation(*place));
                },
                failure);
        },
        failure);
}

void AWRAccuWeatherAPIClient::getTwelveHourForecastForLocation(
    std::optional<sys::Location> location, Success<Forecast> success, Failure failure) const
{
    if (!location || !success)
        return;
    // The copy shares the delegate and network client with this object, and the callback holds it,
    // so the caller may let its own client go while the first request runs.
    auto self = std::make_shared<AWRAccuWeatherAPIClient>(*this);
    getAccuWeatherLocationWithLocation(
        location,
        [self, success, failure](std::shared_ptr<AWRLocation> place) {
            // The same chain as for current conditions, with the forecast as its second step.
            self->getAccuWeatherTwelveHourForecastWithLocation(
                place,
                [place, success](std::vector<std::shared_ptr<AWRWeatherForecastConditions>> hours) {
                    Forecast forecast;
                    // The hours keep the order of the reply. The list is not empty here, since an
                    // empty one has already gone to failure.
                    for (auto const& hour : hours)
                        forecast.push_back(hour->translateToHVQWeatherConditionsForLocation(*place));
                    success(std::move(forecast));
                },
                failure);
        },
        failure);
}
