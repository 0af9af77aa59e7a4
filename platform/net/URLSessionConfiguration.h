#pragma once

#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/HTTPHeaders.h"
#include "platform/net/URLRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace net {

// How a session loads: a value copied into the session when it is made, so
// later changes to the caller's copy do not reach a running session.
class URLSessionConfiguration {
public:
    static URLSessionConfiguration defaultConfiguration();
    // Tasks of a background session are recorded in the container, so a
    // session made again with the same identifier (after the app was gone)
    // still hears how they ended.
    static URLSessionConfiguration backgroundSessionConfiguration(std::string identifier);

    std::optional<std::string> const& identifier() const { return m_identifier; }
    bool isBackground() const { return m_identifier.has_value(); }

    // Added to every request that does not set the same field itself.
    HTTPHeaders const& HTTPAdditionalHeaders() const { return m_additionalHeaders; }
    void setHTTPAdditionalHeaders(HTTPHeaders headers) { m_additionalHeaders = std::move(headers); }

    int HTTPMaximumConnectionsPerHost() const { return m_maximumConnectionsPerHost; }
    void setHTTPMaximumConnectionsPerHost(int count) { m_maximumConnectionsPerHost = count < 1 ? 1 : count; }

    // The idle time-out of requests that leave theirs at the default.
    double timeoutIntervalForRequest() const { return m_timeoutForRequest; }
    void setTimeoutIntervalForRequest(double seconds) { m_timeoutForRequest = seconds; }
    // The most a whole load may take, redirects included, however steadily
    // bytes arrive: 300 s unless set.
    double timeoutIntervalForResource() const { return m_timeoutForResource; }
    void setTimeoutIntervalForResource(double seconds) { m_timeoutForResource = seconds; }
    // The most body bytes (after content decoding) one load takes in: 256 MiB
    // unless set. A request may ask for less.
    std::uint64_t maximumResponseBodyBytes() const { return m_maximumBodyBytes; }
    void setMaximumResponseBodyBytes(std::uint64_t bytes) { m_maximumBodyBytes = bytes; }

    URLRequestCachePolicy requestCachePolicy() const { return m_cachePolicy; }
    void setRequestCachePolicy(URLRequestCachePolicy policy) { m_cachePolicy = policy; }

    bool HTTPShouldSetCookies() const { return m_shouldSetCookies; }
    void setHTTPShouldSetCookies(bool value) { m_shouldSetCookies = value; }
    // The shared storage unless set; null: no cookies at all.
    std::shared_ptr<net::HTTPCookieStorage> const& HTTPCookieStorage() const { return m_cookieStorage; }
    void setHTTPCookieStorage(std::shared_ptr<net::HTTPCookieStorage> storage) { m_cookieStorage = std::move(storage); }

private:
    URLSessionConfiguration() = default;

    std::optional<std::string> m_identifier;
    HTTPHeaders m_additionalHeaders;
    int m_maximumConnectionsPerHost { 6 };
    double m_timeoutForRequest { 60 };
    double m_timeoutForResource { 300 };
    std::uint64_t m_maximumBodyBytes { std::uint64_t(256) << 20 };
    URLRequestCachePolicy m_cachePolicy { URLRequestCachePolicy::UseProtocolCachePolicy };
    bool m_shouldSetCookies { true };
    std::shared_ptr<net::HTTPCookieStorage> m_cookieStorage;
};

}
