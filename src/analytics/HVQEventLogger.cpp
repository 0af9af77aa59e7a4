/*
 * Keeps a short list of recent activity lines in memory and mirrors it to a file. The logging
 * calls copy their arguments and hand them to one serial queue, where a line is filtered,
 * formatted, appended and the oldest one dropped when the list is full. Each append schedules a
 * save, which rewrites the whole file from the list and adds the last stack trace if there is one.
 * The list and the trace have no lock, so they may be touched only on that queue.
 */
#include "analytics/HVQEventLogger.h"

#include "config/HVQConfiguration.h"
#include "foundation/HVQSharedInstance.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/QueueCheck.h"

#include <fmt/format.h>

#include <execinfo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace {

core::DateFormatter const& formatter()
{
    static auto const shared = [] {
        auto made = std::make_unique<core::DateFormatter>();
        made->setDateFormat("yyyy-MM-dd HH:mm:ss.SSS");
        return made;
    }();
    return *shared;
}

std::string now() { return formatter().stringFromDate(core::Clock::now()); }

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // std::tolower needs values in the unsigned char range; a plain char above 127 could be
    // negative there.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// A parameter as the line shows it; a missing one as the platform writes nil.
std::string textOf(core::Value const& value)
{
    if (auto const* text = value.asString())
        return std::string(*text);
    if (value.isNull())
        return "(null)";
    if (value.isNumber())
        return value.isReal() ? fmt::format("{}", value.doubleValue()) : std::to_string(value.integerValue());
    return "(object)";
}

}

HVQEventLogger& HVQEventLogger::sharedLogger() { return HVQSharedInstance<HVQEventLogger>::get(); }

void HVQEventLogger::resetForTesting()
{
    // Queued blocks hold a raw this, so they must finish before the instance goes. existing()
    // avoids creating a logger just to wait for it.
    if (auto* existing = HVQSharedInstance<HVQEventLogger>::existing())
        existing->waitUntilIdleForTesting();
    HVQSharedInstance<HVQEventLogger>::reset();
}

HVQEventLogger::HVQEventLogger()
    : m_queue(core::DispatchQueue::make("com.hovaquin.activityLogQueue"))
{
}

std::size_t HVQEventLogger::maxEventsToLog() { return HVQConfiguration::isDistributionConfiguration() ? 50 : 100; }

std::string HVQEventLogger::logFilePath()
{
    return core::Container::cachesPath() + "/" + std::string(HVQEventLoggerFileName);
}

bool HVQEventLogger::ignoreEvent(std::string const& name, core::Value const&)
{
    // Compares the whole name: "article" is left out, "Article: Storm" is kept.
    return equalsIgnoringCase(name, "Section") || equalsIgnoringCase(name, "Article");
}

std::string HVQEventLogger::stringForLogEvent(
    std::string const& name, core::Value const& parameters, std::string_view actionType)
{
    // The time is taken when the queue builds the line, giving for example "2024-05-01
    // 09:30:00.125 (User Action) Search".
    auto line = fmt::format("{} ({}) {}", now(), actionType, name);
    if (name.find("Article:") != std::string::npos)
        line += fmt::format(" - {}", textOf(parameters["url"]));
    if (name.find("Search term") != std::string::npos)
        line += fmt::format(" {{ {} }}", textOf(parameters["Search term"]));
    auto part = [&](std::string_view key, std::string_view label) {
        if (auto const* text = parameters[key].asString(); text && !text->empty())
            line += fmt::format("{}: {} ", label, std::string_view(*text));
    };
    part("HVQNewsFeedResponseError", "Error");
    part("ErrorLocalizedDescription", "Error Description");
    part("HVQDownloadResponseURL", "URL");
    return line;
}

void HVQEventLogger::logUserActionEvent(std::string const& name, core::Value const& parameters)
{
    logEvent(name, parameters, "User Action");
}

void HVQEventLogger::logSystemEvent(std::string const& name, core::Value const& parameters)
{
    logEvent(name, parameters, "System Action");
}

void HVQEventLogger::logEvent(std::string const& name, core::Value const& parameters, std::string_view actionType)
{
    // The block runs after the caller has returned, so it owns copies of the name, parameters and
    // action type.
    m_queue->async([this, name, parameters = parameters.detached(), actionType = std::string(actionType)] {
        if (name.empty() || ignoreEvent(name, parameters))
            return;
        append(stringForLogEvent(name, parameters, actionType));
    });
}

void HVQEventLogger::logSystemEvent(std::string const& line)
{
    m_queue->async([this, line] {
        if (!line.empty())
            append(line);
    });
}

void HVQEventLogger::append(std::string line)
{
    CORE_ON_QUEUE(*m_queue);
    m_events.push_back(std::move(line));
    // One line comes in per call, so dropping one is enough to keep the limit.
    if (m_events.size() > maxEventsToLog())
        m_events.pop_front();
    saveEvents();
}

void HVQEventLogger::reportStackTrace()
{
    void* frames[20];
    // Must run here on the calling thread; inside the block it would record the queue's own
    // frames.
    int count = backtrace(frames, 20);
    std::string trace;
    if (char** symbols = backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i)
            trace += fmt::format("{}\n", symbols[i]);
        // backtrace_symbols allocates a single block for the array and its strings, so one free
        // releases it all.
        std::free(symbols);
    }
    m_queue->async([this, trace = std::move(trace)] {
        // Replaces an earlier trace; only the latest is kept.
        m_stackTrace = trace;
        saveEvents();
    });
}

void HVQEventLogger::saveEvents()
{
    // Enqueued even when called from the queue. With two lines waiting, both are appended before
    // the first save runs, and that save already writes both.
    m_queue->async([this] {
        bool hasTrace = m_stackTrace && !m_stackTrace->empty();
        // With nothing to write, the previous run's file stays readable.
        if (m_events.empty() && !hasTrace)
            return;
        std::string text;
        for (auto const& line : m_events)
            text += fmt::format("{}\n", line);
        if (hasTrace)
            text += fmt::format("Stack Trace ({}):\n {}", now(), *m_stackTrace);
        // A failed write leaves the list as it is; the next save tries again.
        if (auto written = core::writeFileAtomically(logFilePath(), text); !written)
            core::log::warning("activity log not written: {}", written.error().localizedDescription());
    });
}

std::optional<std::string> HVQEventLogger::userEventsString()
{
    // Read without the queue: writes are atomic, so this finds a complete file, though perhaps one
    // save behind.
    auto bytes = core::readFile(logFilePath());
    if (!bytes)
        return std::nullopt;
    return *bytes;
}

std::string HVQEventLogger::contents() const
{
    std::string text;
    // Waits for the queue, so it must not be called from a block running on it.
    m_queue->sync([&] {
        for (auto const& line : m_events)
            text += line + "\n";
    });
    return text;
}

std::string HVQEventLogger::contentsOfLogFile() { return userEventsString().value_or(std::string()); }

void HVQEventLogger::waitUntilIdleForTesting()
{
    // Saves enqueue from the queue itself: two turns see them through.
    m_queue->sync([] {});
    m_queue->sync([] {});
}
