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

namespace media::engine {

namespace {

    constexpr int ioBufferSize = 32 * 1024;

    int readPacket(void* opaque, std::uint8_t* into, int size)
    {
        long n = static_cast<Source*>(opaque)->read(into, std::size_t(size));
        if (n == 0)
            return AVERROR_EOF;
        return n < 0 ? AVERROR(EIO) : int(n);
    }

    std::int64_t seekPacket(void* opaque, std::int64_t offset, int whence)
    {
        auto* stream = static_cast<Source*>(opaque);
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

    AVIOContext* makeIO(Source* stream)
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

    // The frame in a new surface, or null.
    cairo_surface_t* surfaceOf(AVFrame const* frame, SwsContext*& sws)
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
        return surface;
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

    void decode(DecodeHost& host)
    {
        AVIOContext* io = makeIO(&host.root());
        AVFormatContext* format = avformat_alloc_context();
        format->pb = io;
        format->opaque = &host;
        format->interrupt_callback
            = { [](void* host) { return int(static_cast<DecodeHost*>(host)->cancelled()); }, &host };
        // HLS playlists and segments are read through the host too.
        format->io_open = [](AVFormatContext* s, AVIOContext** pb, char const* url, int, AVDictionary**) -> int {
            auto* stream = static_cast<DecodeHost*>(s->opaque)->open(url);
            *pb = makeIO(stream);
            return 0;
        };
        format->io_close2 = [](AVFormatContext* s, AVIOContext* pb) -> int {
            static_cast<DecodeHost*>(s->opaque)->close(static_cast<Source*>(pb->opaque));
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

        // Frames decoded from a packet (or the flush) go to the host.
        auto receive = [&](Codec& codec) -> bool {
            for (;;) {
                int rc = avcodec_receive_frame(codec.context, frame);
                if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                    return true;
                if (rc < 0) {
                    host.fail(Failure::Decode, "The media is damaged.");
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
                    auto* surface = surfaceOf(frame, sws);
                    av_frame_unref(frame);
                    auto taken = surface ? host.frame(generation, seconds, frameSeconds, surface) : Taken::Failed;
                    if (taken == Taken::Failed) {
                        host.fail(Failure::Decode, "A frame could not be converted.");
                        return false;
                    }
                    sawFrame = true;
                    if (taken == Taken::Stale)
                        return true; // a newer seek came; these frames are stale
                } else {
                    if (!host.wantsAudio() || seconds < dropBefore) {
                        av_frame_unref(frame);
                        continue;
                    }
                    if (!swr) {
                        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                        swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &codec.context->ch_layout,
                            codec.context->sample_fmt, codec.context->sample_rate, 0, nullptr);
                        if (!swr || swr_init(swr) < 0) {
                            host.fail(Failure::Decode, "The sound could not be converted.");
                            return false;
                        }
                    }
                    std::vector<std::int16_t> samples;
                    int room = swr_get_out_samples(swr, frame->nb_samples);
                    samples.resize(std::size_t(std::max(room, 0)) * 2);
                    std::uint8_t* out[1] = { reinterpret_cast<std::uint8_t*>(samples.data()) };
                    int made = swr_convert(
                        swr, out, room, const_cast<std::uint8_t const**>(frame->extended_data), frame->nb_samples);
                    av_frame_unref(frame);
                    samples.resize(std::size_t(std::max(made, 0)) * 2);
                    host.audio(generation, seconds, std::move(samples));
                }
            }
        };

        // The HLS reader would reuse its HTTP connections; ours are the host's.
        AVDictionary* formatOptions = nullptr;
        av_dict_set(&formatOptions, "http_persistent", "0", 0);
        av_dict_set(&formatOptions, "http_multiple", "0", 0);
        bool opened = avformat_open_input(&format, host.url().c_str(), nullptr, &formatOptions) == 0;
        av_dict_free(&formatOptions);
        if (!opened) {
            format = nullptr; // freed by the failed open
            host.fail(Failure::Decode, "The media could not be read.");
        } else if (avformat_find_stream_info(format, nullptr) < 0) {
            host.fail(Failure::Decode, "The media's streams could not be read.");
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
                double peak = host.preferredPeakBitRate();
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
                    host.fail(Failure::Decode, "The picture's codec is not supported.");
                if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && audio.stream < 0
                    && !openCodec(format, int(s), audio))
                    audio.reset(); // the picture plays without its sound
            }
            if (video.stream < 0 && !host.failed())
                host.fail(Failure::NoStreams, "The media has no picture.");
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
            if (!host.failed()) {
                Info info;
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
                host.setInfo(info);
            }
        }
        host.changed();

        while (!host.cancelled() && !host.failed()) {
            double target = 0;
            auto next = host.waitForWork(generation, target);
            if (next == Next::Stop)
                break;
            if (next == Next::Seek) {
                avformat_seek_file(format, -1, INT64_MIN, std::int64_t((target + origin) * AV_TIME_BASE),
                    std::int64_t((target + origin) * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(video.context);
                if (audio.context)
                    avcodec_flush_buffers(audio.context);
                dropBefore = target;
                host.seekServed(generation);
                continue;
            }
            int rc = av_read_frame(format, packet);
            if (rc == AVERROR_EOF || (rc < 0 && avio_feof(format->pb) && !host.rootFailed())) {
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
                if (host.failWithRootFailure())
                    break;
                if (!sawFrame) {
                    host.fail(Failure::Decode, "The media has no frames.");
                    break;
                }
                host.ended();
                continue;
            }
            if (rc < 0) {
                host.fail(Failure::Network, "The media could not be read.");
                break;
            }
            bool ok = true;
            Codec* codec = packet->stream_index == video.stream ? &video
                : packet->stream_index == audio.stream          ? &audio
                                                                : nullptr;
            if (codec && codec->context) {
                if (int sent = avcodec_send_packet(codec->context, packet); sent < 0 && sent != AVERROR(EAGAIN)) {
                    host.fail(Failure::Decode, "The media is damaged.");
                    ok = false;
                } else {
                    ok = receive(*codec);
                }
            }
            av_packet_unref(packet);
            if (!ok)
                break;
        }
        if (host.failed())
            host.changed();

        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(sws);
        swr_free(&swr);
        video.reset();
        audio.reset();
        if (format)
            avformat_close_input(&format);
        freeIO(io);
    }

}

}

extern "C" __attribute__((visibility("default"))) void hvq_media_engine_decode(
    int version, media::engine::DecodeHost& host)
{
    if (version != media::engine::interfaceVersion) {
        host.fail(media::engine::Failure::Decode, "The media engine module does not match this program.");
        host.changed();
        return;
    }
    media::engine::decode(host);
}
