// The demo's clip encoder: frames drawn with Cairo, encoded with FFmpeg's
// H.264 and AAC encoders and muxed into MP4 and HLS. A program of its own
// (see ClipEncoder.h), so that no program that links the backend (the app
// among them) maps FFmpeg.
#include "demo/ClipEncoder.h"
#include "demo/VideoClips.h"

#include <cairo.h>
#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace demo {

namespace {

    // An error as text for stderr. It converts to an Outcome implicitly, so a step can simply
    // return clipError(...).
    struct Failure {
        std::string message;
    };

    // Success, or why not.
    class Outcome {
    public:
        // A default-made Outcome means success, which is why the steps end with "return {}" and a
        // skipped step can stand in as Outcome().
        Outcome() = default;
        Outcome(Failure failure)
            : m_failure(std::move(failure))
            , m_failed(true)
        {
        }
        // True on success. error() has a message only when this is false.
        explicit operator bool() const { return !m_failed; }
        Failure const& error() const { return m_failure; }

    private:
        Failure m_failure;
        bool m_failed = false;
    };

    namespace fs = std::filesystem;

    // FFmpeg reports errors as negative codes, so a negative code gets av_strerror's text appended
    // after a colon. The default 0 marks a failure FFmpeg gave no code for, and the message is
    // then what alone.
    Failure clipError(std::string what, int code = 0)
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        if (code < 0)
            av_strerror(code, text, sizeof text);
        return Failure { code < 0 ? what + ": " + text : what };
    }

    // A seven-segment digit in the box (x, y, w, h); drawn from rectangles,
    // so no font has to be found.
    void drawDigit(cairo_t* cr, int digit, double x, double y, double w, double h)
    {
        // Segments a to g, as bits 0 to 6.
        static constexpr unsigned char segments[10] = { 0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f };
        // t is the stroke's thickness, a fifth of the digit's width. half is where the upper and
        // lower vertical bars meet.
        double t = w * 0.2, half = h / 2;
        struct Bar {
            double x, y, w, h;
        };
        // The order must match the bits: top, upper right, lower right, bottom, lower left, upper
        // left, middle. The middle bar is shifted up by half its thickness so that it is centred
        // on the digit's half height.
        Bar const bars[7] = { { x, y, w, t }, { x + w - t, y, t, half }, { x + w - t, y + half, t, half },
            { x, y + h - t, w, t }, { x, y + half, t, half }, { x, y, t, half }, { x, y + half - t / 2, w, t } };
        for (int i = 0; i < 7; ++i) {
            if (segments[digit] & (1u << i))
                cairo_rectangle(cr, bars[i].x, bars[i].y, bars[i].w, bars[i].h);
        }
        // All lit bars are filled as one path. They overlap at the corners, but run in the same
        // direction, so cairo's default winding rule keeps the overlaps filled. The colour is
        // whatever the caller set last.
        cairo_fill(cr);
    }

    // Draws frame n: a colour that turns with time, a bar that crosses the
    // picture, the number in large digits and the number strip.
    void drawFrame(cairo_surface_t* surface, int n)
    {
        int const w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        cairo_t* cr = cairo_create(surface);
        // One full turn over clip::frameCount frames, so the colour after the last of them would
        // be that of frame 0 again. A longer clip repeats the cycle.
        double phase = 2 * M_PI * n / clip::frameCount;
        cairo_set_source_rgb(cr, 0.35 + 0.25 * std::sin(phase), 0.35 + 0.25 * std::sin(phase + 2.1),
            0.35 + 0.25 * std::sin(phase + 4.2));
        cairo_paint(cr);
        // The remainder restarts the bar at the left edge every second. It ends at 0.8 of the
        // height, above the strip, which begins at 8/9, so it never tints the strip's cells.
        double barX = w * (n % clip::framesPerSecond) / double(clip::framesPerSecond);
        cairo_rectangle(cr, barX, 0, w / 16.0, h * 0.8);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_fill(cr);

        std::string digits = std::to_string(n);
        double digitH = h * 0.42, digitW = digitH * 0.55, gap = digitW * 0.3;
        // Centres the number. Each digit takes digitW + gap, and the one gap too many after the
        // last is given back. At 640 by 360, digitW is about 83.2 and gap about 24.9, so two
        // digits span about 191.3 and start at about 224.4.
        double x = (w - digits.size() * (digitW + gap) + gap) / 2;
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (char d : digits) {
            drawDigit(cr, d - '0', x, h * 0.2, digitW, digitH);
            x += digitW + gap;
        }

        // The strip holds the frame number in binary, so that a frame can be identified from its
        // pixels.
        double cellW = double(w) / clip::markCells, stripH = h / 9.0;
        for (int i = 0; i < clip::markCells; ++i) {
            // The first cell is always light and the last always dark. Those between hold n's
            // bits, highest first: with 10 cells, cell 1 shows bit 7 and cell 8 shows bit 0, so n
            // = 5 lights cells 6 and 8 besides the first. Only markCells - 2 bits fit, and higher
            // bits of n are not shown.
            bool light = i == 0 || (i < clip::markCells - 1 && ((n >> (clip::markCells - 2 - i)) & 1));
            // The extra half pixel closes the seam to the next cell, which is drawn afterwards and
            // covers the excess.
            cairo_rectangle(cr, i * cellW, h - stripH, cellW + 0.5, stripH);
            double v = light ? 1.0 : 0.0;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        // Cairo requires a flush before the pixels are read directly, as encodeRendition does
        // through cairo_image_surface_get_data.
        cairo_surface_flush(surface);
    }

    // An equirectangular panorama (longitude across, latitude down, the
    // front at the centre) whose directions carry their own colour and
    // letter: front red "F", right green "R", back blue "B", left yellow
    // "L", the zenith white and the nadir black. A small marker circles the
    // horizon with time so frames differ.
    void drawSphericalFrame(cairo_surface_t* surface, int n)
    {
        int const w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        cairo_t* cr = cairo_create(surface);
        struct Sector {
            double centre; // longitude, degrees
            double r, g, b;
            char const* letter;
        } const sectors[] = { { 0, 0.85, 0.1, 0.1, "F" }, { 90, 0.1, 0.7, 0.2, "R" }, { 180, 0.15, 0.25, 0.85, "B" },
            { -90, 0.9, 0.8, 0.1, "L" } };
        // Longitude -180 falls on the left edge, 0 on the middle and 180 on the right edge.
        auto xOf = [&](double longitude) { return (0.5 + longitude / 360.0) * w; };
        for (auto const& sector : sectors) {
            // Each quarter is drawn three times, one full turn apart, so that one crossing the
            // edge shows on both sides. The back starts at 135 degrees, x = 0.875 w, and runs past
            // the right edge; its copy from -225 starts at -0.125 w and fills the left eighth.
            // Cairo clips whatever lies outside.
            for (double from : { sector.centre - 45, sector.centre - 45 + 360, sector.centre - 45 - 360 }) {
                cairo_rectangle(cr, xOf(from), 0, w / 4.0 + 0.5, h);
                cairo_set_source_rgb(cr, sector.r, sector.g, sector.b);
                cairo_fill(cr);
            }
        }
        // Above 60 degrees of latitude white, below -60 black.
        cairo_rectangle(cr, 0, 0, w, h / 6.0);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        // The height covers 180 degrees, so the 30 degrees between latitude 60 and a pole are a
        // sixth of it.
        cairo_rectangle(cr, 0, h * 5 / 6.0, w, h / 6.0);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill(cr);
        // The horizon and the meridians every 45 degrees.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 0, h / 2.0);
        cairo_line_to(cr, w, h / 2.0);
        // The meridians stop at the caps, between a sixth and five sixths of the height. They and
        // the horizon form one path, stroked together below.
        for (int longitude = -180; longitude < 180; longitude += 45) {
            cairo_move_to(cr, xOf(longitude), h / 6.0);
            cairo_line_to(cr, xOf(longitude), h * 5 / 6.0);
        }
        cairo_stroke(cr);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, h / 8.0);
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (auto const& sector : sectors) {
            cairo_text_extents_t extents;
            cairo_text_extents(cr, sector.letter, &extents);
            double x = xOf(sector.centre == 180 ? -180 : sector.centre);
            // The back lies on the picture's seam, so its letter is drawn at both edges, half of
            // it visible at each, and the halves join when the panorama is wrapped round. The
            // other letters are drawn once, at x.
            for (double at : sector.centre == 180 ? std::vector<double> { 0, double(w) } : std::vector<double> { x }) {
                // Subtracting the bearing as well as half the width centres the letter's ink, not
                // its origin, on the longitude.
                cairo_move_to(cr, at - extents.width / 2 - extents.x_bearing, h * 0.47);
                cairo_show_text(cr, sector.letter);
            }
        }
        // The marker starts at the left edge, the back, and goes round once in clip::frameCount
        // frames.
        double markX = w * (n % clip::frameCount) / double(clip::frameCount);
        cairo_arc(cr, markX, h * 0.62, h / 40.0, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }

    // Owns one muxer and, through it, both streams. It is handed on by reference or pointer, since
    // a copy would free the same context twice.
    struct Output {
        AVFormatContext* format = nullptr;
        AVStream* video = nullptr;
        AVStream* audio = nullptr;
        ~Output()
        {
            // format stays null when no muxer was opened, as for the HLS output of an MP4-only
            // clip. The file is closed first, while the context still holds it. A muxer flagged
            // AVFMT_NOFILE manages its own files, so there is none to close here.
            if (format) {
                if (format->pb && !(format->oformat->flags & AVFMT_NOFILE))
                    avio_closep(&format->pb);
                avformat_free_context(format);
            }
        }
    };

    // Owns both codec contexts. avcodec_free_context accepts a null one, so an Encoder that
    // openEncoders left half filled can be destroyed too.
    struct Encoder {
        AVCodecContext* video = nullptr;
        AVCodecContext* audio = nullptr;
        ~Encoder()
        {
            avcodec_free_context(&video);
            avcodec_free_context(&audio);
        }
    };

    // Must succeed before openOutput, which copies the opened encoders' parameters, and before the
    // sound frame is set up, since avcodec_open2 is what sets the audio frame_size.
    Outcome openEncoders(Encoder& enc, int width, int height, int bitRate)
    {
        AVCodec const* h264 = avcodec_find_encoder_by_name("libx264");
        AVCodec const* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!h264 || !aac)
            return clipError("libavcodec has no H.264 (libx264) or AAC encoder");
        enc.video = avcodec_alloc_context3(h264);
        enc.video->width = width;
        enc.video->height = height;
        // This format halves the colour planes both ways, and libx264 refuses an odd width or
        // height for it.
        enc.video->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame, so a picture's timestamp is simply its number.
        enc.video->time_base = { 1, clip::framesPerSecond };
        enc.video->framerate = { clip::framesPerSecond, 1 };
        enc.video->bit_rate = bitRate;
        // A key frame every second, so HLS segments are a second long and a
        // seek lands near where it was asked.
        enc.video->gop_size = clip::framesPerSecond;
        // Together with gop_size and scenecut=0 this puts key frames exactly at multiples of
        // framesPerSecond, with no extra ones where the picture changes sharply.
        enc.video->keyint_min = clip::framesPerSecond;
        // Without B-frames the packets leave the encoder in display order.
        enc.video->max_b_frames = 0;
        // The stream's parameter sets go into the codec's extradata, from where openOutput copies
        // them into the muxers. MP4 needs them there for its header. The flag must be set before
        // the encoder is opened.
        enc.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        enc.video->thread_count = 1;
        av_opt_set(enc.video->priv_data, "preset", "veryfast", 0);
        av_opt_set(enc.video->priv_data, "x264-params", "scenecut=0", 0);
        if (int rc = avcodec_open2(enc.video, h264, nullptr); rc < 0)
            return clipError("the H.264 encoder did not open", rc);

        enc.audio = avcodec_alloc_context3(aac);
        // Planar floats: each channel has its own buffer, which is how encodeRendition fills them.
        enc.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        enc.audio->sample_rate = clip::sampleRate;
        av_channel_layout_default(&enc.audio->ch_layout, 2);
        enc.audio->bit_rate = 64'000;
        // One tick is one sample, so a sound frame's timestamp is the number of samples before it.
        enc.audio->time_base = { 1, clip::sampleRate };
        enc.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int rc = avcodec_open2(enc.audio, aac, nullptr); rc < 0)
            return clipError("the AAC encoder did not open", rc);
        return {};
    }

    // Makes a muxer with a video and an audio stream and writes its header, after which drain can
    // feed it. On failure, what was made so far stays in out for its destructor.
    Outcome openOutput(Output& out, Encoder const& enc, char const* formatName, fs::path const& path,
        std::vector<std::pair<char const*, std::string>> const& options)
    {
        if (int rc = avformat_alloc_output_context2(&out.format, nullptr, formatName, path.c_str()); rc < 0)
            return clipError(fmt::format("no {} muxer", formatName), rc);
        out.video = avformat_new_stream(out.format, nullptr);
        out.audio = avformat_new_stream(out.format, nullptr);
        avcodec_parameters_from_context(out.video->codecpar, enc.video);
        avcodec_parameters_from_context(out.audio->codecpar, enc.audio);
        // Only a wish: avformat_write_header may choose another time base. This is why drain
        // rescales to the stream's own value.
        out.video->time_base = enc.video->time_base;
        out.audio->time_base = enc.audio->time_base;
        // The HLS muxer opens its playlist and segments itself; the MP4 muxer needs its file
        // opened here, before the header is written.
        if (!(out.format->oformat->flags & AVFMT_NOFILE)) {
            if (int rc = avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE); rc < 0)
                return clipError("the clip file did not open", rc);
        }
        AVDictionary* dict = nullptr;
        for (auto const& [key, value] : options)
            av_dict_set(&dict, key, value.c_str(), 0);
        // The muxer takes the options it knows out of dict and leaves the others in it, so dict is
        // freed whether or not the header succeeded.
        int rc = avformat_write_header(out.format, &dict);
        av_dict_free(&dict);
        if (rc < 0)
            return clipError(fmt::format("the {} header could not be written", formatName), rc);
        return {};
    }

    // Hands every packet the encoder has ready to both outputs.
    Outcome drain(AVCodecContext* codec, bool video, std::vector<Output*> const& outputs)
    {
        AVPacket* packet = av_packet_alloc();
        int rc = 0;
        while ((rc = avcodec_receive_packet(codec, packet)) == 0) {
            // The clip is encoded once and each packet goes to every output. The clones share the
            // data but have their own timestamps, which each muxer's time base changes
            // differently.
            for (Output* out : outputs) {
                AVStream* stream = video ? out->video : out->audio;
                AVPacket* copy = av_packet_clone(packet);
                // Without a duration the MP4's last frame would end where it starts and be cut.
                if (copy->duration == 0)
                    copy->duration = video ? 1 : codec->frame_size;
                // From the codec's ticks to the stream's: at 25 frames a second, timestamp 10
                // becomes 36000 in a stream of 1/90000. The duration is converted along with it,
                // so it must be filled in before this.
                av_packet_rescale_ts(copy, codec->time_base, stream->time_base);
                copy->stream_index = stream->index;
                // The muxer takes over the packet's reference and may hold it back until it can
                // order video and audio by time.
                int wrc = av_interleaved_write_frame(out->format, copy);
                av_packet_free(&copy);
                if (wrc < 0) {
                    av_packet_free(&packet);
                    return clipError("a packet could not be written", wrc);
                }
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        // EAGAIN means the encoder wants another frame, EOF that it has been flushed and emptied.
        // Both are the normal end of the loop.
        if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF)
            return clipError("the encoder failed", rc);
        return {};
    }

    // One rendition: the frames and the tone encoded once, muxed into an MP4
    // (movie header first) and an HLS rendition of MPEG-TS segments.
    // frames: the clip's length; without HLS only the MP4 is written.
    Outcome encodeRendition(fs::path const& dir, std::string const& name, int width, int height, int bitRate,
        int frames = clip::frameCount, bool withHLS = true, bool spherical = false)
    {
        Encoder enc;
        if (auto opened = openEncoders(enc, width, height, bitRate); !opened)
            return opened.error();
        // This also creates dir itself, which must exist before the MP4 is opened in it.
        fs::create_directories(dir / "hls" / name);
        Output mp4, hls;
        if (auto opened = openOutput(mp4, enc, "mp4", dir / (name + ".mp4"), { { "movflags", "+faststart" } }); !opened)
            return opened.error();
        // Segments are cut at key frames, so the one second asked for here relies on the key-frame
        // interval set in openEncoders.
        if (auto opened = !withHLS
                ? Outcome()
                : openOutput(hls, enc, "hls", dir / "hls" / name / "index.m3u8",
                    { { "hls_time", "1" }, { "hls_playlist_type", "vod" }, { "hls_segment_type", "mpegts" },
                        { "hls_segment_filename", (dir / "hls" / name / "seg%d.ts").string() } });
            !opened)
            return opened.error();
        std::vector<Output*> outputs { &mp4 };
        if (withHLS)
            outputs.push_back(&hls);

        // RGB24 stores 32 bits a pixel, which on a little-endian machine lie in memory as blue,
        // green, red and an unused byte. Hence BGRA for the scaler; the fourth byte has no effect
        // on YUV420P, which has no alpha.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        SwsContext* sws = sws_getContext(
            width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        AVFrame* picture = av_frame_alloc();
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        av_frame_get_buffer(picture, 0);
        AVFrame* sound = av_frame_alloc();
        sound->format = AV_SAMPLE_FMT_FLTP;
        // The AAC encoder takes frames of exactly this many samples, so the tone is produced in
        // such blocks.
        sound->nb_samples = enc.audio->frame_size;
        sound->sample_rate = clip::sampleRate;
        av_channel_layout_copy(&sound->ch_layout, &enc.audio->ch_layout);
        av_frame_get_buffer(sound, 0);

        Outcome result;
        std::int64_t samplesDone = 0;
        // Computed in 64 bits, so a long clip does not overflow: 50 frames at 25 a second and
        // 44100 Hz give 88200 samples.
        std::int64_t const totalSamples = std::int64_t(frames) * clip::sampleRate / clip::framesPerSecond;
        // A failure in result ends this loop and the sound loop inside it, and control still
        // reaches the cleanup below.
        for (int n = 0; n < frames && result; ++n) {
            if (spherical)
                drawSphericalFrame(surface, n);
            else
                drawFrame(surface, n);
            uint8_t const* src[1] = { cairo_image_surface_get_data(surface) };
            int srcStride[1] = { cairo_image_surface_get_stride(surface) };
            // The encoder may still hold a reference to the last picture. If so, this gives the
            // frame a buffer of its own before it is overwritten.
            av_frame_make_writable(picture);
            sws_scale(sws, src, srcStride, 0, height, picture->data, picture->linesize);
            picture->pts = n;
            if (int rc = avcodec_send_frame(enc.video, picture); rc < 0)
                result = clipError("a frame was refused", rc);
            else
                result = drain(enc.video, true, outputs);
            // The tone up to the end of this frame's time.
            std::int64_t until = std::min(totalSamples, std::int64_t(n + 1) * clip::sampleRate / clip::framesPerSecond);
            // Sound is sent only in whole frames that end by this picture's end, so it keeps pace
            // with the video. With 48000 Hz, 25 frames a second and 1024 samples, until is 1920
            // after the first picture and one frame fits; after the second it is 3840 and two more
            // do.
            while (result && samplesDone + sound->nb_samples <= until) {
                av_frame_make_writable(sound);
                // The sine is computed from the sample's place in the whole clip, not in this
                // block, so the wave runs on without a click between blocks. Both channels get the
                // same tone.
                for (int c = 0; c < 2; ++c) {
                    auto* out = reinterpret_cast<float*>(sound->data[c]);
                    for (int i = 0; i < sound->nb_samples; ++i)
                        out[i] = 0.3f
                            * float(std::sin(2 * M_PI * clip::toneHz * double(samplesDone + i) / clip::sampleRate));
                }
                sound->pts = samplesDone;
                samplesDone += sound->nb_samples;
                if (int rc = avcodec_send_frame(enc.audio, sound); rc < 0)
                    result = clipError("a sound frame was refused", rc);
                else
                    result = drain(enc.audio, false, outputs);
            }
        }
        if (result) {
            // A null frame tells the encoder that no more input follows. It then releases the
            // packets it held back, and drain runs until EOF.
            avcodec_send_frame(enc.video, nullptr);
            result = drain(enc.video, true, outputs);
        }
        if (result) {
            avcodec_send_frame(enc.audio, nullptr);
            result = drain(enc.audio, false, outputs);
        }
        // Freed before the result is looked at, so a failed encoding releases them as well.
        av_frame_free(&picture);
        av_frame_free(&sound);
        sws_freeContext(sws);
        cairo_surface_destroy(surface);
        if (!result)
            return result;
        // The trailer must follow the last packet of both streams. For the MP4 it writes the index
        // and, because of faststart, moves it ahead of the media data.
        if (int rc = av_write_trailer(mp4.format); rc < 0)
            return clipError("the MP4 trailer could not be written", rc);
        // Without HLS, hls.format is null, so the call is skipped and counts as success.
        if (int rc = withHLS ? av_write_trailer(hls.format) : 0; rc < 0)
            return clipError("the HLS playlist could not be written", rc);
        return {};
    }

}

}

