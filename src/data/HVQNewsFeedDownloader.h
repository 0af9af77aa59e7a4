#pragma once

#include "data/HVQNewsFeedRequest.h"

#include "network/HVQNetworkClient.h"
#include "parsing/HVQNewsFeedResponse.h"

#include "platform/core/OperationQueue.h"
#include "platform/core/URL.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view HVQNewsFeedDownloaderBackgroundFeedRequestsDefaultsKey
    = "HVQNewsFeedDownloaderBackgroundFeedRequestsDefaultsKey";
inline constexpr std::string_view HVQNewsFeedDownloaderBackgroundDownloadsSessionIdentifier
    = "HVQNewsFeedDownloaderBackgroundDownloadsSessionIdentifier";

// Downloads section and blog feeds for the data manager, in the foreground
// or on the client's background session. The background downloader keeps
// its pending requests in the user defaults so that answers arriving after
// a relaunch still find their sections. It also keeps the feed base URL
// current through the feed locator.
class HVQNewsFeedDownloader : public std::enable_shared_from_this<HVQNewsFeedDownloader> {
public:
    using Requests = std::vector<std::shared_ptr<HVQNewsFeedRequest>>;
    using Responses = std::vector<std::shared_ptr<HVQNewsFeedResponse>>;
    // Absolute URL string at the time of recording to the request.
    using RequestMap = std::map<std::string, std::shared_ptr<HVQNewsFeedRequest>>;
    using SectionDownloaded = std::function<void(std::shared_ptr<HVQNewsFeedResponse> const&)>;
    using Completion = std::function<void(Responses const&, core::Error const*)>;

    // Creating it removes the persisted pending list.
    static std::shared_ptr<HVQNewsFeedDownloader> feedDownloaderWithNetworkClient(
        std::shared_ptr<HVQNetworkClient> client);
    // Reads the persisted pending list back; a damaged one is dropped.
    static std::shared_ptr<HVQNewsFeedDownloader> backgroundFeedDownloaderWithNetworkClient(
        std::shared_ptr<HVQNetworkClient> client);

    HVQNewsFeedDownloader(std::shared_ptr<HVQNetworkClient> client, bool supportsBackgroundDownloads);

    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }
    bool supportsBackgroundDownloads() const { return m_supportsBackgroundDownloads; }
    std::shared_ptr<core::OperationQueue> const& backgroundFeedRequestQueue() const { return m_queue; }

    // Both blocks run on the client's threads; each answer goes to
    // sectionDownloaded as it arrives, all of them (in arrival order) to
    // completion at the end. Without a completion no answer is kept after
    // sectionDownloaded returns: one answer per request with a feed URL.
    void downloadSections(Requests const& requests, SectionDownloaded sectionDownloaded, Completion completion);
    // Nothing happens unless both are given.
    void downloadSection(std::shared_ptr<HVQNewsFeedRequest> const& request, SectionDownloaded completion);

    // Background downloader only: records the requests on its queue.
    void addBackgroundRequestsToBackgroundQueue(Requests const& requests);
    RequestMap backgroundFeedRequests() const;
    // Persists the list unless it equals the current one (values by identity).
    void setBackgroundFeedRequests(RequestMap requests);
    // Cancels list updates still waiting on the queue.
    void cancelAllBackgroundFeedRequests();
    bool hasBackgroundFeedRequests() const;

    // Production content service, no custom feed, no snapshot.
    static bool shouldLocateFeed();
    // Calls the block with whether the stored feed base URL changed: at once
    // without the locator, on the URL session's thread with it.
    void updateFeedsBaseURL(std::function<void(bool changed)> completion);
    // Whether a feed base URL may be taken from the locator: https on a host
    // of the content service, or the scheme and host of the development
    // feed URL when one is set.
    static bool isAllowedFeedBaseURL(std::string_view URLString);
    static std::string latestFeedURL();

    std::shared_ptr<HVQNetworkRequestItem> networkRequestItemForURL(core::URL const& URL) const;
    // In request order; priority 4 for a lone request or the current
    // edition's top-news section, else 0.
    std::vector<std::shared_ptr<HVQNetworkRequestItem>> networkRequestItemsFromFeedRequests(
        Requests const& requests) const;
    // The first request whose URL is the answer's URL (a ".gz" file stands
    // for its ".json"); null when none is.
    static std::shared_ptr<HVQNewsFeedRequest> originalFeedRequestForNetworkResponse(
        HVQNetworkResponse const& response, Requests const& originalRequests);

private:
    static void storeFeedBaseURL(std::string const& URL);

    std::shared_ptr<HVQNetworkClient> m_networkClient;
    bool m_supportsBackgroundDownloads;
    // Serial: the background feed requests are sent one at a time, in order.
    std::shared_ptr<core::OperationQueue> m_queue;
    // Guards m_backgroundFeedRequests.
    mutable std::mutex m_mutex;
    RequestMap m_backgroundFeedRequests;
};
