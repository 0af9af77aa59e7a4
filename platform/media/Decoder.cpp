#include "platform/media/Decoder.h"

#include "platform/core/WorkTracker.h"
#include "platform/gfx/Image.h"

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

    struct Codec {
        AVCodecContext* context = nullptr;
        int stream = -1;
        Codec() = default;
        Codec(Codec const&) = delete;
        Codec& operator=(Codec const&) = delete;
        ~Codec() { reset(); }
        void reset()
        {
            avcodec_free_context(&context);
            stream = -1;
        }
    };

    bool openCodec(AVFormatContext* format, int index, Codec& codec)
    {
        AVCodec const* decoder = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
        if (!decoder)
            return false;
        codec.context = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec.context, format->streams[index]->codecpar);
        // A damaged stream fails instead of showing concealed garbage.
        codec.context->err_recognition = AV_EF_EXPLODE;
        codec.context->thread_count = 1;
        codec.stream = index;
        return avcodec_open2(codec.context, decoder, nullptr) == 0;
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

void Decoder::run()
{

    NetByteStream root(m_url, m_options.stream, m_cancelled);
    {
        std::lock_guard lock(m_mutex);
        m_streams.push_back(&root);
    }
    AVIOContext* io = makeIO(&root);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    format->opaque = this;
    format->interrupt_callback
        = { [](void* cancelled) { return int(static_cast<std::atomic<bool>*>(cancelled)->load()); },
              m_cancelled.get() };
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

    Codec video, audio;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    double origin = 0;
    double dropBefore = 0;
    std::uint64_t generation = 0;
    bool sawFrame = false;

    auto fail = [&](core::Error error) {
        std::lock_guard lock(m_mutex);
        if (!m_error)
            m_error = root.error() && root.error()->code() != MediaErrorCancelled ? *root.error() : std::move(error);
    };

    // Frames decoded from a packet (or the flush) go to the queues.
    auto receive = [&](Codec& codec) -> bool {
        for (;;) {
            int rc = avcodec_receive_frame(codec.context, frame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0) {
                fail(mediaError(MediaErrorDecode, "The media is damaged."));
                return false;
            }
            AVStream* stream = format->streams[codec.stream];
            std::int64_t ts = frame->best_effort_timestamp;
            double seconds = ts == AV_NOPTS_VALUE ? 0 : double(ts) * av_q2d(stream->time_base) - origin;
            if (&codec == &video) {
                double frameSeconds = stream->avg_frame_rate.num ? 1 / av_q2d(stream->avg_frame_rate) : 0.04;
                if (seconds + frameSeconds / 2 < dropBefore) {
                    av_frame_unref(frame);
                    continue;
                }
                auto image = imageOf(frame, sws);
                av_frame_unref(frame);
                if (!image) {
                    fail(mediaError(MediaErrorDecode, "A frame could not be converted."));
                    return false;
                }
                sawFrame = true;
                std::lock_guard lock(m_mutex);
                if (generation != m_seekRequested)
                    return true; // a newer seek came; these frames are stale
                bool wasEmpty = m_frames.empty();
                m_frames.push_back({ seconds, std::move(image) });
                m_bufferedUntil = std::max(m_bufferedUntil, seconds + frameSeconds);
                if (wasEmpty && m_changed)
                    m_changed();
            } else {
                if (!m_options.wantsAudio || seconds < dropBefore) {
                    av_frame_unref(frame);
                    continue;
                }
                if (!swr) {
                    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                    swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &codec.context->ch_layout,
                        codec.context->sample_fmt, codec.context->sample_rate, 0, nullptr);
                    if (!swr || swr_init(swr) < 0) {
                        fail(mediaError(MediaErrorDecode, "The sound could not be converted."));
                        return false;
                    }
                }
                AudioChunk chunk { seconds, {} };
                int room = swr_get_out_samples(swr, frame->nb_samples);
                chunk.samples.resize(std::size_t(std::max(room, 0)) * 2);
                std::uint8_t* out[1] = { reinterpret_cast<std::uint8_t*>(chunk.samples.data()) };
                int made = swr_convert(
                    swr, out, room, const_cast<std::uint8_t const**>(frame->extended_data), frame->nb_samples);
                av_frame_unref(frame);
                chunk.samples.resize(std::size_t(std::max(made, 0)) * 2);
                std::lock_guard lock(m_mutex);
                if (generation == m_seekRequested && m_audio.size() < maxAudioChunks)
                    m_audio.push_back(std::move(chunk));
            }
        }
    };

    // The HLS reader would reuse its HTTP connections; ours are net's.
    AVDictionary* formatOptions = nullptr;
    av_dict_set(&formatOptions, "http_persistent", "0", 0);
    av_dict_set(&formatOptions, "http_multiple", "0", 0);
    bool opened = avformat_open_input(&format, m_url.c_str(), nullptr, &formatOptions) == 0;
    av_dict_free(&formatOptions);
    if (!opened) {
        format = nullptr; // freed by the failed open
        fail(mediaError(MediaErrorDecode, "The media could not be read."));
    } else if (avformat_find_stream_info(format, nullptr) < 0) {
        fail(mediaError(MediaErrorDecode, "The media's streams could not be read."));
        opened = false;
    }
    if (opened) {
        // HLS: one variant, by the preferred peak bit rate.
        AVProgram* chosen = nullptr;
        for (unsigned i = 0; i < format->nb_programs; ++i) {
            AVProgram* program = format->programs[i];
            auto* rate = av_dict_get(program->metadata, "variant_bitrate", nullptr, 0);
            double bits = rate ? std::atof(rate->value) : 0;
            auto* best = chosen ? av_dict_get(chosen->metadata, "variant_bitrate", nullptr, 0) : nullptr;
            double bestBits = best ? std::atof(best->value) : -1;
            double peak = m_options.preferredPeakBitRate;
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
        for (unsigned s = 0; s < format->nb_streams; ++s) {
            AVStream* stream = format->streams[s];
            if (stream->discard == AVDISCARD_ALL)
                continue;
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && video.stream < 0
                && !openCodec(format, int(s), video))
                fail(mediaError(MediaErrorDecode, "The picture's codec is not supported."));
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && audio.stream < 0
                && !openCodec(format, int(s), audio))
                audio.reset(); // the picture plays without its sound
        }
        if (video.stream < 0 && !error())
            fail(mediaError(MediaErrorNoStreams, "The media has no picture."));
        for (unsigned s = 0; s < format->nb_streams; ++s) {
            if (int(s) != video.stream && int(s) != audio.stream)
                format->streams[s]->discard = AVDISCARD_ALL;
        }
        // Time 0 is the first picture (sound may start a little before it).
        origin = format->start_time != AV_NOPTS_VALUE ? double(format->start_time) / AV_TIME_BASE : 0;
        if (video.stream >= 0) {
            AVStream* stream = format->streams[video.stream];
            if (stream->start_time != AV_NOPTS_VALUE)
                origin = double(stream->start_time) * av_q2d(stream->time_base);
        }
        if (!error()) {
            MediaInfo info;
            info.durationSeconds = format->duration != AV_NOPTS_VALUE && format->duration > 0
                ? double(format->duration) / AV_TIME_BASE
                : std::nan("");
            info.width = video.context->width;
            info.height = video.context->height;
            info.hasAudio = audio.stream >= 0;
            info.bitRate = double(format->bit_rate);
            if (chosen) {
                if (auto* rate = av_dict_get(chosen->metadata, "variant_bitrate", nullptr, 0))
                    info.bitRate = std::atof(rate->value);
            }
            std::lock_guard lock(m_mutex);
            m_info = info;
        }
    }
    if (m_changed)
        m_changed();

    while (!m_cancelled->load() && !error()) {
        {
            std::unique_lock lock(m_mutex);
            auto mustWait = [&] {
                return !m_cancelled->load() && generation == m_seekRequested && (m_end || m_frames.size() >= maxFrames);
            };
            while (mustWait()) {
                setInFlightLocked(false);
                m_wake.wait(lock);
            }
            setInFlightLocked(true);
            if (m_cancelled->load())
                break;
            if (generation != m_seekRequested) {
                generation = m_seekRequested;
                double target = m_seekTarget;
                m_frames.clear();
                m_audio.clear();
                m_end = false;
                m_bufferedUntil = target;
                lock.unlock();
                avformat_seek_file(format, -1, INT64_MIN, std::int64_t((target + origin) * AV_TIME_BASE),
                    std::int64_t((target + origin) * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(video.context);
                if (audio.context)
                    avcodec_flush_buffers(audio.context);
                dropBefore = target;
                lock.lock();
                m_seekServed = generation;
                continue;
            }
        }
        int rc = av_read_frame(format, packet);
        if (rc == AVERROR_EOF || (rc < 0 && avio_feof(format->pb) && !root.error())) {
            avcodec_send_packet(video.context, nullptr);
            bool ok = receive(video);
            if (ok && audio.context) {
                avcodec_send_packet(audio.context, nullptr);
                ok = receive(audio);
            }
            if (!ok)
                break;
            avcodec_flush_buffers(video.context);
            if (audio.context)
                avcodec_flush_buffers(audio.context);
            // A cut or failed read also ends in EOF: tell it from a whole file.
            if (auto failed = root.error(); failed && failed->code() != MediaErrorCancelled) {
                fail(*failed);
                break;
            }
            if (!sawFrame) {
                fail(mediaError(MediaErrorDecode, "The media has no frames."));
                break;
            }
            std::lock_guard lock(m_mutex);
            m_end = true;
            if (m_changed)
                m_changed();
            continue;
        }
        if (rc < 0) {
            fail(mediaError(MediaErrorNetwork, "The media could not be read."));
            break;
        }
        bool ok = true;
        Codec* codec = packet->stream_index == video.stream ? &video
            : packet->stream_index == audio.stream          ? &audio
                                                            : nullptr;
        if (codec && codec->context) {
            if (int sent = avcodec_send_packet(codec->context, packet); sent < 0 && sent != AVERROR(EAGAIN)) {
                fail(mediaError(MediaErrorDecode, "The media is damaged."));
                ok = false;
            } else {
                ok = receive(*codec);
            }
        }
        av_packet_unref(packet);
        if (!ok)
            break;
    }
    if (m_changed && error())
        m_changed();

    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(sws);
    swr_free(&swr);
    video.reset();
    audio.reset();
    if (format)
        avformat_close_input(&format);
    freeIO(io);
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_streams, &root);
        setInFlightLocked(false);
    }
}

}
