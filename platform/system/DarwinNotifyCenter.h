#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace sys {

// Notifications by name between processes, with no payload: the system-wide
// notify center of the tablet, played over Unix datagram sockets in a folder
// the processes share (an app group's). An observer binds a socket of its
// own under "<folder>/<hash of the name>/"; a post sends one datagram to
// every socket there, dropping the ones nobody listens on any more. Observers
// are called on the main queue. Safe from any thread.
class DarwinNotifyCenter {
public:
    explicit DarwinNotifyCenter(std::string folder);
    ~DarwinNotifyCenter();
    DarwinNotifyCenter(DarwinNotifyCenter const&) = delete;
    DarwinNotifyCenter& operator=(DarwinNotifyCenter const&) = delete;

    // Ends the observation when destroyed.
    class Observation {
    public:
        ~Observation();
        Observation(Observation const&) = delete;
        Observation& operator=(Observation const&) = delete;

    private:
        friend class DarwinNotifyCenter;
        Observation(DarwinNotifyCenter& center, int fd)
            : m_center(center)
            , m_fd(fd)
        {
        }
        DarwinNotifyCenter& m_center;
        int m_fd;
    };

    core::Result<std::unique_ptr<Observation>> addObserver(std::string_view name, std::function<void()> callback);
    // The number of observers reached.
    core::Result<std::size_t> postNotification(std::string_view name);

    std::string const& folder() const { return m_folder; }

private:
    std::string folderForName(std::string_view name) const;
    void removeObserver(int fd);
    void listen();

    std::string m_folder;
    int m_wake = -1; // an eventfd: the listener looks at the observers again
    std::thread m_listener;
    // The observers' sockets and callbacks, and whether the listener is to
    // stop; guarded by m_mutex.
    std::mutex m_mutex;
    struct Entry {
        std::string path;
        std::function<void()> callback;
    };
    std::map<int, Entry> m_observers;
    bool m_stopping = false;
};

}
