/*
 * Keeps one process-wide function pointer and forwards each reported call to it.
 */
#include "platform/sdk/CallObserver.h"

#include <atomic>

namespace sdk {

namespace {

    std::atomic<CallObserver>& observerSlot()
    {
        static std::atomic<CallObserver> slot { nullptr };
        return slot;
    }

}

void setCallObserverForTesting(CallObserver observer) { observerSlot().store(observer); }

void notifyCall(std::string_view sdk, std::string_view call, core::Value const& args)
{
    // Loaded once, so the pointer tested is the pointer called.
    if (auto observer = observerSlot().load())
        observer(sdk, call, args);
}

}
