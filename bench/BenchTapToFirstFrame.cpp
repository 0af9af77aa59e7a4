// The reader's wait for a video: the tablet front over the demo newspaper in
// the UI harness, on the real clock, the demo backend in process on
// loopback. Each iteration puts a new front in the window, lets it settle as
// a reader would before tapping (the poster on screen), taps the lead
// video's play button and stops once the window has drawn the first
// picture, whichever plays first (the pre-roll by default). The time runs
// from the touch's end, when the tap is recognised, to that frame drawn (the
// target is 300 ms). BM_TapToFirstFrame/no_ad does the same with the ad
// server leaving its slot empty.
#include "app/HVQApplicationHooks.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "demo/Backend.h"
#include "demo/VideoAds.h"
#include "demo/VideoClips.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "network/HVQNetworkSettings.h"
#include "video/HVQNewsVideoMediaView.h"
#include "video/HVQVideoPosterView.h"
#include "video/HVQVideoViewController.h"

#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerView.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

class DemoFront {
public:
    DemoFront()
    {
        ui::testing::HarnessOptions options;
        options.name = "BenchTapToFirstFrame";
        // Animations take their time, as in the reader's window.
        options.animationMode = ui::AnimationMode::Timed;
        m_harness = std::make_unique<ui::testing::Harness>(options);
        // A reader's clock: every delay the app takes is waited for.
        core::Clock::resetForTesting();
        installApplicationHooks();
        HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQDefaults::setCurrentEdition(HVQDefaults::EditionUS);
        // The app makes the demo's clips before anything plays them.
        (void)demo::sharedVideoClips();
        (void)demo::sharedAdClip(int(demo::videoAds::adSeconds));
        demo::Backend::Options backendOptions;
        backendOptions.requestLogger = [](demo::RequestRecord const&) {};
        m_backend = std::make_unique<demo::Backend>(std::move(backendOptions));
        if (!m_backend->start(0).ok())
            std::abort();
        HVQRouter::setCustomFeedURLWithType(408);
        core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(m_backend->baseURL()));
        bool finished = false;
        auto token = core::NotificationCenter::defaultCenter().addObserver(
            HVQSectionsDidFinishLoadingNotification, nullptr, [&](core::Notification const&) { finished = true; });
        HVQDataManager::sharedDataManager()->loadSections();
        if (!core::RunLoop::main().runUntil([&] { return finished; }, 600, 120))
            std::abort();
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        core::RunLoop::main().runUntilIdle();
    }

    ui::testing::Harness& harness() { return *m_harness; }
    demo::Backend& backend() { return *m_backend; }

    // A new front in the window as the launch makes it, settled: its cells
    // laid out, drawn, and what they fetch for themselves arrived.
    std::shared_ptr<HVQiPadSectionFrontViewController> showFront()
    {
        auto front = core::make<HVQiPadSectionFrontViewController>();
        auto navigation = core::make<ui::NavigationController>(front);
        navigation->setNavigationBarHidden(true);
        auto panel = core::make<sdk::SidePanelController>();
        panel->setLeftFixedWidth(320);
        panel->setLeftPanel(core::make<ui::NavigationController>(core::make<ui::ViewController>()));
        panel->setCenterPanel(navigation);
        m_harness->window().setRootViewController(panel);
        m_harness->window().commit();
        front->loadSections();
        core::RunLoop::main().runUntilIdle();
        frame();
        // A loaded machine may take longer than an idle drain's cap to bring the poster.
        m_harness->runUntil([this] { return leadPoster() != nullptr; }, 60);
        core::RunLoop::main().runUntilIdle();
        frame();
        return front;
    }

    HVQVideoPosterView* leadPoster() const
    {
        auto poster = m_harness->find<HVQVideoPosterView>([](HVQVideoPosterView& view) {
            return view.window() && view.superview() && view.playButton() && !view.playButton()->isHidden();
        });
        return poster.get();
    }

    void frame()
    {
        auto drawn = m_frames.draw(m_harness->window());
        if (!drawn)
            std::abort();
        benchmark::DoNotOptimize(drawn.value());
    }

private:
    std::unique_ptr<ui::testing::Harness> m_harness;
    std::unique_ptr<demo::Backend> m_backend;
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
