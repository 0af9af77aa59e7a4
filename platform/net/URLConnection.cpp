/*
 * Runs a load as a chain of single transfers, one for each redirect hop. A hop's request goes past
 * the delegate in askAndSend and on to the engine, whose events come back through the hopDid
 * methods; these post blocks to the callback thread, or choose the next request and post
 * askAndSend again. The connection and its load hold each other until end() or cancel() breaks the
 * cycle. Two mutexes are in play: where both are held, the load's is taken first and the
 * connection's second.
 */
#include "platform/net/URLConnection.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"
#include "platform/net/HTTPCookie.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/TransferEngine.h"
#include "platform/net/URLError.h"

#include <curl/curl.h>

namespace net {

namespace detail {

    // The hops of one connection. Engine events arrive on the engine thread;
    // everything the delegate sees, and the choice of the next hop, happens on
    // the connection's callback thread, one block at a time.
    class ConnectionLoad : public TransferClient, public std::enable_shared_from_this<ConnectionLoad> {
    public:
        explicit ConnectionLoad(std::shared_ptr<URLConnection> connection)
            : m_connection(std::move(connection))
        {
            // Decided once, in the constructor, which start() runs on its caller's thread. Both
            // choices run blocks one after another in the order posted, and the code below relies
            // on that order.
            if (core::RunLoop::isMainThread())
                m_post = [](std::function<void()> block) { core::RunLoop::main().post(std::move(block)); };
            else {
                auto queue = core::DispatchQueue::make("com.hovaquin.URLConnection");
                m_post = [queue](std::function<void()> block) { queue->async(std::move(block)); };
            }
        }

        void begin()
        {
            // Separate from the constructor because shared_from_this needs a shared_ptr that
            // already owns the load. The original request is const, so it is read without the
            // lock.
            auto self = shared_from_this();
            m_post([self] { self->askAndSend(self->m_connection->m_originalRequest, nullptr); });
        }

        std::shared_ptr<Transfer> transfer()
        {
            // Null until the first hop has started; each later hop replaces it.
            std::lock_guard lock(m_mutex);
            return m_transfer;
        }

        void hopDidReceiveHeaders(int status, std::string const& httpVersion, HTTPHeaders const& headers) override
        {
            core::URL const& url = m_hop->URL();
            // Runs for redirect answers too, and before the next hop is built, so a cookie set
            // along with a redirect can go out with the following request.
            if (m_hop->HTTPShouldHandleCookies())
                HTTPCookieStorage::shared()->setCookies(headers, url);
            auto response = std::make_shared<HTTPURLResponse const>(url, status, httpVersion, headers);
            // Clears what the previous hop left; otherwise a final 200 after a redirect would
            // still count as one, and its body would be dropped.
            m_redirect.reset();
            // Other 3xx answers, such as 304, and redirects without a Location that parses go to
            // the delegate as ordinary responses.
            if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
                if (auto location = headers.value("Location")) {
                    if (auto target = core::URL::parse(*location, url)) {
                        m_redirect = response;
                        m_redirectTarget = *target;
                        return;
                    }
                }
            }
            deliver([response](URLConnectionDelegate& delegate, URLConnection& connection) {
                delegate.didReceiveResponse(connection, *response);
            });
        }

        bool hopDidReceiveData(std::string_view bytes) override
        {
            // A redirect's body is dropped, yet the answer is true: false would end the hop as
            // ClientAborted, and the redirect would not be followed.
            if (m_redirect)
                return true;
            // The block runs later, so it takes a copy of the bytes, not the view.
            deliver([chunk = std::string(bytes)](URLConnectionDelegate& delegate, URLConnection& connection) {
                delegate.didReceiveData(connection, chunk);
            });
            return true;
        }

