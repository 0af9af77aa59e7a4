/*
 * Asks the oEmbed service for a tweet's markup and passes on the "html" string of its JSON answer.
 * fetchTweetWithID builds the request from the configured base URL and queues it on the shared
 * network client. The completion gets either the HTML or an error with a numeric code, not both.
 */
#include "web/HVQTwitterTweetFetcher.h"

#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkReachability.h"
#include "network/HVQNetworkRequestItem.h"
#include "network/HVQNetworkResponse.h"

#include "platform/core/Bundle.h"
#include "platform/core/CharacterSet.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/URL.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/URLRequest.h"

namespace {

// The description is the key for the localized text. The underlying error is copied to the heap,
// so the caller's pointer need not outlive the call.
core::Error fetcherError(std::int64_t code, std::string_view description, core::Error const* underlying = nullptr)
{
    auto text = core::Bundle::main().localizedString(description, "");
    return core::Error(std::string(HVQTwitterTweetFetcherErrorDomain), code, text, {},
        underlying ? std::make_shared<core::Error const>(*underlying) : nullptr);
}

}

HVQTwitterTweetFetcher::HVQTwitterTweetFetcher(std::shared_ptr<HVQNetworkClient> networkClient)
    : m_networkClient(std::move(networkClient))
{
}

std::string HVQTwitterTweetFetcher::baseURL()
{
    // An unset or empty setting falls back to the default host.
    auto configured = core::UserDefaults::standard().stringForKey(HVQTwitterAPIBaseURLKey);
    return configured && !configured->empty() ? *configured : std::string(HVQTwitterAPIDefaultBaseURL);
}

std::string HVQTwitterTweetFetcher::URLWithTweetID(std::string const& tweetID, bool hideMedia)
{
    // For example, id "12" with hideMedia ends in "/1/statuses/oembed.json?id=12&hide_media=true".
    std::string url = baseURL()
        + "/1/statuses/oembed.json?id=" + core::addingPercentEncoding(tweetID, core::CharacterSet::alphanumeric());
    if (hideMedia)
        url += "&hide_media=true";
    return url;
}

std::shared_ptr<HVQNetworkRequestItem> HVQTwitterTweetFetcher::requestItemWithTweetID(
    std::string const& tweetID, bool hideMedia)
{
    // A base URL from the settings may not parse; the null item then becomes an unknown error in
    // fetchTweetWithID.
    auto url = core::URL::parse(URLWithTweetID(tweetID, hideMedia));
    if (!url)
        return nullptr;
    // When offline, a cached answer of any age will do; the load is tried only if there is none.
    net::URLRequest request(*url,
        HVQNetworkReachability::isOnline() ? net::URLRequestCachePolicy::UseProtocolCachePolicy
                                           : net::URLRequestCachePolicy::ReturnCacheDataElseLoad,
        30);
    auto item = std::make_shared<HVQNetworkRequestItem>(std::move(request), 0);
    item->setResponseDeserializer(HVQJSONResponseDeserializer::deserializer());
    return item;
}

void HVQTwitterTweetFetcher::fetchTweetWithID(std::string const& tweetID, bool hideMedia, Completion completion) const
{
    if (!completion)
        return;
    // This failure and the next reach the completion on the caller's thread, before
    // fetchTweetWithID returns.
    if (tweetID.empty()) {
        completion(std::nullopt, missingParameterError());
        return;
    }
    auto item = requestItemWithTweetID(tweetID, hideMedia);
    if (!item || !m_networkClient) {
        completion(std::nullopt, unknownErrorWithUnderlyingError(nullptr));
        return;
    }
    // The answer needs nothing of the fetcher: it may go before the answer comes.
    m_networkClient->enqueueRequest(item, [completion](std::shared_ptr<HVQNetworkResponse const> const& response) {
        // A decoded body is looked at before the error, so an answer with both is judged by its
        // body. A body without an "html" string gives code 4.
        if (response && response->hasResponseObject()) {
            std::optional<std::string> html;
            if (auto const* text = response->responseObject()["html"].asString())
                html = std::string(*text);
            completion(html, html ? std::nullopt : std::optional<core::Error>(unexpectedResultsError()));
            return;
        }
        if (response && response->error()) {
            completion(std::nullopt, unknownErrorWithUnderlyingError(response->error()));
            return;
        }
        completion(std::nullopt, noResultsError());
    });
}

// Callers should tell these errors apart by code, as 3 and 4 share one text.
core::Error HVQTwitterTweetFetcher::missingParameterError() { return fetcherError(2, "Empty parameter"); }
core::Error HVQTwitterTweetFetcher::noResultsError() { return fetcherError(3, "No results"); }
core::Error HVQTwitterTweetFetcher::unexpectedResultsError() { return fetcherError(4, "No results"); }
core::Error HVQTwitterTweetFetcher::unknownErrorWithUnderlyingError(core::Error const* underlying)
{
    return fetcherError(1, "Unknown error fetching articles", underlying);
}
