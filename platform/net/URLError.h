#pragma once

#include "platform/core/Error.h"

#include <cstdint>
#include <string_view>

namespace net {

inline constexpr std::string_view URLErrorDomain = "NSURLErrorDomain";
inline constexpr std::string_view URLErrorFailingURLErrorKey = "NSErrorFailingURLKey";
inline constexpr std::string_view URLErrorFailingURLStringErrorKey = "NSErrorFailingURLStringKey";

// Codes as the platform numbers them.
namespace URLError {
    inline constexpr std::int64_t Unknown = -1;
    inline constexpr std::int64_t Cancelled = -999;
    inline constexpr std::int64_t BadURL = -1000;
    inline constexpr std::int64_t TimedOut = -1001;
    inline constexpr std::int64_t UnsupportedURL = -1002;
    inline constexpr std::int64_t CannotFindHost = -1003;
    inline constexpr std::int64_t CannotConnectToHost = -1004;
    inline constexpr std::int64_t NetworkConnectionLost = -1005;
    inline constexpr std::int64_t HTTPTooManyRedirects = -1007;
    inline constexpr std::int64_t ResourceUnavailable = -1008;
    inline constexpr std::int64_t NotConnectedToInternet = -1009;
    inline constexpr std::int64_t BadServerResponse = -1011;
    inline constexpr std::int64_t CannotDecodeRawData = -1015;
    inline constexpr std::int64_t CannotDecodeContentData = -1016;
    inline constexpr std::int64_t DataLengthExceedsMaximum = -1103;
    inline constexpr std::int64_t SecureConnectionFailed = -1200;
    inline constexpr std::int64_t ServerCertificateUntrusted = -1202;
    inline constexpr std::int64_t CannotCreateFile = -3000;
    inline constexpr std::int64_t CannotWriteToFile = -3003;
}

// An error of the URL domain with the platform's description for the code
// and the failing URL (as a string under both keys; our values hold no URL
// objects).
core::Error makeURLError(std::int64_t code, std::string_view failingURL, std::string_view detail = {});

// The URL error code for a libcurl result code.
std::int64_t urlErrorCodeForCurl(int curlCode);

// Redirect hops followed before a load fails with HTTPTooManyRedirects.
inline constexpr int maximumRedirects = 16;

}
