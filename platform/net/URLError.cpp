#include "platform/net/URLError.h"

#include <string>

namespace net {

namespace {
char const* descriptionFor(std::int64_t code)
{
    switch (code) {
    case URLError::Cancelled:
        return "cancelled";
    case URLError::BadURL:
        return "unsupported URL";
    case URLError::TimedOut:
        return "The request timed out.";
    case URLError::UnsupportedURL:
        return "unsupported URL";
    case URLError::CannotFindHost:
        return "A server with the specified hostname could not be found.";
    case URLError::CannotConnectToHost:
        return "Could not connect to the server.";
    case URLError::NetworkConnectionLost:
        return "The network connection was lost.";
    case URLError::HTTPTooManyRedirects:
        return "too many HTTP redirects";
    case URLError::ResourceUnavailable:
        return "The requested resource is unavailable.";
    case URLError::NotConnectedToInternet:
        return "The Internet connection appears to be offline.";
    case URLError::BadServerResponse:
        return "The server returned a bad response.";
    case URLError::CannotDecodeRawData:
    case URLError::CannotDecodeContentData:
        return "cannot decode raw data";
    case URLError::SecureConnectionFailed:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case URLError::ServerCertificateUntrusted:
        return "The certificate for this server is invalid.";
    case URLError::CannotCreateFile:
    case URLError::CannotWriteToFile:
        return "The downloaded file could not be written.";
    default:
        return "An unknown error occurred.";
    }
}
}

core::Error makeURLError(std::int64_t code, std::string_view failingURL, std::string_view detail)
{
    core::Dictionary userInfo;
    std::string description = descriptionFor(code);
    userInfo.set(std::string(core::Error::localizedDescriptionKey), description);
    if (!failingURL.empty()) {
        userInfo.set(std::string(URLErrorFailingURLErrorKey), std::string(failingURL));
        userInfo.set(std::string(URLErrorFailingURLStringErrorKey), std::string(failingURL));
    }
    if (!detail.empty())
        userInfo.set("NSDebugDescription", std::string(detail));
    return core::Error(std::string(URLErrorDomain), code, description, core::Value(std::move(userInfo)));
}

}
