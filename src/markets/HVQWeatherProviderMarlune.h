/*
 * Declares a provider that borrows its handler types from the API client, so a caller's handler
 * and its main-queue wrapper have the same type. The fetches wrap handlers with the private onMain
 * overloads, which rely on the public static run functions. After construction only the lazily
 * made client changes, and a mutex guards that.
 */
#pragma once

#include "markets/MRQMarluneWeatherAPIClient.h"

#include <memory>
#include <mutex>

// What a screen showing the publisher's weather uses: the client's four
// operations, with every result and error delivered on the main queue.
class HVQWeatherProviderMarlune {
public:
    using Failure = MRQMarluneWeatherAPIClient::Failure;
    using ConditionsSuccess = MRQMarluneWeatherAPIClient::ConditionsSuccess;
    using Forecast = MRQMarluneWeatherAPIClient::Forecast;
    using ForecastSuccess = MRQMarluneWeatherAPIClient::ForecastSuccess;

    static std::shared_ptr<HVQWeatherProviderMarlune> providerWithNetworkClient(
        std::shared_ptr<HVQNetworkClient> networkClient);
    // Only stores the network client; the API client waits for the first fetch or apiClient()
    // call.
    explicit HVQWeatherProviderMarlune(std::shared_ptr<HVQNetworkClient> networkClient);

    // Needs no lock, as the member is set only in the constructor.
    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }
    // Made on first use with the network client.
    std::shared_ptr<MRQMarluneWeatherAPIClient> apiClient();

    // Without a location, failure gets the no-location error and the client is not asked.
    void fetchCurrentConditionsForLocation(
        std::optional<sys::Location> location, ConditionsSuccess success, Failure failure);
    void fetchCurrentConditionsAndSevenDayForecastForLocation(
        std::optional<sys::Location> location, ForecastSuccess success, Failure failure);
    void fetchCurrentConditionsWithSuccess(ConditionsSuccess success, Failure failure);
    void fetchCurrentConditionsAndSevenDayForecastWithSuccess(ForecastSuccess success, Failure failure);

    // The run functions are static and use only their arguments, so a wrapper still works after
    // the provider is gone.
    static void runWeatherConditionsSuccessHandlerOnMainThread(
        ConditionsSuccess const& success, std::shared_ptr<HVQWeatherConditions> const& conditions);
    static void runWeatherConditonsAndForecastSuccessHandlerOnMainThread(ForecastSuccess const& success,
        std::shared_ptr<HVQWeatherConditions> const& conditions, Forecast const& forecast);
    static void runFailureHandlerOnMainThread(Failure const& failure, core::Error const& error);

private:
    // The overload is chosen by handler type.
    static ConditionsSuccess onMain(ConditionsSuccess success);
    static ForecastSuccess onMain(ForecastSuccess success);
    static Failure onMain(Failure failure);

    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::mutex m_mutex; // guards m_apiClient
    std::shared_ptr<MRQMarluneWeatherAPIClient> m_apiClient;
};
