#pragma once

// A session bus of the test's own: a dbus-daemon started with the object and
// ended with it, so services under test never touch the machine's session.

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hvq::testing {

class SessionBusDaemon {
public:
    SessionBusDaemon()
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Its complaints about limits it may not raise are no test's business.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char const* argv[] = { "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1", nullptr };
        int spawned = posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            m_pid = -1;
            ::close(out[0]);
            return;
        }
        // The daemon prints its address once it listens.
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            m_address.push_back(c);
        ::close(out[0]);
    }
    ~SessionBusDaemon()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    SessionBusDaemon(SessionBusDaemon const&) = delete;
    SessionBusDaemon& operator=(SessionBusDaemon const&) = delete;

    // Empty when the daemon could not start.
    std::string const& address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

}
