#include "ads/HVQAdSettings.h"

#include <mutex>

namespace {

// Guards current.
std::mutex settingsMutex;
HVQAdSettings::Values current; // guarded by settingsMutex

}

HVQAdSettings::Values HVQAdSettings::values()
{
    std::lock_guard lock(settingsMutex);
    return current;
}

void HVQAdSettings::setValues(Values values)
{
    std::lock_guard lock(settingsMutex);
    current = std::move(values);
}

void HVQAdSettings::resetForTesting() { setValues({}); }
