#pragma once

// The seam between media::Decoder and FFmpeg. FFmpeg's libraries (more than
// a hundred shared libraries with their codecs) live in a module of their
// own that the process loads with its first video, so a launch never waits
// on the dynamic loader for them. Only plain types cross: the module calls
// nothing of ours but these interfaces.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace media::engine {

// Raised whenever a type below changes, so a stale module is refused.
inline constexpr int interfaceVersion = 1;
inline constexpr char const* moduleFileName = "libhvq_media_engine.so";
inline constexpr char const* decodeEntryPointName = "hvq_media_engine_decode";

// Bytes of the media, read through the app's network layer.
class Source {
public:
    virtual ~Source() = default;
    // Bytes read; 0 at the end, negative on a failure.
    virtual long read(std::uint8_t* into, std::size_t size) = 0;
    // -1 when unknown.
    virtual std::int64_t length() = 0;
    virtual std::int64_t position() = 0;
    virtual bool seek(std::int64_t to) = 0;
};

struct Info {
    double durationSeconds = 0; // NaN for a live stream or an unknown length
    int width = 0, height = 0;
    bool hasAudio = false;
    double bitRate = 0;
};

enum class Failure { Decode, NoStreams, Network };
enum class Next { Read, Seek, Stop };
enum class Taken { Queued, Stale, Failed };

// The decoder's side, called on its worker thread.
class DecodeHost {
public:
    virtual ~DecodeHost() = default;
    virtual std::string const& url() = 0;
    virtual bool wantsAudio() = 0;
    // HLS: the highest variant at or below this (bits per second); 0: the highest.
    virtual double preferredPeakBitRate() = 0;
    virtual Source& root() = 0;
    // Another file of the media (an HLS playlist or segment); the host keeps
    // it until close.
    virtual Source* open(std::string const& url) = 0;
    virtual void close(Source* source) = 0;
    virtual bool cancelled() = 0;
    // The first failure stays; a failure of the root's reading wins over this one.
    virtual void fail(Failure failure, std::string const& text) = 0;
    virtual bool failed() = 0;
    // Whether reading the root failed (cancelled or not).
    virtual bool rootFailed() = 0;
    // When reading the root failed other than by a cancel: takes that failure, true.
    virtual bool failWithRootFailure() = 0;
    virtual void setInfo(Info const& info) = 0;
    virtual void changed() = 0;
    // Waits until there is room for frames or a seek came. Seek: generation
    // and seekTarget are the seek's, and the queues were emptied; the engine
    // then seeks and calls seekServed.
    virtual Next waitForWork(std::uint64_t& generation, double& seekTarget) = 0;
    virtual void seekServed(std::uint64_t generation) = 0;
    // A decoded picture as a new surface the host takes (BGRA, no alpha).
    virtual Taken frame(std::uint64_t generation, double seconds, double frameSeconds, cairo_surface_t* surface) = 0;
    // Interleaved 16-bit stereo at 44.1 kHz.
    virtual void audio(std::uint64_t generation, double seconds, std::vector<std::int16_t> samples) = 0;
    virtual void ended() = 0;
};

// Demuxes and decodes until the host stops it, the media ends for good or fails.
using DecodeEntryPoint = void (*)(int version, DecodeHost& host);

}
