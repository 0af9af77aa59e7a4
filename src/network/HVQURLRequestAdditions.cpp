/*
 * Makes URL requests that carry the app's identity headers and answers small questions about
 * requests and responses. The builders all get their headers from HVQAppIdentityHeaders and write
 * them through addHeaders; the section and article variants build on the plain ones and add their
 * own fields afterwards. Nothing is cached here: the device idiom and the bundle version are asked
 * for on each call.
 */
#include "network/HVQURLRequestAdditions.h"

#include "config/HVQConfigHooks.h"
#include "network/HVQServiceProtocol.h"

#include "platform/core/Bundle.h"
#include "platform/core/HTTPDate.h"

#include <fmt/format.h>

int appTypeForCurrentDevice() { return HVQConfigHooks::current().interfaceIdiom() == HVQInterfaceIdiom::Phone ? 0 : 1; }

std::string deviceTypeForAppType(int appType) { return appType == 0 ? "iphone" : "ipad"; }

std::string HVQAppVersionString()
{
    // A missing or non-text version gives an empty string, and the version header is then set with
    // an empty value.
    if (auto const* version
        = core::Bundle::main().objectForInfoDictionaryKey(core::BundleShortVersionStringKey).asString())
        return std::string(*version);
    return {};
}

// Takes both values as given and does not check that the device name fits the app type.
net::HTTPHeaders HVQAppIdentityHeaders(int appType, std::string_view deviceName)
{
    net::HTTPHeaders headers;
    headers.set(HVQServiceProtocol::appTypeHeader, fmt::format("{}", appType));
    headers.set(HVQServiceProtocol::deviceTypeHeader, std::string(deviceName));
    headers.set(HVQServiceProtocol::appVersionHeader, HVQAppVersionString());
    return headers;
}

net::HTTPHeaders HVQAppIdentityHeaders()
{
    // The type is read once and the device name derived from it, so the two headers agree: 0 goes
    // with "iphone", 1 with "ipad".
    int const appType = appTypeForCurrentDevice();
    return HVQAppIdentityHeaders(appType, deviceTypeForAppType(appType));
}

static void addHeaders(net::URLRequest& request, net::HTTPHeaders const& headers)
{
    for (auto const& [name, value] : headers.fields())
        request.setValue(value, name);
}

net::URLRequest HVQURLRequestWithURL(core::URL const& url)
{
    net::URLRequest request(url);
    addHeaders(request, HVQAppIdentityHeaders());
    return request;
}

std::optional<net::URLRequest> HVQURLRequestWithRequest(std::optional<net::URLRequest> const& request)
{
    if (!request)
        return std::nullopt;
    // Works on a copy, so the caller's request keeps its own headers.
    net::URLRequest copy = *request;
    addHeaders(copy, HVQAppIdentityHeaders());
    return copy;
}

net::URLRequest HVQURLRequestWithURL(core::URL const& url, std::string_view sectionName)
{
    net::URLRequest request = HVQURLRequestWithURL(url);
    request.setValue(std::string(sectionName), HVQServiceProtocol::sectionHeader);
    return request;
}

std::optional<net::URLRequest> HVQURLRequestWithRequest(
    std::optional<net::URLRequest> const& request, core::URL const& articleURL, std::string_view sectionName)
{
    auto copy = HVQURLRequestWithRequest(request);
    // Without a request there is nothing to label, so the section and article URL are ignored.
    if (!copy)
        return std::nullopt;
    copy->setValue(std::string(sectionName), HVQServiceProtocol::sectionHeader);
    copy->setValue(articleURL.absoluteString(), HVQServiceProtocol::articleURLHeader);
    return copy;
}

net::URLRequest HVQURLRequestWithURL(
    core::URL const& url, net::URLRequestCachePolicy cachePolicy, double timeoutInterval)
{
    net::URLRequest request(url, cachePolicy, timeoutInterval);
    addHeaders(request, HVQAppIdentityHeaders());
    return request;
}

void enableGZIPEncoding(net::URLRequest& request) { request.setValue("gzip", "Accept-Encoding"); }

bool isInteractiveScheme(net::URLRequest const& request)
{
    return request.URL().absoluteString().find("hvqinteractive://") != std::string::npos;
}

std::optional<std::string> referrer(net::URLRequest const& request)
{
    return request.valueForHTTPHeaderField("Referer");
}

bool isForIFrame(net::URLRequest const& request)
{
    // A request without a main document URL counts as a frame's too; testing that first also keeps
    // the dereference valid.
    return !request.mainDocumentURL() || !(*request.mainDocumentURL() == request.URL());
}

std::optional<core::Date> dateFromServerResponse(net::HTTPURLResponse const* response)
{
    // A null response, a missing header and a date that does not parse all end as no date.
    if (!response)
        return std::nullopt;
    auto const date = response->valueForHTTPHeaderField("Date");
    if (!date)
        return std::nullopt;
    return core::HTTPDate::parse(*date);
}
