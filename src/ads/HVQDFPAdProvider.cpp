#include "ads/HVQDFPAdProvider.h"

#include "ads/HVQAdRequest.h"
#include "ads/HVQAdSettings.h"
#include "ads/HVQDFPAdView.h"
#include "ads/HVQDFPInterstitial.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"

#include <fmt/format.h>

#include <algorithm>

std::string HVQDFPAdProvider::networkCodeForCurrentEnvironment() const
{
    return fmt::format("{}/{}", HVQAdSettings::values().networkCode, environment() == 1 ? "zzhvq" : "hvq");
}

sdk::AdRequest HVQDFPAdProvider::googleRequestForAdRequest(HVQAdRequest const& request)
{
    sdk::AdRequest sdkRequest;
    if (auto const& location = request.location())
        sdkRequest.location = sdk::AdLocation { location->latitude, location->longitude, location->horizontalAccuracy };
    sdkRequest.contentURL = request.contentURLString();
    for (auto const& [key, value] : request.allKeywords())
        sdkRequest.customTargeting[key] = value;
    return sdkRequest;
}

core::Error HVQDFPAdProvider::adManagerErrorWithUnderlyingError(core::Error const& error)
{
    if (error.domain() == sdk::AdErrorDomain && error.code() == sdk::AdErrorNoFill)
        return core::Error(
            std::string(HVQAdManagerErrorDomain), 1, "No ad to show.", {}, std::make_shared<core::Error const>(error));
    return error;
}

std::vector<std::shared_ptr<HVQDFPAdView>> HVQDFPAdProvider::loadingObjects() const
{
    std::lock_guard lock(m_mutex);
    return m_loadingObjects;
}

void HVQDFPAdProvider::removeObjectFromLoadingObjects(HVQDFPAdView const* view)
{
    std::lock_guard lock(m_mutex);
    auto objects = m_loadingObjects;
    std::erase_if(objects, [view](auto const& object) { return object.get() == view; });
    m_loadingObjects = std::move(objects);
}

void HVQDFPAdProvider::requestAdViewForAdRequest(std::shared_ptr<HVQAdRequest> const& request, Completion completion)
{
    if (!completion || !request)
        return;
    auto self = std::static_pointer_cast<HVQDFPAdProvider>(shared_from_this());
    auto load = [self, request, completion = std::move(completion)] {
        auto size = request->size();
        if (!(size.width > 0) || !(size.height > 0)) {
            completion(nullptr, core::Error(std::string(HVQDFPAdProviderErrorDomain), 1, "The ad size is invalid."));
            return;
        }
        std::shared_ptr<HVQDFPAdView> view = request->type() == HVQAdTypeInterstitial
            ? core::make<HVQDFPInterstitialAdView>(size)
            : core::make<HVQDFPAdView>(size);
        view->setRootViewController(request->presentingViewController());
        view->setAdUnitID(
            fmt::format("/{}/{}", self->networkCodeForCurrentEnvironment(), request->taxonomy().adUnitID()));
        view->setValidAdSizes(request->sizes());
        {
            std::lock_guard lock(self->m_mutex);
            auto objects = self->m_loadingObjects;
            objects.push_back(view);
            self->m_loadingObjects = std::move(objects);
        }
        std::weak_ptr<HVQDFPAdView> weakView = view;
        view->loadRequest(googleRequestForAdRequest(*request),
            [self, weakView, completion](HVQDFPAdView& loaded, std::optional<core::Error> error) {
                // The view is kept while it waits: the caller takes it over here.
                auto kept = weakView.lock();
                self->removeObjectFromLoadingObjects(&loaded);
                if (error) {
                    completion(nullptr, adManagerErrorWithUnderlyingError(*error));
                    return;
                }
                auto size = loaded.adSize();
                if (size.width == 300 && size.height == 300)
                    loaded.setSponsoredAd(true);
                else if (size.width == 414 && size.height == 457)
                    loaded.setFlexAd(true);
                completion(kept, std::nullopt);
            });
    };
    if (core::RunLoop::isMainThread())
        load();
    else
        core::DispatchQueue::main().async(std::move(load));
}

void HVQDFPAdProvider::requestInterstitialForAdRequest(
    std::shared_ptr<HVQAdRequest> const& request, InterstitialCompletion completion)
{
    if (!completion || !request)
        return;
    auto interstitial = std::make_shared<HVQDFPInterstitial>(
        fmt::format("/{}/{}", networkCodeForCurrentEnvironment(), request->taxonomy().adUnitID()));
    auto self = std::static_pointer_cast<HVQDFPAdProvider>(shared_from_this());
    {
        std::lock_guard lock(m_mutex);
        m_loadingInterstitials.push_back(interstitial);
    }
    interstitial->loadRequest(googleRequestForAdRequest(*request),
        [self, completion](std::shared_ptr<HVQDFPInterstitial> loaded, std::optional<core::Error> error) {
            {
                std::lock_guard lock(self->m_mutex);
                std::erase(self->m_loadingInterstitials, loaded);
            }
            completion(
                loaded, error ? std::optional<core::Error>(adManagerErrorWithUnderlyingError(*error)) : std::nullopt);
        });
}
