#pragma once

#include "ads/HVQAdProvider.h"

#include "platform/sdk/AdServer.h"

#include <mutex>
#include <vector>

class HVQDFPAdView;
class HVQDFPInterstitial;

inline constexpr std::string_view HVQAdManagerErrorDomain = "HVQAdManager";

// Loads banners and full-page ads through the ad-serving SDK. Each view
// stays in loadingObjects, and keeps the provider, until its load ends.
class HVQDFPAdProvider : public HVQAdProvider {
public:
    void requestAdViewForAdRequest(std::shared_ptr<HVQAdRequest> const& request, Completion completion) override;
    // The SDK's own interstitial; it calls back with it also on an error.
    void requestInterstitialForAdRequest(
        std::shared_ptr<HVQAdRequest> const& request, InterstitialCompletion completion) override;

    // "<network code>/zzhvq" in environment 1 (staging), else "<code>/hvq".
    std::string networkCodeForCurrentEnvironment() const;
    static sdk::AdRequest googleRequestForAdRequest(HVQAdRequest const& request);
    // The SDK's no-fill becomes "HVQAdManager" 1 "No ad to show."; any other
    // error passes unchanged.
    static core::Error adManagerErrorWithUnderlyingError(core::Error const& error);

    std::vector<std::shared_ptr<HVQDFPAdView>> loadingObjects() const;

private:
    void removeObjectFromLoadingObjects(HVQDFPAdView const* view);

    // Guards the two lists below.
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<HVQDFPAdView>> m_loadingObjects; // replaced as a whole, under m_mutex
    std::vector<std::shared_ptr<HVQDFPInterstitial>> m_loadingInterstitials; // under m_mutex
};
