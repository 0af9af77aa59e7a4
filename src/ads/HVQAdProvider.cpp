#include "ads/HVQAdProvider.h"

#include "ads/HVQAdRequest.h"
#include "ads/HVQPlaceholderAdView.h"
#include "foundation/HVQHookStore.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Make.h"
#include "platform/sdk/CallLog.h"

#include <fmt/format.h>

namespace {

struct ProviderFactory {
    HVQAdProvider::Factory factory;
};

}

void HVQAdProvider::requestAdViewForAdRequest(std::shared_ptr<HVQAdRequest> const& request, Completion completion)
{
    if (!completion || !request)
        return;
    sdk::CallLog::shared().record("ads", "requestAdView",
        core::Value::dictionary({ { "type", core::Value(std::int64_t(request->type())) },
            { "adUnitPath",
                core::Value(
                    fmt::format("/{}/{}", m_environment == 1 ? "zzhvq" : "hvq", request->taxonomy().adUnitID())) },
            { "width", core::Value(request->size().width) }, { "height", core::Value(request->size().height) } }));
    core::DispatchQueue::main().async([request, completion = std::move(completion)] {
        auto size = request->size();
        if (!(size.width > 0) || !(size.height > 0)) {
            completion(nullptr, core::Error(std::string(HVQDFPAdProviderErrorDomain), 1, "The ad size is invalid."));
            return;
        }
        auto view = core::make<HVQPlaceholderAdView>(*request);
        completion(view, std::nullopt);
    });
}

std::shared_ptr<HVQAdProvider> HVQAdProvider::providerForAdRequest(HVQAdRequest const& request, unsigned environment)
{
    auto factory = current();
    auto provider = factory(request);
    if (provider)
        provider->setEnvironment(environment);
    return provider;
}

HVQAdProvider::Factory HVQAdProvider::current()
{
    auto installed = HVQHookStore<ProviderFactory>::copy();
    fillHook(installed.factory, [](HVQAdRequest const&) { return std::make_shared<HVQAdProvider>(); });
    return installed.factory;
}

void HVQAdProvider::install(Factory factory)
{
    HVQHookStore<ProviderFactory>::install([&](ProviderFactory& f) { f.factory = std::move(factory); });
}

void HVQAdProvider::resetForTesting() { HVQHookStore<ProviderFactory>::reset(); }
