#pragma once

#include "platform/core/Error.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace net {

namespace detail {
    class ConnectionLoad;
}

class URLConnection;

// The connection's delegate. Every redirect hop is shown to
// willSendRequest with the answer that redirected (the first call, before
// anything is sent, has none); the request it returns is sent, nullopt stops
// there and makes the redirect answer the final one.
class URLConnectionDelegate {
public:
    virtual ~URLConnectionDelegate() = default;
    virtual std::optional<URLRequest> willSendRequest(
        URLConnection&, URLRequest request, HTTPURLResponse const* redirectResponse)
    {
        (void)redirectResponse;
        return request;
    }
    virtual void didReceiveResponse(URLConnection&, HTTPURLResponse const&) { }
    virtual void didReceiveData(URLConnection&, std::string_view) { }
    virtual void didFinishLoading(URLConnection&) { }
    virtual void didFailWithError(URLConnection&, core::Error const&) { }
};

// A load whose redirects the delegate follows hop by hop, with the shared
// cookie storage. Callbacks come on the main run loop when the connection
// was started on the main thread, else on a private serial queue of the
// connection. The connection holds its delegate until it finishes, fails
// or is cancelled; after cancel the delegate hears nothing more.
class URLConnection : public std::enable_shared_from_this<URLConnection> {
public:
    static std::shared_ptr<URLConnection> make(
        URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate, bool startImmediately = true);

    void start();
    void cancel();

    URLRequest const& originalRequest() const { return m_originalRequest; }
    URLRequest currentRequest() const;

private:
    friend class detail::ConnectionLoad;
    URLConnection(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate);

    URLRequest const m_originalRequest;
    mutable std::mutex m_mutex; // guards everything below
    URLRequest m_currentRequest;
    std::shared_ptr<URLConnectionDelegate> m_delegate;
    std::shared_ptr<detail::ConnectionLoad> m_load;
    bool m_started { false };
    bool m_cancelled { false };
};

}
