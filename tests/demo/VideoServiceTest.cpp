#include "demo/VideoService.h"
#include "demo/Backend.h"
#include "demo/ClipEncoder.h"
#include "demo/VideoClips.h"

#include "platform/core/Json.h"
#include "platform/core/Module.h"

#include <gtest/gtest.h>
#include <httplib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What a clip decodes to: the frame number each picture carries, the
// picture size, and the sound's level and pitch.
struct Decoded {
    std::vector<int> frames;
    int width = 0, height = 0;
    double soundSeconds = 0;
    double rms = 0;
    double pitchHz = 0;
};

struct MemoryReader {
    std::string const* bytes;
    std::size_t position = 0;
};

Decoded decode(std::string const& bytes, char const* formatName)
{
    Decoded out;
    MemoryReader reader { &bytes };
    auto* buffer = static_cast<unsigned char*>(av_malloc(4096));
    AVIOContext* io = avio_alloc_context(
        buffer, 4096, 0, &reader,
        [](void* opaque, uint8_t* to, int size) -> int {
            auto* r = static_cast<MemoryReader*>(opaque);
            std::size_t n = std::min<std::size_t>(size, r->bytes->size() - r->position);
            if (n == 0)
                return AVERROR_EOF;
            std::memcpy(to, r->bytes->data() + r->position, n);
            r->position += n;
            return int(n);
        },
        nullptr, nullptr);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    EXPECT_EQ(avformat_open_input(&format, nullptr, av_find_input_format(formatName), nullptr), 0);
    EXPECT_GE(avformat_find_stream_info(format, nullptr), 0);
    int v = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int a = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    EXPECT_GE(v, 0);
    EXPECT_GE(a, 0);
    auto open = [&](int index) {
        AVCodecContext* c = avcodec_alloc_context3(avcodec_find_decoder(format->streams[index]->codecpar->codec_id));
        avcodec_parameters_to_context(c, format->streams[index]->codecpar);
        EXPECT_EQ(avcodec_open2(c, c->codec, nullptr), 0);
        return c;
    };
    AVCodecContext* video = open(v);
    AVCodecContext* audio = open(a);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    double sumSquares = 0;
    std::int64_t samples = 0, crossings = 0;
    float last = 0;
    auto take = [&](AVCodecContext* c) {
        while (avcodec_receive_frame(c, frame) == 0) {
            if (c == video) {
                out.width = frame->width;
                out.height = frame->height;
                out.frames.push_back(demo::readFrameNumber(frame->width, frame->height,
                    [&](int x, int y) { return int(frame->data[0][y * frame->linesize[0] + x]); }));
            } else {
                auto const* left = reinterpret_cast<float const*>(frame->data[0]);
                for (int i = 0; i < frame->nb_samples; ++i) {
                    sumSquares += double(left[i]) * left[i];
                    if ((last < 0) != (left[i] < 0))
                        ++crossings;
                    last = left[i];
                }
                samples += frame->nb_samples;
            }
        }
    };
    while (av_read_frame(format, packet) == 0) {
        if (packet->stream_index == v) {
            avcodec_send_packet(video, packet);
            take(video);
        } else if (packet->stream_index == a) {
            avcodec_send_packet(audio, packet);
            take(audio);
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(video, nullptr);
    take(video);
    avcodec_send_packet(audio, nullptr);
    take(audio);
    out.soundSeconds = double(samples) / audio->sample_rate;
    out.rms = samples ? std::sqrt(sumSquares / double(samples)) : 0;
    out.pitchHz = samples ? crossings / 2.0 / out.soundSeconds : 0;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
    av_freep(&io->buffer);
    avio_context_free(&io);
    return out;
}

std::vector<int> allFrames()
{
    std::vector<int> frames(demo::clip::frameCount);
    for (int i = 0; i < demo::clip::frameCount; ++i)
        frames[i] = i;
    return frames;
}

class VideoServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clips are encoded once per process, on the first request for one:
        // encoded here, before any client waits with a deadline, a loaded
        // machine's slow encoding only makes the set-up longer.
        ASSERT_TRUE(demo::sharedVideoClips());
        auto port = backend.start();
        ASSERT_TRUE(port);
        client = std::make_unique<httplib::Client>("127.0.0.1", port.value());
        auto const& assets = backend.content()->assets;
        for (auto const& [id, asset] : assets) {
            if (asset["data_type"].stringView() == "video") {
                videoID = std::to_string(id);
                break;
            }
        }
        ASSERT_FALSE(videoID.empty());
    }

    std::string get(std::string const& path, int status = 200, httplib::Headers headers = {})
    {
        auto res = client->Get(path, headers);
        EXPECT_TRUE(res) << path;
        if (!res)
            return {};
        EXPECT_EQ(res->status, status) << path;
        return res->body;
    }

    demo::Backend backend { demo::Backend::Options {} };
    std::unique_ptr<httplib::Client> client;
    std::string videoID;
};

