/*
 * Runs HTTP loads as tasks of a session and reports their progress and end on the session's
 * delegate queue. resume() checks the request and creates a TaskLoad, which hands one hop at a
 * time to the transfer engine, follows redirects and collects the body in memory or in a file. A
 * task that finishes or fails goes out through deliverCompletion, which queues the handler or
 * delegate calls and then takes the task off the session's list. Task state is shared between
 * threads under the task's mutex, the task list and invalidation flags under the session's.
 * Background downloads are also recorded in a BackgroundStore.
 */
#include "platform/net/URLSession.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/WorkTracker.h"
#include "platform/net/BackgroundStore.h"
#include "platform/net/HTTPCookie.h"
#include "platform/net/TransferEngine.h"
#include "platform/net/URLError.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace net {

namespace detail {

    namespace {

        bool isFollowableRedirect(int status)
        {
            return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        }

        // Identifies an origin by scheme, host and port, with the default port filled in: under
        // https, a host in capitals without a port and the same host in lower case with port 443
        // give one key. A move from http to https changes the key, so it counts as another host
        // when credentials are dropped on a redirect.
        std::string hostKey(core::URL const& url)
        {
            std::string scheme = lowercased(url.scheme());
            int port = url.port().value_or(scheme == "https" ? 443 : 80);
            return scheme + "://" + lowercased(url.host()) + ":" + std::to_string(port);
        }

        // write() may take just part of the bytes or be interrupted by a signal, so this loops
        // until the view is empty. False means a real error, and the file may then hold part of
        // the bytes.
        bool writeAll(int fd, std::string_view bytes)
        {
            while (!bytes.empty()) {
                ssize_t written = ::write(fd, bytes.data(), bytes.size());
                if (written < 0) {
                    if (errno == EINTR)
                        continue;
                    return false;
                }
                bytes.remove_prefix(static_cast<std::size_t>(written));
            }
            return true;
        }

    }

    // One task's load across its hops. Engine callbacks arrive one at a time on
    // the thread holding the engine role, so the hop state below is the role's;
    // m_transfer is shared with cancel() and guarded by the task's mutex.
    class TaskLoad : public TransferClient, public std::enable_shared_from_this<TaskLoad> {
    public:
        // The configuration and the presence of a completion handler are read once here and hold
        // for the whole load. A background session still runs its data tasks as foreground ones,
        // since m_inBackground needs a download.
        TaskLoad(std::shared_ptr<URLSessionTask> task, std::shared_ptr<URLSession> const& session)
            : m_task(std::move(task))
            , m_configuration(session->configuration())
            , m_store(session->m_background)
            , m_inBackground(session->m_background && m_task->kind() == URLSessionTask::Kind::Download)
            , m_limitGroup(session->m_limitGroup)
            , m_hasCompletion(m_task->m_dataCompletion || m_task->m_downloadCompletion)
        {
            // A foreground session lives while its tasks run; a background task
            // belongs to the store and must not keep the session (the app) alive.
            if (!m_inBackground)
                m_sessionHold = session;
        }

        void start(URLRequest request)
        {
            // One deadline and one body limit for the whole load, redirects included.
            double total = m_configuration.timeoutIntervalForResource();
            if (total > 0)
                m_deadline = std::chrono::steady_clock::now()
                    + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(total));
            m_maximumBodyBytes = m_configuration.maximumResponseBodyBytes();
            if (request.maximumResponseBodyBytes() > 0)
                m_maximumBodyBytes = std::min(m_maximumBodyBytes, request.maximumResponseBodyBytes());
            if (m_task->kind() == URLSessionTask::Kind::Download) {
                if (m_inBackground) {
                    m_downloadPath = m_store->downloadPath(m_task->taskIdentifier());
                } else {
                    // mkstemps replaces the X characters and keeps the 4 characters of .tmp. It
                    // creates the file, which reserves the name; hopDidReceiveHeaders opens it
                    // again by path once the final answer is known.
                    std::string pattern = core::Container::temporaryPath() + "/CFNetworkDownload_XXXXXX.tmp";
                    int fd = ::mkstemps(pattern.data(), 4);
                    if (fd < 0) {
                        complete(makeURLError(
                            URLError::CannotCreateFile, request.URL().absoluteString(), std::strerror(errno)));
                        return;
                    }
                    ::close(fd);
                    m_downloadPath = pattern;
                }
            }
            startHop(std::move(request));
        }

