#pragma once

#include "network/HVQNetworkRequestItem.h"
#include "network/HVQNetworkResponse.h"

#include "platform/core/OperationQueue.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionConfiguration.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class HVQNetworkClient;

inline constexpr std::string_view HVQNetworkOperationErrorDomain = "com.hovaquin.networkclient.operation";
inline constexpr std::int64_t HVQNetworkOperationErrorNoData = 1;

// Hears how the tasks of a client's background session ended, also those
// that ran while the app was gone (after the session is made again).
class HVQBackgroundDownloadDelegate {
public:
    virtual ~HVQBackgroundDownloadDelegate() = default;
    // Once per finished task; the response holds the body bytes (background
    // items are not deserialized) under the plain HTTP check.
    virtual void networkClient(std::shared_ptr<HVQNetworkClient> const& client,
        std::shared_ptr<net::URLSessionTask> const& task, std::shared_ptr<net::URLSession> const& session,
        std::shared_ptr<HVQNetworkResponse const> const& downloadResponse)
    {
        (void)client, (void)task, (void)session, (void)downloadResponse;
    }
    // The session has delivered every event of the tasks it took over.
    virtual void networkClient(
        std::shared_ptr<HVQNetworkClient> const& client, std::shared_ptr<net::URLSession> const& session)
    {
        (void)client, (void)session;
    }
};

// Runs request items through a prioritised queue of operations, on a
// foreground and a background session. Equal GET requests that are queued or
// running at the same time share one transfer: it runs at the higher of their
// priorities and each handler receives the shared response exactly once.
// Thread-safe.
class HVQNetworkClient : public std::enable_shared_from_this<HVQNetworkClient> {
public:
    using ResponseHandler = std::function<void(std::shared_ptr<HVQNetworkResponse const> const&)>;
    // The responses in the order they finished; the error is always null.
    using CompletionHandler
        = std::function<void(std::vector<std::shared_ptr<HVQNetworkResponse const>> const&, core::Error const*)>;

    static constexpr int defaultMaxConcurrentOperationCount = 4;

    static std::shared_ptr<HVQNetworkClient> sharedClient();
    static void resetForTesting();

    HVQNetworkClient();
    ~HVQNetworkClient();
    HVQNetworkClient(HVQNetworkClient const&) = delete;
    HVQNetworkClient& operator=(HVQNetworkClient const&) = delete;

    std::shared_ptr<core::OperationQueue> const& operationQueue() const { return m_operationQueue; }
    std::shared_ptr<net::URLSession> session() const;
    std::shared_ptr<net::URLSession> backgroundSession() const;
    // Rebuilds the background session with this configuration and the app's
    // request headers; a session made again with an identifier used before
    // delivers what its tasks did meanwhile.
    void setBackgroundSessionConfiguration(net::URLSessionConfiguration configuration);

    std::shared_ptr<HVQBackgroundDownloadDelegate> delegate() const;
    void setDelegate(std::weak_ptr<HVQBackgroundDownloadDelegate> delegate);

    // The handler runs once, on the client's threads (or on queue when one is
    // given). A null item is ignored; a null handler drops the answer.
    void enqueueRequest(std::shared_ptr<HVQNetworkRequestItem> const& item, ResponseHandler completionHandler);
    void enqueueRequest(std::shared_ptr<HVQNetworkRequestItem> const& item, std::shared_ptr<core::OperationQueue> queue,
        ResponseHandler completionHandler);
    // The item handler receives each response as it finishes, the completion
    // all of them once every item has finished.
    void enqueueRequestItems(std::vector<std::shared_ptr<HVQNetworkRequestItem>> const& items,
        ResponseHandler itemCompletionHandler, CompletionHandler completionHandler);
    void enqueueRequestItems(std::vector<std::shared_ptr<HVQNetworkRequestItem>> const& items,
        std::shared_ptr<core::OperationQueue> queue, ResponseHandler itemCompletionHandler,
        CompletionHandler completionHandler);

    // The response the client makes of one finished load (the "No data
    // returned" rule, then the deserializer or the plain HTTP check).
    // It carries the requested URL when one is given.
    static std::shared_ptr<HVQNetworkResponse const> responseForLoad(
        HVQNetworkResponseDeserializing const* deserializer, std::optional<std::string> const& data,
        std::shared_ptr<net::HTTPURLResponse const> const& URLResponse, std::optional<core::Error> const& error,
        std::optional<core::URL> requestURL = std::nullopt);

    struct Core;

private:
    static std::shared_ptr<HVQNetworkResponse> responseForLoadWithoutRequest(
        HVQNetworkResponseDeserializing const* deserializer, std::optional<std::string> const& data,
        std::shared_ptr<net::HTTPURLResponse const> const& URLResponse, std::optional<core::Error> const& error);

    // Four at a time: the loads; they touch only m_core, under its mutex, and
    // hand each answer to the caller's queue when one was given.
    std::shared_ptr<core::OperationQueue> m_operationQueue;
    std::shared_ptr<Core> m_core;
};
