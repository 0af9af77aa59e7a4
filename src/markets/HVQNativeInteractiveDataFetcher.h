#pragma once

#include "platform/core/Date.h"
#include "platform/core/Error.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class HVQMultimedia;
class HVQNetworkClient;

inline constexpr std::string_view HVQNativeAPIDataFetcherErrorDomain = "HVQNativeAPIDataFetcherError";

// One feed of the publisher's web services shown by a native feature: its
// name (the concrete class's, which keys every stored state), its address
// and how long an answer stays fresh.
struct HVQNativeInteractiveFeed {
    std::string className;
    std::function<std::optional<core::URL>()> feedURL;
    double fetchInterval = 0;
};

// Fetches one JSON feed, keeps the last good answer in Caches/"hvq-<name>"
// (a property list, nulls as empty strings) and its date in the user
// defaults under "<name>DateKey", and keeps the media shown for it from the
// asset cleaner. All state belongs to the feed, so every instance of one
// feature sees the same data, date and staleness.
class HVQNativeInteractiveDataFetcher {
public:
    // (the body, none) on success, (none, the error) on failure; on the
    // network client's thread.
    using DictionaryCompletion = std::function<void(std::optional<core::Value> dictionary, core::Error const* error)>;

    explicit HVQNativeInteractiveDataFetcher(std::shared_ptr<HVQNetworkClient> networkClient)
        : m_networkClient(std::move(networkClient))
    {
    }
    virtual ~HVQNativeInteractiveDataFetcher() = default;

    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }

    // No completion: no request.
    static void fetchDataWithCompletion(HVQNativeInteractiveFeed const&, DictionaryCompletion completion);
    // The date now, the body cached, the media kept for the previous answer released.
    static void updateDataWithCompletionDictionary(HVQNativeInteractiveFeed const&, core::Value const& dictionary);
    static bool dataIsStale(HVQNativeInteractiveFeed const&);
    // True while the answer is fresh: the time since the last update (either
    // way, 0 without one) is below the interval.
    static bool fetchIntervalHasPassed(HVQNativeInteractiveFeed const&);
    static std::optional<core::Date> lastUpdatedDate(HVQNativeInteractiveFeed const&);
    static void setLastUpdatedDate(HVQNativeInteractiveFeed const&, std::optional<core::Date> date);
    static std::string lastUpdatedDateKey(HVQNativeInteractiveFeed const&);
    // None when the file is missing or no property-list dictionary.
    static std::optional<core::Value> cachedJSONDictionary(HVQNativeInteractiveFeed const&);
    static void setCachedJSONDictionary(HVQNativeInteractiveFeed const&, core::Value const& dictionary);
    static std::string cachePath(HVQNativeInteractiveFeed const&);
    static std::string cachePathComponent(HVQNativeInteractiveFeed const&);
    static void excludeMultimediaFromCleaning(HVQNativeInteractiveFeed const&, HVQMultimedia const& media);
    static void removeStaleMedia(HVQNativeInteractiveFeed const&);

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
};
