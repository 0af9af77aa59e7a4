/*
 * Runs the media engine on a worker thread and passes its frames and sound to the main thread
 * through queues behind one mutex. The constructor starts run(), which opens the root stream and
 * gives the engine a Host; the engine calls that back to read bytes, wait for room and deliver
 * output. Seeks are numbered: seek() raises the requested number, waitForWork passes it to the
 * engine, seekServed confirms it, and output carrying an older number is refused. Destruction sets
 * the cancel flag, wakes the streams and the worker, then joins.
 */
#include "platform/media/Decoder.h"

#include "platform/core/Module.h"
#include "platform/core/WorkTracker.h"
#include "platform/gfx/Image.h"
#include "platform/media/MediaEngine.h"
#include "platform/ui/MainThread.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace media {

namespace {

    core::Error mediaError(MediaErrorCode code, std::string text)
    {
        return core::Error(std::string(mediaErrorDomain), code, std::move(text));
    }

    // A file of the media as the engine reads it, through net.
    struct StreamSource final : engine::Source {
        // Only refers to the stream, which has to outlive it.
        explicit StreamSource(NetByteStream& stream)
            : stream(stream)
        {
        }
        long read(std::uint8_t* into, std::size_t size) override { return stream.read(into, size); }
        std::int64_t length() override { return stream.length(); }
        std::int64_t position() override { return stream.position(); }
        bool seek(std::int64_t to) override { return stream.seek(to); }
        NetByteStream& stream;
    };

    // A file the engine opened besides the root, kept with its source until
    // the engine closes it.
    struct OpenedSource {
        // The engine holds a pointer to source and the decoder one to stream, so the object must
        // stay at one address; Host keeps it behind a unique_ptr.
        OpenedSource(std::string const& url, StreamOptions const& options, std::shared_ptr<std::atomic<bool>> cancelled)
            : stream(url, options, std::move(cancelled))
        {
        }
        NetByteStream stream;
        StreamSource source { stream };
    };

    // The engine's module, loaded with the first video of the process.
    engine::DecodeEntryPoint decodeEntryPoint(std::string& error)
    {
        static std::once_flag once;
        static engine::DecodeEntryPoint entry = nullptr;
        static std::string failure;
        // Tried once per process. If it fails, later decoders get the same null entry and text
        // without another attempt. The statics are written only in here, so reading them
        // afterwards needs no lock.
        std::call_once(once, [] {
            auto module = core::loadModule(engine::moduleFileName);
            entry = reinterpret_cast<engine::DecodeEntryPoint>(
                core::moduleSymbol(module, engine::decodeEntryPointName, &failure));
        });
        error = failure;
        return entry;
    }

}

Decoder::Decoder(std::string url, Options options, std::function<void()> changed)
    : m_url(std::move(url))
    , m_options(std::move(options))
    , m_changed(std::move(changed))
{
    {
        std::lock_guard lock(m_mutex);
        // Counted before the thread exists, so there is no moment in which the decoder looks idle
        // though its work is about to start.
        setInFlightLocked(true);
    }
    m_thread = std::thread([this] { run(); });
}

Decoder::~Decoder()
{
    // Set before the wake-ups below, since those who wake look at this flag to decide whether to
    // stop.
    m_cancelled->store(true);
    {
        // Streams leave m_streams under this lock before they are destroyed, so each pointer is
        // alive here. Holding it also keeps the notification from falling between the worker's
        // test and its wait.
        std::lock_guard lock(m_mutex);
        for (NetByteStream* stream : m_streams)
            stream->cancel();
        m_wake.notify_all();
    }
    // The worker uses the members until run() returns, so they may not go earlier.
    m_thread.join();
}

std::optional<MediaInfo> Decoder::info() const
{
    std::lock_guard lock(m_mutex);
    return m_info;
}

std::optional<core::Error> Decoder::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

