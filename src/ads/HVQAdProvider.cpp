/*
 * Creates the provider for a request through a replaceable factory and hands it the environment
 * before returning it.
 */
#include "ads/HVQAdProvider.h"

#include "ads/HVQAdRequest.h"
#include "ads/HVQDFPAdProvider.h"
#include "foundation/HVQHookStore.h"

namespace {

struct ProviderFactory {
    HVQAdProvider::Factory factory;
};

}

// The completion is dropped, not called, so a subclass that must answer has to override this.
void HVQAdProvider::requestAdViewForAdRequest(std::shared_ptr<HVQAdRequest> const&, Completion) { }

void HVQAdProvider::requestInterstitialForAdRequest(std::shared_ptr<HVQAdRequest> const&, InterstitialCompletion) { }

std::shared_ptr<HVQAdProvider> HVQAdProvider::providerForAdRequest(HVQAdRequest const& request, unsigned environment)
{
    auto factory = current();
    // A factory may return null; that passes through, and HVQAdFetcher answers it with an
    // invalid-request error.
    auto provider = factory(request);
    if (provider)
        provider->setEnvironment(environment);
    return provider;
}

HVQAdProvider::Factory HVQAdProvider::current()
{
    auto installed = HVQHookStore<ProviderFactory>::copy();
    fillHook(installed.factory, [](HVQAdRequest const&) { return std::make_shared<HVQDFPAdProvider>(); });
    return installed.factory;
}

void HVQAdProvider::install(Factory factory)
{
    HVQHookStore<ProviderFactory>::install([&](ProviderFactory& f) { f.factory = std::move(factory); });
}

void HVQAdProvider::resetForTesting() { HVQHookStore<ProviderFactory>::reset(); }
