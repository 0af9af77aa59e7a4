/*
 * Turns a network answer into either a feed dictionary or an error that names the cause. The
 * constructor rules out missing bodies and failed answers first, then takes an already decoded
 * dictionary as it is or sends raw bytes through parseData, which inflates and parses them. The
 * URL response must be in place before that, since decompressDataIfNeeded reads its content type
 * and customErrorWithErrorCode its URL. Every failure here is wrapped by customErrorWithErrorCode.
 */
#include "parsing/HVQNewsFeedResponse.h"

#include "parsing/HVQParsingHooks.h"

#include "network/HVQHTTPResponseDeserializer.h"
#include "network/HVQJSONResponseDeserializer.h"

#include "platform/core/Bundle.h"
#include "platform/core/Gzip.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <fmt/format.h>

namespace {

constexpr std::string_view gzipContentType = "application/x-gzip";

// The two headers zlib's inflate takes: gzip's magic, or a zlib header
// (deflate method, a window zlib allows, and the check bits of RFC 1950).
bool hasGzipOrZlibHeader(std::string const& bytes)
{
    // Both forms are recognised by their first two bytes, so anything shorter cannot qualify.
    if (bytes.size() < 2)
        return false;
    // Plain char may be signed, in which case 0x8b would be negative and never equal the constant
    // below.
    auto const first = static_cast<unsigned char>(bytes[0]);
    auto const second = static_cast<unsigned char>(bytes[1]);
    if (first == 0x1f && second == 0x8b)
        return true;
    // For 0x78 0x9c the low nibble is 8, the high one 7, and 120 * 256 + 156 = 30876 = 31 * 996,
    // so it passes. JSON text opening with "{" (0x7b) fails on the low nibble.
    return (first & 0x0f) == 8 && (first >> 4) <= 7 && (first * 256u + second) % 31 == 0;
}

core::Error notAnObjectError()
{
    return core::Error(std::string(HVQJSONResponseDeserializerErrorDomain),
        HVQJSONResponseDeserializerErrorUnexpectedRootObject, "The decoded JSON object isn't the expected type.");
}

}

HVQNewsFeedResponse::HVQNewsFeedResponse(HVQNetworkResponse const& networkResponse)
    : m_URLResponse(networkResponse.URLResponse())
{
    core::Error const* networkError = networkResponse.error();
    // Without a body there is nothing to read, whatever the status; the two causes only tell
    // whether the network client reported an error as well.
    if (!networkResponse.hasResponseObject()) {
        m_error = networkError ? customErrorWithErrorCode(HVQNewsFeedResponseErrorCode,
                      HVQNewsFeedResponseHVQDownloadResponseErrorWithoutData, networkError)
                               : customErrorWithErrorCode(
                                   HVQNewsFeedResponseErrorCode, HVQNewsFeedResponseHVQDownloadResponseNoData, nullptr);
        return;
    }
    // A body that came with a failure (an error page's JSON, a cut-off
    // transfer) is not the feed, so it is not read.
    std::optional<core::Error> failure;
    // A transport error takes precedence over the HTTP status. With neither an error nor a URL
    // response, nothing is checked and the body is read.
    if (networkError)
        failure = *networkError;
    else if (m_URLResponse)
        failure = HVQHTTPResponseDeserializer().validateResponse(m_URLResponse.get(), nullptr);
    if (failure) {
        m_error = customErrorWithErrorCode(
            HVQNewsFeedResponseErrorCode, HVQNewsFeedResponseHVQDownloadResponseErrorWithData, &*failure);
        return;
    }

    core::Value const& object = networkResponse.responseObject();
    if (auto const* dictionary = object.asDictionary()) {
        m_responseDictionary = *dictionary;
    } else if (auto const* data = object.asData()) {
        // On failure parseData has already set m_error, so only the result is stored here.
        m_responseDictionary = parseData(std::string(data->begin(), data->end()));
    } else {
        auto const cause = notAnObjectError();
        m_error = customErrorWithErrorCode(
            HVQNewsFeedResponseErrorCode, HVQNewsFeedResponseNSJSONSerializationError, &cause);
    }
}

