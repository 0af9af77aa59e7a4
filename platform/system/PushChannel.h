#pragma once

#include "platform/core/Result.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {
class URLSession;
class URLSessionDataTask;
}

namespace sys {

// The system's push delivery, played over HTTP(S): a device token handed
// out by the push service, and a server-sent-events stream for that token
// that is held open while the app runs. Each "push" event's data is a JSON
// object, handed to the receiver on the main thread. The stream reconnects
// after any end (a drop, an error answer, a stream that sends nothing for
// the idle time, a line or event over the size limit), waiting twice as
// long after each failed try up to a maximum, on the main run loop's
// clock. Main thread only.
class PushChannel : public std::enable_shared_from_this<PushChannel> {
public:
    struct Options {
        std::string tokenURL; // POST: {"token": "<hex>"}
        std::string streamBaseURL; // GET streamBaseURL + token
        double initialBackoffSeconds = 1;
        double maximumBackoffSeconds = 60;
        // The server sends a comment line at least this often while it runs.
        double idleTimeoutSeconds = 45;
        std::size_t maximumEventBytes = 64 * 1024;
        // Where the token is kept between runs (mode 0600); none: not kept.
        std::optional<std::string> tokenPath;
    };
    using Receiver = std::function<void(core::Value const& payload)>;
    using TokenCompletion = std::function<void(core::Result<std::vector<std::uint8_t>>)>;

    static std::shared_ptr<PushChannel> make(Options options);
    ~PushChannel();

    // The kept token, else a new one from the service.
    void requestToken(TokenCompletion completion);
    // Holds the stream for the token open until stop().
    void start(std::vector<std::uint8_t> token, Receiver receiver);
    void stop();

    bool isConnected() const { return m_connected; }
    std::size_t connectionCount() const { return m_connections; }
    std::size_t refusedEventCount() const { return m_refused; }
    double currentBackoffSeconds() const { return m_backoff; }

    // Bytes of the stream, as they arrive (the session's delegate).
    void didReceiveData(std::string_view bytes);
    void didConnect(int statusCode);
    void didEnd();

    struct Delegate;

private:
    explicit PushChannel(Options options);
    void connect();
    void scheduleReconnect();
    void dispatchEvent();

    Options m_options;
    std::shared_ptr<Delegate> m_delegate;
    std::shared_ptr<net::URLSession> m_session;
    std::shared_ptr<net::URLSessionDataTask> m_task;
    std::string m_token;
    Receiver m_receiver;
    bool m_running = false;
    bool m_connected = false;
    bool m_discardingLine = false;
    std::size_t m_connections = 0;
    std::size_t m_refused = 0;
    double m_backoff = 0;
    core::RunLoop::Token m_retry = 0;
    std::string m_line;
    std::string m_eventName;
    std::string m_data;
};

}