        // Sorts the answer into a redirect to follow or the final response. A redirect is just
        // remembered here and followed in hopDidFinish, once the hop has ended. A redirect status
        // with a missing or unparsable Location counts as the final response.
        void hopDidReceiveHeaders(int status, std::string const& httpVersion, HTTPHeaders const& headers) override
        {
            core::URL const& url = m_hop->URL();
            // Cookies are stored before the redirect check, so that one set by a redirecting
            // answer is there when startHop picks the cookies for the next hop.
            if (m_hop->HTTPShouldHandleCookies() && m_configuration.HTTPCookieStorage())
                m_configuration.HTTPCookieStorage()->setCookies(headers, url);

            m_redirectTarget.reset();
            if (isFollowableRedirect(status)) {
                if (auto location = headers.value("Location")) {
                    if (auto target = core::URL::parse(*location, url)) {
                        m_redirectTarget = *target;
                        m_redirectStatus = status;
                        return;
                    }
                }
            }

            auto response = std::make_shared<HTTPURLResponse const>(url, status, httpVersion, headers);
            {
                std::lock_guard lock(m_task->m_mutex);
                m_task->m_response = response;
                m_task->m_bytesExpected = response->expectedContentLength();
            }
            if (m_task->kind() == URLSessionTask::Kind::Download) {
                // A failed open is remembered, not reported here: the next chunk is refused, and
                // if the body is empty hopDidFinish reports the failure.
                m_fd = ::open(m_downloadPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (m_fd < 0)
                    m_writeFailed = true;
            } else if (!m_hasCompletion) {
                auto task = std::static_pointer_cast<URLSessionDataTask>(m_task);
                deliver([task, response](std::shared_ptr<URLSession> const& session) {
                    if (auto delegate = std::dynamic_pointer_cast<URLSessionDataDelegate>(session->delegate()))
                        delegate->didReceiveResponse(session, task, *response);
                });
                // An event stream stays open for as long as the app runs: once
                // it answers (the answer already posted) it is no longer work
                // that a wait should wait for.
                if (headers.value("Content-Type").value_or("").starts_with("text/event-stream"))
                    m_work.reset();
            }
        }

        // Returns false to refuse the bytes. hopDidFinish then tells the two causes apart by
        // m_tooLarge: over the limit if set, a failed write if not.
        bool hopDidReceiveData(std::string_view bytes) override
        {
            if (m_redirectTarget)
                return true; // the body of a redirect is not the answer
            std::int64_t total = 0;
            std::int64_t expected = 0;
            {
                std::lock_guard lock(m_task->m_mutex);
                m_task->m_bytesReceived += static_cast<std::int64_t>(bytes.size());
                total = m_task->m_bytesReceived;
                expected = m_task->m_bytesExpected;
            }
            // Decoded bytes are counted, so a small compressed bomb stops here too.
            if (m_maximumBodyBytes > 0 && static_cast<std::uint64_t>(total) > m_maximumBodyBytes) {
                m_tooLarge = true;
                return false;
            }
            if (m_task->kind() == URLSessionTask::Kind::Download) {
                // A failure sticks: no later chunk is written after one, as that would leave a gap
                // in the file.
                if (m_writeFailed || !writeAll(m_fd, bytes)) {
                    m_writeFailed = true;
                    return false;
                }
                if (!m_hasCompletion) {
                    auto task = std::static_pointer_cast<URLSessionDownloadTask>(m_task);
                    auto written = static_cast<std::int64_t>(bytes.size());
                    deliver([task, written, total, expected](std::shared_ptr<URLSession> const& session) {
                        if (auto delegate = std::dynamic_pointer_cast<URLSessionDownloadDelegate>(session->delegate()))
                            delegate->didWriteData(session, task, written, total, expected);
                    });
                }
                return true;
            }
            if (m_hasCompletion) {
                m_body.append(bytes);
            } else {
                auto task = std::static_pointer_cast<URLSessionDataTask>(m_task);
                // The chunk is copied because the block runs later, when the engine's view may no
                // longer be valid.
                deliver([task, chunk = std::string(bytes)](std::shared_ptr<URLSession> const& session) {
                    if (auto delegate = std::dynamic_pointer_cast<URLSessionDataDelegate>(session->delegate()))
                        delegate->didReceiveData(session, task, chunk);
                });
            }
            return true;
        }

        // Unless the background store was terminated, a hop ends in an error, in another
        // startHop() for a redirect, or in success. The transport outcome is judged first, so a
        // redirect whose transfer broke off is not followed.
        void hopDidFinish(HopOutcome const& outcome) override
        {
            if (m_store && m_store->isTerminated() && m_inBackground) {
                // The process is "gone": nobody hears of this, and the journal
                // keeps the task as running.
                std::lock_guard lock(m_task->m_mutex);
                m_task->m_load.reset();
                m_transfer.reset();
                if (m_fd >= 0)
                    ::close(m_fd);
                m_fd = -1;
                return;
            }
            std::string failingURL = m_hop->URL().absoluteString();
            switch (outcome.end) {
            case HopEnd::Completed:
                break;
            case HopEnd::Cancelled:
                complete(makeURLError(URLError::Cancelled, failingURL));
                return;
            case HopEnd::TimedOut:
                complete(makeURLError(URLError::TimedOut, failingURL, outcome.detail));
                return;
            case HopEnd::ClientAborted:
                if (m_tooLarge)
                    complete(makeURLError(URLError::DataLengthExceedsMaximum, failingURL,
                        fmt::format("the answer is larger than the {} bytes a load may take in", m_maximumBodyBytes)));
                else
                    complete(makeURLError(URLError::CannotWriteToFile, failingURL, outcome.detail));
                return;
            case HopEnd::TransportFailed:
                complete(makeURLError(urlErrorCodeForCurl(outcome.curlCode), failingURL, outcome.detail));
                return;
            }
            if (m_redirectTarget) {
                // With a maximum of 16, the 16th redirect is still followed and the 17th fails. No
                // response is recorded then, since redirects return before m_response is set.
                if (++m_redirects > maximumRedirects) {
                    complete(makeURLError(URLError::HTTPTooManyRedirects, failingURL));
                    return;
                }
                // Starts from the last hop, not the original request, so changes made by earlier
                // redirects, such as dropped credentials or a switch to GET, stay in force.
                URLRequest next = *m_hop;
                // Credentials the caller wrote himself go to the host he wrote
                // them for, not to wherever it redirects (stored cookies are
                // chosen again for every hop).
                if (hostKey(*m_redirectTarget) != hostKey(next.URL())) {
                    next.setValue(std::nullopt, "Authorization");
                    next.setValue(std::nullopt, "Cookie");
                }
                next.setURL(*m_redirectTarget);
                // 303 always, and 301/302 after a POST, go on as GET without a body.
                if ((m_redirectStatus == 303 && next.HTTPMethod() != "HEAD")
                    || ((m_redirectStatus == 301 || m_redirectStatus == 302) && next.HTTPMethod() == "POST")) {
                    // 307 and 308, and 301 or 302 after methods other than POST, keep method and
                    // body: a PUT answered with 302 is sent again as PUT. The two headers go
                    // because they describe the dropped body.
                    next.setHTTPMethod("GET");
                    next.setHTTPBody({});
                    next.setValue(std::nullopt, "Content-Type");
                    next.setValue(std::nullopt, "Content-Length");
                }
                startHop(std::move(next));
                return;
            }
            if (m_writeFailed) {
                complete(makeURLError(URLError::CannotWriteToFile, failingURL));
                return;
            }
            complete(std::nullopt);
        }

        std::shared_ptr<Transfer> transfer() const { return m_transfer; } // under the task's mutex

        // Ends the task: records the outcome and hands it to the delegate queue.
        void complete(std::optional<core::Error> error)
        {
            if (m_fd >= 0) {
                ::close(m_fd);
                m_fd = -1;
            }
            auto task = m_task;
            std::shared_ptr<HTTPURLResponse const> response;
            {
                std::lock_guard lock(task->m_mutex);
                if (task->m_state == URLSessionTaskState::Completed)
                    return;
                // A cancel() that came in before this point wins over any result, even a full
                // success, and the finished file is then unlinked below.
                if (task->m_state == URLSessionTaskState::Canceling)
                    error = makeURLError(URLError::Cancelled, task->m_currentRequest.URL().absoluteString());
                task->m_error = error;
                task->m_state = URLSessionTaskState::Completed;
                // The task and its load hold references to each other. Dropping m_load here breaks
                // that cycle, and currentTransfer() then finds nothing.
                task->m_load.reset();
                m_transfer.reset();
                response = task->m_response;
            }
            std::optional<std::string> file;
            // The path is handed on just for a successful download. Otherwise a partial file is
            // removed; for a data task m_downloadPath is empty.
            if (task->kind() == URLSessionTask::Kind::Download && !error && !m_downloadPath.empty())
                file = m_downloadPath;
            else if (!m_downloadPath.empty())
                ::unlink(m_downloadPath.c_str());

            // Recorded before delivery, so an end that nobody has been told of yet is already in
            // the store.
            if (m_inBackground)
                m_store->taskFinished(task, file);
            URLSessionTask::deliverCompletion(
                task, task->session(), std::move(m_body), file, m_inBackground ? m_store : nullptr, std::move(m_work));
            // Released last: in the foreground this may be the last reference to the session, and
            // deliverCompletion has to find the session alive.
            m_sessionHold.reset();
        }

    private:
        void deliver(std::function<void(std::shared_ptr<URLSession> const&)> block)
        {
            // Through the task: a background task may have passed to a new session.
            if (auto session = m_task->session())
                session->deliver(std::move(block));
        }

        // Builds the engine's HopRequest from the request plus the session's settings. The
        // additions go into hop alone, while m_hop keeps the plain request, so stored cookies and
        // session-wide headers are worked out afresh for each redirect.
        void startHop(URLRequest request)
        {
            HopRequest hop;
            hop.url = request.URL().absoluteString();
            hop.method = request.HTTPMethod();
            hop.headers = request.allHTTPHeaderFields();
            for (auto const& [name, value] : m_configuration.HTTPAdditionalHeaders().joinedFields())
                if (!hop.headers.contains(name))
                    hop.headers.set(name, value);
            // Stored cookies go with each hop unless the caller wrote the Cookie
            // field himself, which is never rewritten.
            auto const& storage = m_configuration.HTTPCookieStorage();
            if (request.HTTPShouldHandleCookies() && m_configuration.HTTPShouldSetCookies() && storage
                && !m_task->originalRequest().allHTTPHeaderFields().contains("Cookie")) {
                hop.headers.remove("Cookie");
                auto cookies = HTTPCookie::requestHeaderFieldsWithCookies(storage->cookiesForURL(request.URL()));
                if (auto field = cookies.value("Cookie"))
                    hop.headers.set("Cookie", *field);
            }
            hop.body
                = request.HTTPMethod() == "GET" || request.HTTPMethod() == "HEAD" ? std::string() : request.HTTPBody();
            // A request left at the default of 60 takes the session's value, and so does one set
            // to 60 on purpose, as the two look the same. A request value of 10 is used as it is;
            // a result of zero or less becomes 60.
            hop.idleTimeout = request.timeoutInterval() != URLRequest::defaultTimeoutInterval
                ? request.timeoutInterval()
                : m_configuration.timeoutIntervalForRequest();
            if (hop.idleTimeout <= 0)
                hop.idleTimeout = URLRequest::defaultTimeoutInterval;
            hop.deadline = m_deadline;
            hop.limitGroup = m_limitGroup;
            hop.hostKey = hostKey(request.URL());
            hop.maxConnectionsPerHost = m_configuration.HTTPMaximumConnectionsPerHost();

            m_hop = request;
            m_redirectTarget.reset();
            if (m_inBackground && m_store->isTerminated()) {
                std::lock_guard lock(m_task->m_mutex);
                m_task->m_load.reset();
                return;
            }
            // The lock is held from the state check until m_transfer is set. A cancel() from
            // another thread thus either has marked the task Canceling already, and no transfer
            // starts, or it waits and then finds the transfer to stop.
            std::unique_lock lock(m_task->m_mutex);
            m_task->m_currentRequest = std::move(request);
            if (m_task->m_state == URLSessionTaskState::Canceling) {
                lock.unlock();
                complete(std::nullopt); // becomes Cancelled
                return;
            }
            m_transfer = TransferEngine::shared().start(std::move(hop), shared_from_this());
        }

        std::shared_ptr<URLSessionTask> m_task;
        std::shared_ptr<URLSession> m_sessionHold;
        URLSessionConfiguration const m_configuration;
        std::shared_ptr<BackgroundStore> m_store;
        bool const m_inBackground;
        std::uint64_t const m_limitGroup;
        bool const m_hasCompletion;

        std::optional<URLRequest> m_hop;
        // Set from the headers of a redirect until the next hop starts; while it is set, body
        // bytes are ignored.
        std::optional<core::URL> m_redirectTarget;
        int m_redirectStatus { 0 };
        int m_redirects { 0 };
        std::string m_body;
        std::string m_downloadPath;
        int m_fd { -1 };
        bool m_writeFailed { false };
        std::chrono::steady_clock::time_point m_deadline { std::chrono::steady_clock::time_point::max() };
        std::uint64_t m_maximumBodyBytes { 0 };
        bool m_tooLarge { false };
        std::shared_ptr<Transfer> m_transfer;
        // Counted as work in flight from start to the delivered end, so the main
        // run loop waits for it instead of moving a test's virtual clock on.
        std::shared_ptr<core::WorkTracker::Scope> m_work { std::make_shared<core::WorkTracker::Scope>() };
    };

}

