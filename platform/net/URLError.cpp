/*
 * Builds the errors of the URL domain and translates curl's result codes into that domain's codes.
 * A failed transfer's curl code passes through urlErrorCodeForCurl, and the result, with the
 * failing URL and curl's detail, goes to makeURLError, which picks the text by code. Both steps
 * have a fallback, so an unfamiliar number still gives a usable error.
 */
#include "platform/net/URLError.h"

#include <curl/curl.h>

#include <string>

namespace net {

namespace {
    // Takes a plain integer, not an enum, since codes may also come from stored errors. The texts
    // are literals, so the returned pointer stays valid for the whole run.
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
        case URLError::DataLengthExceedsMaximum:
            return "The resource exceeds the maximum size.";
        // Both decoding codes share a text, so callers must tell them apart by code, not by
        // description.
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
        // Catches Unknown and every number not listed, so the result is never null.
        default:
            return "An unknown error occurred.";
        }
    }
}

core::Error makeURLError(std::int64_t code, std::string_view failingURL, std::string_view detail)
{
    core::Dictionary userInfo;
    std::string description = descriptionFor(code);
    // The description is passed to the Error below as well, so both ways of reading it agree.
    userInfo.set(std::string(core::Error::localizedDescriptionKey), description);
    // Both keys get the same plain string. Without a URL neither key is set, so a reader sees them
    // missing, not empty.
    if (!failingURL.empty()) {
        userInfo.set(std::string(URLErrorFailingURLErrorKey), std::string(failingURL));
        userInfo.set(std::string(URLErrorFailingURLStringErrorKey), std::string(failingURL));
    }
    // The technical detail has a key of its own and stays out of the description, which depends on
    // the code alone.
    if (!detail.empty())
        userInfo.set("NSDebugDescription", std::string(detail));
    return core::Error(std::string(URLErrorDomain), code, description, core::Value(std::move(userInfo)));
}

// Several curl codes fall into one URL code, so the mapping cannot be reversed; the detail text is
// where the finer cause can survive.
std::int64_t urlErrorCodeForCurl(int code)
{
    switch (static_cast<CURLcode>(code)) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return URLError::UnsupportedURL;
    case CURLE_URL_MALFORMAT:
        return URLError::BadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    // An unresolved proxy is reported like an unresolved server.
    case CURLE_COULDNT_RESOLVE_PROXY:
        return URLError::CannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return URLError::CannotConnectToHost;
    // Gives the same code that hopDidFinish uses for HopEnd::TimedOut, so a timeout looks alike
    // whether the engine or curl noticed it.
    case CURLE_OPERATION_TIMEDOUT:
        return URLError::TimedOut;
    // These arise once a connection exists: no answer at all, a break while sending or receiving,
    // or a body shorter than announced.
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return URLError::NetworkConnectionLost;
    case CURLE_BAD_CONTENT_ENCODING:
        return URLError::CannotDecodeRawData;
    case CURLE_TOO_MANY_REDIRECTS:
        return URLError::HTTPTooManyRedirects;
    // Kept apart from the TLS failures below, because here the server's certificate was rejected.
    // Current curl headers define CURLE_SSL_CACERT as the same value, so adding it as another case
    // would not compile.
    case CURLE_PEER_FAILED_VERIFICATION:
        return URLError::ServerCertificateUntrusted;
    // Local TLS trouble, such as an unreadable CA file or an unusable cipher, is reported like a
    // failed handshake.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return URLError::SecureConnectionFailed;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
        return URLError::BadServerResponse;
    // CURLE_OK would land here too, so call this for failed transfers only.
    default:
        return URLError::Unknown;
    }
}

}
