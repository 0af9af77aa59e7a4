/*
 * Decides where the app keeps its data, creates the standard folders there and hands out their
 * paths, with application groups in a sibling folder. The home is resolved on the first request
 * and cached, so later changes to the environment have no effect until a test setter clears it. A
 * separate step takes an exclusive lock on the home and checks that it can be written. All of this
 * shares one state under a mutex that is not recursive, so methods fetch the home before they lock
 * it themselves.
 */
#include "platform/core/Container.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include <fmt/format.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

    constexpr std::string_view groupsSuffix = "-groups";

    struct State {
        std::mutex mutex;
        std::string home; // resolved, empty until first asked
        std::string testHome; // set by tests, wins over the environment
        bool groupsAvailable = true;
        // Group paths whose folders were already requested, so that they are made once per home
        // setting.
        std::set<std::string> preparedGroups;
        // The locked home and its lock's descriptor, kept open until exit.
        std::string lockedHome;
        // -1 while no lock is held.
        int lockDescriptor = -1;
    };

    State& state()
    {
        static State instance;
        return instance;
    }

    std::string environment(char const* name)
    {
        char const* value = std::getenv(name);
        return value ? std::string(value) : std::string();
    }

    // The first usable source wins: HVQ_HOME as it stands, then an absolute XDG_DATA_HOME, then
    // HOME, the password database and finally /tmp. With only HOME=/home/u set, the result is
    // /home/u/.local/share/hovaquin.
    std::string resolveHome()
    {
        if (auto fromEnvironment = environment("HVQ_HOME"); !fromEnvironment.empty())
            return fromEnvironment;
        if (auto data = environment("XDG_DATA_HOME"); !data.empty() && data.front() == '/')
            return joinPath(data, "hovaquin");
        std::string user = environment("HOME");
        if (user.empty()) {
            if (passwd const* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
                user = entry->pw_dir;
        }
        if (user.empty())
            user = "/tmp";
        return joinPath(user, ".local/share/hovaquin");
    }

    // Both callers hold the state's mutex, so nothing called from here may ask Container for a
    // path. A folder that cannot be made is logged and the rest are still tried; callers are not
    // told.
    void makeFolders(std::string const& home)
    {
        auto& files = FileManager::defaultManager();
        for (char const* folder :
            { "Documents", "Library/Caches", "Library/Application Support", "Library/Preferences", "tmp" }) {
            auto made = files.createDirectory(joinPath(home, folder), true);
            if (!made)
                log::warning(
                    "container: cannot create {}: {}", joinPath(home, folder), made.error().localizedDescription());
        }
    }

    std::string currentHome()
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (s.home.empty()) {
            s.home = s.testHome.empty() ? resolveHome() : s.testHome;
            // Trailing slashes must go because the groups suffix is appended to this string:
            // "/data/app/" becomes "/data/app" and yields "/data/app-groups", not a folder inside
            // the home. A lone "/" is kept.
            while (s.home.size() > 1 && s.home.back() == '/')
                s.home.pop_back();
            makeFolders(s.home);
        }
        return s.home;
    }

    // The identifier becomes a single path component. Refusing a leading dot rules out "." and
    // "..", a slash would reach into another folder, and a NUL would cut the path short in system
    // calls.
    bool isUsableFolderName(std::string_view name)
    {
        if (name.empty() || name.size() > 255 || name.front() == '.')
            return false;
        for (char c : name) {
            if (c == '/' || c == '\0')
                return false;
        }
        return true;
    }

}

std::string Container::home() { return currentHome(); }
std::string Container::documentsPath() { return joinPath(currentHome(), "Documents"); }
std::string Container::libraryPath() { return joinPath(currentHome(), "Library"); }
std::string Container::cachesPath() { return joinPath(currentHome(), "Library/Caches"); }
std::string Container::applicationSupportPath() { return joinPath(currentHome(), "Library/Application Support"); }
std::string Container::preferencesPath() { return joinPath(currentHome(), "Library/Preferences"); }
std::string Container::temporaryPath() { return joinPath(currentHome(), "tmp"); }

std::optional<std::string> Container::applicationGroupPath(std::string_view groupIdentifier)
{
    if (!isUsableFolderName(groupIdentifier))
        return std::nullopt;
    // Must run before the lock below, since currentHome takes the same mutex.
    std::string home = currentHome();
    std::string path = joinPath(home + std::string(groupsSuffix), groupIdentifier);
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.groupsAvailable)
        return std::nullopt;
    if (!s.preparedGroups.contains(path)) {
        // A group container has the same Library folders as the app's.
        makeFolders(path);
        s.preparedGroups.insert(path);
    }
    return path;
}

std::string Container::applicationGroupsFolder() { return currentHome() + std::string(groupsSuffix); }

namespace {

    // A nonzero posix code is attached as an underlying error in the POSIX domain; with 0 there is
    // none.
    Error containerError(ContainerErrorCode code, std::string message, int posix = 0)
    {
        std::shared_ptr<Error const> underlying;
        if (posix != 0)
            underlying = std::make_shared<Error const>(std::string(POSIXErrorDomain), posix, std::strerror(posix));
        return Error(std::string(Container::errorDomain), code, std::move(message), {}, std::move(underlying));
    }

    Error notWritable(std::string const& home, std::string const& what, int posix)
    {
        return containerError(ContainerErrorNotWritable,
            fmt::format("The container {} cannot be written ({}: {})", home, what, std::strerror(posix)), posix);
    }

