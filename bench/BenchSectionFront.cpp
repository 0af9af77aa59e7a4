// The tablet front over the demo newspaper, against a 16 ms frame: from the
// sections loaded at launch to the first frame of the front (the layout pass
// of every section, the cells on screen, the display pass of the window),
// and one scroll step of the whole front (offset, layout, reuse, display).
#include "BenchSupport.h"

#include "fronts/HVQiPadSectionFrontViewController.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// The demo newspaper downloaded once into a fresh container.
class DemoNewspaper {
public:
    // The demo's dates lie around this time.
    DemoNewspaper()
        : m_paper({ .harnessName = "BenchSectionFront", .fixedNow = 1.8e9 })
    {
    }

    std::shared_ptr<HVQiPadSectionFrontViewController> makeFront() { return m_paper.putFrontInWindow(); }

    // What the window host does for a frame: the commit, then the drawing
    // of what changed in the window's kept pixels at the screen's scale.
    void frame()
    {
        m_paper.harness().window().commit();
        auto start = std::chrono::steady_clock::now();
        auto drawn = m_frames.draw(m_paper.harness().window());
        if (!drawn)
            std::abort();
        benchmark::DoNotOptimize(drawn.value());
        m_drawing += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // Milliseconds spent drawing since the last call.
    double takeDrawingTime() { return std::exchange(m_drawing, 0); }

private:
    benchsupport::DemoPaper m_paper;
    ui::FrameRenderer m_frames;
    double m_drawing = 0;
};

DemoNewspaper& newspaper()
{
    static DemoNewspaper paper;
    return paper;
}

void BM_FrontFirstFrame(benchmark::State& state)
{
    auto& paper = newspaper();
    paper.takeDrawingTime();
    std::size_t sections = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto front = paper.makeFront();
        state.ResumeTiming();
        front->loadSections();
        core::RunLoop::main().runUntilIdle();
        paper.frame();
        sections = front->sections().size();
        benchmark::DoNotOptimize(front->collectionView()->visibleCells().size());
    }
    state.counters["sections"] = static_cast<double>(sections);
    state.counters["drawing_ms"] = benchmark::Counter(paper.takeDrawingTime(), benchmark::Counter::kAvgIterations);
}

void BM_FrontScrollStep(benchmark::State& state)
{
    auto& paper = newspaper();
    auto front = paper.makeFront();
    front->loadSections();
    core::RunLoop::main().runUntilIdle();
    paper.frame();
    paper.takeDrawingTime();
    auto const& view = front->collectionView();
    double end = view->contentSize().height - view->bounds().height();
    double y = 0;
    double step = 40;
    for (auto _ : state) {
        y += step;
        if (y > end || y < 0) {
            step = -step;
            y += 2 * step;
        }
        view->setContentOffset({ 0, y });
        paper.frame();
        benchmark::DoNotOptimize(view->visibleCells().size());
    }
    state.counters["drawing_ms"] = benchmark::Counter(paper.takeDrawingTime(), benchmark::Counter::kAvgIterations);
    state.counters["content_height"] = view->contentSize().height;
    state.counters["sections"] = static_cast<double>(front->sections().size());
}

}

BENCHMARK(BM_FrontFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrontScrollStep)->Unit(benchmark::kMillisecond);
