/*
 * Offers an HTTP resource as a blocking byte stream with seeking. read() takes bytes from the
 * buffer of the current Load, which the session's callbacks fill, and sleeps on the shared
 * condition variable when it is empty. A full buffer ends the transfer; once it is drained, read()
 * starts a new Load with a Range request from the current position. seek() starts nothing itself,
 * it only moves the position and drops a load that no longer fits. One lock covers the stream and
 * its loads, and functions ending in Locked expect it to be held.
 */
#include "platform/media/NetByteStream.h"

#include "platform/core/URL.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionConfiguration.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>

namespace media {

namespace {

    bool isMediaType(std::string_view type)
    {
        // Pages and service documents are never media, whatever the path says.
        for (std::string_view refused : { "text/html", "application/json", "application/xml", "text/xml" }) {
            // Compares only the beginning, so "text/html; charset=utf-8" is refused too.
            if (type.substr(0, refused.size()) == refused)
                return false;
        }
        return true;
    }

    // "bytes a-b/total" → total, or -1.
    std::int64_t totalOfContentRange(std::string_view range)
    {
        auto slash = range.rfind('/');
        if (slash == std::string_view::npos)
            return -1;
        std::int64_t total = -1;
        auto digits = range.substr(slash + 1);
        if (std::from_chars(digits.data(), digits.data() + digits.size(), total).ec != std::errc())
            return -1;
        return total;
    }

}

// What every load of one stream shares: the lock the reader waits on. It is
// made once, so any thread may find the lock without reading m_load, which
// the reader replaces under that lock.
struct NetByteStream::Shared {
    // Guards the members below; changed signals them.
    std::mutex mutex;
    std::condition_variable changed;
    // -1 while unknown. It lives here and not in Load, so what one response told holds for later
    // loads.
    std::int64_t length = -1;
};

// One GET from a byte offset; the delegate of its own session. Everything
// but the constants is guarded by the stream's shared lock.
struct NetByteStream::Load : net::URLSessionDataDelegate {
    // Shared ownership, because callbacks can still arrive after the stream itself is gone.
    std::shared_ptr<Shared> shared;
    // A threshold, not a hard cap: the piece that crosses it is kept whole.
    std::size_t limit = 0;
    std::int64_t start = 0; // stream offset of buffer[0]
    std::string buffer;
    std::int64_t skip = 0; // bytes to drop: the server sent the whole file, not the range
    // Includes skipped bytes, so a long skip counts as progress and not as a stall.
    std::uint64_t received = 0;
    bool finished = false;
    bool cut = false; // ended by us with the buffer full
    std::optional<core::Error> error;
    std::shared_ptr<net::URLSession> session;
    std::shared_ptr<net::URLSessionDataTask> task;

    void didReceiveResponse(std::shared_ptr<net::URLSession> const&, std::shared_ptr<net::URLSessionDataTask> const&,
        net::HTTPURLResponse const& response) override
    {
        std::lock_guard lock(shared->mutex);
        int status = response.statusCode();
        if (status != 200 && status != 206) {
            error = core::Error(
                std::string(mediaErrorDomain), MediaErrorNetwork, fmt::format("The server answered {}.", status));
        } else if (auto type = response.valueForHTTPHeaderField("Content-Type"); type && !isMediaType(*type)) {
            error = core::Error(
                std::string(mediaErrorDomain), MediaErrorContentType, fmt::format("{} is not media.", *type));
        } else if (status == 206) {
            if (auto range = response.valueForHTTPHeaderField("Content-Range"))
                shared->length = totalOfContentRange(*range);
        } else {
            // Status 200 means the body begins at byte 0 even if a range was asked for. For a load
            // starting at 5000, the first 5000 bytes have to go.
            skip = start;
            if (response.expectedContentLength() >= 0)
                shared->length = response.expectedContentLength();
        }
        if (error && task)
            task->cancel();
        shared->changed.notify_all();
    }

    void didReceiveData(std::shared_ptr<net::URLSession> const&, std::shared_ptr<net::URLSessionDataTask> const&,
        std::string_view data) override
    {
        std::lock_guard lock(shared->mutex);
        // Pieces arriving after the cut are not lost: the next load begins right behind the
        // buffered bytes and fetches them again.
        if (cut || error)
            return;
        received += data.size();
        if (skip > 0) {
            // With 5000 to skip and a piece of 8000, 5000 bytes go and 3000 reach the buffer; a
            // smaller piece goes entirely.
            auto n = std::min<std::int64_t>(skip, std::int64_t(data.size()));
            skip -= n;
            data.remove_prefix(std::size_t(n));
        }
        buffer.append(data);
        if (buffer.size() >= limit && task) {
            cut = true;
            task->cancel();
        }
        shared->changed.notify_all();
    }

