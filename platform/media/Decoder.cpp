#include "platform/media/Decoder.h"

#include "platform/core/WorkTracker.h"
#include "platform/gfx/Image.h"
#include "platform/ui/MainThread.h"

#include <cairo.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace media {

namespace {

    constexpr int ioBufferSize = 32 * 1024;

    int readPacket(void* opaque, std::uint8_t* into, int size)
    {
        long n = static_cast<NetByteStream*>(opaque)->read(into, std::size_t(size));
        if (n == 0)
            return AVERROR_EOF;
        return n < 0 ? AVERROR(EIO) : int(n);
    }

    std::int64_t seekPacket(void* opaque, std::int64_t offset, int whence)
    {
        auto* stream = static_cast<NetByteStream*>(opaque);
        std::int64_t length = stream->length();
        if (whence & AVSEEK_SIZE)
            return length >= 0 ? length : AVERROR(ENOSYS);
        whence &= ~AVSEEK_FORCE;
        std::int64_t to = whence == SEEK_SET ? offset
            : whence == SEEK_CUR             ? stream->position() + offset
            : length >= 0                    ? length + offset
                                             : -1;
        return to >= 0 && stream->seek(to) ? to : AVERROR(EIO);
    }

    AVIOContext* makeIO(NetByteStream* stream)
    {
        auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
        return avio_alloc_context(buffer, ioBufferSize, 0, stream, readPacket, nullptr, seekPacket);
    }

    void freeIO(AVIOContext*& io)
    {
        if (!io)
            return;
        av_freep(&io->buffer);
        avio_context_free(&io);
    }

    core::Error mediaError(MediaErrorCode code, std::string text)
    {
        return core::Error(std::string(mediaErrorDomain), code, std::move(text));
    }

    std::shared_ptr<gfx::Image> imageOf(AVFrame const* frame, SwsContext*& sws)
    {
        int w = frame->width, h = frame->height;
        sws = sws_getCachedContext(
            sws, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws)
            return nullptr;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        cairo_surface_flush(surface);
        std::uint8_t* dst[1] = { cairo_image_surface_get_data(surface) };
        int dstStride[1] = { cairo_image_surface_get_stride(surface) };
        sws_scale(sws, frame->data, frame->linesize, 0, h, dst, dstStride);
        cairo_surface_mark_dirty(surface);
        auto image = gfx::Image::fromSurface(surface, 1, gfx::AlphaInfo::NoneSkipFirst);
        cairo_surface_destroy(surface);
        return image;
    }

    struct FreeCodec {
        void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    };
    struct CloseFormat {
        void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
    };
    struct FreeIO {
        void operator()(AVIOContext* io) const { freeIO(io); }
    };
    struct FreePacket {
        void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    };
    struct FreeFrame {
        void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    };
    struct FreeScaler {
        void operator()(SwsContext* sws) const { sws_freeContext(sws); }
    };
    struct FreeResampler {
        void operator()(SwrContext* swr) const { swr_free(&swr); }
    };

    struct Codec {
        std::unique_ptr<AVCodecContext, FreeCodec> context;
        int stream = -1;
        void reset()
        {
            context.reset();
            stream = -1;
        }
    };

    bool openCodec(AVFormatContext* format, int index, Codec& codec)
    {
        AVCodec const* decoder = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
        if (!decoder)
            return false;
        codec.context.reset(avcodec_alloc_context3(decoder));
        avcodec_parameters_to_context(codec.context.get(), format->streams[index]->codecpar);
        // A damaged stream fails instead of showing concealed garbage.
        codec.context->err_recognition = AV_EF_EXPLODE;
        codec.context->thread_count = 1;
        codec.stream = index;
        return avcodec_open2(codec.context.get(), decoder, nullptr) == 0;
    }

    // An HLS variant's peak bit rate, as its playlist gives it.
    std::optional<double> variantBitRate(AVProgram const* program)
    {
        auto* rate = program ? av_dict_get(program->metadata, "variant_bitrate", nullptr, 0) : nullptr;
        return rate ? std::optional(std::atof(rate->value)) : std::nullopt;
    }

}

