/*
 * Logs the caller's name and aborts the process when called off the main thread.
 */
#include "platform/ui/MainThread.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

#include <cstdlib>

namespace ui {

void checkMainThread(char const* where)
{
    if (core::isMainThread())
        return;
    core::log::error("ui: {} called off the main thread", where);
    std::abort();
}

}
