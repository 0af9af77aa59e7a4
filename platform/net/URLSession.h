#pragma once

#include "platform/core/Error.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"
#include "platform/net/URLSessionConfiguration.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class OperationQueue;
}

namespace net {

namespace detail {
    class Transfer;
    class TaskLoad;
    class BackgroundStore;
}

class URLSession;
class URLSessionTask;
class URLSessionDataTask;
class URLSessionDownloadTask;

enum class URLSessionTaskState { Running = 0, Suspended = 1, Canceling = 2, Completed = 3 };

// Delegate protocols. Every call of one session runs on its delegate queue,
// one at a time, in order: for a task, response, then data (or download
// progress and the finished file), then completion.
class URLSessionDelegate {
public:
    virtual ~URLSessionDelegate() = default;
    // After finishTasksAndInvalidate or invalidateAndCancel, once the last
    // task has completed; the session lets go of its delegate afterwards.
    virtual void didBecomeInvalidWithError(std::shared_ptr<URLSession> const&, core::Error const*) { }
    // A background session made again has delivered every event of the
    // tasks that ended while the app was gone.
    virtual void didFinishEventsForBackgroundURLSession(std::shared_ptr<URLSession> const&) { }
};

class URLSessionTaskDelegate : public virtual URLSessionDelegate {
public:
    virtual void didCompleteWithError(
        std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionTask> const&, core::Error const*)
    {
    }
};

class URLSessionDataDelegate : public virtual URLSessionTaskDelegate {
public:
    virtual void didReceiveResponse(
        std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionDataTask> const&, HTTPURLResponse const&)
    {
    }
    virtual void didReceiveData(
        std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionDataTask> const&, std::string_view)
    {
    }
};

class URLSessionDownloadDelegate : public virtual URLSessionTaskDelegate {
public:
    // The file at location is removed when this returns: move or read it here.
    virtual void didFinishDownloadingToURL(
        std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionDownloadTask> const&, std::string const& location)
        = 0;
    virtual void didWriteData(std::shared_ptr<URLSession> const&, std::shared_ptr<URLSessionDownloadTask> const&,
        std::int64_t bytesWritten, std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite)
    {
        (void)bytesWritten, (void)totalBytesWritten, (void)totalBytesExpectedToWrite;
    }
};

// Body bytes (none on failure), the answer when one came, the error when
// the load failed. An HTTP error status is an answer, not an error.
using DataTaskCompletion = std::function<void(std::optional<std::string> data,
    std::shared_ptr<HTTPURLResponse const> response, std::optional<core::Error> error)>;
// The downloaded file's path (removed when the handler returns).
using DownloadTaskCompletion = std::function<void(std::optional<std::string> location,
    std::shared_ptr<HTTPURLResponse const> response, std::optional<core::Error> error)>;

class URLSessionTask : public std::enable_shared_from_this<URLSessionTask> {
public:
    enum class Kind { Data, Download };
    virtual ~URLSessionTask();

    Kind kind() const { return m_kind; }
    std::uint64_t taskIdentifier() const { return m_identifier; }
    URLRequest const& originalRequest() const { return m_originalRequest; }
    // The request of the hop in flight (after redirects, the last one).
    URLRequest currentRequest() const;
    std::shared_ptr<HTTPURLResponse const> response() const;
    std::optional<core::Error> error() const;
    URLSessionTaskState state() const;
    std::int64_t countOfBytesReceived() const;
    std::int64_t countOfBytesExpectedToReceive() const;

    std::string taskDescription() const;
    void setTaskDescription(std::string description);

    // Starts a suspended task; does nothing otherwise.
    void resume();
    // Ends the task with a Cancelled error unless it has ended already.
    void cancel();

protected:
    URLSessionTask(Kind, std::uint64_t identifier, URLRequest request, std::shared_ptr<URLSession> session);

private:
    friend class URLSession;
    friend class detail::TaskLoad;
    friend class detail::BackgroundStore;

    // Completes without a load (cancelled before resume, a URL that cannot
    // be loaded, an invalidated session).
    void finishWithoutLoading(core::Error error);
    std::shared_ptr<URLSession> session() const;
    std::shared_ptr<detail::Transfer> currentTransfer() const;
    // Hands the task's end to its session's delegate queue: the completion
    // handler, or the delegate's finished file and didCompleteWithError.
    static void deliverCompletion(std::shared_ptr<URLSessionTask> const& task, std::weak_ptr<URLSession> const& session,
        std::string body, std::optional<std::string> file, std::shared_ptr<detail::BackgroundStore> const& store,
        std::shared_ptr<void> work = {});

    Kind m_kind;
    std::uint64_t m_identifier;
    URLRequest const m_originalRequest;
    std::weak_ptr<URLSession> m_session;