    void didCompleteWithError(std::shared_ptr<net::URLSession> const&, std::shared_ptr<net::URLSessionTask> const&,
        core::Error const* failure) override
    {
        std::lock_guard lock(shared->mutex);
        finished = true;
        // Cancelling the task ourselves also completes with a failure, which cut and error filter
        // out. An earlier error, such as a refused status, keeps its text.
        if (failure && !cut && !error)
            error = core::Error(std::string(mediaErrorDomain), MediaErrorNetwork, failure->localizedDescription());
        shared->changed.notify_all();
    }
};

NetByteStream::NetByteStream(std::string url, StreamOptions options, std::shared_ptr<std::atomic<bool>> cancelled)
    : m_url(std::move(url))
    , m_options(std::move(options))
    , m_cancelled(std::move(cancelled))
    , m_shared(std::make_shared<Shared>())
{
    // A placeholder, so m_load is never null. finished with cut means that nothing is running but
    // more can be fetched, which makes the first read() start a load.
    m_load = std::make_shared<Load>();
    m_load->shared = m_shared;
    m_load->finished = true; // nothing asked for yet
    m_load->cut = true;
}

NetByteStream::~NetByteStream()
{
    std::lock_guard lock(m_shared->mutex);
    stopLoadLocked();
}

void NetByteStream::startLoadLocked()
{
    stopLoadLocked();
    auto load = std::make_shared<Load>();
    load->shared = m_shared;
    load->limit = m_options.bufferBytes;
    load->start = m_position;
    auto url = core::URL::parse(m_url);
    if (!url) {
        // The failure is stored in a finished load, so read() finds it on its next round and
        // returns -1.
        load->finished = true;
        load->error = core::Error(std::string(mediaErrorDomain), MediaErrorNetwork, "The address is not a URL.");
        m_load = load;
        return;
    }
    net::URLRequest request(*url);
    request.setAllHTTPHeaderFields(m_options.headers);
    request.setTimeoutInterval(m_options.stallTimeoutSeconds);
    // The range is left open, as in "bytes=5000-"; the buffer limit decides where the transfer
    // ends.
    if (m_position > 0)
        request.setValue(fmt::format("bytes={}-", m_position), "Range");
    load->session = net::URLSession::make(net::URLSessionConfiguration::defaultConfiguration(), load);
    load->task = load->session->dataTaskWithRequest(std::move(request));
    m_load = load;
    load->task->resume();
}

void NetByteStream::stopLoadLocked()
{
    if (m_load->session) {
        if (!m_load->finished) {
            // Set before cancelling, so that the completion is not taken for a network failure. A
            // load that had already finished keeps its flags.
            m_load->cut = true;
            m_load->task->cancel();
        }
        m_load->session->invalidateAndCancel();
        m_load->session.reset();
        m_load->task.reset();
    }
}

// Returns as soon as some bytes are there, possibly fewer than asked for; 0 is the end and -1 a
// failure, explained by error().
long NetByteStream::read(std::uint8_t* into, std::size_t size)
{
    auto const& shared = m_shared;
    std::unique_lock lock(shared->mutex);
    for (;;) {
        if (m_cancelled && m_cancelled->load()) {
            if (!m_load->error)
                m_load->error = core::Error(std::string(mediaErrorDomain), MediaErrorCancelled, "Cancelled.");
            return -1;
        }
        // Checked before errors and before starting a load, so reading at a known end makes no
        // request.
        if (shared->length >= 0 && m_position >= shared->length)
            return 0;
        Load& load = *m_load;
        // An error stays, and reads keep failing, until a seek outside the buffer clears it.
        if (load.error)
            return -1;
        if (!load.buffer.empty()) {
            std::size_t n = std::min(size, load.buffer.size());
            std::memcpy(into, load.buffer.data(), n);
            load.buffer.erase(0, n);
            load.start += std::int64_t(n);
            m_position += std::int64_t(n);
            return long(n);
        }
        if (load.finished) {
            // Not cut means the server had no more to send: this is the end, and an unknown length
            // is now known.
            if (!load.cut) {
                if (shared->length < 0)
                    shared->length = m_position;
                return 0;
            }
            // Its callbacks run on the session's queue and wait for this lock.
            startLoadLocked();
            continue;
        }
        auto before = load.received;
        // Waiting releases the lock, which the callbacks need. The time limit applies to a single
        // wait, so a slow transfer that keeps delivering does not stall.
        bool moved = shared->changed.wait_for(lock, std::chrono::duration<double>(m_options.stallTimeoutSeconds), [&] {
            return load.received != before || load.finished || load.error || (m_cancelled && m_cancelled->load());
        });
        if (!moved) {
            load.error = core::Error(std::string(mediaErrorDomain), MediaErrorNetwork, "The media stalled.");
            stopLoadLocked();
            return -1;
        }
    }
}

bool NetByteStream::seek(std::int64_t offset)
{
    auto const& shared = m_shared;
    std::lock_guard lock(shared->mutex);
    if (offset < 0)
        return false;
    if (offset == m_position)
        return true;
    Load& load = *m_load;
    // Ahead within what has come: drop up to there.
    if (offset > m_position && offset - m_position <= std::int64_t(load.buffer.size())) {
        // No new request is needed. At position 1000 with 500 bytes buffered, a seek to 1300 drops
        // 300 and keeps 200, and the transfer goes on.
        load.buffer.erase(0, std::size_t(offset - m_position));
        load.start = offset;
        m_position = offset;
        return true;
    }
    stopLoadLocked();
    // The stopped load becomes the placeholder again, and the next read() starts from the new
    // offset. Several seeks in a row therefore cost no requests, and late data is refused because
    // cut is set.
    load.buffer.clear();
    load.finished = true;
    load.cut = true;
    load.error.reset();
    m_position = offset;
    return true;
}

std::int64_t NetByteStream::length() const
{
    std::lock_guard lock(m_shared->mutex);
    // Asking does not start a load, so this is -1 until a response or the end of the data has told
    // the length.
    return m_shared->length;
}

std::int64_t NetByteStream::position() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_position;
}

std::optional<core::Error> NetByteStream::error() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_load->error;
}

void NetByteStream::cancel()
{
    auto const& shared = m_shared;
    std::lock_guard lock(shared->mutex);
    // Only wakes the reader. The shared flag must be set beforehand, or the reader goes back to
    // waiting. Taking the lock keeps the signal from falling between its test and its sleep.
    shared->changed.notify_all();
}

}
