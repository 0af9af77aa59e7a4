// The player against the demo's clips on loopback, on the real clock.
// BM_PlayToFirstFrame: from play() on a new item to its first frame shown
// (the target is 300 ms). BM_DecodeClip: the 640x360 clip (4 s, H.264 and
// AAC) demuxed, decoded and converted to pictures on one worker thread, as
// fast as taken; "x_realtime" is media seconds per wall second (the target
// is 4). BM_PlayWholeClip reports the process's resident memory before and
// its peak while one video plays to its end ("rss_mb", "peak_rss_mb").
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/media/Decoder.h"
#include "platform/media/Player.h"

#include "demo/Backend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>

namespace {

struct Demo {
    Demo()
    {
        demo::Backend::Options options;
        options.requestLogger = [](demo::RequestRecord const&) {};
        backend = std::make_unique<demo::Backend>(options);
        (void)backend->start();
        for (auto const& [id, asset] : backend->content()->assets) {
            if (asset["data_type"].stringView() == "video") {
                base = backend->baseURL() + "/video-files/" + std::to_string(id) + "/";
                break;
            }
        }
        // Encode the clips before anything is timed.
        auto item = media::PlayerItem::make(base + "low.mp4");
        auto player = media::Player::make({ item });
        core::RunLoop::main().runUntil([&] { return player->currentFrame() != nullptr; }, 30, 30);
    }
    std::unique_ptr<demo::Backend> backend;
    std::string base;
};

Demo& demoBackend()
{
    static Demo demo;
    return demo;
}

double statusMegabytes(char const* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) / 1024;
    }
    return 0;
}

void BM_PlayToFirstFrame(benchmark::State& state, char const* file)
{
    auto& demo = demoBackend();
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        auto item = media::PlayerItem::make(demo.base + file);
        auto player = media::Player::make({ item });
        player->play();
        core::RunLoop::main().runUntil([&] { return player->currentFrame() != nullptr; }, 30, 30);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        benchmark::DoNotOptimize(player->currentFrame());
    }
}
BENCHMARK_CAPTURE(BM_PlayToFirstFrame, mp4, "low.mp4")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayToFirstFrame, hls, "hls/master.m3u8")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DecodeClip(benchmark::State& state)
{
    auto& demo = demoBackend();
    double mediaSeconds = 0;
    for (auto _ : state) {
        std::mutex mutex;
        std::condition_variable changed;
        int pokes = 0;
        media::Decoder::Options options;
        options.wantsAudio = true;
        media::Decoder decoder(demo.base + "high.mp4", options, [&] {
            std::lock_guard lock(mutex);
            ++pokes;
            changed.notify_all();
        });
        double last = 0;
        for (;;) {
            if (auto frame = decoder.takeFrameDueBy(1e9))
                last = frame->seconds;
            decoder.takeAudioDueBy(1e9);
            if (decoder.isDrained() || decoder.error())
                break;
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::milliseconds(2), [&] { return pokes > 0; });
            pokes = 0;
        }
        mediaSeconds += last + 0.04;
    }
    state.counters["x_realtime"] = benchmark::Counter(mediaSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeClip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayWholeClip(benchmark::State& state)
{
    auto& demo = demoBackend();
    double before = statusMegabytes("VmRSS:");
    for (auto _ : state) {
        auto item = media::PlayerItem::make(demo.base + "high.mp4");
        auto player = media::Player::make({ item });
        player->play();
        core::RunLoop::main().runUntil([&] { return !player->currentItem(); }, 30, 30);
    }
    state.counters["rss_mb"] = before;
    state.counters["peak_rss_mb"] = statusMegabytes("VmHWM:");
}
BENCHMARK(BM_PlayWholeClip)->Unit(benchmark::kMillisecond)->Iterations(2);

}
