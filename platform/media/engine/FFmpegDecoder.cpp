// The media engine module: FFmpeg's demuxers and decoders behind
// media::engine's interfaces. Loaded into the process with its first video;
// it calls nothing of the app's.

#include "platform/media/MediaEngine.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace media::engine {

namespace {

    constexpr int ioBufferSize = 32 * 1024;

    // FFmpeg's read callback over a Source. FFmpeg expects an explicit end-of-file code instead of
    // a count of zero, and a negative result becomes an I/O error.
    int readPacket(void* opaque, std::uint8_t* into, int size)
    {
        long n = static_cast<Source*>(opaque)->read(into, std::size_t(size));
        if (n == 0)
            return AVERROR_EOF;
        return n < 0 ? AVERROR(EIO) : int(n);
    }

    // FFmpeg's seek callback, which returns the new position. A negative length means unknown, so
    // seeking from the end then fails. With a length of 1000, an offset of -100 from the end goes
    // to 900.
    std::int64_t seekPacket(void* opaque, std::int64_t offset, int whence)
    {
        auto* stream = static_cast<Source*>(opaque);
        std::int64_t length = stream->length();
        // This flag asks for the total size and must not move the position.
        if (whence & AVSEEK_SIZE)
            return length >= 0 ? length : AVERROR(ENOSYS);
        // The force flag can be combined with the origin, so it is cleared before the comparisons.
        whence &= ~AVSEEK_FORCE;
        std::int64_t to = whence == SEEK_SET ? offset
            : whence == SEEK_CUR             ? stream->position() + offset
            : length >= 0                    ? length + offset
                                             : -1;
        return to >= 0 && stream->seek(to) ? to : AVERROR(EIO);
    }

    // Wraps a Source for reading only: the write flag is 0 and there is no write callback. The
    // context refers to the Source without owning it, and it is released with freeIO.
    AVIOContext* makeIO(Source* stream)
    {
        auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
        return avio_alloc_context(buffer, ioBufferSize, 0, stream, readPacket, nullptr, seekPacket);
    }

