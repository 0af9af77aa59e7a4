/*
 * Serializes access to a file between processes with flock, and between the presenters of this
 * process by asking them to give way. A write collects the other presenters of the path, waits
 * until each has answered, runs the accessor under an exclusive lock and then runs the
 * reacquirers. A read takes only the shared lock and asks no presenter.
 */
#include "platform/system/FileCoordinator.h"

#include "platform/core/OperationQueue.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sys {

namespace {

    // The presenters registered in this process; guarded by presentersMutex.
    std::mutex presentersMutex;
    // Weak entries: registering does not keep a presenter alive, and expired ones are skipped by
    // writers and dropped at the next removal.
    std::vector<std::weak_ptr<FilePresenter>>& presenters()
    {
        static std::vector<std::weak_ptr<FilePresenter>> list;
        return list;
    }

    core::Error coordinationError(std::string const& path, int posix)
    {
        return core::Error("NSCocoaErrorDomain", 256, "The file “" + path + "” could not be coordinated.", {},
            std::make_shared<core::Error const>("NSPOSIXErrorDomain", posix, std::strerror(posix)));
    }

    // An flock held for the life of the object.
    class Lock {
    public:
        Lock(std::string const& path, int operation)
        {
            std::string lockPath = path + ".coordination";
            m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            // flock works on a read-only descriptor too, so a lock file that exists but may not be
            // written still serves. This second open creates nothing, so without the file it fails
            // and its errno is reported.
            if (m_fd < 0 && (errno == EACCES || errno == EROFS))
                m_fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (m_fd < 0) {
                m_errno = errno;
                return;
            }
            // Blocks until the lock is granted. Each Lock opens the file anew, so two in one
            // process exclude each other as well: an accessor that coordinates a write of the same
            // path would wait forever.
            while (::flock(m_fd, operation) != 0) {
                if (errno != EINTR) {
                    m_errno = errno;
                    ::close(m_fd);
                    m_fd = -1;
                    return;
                }
            }
        }
        ~Lock()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        Lock(Lock const&) = delete;
        Lock& operator=(Lock const&) = delete;
        bool held() const { return m_fd >= 0; }
        int error() const { return m_errno; }

    private:
        int m_fd = -1;
        int m_errno = 0;
    };

}

FileCoordinator::FileCoordinator(std::weak_ptr<FilePresenter> filePresenter)
    : m_presenter(std::move(filePresenter))
{
}

void FileCoordinator::addFilePresenter(std::shared_ptr<FilePresenter> const& presenter)
{
    std::lock_guard lock(presentersMutex);
    presenters().push_back(presenter);
}

void FileCoordinator::removeFilePresenter(FilePresenter const* presenter)
{
    std::lock_guard lock(presentersMutex);
    std::erase_if(presenters(), [presenter](auto const& weak) {
        auto shared = weak.lock();
        return !shared || shared.get() == presenter;
    });
}

core::Result<void> FileCoordinator::coordinateWritingItemAtPath(
    std::string const& path, std::function<void(std::string const& path)> const& accessor)
{
    // The other presenters of the file give way first, each on its own queue.
    std::vector<std::shared_ptr<FilePresenter>> others;
    {
        // presentedItemPath() is called with this mutex held, so it must not add or remove
        // presenters. Paths are compared as plain strings: "/a/b" and "/a/./b" do not match.
        std::lock_guard lock(presentersMutex);
        auto self = m_presenter.lock();
        for (auto const& weak : presenters())
            if (auto presenter = weak.lock(); presenter && presenter != self && presenter->presentedItemPath() == path)
                others.push_back(presenter);
    }
    struct Relinquished {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t pending = 0;
        std::vector<std::pair<std::shared_ptr<core::OperationQueue>, std::function<void()>>> reacquirers;
    };
    auto state = std::make_shared<Relinquished>();
    // Set in full before anyone is asked; counting up in the loop could let an early answer bring
    // it to zero while others are still to be asked.
    state->pending = others.size();
    for (auto const& presenter : others) {
        auto queue = presenter->presentedItemOperationQueue();
        auto ask = [presenter, queue, state] {
            // Each presenter must call the writer exactly once, with or without a reacquirer: the
            // count falls by one per call, and the wait below has no time-out.
            presenter->relinquishPresentedItemToWriter([queue, state](std::function<void()> reacquirer) {
                std::lock_guard lock(state->mutex);
                if (reacquirer)
                    state->reacquirers.emplace_back(queue, std::move(reacquirer));
                --state->pending;
                state->changed.notify_all();
            });
        };
        if (queue)
            queue->addOperation(ask);
        else
            ask();
    }
    {
        // The calling thread blocks here, so it must not be one that a presenter's queue needs to
        // run its ask.
        std::unique_lock lock(state->mutex);
        state->changed.wait(lock, [&] { return state->pending == 0; });
    }
    core::Result<void> result;
    {
        // This scope ends the lock before the reacquirers run, so they can coordinate a read of
        // the file themselves.
        Lock lock(path, LOCK_EX);
        if (lock.held())
            accessor(path);
        else
            result = coordinationError(path, lock.error());
    }
    // Runs even when the lock failed, since the presenters have already given way.
    for (auto& [queue, reacquirer] : state->reacquirers) {
        if (queue)
            queue->addOperation(std::move(reacquirer));
        else
            reacquirer();
    }
    return result;
}

core::Result<void> FileCoordinator::coordinateReadingItemAtPath(
    std::string const& path, std::function<void(std::string const& path)> const& accessor)
{
    Lock lock(path, LOCK_SH);
    if (!lock.held())
        return coordinationError(path, lock.error());
    accessor(path);
    return {};
}

}
