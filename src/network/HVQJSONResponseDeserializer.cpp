/*
 * Parses JSON answers and can keep the parsed object beside a status error. Validation runs first,
 * but its result is held back while the body is parsed and the root checked. A parsing or root
 * error then takes its place, and otherwise it is returned together with the object.
 */
#include "network/HVQJSONResponseDeserializer.h"

#include "platform/core/Json.h"

#include <fmt/format.h>

std::shared_ptr<HVQJSONResponseDeserializer> HVQJSONResponseDeserializer::deserializer()
{
    return std::make_shared<HVQJSONResponseDeserializer>();
}

std::shared_ptr<HVQJSONResponseDeserializer> HVQJSONResponseDeserializer::deserializerWithReadingOptions(
    unsigned options)
{
    auto result = std::make_shared<HVQJSONResponseDeserializer>();
    result->setReadingOptions(options);
    return result;
}

HVQJSONResponseDeserializer::HVQJSONResponseDeserializer()
{
    setAcceptableContentTypes(std::set<std::string> { "application/json", "text/json", "text/javascript" });
}

HVQDeserializedResponse HVQJSONResponseDeserializer::responseObjectForResponse(
    net::HTTPURLResponse const* response, std::string const* data, core::Error const* transportError) const
{
    HVQDeserializedResponse result;
    if (transportError) {
        result.error = *transportError;
        return result;
    }
    std::optional<core::Error> validation = validateResponse(response, data);
    // Asks for the type again because validateResponse reports a bad status before a bad type: a
    // 500 with an HTML body has a status error, yet must not be parsed. With a null body and
    // status 200 the result has neither object nor error.
    if (!response || !contentTypeIsAcceptable(*response, data) || !data) {
        result.error = std::move(validation);
        return result;
    }
    auto parsed = core::Json::parse(*data);
    if (!parsed) {
        // Replaces the held-back validation: a 500 with malformed JSON reports the parsing error,
        // not the status.
        result.error = parsed.error();
        return result;
    }
    core::Value root = std::move(parsed).value();
    // With options 0 a root such as 5 or "ok" is refused; 4, or 5 with mutable containers, has the
    // fragment bit set and lets it through.
    if (!(m_readingOptions & HVQJSONReadingAllowFragments) && !root.isArray() && !root.isDictionary()) {
        result.error = core::Error(std::string(core::Json::errorDomain), core::Json::errorCode,
            "JSON text did not start with array or object and option to allow fragments not set.");
        return result;
    }
    if (m_expectedRootObjectClass && root.type() != *m_expectedRootObjectClass) {
        result.error = core::Error(std::string(HVQJSONResponseDeserializerErrorDomain),
            HVQJSONResponseDeserializerErrorUnexpectedRootObject, "The decoded JSON object isn't the expected type.",
            core::Value::dictionary({ { "HVQJSONRootObjectType", core::typeName(root.type()) } }));
        return result;
    }
    // A 404 with the body {"message":"gone"} ends here with both the dictionary and the status
    // error.
    result.responseObject = std::move(root);
    result.error = std::move(validation);
    return result;
}

std::string HVQJSONResponseDeserializer::equivalenceKey() const
{
    // Everything that changes the result is in the key. The defaults give
    // "json:http:application/json,text/javascript,text/json,:0:-1", where -1 means that no root
    // class is expected.
    return fmt::format("json:{}:{}:{}", HVQHTTPResponseDeserializer::equivalenceKey(), m_readingOptions,
        m_expectedRootObjectClass ? static_cast<int>(*m_expectedRootObjectClass) : -1);
}
