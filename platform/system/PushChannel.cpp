/*
 * Holds an HTTP event stream open and hands each JSON object pushed on it to a receiver.
 * requestToken obtains the device token; start takes it, and connect opens the stream at the base
 * address plus the token in hex. Received bytes are cut into lines, the lines are gathered into an
 * event, and an empty line dispatches it. When a stream ends, a retry is scheduled, until stop
 * clears m_running. This state has no lock: the session callbacks and retries use it on the main
 * thread, so start and stop belong there too.
 */
#include "platform/system/PushChannel.h"

#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionConfiguration.h"

#include <algorithm>
#include <fstream>

namespace sys {

namespace {

    // Accepts lower-case digits only, in pairs, up to 512 of them (256 bytes); an empty string or
    // anything else gives nullopt. "0a1f" gives the bytes 10 and 31.
    std::optional<std::vector<std::uint8_t>> bytesOfHex(std::string_view hex)
    {
        if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 512)
            return std::nullopt;
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            return -1;
        };
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            int high = digit(hex[i]), low = digit(hex[i + 1]);
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
        return bytes;
    }

    // Writes the high half first, so 31 gives "1f". Lower case matters: bytesOfHex refuses
    // capitals when the kept token is read back.
    std::string hexOf(std::vector<std::uint8_t> const& bytes)
    {
        static char const digits[] = "0123456789abcdef";
        std::string hex;
        for (auto b : bytes) {
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        return hex;
    }

    core::Error channelError(std::string message) { return core::Error("sys.PushChannel", 1, std::move(message)); }

}

// The stream's session callbacks, on the main queue; the channel is held
// weakly so a stopped channel goes away.
struct PushChannel::Delegate : net::URLSessionDataDelegate {
    std::weak_ptr<PushChannel> channel;

    // Tells the live stream from one that was stopped or replaced. Without this test the late
    // completion of a cancelled task would end the stream that followed it.
    bool isCurrent(std::shared_ptr<net::URLSessionDataTask> const& task) const
    {
        auto self = channel.lock();
        return self && self->m_task == task;
    }
    void didReceiveResponse(std::shared_ptr<net::URLSession> const&,
        std::shared_ptr<net::URLSessionDataTask> const& task, net::HTTPURLResponse const& response) override
    {
        if (isCurrent(task))
            channel.lock()->didConnect(response.statusCode());
    }
    void didReceiveData(std::shared_ptr<net::URLSession> const&, std::shared_ptr<net::URLSessionDataTask> const& task,
        std::string_view bytes) override
    {
        if (isCurrent(task))
            channel.lock()->didReceiveData(bytes);
    }
    void didCompleteWithError(std::shared_ptr<net::URLSession> const&, std::shared_ptr<net::URLSessionTask> const& task,
        core::Error const*) override
    {
        auto self = channel.lock();
        if (self && self->m_task == task)
            self->didEnd();
    }
};

std::shared_ptr<PushChannel> PushChannel::make(Options options)
{
    auto channel = std::shared_ptr<PushChannel>(new PushChannel(std::move(options)));
    // Set after construction, because the weak pointer needs a shared_ptr that already owns the
    // channel.
    channel->m_delegate->channel = channel;
    return channel;
}

PushChannel::PushChannel(Options options)
    : m_options(std::move(options))
    , m_delegate(std::make_shared<Delegate>())
{
    m_backoff = m_options.initialBackoffSeconds;
    auto configuration = net::URLSessionConfiguration::defaultConfiguration();
    configuration.setTimeoutIntervalForRequest(m_options.idleTimeoutSeconds);
    // One stream lasts at most an hour, then it is opened again.
    configuration.setTimeoutIntervalForResource(3600);
    // A stream that floods is cut off and opened again.
    configuration.setMaximumResponseBodyBytes(16 * 1024 * 1024);
    m_session = net::URLSession::make(configuration, m_delegate, core::OperationQueue::mainQueue());
}

PushChannel::~PushChannel()
{
    stop();
    m_session->invalidateAndCancel();
}

// Takes the token from the file if it holds valid hex, else asks the service and keeps the answer.
// Each path queues the completion on the main queue, so it is not called from inside this method.
void PushChannel::requestToken(TokenCompletion completion)
{
    if (m_options.tokenPath) {
        std::ifstream in(*m_options.tokenPath);
        std::string hex;
        // Reads one word, so the newline written after the token does no harm. Unusable text falls
        // through to the request.
        if (in >> hex) {
            if (auto bytes = bytesOfHex(hex)) {
                core::OperationQueue::mainQueue()->addOperation([completion, bytes = *bytes] { completion(bytes); });
                return;
            }
        }
    }
    auto url = core::URL::parse(m_options.tokenURL);
    if (!url) {
        core::OperationQueue::mainQueue()->addOperation(
            [completion] { completion(channelError("the push service has no token address")); });
        return;
    }
    net::URLRequest request(*url, net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 10);
    request.setHTTPMethod("POST");
    request.setMaximumResponseBodyBytes(4096);
    auto path = m_options.tokenPath;
    auto task = net::URLSession::shared()->dataTaskWithRequest(request,
        [completion, path](std::optional<std::string> data, std::shared_ptr<net::HTTPURLResponse const> response,
            std::optional<core::Error> error) {
            // Failure is the starting value: a wrong status, a missing body, bad JSON or bad hex
            // all leave it in place.
            core::Result<std::vector<std::uint8_t>> result = channelError("the push service gave no token");
            if (error) {
                result = *error;
            } else if (data && response && response->statusCode() == 200) {
                auto parsed = core::Json::parse(*data);
                if (parsed)
                    if (auto bytes = bytesOfHex(parsed.value()["token"].stringView())) {
                        result = *bytes;
                        // A token that cannot be written is still handed over; the next call then
                        // has to ask the service again.
                        if (path)
                            if (auto kept = core::writeFileAtomically(*path, hexOf(*bytes) + "\n", 0600); !kept)
                                core::log::warning(
                                    "push: the device token was not kept: {}", kept.error().localizedDescription());
                    }
            }
            core::OperationQueue::mainQueue()->addOperation([completion, result] { completion(result); });
        });
    task->resume();
}