std::string HVQNewsFeedResponse::decompressDataIfNeeded(std::string const& bytes) const
{
    // The match is exact: a label with a parameter after it, such as "application/x-gzip;
    // charset=binary", leaves the bytes as they are.
    if (!m_URLResponse || m_URLResponse->valueForHTTPHeaderField("Content-Type") != gzipContentType)
        return bytes;
    // The label alone is not enough: a body that is already plain JSON passes through here to the
    // parser.
    if (!hasGzipOrZlibHeader(bytes))
        return bytes;
    auto inflated = core::gzip::inflateAuto(bytes, maxInflatedBytes);
    // Corrupt data and output beyond maxInflatedBytes (67,108,864 bytes) need not end the read
    // here: the raw bytes go on to the JSON parser, whose failure then becomes the reported error.
    if (!inflated.ok()) {
        core::log::warning(
            "a gzip feed did not inflate ({}); reading its bytes as they are", inflated.error().localizedDescription());
        return bytes;
    }
    if (inflated.value().empty())
        return bytes;
    // value() yields a reference, so without the move the whole inflated feed would be copied.
    return std::move(inflated.value());
}

std::optional<core::Dictionary> HVQNewsFeedResponse::parseData(std::string const& bytes)
{
    std::string const decompressed = decompressDataIfNeeded(bytes);
    // An inflated but empty result has been replaced by the original bytes, so this is reached
    // only when the input itself was empty.
    if (decompressed.empty()) {
        m_error = customErrorWithErrorCode(
            HVQNewsFeedResponseErrorCode, HVQNewsFeedResponseDecompressionDataError, nullptr);
        return std::nullopt;
    }
    auto parsed = core::Json::parse(decompressed);
    if (!parsed.ok()) {
        m_error = customErrorWithErrorCode(
            HVQNewsFeedResponseErrorCode, HVQNewsFeedResponseNSJSONSerializationError, &parsed.error());
        return std::nullopt;
    }
    // Readers take an object; any other top level is no feed.
    if (auto const* dictionary = parsed.value().asDictionary())
        return *dictionary;
    // A local is enough, because customErrorWithErrorCode copies the cause it is given.
    auto const cause = notAnObjectError();
    m_error
        = customErrorWithErrorCode(HVQNewsFeedResponseErrorCode, HVQNewsFeedResponseNSJSONSerializationError, &cause);
    return std::nullopt;
}

// The cause string goes unlocalised into the user info, where code can compare it, while the
// error's message is looked up in the main bundle. The URL and the underlying description are
// added only when present, so readers must allow for missing keys.
core::Error HVQNewsFeedResponse::customErrorWithErrorCode(
    std::int64_t code, std::string_view customErrorString, core::Error const* underlyingError) const
{
    core::Dictionary userInfo;
    userInfo.set(std::string(HVQNewsFeedResponseErrorKey), core::Value(customErrorString));
    if (m_URLResponse)
        userInfo.set(std::string(HVQDownloadResponseURLKey), core::Value(m_URLResponse->URL().absoluteString()));
    std::shared_ptr<core::Error const> underlying;
    if (underlyingError) {
        underlying = std::make_shared<core::Error const>(*underlyingError);
        userInfo.set(
            std::string(HVQErrorLocalizedDescriptionKey), core::Value(underlyingError->localizedDescription()));
    }
    return core::Error(std::string(HVQNewsFeedResponseErrorDomain), code,
        core::Bundle::main().localizedString(customErrorString, customErrorString), core::Value(std::move(userInfo)),
        std::move(underlying));
}

// The answer's URL comes first, then the request's. The request is attached after construction, so
// until then the text ends in "(no request)".
std::string HVQNewsFeedResponse::description() const
{
    std::string const answer = m_URLResponse ? m_URLResponse->URL().absoluteString() : std::string("(no answer)");
    std::optional<std::string> requestURL;
    if (m_originalRequest)
        requestURL = HVQParsingHooks::current().feedRequestURLString(*m_originalRequest);
    return fmt::format(
        "<HVQNewsFeedResponse: {}> {} {}", static_cast<void const*>(this), answer, requestURL.value_or("(no request)"));
}
