#pragma once

#include "platform/core/Date.h"
#include "platform/core/URL.h"
#include "platform/net/HTTPHeaders.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"

#include <optional>
#include <string>
#include <string_view>

// The app's requests: every one carries the identity headers of
// HVQServiceProtocol.h (app type, device type, app version).

// 0 under the phone interface, 1 otherwise.
int appTypeForCurrentDevice();
// "iphone" for app type 0, "ipad" otherwise.
std::string deviceTypeForAppType(int appType);
net::HTTPHeaders HVQAppIdentityHeaders();
net::HTTPHeaders HVQAppIdentityHeaders(int appType, std::string_view deviceName);
// The bundle's short version string.
std::string HVQAppVersionString();

// A GET for the URL with the identity headers of this device.
net::URLRequest HVQURLRequestWithURL(core::URL const& url);
// A copy of the request with the identity headers; none for none.
std::optional<net::URLRequest> HVQURLRequestWithRequest(std::optional<net::URLRequest> const& request);
// The same, for a section (and an article of it).
net::URLRequest HVQURLRequestWithURL(core::URL const& url, std::string_view sectionName);
std::optional<net::URLRequest> HVQURLRequestWithRequest(
    std::optional<net::URLRequest> const& request, core::URL const& articleURL, std::string_view sectionName);
net::URLRequest HVQURLRequestWithURL(
    core::URL const& url, net::URLRequestCachePolicy cachePolicy, double timeoutInterval);

// "Accept-Encoding: gzip".
void enableGZIPEncoding(net::URLRequest& request);
// The absolute URL contains "hvqinteractive://" anywhere.
bool isInteractiveScheme(net::URLRequest const& request);
// The "Referer" header.
std::optional<std::string> referrer(net::URLRequest const& request);
// The URL differs from the main document's.
bool isForIFrame(net::URLRequest const& request);

// The answer's "Date" header (RFC 1123, RFC 850 or asctime).
std::optional<core::Date> dateFromServerResponse(net::HTTPURLResponse const* response);
