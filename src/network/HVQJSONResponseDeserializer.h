#pragma once

#include "network/HVQHTTPResponseDeserializer.h"

#include "platform/core/Value.h"

inline constexpr std::string_view HVQJSONResponseDeserializerErrorDomain
    = "com.hovaquin.networkclient.deserialization.json";
inline constexpr std::int64_t HVQJSONResponseDeserializerErrorUnexpectedRootObject = 1;

// JSON reading options, as the platform's serializer numbers them.
enum HVQJSONReadingOptions : unsigned {
    HVQJSONReadingMutableContainers = 1,
    HVQJSONReadingMutableLeaves = 2,
    HVQJSONReadingAllowFragments = 4,
};

// Decodes JSON answers ("application/json", "text/json", "text/javascript").
// A body of an accepted type is parsed even when the status is refused, and
// the decoded object stays beside the status error; a refused content type
// gives no object; a root of another class than expected gives an error and
// no object.
class HVQJSONResponseDeserializer : public HVQHTTPResponseDeserializer {
public:
    static std::shared_ptr<HVQJSONResponseDeserializer> deserializer();
    static std::shared_ptr<HVQJSONResponseDeserializer> deserializerWithReadingOptions(unsigned options);
    HVQJSONResponseDeserializer();

    unsigned readingOptions() const { return m_readingOptions; }
    void setReadingOptions(unsigned options) { m_readingOptions = options; }
    // Dictionary or Array; none accepts any root.
    std::optional<core::Value::Type> expectedRootObjectClass() const { return m_expectedRootObjectClass; }
    void setExpectedRootObjectClass(std::optional<core::Value::Type> type) { m_expectedRootObjectClass = type; }

    HVQDeserializedResponse responseObjectForResponse(net::HTTPURLResponse const* response, std::string const* data,
        core::Error const* transportError) const override;
    std::string equivalenceKey() const override;

private:
    unsigned m_readingOptions { 0 };
    std::optional<core::Value::Type> m_expectedRootObjectClass;
};
