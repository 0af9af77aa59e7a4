/*
 * Loads request items on an operation queue, lets equal requests share one load and delivers the
 * decoded response to each waiting caller. enqueueRequestItems makes a waiter per item and adds it
 * to a running operation with the same key or to a new one. The operation loads through the
 * foreground session, or through the background session and its bridge, and ends in complete,
 * which delivers to the waiters. The client, its operations and the bridge meet in Core, whose
 * mutex guards the sessions, the in-flight map and the waiter lists. Caller code runs with that
 * mutex released.
 */
#include "network/HVQNetworkClient.h"

#include "network/HVQHTTPResponseDeserializer.h"
#include "network/HVQURLRequestAdditions.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/net/URLError.h"

#include <algorithm>
#include <atomic>
#include <fmt/format.h>
#include <map>
#include <mutex>

namespace {

// The completion of one enqueueRequestItems call.
struct Group {
    std::mutex mutex; // guards everything below
    // Items of the call still to be delivered. Set before anything is queued, because add treats
    // zero as the end.
    std::size_t remaining { 0 };
    std::vector<std::shared_ptr<HVQNetworkResponse const>> responses;
    HVQNetworkClient::CompletionHandler completion;

    void add(std::shared_ptr<HVQNetworkResponse const> const& response)
    {
        HVQNetworkClient::CompletionHandler handler;
        std::vector<std::shared_ptr<HVQNetworkResponse const>> all;
        {
            std::lock_guard lock(mutex);
            // Kept only for a completion: a caller that takes each response
            // as it comes lets it go when its handler is done.
            if (completion)
                responses.push_back(response);
            // Just one add brings the count to zero, so the completion runs once, also when
            // responses arrive on several threads.
            if (--remaining != 0)
                return;
            // Moved out under the lock and called after it, so the completion does not run with
            // the mutex held.
            handler = std::move(completion);
            all = std::move(responses);
        }
        if (handler)
            handler(all, nullptr);
    }
};

// One caller waiting for a response.
struct Waiter {
    // One handler for all items of a call, shared, not copied per item.
    std::shared_ptr<HVQNetworkClient::ResponseHandler const> handler;
    // Null runs the handlers on the thread that delivers.
    std::shared_ptr<core::OperationQueue> queue;
    std::shared_ptr<Group> group;
};

// Hands one response to one waiter. The item handler runs before the group counts the item, so a
// call's completion comes after all its item handlers have returned.
void deliver(Waiter waiter, std::shared_ptr<HVQNetworkResponse const> const& response)
{
    // Taken before the waiter moves into the closure, which would leave waiter.queue empty.
    auto queue = waiter.queue;
    auto run = [waiter = std::move(waiter), response] {
        if (waiter.handler && *waiter.handler)
            (*waiter.handler)(response);
        if (waiter.group)
            waiter.group->add(response);
    };
    if (queue)
        queue->addOperation(std::move(run));
    else
        run();
}

core::QueuePriority queuePriorityForItemPriority(std::int64_t priority)
{
    // The queue compares the raw values, so every level between the named ones keeps its order.
    return static_cast<core::QueuePriority>(std::clamp<std::int64_t>(priority, -8, 8));
}

// Numbers the default background sessions, so that each one made in this process has a different
// identifier.
std::atomic<std::uint64_t> nextBackgroundIdentifier { 1 };

}

class NetworkOperation;

// The delegate of one background session: collects each download's bytes
// until the task ends, then hands the response to the client's delegate and
// to the operation waiting in this process, if any.
class BackgroundSessionBridge : public net::URLSessionDownloadDelegate {
public:
    explicit BackgroundSessionBridge(std::weak_ptr<HVQNetworkClient::Core> core)
        : m_core(std::move(core))
    {
    }

