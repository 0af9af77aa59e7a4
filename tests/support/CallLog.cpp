/*
 * Keeps one process-wide list of calls, fed by an observer that is installed during static
 * initialization and by tests that record directly. Writers and readers take the same mutex, and
 * readers get copies.
 */
#include "support/CallLog.h"

#include "platform/sdk/CallObserver.h"

namespace sdk {

namespace {

    void observe(std::string_view sdk, std::string_view call, core::Value const& args)
    {
        CallLog::shared().record(sdk, call, args);
    }

    // Linked into a test binary exactly when a test reads the log.
    [[maybe_unused]] bool const observing = (setCallObserverForTesting(&observe), true);

}

// The static is built on first use, so the observer can record before main, whatever the order of
// initialization.
CallLog& CallLog::shared()
{
    // Never destroyed: pool threads still running at exit may record into it.
    static CallLog* log = new CallLog;
    return *log;
}

void CallLog::record(std::string_view sdk, std::string_view call, core::Value args)
{
    std::lock_guard lock(m_mutex);
    // The views are copied into strings because the entry outlives the caller's text.
    m_calls.push_back({ std::string(sdk), std::string(call), std::move(args) });
}

std::vector<CallLog::Call> CallLog::calls() const
{
    std::lock_guard lock(m_mutex);
    // The copy is made under the lock, so a caller can walk it while other threads record.
    return m_calls;
}

std::vector<CallLog::Call> CallLog::calls(std::string_view sdk) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Call> result;
    for (auto const& call : m_calls)
        if (call.sdk == sdk)
            result.push_back(call);
    return result;
}

std::size_t CallLog::count(std::string_view sdk, std::string_view call) const
{
    std::lock_guard lock(m_mutex);
    std::size_t n = 0;
    for (auto const& each : m_calls)
        if (each.sdk == sdk && each.call == call)
            ++n;
    return n;
}

// An entry with sdk "analytics" and call "activate" becomes "analytics.activate".
std::vector<std::string> CallLog::names() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    for (auto const& call : m_calls)
        result.push_back(call.sdk + "." + call.call);
    return result;
}

void CallLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

}
