/*
 * Turns a feed URL into a ready network item. Both public entry points go through
 * networkRequestItemForURL, which first builds the URL request and then attaches the priority and
 * a deserializer chosen from that same request. URLRequestForURL derives the access cookie from
 * the URL's folder. The one piece of shared state is the test time-out, an atomic that is read
 * each time a request is built.
 */
#include "parsing/HVQNewsFeedRequestSerializer.h"
#include "parsing/HVQNewsFeedResponse.h"

#include "network/HVQCookieFactory.h"
#include "network/HVQHTTPResponseDeserializer.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQServiceProtocol.h"
#include "network/HVQURLRequestAdditions.h"

#include "config/HVQFeatureFlagManager.h"

#include <atomic>

namespace {

// Zero stands for no override, so timeoutInterval applies.
std::atomic<double> testingTimeoutInterval { 0 };

}

void HVQNewsFeedRequestSerializer::setTimeoutIntervalForTesting(std::optional<double> seconds)
{
    testingTimeoutInterval = seconds.value_or(0);
}

// "/feeds/home.json" gives "/feeds", and "/home.json" is cut to "/" and then to an empty path. A
// path without an extension comes back untouched, a trailing slash included.
std::string HVQNewsFeedRequestSerializer::accessPathForURL(core::URL const& url)
{
    std::string path = url.path();
    if (url.pathExtension().empty())
        return path;
    auto const slash = path.rfind('/');
    path.erase(slash == std::string::npos ? 0 : slash + 1);
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

net::URLRequest HVQNewsFeedRequestSerializer::URLRequestForURL(core::URL const& url) const
{
    // Read once, so the test and the value used agree even if another thread changes the override
    // in between.
    double const testing = testingTimeoutInterval;
    auto request = HVQURLRequestWithURL(
        url, net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, testing > 0 ? testing : timeoutInterval);
    // Only the access cookie below goes with a feed request.
    request.setHTTPShouldHandleCookies(false);
    enableGZIPEncoding(request);
    // A feed or the section list is a few megabytes at most: far more is an
    // attack or a fault, refused by the session as it arrives.
    request.setMaximumResponseBodyBytes(HVQNewsFeedResponse::maxInflatedBytes);
    // Cookie handling is off, so the cookie has to be written as a header by hand. When the
    // factory gives none, the request still goes out, without it.
    if (auto cookie = HVQCookieFactory::akamaiCookieWithAccessPath(accessPathForURL(url))) {
        auto const headers = net::HTTPCookie::requestHeaderFieldsWithCookies({ *cookie });
        for (auto const& [name, value] : headers.fields())
            request.setValue(value, name);
    }
    if (HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagKestovaSprinkling))
        request.setValue("embed", HVQServiceProtocol::sprinkleHeader);
    return request;
}

std::shared_ptr<HVQNetworkRequestItem> HVQNewsFeedRequestSerializer::requestItemForURL(core::URL const& url) const
{
    return networkRequestItemForURL(url, HVQNetworkRequestItem::normalPriority);
}

std::shared_ptr<HVQNetworkRequestItem> HVQNewsFeedRequestSerializer::backgroundRequestItemForURL(
    core::URL const& url) const
{
    return networkRequestItemForURL(url, HVQNetworkRequestItem::backgroundPriority);
}

std::shared_ptr<HVQNetworkRequestItem> HVQNewsFeedRequestSerializer::networkRequestItemForURL(
    core::URL const& url, std::int64_t priority) const
{
    auto request = URLRequestForURL(url);
    auto item = HVQNetworkRequestItem::requestItemWithURLRequest(request);
    item->setPriority(priority);
    item->setResponseDeserializer(responseDeserializerForRequest(request));
    if (priority == HVQNetworkRequestItem::backgroundPriority)
        item->setUsesBackgroundSession(true);
    return item;
}

std::shared_ptr<HVQNetworkResponseDeserializing const> HVQNewsFeedRequestSerializer::responseDeserializerForRequest(
    net::URLRequest const& request) const
{
    // "home.json.gz" also takes this branch: its bytes arrive undecoded, and HVQNewsFeedResponse
    // inflates and parses them later.
    if (request.URL().pathExtension() == "gz")
        return HVQHTTPResponseDeserializer::deserializer();
    auto json = HVQJSONResponseDeserializer::deserializer();
    json->setExpectedRootObjectClass(core::Value::Type::Dictionary);
    return json;
}