    // Must be called before the task is resumed; otherwise the task could end before its operation
    // is known here, and the operation would never complete.
    void awaitTask(std::uint64_t taskIdentifier, std::weak_ptr<NetworkOperation> operation)
    {
        std::lock_guard lock(m_mutex);
        m_operations[taskIdentifier] = std::move(operation);
    }

    void didFinishDownloadingToURL(std::shared_ptr<net::URLSession> const&,
        std::shared_ptr<net::URLSessionDownloadTask> const& task, std::string const& location) override
    {
        auto bytes = core::readFile(location);
        // Without stored bytes the task still reaches didCompleteWithError, where a load without a
        // transport error becomes a "no data" response.
        if (!bytes) {
            core::log::warning("network client: the downloaded file of task {} cannot be read: {}",
                task->taskIdentifier(), bytes.error().localizedDescription());
            return;
        }
        std::lock_guard lock(m_mutex);
        m_bodies[task->taskIdentifier()] = std::move(bytes).value();
    }

    void didCompleteWithError(std::shared_ptr<net::URLSession> const& session,
        std::shared_ptr<net::URLSessionTask> const& task, core::Error const* error) override;
    void didFinishEventsForBackgroundURLSession(std::shared_ptr<net::URLSession> const& session) override;

private:
    // Weak because the core owns the bridge; a strong pointer would keep both alive for good.
    std::weak_ptr<HVQNetworkClient::Core> m_core;
    std::mutex m_mutex; // guards everything below
    // Bodies of downloads whose task has not ended yet, by task identifier.
    std::map<std::uint64_t, std::string> m_bodies;
    // Weak, so waiting here does not keep an operation alive. Tasks without an entry are reported
    // to the delegate alone.
    std::map<std::uint64_t, std::weak_ptr<NetworkOperation>> m_operations;
};

// State shared by the client, its operations and the bridge. Operations hold it strongly, so it
// can outlive the client.
struct HVQNetworkClient::Core : std::enable_shared_from_this<HVQNetworkClient::Core> {
    std::mutex mutex; // guards everything below
    // Weak, so running loads do not keep the client alive. It is set when requests are queued or a
    // delegate or background configuration is set, since weak_from_this gives nothing inside the
    // client's constructor.
    std::weak_ptr<HVQNetworkClient> client;
    std::weak_ptr<HVQBackgroundDownloadDelegate> delegate;
    std::shared_ptr<net::URLSession> foreground;
    std::shared_ptr<net::URLSession> background;
    std::shared_ptr<BackgroundSessionBridge> backgroundBridge;
    // Operations that an equal request can still join, by deduplication key. The entry and the
    // operation's pointer to the core keep each other alive until complete removes the entry.
    std::map<std::string, std::shared_ptr<NetworkOperation>> inFlight;

    // The caller must hold the mutex. A session already in use is left to finish its tasks while
    // new downloads go to the new one.
    void makeBackgroundSessionLocked(net::URLSessionConfiguration configuration)
    {
        net::HTTPHeaders headers = HVQAppIdentityHeaders();
        headers.merge(configuration.HTTPAdditionalHeaders());
        configuration.setHTTPAdditionalHeaders(std::move(headers));
        if (background)
            background->finishTasksAndInvalidate();
        // The new session gets its own bridge because the bridge's maps are keyed by task
        // identifier alone, and two sessions may use the same numbers.
        backgroundBridge = std::make_shared<BackgroundSessionBridge>(weak_from_this());
        background = net::URLSession::make(std::move(configuration), backgroundBridge);
    }

    // Makes the session on first use. Session and bridge are read under one lock, so they belong
    // together even if another thread is replacing the session.
    std::pair<std::shared_ptr<net::URLSession>, std::shared_ptr<BackgroundSessionBridge>> backgroundSession()
    {
        std::lock_guard lock(mutex);
        if (!background)
            makeBackgroundSessionLocked(net::URLSessionConfiguration::backgroundSessionConfiguration(
                fmt::format("com.hovaquin.networkclient.background.{}", nextBackgroundIdentifier++)));
        return { background, backgroundBridge };
    }
};

