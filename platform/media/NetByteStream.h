#pragma once

#include "platform/core/Error.h"
#include "platform/net/HTTPHeaders.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace net {
class URLSession;
class URLSessionDataTask;
}

namespace media {

// How a player reads its media: over net::URLSession, so the app's headers,
// cookies and the demo's fault switches apply.
struct StreamOptions {
    net::HTTPHeaders headers;
    // A read fails when no byte arrives for this long.
    double stallTimeoutSeconds = 10;
    // The most bytes held ahead of the reader; the load is cut there and
    // picked up again with a byte range once the reader has taken them.
    std::size_t bufferBytes = 1u << 20;
};

// One media file (or HLS playlist or segment) read front to back by a
// demuxer on a worker thread, with seeks. Blocking calls; cancel() from any
// thread ends every wait.
class NetByteStream {
public:
    NetByteStream(std::string url, StreamOptions options, std::shared_ptr<std::atomic<bool>> cancelled);
    ~NetByteStream();
    NetByteStream(NetByteStream const&) = delete;
    NetByteStream& operator=(NetByteStream const&) = delete;

    // Bytes read (at most size); 0 at the end; -1 on failure (see error()).
    long read(std::uint8_t* into, std::size_t size);
    // Moves the read position; false when the length is unknown and asked for.
    bool seek(std::int64_t offset);
    // -1 until the server has said.
    std::int64_t length() const;
    std::int64_t position() const;
    std::optional<core::Error> error() const;
    std::string const& url() const { return m_url; }

    // Ends waits; later reads fail.
    void cancel();

    struct Load;
    struct Shared;

private:
    void startLoadLocked();
    void stopLoadLocked();

    std::string const m_url;
    StreamOptions const m_options;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::shared_ptr<Shared> const m_shared;
    std::shared_ptr<Load> m_load; // the load in flight, shared with its delegate
    std::int64_t m_position = 0;
};

// The domain of the errors of reading and decoding.
inline constexpr std::string_view mediaErrorDomain = "media.Player";
enum MediaErrorCode : std::int64_t {
    MediaErrorNetwork = 1, // transport failure, refused status, stall
    MediaErrorContentType = 2, // the answer is not media
    MediaErrorDecode = 3, // damaged or not a format we read
    MediaErrorNoStreams = 4,
    MediaErrorCancelled = 5,
};

}
