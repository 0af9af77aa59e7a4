/*
 * Runs a very small HTTP server on a thread of its own to catch a browser redirect. start binds
 * the socket, reads back the port and launches the thread; the loop accepts one client at a time,
 * checks its path and passes the query to the handler. The listener and the thread share State,
 * and a pipe lets stop wake the thread while it waits. The thread must be joined or detached
 * before State goes, since destroying a joinable std::thread ends the process.
 */
#include "platform/sdk/LoopbackRedirect.h"

#include "platform/core/PercentEncoding.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace sdk {

namespace {
    // A browser sends its request line and headers at once; a client that
    // dawdles longer than this, or sends more, is dropped.
    constexpr int requestWaitMilliseconds = 5000;
    constexpr std::size_t maximumRequestBytes = 16 * 1024;

    // Reads errno, so it has to be called right after the failing call, before another one can
    // change it.
    core::Error listenerError(std::string what)
    {
        return core::Error("sdk.LoopbackRedirect", 1, what + ": " + std::strerror(errno));
    }

    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed connection
    // into an error instead of a SIGPIPE that would end the process; on an error the rest of the
    // page is given up.
    void writeAll(int fd, std::string const& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
    }

    void answer(int fd, int status, std::string const& html)
    {
        char const* reason = status == 200 ? "OK" : status == 400 ? "Bad Request" : "Not Found";
        std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason
            + "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close"
              "\r\nContent-Length: "
            + std::to_string(html.size()) + "\r\n\r\n";
        writeAll(fd, head + html);
    }

    // The request target of "GET <target> HTTP/1.x", or empty.
    std::string readTarget(int fd)
    {
        std::string request;
        char buffer[2048];
        // A request can arrive in pieces, so reading goes on until the blank line that ends the
        // headers, or until the size bound.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < maximumRequestBytes) {
            pollfd p { fd, POLLIN, 0 };
            // The wait applies to each piece, not to the whole request. An empty result makes
            // serve answer 400.
            if (::poll(&p, 1, requestWaitMilliseconds) <= 0)
                return {};
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        auto lineEnd = request.find("\r\n");
        if (lineEnd == std::string::npos)
            return {};
        // For "GET /cb?code=1 HTTP/1.1" the first four characters go, the next space is at 10, and
        // "/cb?code=1" is returned. Other methods give an empty target.
        std::string_view line(request.data(), lineEnd);
        if (!line.starts_with("GET "))
            return {};
        line.remove_prefix(4);
        auto space = line.find(' ');
        if (space == std::string_view::npos || !line.substr(space + 1).starts_with("HTTP/1."))
            return {};
        return std::string(line.substr(0, space));
    }
}

// Owned jointly by the listener and the running thread, so the descriptors stay open until both
// have let go.
struct LoopbackRedirectListener::State {
    int listenFD = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::string path;
    Handler handler;
    std::atomic<bool> stopping { false };
    std::thread thread;

    // Also cleans up when start fails halfway: descriptors that were not opened are still -1 and
    // are skipped.
    ~State()
    {
        for (int fd : { listenFD, wakeRead, wakeWrite })
            if (fd >= 0)
                ::close(fd);
    }

    // Once the wait is over nobody may connect: a browser coming late is refused, not left hanging.
    void run()
    {
        loop();
        ::close(listenFD);
        // Keeps the destructor from closing the number again, when it might already belong to
        // another open file.
        listenFD = -1;
    }

    void loop()
    {
        while (!stopping.load()) {
            // Waits without a time limit on both the socket and the wake pipe; the pipe is what
            // lets stop interrupt a wait in which no browser connects.
            pollfd fds[2] = { { listenFD, POLLIN, 0 }, { wakeRead, POLLIN, 0 } };
            int ready = ::poll(fds, 2, -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || (fds[1].revents & POLLIN) || stopping.load())
                return;
            if (!(fds[0].revents & POLLIN))
                continue;
            int client = ::accept4(listenFD, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept, for example a client that has already gone, does not end the wait.
            if (client < 0)
                continue;
            bool done = serve(client);
            ::close(client);
            if (done)
                return;
        }
    }

    // Returns true only when the handler says it is done. A malformed request or another path,
    // such as a browser asking for its icon, is answered and the listener keeps waiting.
    bool serve(int client)
    {
        std::string target = readTarget(client);
        if (target.empty()) {
            answer(client, 400, "<!DOCTYPE html><p>Bad request.</p>");
            return false;
        }
        auto question = target.find('?');
        // Without a "?" question is npos, and substr then takes the whole target as the path.
        std::string requestPath = target.substr(0, question);
        if (requestPath != path) {
            answer(client, 404, "<!DOCTYPE html><p>Not found.</p>");
            return false;
        }
        auto query = core::firstFormValues(
            question == std::string::npos ? std::string_view() : std::string_view(target).substr(question + 1));
        Answer result = handler(query);
        answer(client, result.status, result.html);
        return result.done;
    }
};

core::Result<std::shared_ptr<LoopbackRedirectListener>> LoopbackRedirectListener::start(
    std::string path, Handler handler)
{
    auto state = std::make_shared<State>();
    state->path = path;
    state->handler = std::move(handler);
    state->listenFD = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (state->listenFD < 0)
        return listenerError("socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one; getsockname below reads which it was, for the
    // redirect URI.
    address.sin_port = 0;
    if (::bind(state->listenFD, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return listenerError("bind 127.0.0.1");
    if (::listen(state->listenFD, 8) != 0)
        return listenerError("listen");
    socklen_t length = sizeof address;
    if (::getsockname(state->listenFD, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return listenerError("getsockname");
    int pipeFDs[2];
    if (::pipe2(pipeFDs, O_CLOEXEC) != 0)
        return listenerError("pipe");
    state->wakeRead = pipeFDs[0];
    state->wakeWrite = pipeFDs[1];

    // Uses new because the constructor is private and out of reach for make_shared.
    std::shared_ptr<LoopbackRedirectListener> listener(new LoopbackRedirectListener());
    listener->m_state = state;
    listener->m_port = ntohs(address.sin_port);
    listener->m_path = std::move(path);
    // Started last, when the fields it reads are set. The captured pointer keeps State alive even
    // if the listener goes first.
    state->thread = std::thread([state] { state->run(); });
    return listener;
}

LoopbackRedirectListener::~LoopbackRedirectListener() { stop(); }

std::string LoopbackRedirectListener::redirectURI() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + m_path;
}

// Can be called repeatedly and after the loop has ended by itself; once the thread is joined or
// detached, later calls only set the flag and write a byte.
void LoopbackRedirectListener::stop()
{
    auto state = m_state;
    if (!state)
        return;
    // Set before the byte is written, so that the woken thread finds it true. When called from
    // inside the handler, it ends the loop after the answer is sent.
    state->stopping.store(true);
    char byte = 1;
    while (::write(state->wakeWrite, &byte, 1) < 0 && errno == EINTR) { }
    if (state->thread.joinable()) {
        // The handler may drop the last reference to its own listener.
        if (state->thread.get_id() == std::this_thread::get_id())
            state->thread.detach();
        else
            state->thread.join();
    }
}

}
