#include "platform/ui/SystemURLOpener.h"

#include "platform/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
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
    std::vector<char*> argv { const_cast<char*>(program), const_cast<char*>(url.c_str()), nullptr };
    pid_t pid = -1;
    if (int failed = posix_spawnp(&pid, program, nullptr, nullptr, argv.data(), environ); failed != 0) {
        core::log::warning("ui: could not start {} for {} (error {})", program, url, failed);
        return false;
    }
    // The program hands the URL on and exits; reap it without holding up the caller.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}
