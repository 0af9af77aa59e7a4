#include "analytics/HVQEventLogger.h"

#include "foundation/HVQSharedInstance.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"

#include <fmt/format.h>

HVQEventLogger& HVQEventLogger::sharedLogger() { return HVQSharedInstance<HVQEventLogger>::get(); }

void HVQEventLogger::resetForTesting()
{
    if (auto* existing = HVQSharedInstance<HVQEventLogger>::existing())
        existing->waitUntilIdleForTesting();
    HVQSharedInstance<HVQEventLogger>::reset();
}

std::string HVQEventLogger::logFilePath()
{
    return core::Container::cachesPath() + "/" + std::string(HVQEventLoggerFileName);
}

void HVQEventLogger::logEvent(std::string_view text)
{
    std::string contents;
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(fmt::format("{:.3f} {}", core::Clock::now().timeIntervalSince1970(), text));
        while (m_entries.size() > maximumEntries)
            m_entries.pop_front();
        for (auto const& entry : m_entries)
            contents += entry + "\n";
    }
    // One serial queue writes, so the file never goes back in time.
    m_queue->async([contents = std::move(contents)] {
        if (auto written = core::writeFileAtomically(logFilePath(), contents); !written)
            core::log::warning("activity log not written: {}", written.error().localizedDescription());
    });
}

void HVQEventLogger::waitUntilIdleForTesting()
{
    m_queue->sync([] {});
}

HVQEventLogger::HVQEventLogger()
    : m_queue(core::DispatchQueue::make("com.hovaquin.EventLogger"))
{
}

std::string HVQEventLogger::contents() const
{
    std::lock_guard lock(m_mutex);
    std::string contents;
    for (auto const& entry : m_entries)
        contents += entry + "\n";
    return contents;
}

std::string HVQEventLogger::contentsOfLogFile()
{
    auto bytes = core::readFile(logFilePath());
    if (!bytes)
        return {};
    return *bytes;
}
