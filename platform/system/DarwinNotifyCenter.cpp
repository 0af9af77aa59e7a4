/*
 * Delivers notifications by name through datagram sockets: an observer binds a socket file in a
 * directory derived from the name, and a post sends to the socket files it finds there. One
 * thread, started by the first observer, polls the sockets and queues the callbacks on the main
 * queue. It shares m_observers with the callers under m_mutex, and a write to the eventfd m_wake
 * makes it rebuild its poll set. An Observation refers back to its center, so it must be destroyed
 * first.
 */
#include "platform/system/DarwinNotifyCenter.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace sys {

namespace {

    constexpr std::string_view errorDomain = "com.hovaquin.notify";

    core::Error notifyError(std::string message, int posix = 0)
    {
        std::shared_ptr<core::Error const> underlying;
        if (posix)
            underlying = std::make_shared<core::Error const>("NSPOSIXErrorDomain", posix, std::strerror(posix));
        return core::Error(std::string(errorDomain), 1, std::move(message), {}, std::move(underlying));
    }

    // The result names a directory, so processes sharing the folder must compute the same number
    // for a name; changing a constant cuts them off from each other. The unsigned char keeps bytes
    // above 0x7f from being sign-extended.
    std::uint64_t fnv1a(std::string_view text)
    {
        std::uint64_t hash = 1469598103934665603ull;
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        return hash;
    }

    bool socketAddress(std::string const& path, sockaddr_un& address)
    {
        std::memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        // The terminating zero must fit too: with Linux's 108-byte sun_path, a path of 107 bytes
        // passes and one of 108 is refused.
        if (path.size() >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        return true;
    }

}

DarwinNotifyCenter::DarwinNotifyCenter(std::string folder)
    : m_folder(std::move(folder))
{
}

DarwinNotifyCenter::~DarwinNotifyCenter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_wake >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(m_wake, &one, sizeof one);
    }
    if (m_listener.joinable())
        m_listener.join();
    // Taken again only after the join: listen() locks this mutex on each pass, so joining while
    // holding it could deadlock.
    std::lock_guard lock(m_mutex);
    for (auto const& [fd, entry] : m_observers) {
        ::close(fd);
        ::unlink(entry.path.c_str());
    }
    m_observers.clear();
    if (m_wake >= 0)
        ::close(m_wake);
}

std::string DarwinNotifyCenter::folderForName(std::string_view name) const
{
    return fmt::format("{}/{:016x}", m_folder, fnv1a(name));
}

core::Result<std::unique_ptr<DarwinNotifyCenter::Observation>> DarwinNotifyCenter::addObserver(
    std::string_view name, std::function<void()> callback)
{
    std::string folder = folderForName(name);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return notifyError("The notification folder " + folder + " cannot be made.", error.value());
    // Shared by all centers of the process, so two of them on the same folder never pick the same
    // socket path.
    static std::atomic<std::uint64_t> counter { 0 };
    std::string path = fmt::format("{}/{}-{}", folder, ::getpid(), ++counter);
    sockaddr_un address;
    if (!socketAddress(path, address))
        return notifyError("The notification socket's path is too long: " + path);
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return notifyError("No socket for the notification.", errno);
    ::unlink(path.c_str());
    // bind fails on a path that exists, so the unlink before it clears a file left by an ended
    // process that had the same pid.
    if (::bind(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) != 0) {
        int bindError = errno;
        ::close(fd);
        return notifyError("The notification socket " + path + " cannot be bound.", bindError);
    }
    {
        std::lock_guard lock(m_mutex);
        // The eventfd and the entry are in place before the thread starts, and the thread's first
        // pass waits for this lock.
        if (m_wake < 0)
            m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        m_observers[fd] = Entry { path, std::move(callback) };
        if (!m_listener.joinable())
            m_listener = std::thread([this] { listen(); });
    }
    // A listener already blocked in poll does not know the new socket; this wakes it to build its
    // set again.
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wake, &one, sizeof one);
    return std::unique_ptr<Observation>(new Observation(*this, fd));
}

DarwinNotifyCenter::Observation::~Observation() { m_center.removeObserver(m_fd); }

void DarwinNotifyCenter::removeObserver(int fd)
{
    {
        // Erasing before the close matters: once closed, the number may be given to a new
        // observer's socket, whose entry must not be the one erased.
        std::lock_guard lock(m_mutex);
        auto found = m_observers.find(fd);
        if (found == m_observers.end())
            return;
        ::unlink(found->second.path.c_str());
        m_observers.erase(found);
    }
    // The listener drops the descriptor from its poll before it is closed.
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wake, &one, sizeof one);
    ::close(fd);
}

core::Result<std::size_t> DarwinNotifyCenter::postNotification(std::string_view name)
{
    std::string folder = folderForName(name);
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return std::size_t(0); // nobody ever observed it
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return notifyError("No socket to post the notification.", errno);
    std::size_t reached = 0;
    std::string message(name);
    for (auto const& entry : entries) {
        sockaddr_un address;
        std::string path = entry.path().string();
        if (!socketAddress(path, address))
            continue;
        // The poster's own observers are reached like the others. A full receive queue gives
        // EAGAIN on this non-blocking socket: that observer is not counted, but its file stays.
        if (::sendto(fd, message.data(), message.size(), 0, reinterpret_cast<sockaddr const*>(&address), sizeof address)
            >= 0) {
            ++reached;
        } else if (errno == ECONNREFUSED || errno == ENOTSOCK) {
            // Its process ended without taking it away.
            ::unlink(path.c_str());
        }
    }
    ::close(fd);
    return reached;
}

void DarwinNotifyCenter::listen()
{
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            fds.push_back({ m_wake, POLLIN, 0 });
            for (auto const& [fd, entry] : m_observers)
                fds.push_back({ fd, POLLIN, 0 });
        }
        // After EINTR the revents are still the zeros set above, so the pass does nothing and the
        // loop polls again.
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN) {
            std::uint64_t count;
            // One read resets the eventfd's count to zero, so several wakes cost one pass.
            // Datagrams that arrived meanwhile stay queued and show up in the next poll.
            [[maybe_unused]] auto drained = ::read(m_wake, &count, sizeof count);
            continue; // the set may have changed: poll again with the new one
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            std::function<void()> callback;
            {
                // The observer may have been removed since the poll. While the lock is held its
                // entry cannot be erased, and so its descriptor is not closed during the drain.
                std::lock_guard lock(m_mutex);
                auto found = m_observers.find(fds[i].fd);
                if (found == m_observers.end())
                    continue;
                char buffer[256];
                // What the datagrams hold is ignored: three posts waiting here lead to one
                // callback. The socket is non-blocking, so the drain ends instead of waiting with
                // the lock held.
                while (::recv(fds[i].fd, buffer, sizeof buffer, 0) > 0) { }
                callback = found->second.callback;
            }
            // The callback is a copy and is queued without the lock, so it may still run after its
            // observer is removed.
            if (callback)
                core::DispatchQueue::main().async(callback);
        }
    }
}

}