// The default network operation: one load of one item's request.
class NetworkOperation : public core::Operation {
public:
    // Copies what it needs from the item, so later changes to the item do not reach this load.
    // Background items get no deserializer and so come back as raw data.
    NetworkOperation(
        std::shared_ptr<HVQNetworkClient::Core> core, HVQNetworkRequestItem const& item, std::optional<std::string> key)
        : m_core(std::move(core))
        , m_request(item.URLRequest())
        , m_deserializer(item.usesBackgroundSession() ? nullptr : item.responseDeserializer())
        , m_background(item.usesBackgroundSession())
        , m_key(std::move(key))
    {
        setQueuePriority(queuePriorityForItemPriority(item.priority()));
    }

    bool isAsynchronous() const override { return true; }
    // A foreground load only hands its request to the engine thread; a
    // background one writes the session's journal, so it keeps a worker.
    bool startsOnSchedulingThread() const override { return !m_background; }

    // Guarded by the core's mutex.
    std::vector<Waiter>& waitersLocked() { return m_waiters; }

    void main() override
    {
        auto self = std::static_pointer_cast<NetworkOperation>(shared_from_this());
        if (m_background) {
            auto [session, bridge] = m_core->backgroundSession();
            auto task = session->downloadTaskWithRequest(m_request);
            // Registered before the resume below, so the end of the task finds this operation.
            bridge->awaitTask(task->taskIdentifier(), self);
            task->resume();
            return;
        }
        std::shared_ptr<net::URLSession> session;
        {
            std::lock_guard lock(m_core->mutex);
            session = m_core->foreground;
        }
        // The handler's reference keeps the operation, and through it the core, alive until the
        // load ends, even if the client is gone.
        auto task = session->dataTaskWithRequest(m_request,
            [self](std::optional<std::string> data, std::shared_ptr<net::HTTPURLResponse const> response,
                std::optional<core::Error> error) {
                // Decoding happens once, before the core's mutex is taken; callers that joined
                // this load share the one response.
                self->complete(HVQNetworkClient::responseForLoad(
                    self->m_deserializer.get(), data, response, error, self->m_request.URL()));
            });
        task->resume();
    }

    // Ends the load: closes the operation to new waiters, delivers to those it has and then
    // finishes.
    void complete(std::shared_ptr<HVQNetworkResponse const> const& response)
    {
        std::vector<Waiter> waiters;
        {
            std::lock_guard lock(m_core->mutex);
            // A second call finds the flag set and neither delivers nor finishes again.
            if (m_completed)
                return;
            m_completed = true;
            // The entry goes and the waiters are taken under one lock, the same that
            // enqueueRequestItems holds while joining. A caller therefore either joins in time to
            // be served or finds no entry and starts a load of its own.
            if (m_key) {
                auto it = m_core->inFlight.find(*m_key);
                if (it != m_core->inFlight.end() && it->second.get() == this)
                    m_core->inFlight.erase(it);
            }
            waiters = std::move(m_waiters);
        }
        // Runs without the mutex, because a handler without a queue is called right here and may
        // enqueue more requests, which locks it again.
        for (auto& waiter : waiters)
            deliver(std::move(waiter), response);
        finish();
    }

private:
    std::shared_ptr<HVQNetworkClient::Core> m_core;
    net::URLRequest m_request;
    std::shared_ptr<HVQNetworkResponseDeserializing const> m_deserializer;
    bool m_background;
    std::optional<std::string> m_key;
    std::vector<Waiter> m_waiters;
    bool m_completed { false };
};

