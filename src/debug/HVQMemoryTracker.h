#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view HVQMemoryNotification = "HVQMemoryNotification";

// Samples, once a second while profiling, the app's resident memory and the
// system's free memory, and posts them as ready-made texts ("used", "free",
// "delta", "total") with HVQMemoryNotification. The image cache is off
// while profiling, so the figures show what the app itself holds.
class HVQMemoryTracker {
public:
    static std::string_view notificationName() { return HVQMemoryNotification; }
    // The object the reports are posted with.
    static void const* notificationObject();

    static void startProfilingMemory();
    static void stopProfilingMemory();
    static bool isProfiling();
    static void setCachingState(bool enabled);

    // Bytes: the resident size of this process (0 when it can't be read),
    // and the system's free physical memory.
    static float bytesOfMemoryInUse();
    static float bytesOfMemoryAvailable();

    static void timeMemoryReport();
    static void memoryReport();

    static void resetForTesting();
};

// "1.5 kB", "512 B", "-2 kB": binary prefixes up to Y, two fraction digits at most.
std::string unitStringFromBytes(double bytes);
