#pragma once

// The one engine thread under every URL session: libcurl's multi interface
// driven by curl_multi_poll, woken by curl_multi_wakeup when another thread
// starts or cancels a transfer. Everything curl touches lives on that
// thread; the only shared state is the command list under m_mutex.

#include "platform/net/HTTPHeaders.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace net::detail {

// One hop of a load (redirects are followed by the task, one hop each).
struct HopRequest {
    std::string url;
    std::string method { "GET" };
    HTTPHeaders headers;
    std::string body;
    double idleTimeout { 60 };
    // Transfers with the same group and host key share the per-host limit.
    std::uint64_t limitGroup { 0 };
    std::string hostKey;
    int maxConnectionsPerHost { 6 };
};

enum class HopEnd { Completed, TransportFailed, TimedOut, Cancelled, ClientAborted };

struct HopOutcome {
    HopEnd end { HopEnd::Completed };
    int curlCode { 0 };
    std::string detail;
};

// Receives a hop's events, on the engine thread. It must not block.
class TransferClient {
public:
    virtual ~TransferClient() = default;
    // The status line and fields of the hop's answer (after any 1xx).
    virtual void hopDidReceiveHeaders(int status, std::string const& httpVersion, HTTPHeaders const& headers) = 0;
    // Decoded body bytes; false stops the hop (ClientAborted).
    virtual bool hopDidReceiveData(std::string_view bytes) = 0;
    virtual void hopDidFinish(HopOutcome const& outcome) = 0;
};

class Transfer;

class TransferEngine {
public:
    static TransferEngine& shared();

    // Queues a hop; the client hears of it until hopDidFinish. Any thread.
    std::shared_ptr<Transfer> start(HopRequest request, std::shared_ptr<TransferClient> client);
    // Ends a hop with Cancelled unless it has ended already. Any thread.
    void cancel(std::shared_ptr<Transfer> const& transfer);

    bool isEngineThread() const;

    ~TransferEngine();

private:
    TransferEngine();
    void run();
    bool admitPending();
    void begin(std::shared_ptr<Transfer> const&);
    void finish(std::shared_ptr<Transfer> const&, HopOutcome);
    void checkIdleTimeouts();
    long pollTimeoutMilliseconds();
    // True when a socket, a command or the engine's end needs the loop within the spin time.
    bool spinForActivity();

    std::thread m_thread;
    std::atomic<bool> m_stopping { false };
    void* m_multi { nullptr };

    std::mutex m_mutex; // guards m_startCommands and m_cancelCommands
    // Set with a command under m_mutex, so the engine checks for commands without locking.
    std::atomic<bool> m_commandsWaiting { false };
    std::vector<std::shared_ptr<Transfer>> m_startCommands;
    std::vector<std::shared_ptr<Transfer>> m_cancelCommands;

    // Engine thread only.
    std::deque<std::shared_ptr<Transfer>> m_pending;
    std::map<std::pair<std::uint64_t, std::string>, int> m_runningPerHost;
    std::map<void*, std::shared_ptr<Transfer>> m_running;
    // Finished easy handles, reset, for the next transfers (saves setting
    // up curl's per-handle state for every request).
    std::vector<void*> m_idleHandles;
};

}