// MARK: - Tasks

URLSessionTask::URLSessionTask(
    Kind kind, std::uint64_t identifier, URLRequest request, std::shared_ptr<URLSession> session)
    : m_kind(kind)
    , m_identifier(identifier)
    , m_originalRequest(request)
    , m_session(session)
    , m_currentRequest(std::move(request))
{
}

URLSessionTask::~URLSessionTask() = default;

URLRequest URLSessionTask::currentRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_currentRequest;
}

std::shared_ptr<HTTPURLResponse const> URLSessionTask::response() const
{
    std::lock_guard lock(m_mutex);
    return m_response;
}

std::optional<core::Error> URLSessionTask::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

URLSessionTaskState URLSessionTask::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

std::int64_t URLSessionTask::countOfBytesReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesReceived;
}

std::int64_t URLSessionTask::countOfBytesExpectedToReceive() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesExpected;
}

std::string URLSessionTask::taskDescription() const
{
    std::lock_guard lock(m_mutex);
    return m_description;
}

void URLSessionTask::setTaskDescription(std::string description)
{
    std::lock_guard lock(m_mutex);
    m_description = std::move(description);
}

// Null once the session is gone: a task holds its session weakly, while the session's list keeps
// the task alive.
std::shared_ptr<URLSession> URLSessionTask::session() const
{
    std::lock_guard lock(m_mutex);
    return m_session.lock();
}

