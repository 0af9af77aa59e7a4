#pragma once

#include "platform/core/URL.h"
#include "platform/net/HTTPHeaders.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

enum class URLRequestCachePolicy {
    UseProtocolCachePolicy = 0,
    ReloadIgnoringLocalCacheData = 1,
    ReturnCacheDataElseLoad = 2,
    ReturnCacheDataDontLoad = 3,
    ReloadIgnoringLocalAndRemoteCacheData = 4,
};

// A URL load request: a value type, copied freely (the platform's mutable
// and immutable requests are one class here).
class URLRequest {
public:
    static constexpr double defaultTimeoutInterval = 60;

    explicit URLRequest(core::URL url,
        URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy,
        double timeoutInterval = defaultTimeoutInterval);

    core::URL const& URL() const { return m_url; }
    void setURL(core::URL url) { m_url = std::move(url); }

    // "GET" unless set.
    std::string const& HTTPMethod() const { return m_method; }
    void setHTTPMethod(std::string method);

    HTTPHeaders const& allHTTPHeaderFields() const { return m_headers; }
    void setAllHTTPHeaderFields(HTTPHeaders headers) { m_headers = std::move(headers); }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return m_headers.value(field); }
    // Replaces the field; nullopt removes it.
    void setValue(std::optional<std::string> value, std::string_view field);
    // Appends to the field's value after a comma, as the platform does.
    void addValue(std::string value, std::string_view field);

    std::string const& HTTPBody() const { return m_body; }
    void setHTTPBody(std::string body) { m_body = std::move(body); }

    URLRequestCachePolicy cachePolicy() const { return m_cachePolicy; }
    void setCachePolicy(URLRequestCachePolicy policy) { m_cachePolicy = policy; }

    // An idle time-out: the load fails when no bytes move for this long.
    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }

    // The most body bytes this load takes in; 0: the session's limit. The
    // smaller of the two applies.
    std::uint64_t maximumResponseBodyBytes() const { return m_maximumBodyBytes; }
    void setMaximumResponseBodyBytes(std::uint64_t bytes) { m_maximumBodyBytes = bytes; }

    // Whether the session adds stored cookies and stores the answer's; true
    // unless set.
    bool HTTPShouldHandleCookies() const { return m_handleCookies; }
    void setHTTPShouldHandleCookies(bool handle) { m_handleCookies = handle; }

    std::optional<core::URL> const& mainDocumentURL() const { return m_mainDocumentURL; }
    void setMainDocumentURL(std::optional<core::URL> url) { m_mainDocumentURL = std::move(url); }

    bool operator==(URLRequest const&) const = default;

private:
    core::URL m_url;
    std::string m_method { "GET" };
    HTTPHeaders m_headers;
    std::string m_body;
    URLRequestCachePolicy m_cachePolicy;
    double m_timeoutInterval;
    bool m_handleCookies { true };
    std::uint64_t m_maximumBodyBytes { 0 };
    std::optional<core::URL> m_mainDocumentURL;
};

}
