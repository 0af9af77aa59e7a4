#include "markets/HVQNativeInteractiveDataFetcher.h"

#include "data/HVQAssetsCleaner.h"
#include "foundation/DictionaryAdditions.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"
#include "network/HVQNetworkResponse.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/URLRequest.h"

#include <cmath>

void HVQNativeInteractiveDataFetcher::fetchDataWithCompletion(
    HVQNativeInteractiveFeed const& feed, DictionaryCompletion completion)
{
    if (!completion)
        return;
    auto url = feed.feedURL ? feed.feedURL() : std::nullopt;
    if (!url) {
        core::Error error(std::string(HVQNativeAPIDataFetcherErrorDomain), 1, "The feed has no valid address.");
        completion(std::nullopt, &error);
        return;
    }
    auto item = std::make_shared<HVQNetworkRequestItem>(net::URLRequest(*url));
    auto deserializer = HVQJSONResponseDeserializer::deserializer();
    deserializer->setExpectedRootObjectClass(core::Value::Type::Dictionary);
    item->setResponseDeserializer(deserializer);
    HVQNetworkClient::sharedClient()->enqueueRequest(
        item, [feed, completion = std::move(completion)](std::shared_ptr<HVQNetworkResponse const> const& response) {
            if (auto const* error = response ? response->error() : nullptr) {
                completion(std::nullopt, error);
                return;
            }
            if (response && response->responseObject().isDictionary()) {
                updateDataWithCompletionDictionary(feed, response->responseObject());
                completion(response->responseObject(), nullptr);
                return;
            }
            core::Error error(std::string(HVQNativeAPIDataFetcherErrorDomain), 0, "");
            completion(std::nullopt, &error);
        });
}

void HVQNativeInteractiveDataFetcher::updateDataWithCompletionDictionary(
    HVQNativeInteractiveFeed const& feed, core::Value const& dictionary)
{
    setLastUpdatedDate(feed, core::Clock::now());
    setCachedJSONDictionary(feed, dictionary);
    removeStaleMedia(feed);
}

bool HVQNativeInteractiveDataFetcher::fetchIntervalHasPassed(HVQNativeInteractiveFeed const& feed)
{
    auto last = lastUpdatedDate(feed);
    double since = last ? std::fabs(core::Clock::now().timeIntervalSince1970() - last->timeIntervalSince1970()) : 0;
    return since < feed.fetchInterval;
}

bool HVQNativeInteractiveDataFetcher::dataIsStale(HVQNativeInteractiveFeed const& feed)
{
    return !lastUpdatedDate(feed) || !fetchIntervalHasPassed(feed);
}

std::string HVQNativeInteractiveDataFetcher::lastUpdatedDateKey(HVQNativeInteractiveFeed const& feed)
{
    return feed.className + "DateKey";
}

std::optional<core::Date> HVQNativeInteractiveDataFetcher::lastUpdatedDate(HVQNativeInteractiveFeed const& feed)
{
    return core::UserDefaults::standard().objectForKey(lastUpdatedDateKey(feed)).asDate();
}

void HVQNativeInteractiveDataFetcher::setLastUpdatedDate(
    HVQNativeInteractiveFeed const& feed, std::optional<core::Date> date)
{
    auto& defaults = core::UserDefaults::standard();
    if (date)
        defaults.set(lastUpdatedDateKey(feed), core::Value(*date));
    else
        defaults.remove(lastUpdatedDateKey(feed));
}

std::string HVQNativeInteractiveDataFetcher::cachePathComponent(HVQNativeInteractiveFeed const& feed)
{
    return "hvq-" + feed.className;
}

std::string HVQNativeInteractiveDataFetcher::cachePath(HVQNativeInteractiveFeed const& feed)
{
    return core::Container::cachesPath() + "/" + cachePathComponent(feed);
}

std::optional<core::Value> HVQNativeInteractiveDataFetcher::cachedJSONDictionary(HVQNativeInteractiveFeed const& feed)
{
    auto bytes = core::readFile(cachePath(feed));
    if (!bytes)
        return std::nullopt;
    auto value = core::PropertyList::read(*bytes);
    if (!value || !value->isDictionary())
        return std::nullopt;
    return std::move(*value);
}

void HVQNativeInteractiveDataFetcher::setCachedJSONDictionary(
    HVQNativeInteractiveFeed const& feed, core::Value const& dictionary)
{
    auto plist = core::PropertyList::write(
        dictionaryByReplacingNullsWithEmptyStrings(dictionary), core::PropertyListFormat::Binary);
    if (!plist) {
        core::log::warning("{}: answer not cached: {}", feed.className, plist.error().localizedDescription());
        return;
    }
    if (auto written = core::writeFileAtomically(cachePath(feed), *plist); !written)
        core::log::warning("{}: answer not cached: {}", feed.className, written.error().localizedDescription());
}

void HVQNativeInteractiveDataFetcher::excludeMultimediaFromCleaning(
    HVQNativeInteractiveFeed const& feed, HVQMultimedia const& media)
{
    HVQAssetsCleaner::sharedInstance()->addMultimediaToExclusionList(media, feed.className);
}

void HVQNativeInteractiveDataFetcher::removeStaleMedia(HVQNativeInteractiveFeed const& feed)
{
    HVQAssetsCleaner::sharedInstance()->removeMultimediaFromExclusionListForKey(feed.className, true);
}