std::shared_ptr<detail::Transfer> URLSessionTask::currentTransfer() const
{
    std::lock_guard lock(m_mutex);
    return m_load ? m_load->transfer() : nullptr;
}

// Ends a task that never got a TaskLoad: one refused by resume() or cancelled while suspended. No
// store is passed, so no background store hears of this end.
void URLSessionTask::finishWithoutLoading(core::Error error)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state == URLSessionTaskState::Completed)
            return;
        m_state = URLSessionTaskState::Completed;
        m_error = error;
    }
    std::optional<std::string> const noFile; // named: GCC 12 -O1 warns falsely of a temporary nullopt
    deliverCompletion(shared_from_this(), session(), {}, noFile, nullptr);
}

// Checks the request, then starts the load. A refused request is reported through the task's error
// and the usual callbacks, not to the caller. Calls on a task that is no longer suspended do
// nothing.
void URLSessionTask::resume()
{
    auto session = this->session();
    {
        std::lock_guard lock(m_mutex);
        if (m_state != URLSessionTaskState::Suspended || m_load)
            return;
    }
    std::string const urlString = m_originalRequest.URL().absoluteString();
    if (!session || session->isInvalidated()) {
        finishWithoutLoading(makeURLError(URLError::Cancelled, urlString, "the session was invalidated"));
        return;
    }
    std::string scheme = lowercased(m_originalRequest.URL().scheme());
    if (scheme != "http" && scheme != "https") {
        // No scheme at all means a bad URL; one other than http or https, such as ftp, is
        // unsupported.
        finishWithoutLoading(makeURLError(scheme.empty() ? URLError::BadURL : URLError::UnsupportedURL, urlString));
        return;
    }
    if (m_originalRequest.URL().host().empty()) {
        finishWithoutLoading(makeURLError(URLError::BadURL, urlString));
        return;
    }
    // There is no response cache, so "only from the cache" has nothing to give.
    if (m_originalRequest.cachePolicy() == URLRequestCachePolicy::ReturnCacheDataDontLoad) {
        finishWithoutLoading(makeURLError(URLError::ResourceUnavailable, urlString));
        return;
    }

    auto load = std::make_shared<detail::TaskLoad>(shared_from_this(), session);
    {
        std::lock_guard lock(m_mutex);
        // Checked again, because the mutex was free during the checks above and another thread may
        // have resumed or cancelled the task.
        if (m_state != URLSessionTaskState::Suspended)
            return;
        m_state = URLSessionTaskState::Running;
        m_load = load;
    }
    if (session->m_background && m_kind == Kind::Download)
        session->m_background->taskStarted(shared_from_this());
    // A cancel() in the gap before this leaves the task Canceling without a transfer, and startHop
    // then ends it as cancelled. The mutex must be free here, since startHop takes it.
    load->start(m_originalRequest);
}