Decoder::Decoder(std::string url, Options options, std::function<void()> changed)
    : m_url(std::move(url))
    , m_options(std::move(options))
    , m_changed(std::move(changed))
{
    {
        std::lock_guard lock(m_mutex);
        setInFlightLocked(true);
    }
    m_thread = std::thread([this] { run(); });
}

Decoder::~Decoder()
{
    m_cancelled->store(true);
    {
        std::lock_guard lock(m_mutex);
        for (NetByteStream* stream : m_streams)
            stream->cancel();
        m_wake.notify_all();
    }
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
    if (m_seekServed != m_seekRequested)
        return std::nullopt;
    std::optional<VideoFrame> due;
    while (!m_frames.empty() && m_frames.front().seconds <= seconds + 1e-6) {
        due = std::move(m_frames.front());
        m_frames.pop_front();
    }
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
    m_seekTarget = std::max(0.0, seconds);
    m_frames.clear();
    m_audio.clear();
    wakeLocked();
    return ++m_seekRequested;
}

bool Decoder::seekDone(std::uint64_t seek) const
{
    std::lock_guard lock(m_mutex);
    return m_seekServed >= seek && (m_seekRequested > seek || !m_frames.empty() || m_end || m_error);
}

void Decoder::setInFlightLocked(bool inFlight)
{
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

// The worker's state for one run: the FFmpeg contexts and the stream the
// media is read from, freed in the reverse of their making.
class Decoder::Session {
public:
    explicit Session(Decoder& decoder)
        : m_decoder(decoder)
        , m_root(decoder.m_url, decoder.m_options.stream, decoder.m_cancelled)
        , m_registration(decoder, m_root)
        , m_io(makeIO(&m_root))
        , m_format(avformat_alloc_context())
        , m_packet(av_packet_alloc())
        , m_frame(av_frame_alloc())
    {
    }

    void run()
    {
        if (open())
            prepareStreams();
        if (m_decoder.m_changed)
            m_decoder.m_changed();
        while (!m_decoder.m_cancelled->load() && !m_decoder.error()) {
            if (!awaitWork())
                break;
            if (servedSeek())
                continue;
            if (!readAndDecode())
                break;
        }
        if (m_decoder.m_changed && m_decoder.error())
            m_decoder.m_changed();
    }

private:
    // The root stream is in the decoder's list (so the main thread can cut
    // it short) until everything reading from it is freed.
    struct Registration {
        Registration(Decoder& decoder, NetByteStream& root)
            : decoder(decoder)
            , root(root)
        {
            std::lock_guard lock(decoder.m_mutex);
            decoder.m_streams.push_back(&root);
        }
        ~Registration()
        {
            std::lock_guard lock(decoder.m_mutex);
            std::erase(decoder.m_streams, &root);
            decoder.setInFlightLocked(false);
        }
        Registration(Registration const&) = delete;
        Registration& operator=(Registration const&) = delete;
        Decoder& decoder;
        NetByteStream& root;
    };

    void fail(core::Error error)
    {
        std::lock_guard lock(m_decoder.m_mutex);
        if (m_decoder.m_error)
            return;
        auto cut = m_root.error();
        m_decoder.m_error = cut && cut->code() != MediaErrorCancelled ? *cut : std::move(error);
    }

    void installCallbacks()
    {
        AVFormatContext* format = m_format.get();
        format->pb = m_io.get();
        format->opaque = &m_decoder;
        format->interrupt_callback
            = { [](void* cancelled) { return int(static_cast<std::atomic<bool>*>(cancelled)->load()); },
                  m_decoder.m_cancelled.get() };
        // HLS playlists and segments are read through net too.
        format->io_open = [](AVFormatContext* s, AVIOContext** pb, char const* url, int, AVDictionary**) -> int {
            auto* self = static_cast<Decoder*>(s->opaque);
            auto* stream = new NetByteStream(url, self->m_options.stream, self->m_cancelled);
            {
                std::lock_guard lock(self->m_mutex);
                self->m_streams.push_back(stream);
            }
            *pb = makeIO(stream);
            return 0;
        };
        format->io_close2 = [](AVFormatContext* s, AVIOContext* pb) -> int {
            auto* self = static_cast<Decoder*>(s->opaque);
            auto* stream = static_cast<NetByteStream*>(pb->opaque);
            {
                std::lock_guard lock(self->m_mutex);
                std::erase(self->m_streams, stream);
            }
            delete stream;
            freeIO(pb);
            return 0;
        };
    }

    bool open()
    {
        installCallbacks();
        // The HLS reader would reuse its HTTP connections; ours are net's.
        AVDictionary* formatOptions = nullptr;
        av_dict_set(&formatOptions, "http_persistent", "0", 0);
        av_dict_set(&formatOptions, "http_multiple", "0", 0);
        // A failed open frees the context and leaves null.
        AVFormatContext* format = m_format.release();
        bool opened = avformat_open_input(&format, m_decoder.m_url.c_str(), nullptr, &formatOptions) == 0;
        m_format.reset(format);
        av_dict_free(&formatOptions);
        if (!opened) {
            fail(mediaError(MediaErrorDecode, "The media could not be read."));
            return false;
        }
        if (avformat_find_stream_info(m_format.get(), nullptr) < 0) {
            fail(mediaError(MediaErrorDecode, "The media's streams could not be read."));
            return false;
        }
        return true;
    }

    // HLS: one variant, by the preferred peak bit rate; the others are not read.
    AVProgram* chooseVariant()
    {
        AVFormatContext* format = m_format.get();
        AVProgram* chosen = nullptr;
        double const peak = m_decoder.m_options.preferredPeakBitRate;
        for (unsigned i = 0; i < format->nb_programs; ++i) {
            AVProgram* program = format->programs[i];
            double bits = variantBitRate(program).value_or(0);
            double bestBits = variantBitRate(chosen).value_or(-1);
            bool fits = peak <= 0 || bits <= peak;
            bool bestFits = chosen && (peak <= 0 || bestBits <= peak);
            if (!chosen || (fits && (!bestFits || bits > bestBits)) || (!fits && !bestFits && bits < bestBits))
                chosen = program;
        }
        if (chosen && format->nb_programs > 1) {
            for (unsigned s = 0; s < format->nb_streams; ++s)
                format->streams[s]->discard = AVDISCARD_ALL;
            for (unsigned k = 0; k < chosen->nb_stream_indexes; ++k)
                format->streams[chosen->stream_index[k]]->discard = AVDISCARD_DEFAULT;
        }
        return chosen;
    }

    // The first picture and sound streams of the variant; no other is read.
    void openCodecs()
    {
        AVFormatContext* format = m_format.get();
        for (unsigned s = 0; s < format->nb_streams; ++s) {
            AVStream* stream = format->streams[s];
            if (stream->discard == AVDISCARD_ALL)
                continue;
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && m_video.stream < 0
                && !openCodec(format, int(s), m_video))
                fail(mediaError(MediaErrorDecode, "The picture's codec is not supported."));
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && m_audio.stream < 0
                && !openCodec(format, int(s), m_audio))
                m_audio.reset(); // the picture plays without its sound
        }
        if (m_video.stream < 0 && !m_decoder.error())
            fail(mediaError(MediaErrorNoStreams, "The media has no picture."));
        for (unsigned s = 0; s < format->nb_streams; ++s) {
            if (int(s) != m_video.stream && int(s) != m_audio.stream)
                format->streams[s]->discard = AVDISCARD_ALL;
        }
    }

    void prepareStreams()
    {
        AVFormatContext* format = m_format.get();
        AVProgram* chosen = chooseVariant();
        openCodecs();
        // Time 0 is the first picture (sound may start a little before it).
        m_origin = format->start_time != AV_NOPTS_VALUE ? double(format->start_time) / AV_TIME_BASE : 0;
        if (m_video.stream >= 0) {
            AVStream* stream = format->streams[m_video.stream];
            if (stream->start_time != AV_NOPTS_VALUE)
                m_origin = double(stream->start_time) * av_q2d(stream->time_base);
        }
        if (m_decoder.error())
            return;
        MediaInfo info;
        info.durationSeconds = format->duration != AV_NOPTS_VALUE && format->duration > 0
            ? double(format->duration) / AV_TIME_BASE
            : std::nan("");
        info.width = m_video.context->width;
        info.height = m_video.context->height;
        info.hasAudio = m_audio.stream >= 0;
        info.bitRate = variantBitRate(chosen).value_or(double(format->bit_rate));
        std::lock_guard lock(m_decoder.m_mutex);
        m_decoder.m_info = info;
    }

    // Waits while the queues are full or the end is reached, unless a seek
    // comes; false once cancelled.
    bool awaitWork()
    {
        std::unique_lock lock(m_decoder.m_mutex);
        auto mustWait = [&] {
            return !m_decoder.m_cancelled->load() && m_generation == m_decoder.m_seekRequested
                && (m_decoder.m_end || m_decoder.m_frames.size() >= maxFrames);
        };
        while (mustWait()) {
            m_decoder.setInFlightLocked(false);
            m_decoder.m_wake.wait(lock);
        }
        m_decoder.setInFlightLocked(true);
        return !m_decoder.m_cancelled->load();
    }

    // Moves to the newest seek's target, if one came.
    bool servedSeek()
    {
        std::unique_lock lock(m_decoder.m_mutex);
        if (m_generation == m_decoder.m_seekRequested)
            return false;
        m_generation = m_decoder.m_seekRequested;
        double target = m_decoder.m_seekTarget;
        m_decoder.m_frames.clear();
        m_decoder.m_audio.clear();
        m_decoder.m_end = false;
        m_decoder.m_bufferedUntil = target;
        lock.unlock();
        auto const at = std::int64_t((target + m_origin) * AV_TIME_BASE);
        avformat_seek_file(m_format.get(), -1, INT64_MIN, at, at, AVSEEK_FLAG_BACKWARD);
        flushCodecs();
        m_dropBefore = target;
        lock.lock();
        m_decoder.m_seekServed = m_generation;
        return true;
    }

    void flushCodecs()
    {
        avcodec_flush_buffers(m_video.context.get());
        if (m_audio.context)
            avcodec_flush_buffers(m_audio.context.get());
    }

    // One packet read and decoded, or the end reached; false to stop.
    bool readAndDecode()
    {
        int rc = av_read_frame(m_format.get(), m_packet.get());
        if (rc == AVERROR_EOF || (rc < 0 && avio_feof(m_format->pb) && !m_root.error()))
            return reachedEnd();
        if (rc < 0) {
            fail(mediaError(MediaErrorNetwork, "The media could not be read."));
            return false;
        }
        bool ok = true;
        AVPacket* packet = m_packet.get();
        Codec* codec = packet->stream_index == m_video.stream ? &m_video
            : packet->stream_index == m_audio.stream          ? &m_audio
                                                              : nullptr;
        if (codec && codec->context) {
            if (int sent = avcodec_send_packet(codec->context.get(), packet); sent < 0 && sent != AVERROR(EAGAIN)) {
                fail(mediaError(MediaErrorDecode, "The media is damaged."));
                ok = false;
            } else {
                ok = receive(*codec);
            }
        }
        av_packet_unref(packet);
        return ok;
    }

    // Drains the codecs at the end of the input; false to stop.
    bool reachedEnd()
    {
        avcodec_send_packet(m_video.context.get(), nullptr);
        bool ok = receive(m_video);
        if (ok && m_audio.context) {
            avcodec_send_packet(m_audio.context.get(), nullptr);
            ok = receive(m_audio);
        }
        if (!ok)
            return false;
        flushCodecs();
        // A cut or failed read also ends in EOF: tell it from a whole file.
        if (auto failed = m_root.error(); failed && failed->code() != MediaErrorCancelled) {
            fail(*failed);
            return false;
        }
        if (!m_sawFrame) {
            fail(mediaError(MediaErrorDecode, "The media has no frames."));
            return false;
        }
        std::lock_guard lock(m_decoder.m_mutex);
        m_decoder.m_end = true;
        if (m_decoder.m_changed)
            m_decoder.m_changed();
        return true;
    }

    // Frames decoded from a packet (or the flush) go to the queues.
    bool receive(Codec& codec)
    {
        AVFrame* frame = m_frame.get();
        for (;;) {
            int rc = avcodec_receive_frame(codec.context.get(), frame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0) {
                fail(mediaError(MediaErrorDecode, "The media is damaged."));
                return false;
            }
            AVStream* stream = m_format->streams[codec.stream];
            std::int64_t ts = frame->best_effort_timestamp;
            double seconds = ts == AV_NOPTS_VALUE ? 0 : double(ts) * av_q2d(stream->time_base) - m_origin;
            auto next = &codec == &m_video ? queuePicture(*stream, seconds) : queueSound(codec, seconds);
            if (next != Next::More)
                return next == Next::Done;
        }
    }

    // After a frame: receive more, stop receiving (fine), or stop (failed).
    enum class Next { More, Done, Failed };

    Next queuePicture(AVStream const& stream, double seconds)
    {
        AVFrame* frame = m_frame.get();
        double frameSeconds = stream.avg_frame_rate.num ? 1 / av_q2d(stream.avg_frame_rate) : 0.04;
        if (seconds + frameSeconds / 2 < m_dropBefore) {
            av_frame_unref(frame);
            return Next::More;
        }
        SwsContext* sws = m_sws.release();
        auto image = imageOf(frame, sws);
        m_sws.reset(sws);
        av_frame_unref(frame);
        if (!image) {
            fail(mediaError(MediaErrorDecode, "A frame could not be converted."));
            return Next::Failed;
        }
        m_sawFrame = true;
        std::lock_guard lock(m_decoder.m_mutex);
        if (m_generation != m_decoder.m_seekRequested)
            return Next::Done; // a newer seek came; the rest is stale
        bool wasEmpty = m_decoder.m_frames.empty();
        m_decoder.m_frames.push_back({ seconds, std::move(image) });
        m_decoder.m_bufferedUntil = std::max(m_decoder.m_bufferedUntil, seconds + frameSeconds);
        if (wasEmpty && m_decoder.m_changed)
            m_decoder.m_changed();
        return Next::More;
    }

    Next queueSound(Codec const& codec, double seconds)
    {
        AVFrame* frame = m_frame.get();
        if (!m_decoder.m_options.wantsAudio || seconds < m_dropBefore) {
            av_frame_unref(frame);
            return Next::More;
        }
        if (!m_swr) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            SwrContext* swr = nullptr;
            swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &codec.context->ch_layout,
                codec.context->sample_fmt, codec.context->sample_rate, 0, nullptr);
            m_swr.reset(swr);
            if (!m_swr || swr_init(m_swr.get()) < 0) {
                fail(mediaError(MediaErrorDecode, "The sound could not be converted."));
                return Next::Failed;
            }
        }
        AudioChunk chunk { seconds, {} };
        int room = swr_get_out_samples(m_swr.get(), frame->nb_samples);
        chunk.samples.resize(std::size_t(std::max(room, 0)) * 2);
        std::uint8_t* out[1] = { reinterpret_cast<std::uint8_t*>(chunk.samples.data()) };
        int made = swr_convert(
            m_swr.get(), out, room, const_cast<std::uint8_t const**>(frame->extended_data), frame->nb_samples);
        av_frame_unref(frame);
        chunk.samples.resize(std::size_t(std::max(made, 0)) * 2);
        std::lock_guard lock(m_decoder.m_mutex);
        if (m_generation == m_decoder.m_seekRequested && m_decoder.m_audio.size() < maxAudioChunks)
            m_decoder.m_audio.push_back(std::move(chunk));
        return Next::More;
    }

    Decoder& m_decoder;
    NetByteStream m_root;
    Registration m_registration;
    std::unique_ptr<AVIOContext, FreeIO> m_io;
    std::unique_ptr<AVFormatContext, CloseFormat> m_format;
    Codec m_video, m_audio;
    std::unique_ptr<SwrContext, FreeResampler> m_swr;
    std::unique_ptr<SwsContext, FreeScaler> m_sws;
    std::unique_ptr<AVPacket, FreePacket> m_packet;
    std::unique_ptr<AVFrame, FreeFrame> m_frame;
    double m_origin = 0;
    double m_dropBefore = 0;
    std::uint64_t m_generation = 0;
    bool m_sawFrame = false;
};

void Decoder::run() { Session(*this).run(); }

}