std::optional<VideoFrame> Decoder::takeFrameDueBy(double seconds)
{
    UI_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    // A seek is still on its way to the worker, so there is nothing to show from the new place
    // yet.
    if (m_seekServed != m_seekRequested)
        return std::nullopt;
    std::optional<VideoFrame> due;
    // The small margin absorbs rounding in the clock. With frames at 0.00, 0.04 and 0.08, asking
    // for 0.05 drops the first, returns the second and keeps the third.
    while (!m_frames.empty() && m_frames.front().seconds <= seconds + 1e-6) {
        due = std::move(m_frames.front());
        m_frames.pop_front();
    }
    // A taken frame makes room, and the worker may be asleep over a full queue.
    if (due)
        wakeLocked();
    return due;
}

std::optional<double> Decoder::nextFrameSeconds() const
{
    std::lock_guard lock(m_mutex);
    if (m_seekServed != m_seekRequested || m_frames.empty())
        return std::nullopt;
    return m_frames.front().seconds;
}

std::vector<AudioChunk> Decoder::takeAudioDueBy(double seconds)
{
    UI_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    std::vector<AudioChunk> due;
    if (m_seekServed != m_seekRequested)
        return due;
    // Unlike frames, older chunks are all returned, in order, since leaving one out would be
    // heard.
    while (!m_audio.empty() && m_audio.front().seconds <= seconds) {
        due.push_back(std::move(m_audio.front()));
        m_audio.pop_front();
    }
    if (!due.empty())
        wakeLocked();
    return due;
}

bool Decoder::isDrained() const
{
    std::lock_guard lock(m_mutex);
    // m_end may still be true from before a seek the worker has not taken up, so the numbers must
    // match too. Sound left in the queue is not considered.
    return m_end && m_frames.empty() && m_seekServed == m_seekRequested;
}

bool Decoder::reachedEnd() const
{
    std::lock_guard lock(m_mutex);
    return m_end && m_seekServed == m_seekRequested;
}

double Decoder::bufferedUntil() const
{
    std::lock_guard lock(m_mutex);
    return m_bufferedUntil;
}

std::uint64_t Decoder::seek(double seconds)
{
    UI_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    // Times below zero become 0. A second seek before the worker looks simply replaces the target,
    // and the worker only sees the last one.
    m_seekTarget = std::max(0.0, seconds);
    m_frames.clear();
    m_audio.clear();
    wakeLocked();
    return ++m_seekRequested;
}

bool Decoder::seekDone(std::uint64_t seek) const
{
    std::lock_guard lock(m_mutex);
    // A seek that a newer one has overtaken needs no frame of its own. Seek 3 with 3 served waits
    // for a frame, the end or an error; once 4 is requested, it counts as done without them.
    return m_seekServed >= seek && (m_seekRequested > seek || !m_frames.empty() || m_end || m_error);
}

void Decoder::setInFlightLocked(bool inFlight)
{
    // Returning when nothing changes keeps begin and end paired, however often the wakers and the
    // worker call this.
    if (inFlight == m_inFlight)
        return;
    m_inFlight = inFlight;
    inFlight ? core::WorkTracker::begin() : core::WorkTracker::end();
}

void Decoder::wakeLocked()
{
    // Counted from here, not from when the worker gets going, so the clock
    // cannot move on in between.
    setInFlightLocked(true);
    m_wake.notify_all();
}

// The engine's calls, on the decoder's worker, onto the queues the main
// thread reads. It owns the files the engine opens besides the root.
class Decoder::Host final : public engine::DecodeHost {
public:
    Host(Decoder& decoder, NetByteStream& root)
        : m_decoder(decoder)
        , m_rootStream(root)
    {
    }
    // The engine may return with sources still open. Their streams are unregistered before
    // m_opened frees them, or ~Decoder could cancel a destroyed stream.
    ~Host() override
    {
        std::lock_guard lock(m_decoder.m_mutex);
        for (auto const& opened : m_opened)
            std::erase(m_decoder.m_streams, &opened->stream);
    }
    Host(Host const&) = delete;
    Host& operator=(Host const&) = delete;

