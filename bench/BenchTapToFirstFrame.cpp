// The reader's wait for a video: the tablet front over the demo newspaper in
// the UI harness, on the real clock, the demo backend in process on
// loopback. Each iteration puts a new front in the window, lets it settle as
// a reader would before tapping (the poster on screen), taps the lead
// video's play button and stops once the window has drawn the first
// picture, whichever plays first (the pre-roll by default). The time runs
// from the touch's end, when the tap is recognised, to that frame drawn (the
// target is 300 ms). BM_TapToFirstFrame/no_ad does the same with the ad
// server leaving its slot empty.
#include "BenchSupport.h"

#include "demo/Backend.h"
#include "demo/VideoAds.h"
#include "demo/VideoClips.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "video/HVQNewsVideoMediaView.h"
#include "video/HVQVideoPosterView.h"
#include "video/HVQVideoViewController.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

class DemoFront {
public:
    // A reader's clock and timed animations: every delay the app takes is
    // waited for. The app makes the demo's clips before anything plays them.
    DemoFront()
        : m_paper({ .harnessName = "BenchTapToFirstFrame", .timedAnimations = true, .beforeServing = [] {
                       (void)demo::sharedVideoClips();
                       (void)demo::sharedAdClip(int(demo::videoAds::adSeconds));
                   } })
    {
    }

    ui::testing::Harness& harness() { return m_paper.harness(); }
    demo::Backend& backend() { return m_paper.backend(); }

    // A new front in the window as the launch makes it, settled: its cells
    // laid out, drawn, and what they fetch for themselves arrived.
    std::shared_ptr<HVQiPadSectionFrontViewController> showFront()
    {
        auto front = m_paper.putFrontInWindow();
        front->loadSections();
        core::RunLoop::main().runUntilIdle();
        frame();
        // A loaded machine may take longer than an idle drain's cap to bring the poster.
        harness().runUntil([this] { return leadPoster() != nullptr; }, 60);
        core::RunLoop::main().runUntilIdle();
        frame();
        return front;
    }

    HVQVideoPosterView* leadPoster()
    {
        auto poster = m_paper.harness().find<HVQVideoPosterView>([](HVQVideoPosterView& view) {
            return view.window() && view.superview() && view.playButton() && !view.playButton()->isHidden();
        });
        return poster.get();
    }

    void frame()
    {
        auto drawn = m_frames.draw(harness().window());
        if (!drawn)
            std::abort();
        benchmark::DoNotOptimize(drawn.value());
    }

private:
    benchsupport::DemoPaper m_paper;
    ui::FrameRenderer m_frames;
};

DemoFront& demoFront()
{
    static DemoFront front;
    return front;
}

// The player's picture, in the player's own view beside its poster.
media::PlayerView* surfaceIn(ui::View& view)
{
    for (auto const& child : view.subviews()) {
        if (auto* surface = dynamic_cast<media::PlayerView*>(child.get()))
            return surface;
        if (auto* deeper = surfaceIn(*child))
            return deeper;
    }
    return nullptr;
}

void BM_TapToFirstFrame(benchmark::State& state, std::optional<std::string> scenario)
{
    auto& demo = demoFront();
    demo.backend().videoAdServer().setScenario(scenario);
    auto& harness = demo.harness();
    int adsFirst = 0;
    double drawing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto front = demo.showFront();
        auto* poster = demo.leadPoster();
        if (!poster) {
            state.SkipWithError("the front shows no video poster");
            break;
        }
        // The player's view holds the poster and, once it plays, the picture.
        auto playerView = std::static_pointer_cast<ui::View>(poster->superview()->shared_from_this());
        state.ResumeTiming();
        (void)harness.touches().tap(ui::testing::Harness::centerOf(*poster->playButton()));
        double tapped = harness.touches().endTime();
        media::PlayerView* shown = nullptr;
        bool played = harness.runUntil(
            [&] {
                shown = surfaceIn(*playerView);
                return shown && shown->window() && shown->sourceFrame() != nullptr;
            },
            30);
        if (!played) {
            state.SkipWithError("the tap played no picture");
            break;
        }
        double const decoded = core::Clock::nowSeconds();
        demo.frame();
        double const drawn = core::Clock::nowSeconds();
        state.SetIterationTime(drawn - tapped);
        drawing += drawn - decoded;
        auto const& player = shown->player();
        auto item = player ? player->currentItem() : nullptr;
        if (item && item->url().find(demo::videoAds::filesPath) != std::string::npos)
            ++adsFirst;
        state.PauseTiming();
        // The next tap is a first one again: the reader has not seen this video.
        auto media = harness.find<HVQNewsVideoMediaView>(
            [&](HVQNewsVideoMediaView& view) { return view.videoPlayerView() == playerView; });
        auto video = media ? std::dynamic_pointer_cast<HVQVideoAsset>(media->multimedia()) : nullptr;
        if (!video) {
            state.SkipWithError("the played video is not the lead media's");
            break;
        }
        // The next front starts from a still window, this one and its player gone.
        harness.window().setRootViewController(nullptr);
        front.reset();
        playerView.reset();
        core::RunLoop::main().runUntilIdle();
        video->setPlayed(false);
        video->setPartiallyPlayed(false);
        video->setPlayedDuration(0);
        state.ResumeTiming();
    }
    demo.backend().videoAdServer().setScenario(std::nullopt);
    // The share of taps whose first picture was the pre-roll's.
    state.counters["ad_first"] = benchmark::Counter(adsFirst, benchmark::Counter::kAvgIterations);
    // Of the wait, the milliseconds the window took to draw the frame with the picture.
    state.counters["draw_ms"] = benchmark::Counter(drawing * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_TapToFirstFrame, preroll, std::nullopt)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_TapToFirstFrame, no_ad, std::string(demo::videoAds::noAd))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}
