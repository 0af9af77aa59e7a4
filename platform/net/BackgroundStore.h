#pragma once

// Our own transfer service behind background sessions, in place of the
// system's. One store per session identifier, process-wide. It owns the
// download tasks of a background session while they run (the session only
// hears of them), and keeps a journal of them in the container:
//
//   Library/Application Support/URLSessions/<identifier>/journal.json
//   Library/Application Support/URLSessions/<identifier>/download-<task>.tmp
//
// A task is written there when it starts ("running") and again when it ends
// ("finished", with its answer or error and the downloaded file). The entry
// goes once the session's delegate has been told. So:
// - a session that goes away while tasks run (the app was gone) leaves them
//   running here; their ends are written to the journal;
// - a session made again with the same identifier is told of every finished
//   entry, takes over tasks still running, starts again the ones the journal
//   says were running when the process died (the system would have carried
//   them on), and, once all of that has been delivered,
//   hears didFinishEventsForBackgroundURLSession once.

#include "platform/core/Value.h"
#include "platform/net/URLSession.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace net::detail {

class BackgroundStore : public std::enable_shared_from_this<BackgroundStore> {
public:
    static std::shared_ptr<BackgroundStore> forIdentifier(std::string const& identifier);
    // Forgets every store; transfers stop silently, journals stay.
    static void terminateAll();

    explicit BackgroundStore(std::string identifier);

    void attach(std::shared_ptr<URLSession> const& session);
    bool isTerminated() const;
    std::uint64_t nextTaskIdentifier();
    std::string downloadPath(std::uint64_t taskIdentifier) const;

    // The task has started: journal it as running and keep it alive.
    void taskStarted(std::shared_ptr<URLSessionTask> const& task);
    // The task has ended: journal its end.
    void taskFinished(std::shared_ptr<URLSessionTask> const& task, std::optional<std::string> const& file);
    // The delegate has heard of the end: drop the entry and its file.
    void taskDelivered(std::uint64_t taskIdentifier);

private:
    void saveLocked();
    void loadLocked();
    core::Value* entryLocked(std::uint64_t taskIdentifier);
    void stopTransfers();

    std::string const m_identifier;
    std::string const m_folder;
    mutable std::mutex m_mutex; // guards everything below
    core::Array m_entries;
    std::uint64_t m_nextTaskIdentifier { 1 };
    std::map<std::uint64_t, std::shared_ptr<URLSessionTask>> m_live;
    std::weak_ptr<URLSession> m_session;
    std::set<std::uint64_t> m_awaited; // ends the attached session must hear before "finished events"
    bool m_terminated { false };
};

}