    // Until the media ends, fails or the decoder is cancelled.
    void decode()
    {
        std::string unavailable;
        if (auto decode = decodeEntryPoint(unavailable)) {
            decode(engine::interfaceVersion, *this);
        } else {
            // fail() only records the error, so the listener is told separately.
            fail(engine::Failure::Decode, "The video engine could not be loaded: " + unavailable);
            changed();
        }
    }

    std::string const& url() override { return m_decoder.m_url; }
    bool wantsAudio() override { return m_decoder.m_options.wantsAudio; }
    double preferredPeakBitRate() override { return m_decoder.m_options.preferredPeakBitRate; }
    engine::Source& root() override { return m_rootSource; }

    engine::Source* open(std::string const& url) override
    {
        // A stream opened after ~Decoder has gone through m_streams is still stopped, because it
        // shares the cancel flag and read() tests that first.
        auto& opened = *m_opened.emplace_back(
            std::make_unique<OpenedSource>(url, m_decoder.m_options.stream, m_decoder.m_cancelled));
        {
            std::lock_guard lock(m_decoder.m_mutex);
            m_decoder.m_streams.push_back(&opened.stream);
        }
        return &opened.source;
    }

    void close(engine::Source* source) override
    {
        auto found = std::find_if(
            m_opened.begin(), m_opened.end(), [source](auto const& opened) { return &opened->source == source; });
        if (found == m_opened.end())
            return;
        {
            // Unregistered first, destroyed afterwards, so m_streams never holds a dead pointer.
            std::lock_guard lock(m_decoder.m_mutex);
            std::erase(m_decoder.m_streams, &(*found)->stream);
        }
        m_opened.erase(found);
    }

    bool cancelled() override { return m_decoder.m_cancelled->load(); }

    void fail(engine::Failure failure, std::string const& text) override
    {
        auto code = failure == engine::Failure::NoStreams ? MediaErrorNoStreams
            : failure == engine::Failure::Network         ? MediaErrorNetwork
                                                          : MediaErrorDecode;
        // The engine often sees just the consequence of a failed read. If the root got a 404, the
        // error kept is "The server answered 404." and not the engine's text. A cancel is no such
        // cause.
        auto rootError = m_rootStream.error();
        std::lock_guard lock(m_decoder.m_mutex);
        if (!m_decoder.m_error)
            m_decoder.m_error
                = rootError && rootError->code() != MediaErrorCancelled ? *rootError : mediaError(code, text);
    }

    bool failed() override
    {
        std::lock_guard lock(m_decoder.m_mutex);
        return m_decoder.m_error.has_value();
    }

    bool rootFailed() override { return m_rootStream.error().has_value(); }

    bool failWithRootFailure() override
    {
        auto rootError = m_rootStream.error();
        if (!rootError || rootError->code() == MediaErrorCancelled)
            return false;
        std::lock_guard lock(m_decoder.m_mutex);
        if (!m_decoder.m_error)
            m_decoder.m_error = *rootError;
        return true;
    }

    void setInfo(engine::Info const& info) override
    {
        std::lock_guard lock(m_decoder.m_mutex);
        m_decoder.m_info = MediaInfo { info.durationSeconds, info.width, info.height, info.hasAudio, info.bitRate };
    }

    void changed() override
    {
        // Set at construction and not reassigned, so the worker reads it without the lock.
        if (m_decoder.m_changed)
            m_decoder.m_changed();
    }