void BackgroundSessionBridge::didCompleteWithError(std::shared_ptr<net::URLSession> const& session,
    std::shared_ptr<net::URLSessionTask> const& task, core::Error const* error)
{
    std::optional<std::string> body;
    std::shared_ptr<NetworkOperation> operation;
    {
        // Both entries are removed when the task ends, so the maps hold only unfinished downloads.
        std::lock_guard lock(m_mutex);
        if (auto it = m_bodies.find(task->taskIdentifier()); it != m_bodies.end()) {
            body = std::move(it->second);
            m_bodies.erase(it);
        }
        if (auto it = m_operations.find(task->taskIdentifier()); it != m_operations.end()) {
            // Gives null when the operation no longer exists; the delegate below is told all the
            // same.
            operation = it->second.lock();
            m_operations.erase(it);
        }
    }
    std::optional<core::Error> transportError;
    if (error)
        transportError = *error;
    auto response = HVQNetworkClient::responseForLoad(
        nullptr, body, task->response(), transportError, task->originalRequest().URL());
    if (auto core = m_core.lock()) {
        std::shared_ptr<HVQNetworkClient> client;
        std::shared_ptr<HVQBackgroundDownloadDelegate> delegate;
        {
            // The lock covers only the reading of the pointers: the delegate may call the client
            // back, and the client's methods take this mutex, which is not recursive.
            std::lock_guard lock(core->mutex);
            client = core->client.lock();
            delegate = core->delegate.lock();
        }
        if (client && delegate)
            delegate->networkClient(client, task, session, response);
    }
    // The delegate has been called by now, so it sees the response before the waiters of this
    // operation do.
    if (operation)
        operation->complete(response);
}

void BackgroundSessionBridge::didFinishEventsForBackgroundURLSession(std::shared_ptr<net::URLSession> const& session)
{
    auto core = m_core.lock();
    if (!core)
        return;
    std::shared_ptr<HVQNetworkClient> client;
    std::shared_ptr<HVQBackgroundDownloadDelegate> delegate;
    {
        std::lock_guard lock(core->mutex);
        client = core->client.lock();
        delegate = core->delegate.lock();
    }
    if (client && delegate)
        delegate->networkClient(client, session);
}

namespace {
// Guards sharedInstance.
std::mutex sharedMutex;
std::shared_ptr<HVQNetworkClient> sharedInstance; // guarded by sharedMutex

// Equal keys: the same GET (or HEAD) with the same headers and settings on
// the foreground session, decoded alike. Requests with a body never merge.
std::optional<std::string> deduplicationKey(HVQNetworkRequestItem const& item)
{
    // Builds the text that decides whether two items share a load. A GET with a timeout of 30 and
    // the same GET with 60 give different keys and so two loads.
    net::URLRequest const& request = item.URLRequest();
    if (item.usesBackgroundSession() || !request.HTTPBody().empty()
        || (request.HTTPMethod() != "GET" && request.HTTPMethod() != "HEAD"))
        return std::nullopt;
    std::string key = fmt::format("{}\n{}\n{}\n{}\n{}\n", request.HTTPMethod(), request.URL().absoluteString(),
        static_cast<int>(request.cachePolicy()), request.timeoutInterval(), request.HTTPShouldHandleCookies());
    key += fmt::format("{}\n", request.maximumResponseBodyBytes());
    // Header names are compared without regard to case, values exactly: "Accept" and "accept"
    // match.
    for (auto const& [name, value] : request.allHTTPHeaderFields().fields())
        key += fmt::format("{}:{}\n", net::lowercased(name), value);
    // An item without a deserializer gets "default", so it does not merge with one that carries a
    // plain HTTP deserializer, whose key begins with "http".
    key += item.responseDeserializer() ? item.responseDeserializer()->equivalenceKey() : std::string("default");
    return key;
}
}

std::shared_ptr<HVQNetworkClient> HVQNetworkClient::sharedClient()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedInstance)
        sharedInstance = std::make_shared<HVQNetworkClient>();
    return sharedInstance;
}

// Drops only this reference. Callers holding the old client keep it, and the next sharedClient
// makes a new one.
void HVQNetworkClient::resetForTesting()
{
    std::lock_guard lock(sharedMutex);
    sharedInstance.reset();
}