        void hopDidFinish(HopOutcome const& outcome) override
        {
            std::string failingURL = m_hop->URL().absoluteString();
            if (outcome.end == HopEnd::Cancelled)
                return end(); // cancel() said all there is to say
            if (outcome.end != HopEnd::Completed) {
                auto code
                    = outcome.end == HopEnd::TimedOut ? URLError::TimedOut : urlErrorCodeForCurl(outcome.curlCode);
                return fail(makeURLError(code, failingURL, outcome.detail));
            }
            if (!m_redirect) {
                deliver([](URLConnectionDelegate& delegate, URLConnection& connection) {
                    delegate.didFinishLoading(connection);
                });
                return end();
            }
            // Counts before comparing, so exactly maximumRedirects redirects are followed and the
            // next one fails the load.
            if (++m_redirects > maximumRedirects)
                return fail(makeURLError(URLError::HTTPTooManyRedirects, failingURL));
            // Starts from the request the delegate chose for this hop, so its changes carry over
            // to the next.
            URLRequest next = *m_hop;
            int status = m_redirect->statusCode();
            // A POST answered by 302 goes on as a GET without body or Content-Type, while a PUT
            // answered by 302 keeps its method and body. 303 turns every method but HEAD into GET;
            // 307 and 308 change nothing.
            if ((status == 303 && next.HTTPMethod() != "HEAD")
                || ((status == 301 || status == 302) && next.HTTPMethod() == "POST")) {
                next.setHTTPMethod("GET");
                next.setHTTPBody({});
                next.setValue(std::nullopt, "Content-Type");
            }
            // Credentials meant for one origin must not reach another. A step from http to https
            // on the same host counts as another origin, since the scheme differs. Cookies for the
            // new URL are looked up afresh in askAndSend.
            if (lowercased(m_redirectTarget->host()) != lowercased(next.URL().host())
                || m_redirectTarget->port() != next.URL().port() || m_redirectTarget->scheme() != next.URL().scheme()) {
                next.setValue(std::nullopt, "Authorization");
                next.setValue(std::nullopt, "Cookie");
            }
            next.setURL(*m_redirectTarget);
            auto self = shared_from_this();
            // The block gets its own reference, as the next hop's headers reset m_redirect.
            auto redirect = m_redirect;
            m_post([self, next, redirect] { self->askAndSend(next, redirect); });
        }

    private:
        // On the callback thread: lets the delegate see (and change or refuse)
        // the next request, then sends it.
        void askAndSend(URLRequest request, std::shared_ptr<HTTPURLResponse const> redirect)
        {
            auto delegate = delegateIfRunning();
            if (!delegate)
                return;
            auto chosen = delegate->willSendRequest(*m_connection, request, redirect.get());
            // A refusal before the first hop has no answer to report, so the load ends without any
            // further callback.
            if (!chosen) {
                if (redirect) {
                    // The redirect answer stands as the final one.
                    delegate->didReceiveResponse(*m_connection, *redirect);
                    delegate->didFinishLoading(*m_connection);
                }
                return end();
            }
            // Checked after the delegate's choice, so it covers both redirect targets and URLs the
            // delegate put in.
            std::string scheme = lowercased(chosen->URL().scheme());
            if ((scheme != "http" && scheme != "https") || chosen->URL().host().empty())
                return fail(makeURLError(URLError::UnsupportedURL, chosen->URL().absoluteString()));

            HopRequest hop;
            hop.url = chosen->URL().absoluteString();
            hop.method = chosen->HTTPMethod();
            hop.headers = chosen->allHTTPHeaderFields();
            // A Cookie field set by the caller or the delegate wins over the storage. The
            // storage's cookies go into hop.headers alone, never into m_hop, so each hop gathers
            // its own.
            if (chosen->HTTPShouldHandleCookies() && !hop.headers.contains("Cookie")) {
                auto cookies = HTTPCookie::requestHeaderFieldsWithCookies(
                    HTTPCookieStorage::shared()->cookiesForURL(chosen->URL()));
                if (auto field = cookies.value("Cookie"))
                    hop.headers.set("Cookie", *field);
            }
            hop.body
                = chosen->HTTPMethod() == "GET" || chosen->HTTPMethod() == "HEAD" ? std::string() : chosen->HTTPBody();
            // A timeout of zero or less means the default here, not "no limit".
            hop.idleTimeout
                = chosen->timeoutInterval() > 0 ? chosen->timeoutInterval() : URLRequest::defaultTimeoutInterval;
            // Host names ignore case, so Example.com and example.com must count against the same
            // limit.
            hop.hostKey = lowercased(chosen->URL().host());
            hop.maxConnectionsPerHost = 6;
            {
                // The inner block releases this mutex before isCancelled() locks it again;
                // std::mutex is not recursive.
                std::lock_guard lock(m_connection->m_mutex);
                m_connection->m_currentRequest = *chosen;
            }
            // Must be set before start(), because engine events read it on another thread.
            m_hop = *chosen;
            std::lock_guard lock(m_mutex);
            // The check and the start happen under one lock. cancel() sets its flag first and then
            // asks for the transfer under the same lock, so either the flag is seen here or
            // cancel() finds the transfer.
            if (isCancelled())
                return;
            m_transfer = TransferEngine::shared().start(std::move(hop), shared_from_this());
        }

