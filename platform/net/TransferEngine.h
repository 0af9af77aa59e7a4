#pragma once

// The engine under every URL session: libcurl's multi interface driven by
// curl_multi_poll, woken by curl_multi_wakeup when another thread starts or
// cancels a transfer. Everything curl touches belongs to the engine role,
// which one of the engine's threads holds at a time; the rest is shared
// under m_mutex (commands) and the control block (who holds the role).
//
// Leader and follower: when a turn ends a hop whose delivery goes to an idle
// queue, the holder hands the role to a standby thread and runs that
// delivery itself, as the queue would. The answer then reaches its handler
// without waking a worker, and the standby's wake-up runs beside the
// handler instead of before it. With nothing in flight even that wake-up
// waits for the next command, and mostly the thread back from its delivery
// takes the role again first. A handler never holds the role, so a slow
// one never keeps the engine from its transfers and commands.

#include "platform/net/HTTPHeaders.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class Operation;
class OperationQueue;
}

namespace net::detail {

// One hop of a load (redirects are followed by the task, one hop each).
struct HopRequest {
    std::string url;
    std::string method { "GET" };
    HTTPHeaders headers;
    std::string body;
    double idleTimeout { 60 };
    // The whole load's deadline, redirects included; the hop ends TimedOut there.
    std::chrono::steady_clock::time_point deadline { std::chrono::steady_clock::time_point::max() };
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

// Receives a hop's events, on the thread holding the engine role. It must not block.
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
    // Loads the transfer library on a worker thread, so that the first
    // engine, made during the launch, finds it loaded.
    static void loadLibraryAhead();
    // The engine whose role this thread holds now, if any.
    static TransferEngine* current();

    // Queues a hop; the client hears of it until hopDidFinish. Any thread.
    std::shared_ptr<Transfer> start(HopRequest request, std::shared_ptr<TransferClient> client);
    // Ends a hop with Cancelled unless it has ended already. Any thread.
    void cancel(std::shared_ptr<Transfer> const& transfer);
    // For the end of the process: every hop queued or running ends with
    // Cancelled, and so does every one started from now on. Any thread.
    void cancelAll();

    // From a client's callback: block goes to queue when the turn's
    // callbacks are done, in the order given. The first one that ends a
    // task, if queue could start it at once and a standby thread is free,
    // runs on this thread after the role is handed on.
    void deliver(std::shared_ptr<core::OperationQueue> queue, std::function<void()> block, bool endsTask);

    // True while this thread holds the engine role.
    bool isEngineThread() const;

    ~TransferEngine();

private:
    struct Control;
    struct Delivery {
        std::shared_ptr<core::OperationQueue> queue;
        std::shared_ptr<core::Operation> operation;
        bool endsTask { false };
    };

    TransferEngine();
    static void serve(TransferEngine* engine, std::shared_ptr<Control> control);
    // After a command: a role given up while idle goes to a standby.
    void callStandbyIfVacant();
    // Runs turns while this thread holds the role. True when it handed the
    // role on and ran a delivery; false when the engine stops.
    bool holdRole();
    // Hands out the turn's deliveries; true as for holdRole.
    bool deliverTurn();
    bool admitPending();
    void begin(std::shared_ptr<Transfer> const&);
    void finish(std::shared_ptr<Transfer> const&, HopOutcome);
    void checkIdleTimeouts();
    long pollTimeoutMilliseconds();

    // Shared with the threads, which may outlive the engine at exit.
    std::shared_ptr<Control> m_control;
    std::atomic<bool> m_stopping { false };
    void* m_multi { nullptr };

    std::mutex m_mutex; // guards m_startCommands, m_cancelCommands and m_cancellingAll
    // Set with a command under m_mutex, so the engine checks for commands without locking.
    std::atomic<bool> m_commandsWaiting { false };
    std::vector<std::shared_ptr<Transfer>> m_startCommands;
    std::vector<std::shared_ptr<Transfer>> m_cancelCommands;
    bool m_cancellingAll { false };

    // The role holder's only.
    std::deque<std::shared_ptr<Transfer>> m_pending;
    std::map<std::pair<std::uint64_t, std::string>, int> m_runningPerHost;
    std::map<void*, std::shared_ptr<Transfer>> m_running;
    // Finished easy handles, reset, for the next transfers (saves setting
    // up curl's per-handle state for every request).
    std::vector<void*> m_idleHandles;
    std::vector<Delivery> m_deliveries;
};

}
