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
#include "model/HVQArticle.h"
#include "web/HVQWebViewController.h"

#include "platform/web/WebView.h"
#include "support/VirtualDisplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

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
        auto section = sectionWithAnInteractive(*front);
        if (!section) {
            state.SkipWithError("the demo newspaper has no interactive");
            break;
        }
        front->switchToSection(section);
        core::RunLoop::main().runUntilIdle();
        demo.frame();
        auto cell = scrollToAnInteractive(demo, *front);
        if (!cell) {
            state.SkipWithError("the front shows no interactive's cell in the window");
            break;
        }
        state.ResumeTiming();
        (void)harness.touches().tap(ui::testing::Harness::centerOf(*cell));
        double tapped = harness.touches().endTime();
        std::shared_ptr<HVQWebViewController> controller;
        std::uint64_t wanted = 0;
        // The first frame the page painted once it finished loading.
        bool painted = web::WebView::runUntilForTesting([&] {
            if (!controller) {
                auto browser = std::dynamic_pointer_cast<ui::NavigationController>(front->presentedOverFront());
                controller
                    = browser ? std::dynamic_pointer_cast<HVQWebViewController>(browser->topViewController()) : nullptr;
            }
            auto const& page = controller ? controller->webView() : nullptr;
            if (page && !wanted && controller->hasLoadedURL())
                wanted = page->framesReceived() + 1;
            return wanted && page->framesReceived() >= wanted;
        });
        if (!painted) {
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
        harness.runUntil([] { return !ui::ViewController::isTransitionInProgress(); }, 30);
        front->dismissViewController(false);
        harness.window().setRootViewController(nullptr);
        controller.reset();
        front.reset();
        core::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    state.counters["ahead_start_ms"] = s.aheadMilliseconds;
    // Of the wait, the milliseconds the window took to draw the frame with the page.
    state.counters["draw_ms"] = benchmark::Counter(drawing * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TapOnAnInteractiveToItsFirstPaintedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}