void PushChannel::start(std::vector<std::uint8_t> token, Receiver receiver)
{
    // Ends any earlier stream and pending retry, so a repeated start leaves a single stream.
    stop();
    m_token = hexOf(token);
    m_receiver = std::move(receiver);
    m_running = true;
    m_backoff = m_options.initialBackoffSeconds;
    connect();
}

void PushChannel::stop()
{
    m_running = false;
    m_connected = false;
    if (m_retry) {
        core::RunLoop::main().cancel(m_retry);
        m_retry = 0;
    }
    // m_task is emptied before the cancel, so the cancelled task's completion no longer counts as
    // current and causes no reconnect.
    if (auto task = std::exchange(m_task, nullptr))
        task->cancel();
}

void PushChannel::connect()
{
    // Zero means that no retry is pending; a stale value would make scheduleReconnect return
    // without posting one.
    m_retry = 0;
    if (!m_running)
        return;
    auto url = core::URL::parse(m_options.streamBaseURL + m_token);
    if (!url)
        return;
    net::URLRequest request(
        *url, net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, m_options.idleTimeoutSeconds);
    request.setValue("text/event-stream", "Accept");
    // Half a line or event from the last stream must not run into the first line of this one.
    m_line.clear();
    m_data.clear();
    m_eventName.clear();
    m_discardingLine = false;
    m_task = m_session->dataTaskWithRequest(request);
    m_task->resume();
}

void PushChannel::didConnect(int statusCode)
{
    if (statusCode != 200) {
        // An error answer is not a stream; its body is not read as one.
        if (auto task = std::exchange(m_task, nullptr))
            task->cancel();
        // Called by hand, since with m_task empty the task's own completion is ignored.
        // m_connected is still false here, so the wait keeps growing.
        didEnd();
        return;
    }
    m_connected = true;
    ++m_connections;
}

void PushChannel::didEnd()
{
    m_task = nullptr;
    bool wasConnected = std::exchange(m_connected, false);
    if (!m_running)
        return;
    // A stream that was open starts the wait afresh; a failed try doubles it.
    if (wasConnected)
        m_backoff = m_options.initialBackoffSeconds;
    scheduleReconnect();
}

void PushChannel::scheduleReconnect()
{
    if (m_retry)
        return;
    double wait = m_backoff;
    // This wait is used as it stands and the next one is prepared. With 1 second at first and a
    // maximum of 60, failed tries wait 1, 2, 4, 8, 16, 32, 60 and then 60 again.
    m_backoff = std::min(m_options.maximumBackoffSeconds, std::max(m_backoff * 2, m_options.initialBackoffSeconds));
    std::weak_ptr<PushChannel> weak = shared_from_this();
    // The weak capture keeps a pending retry from holding the channel alive.
    m_retry = core::RunLoop::main().postAfter(wait, [weak] {
        if (auto self = weak.lock())
            self->connect();
    });
}

// Chunks may break anywhere, so the partial line and event live in members between calls. The
// chunk 'data: {"a"' followed by ':1}' and two newlines yields one data line, {"a":1}, and then a
// dispatch.
void PushChannel::didReceiveData(std::string_view bytes)
{
    for (char c : bytes) {
        if (c != '\n') {
            if (m_discardingLine)
                continue;
            if (m_line.size() >= m_options.maximumEventBytes) {
                // A line past the limit is dropped whole, with its event.
                m_discardingLine = true;
                m_line.clear();
                continue;
            }
            m_line += c;
            continue;
        }
        if (m_discardingLine) {
            m_discardingLine = false;
            m_data.clear();
            m_eventName = "refused";
            continue;
        }
        std::string line = std::exchange(m_line, {});
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty()) {
            dispatchEvent();
            continue;
        }
        // In the event stream format a line that starts with a colon is a comment, often sent just
        // to keep the connection open.
        if (line.front() == ':')
            continue;
        // Without a colon the whole line is the field and its value is empty. One space after the
        // colon is dropped, so a second one stays in the value.
        auto colon = line.find(':');
        std::string field = line.substr(0, colon);
        std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        if (field == "event") {
            m_eventName = value;
        } else if (field == "data") {
            // The 1 leaves room for the joining newline. With a limit of 10 and 4 bytes held, a
            // value of 5 fits and one of 6 is refused.
            if (m_data.size() + value.size() + 1 > m_options.maximumEventBytes) {
                m_eventName = "refused";
                m_data.clear();
                continue;
            }
            if (!m_data.empty())
                m_data += '\n';
            m_data += value;
        }
    }
}

void PushChannel::dispatchEvent()
{
    // Both are emptied before any return, so the next event starts from nothing even when this one
    // is refused.
    std::string name = std::exchange(m_eventName, {});
    std::string data = std::exchange(m_data, {});
    if (name == "refused") {
        ++m_refused;
        core::log::warning("push: refused an alert over {} bytes", m_options.maximumEventBytes);
        return;
    }
    // An event without a name counts as a push. Other names, and events without data, are passed
    // over and not counted as refused.
    if (data.empty() || (name != "push" && !name.empty()))
        return;
    auto parsed = core::Json::parse(data);
    if (!parsed || !parsed.value().isDictionary()) {
        ++m_refused;
        core::log::warning("push: refused an alert that is not a JSON object");
        return;
    }
    if (m_receiver)
        m_receiver(parsed.value());
}

}
