#pragma once

// A real HTTP server of the test's own on 127.0.0.1, on a free port, for the
// length of one test.

#include "platform/core/RunLoop.h"
#include "platform/core/URL.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace nettest {

class LoopbackServer {
public:
    LoopbackServer()
    {
        // One request per connection: a kept-alive connection would hold the
        // server's stop() for its whole keep-alive time.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~LoopbackServer() { stop(); }

    void stop()
    {
        if (!thread.joinable())
            return;
        // stop() only ends a loop that has begun.
        while (!server.is_running())
            std::this_thread::yield();
        server.stop();
        thread.join();
    }

    std::string url(std::string const& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    core::URL makeURL(std::string const& path) const { return *core::URL::parse(url(path)); }

    httplib::Server server;
    int port { 0 };

private:
    std::thread thread;
};

// A gate a server handler waits at until the test opens it.
class Gate {
public:
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        // A test may poll waiting() from the main run loop, which nothing
        // else wakes while the handler is held. Woken outside the lock, so
        // the two locks are never held together.
        lock.unlock();
        core::RunLoop::main().wake();
        lock.lock();
        m_changed.wait(lock, [&] { return m_open; });
    }
    // For the test thread: until count handlers wait here.
    void waitForWaiters(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_waiting >= count; });
    }
    int waiting()
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open { false };
    int m_waiting { 0 };
};

}
