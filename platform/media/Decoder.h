#pragma once

#include "platform/core/Error.h"
#include "platform/media/NetByteStream.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace gfx {
class Image;
}

namespace media {

struct VideoFrame {
    double seconds = 0; // presentation time from the start of the media
    std::shared_ptr<gfx::Image> image;
};

// Interleaved 16-bit stereo at 44.1 kHz.
struct AudioChunk {
    double seconds = 0;
    std::vector<std::int16_t> samples;
};

struct MediaInfo {
    double durationSeconds = 0; // NaN for a live stream or an unknown length
    int width = 0, height = 0;
    bool hasAudio = false;
    double bitRate = 0; // of the rendition read, bits per second
};

// Demuxes and decodes one item on a thread of its own, a few frames ahead of
// what the player shows: the frame and sound queues are bounded, so memory
// stays flat whatever the length of the media. Everything but the
// constructor's callback is called on the main thread; the callback
// ("something changed, look") runs on the worker.
class Decoder {
public:
    static constexpr std::size_t maxFrames = 8;
    static constexpr std::size_t maxAudioChunks = 64;

    struct Options {
        StreamOptions stream;
        bool wantsAudio = false;
        // HLS: the highest variant at or below this (bits per second); 0: the highest.
        double preferredPeakBitRate = 0;
    };

    Decoder(std::string url, Options options, std::function<void()> changed);
    ~Decoder();
    Decoder(Decoder const&) = delete;
    Decoder& operator=(Decoder const&) = delete;

    std::optional<MediaInfo> info() const;
    std::optional<core::Error> error() const;

    // The latest frame due by `seconds` (dropping the older ones), if any.
    std::optional<VideoFrame> takeFrameDueBy(double seconds);
    std::optional<double> nextFrameSeconds() const;
    std::vector<AudioChunk> takeAudioDueBy(double seconds);
    // Every frame up to the end has been decoded and taken.
    bool isDrained() const;
    bool reachedEnd() const;
    // The end of what is decoded ahead, in seconds.
    double bufferedUntil() const;
    // Starts decoding from the key frame before `seconds`, handing out
    // frames from `seconds` on. Returns the seek's number; seekDone() tells
    // when the first frame after it is ready.
    std::uint64_t seek(double seconds);
    bool seekDone(std::uint64_t seek) const;

private:
    class Host;

    void run();
    // Work in flight (core::WorkTracker) while the worker has something to do.
    void setInFlightLocked(bool);
    void wakeLocked();

    std::string const m_url;
    Options const m_options;
    std::function<void()> m_changed;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);

    mutable std::mutex m_mutex; // guards the members below
    std::condition_variable m_wake;
    std::optional<MediaInfo> m_info;
    std::optional<core::Error> m_error;
    std::deque<VideoFrame> m_frames;
    std::deque<AudioChunk> m_audio;
    bool m_end = false;
    double m_bufferedUntil = 0;
    std::uint64_t m_seekRequested = 0;
    std::uint64_t m_seekServed = 0;
    double m_seekTarget = 0;
    std::vector<NetByteStream*> m_streams;
    bool m_inFlight = false;

    std::thread m_thread;
};

}
