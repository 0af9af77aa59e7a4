/*
 * Reads, replaces, lists and removes files through POSIX calls and std::filesystem, turning
 * failures into Cocoa-domain errors whose underlying error carries the errno. A replacement is
 * written to a temporary file beside the target, given its mode, flushed, closed and renamed, in
 * that order, and then the folder is flushed. Removing leftover temporaries builds on the
 * recursive listing, which in turn calls the one-folder listing for each folder it meets. The
 * manager object has no fields; the test hook is shared between threads and sits behind a mutex.
 */
#include "platform/core/FileManager.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

    std::mutex hookMutex;
    AtomicWriteHook atomicWriteHook;

    bool passesHook(AtomicWriteStage stage, std::string const& temporaryPath)
    {
        // The hook is copied under the lock and called after its release, so a hook may itself
        // call the setter without deadlock.
        AtomicWriteHook hook;
        {
            std::lock_guard lock(hookMutex);
            hook = atomicWriteHook;
        }
        return !hook || hook(stage, temporaryPath);
    }

    Error posixError(int code) { return Error(std::string(POSIXErrorDomain), code, std::strerror(code)); }

    Error readError(std::string const& path, int code)
    {
        // ENOTDIR counts as a missing file: when "/a" is a regular file, "/a/b" names nothing.
        std::int64_t cocoa = code == ENOENT || code == ENOTDIR ? FileReadNoSuchFileError
            : code == EACCES || code == EPERM                  ? FileReadNoPermissionError
                                                               : FileReadUnknownError;
        return Error(std::string(CocoaErrorDomain), cocoa,
            fmt::format("The file \u201c{}\u201d couldn\u2019t be read: {}.", path, std::strerror(code)),
            Value::dictionary({ { "NSFilePath", path } }))
            .withUnderlying(posixError(code));
    }

    Error writeError(std::string const& path, int code)
    {
        // A read-only filesystem (EROFS) is grouped with the permission errors and a used-up quota
        // (EDQUOT) with a full disk; codes not listed, such as EISDIR, become the unknown error.
        std::int64_t cocoa = code == ENOENT || code == ENOTDIR ? FileNoSuchFileError
            : code == EACCES || code == EPERM || code == EROFS ? FileWriteNoPermissionError
            : code == ENOSPC || code == EDQUOT                 ? FileWriteOutOfSpaceError
            : code == EEXIST                                   ? FileWriteFileExistsError
                                                               : FileWriteUnknownError;
        return Error(std::string(CocoaErrorDomain), cocoa,
            fmt::format("The file \u201c{}\u201d couldn\u2019t be saved: {}.", path, std::strerror(code)),
            Value::dictionary({ { "NSFilePath", path } }))
            .withUnderlying(posixError(code));
    }

    std::string parentOf(std::string const& path)
    {
        // "/a/b" gives "/a" and "/a" gives "/"; a bare "a" gives ".", so its temporary file lands
        // in the working directory.
        auto slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return ".";
        if (slash == 0)
            return "/";
        return path.substr(0, slash);
    }

    std::string lastComponentOf(std::string const& path)
    {
        auto slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    bool writeAll(int fd, std::string_view bytes)
    {
        while (!bytes.empty()) {
            // write may take fewer bytes than offered, so the loop drops what was taken and offers
            // the rest. EINTR means a signal came before any byte went out, and the same call is
            // repeated.
            ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(written));
        }
        return true;
    }

    // Flushes a folder's entry list, so a rename into it survives a power loss.
    void syncFolder(std::string const& folder)
    {
        // Best effort: by now the rename has happened, so a folder that can't be opened or flushed
        // is not reported as a failure.
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fsync(fd);
        ::close(fd);
    }

    // The process's file-creation mask, read without changing it (umask(2)
    // would set it for a moment under every other thread).
    mode_t currentUmask()
    {
        if (FILE* status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            unsigned mask = 0;
            bool found = false;
            // The wanted line looks like "Umask: 0022"; %o reads the number as octal, and the
            // blank in the format also matches a tab.
            while (!found && std::fgets(line, sizeof line, status))
                found = std::sscanf(line, "Umask: %o", &mask) == 1;
            std::fclose(status);
            if (found)
                return static_cast<mode_t>(mask & 0777);
        }
        // Without a readable Umask line the common 022 is assumed, which turns 0666 into 0644.
        return 022;
    }

    Date dateOf(struct timespec const& time)
    {
        // Nanoseconds become the fraction: 1 s and 500000000 ns give 1.5.
        return Date::fromTimeIntervalSince1970(
            static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9);
    }

}

void setAtomicWriteHookForTesting(AtomicWriteHook hook)
{
    std::lock_guard lock(hookMutex);
    atomicWriteHook = std::move(hook);
}