// For a running task this is a request, not the end: the state turns to Canceling and complete()
// later reports Cancelled. A suspended task ends right here. Repeated calls and calls on a
// completed task do nothing.
void URLSessionTask::cancel()
{
    std::shared_ptr<detail::Transfer> transfer;
    {
        std::lock_guard lock(m_mutex);
        if (m_state == URLSessionTaskState::Completed || m_state == URLSessionTaskState::Canceling)
            return;
        if (m_state == URLSessionTaskState::Running) {
            m_state = URLSessionTaskState::Canceling;
            if (m_load)
                transfer = m_load->transfer();
        }
    }
    // The engine is called with the mutex released, as its callbacks into the load take the same
    // mutex.
    if (transfer) {
        detail::TransferEngine::shared().cancel(transfer);
        return;
    }
    if (state() == URLSessionTaskState::Suspended)
        finishWithoutLoading(makeURLError(URLError::Cancelled, m_originalRequest.URL().absoluteString()));
    // Canceling without a transfer: between two hops; the next hop sees it.
}

// Queues one block that runs the completion handler or the delegate calls, settles what happens to
// the file and removes the task from the session. With a null store, a file is deleted after the
// callbacks. The work argument is not used, just held until the block is destroyed.
void URLSessionTask::deliverCompletion(std::shared_ptr<URLSessionTask> const& task,
    std::weak_ptr<URLSession> const& weakSession, std::string body, std::optional<std::string> file,
    std::shared_ptr<detail::BackgroundStore> const& store, std::shared_ptr<void> work)
{
    auto session = weakSession.lock();
    if (!session) {
        // Nobody to tell: a foreground file has no reader; a background one
        // waits in the journal for the next session.
        if (file && !store)
            ::unlink(file->c_str());
        return;
    }
    auto end = [task, body = std::move(body), file, store, work](std::shared_ptr<URLSession> const& session) {
        std::shared_ptr<HTTPURLResponse const> response;
        std::optional<core::Error> error;
        DataTaskCompletion dataCompletion;
        DownloadTaskCompletion downloadCompletion;
        {
            std::lock_guard lock(task->m_mutex);
            response = task->m_response;
            error = task->m_error;
            // Moved out, so that the handlers and what they captured are freed with this block and
            // do not live on in the task.
            dataCompletion = std::move(task->m_dataCompletion);
            downloadCompletion = std::move(task->m_downloadCompletion);
        }
        auto delegate = session->delegate();
        bool told = false;
        if (task->kind() == Kind::Data) {
            if (dataCompletion) {
                dataCompletion(error ? std::nullopt : std::optional<std::string>(body), response, error);
                told = true;
            }
        } else if (downloadCompletion) {
            downloadCompletion(file, response, error);
            told = true;
        } else if (auto downloadDelegate = std::dynamic_pointer_cast<URLSessionDownloadDelegate>(delegate);
                   downloadDelegate && file) {
            downloadDelegate->didFinishDownloadingToURL(
                session, std::static_pointer_cast<URLSessionDownloadTask>(task), *file);
        }
        // With a handler, the delegate hears nothing of the end. Without one, a finished download
        // brings two calls, first didFinishDownloadingToURL and then didCompleteWithError with a
        // null error.
        if (!dataCompletion && !downloadCompletion) {
            if (auto taskDelegate = std::dynamic_pointer_cast<URLSessionTaskDelegate>(delegate)) {
                taskDelegate->didCompleteWithError(session, task, error ? &*error : nullptr);
                told = true;
            }
        }
        // A foreground file lasts until the callbacks above return, so the receiver has to move or
        // open it inside them. A background file is left to the store.
        if (store) {
            // Untold ends stay in the journal for a later session.
            if (told)
                store->taskDelivered(task->taskIdentifier());
        } else if (file) {
            ::unlink(file->c_str());
        }
        // Comes last, since it may bring on the session's own end, which must be queued after this
        // task's callbacks.
        session->taskDidComplete(task);
    };
    session->deliver(std::move(end), true);
}

