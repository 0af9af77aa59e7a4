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

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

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
        HVQDataManager::sharedDataManager()->updateAllSections();
        if (!core::RunLoop::main().runUntil([&] { return finished; }, 600, 120))
            std::abort();
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        core::RunLoop::main().runUntilIdle();
    }

    ui::testing::Harness& harness() { return *m_harness; }

    // A new front in the window, as the launch makes it.
    std::shared_ptr<HVQiPadSectionFrontViewController> makeFront()
    {
        auto front = core::make<HVQiPadSectionFrontViewController>();
        auto navigation = core::make<ui::NavigationController>(front);
        navigation->setNavigationBarHidden(true);
        m_harness->window().setRootViewController(navigation);
        m_harness->window().commit();
        return front;
    }

private:
    std::unique_ptr<ui::testing::Harness> m_harness;
    std::unique_ptr<demo::Backend> m_backend;
};

DemoNewspaper& newspaper()
{
    static DemoNewspaper paper;
    return paper;
}

void BM_FrontFirstFrame(benchmark::State& state)
{
    auto& paper = newspaper();
    std::size_t sections = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto front = paper.makeFront();
        state.ResumeTiming();
        front->loadSections();
        core::RunLoop::main().runUntilIdle();
        paper.harness().window().commit();
        sections = front->sections().size();
        benchmark::DoNotOptimize(front->collectionView()->visibleCells().size());
    }
    state.counters["sections"] = static_cast<double>(sections);
}

void BM_FrontScrollStep(benchmark::State& state)
{
    auto& paper = newspaper();
    auto front = paper.makeFront();
    front->loadSections();
    core::RunLoop::main().runUntilIdle();
    paper.harness().window().commit();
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
        paper.harness().window().commit();
        benchmark::DoNotOptimize(view->visibleCells().size());
    }
    state.counters["content_height"] = view->contentSize().height;
    state.counters["sections"] = static_cast<double>(front->sections().size());
}

}

BENCHMARK(BM_FrontFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrontScrollStep)->Unit(benchmark::kMillisecond);