std::string joinPath(std::string_view base, std::string_view component)
{
    // Only the component's leading slashes are dropped: "/a/" and "//b" give "/a/b", and a
    // component of nothing but slashes returns the base unchanged. An empty base gets no slash, so
    // "" and "/b" give "b".
    std::string result(base);
    while (!component.empty() && component.front() == '/')
        component.remove_prefix(1);
    if (component.empty())
        return result;
    if (!result.empty() && result.back() != '/')
        result += '/';
    result += component;
    return result;
}

bool isAtomicWriteTemporaryName(std::string_view name)
{
    constexpr std::string_view marker = ".tmp-";
    constexpr std::size_t suffix = 6; // mkostemp's XXXXXX
    // The shortest name accepted has 13 characters: the dot, one character of the target's name,
    // the five of the marker and the six of the suffix, as in ".a.tmp-Xy12Z9".
    if (name.size() < 1 + 1 + marker.size() + suffix || name.front() != '.')
        return false;
    auto tail = name.substr(name.size() - suffix);
    bool letters = std::all_of(tail.begin(), tail.end(),
        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
    // The marker must stand directly before the last six characters, so ".a.tmp-abcdefg" with its
    // seven is no match.
    return letters && name.substr(name.size() - suffix - marker.size(), marker.size()) == marker;
}

std::size_t removeAtomicWriteTemporaries(std::string const& folder)
{
    // The listing is complete before the first unlink, so removing files cannot disturb the walk.
    auto paths = FileManager::defaultManager().subpathsOfDirectory(folder);
    if (!paths)
        return 0;
    std::size_t removed = 0;
    for (auto const& relative : *paths) {
        if (!isAtomicWriteTemporaryName(lastComponentOf(relative)))
            continue;
        std::string full = joinPath(folder, relative);
        struct stat info { };
        // lstat looks at the entry itself, so a link with such a name stays, even when it points
        // to a regular file.
        if (::lstat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlink(full.c_str()) == 0)
            ++removed;
        else
            log::warning("Could not remove the leftover temporary file {}: {}", full, std::strerror(errno));
    }
    return removed;
}

Result<void> writeFileAtomically(std::string const& path, std::string_view bytes, std::optional<unsigned> mode)
{
    // A trailing slash would leave an empty last component, and so no file name to replace.
    if (path.empty() || path.back() == '/')
        return writeError(path, EISDIR);
    std::string folder = parentOf(path);
    // The umask is taken off by hand because fchmod ignores it: 0666 under a umask of 022 becomes
    // 0644. A mode passed by the caller is reduced in the same way.
    unsigned fileMode = mode.value_or(0666) & ~static_cast<unsigned>(currentUmask());
    // A mode kept from the old file is not reduced again: a file set to 0666 stays 0666 under a
    // umask of 022.
    struct stat existing { };
    // A replaced file keeps its mode, unless its owner could not read and
    // write it: that mode would make the new file as unusable as the old.
    if (!mode && ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
        && (existing.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR))
        fileMode = existing.st_mode & 07777;

    // A hidden name beside the target: the rename stays within one filesystem.
    std::string temporary = joinPath(folder, fmt::format(".{}.tmp-XXXXXX", lastComponentOf(path)));
    // mkostemp overwrites the six X's in place, so temporary holds the real name from here on. It
    // creates the file readable and writable by its owner only, hence the fchmod below.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return writeError(path, errno);

    // The error code comes in as an argument, so errno is read before close and unlink can change
    // it. An fd of -1 tells this cleanup that the descriptor is already gone.
    auto fail = [&](int code) -> Result<void> {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return writeError(path, code);
    };
    if (!writeAll(fd, bytes))
        return fail(errno);
    // Done before the rename, so the target never appears with the temporary file's private mode.
    if (::fchmod(fd, fileMode) != 0)
        return fail(errno);
    // The contents must reach the disk before the rename; otherwise a power loss could leave the
    // target's name on a file with missing data.
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        // The descriptor must not be closed a second time: its number may by then belong to a file
        // that another thread has opened.
        fd = -1;
        return fail(errno);
    }
    fd = -1;
    // A hook that returns false ends the write here with EIO, the temporary file is removed and
    // the target keeps its old contents.
    if (!passesHook(AtomicWriteStage::TemporaryWritten, temporary))
        return fail(EIO);
    // rename swaps the name in one step: whoever opens the path gets the old file or the new one,
    // and a reader that has the old file open keeps reading that.
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(errno);
    syncFolder(folder);
    return {};
}

