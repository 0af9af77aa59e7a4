/*
 * Judges an HTTP answer by its status and content type and passes the body on as raw data.
 * responseObjectForResponse wraps the body first and then picks the error: the transport error if
 * there is one, else the result of validateResponse. Subclasses reuse the validation and the
 * equivalence key and add their own decoding.
 */
#include "network/HVQHTTPResponseDeserializer.h"

#include "platform/net/URLError.h"

#include <fmt/format.h>

std::shared_ptr<HVQHTTPResponseDeserializer> HVQHTTPResponseDeserializer::deserializer()
{
    return std::make_shared<HVQHTTPResponseDeserializer>();
}

void HVQHTTPResponseDeserializer::setAcceptableContentTypes(std::optional<std::set<std::string>> types)
{
    m_acceptableContentTypes = std::move(types);
}

bool HVQHTTPResponseDeserializer::contentTypeIsAcceptable(
    net::HTTPURLResponse const& response, std::string const* data) const
{
    // An empty body says nothing about its type, so only a body is checked.
    if (!m_acceptableContentTypes || !data || data->empty())
        return true;
    // A missing MIME type counts as the empty string, so with a set of just "image/png" a body
    // without a type is refused.
    return m_acceptableContentTypes->contains(response.MIMEType().value_or(""));
}

std::optional<core::Error> HVQHTTPResponseDeserializer::validateResponse(
    net::HTTPURLResponse const* response, std::string const* data) const
{
    // Checked first because everything below reads the response.
    if (!response)
        return core::Error(std::string(HVQHTTPResponseDeserializerErrorDomain),
            HVQHTTPResponseDeserializerErrorNoResponse, "Request failed: no HTTP response");
    std::string const url = response->URL().absoluteString();
    // Both refusals carry the failing URL under two keys plus one detail; for a 404 the detail is
    // the number 404 under the status key.
    auto userInfo = [&](std::string_view key, core::Value value) {
        return core::Value::dictionary({
            { std::string(net::URLErrorFailingURLErrorKey), url },
            { std::string(net::URLErrorFailingURLStringErrorKey), url },
            { std::string(key), std::move(value) },
        });
    };
    int const status = response->statusCode();
    if (!acceptsStatusCode(status))
        return core::Error(std::string(HVQHTTPResponseDeserializerErrorDomain),
            HVQHTTPResponseDeserializerErrorUnacceptableStatusCode,
            fmt::format("Request failed: {} ({})", net::HTTPURLResponse::localizedStringForStatusCode(status), status),
            userInfo(HVQHTTPResponseDeserializerStatusCodeKey, status));
    if (!contentTypeIsAcceptable(*response, data)) {
        std::string const type = response->MIMEType().value_or("");
        return core::Error(std::string(HVQHTTPResponseDeserializerErrorDomain),
            HVQHTTPResponseDeserializerErrorUnacceptableContentType,
            fmt::format("Request failed: unacceptable content-type: {}", type.empty() ? "none" : type),
            userInfo(HVQHTTPResponseDeserializerContentTypeKey, type));
    }
    return std::nullopt;
}

HVQDeserializedResponse HVQHTTPResponseDeserializer::responseObjectForResponse(
    net::HTTPURLResponse const* response, std::string const* data, core::Error const* transportError) const
{
    HVQDeserializedResponse result;
    // The body is stored whatever the error turns out to be, so a 404 with a page gives both the
    // page's bytes and the status error.
    if (data)
        result.responseObject = dataValue(*data);
    if (transportError)
        result.error = *transportError;
    else
        result.error = validateResponse(response, data);
    return result;
}

std::string HVQHTTPResponseDeserializer::equivalenceKey() const
{
    // No type set gives "http"; the types image/png and image/gif give
    // "http:image/gif,image/png,". The set is sorted, so the order in which types were added does
    // not matter. An empty set gives "http:", which differs from having no set.
    std::string key = "http";
    if (m_acceptableContentTypes) {
        key += ":";
        for (auto const& type : *m_acceptableContentTypes)
            key += type + ",";
    }
    return key;
}

core::Value HVQHTTPResponseDeserializer::dataValue(std::string const& bytes)
{
    return core::Value(core::Data(bytes.begin(), bytes.end()));
}
