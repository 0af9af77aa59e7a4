#pragma once

#include "platform/core/Result.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace sdk {

// Where the system browser hands a sign-in back to the app (RFC 8252 7.3):
// a listener on 127.0.0.1, on a port the system picks, for one path. Each
// GET there goes to the handler (on the listener's own thread) with its
// decoded query; the handler answers the page the browser shows and
// whether the wait is over. Anything else gets a 404. Stops when the
// handler says so, on stop(), or when it goes.
class LoopbackRedirectListener {
public:
    struct Answer {
        int status = 200;
        std::string html;
        bool done = false;
    };
    using Handler = std::function<Answer(std::map<std::string, std::string> const& query)>;

    static core::Result<std::shared_ptr<LoopbackRedirectListener>> start(std::string path, Handler);
    ~LoopbackRedirectListener();
    LoopbackRedirectListener(LoopbackRedirectListener const&) = delete;
    LoopbackRedirectListener& operator=(LoopbackRedirectListener const&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port><path>"
    std::string redirectURI() const;
    void stop();

    struct State;

private:
    LoopbackRedirectListener() = default;
    std::shared_ptr<State> m_state;
    int m_port = 0;
    std::string m_path;
};

}
