#include "analytics/HVQEventLogger.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"

#include <fmt/format.h>

namespace {

std::mutex sharedMutex;
std::unique_ptr<HVQEventLogger>& slot()
{
    static std::unique_ptr<HVQEventLogger> logger;
    return logger;
}

}

HVQEventLogger& HVQEventLogger::sharedLogger()
{
    std::lock_guard lock(sharedMutex);
    if (!slot())
        slot() = std::make_unique<HVQEventLogger>();
    return *slot();
}

void HVQEventLogger::resetForTesting()
{
    std::lock_guard lock(sharedMutex);
    slot().reset();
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
        // Written under the lock so that files never go back in time.
        if (auto written = core::writeFileAtomically(logFilePath(), contents); !written)
            core::log::warning("activity log not written: {}", written.error().localizedDescription());
    }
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
