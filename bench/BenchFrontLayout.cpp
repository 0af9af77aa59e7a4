// The whole tablet front of the demo newspaper laid out in one orientation,
// as every layout pass does it (templates and their alternates measured,
// lower items in rows): the pass must fit well within one 16 ms frame.
// Reported: items laid out per second, the template slots' measurements per
// item and the text layouts per item (measurements no remembered size
// answered). The plain runs lay out the front they laid out before, as every
// pass after a reload or an expanded section does; "first" forgets the
// remembered sizes and shaped paragraphs before each pass, as the first
// layout of a newly loaded front (shaped words stay, as before).
#include "frontlayout/FrontLayoutDemo.h"

#include "fronts/HVQDataDrivenCollectionViewCompositor.h"
#include "fronts/HVQiPadSectionFrontLayout.h"

#include "foundation/HVQMeasuredSizes.h"

#include "platform/net/Reachability.h"

#include "platform/text/LayoutManager.h"

#include <benchmark/benchmark.h>

namespace {

void frontLayout(benchmark::State& state, ui::InterfaceOrientation orientation, bool firstPass)
{
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    auto sections = frontdemo::demoSections();
    frontdemo::LaidOutFront front(sections, { .orientation = orientation, .expandAll = true });
    std::size_t items = 0;
    for (std::size_t i = 0; i < front.sections().size(); ++i) {
        for (auto const& record : front.sectionAttributes(i))
            items += record->isCell() ? 1 : 0;
    }
    auto measuredBefore = HVQDataDrivenCollectionViewCompositor::textMeasurementCount();
    auto laidOutBefore = HVQMeasuredSizes::measuredCount();
    for (auto _ : state) {
        if (firstPass) {
            HVQMeasuredSizes::forgetAll();
            text::LayoutManager::clearParagraphCacheForTesting();
        }
        front.relayout();
        benchmark::DoNotOptimize(front.layout().layoutAttributes().data());
    }
    auto measured = HVQDataDrivenCollectionViewCompositor::textMeasurementCount() - measuredBefore;
    auto laidOut = HVQMeasuredSizes::measuredCount() - laidOutBefore;
    auto iterations = static_cast<double>(state.iterations());
    state.counters["items"] = static_cast<double>(items);
    state.counters["items/s"]
        = benchmark::Counter(static_cast<double>(items) * iterations, benchmark::Counter::kIsRate);
    state.counters["measurements/item"]
        = items ? static_cast<double>(measured) / (iterations * static_cast<double>(items)) : 0;
    state.counters["layouts/item"]
        = items ? static_cast<double>(laidOut) / (iterations * static_cast<double>(items)) : 0;
}

}

BENCHMARK_CAPTURE(frontLayout, portrait, ui::InterfaceOrientation::Portrait, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frontLayout, landscape, ui::InterfaceOrientation::LandscapeLeft, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frontLayout, portrait_first, ui::InterfaceOrientation::Portrait, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frontLayout, landscape_first, ui::InterfaceOrientation::LandscapeLeft, true)
    ->Unit(benchmark::kMillisecond);