    // A lock file that is no regular file, or one this user cannot open, is
    // kept aside under a new name for a look later; the caller makes a new one.
    Result<void> moveLockAside(std::string const& home, std::string const& path, std::string_view why)
    {
        // The time and process id make the new name distinct, and RENAME_NOREPLACE makes the
        // rename fail rather than overwrite a file kept earlier. Renaming acts on a symbolic link
        // itself, not on its target.
        std::string aside = fmt::format("{}.damaged-{}-{}", path, static_cast<long long>(::time(nullptr)), ::getpid());
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
            // Saved at once, because later calls may overwrite errno.
            int code = errno;
            if (code == ENOENT)
                return {}; // gone meanwhile
            return notWritable(home, "the damaged lock file could not be moved aside", code);
        }
        log::warning("container: the lock file {} {}; moved it aside as {}", path, why, aside);
        return {};
    }

    // The lock file's descriptor, made anew when what is there is damaged.
    Result<int> openLockFile(std::string const& home, std::string const& path)
    {
        for (int attempt = 0;; ++attempt) {
            // The first two passes may repair and retry; the third returns a result or an error,
            // so the loop ends even if something keeps putting a bad file back.
            bool last = attempt >= 2;
            struct stat status { };
            // lstat looks at a symbolic link itself instead of following it. A missing file falls
            // through to the open, which creates it.
            if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
                if (last)
                    return notWritable(home, "the lock file keeps coming back damaged", EEXIST);
                if (auto moved = moveLockAside(home, path,
                        S_ISDIR(status.st_mode)       ? "is a folder"
                            : S_ISLNK(status.st_mode) ? "is a symbolic link"
                                                      : "is no regular file");
                    !moved)
                    return moved.error();
                continue;
            }
            // O_NONBLOCK: a FIFO put there meanwhile must not hang the open.
            int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
            if (fd < 0) {
                int code = errno;
                // Errors that can come from the file itself: no permission, a symbolic link
                // refused by O_NOFOLLOW, a folder, or a special file such as a socket.
                bool damaged = code == EACCES || code == EPERM || code == ELOOP || code == EISDIR || code == ENXIO;
                // Only a file that is there can be moved aside; with none, the
                // folder itself refuses the new one.
                if (damaged && !last && ::lstat(path.c_str(), &status) == 0) {
                    if (auto moved = moveLockAside(home, path, "cannot be opened"); !moved)
                        return moved.error();
                    continue;
                }
                return notWritable(home, "the lock file could not be made", code);
            }
            // Checks the file that was really opened, as the path may have changed since the
            // lstat. On a retry, the next pass sees the odd file and moves it aside.
            if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
                ::close(fd);
                if (last)
                    return notWritable(home, "the lock file keeps coming back damaged", EEXIST);
                continue;
            }
            return fd;
        }
    }

    // Whether a file can be made and removed in the home: a read-only mount
    // or an immutable folder can still hold an old lock file that opens.
    Result<void> probeWrite(std::string const& home)
    {
        // mkstemp replaces the X's in this very buffer, so afterwards it holds the name to unlink.
        std::string probe = joinPath(home, ".container-write-check-XXXXXX");
        int fd = ::mkstemp(probe.data());
        if (fd < 0)
            return notWritable(home, "no file can be made in it", errno);
        ::close(fd);
        ::unlink(probe.c_str());
        return {};
    }

}

// Holds the state's mutex throughout, so two threads cannot lock at once. The lock lasts as long
// as its descriptor stays open, and the lock file is left in place afterwards.
Result<void> Container::lockHomeExclusively()
{
    std::string home = currentHome();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // A repeated call for the same home must stop here: opening the file again would run into this
    // process's own lock.
    if (s.lockDescriptor >= 0 && s.lockedHome == home)
        return {};
    std::string path = joinPath(home, ".container-lock");
    auto opened = openLockFile(home, path);
    if (!opened)
        return opened.error();
    int fd = opened.value();
    // flock locks belong to the open file, so a second open in this very
    // process is refused as well: nothing else shares the home.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int code = errno;
        ::close(fd);
        // EWOULDBLOCK means that another open file holds the lock; other codes mean that locking
        // itself failed, and they are passed on with the error.
        if (code == EWOULDBLOCK)
            return containerError(
                ContainerErrorHeldByAnotherProcess, "Another copy of the app is using the container " + home);
        return containerError(ContainerErrorNotLockable,
            fmt::format("The container {} could not be locked: {}", home, std::strerror(code)), code);
    }
    // Probed only once the lock is held. On failure, closing the descriptor gives the lock up
    // again.
    if (auto written = probeWrite(home); !written) {
        ::close(fd);
        return written.error();
    }
    // The lock on a previous home is dropped only now that the new one is complete, so a failure
    // above leaves the old lock in force.
    if (s.lockDescriptor >= 0)
        ::close(s.lockDescriptor);
    s.lockDescriptor = fd;
    s.lockedHome = home;
    return {};
}

// Clearing the cached home makes the next path request resolve it again and create its folders. A
// lock already held stays on the old home until lockHomeExclusively succeeds for the new one.
void Container::setHomeForTesting(std::string home)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.testHome = std::move(home);
    s.home.clear();
    s.preparedGroups.clear();
}

void Container::setApplicationGroupsAvailableForTesting(bool available)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.groupsAvailable = available;
}

void Container::resetForTesting()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.testHome.clear();
    s.home.clear();
    s.groupsAvailable = true;
    // Closing the descriptor releases the lock, so the same home can be locked afresh.
    if (s.lockDescriptor >= 0)
        ::close(s.lockDescriptor);
    s.lockDescriptor = -1;
    s.lockedHome.clear();
    s.preparedGroups.clear();
}

}
