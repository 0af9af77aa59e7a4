#pragma once

#include "platform/core/Error.h"

#include <memory>
#include <optional>

class HVQAdRequest;
class HVQAdView;

// The result of an ad fetch: an ad view or an error, with the request it
// answers. Immutable.
class HVQAdResponse {
public:
    HVQAdResponse() = default;
    HVQAdResponse(std::shared_ptr<HVQAdView> adView, std::optional<core::Error> error,
        std::shared_ptr<HVQAdRequest> originalRequest)
        : m_adView(std::move(adView))
        , m_error(std::move(error))
        , m_originalRequest(std::move(originalRequest))
    {
    }

    std::shared_ptr<HVQAdView> const& adView() const { return m_adView; }
    core::Error const* error() const { return m_error ? &*m_error : nullptr; }
    std::shared_ptr<HVQAdRequest> const& originalRequest() const { return m_originalRequest; }

private:
    std::shared_ptr<HVQAdView> m_adView;
    std::optional<core::Error> m_error;
    std::shared_ptr<HVQAdRequest> m_originalRequest;
};
