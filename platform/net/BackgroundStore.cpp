/*
 * Runs background downloads on behalf of a session that may go away, and mirrors them in a JSON
 * journal so that a later session can pick them up. taskStarted, taskFinished and taskDelivered
 * take an entry from running to finished to gone, rewriting the journal at each step. attach sorts
 * the entries into tasks to adopt, restart or report. One mutex guards the map of stores and
 * another guards the state of a store. Work that may call back into a store is done after its
 * mutex is released.
 */
#include "platform/net/BackgroundStore.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/net/TransferEngine.h"
#include "platform/net/URLCoding.h"
#include "platform/net/URLError.h"

#include <fmt/format.h>

#include <unistd.h>

namespace net::detail {

namespace {

    std::mutex& registryMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    std::map<std::string, std::shared_ptr<BackgroundStore>>& registry()
    {
        static std::map<std::string, std::shared_ptr<BackgroundStore>> stores;
        return stores;
    }

    // The identifier as one safe folder name: letters, digits, "-", "_" and "."
    // stay, everything else becomes "%XX".
    std::string folderName(std::string_view identifier)
    {
        std::string name;
        // Read as unsigned so that bytes above 0x7F format as two hex digits. "a/b" becomes
        // "a%2Fb", and since "%" itself becomes "%25", two identifiers cannot end up with the same
        // name.
        for (unsigned char c : identifier) {
            bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                || c == '_' || c == '.';
            name += safe ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
        }
        // An empty name, "." or ".." would point at the shared parent folder or above it. The loop
        // writes "%" only before two hex digits, so these prefixed names clash with no other.
        if (name.empty() || name == "." || name == "..")
            name = "%" + name;
        return name;
    }

}

std::shared_ptr<BackgroundStore> BackgroundStore::forIdentifier(std::string const& identifier)
{
    std::lock_guard lock(registryMutex());
    // operator[] puts in a null pointer for a new identifier. It is filled under the same lock, so
    // two threads asking at once get the same store.
    auto& store = registry()[identifier];
    if (!store)
        store = std::make_shared<BackgroundStore>(identifier);
    return store;
}

void BackgroundStore::terminateAll()
{
    std::map<std::string, std::shared_ptr<BackgroundStore>> stores;
    {
        std::lock_guard lock(registryMutex());
        // Emptying the map first lets the stores be stopped without holding the registry lock. A
        // later forIdentifier then builds a new store from the journal on disk.
        stores.swap(registry());
    }
    for (auto& [identifier, store] : stores)
        store->stopTransfers();
}

BackgroundStore::BackgroundStore(std::string identifier)
    : m_identifier(std::move(identifier))
    , m_folder(core::Container::applicationSupportPath() + "/URLSessions/" + folderName(m_identifier))
{
    // Nobody else can hold the object yet; the lock keeps the rule that the "Locked" methods run
    // with m_mutex held.
    std::lock_guard lock(m_mutex);
    loadLocked();
}

void BackgroundStore::stopTransfers()
{
    // Transfers are collected under the lock and cancelled after it, since the mutex is not
    // recursive and a cancel that led back into this store would deadlock.
    std::vector<std::shared_ptr<Transfer>> transfers;
    {
        std::lock_guard lock(m_mutex);
        // Set before the cancels, so that a taskFinished they cause returns early. The journal
        // then still says "running", and the next store starts the task again.
        m_terminated = true;
        for (auto const& [identifier, task] : m_live)
            if (auto transfer = task->currentTransfer())
                transfers.push_back(transfer);
        m_live.clear();
    }
    for (auto const& transfer : transfers)
        TransferEngine::shared().cancel(transfer);
}

bool BackgroundStore::isTerminated() const
{
    std::lock_guard lock(m_mutex);
    return m_terminated;
}

std::uint64_t BackgroundStore::nextTaskIdentifier()
{
    std::lock_guard lock(m_mutex);
    return m_nextTaskIdentifier++;
}

std::string BackgroundStore::downloadPath(std::uint64_t taskIdentifier) const
{
    // The file must lie directly in m_folder: the journal keeps only its last path component, and
    // attach and taskDelivered join that to m_folder again.
    return fmt::format("{}/download-{}.tmp", m_folder, taskIdentifier);
}

void BackgroundStore::loadLocked()
{
    std::string path = m_folder + "/journal.json";
    if (!core::FileManager::defaultManager().fileExists(path))
        return;
    auto bytes = core::readFile(path);
    auto document = bytes ? core::Json::parse(*bytes) : core::Result<core::Value>(bytes.error());
    if (!document || !document->isDictionary() || !(*document)["tasks"].isArray()) {
        core::log::error("URL session {}: the journal {} is damaged; its tasks are lost", m_identifier, path);
        // Moved aside because the next saveLocked would otherwise overwrite it.
        std::rename(path.c_str(), (path + ".damaged").c_str());
        return;
    }
    for (auto const& entry : *(*document)["tasks"].asArray()) {
        // attach dereferences the decoded request without a check, so an entry whose request
        // cannot be decoded must not get in.
        if (!entry.isDictionary() || !decodeRequest(entry["request"]) || entry["id"].integerValue() <= 0)
            continue;
        m_entries.push_back(entry);
        m_nextTaskIdentifier = std::max<std::uint64_t>(m_nextTaskIdentifier, entry["id"].integerValue() + 1);
    }
    // The stored counter matters once the highest entries have been delivered and dropped. Entries
    // 3 and 7 with a stored 5 give 8; no entries with a stored 9 give 9, so old identifiers are
    // not handed out again.
    m_nextTaskIdentifier = std::max<std::uint64_t>(
        m_nextTaskIdentifier, static_cast<std::uint64_t>((*document)["nextTaskIdentifier"].integerValue()));
}

void BackgroundStore::saveLocked()
{
    // After terminateAll a newer store may own the same folder, and a late write from this one
    // would replace its journal.
    if (m_terminated)
        return;
    auto made = core::FileManager::defaultManager().createDirectory(m_folder, true);
    if (!made) {
        core::log::error("URL session {}: cannot make {}", m_identifier, m_folder);
        return;
    }
    auto document = core::Value::dictionary({
        { "identifier", m_identifier },
        { "nextTaskIdentifier", static_cast<unsigned long long>(m_nextTaskIdentifier) },
        { "tasks", core::Value(m_entries) },
    });
    // Requests may carry cookies and tokens: readable by the app alone.
    auto written = core::writeFileAtomically(m_folder + "/journal.json", core::Json::write(document), 0600);
    if (!written)
        core::log::error(
            "URL session {}: cannot write the journal: {}", m_identifier, written.error().localizedDescription());
}

// Call with m_mutex held. The pointer leads into m_entries, so use it before adding or removing
// entries.
core::Value* BackgroundStore::entryLocked(std::uint64_t taskIdentifier)
{
    for (auto& entry : m_entries)
        if (static_cast<std::uint64_t>(entry["id"].integerValue()) == taskIdentifier)
            return &entry;
    return nullptr;
}

// Sorts the entries under the lock and acts on them after it, because adopting, resuming and
// delivering may lead back into methods that take m_mutex.
void BackgroundStore::attach(std::shared_ptr<URLSession> const& session)
{
    std::vector<std::shared_ptr<URLSessionTask>> adopted;
    std::vector<std::shared_ptr<URLSessionTask>> restarted;
    std::vector<std::pair<std::shared_ptr<URLSessionTask>, std::optional<std::string>>> finished;
    {
        std::lock_guard lock(m_mutex);
        m_session = session;
        m_awaited.clear();
        for (auto const& entry : m_entries) {
            auto identifier = static_cast<std::uint64_t>(entry["id"].integerValue());
            auto request = decodeRequest(entry["request"]);
            // Running entries count as well as finished ones, and the set is complete before the
            // first delivery. With entries 1, 2 and 3 it runs empty only at the third
            // taskDelivered.
            m_awaited.insert(identifier);
            if (auto const* state = entry["state"].asString(); state && *state == "finished") {
                auto task = std::make_shared<URLSessionDownloadTask>(identifier, *request, session);
                task->m_state = URLSessionTaskState::Completed;
                task->m_response = decodeResponse(entry["response"]);
                task->m_error = decodeError(entry["error"]);
                if (auto const* description = entry["description"].asString())
                    task->m_description = *description;
                std::optional<std::string> file;
                if (auto const* name = entry["file"].asString(); name && !name->empty())
                    if (auto path = m_folder + "/" + std::string(*name);
                        core::FileManager::defaultManager().fileExists(path))
                        file = std::move(path);
                finished.emplace_back(task, file);
            } else if (auto live = m_live.find(identifier); live != m_live.end()) {
                adopted.push_back(live->second);
            } else {
                // Journaled as running but absent from m_live, so no task here carries it. It
                // keeps its old identifier, which lets taskStarted find the existing entry instead
                // of adding a second.
                auto task = std::make_shared<URLSessionDownloadTask>(identifier, *request, session);
                if (auto const* description = entry["description"].asString())
                    task->m_description = *description;
                restarted.push_back(task);
            }
        }
    }
    for (auto const& task : adopted)
        session->adoptTask(task);
    for (auto const& task : restarted) {
        session->adoptTask(task);
        task->resume();
    }
    auto self = shared_from_this();
    for (auto& [task, file] : finished)
        URLSessionTask::deliverCompletion(task, session, {}, file, self);
}

void BackgroundStore::taskStarted(std::shared_ptr<URLSessionTask> const& task)
{
    std::lock_guard lock(m_mutex);
    if (m_terminated)
        return;
    m_live[task->taskIdentifier()] = task;
    core::Value* entry = entryLocked(task->taskIdentifier());
    if (!entry) {
        m_entries.push_back(
            core::Value::dictionary({ { "id", static_cast<unsigned long long>(task->taskIdentifier()) } }));
        entry = &m_entries.back();
    }
    auto& fields = entry->mutableDictionary();
    fields.set("state", "running");
    fields.set("request", encodeRequest(task->originalRequest()));
    fields.set("description", task->taskDescription());
    saveLocked();
}

void BackgroundStore::taskFinished(std::shared_ptr<URLSessionTask> const& task, std::optional<std::string> const& file)
{
    std::lock_guard lock(m_mutex);
    if (m_terminated)
        return;
    m_live.erase(task->taskIdentifier());
    core::Value* entry = entryLocked(task->taskIdentifier());
    if (!entry) {
        m_entries.push_back(core::Value::dictionary({ { "id", static_cast<unsigned long long>(task->taskIdentifier()) },
            { "request", encodeRequest(task->originalRequest()) } }));
        entry = &m_entries.back();
    }
    auto& fields = entry->mutableDictionary();
    fields.set("state", "finished");
    if (auto response = task->response())
        fields.set("response", encodeResponse(*response));
    if (auto error = task->error())
        fields.set("error", encodeError(*error));
    // Keeps the part after the last slash: ".../download-7.tmp" is stored as "download-7.tmp".
    // Without a slash, npos + 1 wraps to 0 and the whole string is kept.
    fields.set("file", file ? file->substr(file->rfind('/') + 1) : std::string());
    saveLocked();
}

void BackgroundStore::taskDelivered(std::uint64_t taskIdentifier)
{
    std::shared_ptr<URLSession> session;
    {
        std::lock_guard lock(m_mutex);
        if (m_terminated)
            return;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (static_cast<std::uint64_t>((*it)["id"].integerValue()) != taskIdentifier)
                continue;
            if (auto const* name = (*it)["file"].asString(); name && !name->empty())
                ::unlink((m_folder + "/" + std::string(*name)).c_str());
            m_entries.erase(it);
            break;
        }
        saveLocked();
        // erase returns 1 only for an awaited task. One started after attach is not in the set, so
        // its end does not set off the call when the set is already empty.
        if (m_awaited.erase(taskIdentifier) && m_awaited.empty())
            session = m_session.lock();
    }
    if (session) {
        session->deliver([](std::shared_ptr<URLSession> const& session) {
            if (auto delegate = session->delegate())
                delegate->didFinishEventsForBackgroundURLSession(session);
        });
    }
}

}
