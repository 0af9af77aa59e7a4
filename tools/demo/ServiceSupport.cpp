/*
 * Carries a demo server through its life around its own routes: naming its database file, binding
 * to loopback, starting the accept loop, and answering when a handler throws or is meant to break
 * off. bindToLoopback comes before startAcceptLoop, because the loop listens on the socket already
 * bound.
 */
#include "demo/ServiceSupport.h"

#include "platform/core/Log.h"

#include <httplib.h>
#include <sys/socket.h>

#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>

namespace demo {

std::string databaseFileIn(std::string const& folder, std::string_view file)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/" + std::string(file);
}

void serveOrAnswer500(
    httplib::Response& res, std::string_view who, std::string_view errorBody, std::function<void()> const& serve)
{
    try {
        serve();
    } catch (std::exception const& e) {
        core::log::error("{}: {}", who, e.what());
        res.status = 500;
        res.set_content(std::string(errorBody), "application/json");
    }
}

void setCutShortContent(httplib::Response& res, std::string body, std::string const& contentType)
{
    auto shared = std::make_shared<std::string>(std::move(body));
    // A 100-byte body is announced as 264 bytes. The first call writes it whole; the next finds
    // the offset at its end and returns false, which makes httplib give up the response.
    res.set_content_provider(
        shared->size() * 2 + 64, contentType, [shared](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset < shared->size())
                sink.write(shared->data() + offset, shared->size() - offset);
            return offset < shared->size();
        });
}

int bindToLoopback(httplib::Server& server, int port)
{
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    return port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
}

std::thread startAcceptLoop(httplib::Server& server)
{
    // This httplib (0.11) has no ready hook, but its accept loop makes its
    // task queue on its own thread right after marking itself running: the
    // factory's call is the moment to wait for. A loop that ends without
    // making one releases the wait too.
    struct Started {
        std::once_flag once;
        std::promise<void> promise;
        void signal()
        {
            std::call_once(once, [this] { promise.set_value(); });
        }
    };
    // Shared, because the factory stored in the server keeps using it after this function returns.
    auto started = std::make_shared<Started>();
    auto running = started->promise.get_future();
    server.new_task_queue = [makeQueue = server.new_task_queue, started] {
        auto* queue = makeQueue();
        started->signal();
        return queue;
    };
    std::thread thread([&server, started] {
        server.listen_after_bind();
        // Often the second signal; call_once absorbs it, where a second set_value would throw.
        started->signal();
    });
    running.wait();
    return thread;
}

}
