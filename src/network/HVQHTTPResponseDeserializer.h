#pragma once

#include "network/HVQNetworkResponseDeserializing.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

inline constexpr std::string_view HVQHTTPResponseDeserializerErrorDomain
    = "com.hovaquin.networkclient.deserialization.http";
// User-info key of a validation error: the refused status code.
inline constexpr std::string_view HVQHTTPResponseDeserializerStatusCodeKey = "HVQHTTPResponseStatusCode";
// User-info key of a validation error: the refused content type.
inline constexpr std::string_view HVQHTTPResponseDeserializerContentTypeKey = "HVQHTTPResponseContentType";

enum HVQHTTPResponseDeserializerErrorCode : std::int64_t {
    HVQHTTPResponseDeserializerErrorUnacceptableStatusCode = 1,
    HVQHTTPResponseDeserializerErrorUnacceptableContentType = 2,
    HVQHTTPResponseDeserializerErrorNoResponse = 3,
};

// The plain check: a status of 200 to 299 and an acceptable content type (any
// unless set); the body is handed over as data, also when it is refused.
class HVQHTTPResponseDeserializer : public HVQNetworkResponseDeserializing {
public:
    static std::shared_ptr<HVQHTTPResponseDeserializer> deserializer();
    HVQHTTPResponseDeserializer() = default;

    // None: any content type.
    std::optional<std::set<std::string>> const& acceptableContentTypes() const { return m_acceptableContentTypes; }
    void setAcceptableContentTypes(std::optional<std::set<std::string>> types);
    bool acceptsStatusCode(int statusCode) const { return statusCode >= 200 && statusCode <= 299; }

    bool contentTypeIsAcceptable(net::HTTPURLResponse const& response, std::string const* data) const;
    // The status refusal, else the content-type one; none when the answer is acceptable.
    virtual std::optional<core::Error> validateResponse(
        net::HTTPURLResponse const* response, std::string const* data) const;

    HVQDeserializedResponse responseObjectForResponse(net::HTTPURLResponse const* response, std::string const* data,
        core::Error const* transportError) const override;
    std::string equivalenceKey() const override;

protected:
    static core::Value dataValue(std::string const& bytes);

private:
    std::optional<std::set<std::string>> m_acceptableContentTypes;
};
