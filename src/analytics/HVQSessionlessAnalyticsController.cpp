#include "analytics/HVQSessionlessAnalyticsController.h"

#include "platform/core/Container.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace {

// Orders the writes and removals of the archive file, from every controller.
core::DispatchQueue& archiveQueue()
{
    static std::shared_ptr<core::DispatchQueue> const queue
        = core::DispatchQueue::make("com.hovaquin.sessionlessAnalyticsArchiveQueue");
    return *queue;
}

// Writes queued or running, which the process's exit waits for.
struct PendingWrites {
    std::mutex mutex; // guards count
    std::condition_variable none;
    int count = 0;
};

PendingWrites& pendingWrites()
{
    static PendingWrites writes;
    return writes;
}

void registerArchiveClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        core::ArchiveClassRegistry::registerClass<HVQSessionlessAnalytic>(
            std::string(HVQSessionlessAnalytic::archiveName));
    });
}

}

HVQSessionlessAnalytic::HVQSessionlessAnalytic(std::string eventName, core::Value parameters)
    : m_eventName(std::move(eventName))
    , m_parameters(parameters.detached())
{
}

HVQSessionlessAnalytic::HVQSessionlessAnalytic(core::KeyedUnarchiver& coder)
    : m_eventName(coder.decodeString("HVQSessionlessAnalyticKeyEventName").value_or(std::string()))
    , m_parameters(coder.decodeValue("HVQSessionlessAnalyticKeyParameters"))
{
}

void HVQSessionlessAnalytic::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString("HVQSessionlessAnalyticKeyEventName", m_eventName);
    coder.encodeValue("HVQSessionlessAnalyticKeyParameters", m_parameters);
}

std::string HVQSessionlessAnalyticsController::sessionlessAnalyticsArchiveURL()
{
    return core::Container::documentsPath() + "/" + std::string(archiveFileName);
}

std::vector<HVQSessionlessAnalyticsController::Event>
HVQSessionlessAnalyticsController::sessionlessAnalyticsReadFromArchive()
{
    waitForArchiveWrites();
    registerArchiveClass();
    std::ifstream in(sessionlessAnalyticsArchiveURL(), std::ios::binary);
    if (!in)
        return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto stored = core::KeyedUnarchiver::unarchiveObjects<HVQSessionlessAnalytic>(bytes);
    if (!stored) {
        core::log::warning(
            "the sessionless analytics archive could not be read: {}", stored.error().localizedDescription());
        return {};
    }
    std::vector<Event> events;
    for (auto const& analytic : *stored) {
        if (analytic)
            events.push_back({ analytic->eventName(), analytic->parameters() });
    }
    return events;
}

void HVQSessionlessAnalyticsController::waitForArchiveWrites()
{
    archiveQueue().sync([] {});
}

HVQSessionlessAnalyticsController::HVQSessionlessAnalyticsController() = default;

void HVQSessionlessAnalyticsController::loadLocked() const
{
    if (m_state->loaded)
        return;
    m_state->loaded = true;
    m_state->events = sessionlessAnalyticsReadFromArchive();
}

std::string HVQSessionlessAnalyticsController::timestamp()
{
    // A formatter is not shared between threads: one per thread, made once.
    thread_local std::unique_ptr<core::DateFormatter> formatter = [] {
        auto f = std::make_unique<core::DateFormatter>();
        f->setDateFormat("cccc MMMM dd, yyyy - hh:mm aa");
        return f;
    }();
    return formatter->stringFromDate(core::Date::now());
}

void HVQSessionlessAnalyticsController::storeEvent(std::string name, core::Value parameters)
{
    core::Dictionary stamped;
    if (auto const* given = parameters.asDictionary())
        stamped = *given;
    stamped.set("Original Timestamp", core::Value(timestamp()));
    std::lock_guard lock(m_state->mutex);
    loadLocked();
    // Every static a write uses exists once the archive was read (its queue,
    // the container, the archive's classes), so a wait registered now runs
    // before they go: an event stored just before the process ends still
    // reaches the file, and no write outlives what it uses. (The queue's own
    // sync can't serve: the main thread's thread-locals are gone by then.)
    static bool const waitsAtExit = (pendingWrites(), std::atexit([] {
        auto& pending = pendingWrites();
        std::unique_lock wait(pending.mutex);
        pending.none.wait(wait, [&] { return pending.count == 0; });
    }) == 0);
    (void)waitsAtExit;
    m_state->events.push_back({ std::move(name), core::Value(std::move(stamped)) });
    if (std::exchange(m_state->writeQueued, true))
        return; // the queued write takes this event too
    {
        std::lock_guard counting(pendingWrites().mutex);
        ++pendingWrites().count;
    }
    archiveQueue().async([state = m_state] {
        writeArchive(state);
        auto& pending = pendingWrites();
        std::lock_guard counting(pending.mutex);
        if (--pending.count == 0)
            pending.none.notify_all();
    });
}

void HVQSessionlessAnalyticsController::writeArchive(std::shared_ptr<State> const& state)
{
    std::vector<std::shared_ptr<HVQSessionlessAnalytic>> records;
    {
        std::lock_guard lock(state->mutex);
        state->writeQueued = false;
        for (auto const& event : state->events)
            records.push_back(std::make_shared<HVQSessionlessAnalytic>(event.name, event.parameters));
    }
    std::error_code ignored;
    if (records.empty()) {
        // Taken since this write was asked for.
        std::filesystem::remove(sessionlessAnalyticsArchiveURL(), ignored);
        return;
    }
    std::filesystem::create_directories(core::Container::documentsPath(), ignored);
    auto data = core::KeyedArchiver::archivedDataWithRootObjects(records);
    if (!data) {
        core::log::warning("the sessionless analytics could not be archived: {}", data.error().localizedDescription());
        return;
    }
    // The events stay in memory when the write fails, until they are logged.
    if (auto written = core::writeFileAtomically(sessionlessAnalyticsArchiveURL(), *data); !written)
        core::log::warning(
            "the sessionless analytics archive could not be written: {}", written.error().localizedDescription());
}

std::vector<HVQSessionlessAnalyticsController::Event> HVQSessionlessAnalyticsController::takeEvents()
{
    std::vector<Event> events;
    {
        std::lock_guard lock(m_state->mutex);
        loadLocked();
        events = std::exchange(m_state->events, {});
    }
    // After any write still running with the events just taken, so none
    // comes back at the next launch; one stored meanwhile stays in the file.
    archiveQueue().sync([state = m_state] { writeArchive(state); });
    return events;
}

std::size_t HVQSessionlessAnalyticsController::count() const
{
    std::lock_guard lock(m_state->mutex);
    loadLocked();
    return m_state->events.size();
}
