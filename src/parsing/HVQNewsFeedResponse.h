#pragma once

#include "network/HVQNetworkResponse.h"

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/net/URLResponse.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The data manager's request for one feed (a section and its record).
class HVQNewsFeedRequest;

inline constexpr std::string_view HVQNewsFeedResponseErrorDomain = "HVQNewsFeedResponseErrorDomain";
inline constexpr std::int64_t HVQNewsFeedResponseErrorCode = 1;
// User-info keys of its errors.
inline constexpr std::string_view HVQNewsFeedResponseErrorKey = "HVQNewsFeedResponseError";
inline constexpr std::string_view HVQDownloadResponseURLKey = "HVQDownloadResponseURL";
inline constexpr std::string_view HVQErrorLocalizedDescriptionKey = "ErrorLocalizedDescription";
// The causes, under HVQNewsFeedResponseErrorKey.
inline constexpr std::string_view HVQNewsFeedResponseHVQDownloadResponseErrorWithoutData
    = "HVQNewsFeedResponseHVQDownloadResponseErrorWithoutData";
inline constexpr std::string_view HVQNewsFeedResponseHVQDownloadResponseNoData
    = "HVQNewsFeedResponseHVQDownloadResponseNoData";
inline constexpr std::string_view HVQNewsFeedResponseHVQDownloadResponseErrorWithData
    = "HVQNewsFeedResponseHVQDownloadResponseErrorWithData";
inline constexpr std::string_view HVQNewsFeedResponseDecompressionDataError
    = "HVQNewsFeedResponseDecompressionDataError";
inline constexpr std::string_view HVQNewsFeedResponseNSJSONSerializationError
    = "HVQNewsFeedResponseNSJSONSerializationError";

// The network client's answer for one feed, read into a dictionary or an
// error. A gzip file (labelled "application/x-gzip") is inflated first. An
// answer that failed (a transport error, or an HTTP status outside 200 to
// 299, also one with a JSON body) never yields a dictionary: the body of an
// error page is not a feed. Made and filled on one thread, then only read.
class HVQNewsFeedResponse {
public:
    explicit HVQNewsFeedResponse(HVQNetworkResponse const& networkResponse);

    // The feed's top-level object; none when there is no feed to read.
    std::optional<core::Dictionary> const& responseDictionary() const { return m_responseDictionary; }
    void setResponseDictionary(std::optional<core::Dictionary> dictionary)
    {
        m_responseDictionary = std::move(dictionary);
    }
    // The last failure found while reading the answer.
    core::Error const* error() const { return m_error ? &*m_error : nullptr; }
    void setError(std::optional<core::Error> error) { m_error = std::move(error); }
    std::shared_ptr<net::HTTPURLResponse const> const& URLResponse() const { return m_URLResponse; }
    void setURLResponse(std::shared_ptr<net::HTTPURLResponse const> response) { m_URLResponse = std::move(response); }
    // Set by the code that matches answers to requests.
    std::shared_ptr<HVQNewsFeedRequest> const& originalRequest() const { return m_originalRequest; }
    void setOriginalRequest(std::shared_ptr<HVQNewsFeedRequest> request) { m_originalRequest = std::move(request); }

    // Inflates when needed, then parses; none (and the error set) when the
    // bytes are empty or not a JSON object.
    std::optional<core::Dictionary> parseData(std::string const& bytes);
    // Gunzipped bytes when the answer is labelled exactly "application/x-gzip"
    // and carries a gzip or zlib stream that inflates to something; the
    // bytes unchanged otherwise.
    std::string decompressDataIfNeeded(std::string const& bytes) const;
    core::Error customErrorWithErrorCode(
        std::int64_t code, std::string_view customErrorString, core::Error const* underlyingError) const;

    std::string description() const;

    // The largest inflated feed accepted.
    static constexpr std::size_t maxInflatedBytes = 64u << 20;

private:
    std::optional<core::Dictionary> m_responseDictionary;
    std::optional<core::Error> m_error;
    std::shared_ptr<net::HTTPURLResponse const> m_URLResponse;
    std::shared_ptr<HVQNewsFeedRequest> m_originalRequest;
};
