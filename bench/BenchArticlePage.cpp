// Opens the longest demo article as a tablet article page, paginated, in
// portrait and in landscape: the time to the first page laid out (the
// text view's first trusted content size, after which the page can draw
// its first page), the time to a stable layout (nothing left to do in the
// run loop) and the number of the page's layout passes on the way. Each
// opening starts without the text engine's cache of shaped words.

#include "articles/DemoArticles.h"

#include "app/HVQApplicationHooks.h"
#include "articles/HVQiPadArticleViewController.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/LayoutManager.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Counts the layout notices and notes when the first one came.
class TimedPage : public HVQiPadArticleViewController {
public:
    using HVQiPadArticleViewController::HVQiPadArticleViewController;
    void articleTextViewDidFinishLayout() override
    {
        if (!firstLayout)
            firstLayout = std::chrono::steady_clock::now();
        HVQiPadArticleViewController::articleTextViewDidFinishLayout();
    }
    std::optional<std::chrono::steady_clock::time_point> firstLayout;
};

void openLongestArticle(benchmark::State& state, ui::InterfaceOrientation orientation)
{
    ui::testing::Harness harness({ .orientation = orientation, .name = "BenchArticlePage" });
    // The page asks the app's hooks (its dates, fonts, captions) as the app installs them at launch.
    installApplicationHooks();
    core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
    text::FontRegistry::resetForTesting();
    HVQDefaults::loadDefaults();
    HVQDefaults::setIsPaginated(true);
    // As in the app, every service the page asks (the video documents of its
    // players among them) is the demo's feed server, here an address that
    // refuses at once, rather than a production host looked up in the DNS,
    // whose answer the stable layout would wait for.
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
    HVQRouter::setCustomFeedURLWithType(408);
    core::UserDefaults::standard().set(
        HVQDefaultsFeedEditableBaseURLKey, core::Value(std::string(DemoArticles::baseURL)));
    auto demo = DemoArticles::load();
    if (!demo.longest) {
        state.SkipWithError("no demo article");
        return;
    }
    demo.storeImagesOf(*demo.longest);

    double firstTotal = 0;
    double stableTotal = 0;
    double passes = 0;
    double pages = 0;
    for (auto _ : state) {
        auto page = core::make<TimedPage>(demo.longest, demo.longestSection);
        auto const start = std::chrono::steady_clock::now();
        harness.window().setRootViewController(page);
        harness.runUntilIdle();
        auto const stable = std::chrono::steady_clock::now();
        auto const first = page->firstLayout.value_or(stable);
        firstTotal += std::chrono::duration<double, std::milli>(first - start).count();
        stableTotal += std::chrono::duration<double, std::milli>(stable - start).count();
        passes += static_cast<double>(page->layoutPassCount());
        pages += page->pageControl() ? page->pageControl()->numberOfPages() : 0;
        state.PauseTiming();
        harness.window().setRootViewController(nullptr);
        harness.runUntilIdle();
        // Every opening starts cold: no shaped words kept from the last one.
        text::LayoutManager::clearWordCacheForTesting();
        state.ResumeTiming();
    }
    double const n = static_cast<double>(state.iterations());
    state.counters["first_page_ms"] = firstTotal / n;
    state.counters["stable_ms"] = stableTotal / n;
    state.counters["layout_passes"] = passes / n;
    state.counters["pages"] = pages / n;
}

void BM_OpenLongestArticlePaginatedPortrait(benchmark::State& state)
{
    openLongestArticle(state, ui::InterfaceOrientation::Portrait);
}
void BM_OpenLongestArticlePaginatedLandscape(benchmark::State& state)
{
    openLongestArticle(state, ui::InterfaceOrientation::LandscapeLeft);
}

BENCHMARK(BM_OpenLongestArticlePaginatedPortrait)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLongestArticlePaginatedLandscape)->Unit(benchmark::kMillisecond);

}
