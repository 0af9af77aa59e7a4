/*
 * Carries a request to the app's handler and the answer back, each as a block of its own on the
 * main queue, so a caller gets no answer before openParentApplication() has queued its request.
 */
#include "platform/system/WatchChannel.h"

#include "platform/core/DispatchQueue.h"

#include <memory>

namespace sys {

WatchChannel& WatchChannel::shared()
{
    static WatchChannel channel;
    return channel;
}

void WatchChannel::setParentApplicationHandler(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

bool WatchChannel::openParentApplication(core::Value request, Reply reply)
{
    // Copied under the lock and called outside it, so a handler may set another; one replaced
    // later still gets this request.
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_handler;
    }
    if (!handler)
        return false;
    core::DispatchQueue::main().async([handler, request = std::move(request), reply = std::move(reply)] {
        // The app may answer at once or later, from any thread.
        handler(request, [reply](core::Value const& answer) {
            if (reply)
                core::DispatchQueue::main().async([reply, answer] { reply(answer); });
        });
    });
    return true;
}

void WatchChannel::resetForTesting() { setParentApplicationHandler(nullptr); }

}
