/*
 * Measures memory from the /proc files and posts the figures as formatted texts. Starting turns
 * the image cache off and enters a loop that reports at once and then reschedules itself every
 * second; stopping clears the flag the loop checks and turns the cache on again. The flag, the
 * last reading and the loop's generation live in one shared state object, which is used without a
 * lock.
 */
#include "debug/HVQMemoryTracker.h"

#include "data/HVQImageCache.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberFormatter.h"
#include "platform/core/Value.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// previousUsed starts at 0, so the first report's change equals the whole amount in use.
struct TrackerState {
    bool profiling = false;
    float previousUsed = 0;
    // Each start makes a new loop generation, so a stop and a quick restart
    // never leave two loops running.
    unsigned generation = 0;
};

TrackerState& state()
{
    static TrackerState s;
    return s;
}

core::NumberFormatter const& numberFormatter()
{
    static core::NumberFormatter const* const formatter = [] {
        auto* f = new core::NumberFormatter();
        f->setNumberStyle(core::NumberFormatterStyle::Decimal);
        f->setMaximumFractionDigits(2);
        return f;
    }();
    return *formatter;
}

// The value of a "Name:   1234 kB" line of a /proc file, in bytes.
std::optional<double> procKilobytes(char const* path, std::string_view name)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The colon must follow the name directly, so a longer name with the same beginning
        // doesn't match. The size test comes before the index, which keeps the access inside the
        // line.
        if (line.compare(0, name.size(), name) != 0 || line.size() <= name.size() || line[name.size()] != ':')
            continue;
        std::istringstream fields(line.substr(name.size() + 1));
        double kilobytes = 0;
        if (fields >> kilobytes)
            return kilobytes * 1024;
        return std::nullopt;
    }
    return std::nullopt;
}

void loop(unsigned generation)
{
    // After a stop and a quick restart, the callback left from generation 1 finds generation 2
    // here and ends, while the new loop goes on.
    if (!state().profiling || state().generation != generation)
        return;
    HVQMemoryTracker::memoryReport();
    core::DispatchQueue::main().after(1.0, [generation] { loop(generation); });
}

}

std::string unitStringFromBytes(double bytes)
{
    static constexpr char prefixes[] = { 'k', 'M', 'G', 'T', 'P', 'E', 'Z', 'Y' };
    double magnitude = std::fabs(bytes);
    int exponent = 0;
    // Eight divisions are the limit because there are eight prefixes. For example, 1536 is divided
    // once to 1.5 and takes prefixes[0], giving "1.5 kB"; 1023 is not divided and stays in bytes.
    while (magnitude >= 1024 && exponent < 8) {
        magnitude *= 1.0 / 1024;
        ++exponent;
    }
    std::string number = numberFormatter().stringFromNumber(magnitude);
    // The sign is set apart from the magnitude, so falling memory scales like rising memory: -2048
    // gives "-2 kB".
    std::string sign = bytes < 0 ? "-" : "";
    if (exponent == 0)
        return fmt::format("{}{} B", sign, number);
    return fmt::format("{}{} {}B", sign, number, prefixes[exponent - 1]);
}

void const* HVQMemoryTracker::notificationObject()
{
    // Only the address matters, as an identity for the sender; the value is not read.
    static char const tag = 0;
    return &tag;
}

void HVQMemoryTracker::startProfilingMemory()
{
    auto& s = state();
    // A second start while profiling is ignored, so it neither adds a loop nor changes the
    // generation.
    if (s.profiling)
        return;
    s.profiling = true;
    setCachingState(false);
    ++s.generation;
    // The flag and the generation must be set before this call, since the loop checks both. The
    // first report is posted before this method returns.
    loop(s.generation);
}

void HVQMemoryTracker::stopProfilingMemory()
{
    state().profiling = false;
    setCachingState(true);
}

bool HVQMemoryTracker::isProfiling() { return state().profiling; }

void HVQMemoryTracker::setCachingState(bool enabled) { HVQImageCache::sharedImageCache().setEnabled(enabled); }

float HVQMemoryTracker::bytesOfMemoryInUse()
{
    // The optional's missing value turns into 0, so callers can't tell a failed reading from a
    // real zero.
    return static_cast<float>(procKilobytes("/proc/self/status", "VmRSS").value_or(0));
}

float HVQMemoryTracker::bytesOfMemoryAvailable()
{
    return static_cast<float>(procKilobytes("/proc/meminfo", "MemFree").value_or(0));
}

void HVQMemoryTracker::timeMemoryReport()
{
    if (!state().profiling)
        return;
    loop(state().generation);
}

void HVQMemoryTracker::memoryReport()
{
    auto& s = state();
    float used = bytesOfMemoryInUse();
    float available = bytesOfMemoryAvailable();
    float delta = used - s.previousUsed;
    float total = used + available;
    auto info = core::Value::dictionary({ { "used", core::Value(unitStringFromBytes(used)) },
        { "free", core::Value(unitStringFromBytes(available)) }, { "delta", core::Value(unitStringFromBytes(delta)) },
        { "total", core::Value(unitStringFromBytes(total)) } });
    core::NotificationCenter::defaultCenter().post(HVQMemoryNotification, notificationObject(), std::move(info));
    // Updated after the post, so an observer that asks for another report meanwhile still compares
    // with the older reading.
    s.previousUsed = used;
}

// The generation moves on instead of going back to 0, so a callback still waiting can't match a
// loop started after the reset.
void HVQMemoryTracker::resetForTesting() { state() = TrackerState { .generation = state().generation + 1 }; }
