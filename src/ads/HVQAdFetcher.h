#pragma once

#include "platform/core/Error.h"
#include "platform/core/NotificationCenter.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class HVQAdRequest;
class HVQAdResponse;
class HVQInterstitialPresenter;

inline constexpr std::string_view HVQAdFetcherErrorDomain = "HVQAdFetcherError";
inline constexpr std::int64_t HVQAdFetcherErrorDisabled = 1;
inline constexpr std::int64_t HVQAdFetcherErrorInterstitialCapMet = 2;
inline constexpr std::int64_t HVQAdFetcherErrorInvalidRequest = 3;
inline constexpr std::int64_t HVQAdFetcherErrorNetworkUnavailable = 4;
inline constexpr std::string_view HVQAdFetcherUserDefaultMaxInterstitialsToShow
    = "HVQAdFetcherUserDefaultMaxInterstitialsToShow";

// The one entry point through which screens ask for ads: refuses when ads
// are off, the request is missing or the device offline, caps full-page ads
// per session, and hands the provider's answer back as a response. Main
// thread.
class HVQAdFetcher {
public:
    using Completion = std::function<void(HVQAdResponse const&)>;

    static HVQAdFetcher& sharedFetcher();
    static void resetForTesting();

    // Errors complete before this returns; otherwise the provider's answer
    // arrives on the main queue. The completion runs at most once.
    void requestAdWithRequest(std::shared_ptr<HVQAdRequest> const& request, Completion completion);

    // The SDK's own interstitial for a request of ad type 3: refused like a
    // banner (a request of another type is invalid whatever else holds),
    // capped per session; nothing without a callback.
    using InterstitialCompletion
        = std::function<void(std::shared_ptr<HVQInterstitialPresenter>, std::optional<core::Error>)>;
    void requestInterstitialWithRequest(
        std::shared_ptr<HVQAdRequest> const& request, InterstitialCompletion completion);

    bool isDisabled() const { return m_disabled; }
    void setDisabled(bool disabled) { m_disabled = disabled; }
    // 0 production, 1 staging.
    unsigned environment() const { return m_environment; }
    void setEnvironment(unsigned environment) { m_environment = environment; }

    unsigned interstitialAdsShown() const { return m_interstitialAdsShown; }
    bool shouldRequestInterstitial() const;
    // The stored cap, 3 when none is stored.
    static unsigned maximumInterstitialsToShow();
    static void setMaximumInterstitialsToShow(unsigned maximum);
    void incrementInterstitialAdsShownCount() { ++m_interstitialAdsShown; }
    void resetIntersitialsShownCount() { m_interstitialAdsShown = 0; }

    std::optional<core::Error> checkForErrorForRequest(HVQAdRequest const* request) const;
    static core::Error invalidRequestError();
    static core::Error networkUnavailableError();
    static core::Error adFetcherIsDisabledError();
    static core::Error interstitialAdCountMetError();

    HVQAdFetcher();

private:
    std::atomic<bool> m_disabled { false };
    std::atomic<unsigned> m_environment { 0 };
    std::atomic<unsigned> m_interstitialAdsShown { 0 };
    core::ObserverToken m_sessionObserver;
};
