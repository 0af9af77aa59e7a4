#include "network/HVQNetworkResponse.h"

#include "platform/net/URLError.h"

HVQNetworkResponse::HVQNetworkResponse(std::shared_ptr<net::HTTPURLResponse const> URLResponse,
    core::Value responseObject, std::optional<core::Error> error)
    : HVQNetworkResponse(std::move(URLResponse), std::move(responseObject), nullptr, std::move(error))
{
}

HVQNetworkResponse::HVQNetworkResponse(std::shared_ptr<net::HTTPURLResponse const> URLResponse,
    core::Value responseObject, std::shared_ptr<gfx::Image> responseImage, std::optional<core::Error> error)
    : m_URLResponse(std::move(URLResponse))
    , m_responseObject(std::move(responseObject))
    , m_responseImage(std::move(responseImage))
    , m_error(std::move(error))
{
}

std::optional<core::URL> HVQNetworkResponse::URL() const
{
    if (m_URLResponse)
        return m_URLResponse->URL();
    for (core::Error const* cause = error(); cause; cause = cause->underlyingError()) {
        for (auto key : { net::URLErrorFailingURLErrorKey, net::URLErrorFailingURLStringErrorKey }) {
            if (auto const* string = cause->userInfo()[key].asString()) {
                if (auto url = core::URL::parse(*string))
                    return url;
            }
        }
    }
    return std::nullopt;
}