namespace {

// A whole decimal int, or nothing.
std::optional<int> integerArgument(char const* text)
{
    int value = 0;
    auto end = text + std::strlen(text);
    auto [rest, failure] = std::from_chars(text, end, value);
    // "12x" stops at the x, so rest is not the end and nothing is returned. An empty text, a
    // leading space or plus sign and a number too large for an int are refused as well; "-3" is
    // accepted, and the caller checks the range.
    if (failure != std::errc() || rest != end)
        return std::nullopt;
    return value;
}

}

#if defined(__has_feature)
#    if __has_feature(address_sanitizer)
// Clang is asked through __has_feature, while GCC defines __SANITIZE_ADDRESS__. The tests are
// nested because a compiler without __has_feature could not parse the inner one.
#        define HVQ_ADDRESS_SANITIZER 1
#    endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HVQ_ADDRESS_SANITIZER)
// The frames' labels are drawn with cairo's text, which reads fontconfig's
// configuration; fontconfig drops a few blocks of it at exit. Charged to the
// encoder, the leak report would fail every clip it makes.
extern "C" char const* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libcairo.so\n"; }
#endif

// Exits with 0 when the clip is written, 1 when encoding failed and 2 when the arguments were
// refused, with the reason on stderr.
int main(int argc, char** argv)
{
    constexpr int argumentCount = 9;
    // argc counts the program's name too, hence the one more.
    if (argc != argumentCount + 1) {
        std::fprintf(stderr, "usage: %s VERSION DIR NAME WIDTH HEIGHT BIT_RATE FRAMES HLS SPHERICAL\n", argv[0]);
        return 2;
    }
    // A version that is not a number gives an empty optional, which compares unequal to any int
    // and is refused like a wrong one. This comes before the other arguments are read, since their
    // meaning depends on the version.
    if (integerArgument(argv[1]) != demo::clips::interfaceVersion) {
        std::fprintf(stderr, "the clip encoder does not match this program\n");
        return 2;
    }
    // WIDTH to SPHERICAL: counts, the last two 0 or 1.
    int numbers[6] = {};
    for (int i = 0; i < 6; ++i) {
        auto number = integerArgument(argv[4 + i]);
        // Numbers 4 and 5 are argv[8] and argv[9], HLS and SPHERICAL, which must be 0 or 1. The
        // four before them must be above zero.
        bool flag = i >= 4;
        if (!number || (flag ? *number != 0 && *number != 1 : *number <= 0)) {
            std::fprintf(stderr, "the clip encoder's argument %d is out of range: %s\n", 4 + i, argv[4 + i]);
            return 2;
        }
        numbers[i] = *number;
    }
    // The names are bound by position, so they must keep the order of the usage line.
    auto [width, height, bitRate, frames, hls, spherical] = numbers;
    // Keeps FFmpeg's progress and information messages off stderr, leaving its errors and the
    // messages printed here.
    av_log_set_level(AV_LOG_ERROR);
    auto done = demo::encodeRendition(argv[2], argv[3], width, height, bitRate, frames, hls == 1, spherical == 1);
    if (!done) {
        std::fprintf(stderr, "%s\n", done.error().message.c_str());
        return 1;
    }
    return 0;
}