Result<std::string> readFile(std::string const& path, std::size_t maxBytes)
{
    // Non-blocking, so a FIFO or a device put in a file's place cannot stall
    // the open; only regular files are read, and only up to the cap.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return readError(path, errno);
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        // Saved first, since close may change errno.
        int code = errno;
        ::close(fd);
        return readError(path, code);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return readError(path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    // Refuses a big file before anything is read. The loop below still counts, as the size can be
    // out of date, and some files, such as those in /proc, report 0.
    if (info.st_size > 0 && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return readError(path, EFBIG);
    }
    std::string bytes;
    if (info.st_size > 0)
        bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        // Checked before each read, the one that finds the end included, so a file of exactly
        // maxBytes passes, and at most one buffer beyond the cap is ever held.
        if (bytes.size() > maxBytes) {
            // It grew while being read.
            ::close(fd);
            return readError(path, EFBIG);
        }
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            int code = errno;
            ::close(fd);
            return readError(path, code);
        }
        if (count == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return bytes;
}

FileManager& FileManager::defaultManager()
{
    static FileManager manager;
    return manager;
}

bool FileManager::fileExists(std::string const& path, bool* isDirectory) const
{
    struct stat info { };
    // stat follows links, so a link whose target is gone counts as missing. When isDirectory is
    // given, it is written on every path out.
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        if (isDirectory)
            *isDirectory = false;
        return false;
    }
    if (isDirectory)
        *isDirectory = S_ISDIR(info.st_mode);
    return true;
}

Result<void> FileManager::createDirectory(std::string const& path, bool intermediates)
{
    if (path.empty())
        return writeError(path, ENOENT);
    // A plain mkdir is strict: an existing folder fails with EEXIST and a missing parent with
    // ENOENT.
    if (!intermediates) {
        if (::mkdir(path.c_str(), 0755) != 0)
            return writeError(path, errno);
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        return writeError(path, error.value());
    // An already existing folder is no error for create_directories, so this check decides whether
    // the path now leads to a folder.
    bool isDirectory = false;
    if (!fileExists(path, &isDirectory) || !isDirectory)
        return writeError(path, EEXIST);
    return {};
}

Result<void> FileManager::removeItem(std::string const& path)
{
    struct stat info { };
    // remove_all treats a missing path as success, so absence has to be found here. lstat also
    // sees a link whose target is gone, which can therefore be removed.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return writeError(path, path.empty() ? ENOENT : errno);
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (error)
        return writeError(path, error.value());
    return {};
}

Result<void> FileManager::moveItem(std::string const& from, std::string const& to)
{
    // The platform refuses to move over an existing item.
    struct stat info { };
    // lstat finds a link at the destination even when its target is gone; rename would silently
    // replace it.
    if (::lstat(to.c_str(), &info) == 0)
        return writeError(to, EEXIST);
    if (::rename(from.c_str(), to.c_str()) != 0)
        return writeError(from, errno);
    syncFolder(parentOf(to));
    return {};
}

Result<std::vector<std::string>> FileManager::contentsOfDirectory(std::string const& path) const
{
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return readError(path, errno);
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(folder)) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(folder);
    // readdir promises no order; sorting by byte value makes listings repeatable, and the
    // recursive listing relies on it.
    std::sort(names.begin(), names.end());
    return names;
}

Result<std::vector<std::string>> FileManager::subpathsOfDirectory(std::string const& path) const
{
    auto top = contentsOfDirectory(path);
    if (!top)
        return top.error();
    std::vector<std::string> result;
    // Depth-first with an explicit stack; links to folders are not followed.
    std::vector<std::string> pending(top->rbegin(), top->rend());
    // Names are pushed in reverse, so the smallest is popped first: a folder a holding x and y,
    // beside a file b, gives a, a/x, a/y, b.
    while (!pending.empty()) {
        std::string relative = std::move(pending.back());
        pending.pop_back();
        std::string full = joinPath(path, relative);
        result.push_back(relative);
        struct stat info { };
        if (::lstat(full.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        auto children = contentsOfDirectory(full);
        // A subfolder that can't be listed stays in the result without its contents; only a
        // failure at the top folder fails the call.
        if (!children)
            continue;
        for (auto it = children->rbegin(); it != children->rend(); ++it)
            pending.push_back(joinPath(relative, *it));
    }
    return result;
}

Result<FileAttributes> FileManager::attributesOfItem(std::string const& path) const
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return readError(path, errno);
    FileAttributes attributes;
    attributes.size = static_cast<std::uint64_t>(info.st_size);
    attributes.modificationDate = dateOf(info.st_mtim);
    // The mask strips the file type and keeps the permissions with the setuid, setgid and sticky
    // bits: 0100644 becomes 0644.
    attributes.posixPermissions = info.st_mode & 07777;
    attributes.isDirectory = S_ISDIR(info.st_mode);
    attributes.isRegularFile = S_ISREG(info.st_mode);
    return attributes;
}

Result<void> FileManager::setPosixPermissions(std::string const& path, unsigned mode)
{
    // chmod takes no account of the umask, so the mode is applied as given.
    if (::chmod(path.c_str(), static_cast<mode_t>(mode & 07777)) != 0)
        return writeError(path, errno);
    return {};
}

}
