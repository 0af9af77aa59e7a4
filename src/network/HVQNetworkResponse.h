#pragma once

#include "platform/core/Error.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"
#include "platform/gfx/Image.h"
#include "platform/net/URLResponse.h"

#include <memory>
#include <optional>

// What a handler of the network client receives for one request item. A
// response is never changed once made, so merged requests share one.
class HVQNetworkResponse {
public:
    HVQNetworkResponse(std::shared_ptr<net::HTTPURLResponse const> URLResponse, core::Value responseObject,
        std::optional<core::Error> error);
    HVQNetworkResponse(std::shared_ptr<net::HTTPURLResponse const> URLResponse, core::Value responseObject,
        std::shared_ptr<gfx::Image> responseImage, std::optional<core::Error> error);

    // The HTTP answer, when one arrived.
    std::shared_ptr<net::HTTPURLResponse const> const& URLResponse() const { return m_URLResponse; }
    // What the deserializer made of the body (parsed JSON, or the body bytes
    // as data); null when nothing usable arrived. It may stand beside an error.
    core::Value const& responseObject() const { return m_responseObject; }
    // The response object of an image deserializer: the decoded image.
    std::shared_ptr<gfx::Image> const& responseImage() const { return m_responseImage; }
    bool hasResponseObject() const { return !m_responseObject.isNull() || m_responseImage; }
    core::Error const* error() const { return m_error ? &*m_error : nullptr; }
    // The answer's URL, else the failing URL the error names.
    std::optional<core::URL> URL() const;
    // The URL the request item asked for, before any redirect; none for a
    // response the client did not load.
    std::optional<core::URL> const& requestURL() const { return m_requestURL; }
    // Only while the response is not yet handed out.
    void setRequestURL(std::optional<core::URL> URL) { m_requestURL = std::move(URL); }

private:
    std::shared_ptr<net::HTTPURLResponse const> m_URLResponse;
    core::Value m_responseObject;
    std::shared_ptr<gfx::Image> m_responseImage;
    std::optional<core::Error> m_error;
    std::optional<core::URL> m_requestURL;
};