    engine::Next waitForWork(std::uint64_t& generation, double& seekTarget) override
    {
        std::unique_lock lock(m_decoder.m_mutex);
        // With no new seek, the worker sleeps after the end or while 8 frames are queued. Sound
        // does not hold it back.
        auto mustWait = [&] {
            return !m_decoder.m_cancelled->load() && generation == m_decoder.m_seekRequested
                && (m_decoder.m_end || m_decoder.m_frames.size() >= maxFrames);
        };
        while (mustWait()) {
            // Cleared before every sleep; whoever wakes the worker through wakeLocked has set it
            // again by then.
            m_decoder.setInFlightLocked(false);
            m_decoder.m_wake.wait(lock);
        }
        m_decoder.setInFlightLocked(true);
        if (m_decoder.m_cancelled->load())
            return engine::Next::Stop;
        if (generation == m_decoder.m_seekRequested)
            return engine::Next::Read;
        // Number and target are read under one lock, so they belong to the same seek.
        generation = m_decoder.m_seekRequested;
        seekTarget = m_decoder.m_seekTarget;
        m_decoder.m_frames.clear();
        m_decoder.m_audio.clear();
        // Left true, it would send the worker back to sleep on its next call, before it had
        // decoded anything from the new place.
        m_decoder.m_end = false;
        // frame() only ever raises this value. After buffering to 60 and seeking back to 10, it
        // would otherwise stay at 60.
        m_decoder.m_bufferedUntil = seekTarget;
        return engine::Next::Seek;
    }

    void seekServed(std::uint64_t generation) override
    {
        std::lock_guard lock(m_decoder.m_mutex);
        // May already be behind the newest request; the readers then keep returning nothing until
        // that one is served as well.
        m_decoder.m_seekServed = generation;
    }

    engine::Taken frame(
        std::uint64_t generation, double seconds, double frameSeconds, cairo_surface_t* surface) override
    {
        std::shared_ptr<gfx::Image> image = gfx::Image::fromSurface(surface, 1, gfx::AlphaInfo::NoneSkipFirst);
        // The host was given this reference and drops it whether or not an image came out.
        cairo_surface_destroy(surface);
        if (!image)
            return engine::Taken::Failed;
        std::lock_guard lock(m_decoder.m_mutex);
        // A seek came while this picture was being decoded, so it belongs to the old place.
        if (generation != m_decoder.m_seekRequested)
            return engine::Taken::Stale;
        bool wasEmpty = m_decoder.m_frames.empty();
        m_decoder.m_frames.push_back({ seconds, std::move(image) });
        m_decoder.m_bufferedUntil = std::max(m_decoder.m_bufferedUntil, seconds + frameSeconds);
        // Only the step from empty to not empty is announced. The callback runs with m_mutex held
        // here, so it must not call into the decoder itself.
        if (wasEmpty && m_decoder.m_changed)
            m_decoder.m_changed();
        return engine::Taken::Queued;
    }

    void audio(std::uint64_t generation, double seconds, std::vector<std::int16_t> samples) override
    {
        std::lock_guard lock(m_decoder.m_mutex);
        // Sound never blocks the worker: with 64 chunks waiting, a further one is dropped.
        if (generation == m_decoder.m_seekRequested && m_decoder.m_audio.size() < maxAudioChunks)
            m_decoder.m_audio.push_back({ seconds, std::move(samples) });
    }

    void ended() override
    {
        std::lock_guard lock(m_decoder.m_mutex);
        // Not final: the worker then waits in waitForWork, and a seek clears this again.
        m_decoder.m_end = true;
        if (m_decoder.m_changed)
            m_decoder.m_changed();
    }

private:
    Decoder& m_decoder;
    NetByteStream& m_rootStream;
    // Built from m_rootStream, which therefore has to be declared before it.
    StreamSource m_rootSource { m_rootStream };
    std::vector<std::unique_ptr<OpenedSource>> m_opened;
};

void Decoder::run()
{
    NetByteStream root(m_url, m_options.stream, m_cancelled);
    {
        std::lock_guard lock(m_mutex);
        // Registered so that ~Decoder can wake a read blocked on the network.
        m_streams.push_back(&root);
    }
    // Declared after root, so it is destroyed first; it refers to root.
    Host host(*this, root);
    host.decode();
    {
        std::lock_guard lock(m_mutex);
        // root ends with this function, so its pointer must leave the list first.
        std::erase(m_streams, &root);
        setInFlightLocked(false);
    }
}

}