HVQNetworkClient::HVQNetworkClient()
    : m_operationQueue(core::OperationQueue::make("com.hovaquin.networkclient"))
    , m_core(std::make_shared<Core>())
{
    m_operationQueue->setMaxConcurrentOperationCount(defaultMaxConcurrentOperationCount);
    m_core->foreground = net::URLSession::make(net::URLSessionConfiguration::defaultConfiguration());
}

HVQNetworkClient::~HVQNetworkClient()
{
    std::lock_guard lock(m_core->mutex);
    // Running loads still deliver: their operations keep the core alive.
    m_core->foreground->finishTasksAndInvalidate();
}

std::shared_ptr<net::URLSession> HVQNetworkClient::session() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->foreground;
}

std::shared_ptr<net::URLSession> HVQNetworkClient::backgroundSession() const
{
    return m_core->backgroundSession().first;
}

void HVQNetworkClient::setBackgroundSessionConfiguration(net::URLSessionConfiguration configuration)
{
    std::lock_guard lock(m_core->mutex);
    m_core->client = weak_from_this();
    m_core->makeBackgroundSessionLocked(std::move(configuration));
}

std::shared_ptr<HVQBackgroundDownloadDelegate> HVQNetworkClient::delegate() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->delegate.lock();
}

void HVQNetworkClient::setDelegate(std::weak_ptr<HVQBackgroundDownloadDelegate> delegate)
{
    std::lock_guard lock(m_core->mutex);
    m_core->client = weak_from_this();
    m_core->delegate = std::move(delegate);
}

void HVQNetworkClient::enqueueRequest(
    std::shared_ptr<HVQNetworkRequestItem> const& item, ResponseHandler completionHandler)
{
    enqueueRequest(item, nullptr, std::move(completionHandler));
}

// Goes through the list version with one item and no completion. A null item is dropped and the
// handler is not called.
void HVQNetworkClient::enqueueRequest(std::shared_ptr<HVQNetworkRequestItem> const& item,
    std::shared_ptr<core::OperationQueue> queue, ResponseHandler completionHandler)
{
    if (!item)
        return;
    enqueueRequestItems({ item }, std::move(queue), std::move(completionHandler), nullptr);
}

void HVQNetworkClient::enqueueRequestItems(std::vector<std::shared_ptr<HVQNetworkRequestItem>> const& items,
    ResponseHandler itemCompletionHandler, CompletionHandler completionHandler)
{
    enqueueRequestItems(items, nullptr, std::move(itemCompletionHandler), std::move(completionHandler));
}

