// The tablet front over the demo newspaper, against a 16 ms frame: from the
// sections loaded at launch to the first frame of the front (the layout pass
// of every section, the cells on screen, the display pass of the window),
// and one scroll step of the whole front (offset, layout, reuse, display).
#include "app/HVQApplicationHooks.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "demo/Backend.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "network/HVQNetworkSettings.h"

#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// The demo newspaper downloaded once into a fresh container.
class DemoNewspaper {
public:
    DemoNewspaper()
    {
        ui::testing::HarnessOptions options;
        options.name = "BenchSectionFront";
        m_harness = std::make_unique<ui::testing::Harness>(options);
        installApplicationHooks();
        // The demo's dates lie around this time.
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1.8e9));
        // The development feed is honoured outside store builds only.
        HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQDefaults::setCurrentEdition(HVQDefaults::EditionUS);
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
        // The launch's load: an empty container starts an update of all sections.
        HVQDataManager::sharedDataManager()->loadSections();
        if (!core::RunLoop::main().runUntil([&] { return finished; }, 600, 120))
            std::abort();
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        core::RunLoop::main().runUntilIdle();
        auto shown = HVQDataManager::sharedDataManager()->maskedSectionsFromSections(
            HVQDataManager::sharedDataManager()->sectionsSortedByRankAscending(true), HVQSectionFrontSectionMask);
        if (shown.empty()) {
            std::fprintf(stderr, "the demo newspaper left no sections for the front (%zu in the store)\n",
                HVQDataManager::sharedDataManager()->sections().value_or(HVQDataManager::Sections {}).size());
            std::abort();
        }
    }

    ui::testing::Harness& harness() { return *m_harness; }

    // A new front in the window, as the launch makes it: in the side
    // panel's centre, a list on the left.
    std::shared_ptr<HVQiPadSectionFrontViewController> makeFront()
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
        return front;
    }

    // What the window host does for a frame: the commit, then the drawing
    // of what changed in the window's kept pixels at the screen's scale.
    void frame()
    {
        m_harness->window().commit();
        auto start = std::chrono::steady_clock::now();
        auto drawn = m_frames.draw(m_harness->window());
        if (!drawn)
            std::abort();
        benchmark::DoNotOptimize(drawn.value());
        m_drawing += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // Milliseconds spent drawing since the last call.
    double takeDrawingTime() { return std::exchange(m_drawing, 0); }

private:
    std::unique_ptr<ui::testing::Harness> m_harness;
    std::unique_ptr<demo::Backend> m_backend;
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
