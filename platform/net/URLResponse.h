#pragma once

#include "platform/core/URL.h"
#include "platform/net/HTTPHeaders.h"

#include <cstdint>
#include <optional>
#include <string>

namespace net {

// The metadata of an answer. Subclassable, as callers wrap it.
class URLResponse {
public:
    URLResponse(core::URL url, std::optional<std::string> mimeType, std::int64_t expectedContentLength,
        std::optional<std::string> textEncodingName);
    virtual ~URLResponse() = default;

    // The URL that answered: the last one after redirects.
    core::URL const& URL() const { return m_url; }
    // Lower-cased "type/subtype" of the Content-Type field.
    std::optional<std::string> const& MIMEType() const { return m_mimeType; }
    // -1 when the answer did not say.
    std::int64_t expectedContentLength() const { return m_expectedContentLength; }
    // The charset parameter, lower-cased.
    std::optional<std::string> const& textEncodingName() const { return m_textEncodingName; }

private:
    core::URL m_url;
    std::optional<std::string> m_mimeType;
    std::int64_t m_expectedContentLength;
    std::optional<std::string> m_textEncodingName;
};

class HTTPURLResponse : public URLResponse {
public:
    HTTPURLResponse(core::URL url, int statusCode, std::string httpVersion, HTTPHeaders headers);

    int statusCode() const { return m_statusCode; }
    std::string const& HTTPVersion() const { return m_httpVersion; }
    // Every field, names without regard to case, repeated ones joined with
    // ", "; headerValues keeps them apart (for Set-Cookie).
    HTTPHeaders const& allHeaderFields() const { return m_headers; }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return m_headers.value(field); }
    std::vector<std::string> headerValues(std::string_view field) const { return m_headers.values(field); }

    static std::string localizedStringForStatusCode(int statusCode);

private:
    int m_statusCode;
    std::string m_httpVersion;
    HTTPHeaders m_headers;
};

}
