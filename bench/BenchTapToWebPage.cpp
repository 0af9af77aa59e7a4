// The reader's wait for a web page: the tablet front over the demo newspaper
// in a window on a virtual display, the web engine started ahead of need
// once the front is up, as the app does after its first frame. Each
// iteration puts a new front in the window, lets it settle, taps the cell of
// the front's first interactive (which opens its page full screen over the
// front) and stops once the window has drawn the first frame the page
// painted after it finished loading. The time runs from the touch's end,
// when the tap is recognised, to that frame drawn (the target is 300 ms).
// Every iteration's page shares the web process of the ahead start.
#include "DemoFront.h"

#include "fronts/HVQCollectionViewCell.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "model/HVQArticle.h"
#include "web/HVQWebViewController.h"

#include "platform/core/Allocator.h"
#include "platform/web/WebView.h"
#include "support/VirtualDisplay.h"

#include "platform/media/PlayerView.h"

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using benchsupport::DemoFront;

struct Scene {
    std::optional<std::string> failure;
    std::unique_ptr<DemoFront> demo;
    double aheadMilliseconds = 0;

    Scene()
    {
        failure = hvq::testing::startVirtualDisplay();
        if (failure)
            return;
        demo = std::make_unique<DemoFront>("BenchTapToWebPage");
        // As the app does once its window is open and its launch under way.
        core::returnFreedPagesAtOnce();
        auto started = std::chrono::steady_clock::now();
        web::WebView::startEngineAheadOfNeed();
        if (!web::WebView::runUntilForTesting([] { return web::WebView::engineStarted(); }, 60)) {
            failure = web::WebView::engineUnavailableReason().value_or("the engine did not start");
            return;
        }
        aheadMilliseconds
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }
};

Scene& scene()
{
    static Scene made;
    return made;
}

// Proportional set size in bytes of one process, 0 once it is gone.
double pssOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("Pss:"))
            return std::stod(line.substr(4)) * 1024;
    }
    return 0;
}

// This process's PSS and that of every process below it (the engine's, below a launcher).
std::pair<double, double> footprint()
{
    std::map<pid_t, pid_t> parents;
    for (auto const& entry : std::filesystem::directory_iterator("/proc")) {
        pid_t pid = static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
        if (pid <= 0)
            continue;
        std::ifstream status(entry.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("PPid:")) {
                parents[pid] = static_cast<pid_t>(std::atoi(line.c_str() + 5));
                break;
            }
        }
    }
    double below = 0;
    for (auto const& [pid, parent] : parents) {
        for (pid_t up = parent; up > 1; up = parents.contains(up) ? parents[up] : 0) {
            if (up == ::getpid()) {
                below += pssOf(pid);
                break;
            }
        }
    }
    return { pssOf(::getpid()), below };
}

// The front's cell of an interactive, wholly inside the window.
std::shared_ptr<HVQCollectionViewCell> interactiveCell(ui::testing::Harness& harness)
{
    auto const window = harness.window().bounds();
    return harness.find<HVQCollectionViewCell>([&](HVQCollectionViewCell& cell) {
        auto article = std::dynamic_pointer_cast<HVQArticle>(cell.representedObject());
        if (!article || !article->isInteractive() || !cell.window() || cell.isHidden())
            return false;
        auto frame = cell.convertRectToView(cell.bounds(), nullptr);
        return frame.size.width > 0 && frame.size.height > 0 && window.contains(frame);
    });
}

// The reader scrolls the front down until an interactive's cell is wholly in the window.
std::shared_ptr<HVQCollectionViewCell> scrollToAnInteractive(DemoFront& demo, HVQiPadSectionFrontViewController& front)
{
    auto const& collection = front.collectionView();
    for (int step = 0; collection && step < 100; ++step) {
        if (auto cell = interactiveCell(demo.harness()))
            return cell;
        auto offset = collection->contentOffset();
        double const end = collection->contentSize().height - collection->bounds().size.height;
        if (offset.y >= end)
            break;
        collection->setContentOffset({ offset.x, std::min(end, offset.y + 200) });
        core::RunLoop::main().runUntilIdle();
        demo.frame();
    }
    return interactiveCell(demo.harness());
}

