/*
 * Screens each ad request before a provider is created, then relays the provider's answer to the
 * caller. Both request methods run checkForErrorForRequest, then the interstitial cap, then ask
 * HVQAdProvider for a provider in the current environment. The count of shown interstitials is
 * shared state: requests only read it, incrementInterstitialAdsShownCount raises it, and a new
 * session clears it on the tablet. The cap itself lives in the user defaults.
 */
#include "ads/HVQAdFetcher.h"

#include "foundation/HVQSharedInstance.h"

#include "ads/HVQAdProvider.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"
#include "ads/HVQAdView.h"
#include "analytics/HVQSession.h"
#include "foundation/DeviceAdditions.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"

#include <mutex>

namespace {

core::Error fetcherError(std::int64_t code, std::string_view text)
{
    return core::Error(std::string(HVQAdFetcherErrorDomain), code, core::Bundle::main().localizedString(text, text));
}

}

HVQAdFetcher& HVQAdFetcher::sharedFetcher() { return HVQSharedInstance<HVQAdFetcher>::get(); }

void HVQAdFetcher::resetForTesting() { HVQSharedInstance<HVQAdFetcher>::reset(); }

HVQAdFetcher::HVQAdFetcher()
{
    // The callback captures this, so the token is kept as a member alongside the count it resets.
    // Off the tablet the notification changes nothing and the count carries on across sessions.
    m_sessionObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQSessionDidStartNotification, nullptr, [this](core::Notification const&) {
            if (isiPadUserInterface())
                resetIntersitialsShownCount();
        });
}

core::Error HVQAdFetcher::adFetcherIsDisabledError()
{
    return fetcherError(HVQAdFetcherErrorDisabled, "The ad fetcher is disabled.");
}

core::Error HVQAdFetcher::interstitialAdCountMetError()
{
    return fetcherError(HVQAdFetcherErrorInterstitialCapMet, "No more interstital ads to show.");
}

core::Error HVQAdFetcher::invalidRequestError()
{
    return fetcherError(HVQAdFetcherErrorInvalidRequest, "The request is invalid.");
}

core::Error HVQAdFetcher::networkUnavailableError()
{
    return fetcherError(HVQAdFetcherErrorNetworkUnavailable, "The network is unavailable.");
}

// The order decides which error is reported: disabled wins over a null request, and that over
// being offline. Callers may dereference the request only once this has returned nothing.
std::optional<core::Error> HVQAdFetcher::checkForErrorForRequest(HVQAdRequest const* request) const
{
    if (m_disabled)
        return adFetcherIsDisabledError();
    if (!request)
        return invalidRequestError();
    if (HVQNetworkReachability::isOffline())
        return networkUnavailableError();
    return std::nullopt;
}

unsigned HVQAdFetcher::maximumInterstitialsToShow()
{
    // Presence is tested first so that a stored 0 means no interstitials at all and isn't taken
    // for the default of 3.
    auto stored = core::UserDefaults::standard().objectForKey(HVQAdFetcherUserDefaultMaxInterstitialsToShow);
    if (stored.isNull())
        return 3;
    auto value = core::UserDefaults::standard().integerForKey(HVQAdFetcherUserDefaultMaxInterstitialsToShow);
    // Without the clamp, a stored -1 would turn into a huge unsigned cap.
    return value < 0 ? 0 : static_cast<unsigned>(value);
}

void HVQAdFetcher::setMaximumInterstitialsToShow(unsigned maximum)
{
    core::UserDefaults::standard().set(
        HVQAdFetcherUserDefaultMaxInterstitialsToShow, core::Value(std::int64_t(maximum)));
}

bool HVQAdFetcher::shouldRequestInterstitial() const { return m_interstitialAdsShown < maximumInterstitialsToShow(); }

void HVQAdFetcher::requestAdWithRequest(std::shared_ptr<HVQAdRequest> const& request, Completion completion)
{
    // Captures the completion by reference, so it serves only the early exits, before the
    // completion is moved into the provider's callback.
    auto run = [&completion, &request](std::shared_ptr<HVQAdView> view, std::optional<core::Error> error) {
        if (completion)
            completion(HVQAdResponse(std::move(view), std::move(error), request));
    };
    if (auto error = checkForErrorForRequest(request.get())) {
        run(nullptr, std::move(error));
        return;
    }
    if (request->type() == HVQAdTypeInterstitial && !shouldRequestInterstitial()) {
        run(nullptr, interstitialAdCountMetError());
        return;
    }
    auto provider = HVQAdProvider::providerForAdRequest(*request, m_environment);
    if (!provider) {
        run(nullptr, invalidRequestError());
        return;
    }
    // The callback keeps the provider until the load ends.
    provider->requestAdViewForAdRequest(request,
        [provider, request, completion = std::move(completion)](
            std::shared_ptr<HVQAdView> view, std::optional<core::Error> error) {
            // An error drops any view that came with it, so a response never carries both.
            if (completion)
                completion(HVQAdResponse(error ? nullptr : std::move(view), std::move(error), request));
        });
}

void HVQAdFetcher::requestInterstitialWithRequest(
    std::shared_ptr<HVQAdRequest> const& request, InterstitialCompletion completion)
{
    if (!completion)
        return;
    auto error = checkForErrorForRequest(request.get());
    // Overwrites an earlier error: a type 4 request made offline reports an invalid request, not
    // the network. The null test must come first because type() is read through the pointer.
    if (!request || request->type() != HVQAdTypeInterstitial)
        error = invalidRequestError();
    if (error) {
        completion(nullptr, std::move(error));
        return;
    }
    if (!shouldRequestInterstitial()) {
        completion(nullptr, interstitialAdCountMetError());
        return;
    }
    auto provider = HVQAdProvider::providerForAdRequest(*request, m_environment);
    if (!provider) {
        completion(nullptr, invalidRequestError());
        return;
    }
    // The callback keeps the provider until the load ends.
    provider->requestInterstitialForAdRequest(request,
        [provider, completion](std::shared_ptr<HVQInterstitialPresenter> presenter, std::optional<core::Error> error) {
            completion(std::move(presenter), std::move(error));
        });
}
