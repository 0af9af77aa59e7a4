/*
 * Splits one iteration of a GLib context around a poll done elsewhere: prepare acquires the
 * context, and dispatch must follow to release it.
 */
#include "platform/system/GLibContextPoll.h"

#include <algorithm>

namespace sys {

int GLibContextPoll::prepare(std::vector<pollfd>& out)
{
    m_acquired = m_context && g_main_context_acquire(m_context);
    if (!m_acquired)
        return -1;
    g_main_context_prepare(m_context, &m_maxPriority);
    gint timeout = -1;
    m_fds.resize(std::max<std::size_t>(m_fds.size(), 8));
    gint count;
    // The query returns the count it needs, even beyond the room given: with 8 slots and 11
    // descriptors it is asked again with 11.
    while ((count = g_main_context_query(
                m_context, m_maxPriority, &timeout, m_fds.data(), static_cast<gint>(m_fds.size())))
        > static_cast<gint>(m_fds.size()))
        m_fds.resize(static_cast<std::size_t>(count));
    m_fds.resize(static_cast<std::size_t>(count));
    for (auto const& fd : m_fds)
        out.push_back(pollfd { fd.fd, static_cast<short>(fd.events), 0 });
    return timeout;
}

void GLibContextPoll::dispatch(std::vector<pollfd> const& in)
{
    if (!m_acquired)
        return;
    // Results are matched by position, so the input must start with this context's descriptors in
    // prepare's order.
    for (std::size_t i = 0; i < m_fds.size() && i < in.size(); ++i)
        m_fds[i].revents = static_cast<gushort>(in[i].revents);
    if (g_main_context_check(m_context, m_maxPriority, m_fds.data(), static_cast<gint>(m_fds.size())))
        g_main_context_dispatch(m_context);
    g_main_context_release(m_context);
    m_acquired = false;
}

}