// The section of the first interactive in the front's stored sections.
std::shared_ptr<HVQSection> sectionWithAnInteractive(HVQiPadSectionFrontViewController& front)
{
    for (auto const& section : front.sections()) {
        for (auto const& story : section->articleSet()) {
            if (story->isInteractive())
                return section;
        }
    }
    return nullptr;
}

// The section of the first interactive shown, scrolled to its cell; null when there is none.
std::shared_ptr<HVQCollectionViewCell> showAnInteractive(DemoFront& demo, HVQiPadSectionFrontViewController& front)
{
    auto section = sectionWithAnInteractive(front);
    if (!section)
        return nullptr;
    front.switchToSection(section);
    core::RunLoop::main().runUntilIdle();
    demo.frame();
    return scrollToAnInteractive(demo, front);
}

// Once the tapped interactive's page has painted a frame after it finished
// loading: its browser, or null when the page never painted.
std::shared_ptr<HVQWebViewController> waitForThePaintedPage(HVQiPadSectionFrontViewController& front)
{
    std::shared_ptr<HVQWebViewController> controller;
    std::uint64_t wanted = 0;
    bool painted = web::WebView::runUntilForTesting([&] {
        if (!controller) {
            auto browser = std::dynamic_pointer_cast<ui::NavigationController>(front.presentedOverFront());
            controller
                = browser ? std::dynamic_pointer_cast<HVQWebViewController>(browser->topViewController()) : nullptr;
        }
        auto const& page = controller ? controller->webView() : nullptr;
        if (page && !wanted && controller->hasLoadedURL())
            wanted = page->framesReceived() + 1;
        return wanted && page->framesReceived() >= wanted;
    });
    return painted ? controller : nullptr;
}

// The window still again, the front and all it showed gone.
void closeEverything(DemoFront& demo, std::shared_ptr<HVQiPadSectionFrontViewController>& front)
{
    auto& harness = demo.harness();
    harness.runUntil([] { return !ui::ViewController::isTransitionInProgress(); }, 30);
    front->dismissViewController(false);
    harness.window().setRootViewController(nullptr);
    front.reset();
    core::RunLoop::main().runUntilIdle();
}