    mutable std::mutex m_mutex; // guards everything below
    URLRequest m_currentRequest;
    std::shared_ptr<HTTPURLResponse const> m_response;
    std::optional<core::Error> m_error;
    URLSessionTaskState m_state { URLSessionTaskState::Suspended };
    std::int64_t m_bytesReceived { 0 };
    std::int64_t m_bytesExpected { -1 };
    std::string m_description;
    std::shared_ptr<detail::TaskLoad> m_load;
    DataTaskCompletion m_dataCompletion;
    DownloadTaskCompletion m_downloadCompletion;
};

class URLSessionDataTask : public URLSessionTask {
public:
    URLSessionDataTask(std::uint64_t identifier, URLRequest request, std::shared_ptr<URLSession> session)
        : URLSessionTask(Kind::Data, identifier, std::move(request), std::move(session))
    {
    }
};

class URLSessionDownloadTask : public URLSessionTask {
public:
    URLSessionDownloadTask(std::uint64_t identifier, URLRequest request, std::shared_ptr<URLSession> session)
        : URLSessionTask(Kind::Download, identifier, std::move(request), std::move(session))
    {
    }
};

// Loads run on the one engine thread (TransferEngine.h); everything a
// caller hears (delegate calls, completion handlers) runs on the session's
// delegate queue. A running foreground task keeps its session alive; a
// background session's download tasks belong to its store and outlive it
// (BackgroundStore.h). Thread-safe: tasks may be made, resumed and cancelled
// from any thread.
class URLSession : public std::enable_shared_from_this<URLSession> {
public:
    // The process's shared session: default configuration, no delegate;
    // invalidating it does nothing.
    static std::shared_ptr<URLSession> shared();
    static std::shared_ptr<URLSession> sharedSession() { return shared(); }
    // Without a delegate queue the session makes a serial one of its own.
    // A background configuration whose identifier was used before picks up
    // the tasks recorded under it (see BackgroundStore.h).
    static std::shared_ptr<URLSession> make(URLSessionConfiguration configuration,
        std::shared_ptr<URLSessionDelegate> delegate = {}, std::shared_ptr<core::OperationQueue> delegateQueue = {});
    static std::shared_ptr<URLSession> sessionWithConfiguration(URLSessionConfiguration configuration,
        std::shared_ptr<URLSessionDelegate> delegate = {}, std::shared_ptr<core::OperationQueue> delegateQueue = {})
    {
        return make(std::move(configuration), std::move(delegate), std::move(delegateQueue));
    }
    ~URLSession();

    URLSessionConfiguration const& configuration() const { return m_configuration; }
    std::shared_ptr<core::OperationQueue> const& delegateQueue() const { return m_delegateQueue; }
    std::shared_ptr<URLSessionDelegate> delegate() const;
    std::string sessionDescription() const;
    void setSessionDescription(std::string description);

    std::shared_ptr<URLSessionDataTask> dataTaskWithRequest(URLRequest request, DataTaskCompletion completion = {});
    std::shared_ptr<URLSessionDataTask> dataTaskWithURL(core::URL url, DataTaskCompletion completion = {});
    std::shared_ptr<URLSessionDownloadTask> downloadTaskWithRequest(
        URLRequest request, DownloadTaskCompletion completion = {});
    std::shared_ptr<URLSessionDownloadTask> downloadTaskWithURL(core::URL url, DownloadTaskCompletion completion = {});

    // Tasks that have not completed.
    std::vector<std::shared_ptr<URLSessionTask>> allTasks() const;
    // The same, handed over on the delegate queue.
    void getAllTasks(std::function<void(std::vector<std::shared_ptr<URLSessionTask>>)> completion);

    // No new tasks; the running ones finish; then didBecomeInvalidWithError.
    void finishTasksAndInvalidate();
    // Cancels every task, then didBecomeInvalidWithError.
    void invalidateAndCancel();
    bool isInvalidated() const;

    // As if the process were killed: every transfer of every background
    // session stops without a word and the sessions lose their tasks; only
    // what the journals in the container hold survives. A session made
    // afterwards with the same identifier resumes from them.
    static void simulateProcessTerminationForTesting();
    static void resetForTesting();

private:
    friend class URLSessionTask;
    friend class detail::TaskLoad;
    friend class detail::BackgroundStore;

    URLSession(URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate,
        std::shared_ptr<core::OperationQueue> delegateQueue, bool isShared);

    // Runs block on the delegate queue with this session kept alive. One
    // that ends a task, given on the engine thread, may run on that thread
    // (as the delegate queue) once the engine role is handed on.
    void deliver(std::function<void(std::shared_ptr<URLSession> const&)> block, bool endsTask = false);
    void adoptTask(std::shared_ptr<URLSessionTask> const&);
    void taskDidComplete(std::shared_ptr<URLSessionTask> const&);
    void invalidateIfDone();
    std::uint64_t nextTaskIdentifier();

    URLSessionConfiguration const m_configuration;
    std::shared_ptr<core::OperationQueue> m_delegateQueue;
    bool const m_isShared;
    std::uint64_t const m_limitGroup;
    std::shared_ptr<detail::BackgroundStore> m_background;

    mutable std::mutex m_mutex; // guards everything below
    std::weak_ptr<URLSessionDelegate> m_delegate;
    std::string m_description;
    std::vector<std::shared_ptr<URLSessionTask>> m_tasks;
    std::uint64_t m_nextTaskIdentifier { 1 };
    bool m_invalidating { false };
    bool m_invalidated { false };
};

}