    void freeIO(AVIOContext*& io)
    {
        if (!io)
            return;
        // The buffer is freed through the context because FFmpeg may have replaced the one
        // allocated in makeIO. Freeing the context does not free the buffer, so it has to go
        // first.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }

    // The frame in a new surface, or null.
    cairo_surface_t* surfaceOf(AVFrame const* frame, SwsContext*& sws)
    {
        int w = frame->width, h = frame->height;
        // Returns the same scaler while size and pixel format stay the same; otherwise it frees
        // the old one and makes another. The caller's pointer is therefore updated through the
        // reference, also when the result is null.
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
        return surface;
    }

    // The FFmpeg objects of one decode, each freed by its own function.
    struct FreeCodec {
        // FFmpeg's free functions take the address of a pointer in order to null it. Here that is
        // the local copy, as the unique_ptr has already given its own up.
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

    // A decoder together with the index of the stream that feeds it; -1 means no stream has been
    // taken.
    struct Codec {
        std::unique_ptr<AVCodecContext, FreeCodec> context;
        int stream = -1;
        void reset()
        {
            context.reset();
            stream = -1;
        }
    };

    // The stream index is set before the decoder is opened, so a failed open can leave it behind.
    // The caller resets the sound codec for that reason, which lets a later sound stream be tried.
    bool openCodec(AVFormatContext* format, int index, Codec& codec)
    {
        AVCodec const* decoder = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
        if (!decoder)
            return false;
        codec.context.reset(avcodec_alloc_context3(decoder));
        avcodec_parameters_to_context(codec.context.get(), format->streams[index]->codecpar);
        // A damaged stream fails instead of showing concealed garbage.
        codec.context->err_recognition = AV_EF_EXPLODE;
        // Decoding stays on the calling thread, without extra threads from the codec.
        codec.context->thread_count = 1;
        codec.stream = index;
        return avcodec_open2(codec.context.get(), decoder, nullptr) == 0;
    }

    // The bit rate a playlist states for a variant, or 0 where the program carries none.
    double variantBitRate(AVProgram const* program)
    {
        auto* rate = av_dict_get(program->metadata, "variant_bitrate", nullptr, 0);
        return rate ? std::atof(rate->value) : 0;
    }

    // One media from its opening to its end: the worker's whole decode.
    class Session {
    public:
        // The reader and the format context must both exist before installCallbacks ties them
        // together, which the order of the members ensures.
        explicit Session(DecodeHost& host)
            : m_host(host)
            , m_io(makeIO(&host.root()))
            , m_format(avformat_alloc_context())
            , m_packet(av_packet_alloc())
            , m_frame(av_frame_alloc())
        {
            installCallbacks();
        }

        // The steps depend on their order: chooseVariant marks the streams that openCodecs skips,
        // openCodecs settles the picture stream whose start placeOrigin reads, and describe needs
        // the opened picture codec. After that, turn is repeated until the host cancels, something
        // fails or the host asks to stop.
        void run()
        {
            if (open()) {
                auto* chosen = chooseVariant();
                openCodecs();
                placeOrigin();
                if (!m_host.failed())
                    describe(chosen);
            }
            // Called after a successful and a failed opening alike.
            m_host.changed();
            while (!m_host.cancelled() && !m_host.failed() && turn()) { }
            if (m_host.failed())
                m_host.changed();
        }

    private:
        // What became of a decoded frame. More goes on to the next one, Stale leaves the codec's
        // remaining frames alone but lets the decode continue, and Failed ends it after the host
        // has been told.
        enum class Handed { More, Stale, Failed };

        void installCallbacks()
        {
            AVFormatContext* format = m_format.get();
            format->pb = m_io.get();
            format->opaque = &m_host;
            // FFmpeg polls this during blocking operations and gives up when it returns nonzero,
            // so a cancelled host need not wait for a slow read to finish.
            format->interrupt_callback
                = { [](void* host) { return int(static_cast<DecodeHost*>(host)->cancelled()); }, &m_host };
            // HLS playlists and segments are read through the host too.
            format->io_open = [](AVFormatContext* s, AVIOContext** pb, char const* url, int, AVDictionary**) -> int {
                auto* stream = static_cast<DecodeHost*>(s->opaque)->open(url);
                *pb = makeIO(stream);
                return 0;
            };
            format->io_close2 = [](AVFormatContext* s, AVIOContext* pb) -> int {
                // The Source is taken from the context before freeIO releases it.
                static_cast<DecodeHost*>(s->opaque)->close(static_cast<Source*>(pb->opaque));
                freeIO(pb);
                return 0;
            };
        }

        bool open()
        {
            // The HLS reader would reuse its HTTP connections; ours are the host's.
            AVDictionary* formatOptions = nullptr;
            av_dict_set(&formatOptions, "http_persistent", "0", 0);
            av_dict_set(&formatOptions, "http_multiple", "0", 0);
            // A failed open frees the context and leaves the pointer null.
            AVFormatContext* format = m_format.release();
            // With a reader already attached, FFmpeg does not open this address itself; it serves
            // to recognise the format and to resolve relative playlist entries.
            bool opened = avformat_open_input(&format, m_host.url().c_str(), nullptr, &formatOptions) == 0;
            // Takes back whatever pointer the call left. After a failure that is null, so the
            // context is not freed a second time.
            m_format.reset(format);
            av_dict_free(&formatOptions);
            if (!opened) {
                m_host.fail(Failure::Decode, "The media could not be read.");
                return false;
            }
            if (avformat_find_stream_info(format, nullptr) < 0) {
                m_host.fail(Failure::Decode, "The media's streams could not be read.");
                return false;
            }
            return true;
        }

        // HLS: one variant, by the preferred peak bit rate; the others' streams are not read.
        AVProgram* chooseVariant()
        {
            AVFormatContext* format = m_format.get();
            AVProgram* chosen = nullptr;
            double const peak = m_host.preferredPeakBitRate();
            for (unsigned i = 0; i < format->nb_programs; ++i) {
                AVProgram* program = format->programs[i];
                double bits = variantBitRate(program);
                double bestBits = chosen ? variantBitRate(chosen) : -1;
                bool fits = peak <= 0 || bits <= peak;
                bool bestFits = chosen && (peak <= 0 || bestBits <= peak);
                // Prefers the highest rate within the peak, or the lowest of all when none fits.
                // With variants of 800k, 2.5M and 6M, a peak of 3M picks 2.5M, a peak of 500k
                // picks 800k, and a peak of 0 means no limit and picks 6M.
                if (!chosen || (fits && (!bestFits || bits > bestBits)) || (!fits && !bestFits && bits < bestBits))
                    chosen = program;
            }
            if (chosen && format->nb_programs > 1) {
                // Everything is switched off first and the chosen variant's streams are switched
                // on again afterwards, so a stream shared with another variant stays readable.
                for (unsigned s = 0; s < format->nb_streams; ++s)
                    format->streams[s]->discard = AVDISCARD_ALL;
                for (unsigned k = 0; k < chosen->nb_stream_indexes; ++k)
                    format->streams[chosen->stream_index[k]]->discard = AVDISCARD_DEFAULT;
            }
            return chosen;
        }

        // The first picture and sound streams; the rest are not read.
        void openCodecs()
        {
            AVFormatContext* format = m_format.get();
            for (unsigned s = 0; s < format->nb_streams; ++s) {
                AVStream* stream = format->streams[s];
                if (stream->discard == AVDISCARD_ALL)
                    continue;
                // The index test comes before openCodec in the condition, so once a picture stream
                // is taken, further ones are not opened.
                if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && m_video.stream < 0
                    && !openCodec(format, int(s), m_video))
                    m_host.fail(Failure::Decode, "The picture's codec is not supported.");
                if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && m_audio.stream < 0
                    && !openCodec(format, int(s), m_audio))
                    m_audio.reset(); // the picture plays without its sound
            }
            if (m_video.stream < 0 && !m_host.failed())
                m_host.fail(Failure::NoStreams, "The media has no picture.");
            // Also drops the surplus streams of the chosen variant, so the demuxer need not
            // deliver their packets.
            for (unsigned s = 0; s < format->nb_streams; ++s) {
                if (int(s) != m_video.stream && int(s) != m_audio.stream)
                    format->streams[s]->discard = AVDISCARD_ALL;
            }
        }

        // Time 0 is the first picture (sound may start a little before it).
        void placeOrigin()
        {
            AVFormatContext* format = m_format.get();
            // The container's start, in microseconds, is the fallback; the picture stream's own
            // start replaces it when known. A start of 126000 in units of 1/90000 s gives an
            // origin of 1.4 s, and sound stamped 1.35 s then falls at -0.05.
            m_origin = format->start_time != AV_NOPTS_VALUE ? double(format->start_time) / AV_TIME_BASE : 0;
            if (m_video.stream >= 0) {
                AVStream* stream = format->streams[m_video.stream];
                if (stream->start_time != AV_NOPTS_VALUE)
                    m_origin = double(stream->start_time) * av_q2d(stream->time_base);
            }
        }

        void describe(AVProgram const* chosen)
        {
            AVFormatContext* format = m_format.get();
            Info info;
            // NaN marks a duration that is not known, as with a live stream.
            info.durationSeconds = format->duration != AV_NOPTS_VALUE && format->duration > 0
                ? double(format->duration) / AV_TIME_BASE
                : std::nan("");
            info.width = m_video.context->width;
            info.height = m_video.context->height;
            info.hasAudio = m_audio.stream >= 0;
            info.bitRate = double(format->bit_rate);
            // The variant's stated rate takes precedence over the container's estimate.
            if (chosen) {
                if (auto* rate = av_dict_get(chosen->metadata, "variant_bitrate", nullptr, 0))
                    info.bitRate = std::atof(rate->value);
            }
            m_host.setInfo(info);
        }

        // One piece of work the host asks for; false once the decode ends.
        bool turn()
        {
            double target = 0;
            auto next = m_host.waitForWork(m_generation, target);
            if (next == Next::Stop)
                return false;
            if (next == Next::Seek) {
                seek(target);
                return true;
            }
            int rc = av_read_frame(m_format.get(), m_packet.get());
            // Some reads end in an error code instead of a plain end of file. With the reader at
            // its end and no failure of the root source, that counts as the end too; other errors
            // are reported as network failures.
            if (rc == AVERROR_EOF || (rc < 0 && avio_feof(m_format->pb) && !m_host.rootFailed()))
                return reachEnd();
            if (rc < 0) {
                m_host.fail(Failure::Network, "The media could not be read.");
                return false;
            }
            bool ok = decodePacket();
            // The one packet is reused for each read, so its data is released whether or not
            // decoding succeeded.
            av_packet_unref(m_packet.get());
            return ok;
        }

        void seek(double target)
        {
            // The target counts from the first picture, so the origin is added back to get the
            // container's time: 10 s with an origin of 1.4 s is sought at 11.4 s. That time is
            // also the upper limit, so reading resumes at or before the target, and m_dropBefore
            // discards the frames leading up to it.
            auto at = std::int64_t((target + m_origin) * AV_TIME_BASE);
            avformat_seek_file(m_format.get(), -1, INT64_MIN, at, at, AVSEEK_FLAG_BACKWARD);
            // The codecs still hold frames and references from the old position, which must not
            // mix with the packets that follow.
            flushCodecs();
            m_dropBefore = target;
            m_host.seekServed(m_generation);
        }

        void flushCodecs()
        {
            avcodec_flush_buffers(m_video.context.get());
            if (m_audio.context)
                avcodec_flush_buffers(m_audio.context.get());
        }

        // The last frames out of the codecs; the media stays open for a seek back.
        bool reachEnd()
        {
            // A null packet tells the codec that no more input comes, and it gives out the frames
            // it was still holding back for reordering.
            avcodec_send_packet(m_video.context.get(), nullptr);
            bool ok = receive(m_video);
            if (ok && m_audio.context) {
                avcodec_send_packet(m_audio.context.get(), nullptr);
                ok = receive(m_audio);
            }
            if (!ok)
                return false;
            // A drained codec refuses packets until it is flushed, so without this a seek back
            // could not decode anything.
            flushCodecs();
            // A cut or failed read also ends in EOF: tell it from a whole file.
            if (m_host.failWithRootFailure())
                return false;
            // The flag is not cleared by a seek, so reaching the end after seeking past the last
            // picture is no failure once one has been shown.
            if (!m_sawFrame) {
                m_host.fail(Failure::Decode, "The media has no frames.");
                return false;
            }
            m_host.ended();
            return true;
        }

        bool decodePacket()
        {
            Codec* codec = m_packet->stream_index == m_video.stream ? &m_video
                : m_packet->stream_index == m_audio.stream          ? &m_audio
                                                                    : nullptr;
            // Packets of other streams, and of sound without a codec, are passed over; true keeps
            // the decode going.
            if (!codec || !codec->context)
                return true;
            // EAGAIN means the codec wants its output collected first, which is not damage;
            // receive below does the collecting.
            if (int sent = avcodec_send_packet(codec->context.get(), m_packet.get());
                sent < 0 && sent != AVERROR(EAGAIN)) {
                m_host.fail(Failure::Decode, "The media is damaged.");
                return false;
            }
            return receive(*codec);
        }

        // Frames decoded from a packet (or the flush) go to the host.
        bool receive(Codec& codec)
        {
            for (;;) {
                int rc = avcodec_receive_frame(codec.context.get(), m_frame.get());
                // The two ordinary ways to finish: the codec needs another packet, or it has been
                // drained completely.
                if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                    return true;
                if (rc < 0) {
                    m_host.fail(Failure::Decode, "The media is damaged.");
                    return false;
                }
                AVStream* stream = m_format->streams[codec.stream];
                std::int64_t ts = m_frame->best_effort_timestamp;
                // Ticks become seconds counted from the origin: 216000 at 1/90000 s is 2.4 s,
                // which becomes 1.0 with an origin of 1.4 s. A frame without a timestamp counts as
                // 0.
                double seconds = ts == AV_NOPTS_VALUE ? 0 : double(ts) * av_q2d(stream->time_base) - m_origin;
                auto handed = &codec == &m_video ? handPicture(*stream, seconds) : handSound(codec, seconds);
                // Released before the result is examined, so each way out leaves the shared frame
                // empty.
                av_frame_unref(m_frame.get());
                if (handed == Handed::Failed)
                    return false;
                if (handed == Handed::Stale)
                    return true; // a newer seek came; these frames are stale
            }
        }

        Handed handPicture(AVStream const& stream, double seconds)
        {
            // A rate of 25 frames a second gives 0.04 s, which is also the value used when the
            // stream states no rate.
            double frameSeconds = stream.avg_frame_rate.num ? 1 / av_q2d(stream.avg_frame_rate) : 0.04;
            // Half a frame of tolerance lets the picture nearest the target through. At 0.04 s a
            // frame and a target of 10 s, the picture at 9.96 is dropped and the one at 9.99 is
            // kept.
            if (seconds + frameSeconds / 2 < m_dropBefore)
                return Handed::More;
            // Ownership is given up for the call because surfaceOf may free this scaler and return
            // another; a unique_ptr still holding the old one would free it twice.
            SwsContext* sws = m_sws.release();
            auto* surface = surfaceOf(m_frame.get(), sws);
            m_sws.reset(sws);
            auto taken = surface ? m_host.frame(m_generation, seconds, frameSeconds, surface) : Taken::Failed;
            if (taken == Taken::Failed) {
                m_host.fail(Failure::Decode, "A frame could not be converted.");
                return Handed::Failed;
            }
            m_sawFrame = true;
            return taken == Taken::Stale ? Handed::Stale : Handed::More;
        }

        Handed handSound(Codec const& codec, double seconds)
        {
            // Sound gets no such tolerance: a frame that starts before the target is dropped
            // whole.
            if (!m_host.wantsAudio() || seconds < m_dropBefore)
                return Handed::More;
            // The resampler is made at the first sound wanted, when the codec's format is known,
            // and kept for the rest of the session. Its output is interleaved 16-bit stereo at
            // 44100 Hz.
            if (!m_swr) {
                AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                SwrContext* swr = nullptr;
                swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &codec.context->ch_layout,
                    codec.context->sample_fmt, codec.context->sample_rate, 0, nullptr);
                m_swr.reset(swr);
                if (!m_swr || swr_init(swr) < 0) {
                    m_host.fail(Failure::Decode, "The sound could not be converted.");
                    return Handed::Failed;
                }
            }
            AVFrame const* frame = m_frame.get();
            std::vector<std::int16_t> samples;
            // An upper bound that includes samples the resampler still holds, counted per channel
            // and therefore doubled for stereo. The vector is cut to what was really made: 1024
            // samples at 48000 Hz yield about 941 per channel, or 1882 values. A negative result
            // leaves it empty.
            int room = swr_get_out_samples(m_swr.get(), frame->nb_samples);
            samples.resize(std::size_t(std::max(room, 0)) * 2);
            std::uint8_t* out[1] = { reinterpret_cast<std::uint8_t*>(samples.data()) };
            int made = swr_convert(
                m_swr.get(), out, room, const_cast<std::uint8_t const**>(frame->extended_data), frame->nb_samples);
            samples.resize(std::size_t(std::max(made, 0)) * 2);
            m_host.audio(m_generation, seconds, std::move(samples));
            return Handed::More;
        }

