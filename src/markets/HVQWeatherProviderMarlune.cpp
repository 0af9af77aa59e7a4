/*
 * Forwards weather requests to an API client and makes the caller's handlers run on the main
 * queue. Each fetch passes its handlers through onMain, which returns a wrapper of the same type;
 * when the client calls the wrapper, a run function queues the caller's handler with the result.
 * The API client is created on first use and then shared by later requests; answers are not kept
 * here.
 */
#include "markets/HVQWeatherProviderMarlune.h"

#include "markets/HVQWeatherError.h"

#include "platform/core/OperationQueue.h"

std::shared_ptr<HVQWeatherProviderMarlune> HVQWeatherProviderMarlune::providerWithNetworkClient(
    std::shared_ptr<HVQNetworkClient> networkClient)
{
    return std::make_shared<HVQWeatherProviderMarlune>(std::move(networkClient));
}

HVQWeatherProviderMarlune::HVQWeatherProviderMarlune(std::shared_ptr<HVQNetworkClient> networkClient)
    : m_networkClient(std::move(networkClient))
{
}

std::shared_ptr<MRQMarluneWeatherAPIClient> HVQWeatherProviderMarlune::apiClient()
{
    // Test and creation happen under one lock, so threads racing for the first use get the same
    // client.
    std::lock_guard lock(m_mutex);
    if (!m_apiClient)
        m_apiClient = std::make_shared<MRQMarluneWeatherAPIClient>(m_networkClient);
    return m_apiClient;
}

void HVQWeatherProviderMarlune::runWeatherConditionsSuccessHandlerOnMainThread(
    ConditionsSuccess const& success, std::shared_ptr<HVQWeatherConditions> const& conditions)
{
    // Calling an empty std::function throws, so a missing handler is skipped here and callers may
    // pass none.
    if (success)
        core::OperationQueue::mainQueue()->addOperation([success, conditions] { success(conditions); });
}

void HVQWeatherProviderMarlune::runWeatherConditonsAndForecastSuccessHandlerOnMainThread(
    ForecastSuccess const& success, std::shared_ptr<HVQWeatherConditions> const& conditions, Forecast const& forecast)
{
    // The lambda captures copies, since the referenced arguments may be gone by the time the
    // operation runs. Conditions and forecast travel in one operation and reach the caller in a
    // single call.
    if (success)
        core::OperationQueue::mainQueue()->addOperation(
            [success, conditions, forecast] { success(conditions, forecast); });
}

void HVQWeatherProviderMarlune::runFailureHandlerOnMainThread(Failure const& failure, core::Error const& error)
{
    if (failure)
        core::OperationQueue::mainQueue()->addOperation([failure, error] { failure(error); });
}

// The wrapper is callable even when the caller's handler is empty, so the client is always given a
// non-empty function; the emptiness test waits until the run function.
HVQWeatherProviderMarlune::ConditionsSuccess HVQWeatherProviderMarlune::onMain(ConditionsSuccess success)
{
    return [success = std::move(success)](std::shared_ptr<HVQWeatherConditions> conditions) {
        runWeatherConditionsSuccessHandlerOnMainThread(success, conditions);
    };
}

HVQWeatherProviderMarlune::ForecastSuccess HVQWeatherProviderMarlune::onMain(ForecastSuccess success)
{
    return [success = std::move(success)](std::shared_ptr<HVQWeatherConditions> conditions, Forecast forecast) {
        runWeatherConditonsAndForecastSuccessHandlerOnMainThread(success, conditions, forecast);
    };
}

HVQWeatherProviderMarlune::Failure HVQWeatherProviderMarlune::onMain(Failure failure)
{
    return [failure = std::move(failure)](core::Error const& error) { runFailureHandlerOnMainThread(failure, error); };
}

void HVQWeatherProviderMarlune::fetchCurrentConditionsForLocation(
    std::optional<sys::Location> location, ConditionsSuccess success, Failure failure)
{
    // Wrapped first because both the missing-location branch and the client call need it.
    auto mainFailure = onMain(std::move(failure));
    if (!location) {
        // Reported through the main queue like a client's error, without creating or asking the
        // API client.
        mainFailure(hvqErrorForWeatherErrorCode(HVQWeatherErrorNoLocation));
        return;
    }
    apiClient()->fetchCurrentConditionsForLocation(location, onMain(std::move(success)), mainFailure);
}

void HVQWeatherProviderMarlune::fetchCurrentConditionsAndSevenDayForecastForLocation(
    std::optional<sys::Location> location, ForecastSuccess success, Failure failure)
{
    auto mainFailure = onMain(std::move(failure));
    if (!location) {
        mainFailure(hvqErrorForWeatherErrorCode(HVQWeatherErrorNoLocation));
        return;
    }
    apiClient()->fetchCurrentConditionsAndSevenDayForecastForLocation(
        location, onMain(std::move(success)), mainFailure);
}

void HVQWeatherProviderMarlune::fetchCurrentConditionsWithSuccess(ConditionsSuccess success, Failure failure)
{
    // With no location to check, both handlers are wrapped in place and the client is asked
    // straight away.
    apiClient()->fetchCurrentConditionsWithSuccess(onMain(std::move(success)), onMain(std::move(failure)));
}

void HVQWeatherProviderMarlune::fetchCurrentConditionsAndSevenDayForecastWithSuccess(
    ForecastSuccess success, Failure failure)
{
    apiClient()->fetchCurrentConditionsAndSevenDayForecastWithSuccess(
        onMain(std::move(success)), onMain(std::move(failure)));
}
