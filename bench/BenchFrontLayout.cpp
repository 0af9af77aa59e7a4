// The whole tablet front of the demo newspaper laid out in one orientation,
// as every layout pass does it (templates and their alternates measured,
// lower items in rows): the pass must fit well within one 16 ms frame.
// Reported: items laid out per second and the template slots' text
// measurements per item.
#include "frontlayout/FrontLayoutDemo.h"

#include "fronts/HVQDataDrivenCollectionViewCompositor.h"
#include "fronts/HVQiPadSectionFrontLayout.h"

#include "platform/net/Reachability.h"

#include <benchmark/benchmark.h>

namespace {

void frontLayout(benchmark::State& state, ui::InterfaceOrientation orientation)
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
    for (auto _ : state) {
        front.relayout();
        benchmark::DoNotOptimize(front.layout().layoutAttributes().data());
    }
    auto measured = HVQDataDrivenCollectionViewCompositor::textMeasurementCount() - measuredBefore;
    auto iterations = static_cast<double>(state.iterations());
    state.counters["items"] = static_cast<double>(items);
    state.counters["items/s"]
        = benchmark::Counter(static_cast<double>(items) * iterations, benchmark::Counter::kIsRate);
    state.counters["measurements/item"]
        = items ? static_cast<double>(measured) / (iterations * static_cast<double>(items)) : 0;
}

}

BENCHMARK_CAPTURE(frontLayout, portrait, ui::InterfaceOrientation::Portrait)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frontLayout, landscape, ui::InterfaceOrientation::LandscapeLeft)->Unit(benchmark::kMillisecond);
