#pragma once

#include "network/HVQDownloadRequestSerializing.h"

#include "platform/core/Error.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/URL.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionConfiguration.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One download of the older downloader.
class HVQDownloadRequestItem {
public:
    explicit HVQDownloadRequestItem(core::URL url, std::int64_t priority = 0);
    core::URL const& URL() const { return m_url; }
    std::int64_t priority() const { return m_priority; }
    void setPriority(std::int64_t priority) { m_priority = priority; }

private:
    core::URL m_url;
    std::int64_t m_priority;
};

// What one download brought: the bytes (none on failure), the request made
// for the item's URL, the answer and the failure.
class HVQDownloadResponse {
public:
    HVQDownloadResponse(net::URLRequest originalRequest, std::optional<std::string> data,
        std::shared_ptr<net::HTTPURLResponse const> URLResponse, std::optional<core::Error> error);
    std::optional<std::string> const& data() const { return m_data; }
    net::URLRequest const& originalRequest() const { return m_originalRequest; }
    std::shared_ptr<net::HTTPURLResponse const> const& URLResponse() const { return m_URLResponse; }
    core::Error const* error() const { return m_error ? &*m_error : nullptr; }

private:
    net::URLRequest m_originalRequest;
    std::optional<std::string> m_data;
    std::shared_ptr<net::HTTPURLResponse const> m_URLResponse;
    std::optional<core::Error> m_error;
};

// Plain app requests (the identity headers) for each URL.
class HVQDownloadRequestSerializer : public HVQDownloadRequestSerializing {
public:
    net::URLRequest URLRequestForURL(core::URL const& url) const override;
};

class HVQDownloaderConfiguration {
public:
    static std::shared_ptr<HVQDownloaderConfiguration> defaultDownloaderConfiguration();
    HVQDownloaderConfiguration();

    std::shared_ptr<HVQDownloadRequestSerializing const> const& requestSerializer() const
    {
        return m_requestSerializer;
    }
    void setRequestSerializer(std::shared_ptr<HVQDownloadRequestSerializing const> serializer)
    {
        m_requestSerializer = std::move(serializer);
    }
    // None: the shared session.
    std::optional<net::URLSessionConfiguration> const& sessionConfiguration() const { return m_sessionConfiguration; }
    void setSessionConfiguration(std::optional<net::URLSessionConfiguration> configuration)
    {
        m_sessionConfiguration = std::move(configuration);
    }

private:
    std::shared_ptr<HVQDownloadRequestSerializing const> m_requestSerializer;
    std::optional<net::URLSessionConfiguration> m_sessionConfiguration;
};

// Downloads lists of items, at most four at a time.
class HVQDownloader {
public:
    using ItemBlock = std::function<void(std::shared_ptr<HVQDownloadResponse const> const&)>;
    // Every response, in the order they arrived; the error is always null.
    using Completion
        = std::function<void(std::vector<std::shared_ptr<HVQDownloadResponse const>> const&, core::Error const*)>;

    static constexpr int maxConcurrentDownloads = 4;

    // Keeps a copy of the configuration.
    explicit HVQDownloader(HVQDownloaderConfiguration const& configuration);
    ~HVQDownloader();

    HVQDownloaderConfiguration const& configuration() const { return m_configuration; }
    std::shared_ptr<net::URLSession> const& session() const { return m_session; }
    std::shared_ptr<core::OperationQueue> const& operationQueue() const { return m_queue; }

    // The item block runs once per finished download, the completion once
    // after all, on the downloader's threads.
    void downloadRequests(std::vector<std::shared_ptr<HVQDownloadRequestItem>> const& items,
        ItemBlock downloadedItemBlock, Completion completion);

private:
    HVQDownloaderConfiguration m_configuration;
    std::shared_ptr<net::URLSession> m_session;
    bool m_ownsSession { false };
    // Four at a time: the downloads, then each list's completion; touches no
    // member: a list's responses are its own, under its mutex.
    std::shared_ptr<core::OperationQueue> m_queue;
};