void HVQNetworkClient::enqueueRequestItems(std::vector<std::shared_ptr<HVQNetworkRequestItem>> const& items,
    std::shared_ptr<core::OperationQueue> queue, ResponseHandler itemCompletionHandler,
    CompletionHandler completionHandler)
{
    auto group = std::make_shared<Group>();
    // Counts only the items that the loop below will not skip; counting a null one would leave the
    // group waiting forever.
    group->remaining = static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [](auto const& item) { return item != nullptr; }));
    group->completion = std::move(completionHandler);
    // With nothing to load no waiter would ever call add, so the completion is run from here with
    // an empty list. Without a queue it runs before this call returns.
    if (group->remaining == 0) {
        if (group->completion) {
            auto finishEmpty = [completion = std::move(group->completion)] { completion({}, nullptr); };
            if (queue)
                queue->addOperation(std::move(finishEmpty));
            else
                finishEmpty();
        }
        return;
    }

    // The pointer is set even when the caller gave no handler, so deliver checks the function
    // inside it as well.
    auto handler = std::make_shared<ResponseHandler const>(std::move(itemCompletionHandler));
    std::vector<std::shared_ptr<core::Operation>> operations;
    {
        // Held over the whole loop, so looking up a key and adding an operation for it is one
        // step; between the two, another thread could start the same load.
        std::lock_guard lock(m_core->mutex);
        m_core->client = weak_from_this();
        for (auto const& item : items) {
            if (!item)
                continue;
            Waiter waiter { handler, queue, group };
            auto key = deduplicationKey(*item);
            if (key) {
                // Also catches equal items within one list: the second joins the first, the item
                // handler runs twice with the same response, and the group's count of 2 still
                // reaches zero.
                if (auto it = m_core->inFlight.find(*key); it != m_core->inFlight.end()) {
                    auto& running = it->second;
                    running->waitersLocked().push_back(std::move(waiter));
                    auto const priority = queuePriorityForItemPriority(item->priority());
                    // Joining can only raise the priority: a load at 4 joined at 8 goes to 8, and
                    // joined at 0 it stays at 4.
                    if (priority > running->queuePriority())
                        running->setQueuePriority(priority);
                    continue;
                }
            }
            auto operation = std::make_shared<NetworkOperation>(m_core, *item, key);
            // The first waiter is added before the operation is published or queued, so the load
            // cannot end with nobody to serve.
            operation->waitersLocked().push_back(std::move(waiter));
            if (key)
                m_core->inFlight[*key] = operation;
            operations.push_back(std::move(operation));
        }
    }
    // Queued after the lock is released, because main and complete lock the core's mutex
    // themselves.
    m_operationQueue->addOperations(operations, false);
}

std::shared_ptr<HVQNetworkResponse const> HVQNetworkClient::responseForLoad(
    HVQNetworkResponseDeserializing const* deserializer, std::optional<std::string> const& data,
    std::shared_ptr<net::HTTPURLResponse const> const& URLResponse, std::optional<core::Error> const& error,
    std::optional<core::URL> requestURL)
{
    auto response = responseForLoadWithoutRequest(deserializer, data, URLResponse, error);
    // The URL is added here, so responses that left the inner method early carry it too.
    response->setRequestURL(std::move(requestURL));
    return response;
}

std::shared_ptr<HVQNetworkResponse> HVQNetworkClient::responseForLoadWithoutRequest(
    HVQNetworkResponseDeserializing const* deserializer, std::optional<std::string> const& data,
    std::shared_ptr<net::HTTPURLResponse const> const& URLResponse, std::optional<core::Error> const& error)
{
    // An answer without a body does not reach the deserializer. A 404 with an empty body therefore
    // gives the "no data" error rather than a status error, with 404 in its user info.
    if (!error && (!data || data->empty())) {
        core::Dictionary userInfo;
        // Without a response the error has an empty user info.
        if (URLResponse) {
            userInfo.set(std::string(net::URLErrorFailingURLErrorKey), URLResponse->URL().absoluteString());
            userInfo.set(std::string(net::URLErrorFailingURLStringErrorKey), URLResponse->URL().absoluteString());
            userInfo.set(std::string(HVQHTTPResponseDeserializerStatusCodeKey), URLResponse->statusCode());
        }
        return std::make_shared<HVQNetworkResponse>(URLResponse, core::Value(),
            core::Error(std::string(HVQNetworkOperationErrorDomain), HVQNetworkOperationErrorNoData,
                "No data returned from request.", core::Value(std::move(userInfo))));
    }
    // Stands in for a missing deserializer: any content type, a status of 200 to 299, and the body
    // as raw data. It lives only for this call.
    HVQHTTPResponseDeserializer fallback;
    if (!deserializer)
        deserializer = &fallback;
    // A transport error goes in as well, and the deserializer decides what to keep beside it: the
    // plain one keeps a partial body, while the JSON and image ones return the error alone.
    auto result = deserializer->responseObjectForResponse(
        URLResponse.get(), data ? &*data : nullptr, error ? &*error : nullptr);
    return std::make_shared<HVQNetworkResponse>(
        URLResponse, std::move(result.responseObject), std::move(result.responseImage), std::move(result.error));
}
