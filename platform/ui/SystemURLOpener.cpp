#include "platform/ui/SystemURLOpener.h"

#include "platform/core/Log.h"
#include "platform/core/WorkTracker.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

extern char** environ;

namespace ui {

bool openURLWithSystem(std::string const& url)
{
    auto colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    char const* program = nullptr;
    if (scheme == "http" || scheme == "https")
        program = "xdg-open";
    else if (scheme == "mailto")
        program = "xdg-email";
    if (!program) {
        core::log::info("ui: no program of the desktop opens {} links; {} not opened", scheme, url);
        return false;
    }
    // A URL that starts with '-' would read as an option; a URL has a scheme, so never.
    if (!spawnProgram({ program, url })) {
        core::log::warning("ui: could not start {} for {}", program, url);
        return false;
    }
    return true;
}

bool spawnProgram(std::vector<std::string> const& arguments, std::function<void(int exitStatus)> onExit)
{
    if (arguments.empty() || arguments.front().empty())
        return false;
    std::vector<char*> argv;
    for (auto const& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (int failed = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ); failed != 0) {
        core::log::info("ui: could not start {} (error {})", arguments.front(), failed);
        return false;
    }
    // The program runs on; reap it without holding up the caller. A caller
    // that waits for the exit counts as work in flight until it is told.
    bool tracked = static_cast<bool>(onExit);
    if (tracked)
        core::WorkTracker::begin();
    std::thread([pid, tracked, onExit = std::move(onExit)] {
        int status = 0;
        pid_t reaped = -1;
        do
            reaped = ::waitpid(pid, &status, 0);
        while (reaped < 0 && errno == EINTR);
        if (onExit)
            onExit(reaped == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (tracked)
            core::WorkTracker::end();
    }).detach();
    return true;
}

}
