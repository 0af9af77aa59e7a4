/*
 * Keeps one process-wide table of service functions behind a mutex and hands out copies of it.
 * install() edits the table under the lock, while current() copies it, releases the lock, lets the
 * test fallback fill the copy, then puts a neutral function in each slot still empty. No slot of
 * the copy that current() returns is empty, so callers need no check before calling one.
 */
#include "app/HVQAppServices.h"

#include <atomic>
#include <mutex>
#include <type_traits>

namespace {

std::mutex& servicesMutex()
{
    // Guards the installed services table.
    static std::mutex mutex;
    return mutex;
}

HVQAppServices& installedServices()
{
    static HVQAppServices services;
    return services;
}

using FallbackFill = void (*)(HVQAppServices&);

std::atomic<FallbackFill>& fallbackFill()
{
    static std::atomic<FallbackFill> fill { nullptr };
    return fill;
}

// Does nothing and gives the answer type's empty value.
template<typename R, typename... Args> void fillNeutral(std::function<R(Args...)>& slot)
{
    if (!slot)
        slot = [](Args...) -> R {
            if constexpr (!std::is_void_v<R>)
                return R();
        };
}

}

HVQAppServices HVQAppServices::current()
{
    HVQAppServices copy;
    {
        std::lock_guard lock(servicesMutex());
        copy = installedServices();
    }
    if (auto fill = fallbackFill().load())
        fill(copy);
    copy.forEachSlot([](char const*, auto& slot, HVQSlotUse) { fillNeutral(slot); });
    return copy;
}

HVQAppServices HVQAppServices::installedForTesting()
{
    std::lock_guard lock(servicesMutex());
    return installedServices();
}

void HVQAppServices::setFallbacksForTesting(void (*fill)(HVQAppServices&)) { fallbackFill().store(fill); }

// The lock is held while change runs and std::mutex is not recursive, so change must not call
// current() or install().
void HVQAppServices::install(std::function<void(HVQAppServices&)> const& change)
{
    std::lock_guard lock(servicesMutex());
    change(installedServices());
}

void HVQAppServices::resetForTesting()
{
    std::lock_guard lock(servicesMutex());
    installedServices() = HVQAppServices();
}
