/*
 * Builds network request items from a method, an address and a parameter dictionary. The string
 * overload parses the address and hands over to the URL overload, which copies the serializer's
 * headers onto the request, then writes the parameters into the query or calls the virtual
 * setBody. The JSON subclass replaces only setBody, so its GET, HEAD and DELETE requests still
 * carry a query. Failures come back as errors in this serializer's domain, and no item is made.
 */
#include "network/HVQRequestItemSerializer.h"

#include "network/HVQHTTPResponseDeserializer.h"
#include "network/HVQURLParameterHandling.h"
#include "network/HVQURLRequestAdditions.h"

#include "platform/core/Json.h"

#include <fmt/format.h>

std::shared_ptr<HVQHTTPRequestItemSerializer> HVQHTTPRequestItemSerializer::serializer()
{
    return std::make_shared<HVQHTTPRequestItemSerializer>();
}

// The identity headers are taken once, here. Later requests use this copy plus whatever setValue
// changed in it.
HVQHTTPRequestItemSerializer::HVQHTTPRequestItemSerializer()
    : m_headers(HVQAppIdentityHeaders())
    , m_responseDeserializer(HVQHTTPResponseDeserializer::deserializer())
{
}

bool HVQHTTPRequestItemSerializer::carriesParametersInQuery(std::string_view method)
{
    // The comparison is case-sensitive: "get" is not matched and would send its parameters as a
    // body.
    return method == "GET" || method == "HEAD" || method == "DELETE";
}

core::Result<std::shared_ptr<HVQNetworkRequestItem>> HVQHTTPRequestItemSerializer::requestItemWithMethod(
    std::string_view method, std::string_view URLString, core::Value const& parameters) const
{
    auto url = core::URL::parse(URLString);
    // An address that parses but has no scheme, such as a bare path, is refused as well.
    if (!url || url->scheme().empty())
        return core::Error(std::string(HVQRequestItemSerializerErrorDomain), HVQRequestItemSerializerErrorInvalidURL,
            fmt::format("The address \"{}\" is not a valid URL.", URLString));
    return requestItemWithMethod(method, *url, parameters);
}

core::Result<std::shared_ptr<HVQNetworkRequestItem>> HVQHTTPRequestItemSerializer::requestItemWithMethod(
    std::string_view method, core::URL const& url, core::Value const& parameters) const
{
    net::URLRequest request(url, m_cachePolicy, m_timeoutInterval);
    request.setHTTPMethod(std::string(method));
    // Headers go in before setBody, which looks for a configured Content-Type and keeps it.
    for (auto const& [name, value] : m_headers.fields())
        request.setValue(value, name);
    // An empty dictionary counts as no parameters: neither query nor body is written.
    bool const hasParameters = parameters.isDictionary() && parameters.size() > 0;
    if (hasParameters) {
        if (carriesParametersInQuery(method)) {
            std::string query = queryStringFromParameters(parameters);
            // The query is empty when no value is a string or number; the URL then stays as it
            // was.
            if (!query.empty()) {
                std::string const& whole = url.absoluteString();
                auto const fragmentStart = whole.find('#');
                std::string base = whole.substr(0, fragmentStart);
                base += (url.query() ? "&" : "?") + query;
                if (fragmentStart != std::string::npos)
                    base += whole.substr(fragmentStart);
                auto withQuery = core::URL::parse(base);
                if (!withQuery)
                    return core::Error(std::string(HVQRequestItemSerializerErrorDomain),
                        HVQRequestItemSerializerErrorInvalidURL, "The parameters do not make a valid URL.");
                request.setURL(*withQuery);
            }
        } else if (auto body = setBody(request, parameters); !body) {
            return body.error();
        }
    } else if (!parameters.isNull() && !parameters.isDictionary()) {
        // Arrays, strings and numbers are refused whatever the method; null passes as no
        // parameters.
        return core::Error(std::string(HVQRequestItemSerializerErrorDomain),
            HVQRequestItemSerializerErrorInvalidParameters, "The parameters are not a dictionary.");
    }
    auto item = std::make_shared<HVQNetworkRequestItem>(std::move(request));
    item->setResponseDeserializer(m_responseDeserializer);
    return item;
}

core::Result<void> HVQHTTPRequestItemSerializer::setBody(net::URLRequest& request, core::Value const& parameters) const
{
    if (!request.valueForHTTPHeaderField("Content-Type"))
        request.setValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
    request.setHTTPBody(queryStringFromParameters(parameters));
    return {};
}

std::shared_ptr<HVQJSONRequestItemSerializer> HVQJSONRequestItemSerializer::serializer()
{
    return std::make_shared<HVQJSONRequestItemSerializer>();
}

core::Result<void> HVQJSONRequestItemSerializer::setBody(net::URLRequest& request, core::Value const& parameters) const
{
    // Checked first, so a refused dictionary leaves the request's header and body untouched.
    if (!core::Json::isValidJSONObject(parameters))
        return core::Error(std::string(HVQRequestItemSerializerErrorDomain),
            HVQRequestItemSerializerErrorInvalidParameters, "The parameters cannot be written as JSON.");
    if (!request.valueForHTTPHeaderField("Content-Type"))
        request.setValue("application/json", "Content-Type");
    request.setHTTPBody(core::Json::write(parameters));
    return {};
}