        bool isCancelled() const
        {
            std::lock_guard lock(m_connection->m_mutex);
            return m_connection->m_cancelled;
        }

        std::shared_ptr<URLConnectionDelegate> delegateIfRunning() const
        {
            std::lock_guard lock(m_connection->m_mutex);
            return m_connection->m_cancelled ? nullptr : m_connection->m_delegate;
        }

        void deliver(std::function<void(URLConnectionDelegate&, URLConnection&)> block)
        {
            auto self = shared_from_this();
            m_post([self, block = std::move(block)] {
                // Looked up when the block runs, not when it is posted, so blocks already queued
                // at a cancel() do nothing. The lock is free again during the callback, which lets
                // the delegate call cancel() or currentRequest().
                if (auto delegate = self->delegateIfRunning())
                    block(*delegate, *self->m_connection);
            });
        }

        void fail(core::Error error)
        {
            // The error must be posted before end(), whose block drops the delegate the error is
            // meant for.
            deliver([error](URLConnectionDelegate& delegate, URLConnection& connection) {
                delegate.didFailWithError(connection, error);
            });
            end();
        }

        // After the last callback: the connection lets go of its delegate and load.
        void end()
        {
            auto self = shared_from_this();
            // Posted, so that it runs after callbacks already queued. The captured self keeps the
            // load, and through it the connection and its mutex, alive until the lock is released.
            m_post([self] {
                std::lock_guard lock(self->m_connection->m_mutex);
                self->m_connection->m_delegate.reset();
                self->m_connection->m_load.reset();
            });
        }

        std::shared_ptr<URLConnection> m_connection;
        std::function<void(std::function<void()>)> m_post;
        std::mutex m_mutex; // guards m_transfer
        std::shared_ptr<Transfer> m_transfer;
        // Engine thread, or the callback thread between hops.
        std::optional<URLRequest> m_hop;
        std::shared_ptr<HTTPURLResponse const> m_redirect;
        // Meaningful only while m_redirect is set; it is not cleared with it.
        std::optional<core::URL> m_redirectTarget;
        // Counts over the whole load and is not reset between hops.
        int m_redirects { 0 };
        core::WorkTracker::Scope m_work;
    };

}

// The copy into m_originalRequest comes before the move because members are initialised in the
// order the class declares them.
URLConnection::URLConnection(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate)
    : m_originalRequest(request)
    , m_currentRequest(std::move(request))
    , m_delegate(std::move(delegate))
{
}

std::shared_ptr<URLConnection> URLConnection::make(
    URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate, bool startImmediately)
{
    // The constructor is private, so make_shared cannot reach it. The shared_ptr must exist before
    // start(), which calls shared_from_this.
    std::shared_ptr<URLConnection> connection(new URLConnection(std::move(request), std::move(delegate)));
    if (startImmediately)
        connection->start();
    return connection;
}

URLRequest URLConnection::currentRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_currentRequest;
}

void URLConnection::start()
{
    std::shared_ptr<detail::ConnectionLoad> load;
    {
        std::lock_guard lock(m_mutex);
        // A connection runs once: a second start(), or one after cancel(), does nothing.
        if (m_started || m_cancelled)
            return;
        m_started = true;
        load = std::make_shared<detail::ConnectionLoad>(shared_from_this());
        m_load = load;
    }
    // Called without the lock; the local reference keeps the load alive even if cancel() takes
    // m_load in between.
    load->begin();
}

void URLConnection::cancel()
{
    std::shared_ptr<detail::ConnectionLoad> load;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return;
        m_cancelled = true;
        m_delegate.reset();
        // Taking the load out breaks the reference cycle at once, even when no hop has started.
        load = std::move(m_load);
    }
    // Runs after m_mutex is released: askAndSend locks the load's mutex and then this one, so
    // nesting them the other way round could deadlock.
    if (load)
        if (auto transfer = load->transfer())
            detail::TransferEngine::shared().cancel(transfer);
}

}
