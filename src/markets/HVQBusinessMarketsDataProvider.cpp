#include "markets/HVQBusinessMarketsDataProvider.h"

#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkReachability.h"
#include "network/HVQNetworkRequestItem.h"
#include "network/HVQNetworkResponse.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/Application.h"

namespace {

constexpr double offlineShowInterval = 7200;

std::vector<std::shared_ptr<HVQBusinessMarket>> cachedMarkets()
{
    auto bytes = core::readFile(HVQBusinessMarketsDataProvider::cacheFilePath());
    if (!bytes)
        return {};
    auto body = core::Json::parse(*bytes);
    if (!body)
        return {};
    return HVQBusinessMarketsDataProvider::marketsWithJSON(*body);
}

}

HVQBusinessMarketsDataProvider::HVQBusinessMarketsDataProvider(std::shared_ptr<HVQNetworkClient> networkClient)
    : m_networkClient(std::move(networkClient))
    , m_markets(cachedMarkets())
{
}

std::string HVQBusinessMarketsDataProvider::feedURL()
{
    auto key = core::UserDefaults::standard().stringForKey(HVQBusinessMarketsAPIKeyDefaultsKey).value_or("QrWxZkTmJv");
    return HVQRouter::marketsBaseURLString()
        + "/services/topics/v2/markets/us,intl.json?api-key=" + core::escapeQueryValue(key);
}

std::string HVQBusinessMarketsDataProvider::cacheFilePath()
{
    return core::Container::cachesPath() + "/HVQBusinessMarketsDataProvider.json";
}

std::vector<std::shared_ptr<HVQBusinessMarket>> HVQBusinessMarketsDataProvider::marketsWithJSON(core::Value const& body)
{
    std::vector<std::shared_ptr<HVQBusinessMarket>> markets;
    auto const& results = body["results"];
    if (!results.asDictionary())
        return markets;
    for (auto key : { "indexes", "intlIndexes" }) {
        if (auto const* list = results[key].asArray()) {
            for (auto const& element : *list) {
                if (auto market = HVQBusinessMarket::marketWithDictionary(element))
                    markets.push_back(std::move(market));
            }
        }
    }
    return markets;
}

std::vector<std::shared_ptr<HVQBusinessMarket>> HVQBusinessMarketsDataProvider::markets() const
{
    std::lock_guard lock(m_mutex);
    return m_markets;
}

std::optional<double> HVQBusinessMarketsDataProvider::lastUpdatedDate()
{
    auto stored = core::UserDefaults::standard().objectForKey(HVQBusinessMarketsLastUpdatedDefaultsKey);
    if (stored.isNull())
        return std::nullopt;
    return stored.doubleValue();
}

bool HVQBusinessMarketsDataProvider::dataIsStale()
{
    auto last = lastUpdatedDate();
    return !last || core::Clock::now().timeIntervalSince1970() - *last > fetchInterval;
}

bool HVQBusinessMarketsDataProvider::shouldShowMarkets() const
{
    if (ui::Application::shared().applicationState() == ui::ApplicationState::Background)
        return false;
    if (HVQDefaults::marketsDisabled())
        return false;
    if (!HVQNetworkReachability::isOffline())
        return true;
    if (markets().empty())
        return false;
    auto last = lastUpdatedDate();
    return last && core::Clock::now().timeIntervalSince1970() - *last <= offlineShowInterval;
}

void HVQBusinessMarketsDataProvider::fetchData(Completion completion)
{
    auto url = core::URL::parse(feedURL());
    auto client = m_networkClient ? m_networkClient : HVQNetworkClient::sharedClient();
    if (!url) {
        if (completion) {
            core::Error error("HVQBusinessMarketsDataProvider", 1, "The markets feed address is invalid.");
            completion(std::nullopt, &error);
        }
        return;
    }
    auto item = std::make_shared<HVQNetworkRequestItem>(net::URLRequest(*url));
    item->setResponseDeserializer(HVQJSONResponseDeserializer::deserializer());
    std::weak_ptr<HVQBusinessMarketsDataProvider> weak = weak_from_this();
    client->enqueueRequest(item, [weak, completion = std::move(completion)](auto const& response) {
        auto provider = weak.lock();
        if (!provider) {
            if (completion)
                completion(std::nullopt, nullptr);
            return;
        }
        auto const* error = response ? response->error() : nullptr;
        std::vector<std::shared_ptr<HVQBusinessMarket>> markets;
        if (!error && response) {
            auto const& body = response->responseObject();
            markets = marketsWithJSON(body);
            // The last good answer and its date are shared by every provider.
            if (auto written = core::writeFileAtomically(cacheFilePath(), core::Json::write(body)); !written)
                core::log::warning("markets cache not written: {}", written.error().localizedDescription());
            core::UserDefaults::standard().set(
                HVQBusinessMarketsLastUpdatedDefaultsKey, core::Value(core::Clock::now().timeIntervalSince1970()));
        }
        {
            std::lock_guard lock(provider->m_mutex);
            provider->m_markets = markets;
        }
        if (!completion)
            return;
        if (error)
            completion(std::nullopt, error);
        else
            completion(std::move(markets), nullptr);
    });
}