// MARK: - Sessions

namespace {

    std::atomic<std::uint64_t> nextLimitGroup { 1 };

    std::mutex& sharedSessionMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    std::shared_ptr<URLSession>& sharedSessionInstance()
    {
        static std::shared_ptr<URLSession> instance;
        return instance;
    }

}

// The delegate is held weakly, so its owner has to keep it alive; once it is gone, its calls are
// skipped. Without a queue the session makes its own with room for one operation at a time, so
// callbacks do not overlap. A queue handed in keeps its own settings.
URLSession::URLSession(URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate,
    std::shared_ptr<core::OperationQueue> delegateQueue, bool isShared)
    : m_configuration(std::move(configuration))
    , m_delegateQueue(std::move(delegateQueue))
    , m_isShared(isShared)
    , m_limitGroup(nextLimitGroup++)
    , m_delegate(delegate)
{
    if (!m_delegateQueue) {
        m_delegateQueue = core::OperationQueue::make("com.hovaquin.URLSession.delegateQueue");
        m_delegateQueue->setMaxConcurrentOperationCount(1);
    }
}

URLSession::~URLSession() = default;

// The identifier is read before the configuration is moved away. m_background is set before the
// session is returned, because nextTaskIdentifier() looks at it for the first task.
std::shared_ptr<URLSession> URLSession::make(URLSessionConfiguration configuration,
    std::shared_ptr<URLSessionDelegate> delegate, std::shared_ptr<core::OperationQueue> delegateQueue)
{
    auto identifier = configuration.identifier();
    std::shared_ptr<URLSession> session(
        new URLSession(std::move(configuration), std::move(delegate), std::move(delegateQueue), false));
    if (identifier) {
        session->m_background = detail::BackgroundStore::forIdentifier(*identifier);
        session->m_background->attach(session);
    }
    return session;
}

