#pragma once

#include "platform/core/Error.h"

#include <functional>
#include <memory>

class HVQAdRequest;
class HVQAdView;
class HVQInterstitialPresenter;

inline constexpr std::string_view HVQDFPAdProviderErrorDomain = "HVQDFPAdProvider";

// Loads the ad of one request; the base loads nothing. The ad server's
// provider (HVQDFPAdProvider) answers every request unless a test installs
// another factory.
class HVQAdProvider : public std::enable_shared_from_this<HVQAdProvider> {
public:
    using Completion = std::function<void(std::shared_ptr<HVQAdView>, std::optional<core::Error>)>;

    virtual ~HVQAdProvider() = default;
    virtual void requestAdViewForAdRequest(std::shared_ptr<HVQAdRequest> const& request, Completion completion);
    using InterstitialCompletion
        = std::function<void(std::shared_ptr<HVQInterstitialPresenter>, std::optional<core::Error>)>;
    virtual void requestInterstitialForAdRequest(
        std::shared_ptr<HVQAdRequest> const& request, InterstitialCompletion completion);

    unsigned environment() const { return m_environment; }
    void setEnvironment(unsigned environment) { m_environment = environment; }

    // A new provider for the request in that environment.
    static std::shared_ptr<HVQAdProvider> providerForAdRequest(HVQAdRequest const& request, unsigned environment);
    using Factory = std::function<std::shared_ptr<HVQAdProvider>(HVQAdRequest const&)>;
    static Factory current();
    static void install(Factory factory);
    static void resetForTesting();

private:
    unsigned m_environment = 0;
};
