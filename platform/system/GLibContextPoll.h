#pragma once

#include <glib.h>
#include <poll.h>

#include <vector>

namespace sys {

// One GLib main context polled by the main run loop beside its own work
// (core::RunLoop::addPollSource): prepare hands the loop the context's file
// descriptors and time-out, dispatch runs what became ready. Main thread.
class GLibContextPoll {
public:
    explicit GLibContextPoll(GMainContext* context = nullptr)
        : m_context(context)
    {
    }
    void setContext(GMainContext* context) { m_context = context; }
    GMainContext* context() const { return m_context; }

    // Appends the descriptors to wait on; the wait in milliseconds (-1: none of its own).
    int prepare(std::vector<pollfd>& out);
    void dispatch(std::vector<pollfd> const& in);

private:
    GMainContext* m_context;
    std::vector<GPollFD> m_fds;
    gint m_maxPriority = 0;
    bool m_acquired = false;
};

}
