#pragma once

#include "network/HVQDownloadRequestSerializing.h"
#include "network/HVQNetworkRequestItem.h"
#include "network/HVQNetworkResponseDeserializing.h"

#include <memory>
#include <optional>
#include <string>

// Builds every request for a content feed (the section list, a section or a
// blog feed): app headers, the CDN access cookie and nothing else of the
// cookie store, gzip, no local cache, 30 seconds, priority, session and the
// kind of answer expected. Stateless; any thread.
class HVQNewsFeedRequestSerializer : public HVQDownloadRequestSerializing {
public:
    static constexpr double timeoutInterval = 30;
    // A shorter time-out lets tests see a slow feed fail without waiting 30 s.
    static void setTimeoutIntervalForTesting(std::optional<double> seconds);

    net::URLRequest URLRequestForURL(core::URL const& url) const override;

    // Foreground, priority 0.
    std::shared_ptr<HVQNetworkRequestItem> requestItemForURL(core::URL const& url) const;
    // The background session, priority -4.
    std::shared_ptr<HVQNetworkRequestItem> backgroundRequestItemForURL(core::URL const& url) const;
    // Exactly priority -4 marks an item for the background session.
    std::shared_ptr<HVQNetworkRequestItem> networkRequestItemForURL(core::URL const& url, std::int64_t priority) const;
    // Bytes as they come for a ".gz" file, else JSON with an object at the top.
    std::shared_ptr<HVQNetworkResponseDeserializing const> responseDeserializerForRequest(
        net::URLRequest const& request) const;

    // The path the access cookie grants: the URL's folder for a file, the
    // whole path otherwise; empty for a file at the root.
    static std::string accessPathForURL(core::URL const& url);
};
