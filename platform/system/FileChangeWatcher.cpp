/*
 * Watches the folder of one file with inotify and queues the callback on the main queue when an
 * event carries the file's name. A thread waits on the inotify descriptor and on an eventfd, which
 * the destructor writes to end it.
 */
#include "platform/system/FileChangeWatcher.h"

#include "platform/core/DispatchQueue.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace sys {

core::Result<std::unique_ptr<FileChangeWatcher>> FileChangeWatcher::watch(
    std::string path, std::function<void()> changed)
{
    std::filesystem::path file(path);
    int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify < 0)
        return core::Error("NSPOSIXErrorDomain", errno, std::strerror(errno));
    // Writes in place end in IN_CLOSE_WRITE and renames onto the name in IN_MOVED_TO. A watch on
    // the file itself would stay with the old inode after a rename.
    if (::inotify_add_watch(inotify, file.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        int error = errno;
        ::close(inotify);
        return core::Error("NSPOSIXErrorDomain", error,
            "The folder " + file.parent_path().string() + " cannot be watched: " + std::strerror(error));
    }
    int stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop < 0) {
        int error = errno;
        ::close(inotify);
        return core::Error("NSPOSIXErrorDomain", error, std::strerror(error));
    }
    return std::unique_ptr<FileChangeWatcher>(
        new FileChangeWatcher(inotify, stop, file.filename().string(), std::move(changed)));
}

// m_thread is the last member declared, so the fields run() reads are set before the thread
// starts.
FileChangeWatcher::FileChangeWatcher(int inotify, int stop, std::string name, std::function<void()> changed)
    : m_inotify(inotify)
    , m_stop(stop)
    , m_name(std::move(name))
    , m_changed(std::move(changed))
    , m_thread([this] { run(); })
{
}

FileChangeWatcher::~FileChangeWatcher()
{
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_stop, &one, sizeof one);
    // The thread still polls both descriptors, so they are closed only after it has ended.
    m_thread.join();
    ::close(m_inotify);
    ::close(m_stop);
}

void FileChangeWatcher::run()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd fds[2] = { { m_inotify, POLLIN, 0 }, { m_stop, POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents & POLLIN)
            return;
        bool matched = false;
        // Reads until the queue is empty, so a burst of events for the file gives one callback.
        for (ssize_t length; (length = ::read(m_inotify, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + length;) {
                auto const* event = reinterpret_cast<inotify_event const*>(at);
                if (event->len > 0 && m_name == event->name)
                    matched = true;
                // Records vary in size: len counts the name with its zero padding, and is 0 when
                // there is no name.
                at += sizeof(inotify_event) + event->len;
            }
        }
        if (matched && m_changed)
            core::DispatchQueue::main().async(m_changed);
    }
}

}
