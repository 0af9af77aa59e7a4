// The whole tablet front of the demo newspaper laid out in one orientation,
// as every layout pass does it (templates and their alternates measured,
// lower items in rows): the pass must fit well within one 16 ms frame.
// Reported: items laid out per second, the template slots' measurements per
// item and the text layouts per item (measurements no remembered size
// answered). The plain runs lay out the front they laid out before, as every
// pass after a reload, a section loaded or expanded does; "newWidths" forgets
// the remembered sizes, as after a rotation; "first" forgets the shaped
// paragraphs and the cells' built strings too, as the first layout of a
// newly loaded front (the shaped words stay in every run).
#include "frontlayout/FrontLayoutDemo.h"

#include "fronts/HVQDataDrivenCollectionViewCompositor.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontLayout.h"

#include "foundation/HVQMeasuredSizes.h"

#include "platform/net/Reachability.h"

#include "platform/text/LayoutManager.h"

#include <benchmark/benchmark.h>

namespace {

enum class Pass {
    Again, // the sizes measured before are remembered
    NewWidths, // only the shapes of the texts are (a rotation)
    First, // nothing is
};

void frontLayout(benchmark::State& state, ui::InterfaceOrientation orientation, Pass pass)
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
        if (pass != Pass::Again) {
            state.PauseTiming();
            HVQMeasuredSizes::forgetAll();
            if (pass == Pass::First) {
                text::LayoutManager::clearParagraphCacheForTesting();
                HVQiPadSectionFrontCell::forgetBuiltStrings();
            }
            state.ResumeTiming();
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

BENCHMARK_CAPTURE(frontLayout, portrait, ui::InterfaceOrientation::Portrait, Pass::Again)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frontLayout, landscape, ui::InterfaceOrientation::LandscapeLeft, Pass::Again)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frontLayout, portrait_newWidths, ui::InterfaceOrientation::Portrait, Pass::NewWidths)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frontLayout, landscape_newWidths, ui::InterfaceOrientation::LandscapeLeft, Pass::NewWidths)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frontLayout, portrait_first, ui::InterfaceOrientation::Portrait, Pass::First)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frontLayout, landscape_first, ui::InterfaceOrientation::LandscapeLeft, Pass::First)
    ->Unit(benchmark::kMillisecond);