        DecodeHost& m_host;
        // Declared in the order of their freeing backwards: the format closes
        // before the reader it was given, which it does not own.
        std::unique_ptr<AVIOContext, FreeIO> m_io;
        std::unique_ptr<AVFormatContext, CloseFormat> m_format;
        Codec m_video;
        Codec m_audio;
        std::unique_ptr<SwsContext, FreeScaler> m_sws;
        std::unique_ptr<SwrContext, FreeResampler> m_swr;
        std::unique_ptr<AVPacket, FreePacket> m_packet;
        std::unique_ptr<AVFrame, FreeFrame> m_frame;
        double m_origin = 0;
        // Target of the last seek, in seconds from the origin. It starts at 0, so sound that
        // begins before the first picture is dropped from the outset.
        double m_dropBefore = 0;
        // Passed along with each picture and sound, so the host can tell those decoded before a
        // newer seek and answer Stale for a picture.
        std::uint64_t m_generation = 0;
        bool m_sawFrame = false;
    };

    // The session is a temporary, so everything it holds is freed as soon as run returns.
    void decode(DecodeHost& host) { Session(host).run(); }
}

}

// The module's entry point, with C linkage and default visibility so that it can be looked up by
// its plain name. The call returns only when the decode has ended.
extern "C" __attribute__((visibility("default"))) void hvq_media_engine_decode(
    int version, media::engine::DecodeHost& host)
{
    // Checked before a session is made. Since run is not reached on a mismatch, changed has to be
    // called here after the failure is set.
    if (version != media::engine::interfaceVersion) {
        host.fail(media::engine::Failure::Decode, "The media engine module does not match this program.");
        host.changed();
        return;
    }
    media::engine::decode(host);
}
