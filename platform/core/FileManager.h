#pragma once

#include "platform/core/Date.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Error domains and codes as the platform's file calls report them.
inline constexpr std::string_view CocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr std::string_view POSIXErrorDomain = "NSPOSIXErrorDomain";
enum FileErrorCode : std::int64_t {
    FileNoSuchFileError = 4,
    FileReadUnknownError = 256,
    FileReadNoPermissionError = 257,
    FileReadCorruptFileError = 259,
    FileReadNoSuchFileError = 260,
    FileWriteUnknownError = 512,
    FileWriteNoPermissionError = 513,
    FileWriteFileExistsError = 516,
    FileWriteOutOfSpaceError = 640,
};

// Replaces the file at path whole or not at all: the bytes go to a temporary
// file in the same folder, which is flushed to disk, renamed over the target,
// and the folder is flushed too. A new file gets the given mode (0666 by
// default) less the process's umask; a replaced file keeps its mode unless
// one is given or its owner could not read and write it.
Result<void> writeFileAtomically(std::string const& path, std::string_view bytes, std::optional<unsigned> mode = {});
// The most a plain read takes in; a bigger file is refused (EFBIG).
inline constexpr std::size_t readFileDefaultLimit = std::size_t(256) << 20;
// Reads a regular file whole; anything else (a folder, a FIFO, a device) is
// refused without blocking, and so is a file over maxBytes.
Result<std::string> readFile(std::string const& path, std::size_t maxBytes = readFileDefaultLimit);

// Whether a file name is one of the temporary names an atomic write uses
// (".<name>.tmp-XXXXXX").
bool isAtomicWriteTemporaryName(std::string_view name);
// Removes, below folder, every regular file of that pattern: the leftovers of
// writes killed before their rename. Only safe while no write of this or any
// other process can be under way there; returns how many went.
std::size_t removeAtomicWriteTemporaries(std::string const& folder);

// Where a test may stop an atomic write, just before the rename (return
// false: the write fails there as an I/O error would, and cleans up).
enum class AtomicWriteStage { TemporaryWritten };
using AtomicWriteHook = std::function<bool(AtomicWriteStage, std::string const& temporaryPath)>;
void setAtomicWriteHookForTesting(AtomicWriteHook);

struct FileAttributes {
    std::uint64_t size = 0;
    Date modificationDate;
    unsigned posixPermissions = 0;
    bool isDirectory = false;
    bool isRegularFile = false;
};

// Paths are absolute filesystem paths. Every call is safe from any thread.
class FileManager {
public:
    static FileManager& defaultManager();

    bool fileExists(std::string const& path, bool* isDirectory = nullptr) const;
    // Succeeds when the folder exists already (with intermediates, as the
    // platform's call does) and fails on an existing file.
    Result<void> createDirectory(std::string const& path, bool intermediates);
    // Removes a file, or a folder with everything in it.
    Result<void> removeItem(std::string const& path);
    Result<void> moveItem(std::string const& from, std::string const& to);
    // Names of a folder's entries, sorted.
    Result<std::vector<std::string>> contentsOfDirectory(std::string const& path) const;
    // Every path below a folder, relative to it, sorted, folders before their contents.
    Result<std::vector<std::string>> subpathsOfDirectory(std::string const& path) const;
    Result<FileAttributes> attributesOfItem(std::string const& path) const;
    Result<void> setPosixPermissions(std::string const& path, unsigned mode);

    Result<void> writeFileAtomically(
        std::string const& path, std::string_view bytes, std::optional<unsigned> mode = {}) const
    {
        return core::writeFileAtomically(path, bytes, mode);
    }
    Result<std::string> contentsAtPath(std::string const& path) const { return core::readFile(path); }
};

// Joins two path parts with one "/".
std::string joinPath(std::string_view base, std::string_view component);

}
