#pragma once

#include "platform/core/URL.h"
#include "platform/net/URLRequest.h"

// Makes the URL request of a download for a URL.
class HVQDownloadRequestSerializing {
public:
    virtual ~HVQDownloadRequestSerializing() = default;
    virtual net::URLRequest URLRequestForURL(core::URL const& url) const = 0;
};
