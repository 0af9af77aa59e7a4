#pragma once

#include "platform/core/URL.h"
#include "platform/net/URLRequest.h"

// The record of one background image download: the request of the
// Newsstand asset, with the app's identity headers.
class HVQMediaRequest {
public:
    explicit HVQMediaRequest(core::URL const& url);

    net::URLRequest const& urlRequest() const { return m_urlRequest; }

private:
    net::URLRequest m_urlRequest;
};