// Built at first use and kept by the static reference, so it lives on until resetForTesting().
// Both invalidation calls leave this session as it is.
std::shared_ptr<URLSession> URLSession::shared()
{
    std::lock_guard lock(sharedSessionMutex());
    auto& instance = sharedSessionInstance();
    if (!instance)
        instance = std::shared_ptr<URLSession>(
            new URLSession(URLSessionConfiguration::defaultConfiguration(), {}, {}, true));
    return instance;
}

void URLSession::resetForTesting()
{
    {
        std::lock_guard lock(sharedSessionMutex());
        sharedSessionInstance().reset();
    }
    detail::BackgroundStore::terminateAll();
}

void URLSession::simulateProcessTerminationForTesting() { detail::BackgroundStore::terminateAll(); }

std::shared_ptr<URLSessionDelegate> URLSession::delegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate.lock();
}

std::string URLSession::sessionDescription() const
{
    std::lock_guard lock(m_mutex);
    return m_description;
}

void URLSession::setSessionDescription(std::string description)
{
    std::lock_guard lock(m_mutex);
    m_description = std::move(description);
}

// Background tasks are numbered by the store, since a task there can pass to a later session and
// the store is addressed by its number.
std::uint64_t URLSession::nextTaskIdentifier()
{
    if (m_background)
        return m_background->nextTaskIdentifier();
    std::lock_guard lock(m_mutex);
    return m_nextTaskIdentifier++;
}

