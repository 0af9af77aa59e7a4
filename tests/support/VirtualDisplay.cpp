/*
 * Forks one Xvfb process for the test process, waits until it reports a display number through a
 * pipe, then puts that number into DISPLAY. A function-local static owns the child, so the first
 * call does the work and later calls return the stored failure or nullopt. A normal exit runs the
 * destructor, which ends the child and reaps it.
 */
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace hvq::testing {

namespace {

    constexpr char const* xvfbPath = "/usr/bin/Xvfb";

    struct Server {
        pid_t pid = -1;
        std::optional<std::string> failure;

        Server()
        {
            char const* xvfb = xvfbPath;
            if (::access(xvfb, X_OK) != 0) {
                failure = "Xvfb is not installed (run tools/setup.sh)";
                return;
            }
            int fds[2];
            if (::pipe(fds) != 0) {
                failure = "no pipe for Xvfb";
                return;
            }
            pid_t parent = ::getpid();
            pid = ::fork();
            if (pid == 0) {
                // The server goes with the test process, however it ends.
                ::prctl(PR_SET_PDEATHSIG, SIGTERM);
                // If the parent died before prctl took effect, no signal would come, so a changed
                // parent pid ends the child here.
                if (::getppid() != parent)
                    ::_exit(1);
                ::close(fds[0]);
                int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1);
                ::dup2(null, 2);
                // pipe() sets no close-on-exec flag, so the write end stays open in Xvfb under
                // this number.
                auto fd = std::to_string(fds[1]);
                ::execl(xvfb, xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
                ::_exit(127);
            }
            ::close(fds[1]);
            if (pid < 0) {
                ::close(fds[0]);
                failure = "could not start Xvfb";
                return;
            }
            // The server writes its display number once it takes clients.
            std::string number;
            pollfd p { fds[0], POLLIN, 0 };
            // Waits up to 10000 ms for each byte. If the child exits early, its write end closes,
            // read returns 0 and the number stays empty; that needs the parent's own copy closed
            // first, as above.
            while (::poll(&p, 1, 10000) > 0) {
                char c;
                if (::read(fds[0], &c, 1) != 1 || c == '\n')
                    break;
                number += c;
            }
            ::close(fds[0]);
            if (number.empty()) {
                failure = "Xvfb did not start";
                return;
            }
            ::setenv("DISPLAY", (":" + number).c_str(), 1);
        }

        ~Server()
        {
            if (pid > 0) {
                ::kill(pid, SIGTERM);
                int status = 0;
                ::waitpid(pid, &status, 0);
            }
        }
    };

}

std::optional<std::string> startVirtualDisplay()
{
    static Server server;
    return server.failure;
}

bool virtualDisplayRequired()
{
    char const* ci = std::getenv("CI");
    // An empty CI counts as not set.
    return (ci && *ci) || ::access(xvfbPath, X_OK) == 0;
}

}
