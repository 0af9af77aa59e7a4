#pragma once

#include "platform/core/Value.h"

#include <functional>
#include <mutex>

namespace sys {

// The Watch extension's request channel to its parent app, simulated in the
// process: a request dictionary goes, unchanged, to the handler the app set,
// on the main queue; the app's reply comes back to the sender there too.
class WatchChannel {
public:
    using Reply = std::function<void(core::Value const& reply)>;
    using Handler = std::function<void(core::Value const& request, Reply reply)>;

    static WatchChannel& shared();

    // None stops taking requests.
    void setParentApplicationHandler(Handler handler);
    // False, and no reply ever, when no app takes requests.
    bool openParentApplication(core::Value request, Reply reply);

    void resetForTesting();

private:
    std::mutex m_mutex; // guards m_handler
    Handler m_handler;
};

}