// Points the task at this session and lists it. For a fresh task the session is set already; the
// write matters for a task that passes over from an earlier session. The two mutexes are taken one
// after the other, not together.
void URLSession::adoptTask(std::shared_ptr<URLSessionTask> const& task)
{
    {
        std::lock_guard lock(task->m_mutex);
        task->m_session = weak_from_this();
    }
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(task);
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTaskWithRequest(URLRequest request, DataTaskCompletion completion)
{
    auto task = std::make_shared<URLSessionDataTask>(nextTaskIdentifier(), std::move(request), shared_from_this());
    // Set without the task's mutex, as no other thread can know the task before adoptTask() lists
    // it.
    task->m_dataCompletion = std::move(completion);
    adoptTask(task);
    return task;
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTaskWithURL(core::URL url, DataTaskCompletion completion)
{
    return dataTaskWithRequest(URLRequest(std::move(url)), std::move(completion));
}

std::shared_ptr<URLSessionDownloadTask> URLSession::downloadTaskWithRequest(
    URLRequest request, DownloadTaskCompletion completion)
{
    auto task = std::make_shared<URLSessionDownloadTask>(nextTaskIdentifier(), std::move(request), shared_from_this());
    task->m_downloadCompletion = std::move(completion);
    adoptTask(task);
    return task;
}

std::shared_ptr<URLSessionDownloadTask> URLSession::downloadTaskWithURL(
    core::URL url, DownloadTaskCompletion completion)
{
    return downloadTaskWithRequest(URLRequest(std::move(url)), std::move(completion));
}

std::vector<std::shared_ptr<URLSessionTask>> URLSession::allTasks() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks;
}

// The list is taken when the block runs on the delegate queue, so tasks whose end was delivered
// before it are no longer in it.
void URLSession::getAllTasks(std::function<void(std::vector<std::shared_ptr<URLSessionTask>>)> completion)
{
    if (!completion)
        return;
    deliver([completion = std::move(completion)](
                std::shared_ptr<URLSession> const& session) { completion(session->allTasks()); });
}

// The queued closure holds the session, so a session stays alive until its queued blocks have run,
// even if the caller lets go of it. This needs a session owned by a shared_ptr, as make() and
// shared() provide.
void URLSession::deliver(std::function<void(std::shared_ptr<URLSession> const&)> block, bool endsTask)
{
    auto self = shared_from_this();
    auto run = [self, block = std::move(block)] { block(self); };
    // On the engine thread the engine hands it out with the rest of its
    // turn, in order, running a task's end itself where it saves a wake-up.
    if (auto* engine = detail::TransferEngine::current())
        engine->deliver(m_delegateQueue, std::move(run), endsTask);
    else
        m_delegateQueue->addOperation(std::move(run));
}

void URLSession::taskDidComplete(std::shared_ptr<URLSessionTask> const& task)
{
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_tasks, task);
    }
    invalidateIfDone();
}

// Running tasks go on to their end. New ones can still be made, but resume() refuses them from
// here on.
void URLSession::finishTasksAndInvalidate()
{
    if (m_isShared)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_invalidating = true;
    }
    invalidateIfDone();
}

void URLSession::invalidateAndCancel()
{
    if (m_isShared)
        return;
    std::vector<std::shared_ptr<URLSessionTask>> tasks;
    {
        std::lock_guard lock(m_mutex);
        m_invalidating = true;
        tasks = m_tasks;
    }
    // Works on the copy with the session's mutex released, since the end of a task takes that
    // mutex in taskDidComplete and changes m_tasks.
    for (auto const& task : tasks)
        task->cancel();
    invalidateIfDone();
}

// True from the moment invalidation is asked for, not just once it is done, so resume() refuses
// tasks early.
bool URLSession::isInvalidated() const
{
    std::lock_guard lock(m_mutex);
    return m_invalidating;
}

// Queues the session's final call once invalidation has been asked for and no listed task is past
// Suspended. A completed task still counts until taskDidComplete erases it, so the session's end
// is queued after the tasks' own callbacks have run.
void URLSession::invalidateIfDone()
{
    {
        // task->state() takes the task's mutex while the session's is held, so code holding a
        // task's mutex must not lock the session, or the two could deadlock.
        std::lock_guard lock(m_mutex);
        if (!m_invalidating || m_invalidated)
            return;
        // Tasks made but never resumed do not hold the session open.
        for (auto const& task : m_tasks)
            if (task->state() != URLSessionTaskState::Suspended)
                return;
        // Set under the same lock as the check, so two threads cannot both queue the final call.
        m_invalidated = true;
    }
    deliver([](std::shared_ptr<URLSession> const& session) {
        if (auto delegate = session->delegate())
            delegate->didBecomeInvalidWithError(session, nullptr);
        // Dropped after the final call, so blocks that run later find no delegate.
        std::lock_guard lock(session->m_mutex);
        session->m_delegate.reset();
    });
}

}
