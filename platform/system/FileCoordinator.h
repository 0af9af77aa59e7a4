#pragma once

#include "platform/core/Error.h"
#include "platform/core/Result.h"

#include <functional>
#include <memory>
#include <string>

namespace core {
class OperationQueue;
}

namespace sys {

// An object that shows a file and wants to know before another writes it.
// Its calls run on its presentedItemOperationQueue.
class FilePresenter {
public:
    virtual ~FilePresenter() = default;
    virtual std::string presentedItemPath() const = 0;
    virtual std::shared_ptr<core::OperationQueue> presentedItemOperationQueue() const = 0;
    // A writer wants the file: call writer with a reacquirer, which the
    // coordinator runs once the write is done. The default gives way at once.
    virtual void relinquishPresentedItemToWriter(std::function<void(std::function<void()> reacquirer)> writer)
    {
        writer(nullptr);
    }
};

// Coordinated access to a file shared by processes (an app and its
// extensions in one app group): a write holds an exclusive lock (flock) on a
// lock file beside the file, "<file>.coordination", which survives the
// write's rename; a read holds a shared one. Writes and reads of any process
// so never overlap. In this process, the presenters of the file are asked to
// give way before each write and told after it.
class FileCoordinator {
public:
    // The presenter (may be none) is the one doing the access: it is not
    // asked to give way to itself.
    explicit FileCoordinator(std::weak_ptr<FilePresenter> filePresenter = {});

    static void addFilePresenter(std::shared_ptr<FilePresenter> const& presenter);
    static void removeFilePresenter(FilePresenter const* presenter);

    // The accessor runs on the calling thread with the path while the lock is
    // held. When no lock can be taken (a folder nobody may write, say) it is
    // not called and the error comes back.
    core::Result<void> coordinateWritingItemAtPath(
        std::string const& path, std::function<void(std::string const& path)> const& accessor);
    core::Result<void> coordinateReadingItemAtPath(
        std::string const& path, std::function<void(std::string const& path)> const& accessor);

private:
    std::weak_ptr<FilePresenter> m_presenter;
};

}
