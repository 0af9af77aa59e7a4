#pragma once

#include "network/HVQNetworkRequestItem.h"

#include "platform/core/Result.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"
#include "platform/net/HTTPHeaders.h"

#include <memory>
#include <string>
#include <string_view>

inline constexpr std::string_view HVQRequestItemSerializerErrorDomain = "com.hovaquin.networkclient.serialization";
enum HVQRequestItemSerializerErrorCode : std::int64_t {
    HVQRequestItemSerializerErrorInvalidURL = 1,
    HVQRequestItemSerializerErrorInvalidParameters = 2,
};

// Builds request items: the client's default headers (the app's identity),
// cache policy and time-out, and a plain deserializer that hands the body
// over. Parameters of GET, HEAD and DELETE go into the query; other methods
// carry them as a form body.
class HVQHTTPRequestItemSerializer {
public:
    static std::shared_ptr<HVQHTTPRequestItemSerializer> serializer();
    HVQHTTPRequestItemSerializer();
    virtual ~HVQHTTPRequestItemSerializer() = default;

    net::HTTPHeaders const& HTTPRequestHeaders() const { return m_headers; }
    void setValue(std::string value, std::string_view field) { m_headers.set(field, std::move(value)); }
    net::URLRequestCachePolicy cachePolicy() const { return m_cachePolicy; }
    void setCachePolicy(net::URLRequestCachePolicy policy) { m_cachePolicy = policy; }
    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }
    std::shared_ptr<HVQNetworkResponseDeserializing const> const& responseDeserializer() const
    {
        return m_responseDeserializer;
    }
    void setResponseDeserializer(std::shared_ptr<HVQNetworkResponseDeserializing const> deserializer)
    {
        m_responseDeserializer = std::move(deserializer);
    }

    // parameters: a dictionary, or null for none.
    core::Result<std::shared_ptr<HVQNetworkRequestItem>> requestItemWithMethod(
        std::string_view method, core::URL const& url, core::Value const& parameters) const;
    core::Result<std::shared_ptr<HVQNetworkRequestItem>> requestItemWithMethod(
        std::string_view method, std::string_view URLString, core::Value const& parameters) const;

protected:
    static bool carriesParametersInQuery(std::string_view method);
    // Puts the parameters of a method with a body into the request.
    virtual core::Result<void> setBody(net::URLRequest& request, core::Value const& parameters) const;

private:
    net::HTTPHeaders m_headers;
    net::URLRequestCachePolicy m_cachePolicy { net::URLRequestCachePolicy::UseProtocolCachePolicy };
    double m_timeoutInterval { net::URLRequest::defaultTimeoutInterval };
    std::shared_ptr<HVQNetworkResponseDeserializing const> m_responseDeserializer;
};

// The same with JSON bodies ("Content-Type: application/json").
class HVQJSONRequestItemSerializer : public HVQHTTPRequestItemSerializer {
public:
    static std::shared_ptr<HVQJSONRequestItemSerializer> serializer();

protected:
    core::Result<void> setBody(net::URLRequest& request, core::Value const& parameters) const override;
};
