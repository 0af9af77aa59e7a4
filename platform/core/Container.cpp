#include "platform/core/Container.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace core {

namespace {

    constexpr std::string_view groupsSuffix = "-groups";

    struct State {
        std::mutex mutex;
        std::string home; // resolved, empty until first asked
        std::string testHome; // set by tests, wins over the environment
        bool groupsAvailable = true;
        std::set<std::string> preparedGroups;
        // The locked home and its lock's descriptor, kept open until exit.
        std::string lockedHome;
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
            while (s.home.size() > 1 && s.home.back() == '/')
                s.home.pop_back();
            makeFolders(s.home);
        }
        return s.home;
    }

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

Result<void> Container::lockHomeExclusively()
{
    std::string home = currentHome();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.lockDescriptor >= 0 && s.lockedHome == home)
        return {};
    std::string path = joinPath(home, ".container-lock");
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Error(std::string(POSIXErrorDomain), errno,
            std::string("The container lock could not be opened: ") + std::strerror(errno));
    // flock locks belong to the open file, so a second open in this very
    // process is refused as well: nothing else shares the home.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int code = errno;
        ::close(fd);
        return Error(std::string(POSIXErrorDomain), code,
            code == EWOULDBLOCK ? std::string("Another copy of the app is using the container ") + home
                                : std::string("The container could not be locked: ") + std::strerror(code));
    }
    if (s.lockDescriptor >= 0)
        ::close(s.lockDescriptor);
    s.lockDescriptor = fd;
    s.lockedHome = home;
    return {};
}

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
    if (s.lockDescriptor >= 0)
        ::close(s.lockDescriptor);
    s.lockDescriptor = -1;
    s.lockedHome.clear();
    s.preparedGroups.clear();
}

}