void BM_TapOnAnInteractiveToItsFirstPaintedFrame(benchmark::State& state)
{
    auto& s = scene();
    if (s.failure) {
        state.SkipWithError(s.failure->c_str());
        return;
    }
    auto& demo = *s.demo;
    auto& harness = demo.harness();
    double drawing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto front = demo.showFront();
        auto cell = showAnInteractive(demo, *front);
        if (!cell) {
            state.SkipWithError("the front shows no interactive's cell in the window");
            break;
        }
        state.ResumeTiming();
        (void)harness.touches().tap(ui::testing::Harness::centerOf(*cell));
        double tapped = harness.touches().endTime();
        auto controller = waitForThePaintedPage(*front);
        if (!controller) {
            state.SkipWithError("the tap painted no web page");
            break;
        }
        double const taken = core::Clock::nowSeconds();
        demo.frame();
        double const drawn = core::Clock::nowSeconds();
        state.SetIterationTime(drawn - tapped);
        drawing += drawn - taken;
        state.PauseTiming();
        // The next front starts from a still window, this one and its page gone.
        controller.reset();
        closeEverything(demo, front);
        state.ResumeTiming();
    }
    state.counters["ahead_start_ms"] = s.aheadMilliseconds;
    // Of the wait, the milliseconds the window took to draw the frame with the page.
    state.counters["draw_ms"] = benchmark::Counter(drawing * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TapOnAnInteractiveToItsFirstPaintedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The window's memory over a reader's passes through its screens, each
// reached by a tap: the front, the lede's article and back, the front's
// interactive full screen and back, the lead video played to its first
// picture, then all closed. PSS of this process and of the engine's
// processes below it: they map the same libraries, so resident sets would
// count them twice. The figures: the peak of each pass (sampled at each
// screen), its end, and the growth of the last pass's peak over the first's.
void BM_WindowMemoryOverThreePasses(benchmark::State& state)
{
    auto& s = scene();
    if (s.failure) {
        state.SkipWithError(s.failure->c_str());
        return;
    }
    auto& demo = *s.demo;
    auto& harness = demo.harness();
    std::vector<double> peaks;
    double app = 0, engine = 0;
    for (auto _ : state) {
        double peak = 0;
        auto sample = [&] {
            auto [own, below] = footprint();
            if (own + below > peak) {
                peak = own + below;
                app = own;
                engine = below;
            }
        };
        auto front = demo.showFront();
        sample();
        auto lede = harness.find<HVQiPadSectionFrontCell>(
            [](HVQiPadSectionFrontCell& cell) { return cell.window() && !cell.isHidden(); });
        auto* navigation = front->navigationController();
        if (!lede || !navigation) {
            state.SkipWithError("the front shows no article's cell");
            break;
        }
        (void)harness.touches().tap(ui::testing::Harness::centerOf(*lede));
        harness.runUntil([&] { return navigation->topViewController() != front; }, 30);
        harness.runUntil([] { return !ui::ViewController::isTransitionInProgress(); }, 30);
        demo.frame();
        sample();
        navigation->popViewController(false);
        core::RunLoop::main().runUntilIdle();
        auto cell = showAnInteractive(demo, *front);
        if (!cell) {
            state.SkipWithError("the front shows no interactive's cell in the window");
            break;
        }
        (void)harness.touches().tap(ui::testing::Harness::centerOf(*cell));
        if (!waitForThePaintedPage(*front)) {
            state.SkipWithError("the tap painted no web page");
            break;
        }
        demo.frame();
        sample();
        harness.runUntil([] { return !ui::ViewController::isTransitionInProgress(); }, 30);
        front->dismissViewController(false);
        front->switchToSection(front->sections().front());
        core::RunLoop::main().runUntilIdle();
        harness.runUntil([&] { return demo.leadPoster() != nullptr; }, 60);
        auto* poster = demo.leadPoster();
        if (!poster) {
            state.SkipWithError("the front shows no video poster");
            break;
        }
        (void)harness.touches().tap(ui::testing::Harness::centerOf(*poster->playButton()));
        bool played = harness.runUntil(
            [&] {
                return harness.find<media::PlayerView>([](media::PlayerView& view) {
                    return view.window() && view.sourceFrame() != nullptr;
                }) != nullptr;
            },
            30);
        if (!played) {
            state.SkipWithError("the tap played no picture");
            break;
        }
        demo.frame();
        sample();
        closeEverything(demo, front);
        peaks.push_back(peak);
    }
    if (peaks.empty())
        return;
    constexpr double megabyte = 1024 * 1024;
    auto [own, below] = footprint();
    state.counters["peak_pss_MB"] = peaks.back() / megabyte;
    state.counters["peak_app_pss_MB"] = app / megabyte;
    state.counters["peak_engine_pss_MB"] = engine / megabyte;
    state.counters["closed_pss_MB"] = (own + below) / megabyte;
    for (std::size_t i = 0; i < peaks.size(); ++i)
        state.counters["pass" + std::to_string(i + 1) + "_peak_MB"] = peaks[i] / megabyte;
    state.counters["growth_over_first_pass_pct"] = 100 * (peaks.back() - peaks.front()) / peaks.front();
}
BENCHMARK(BM_WindowMemoryOverThreePasses)->Iterations(3)->Unit(benchmark::kMillisecond);

}