TEST_F(VideoServiceTest, theDocumentOfAVideoNamesItsRenditionsStillsAndDuration)
{
    auto document = core::Json::parse(get("/services/video/api/video/" + videoID));
    ASSERT_TRUE(document);
    auto const& doc = document.value();
    EXPECT_EQ(doc["id"].stringView(), videoID);
    EXPECT_EQ(doc["duration"].integerValue(), 4000);
    EXPECT_FALSE(doc["headline"].stringView().empty());
    ASSERT_EQ(doc["renditions"].size(), 3u);
    std::vector<std::string> types;
    for (std::size_t i = 0; i < 3; ++i) {
        types.emplace_back(doc["renditions"][i]["type"].stringView());
        std::string url(doc["renditions"][i]["url"].stringView());
        EXPECT_EQ(url.rfind(backend.baseURL() + "/video-files/" + videoID + "/", 0), 0u) << url;
    }
    EXPECT_EQ(types, (std::vector<std::string> { "video_240p_mp4", "video_360p_mp4", "hls" }));
    ASSERT_GT(doc["images"].size(), 0u);
    std::string still(doc["images"][0]["url"].stringView());
    EXPECT_EQ(still.rfind("images/", 0), 0u) << "a path on the image host: " << still;
    get("/" + still);

    auto bare = core::Json::parse(get("/services/video/api/video/no-renditions"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare.value()["renditions"].size(), 0u);
    get("/services/video/api/video/999999999", 404);
    get("/video-files/999999999/low.mp4", 404);
}

TEST_F(VideoServiceTest, eachClipDecodesToEveryNumberedFrameInOrderAndATone)
{
    struct Case {
        std::string file;
        int width, height;
    };
    for (auto const& c : { Case { "low.mp4", 320, 180 }, Case { "high.mp4", 640, 360 } }) {
        SCOPED_TRACE(c.file);
        std::string bytes = get("/video-files/" + videoID + "/" + c.file);
        // The movie header comes before the media, so playing can start
        // before the file is in.
        auto moov = bytes.find("moov"), mdat = bytes.find("mdat");
        ASSERT_NE(moov, std::string::npos);
        EXPECT_LT(moov, mdat);
        Decoded d = decode(bytes, "mp4");
        EXPECT_EQ(d.frames, allFrames());
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_NEAR(d.soundSeconds, 4.0, 0.1);
        EXPECT_GT(d.rms, 0.1);
        EXPECT_NEAR(d.pitchHz, 440, 10);
    }
}

TEST_F(VideoServiceTest, hlsHasTwoRenditionsOfOneSecondTransportStreamSegments)
{
    std::string base = "/video-files/" + videoID + "/hls/";
    std::string master = get(base + "master.m3u8");
    EXPECT_NE(master.find("low/index.m3u8"), std::string::npos);
    EXPECT_NE(master.find("high/index.m3u8"), std::string::npos);
    EXPECT_NE(master.find("RESOLUTION=320x180"), std::string::npos);
    EXPECT_NE(master.find("RESOLUTION=640x360"), std::string::npos);
    for (std::string rendition : { "low", "high" }) {
        SCOPED_TRACE(rendition);
        std::string playlist = get(base + rendition + "/index.m3u8");
        EXPECT_NE(playlist.find("#EXT-X-ENDLIST"), std::string::npos);
        std::string joined;
        int segments = 0;
        for (std::size_t at = playlist.find("seg"); at != std::string::npos; at = playlist.find("seg", at + 1)) {
            std::string name = playlist.substr(at, playlist.find('\n', at) - at);
            auto res = client->Get(base + rendition + "/" + name);
            ASSERT_TRUE(res);
            EXPECT_EQ(res->get_header_value("Content-Type"), "video/mp2t");
            joined += res->body;
            ++segments;
        }
        EXPECT_GE(segments, 4);
        Decoded d = decode(joined, "mpegts");
        EXPECT_EQ(d.frames, allFrames());
    }
}

TEST_F(VideoServiceTest, byteRangesAreAnsweredAsAskedAndADamagedClipDiffersInItsMiddle)
{
    std::string path = "/video-files/" + videoID + "/low.mp4";
    std::string whole = get(path);
    struct Case {
        std::string range;
        int status;
        std::string body;
    };
    std::size_t n = whole.size();
    for (auto const& c :
        { Case { "bytes=0-99", 206, whole.substr(0, 100) }, Case { "bytes=100-", 206, whole.substr(100) },
            Case { "bytes=" + std::to_string(n - 10) + "-", 206, whole.substr(n - 10) } }) {
        SCOPED_TRACE(c.range);
        auto res = client->Get(path, { { "Range", c.range } });
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_TRUE(res->body == c.body);
    }
    std::string broken = get("/video-files/damaged/low.mp4");
    ASSERT_EQ(broken.size(), n);
    EXPECT_EQ(broken.substr(0, n / 3), whole.substr(0, n / 3));
    EXPECT_NE(broken.substr(n / 3, n / 3), whole.substr(n / 3, n / 3));
}

}

// The encoder runs as a program of its own: what it is given comes from
// this program alone, and anything else is refused with its reason.
TEST(ClipEncoderProgram, refusesAnotherVersionAndRenditionsOutOfRange)
{
    auto program = core::helperProgramPath(demo::clips::programFileName);
    ASSERT_FALSE(program.empty()) << "the build writes " << demo::clips::programFileName << " beside the modules";
    auto dir = std::filesystem::temp_directory_path() / ("hvq-clip-encoder-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    auto good = demo::clips::argumentsFor({ dir.string(), "c", 64, 36, 100'000, 3, false, false });
    auto with = [&](std::size_t index, std::string value) {
        auto arguments = good;
        arguments[index] = std::move(value);
        return arguments;
    };
    for (auto const& c : {
             Case { with(0, "1"), "does not match" },
             Case { with(3, "0"), "argument 4 is out of range" },
             Case { with(6, "-3"), "argument 7 is out of range" },
             Case { with(7, "2"), "argument 8 is out of range" },
             Case { with(4, "36px"), "argument 5 is out of range" },
             Case { { "2", dir.string() }, "usage" },
         }) {
        std::string command = "'" + program + "'";
        for (auto const& argument : c.arguments)
            command += " '" + argument + "'";
        SCOPED_TRACE(command);
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
        ASSERT_TRUE(pipe);
        std::string said;
        char buffer[256];
        while (auto n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
            said.append(buffer, n);
        int status = ::pclose(pipe.release());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(dir / "c.mp4"));
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
