/*
 * Turns the header fields of an HTTP answer into the metadata callers ask for. The HTTPURLResponse
 * constructor parses Content-Type and Content-Length and passes the results to the URLResponse
 * base, so the getters just read stored values. Fields that are absent or malformed yield nullopt
 * or -1 instead of an error.
 */
#include "platform/net/URLResponse.h"

#include "platform/net/HTTPCookie.h"

#include <charconv>

namespace net {

namespace {

    std::string_view trimmed(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        return text;
    }

    struct ContentType {
        std::optional<std::string> mimeType;
        std::optional<std::string> charset;
    };

    // Splits the field at semicolons: the first part is the type, the rest are name=value
    // parameters, of which just charset is kept. For example, Text/HTML; Charset="UTF-8" gives
    // text/html and utf-8. Parameters without an equals sign are skipped, and a later non-empty
    // charset replaces an earlier one.
    ContentType parseContentType(std::optional<std::string> const& field)
    {
        ContentType result;
        if (!field)
            return result;
        std::string_view text(*field);
        auto semicolon = text.find(';');
        auto type = trimmed(text.substr(0, semicolon));
        if (!type.empty())
            result.mimeType = lowercased(type);
        while (semicolon != std::string_view::npos) {
            text = text.substr(semicolon + 1);
            semicolon = text.find(';');
            auto parameter = trimmed(text.substr(0, semicolon));
            auto equals = parameter.find('=');
            if (equals == std::string_view::npos)
                continue;
            if (lowercased(trimmed(parameter.substr(0, equals))) != "charset")
                continue;
            auto value = trimmed(parameter.substr(equals + 1));
            // The size check keeps a lone quote, which is both front and back, from being taken
            // for a quoted pair.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            if (!value.empty())
                result.charset = lowercased(value);
        }
        return result;
    }

    std::int64_t contentLength(HTTPHeaders const& headers)
    {
        auto field = headers.value("Content-Length");
        if (!field)
            return -1;
        auto text = trimmed(*field);
        std::int64_t length = -1;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
        // The whole trimmed field must be one non-negative number: 1024 passes, while "1024
        // bytes", -5, an empty field or a value too large for 64 bits give -1, the same as no
        // field.
        if (error != std::errc() || end != text.data() + text.size() || length < 0)
            return -1;
        return length;
    }

}

URLResponse::URLResponse(core::URL url, std::optional<std::string> mimeType, std::int64_t expectedContentLength,
    std::optional<std::string> textEncodingName)
    : m_url(std::move(url))
    , m_mimeType(std::move(mimeType))
    , m_expectedContentLength(expectedContentLength)
    , m_textEncodingName(std::move(textEncodingName))
{
}

// The base is built first and reads headers before the last initializer moves them into m_headers.
HTTPURLResponse::HTTPURLResponse(core::URL url, int statusCode, std::string httpVersion, HTTPHeaders headers)
    : URLResponse(std::move(url), parseContentType(headers.value("Content-Type")).mimeType, contentLength(headers),
        parseContentType(headers.value("Content-Type")).charset)
    , m_statusCode(statusCode)
    , m_httpVersion(std::move(httpVersion))
    , m_headers(std::move(headers))
{
}

std::string HTTPURLResponse::localizedStringForStatusCode(int statusCode)
{
    switch (statusCode) {
    case 200:
        return "no error";
    case 201:
        return "created";
    case 204:
        return "no content";
    case 301:
        return "moved permanently";
    case 302:
        return "found";
    case 304:
        return "not modified";
    case 400:
        return "bad request";
    case 401:
        return "unauthorized";
    case 403:
        return "forbidden";
    case 404:
        return "not found";
    case 500:
        return "internal server error";
    case 502:
        return "bad gateway";
    case 503:
        return "service unavailable";
    default:
        break;
    }
    // Codes without a text of their own fall back to their class: 418 gives "client error", 600
    // gives "unknown".
    if (statusCode >= 100 && statusCode < 200)
        return "informational";
    if (statusCode >= 200 && statusCode < 300)
        return "success";
    if (statusCode >= 300 && statusCode < 400)
        return "redirected";
    if (statusCode >= 400 && statusCode < 500)
        return "client error";
    if (statusCode >= 500 && statusCode < 600)
        return "server error";
    return "unknown";
}

}
