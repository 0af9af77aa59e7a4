// The launch load of 40 archived sections of 60 articles each: time to the
// consumer's first sectionsUpdated and to dataManagerDidLoadSections, beside
// a bare property-list parse of the same archive files, in the same run: by
// libplist's plist_from_bin (the target's baseline) and by our own reader.
#include "BenchSupport.h"

#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"

#include "model/HVQModelArchive.h"
#include "model/HVQModelHooks.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/PropertyList.h"
#include "platform/core/RunLoop.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <plist/plist.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Times a cold load of the stored sections and sets it beside two plain parses of the same archive
// files. A single lazily made fixture writes the archives into a temporary container, and the
// three benchmarks share it, so they read identical files. Each launch drops the shared data
// manager, loads through a new one and drains the queues before returning. The times are handed to
// the benchmark library by hand, in seconds. The main function destroys the fixture after the run,
// which also removes the folder.
constexpr int sectionCount = 40;
constexpr int articlesPerSection = 60;
// Sections with an index below this are marked as top ones, here 0 to 3 of the 40.
constexpr int topSectionCount = 4;

using Clock = std::chrono::steady_clock;

class Newspaper {
public:
    Newspaper()
    {
        m_root = benchsupport::makeTemporaryContainer();
        // Needs the container set up first, because the archive paths are asked of the data
        // manager while writing.
        m_archivePaths = benchsupport::writeStoredSections(sectionCount, articlesPerSection, topSectionCount);
        // One launch first, so the saved and recently viewed sections exist in every measured one.
        launch();
    }
    ~Newspaper()
    {
        // The manager goes before the files it loads from.
        HVQDataManager::resetForTesting();
        // With an error code the removal reports failure without throwing, which would end the
        // program inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Both in seconds, counted from the same start just before the load.
    struct Times {
        double firstUpdate;
        double didLoad;
    };

    Times launch()
    {
        HVQDataManager::resetForTesting();
        auto consumer = std::make_shared<Consumer>();
        auto manager = HVQDataManager::sharedDataManager();
        // Set before the load starts, so that no early callback is missed.
        manager->setConsumerDelegate(consumer);
        consumer->start = Clock::now();
        manager->loadSections();
        core::RunLoop::main().runUntil([&] { return consumer->didLoad.has_value(); }, 60, 60);
        // A launch that timed out or never reported an update has no usable figure, so the run
        // ends here.
        if (!consumer->didLoad || !consumer->firstUpdate)
            std::abort();
        // Work still queued after the load would otherwise run into the next launch or the parses
        // that follow. The end times are already taken, so the wait isn't counted.
        HVQQueueManager::feedsReadQueue()->sync([] {});
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        core::RunLoop::main().runUntilIdle();
        auto seconds
            = [&](Clock::time_point end) { return std::chrono::duration<double>(end - consumer->start).count(); };
        return { seconds(*consumer->firstUpdate), seconds(*consumer->didLoad) };
    }

    double bareParse() const
    {
        auto start = Clock::now();
        for (auto const& path : m_archivePaths) {
            // Reading the file is part of the measured time, as it is in the libplist variant.
            auto bytes = core::readFile(path);
            auto parsed = core::PropertyList::read(*bytes);
            benchmark::DoNotOptimize(parsed);
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // The same files read and parsed by libplist.
    double libplistParse() const
    {
        auto start = Clock::now();
        for (auto const& path : m_archivePaths) {
            auto bytes = core::readFile(path);
            plist_t root = nullptr;
            plist_from_bin(
                reinterpret_cast<char const*>(bytes->data()), static_cast<std::uint32_t>(bytes->size()), &root);
            // The root stays null when the parse fails, and a failed parse would look fast.
            if (!root)
                std::abort();
            benchmark::DoNotOptimize(root);
            // The caller owns the parsed tree; freeing it falls within the measured time.
            plist_free(root);
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    struct Consumer : iDataConsumerDelegate {
        Clock::time_point start;
        std::optional<Clock::time_point> firstUpdate;
        std::optional<Clock::time_point> didLoad;
        void sectionsUpdated() override
        {
            // Later updates, including those that arrive during the drain, leave the first time as
            // it was.
            if (!firstUpdate)
                firstUpdate = Clock::now();
        }
        void dataManagerDidLoadSections() override { didLoad = Clock::now(); }
    };

    std::string m_root;
    std::vector<std::string> m_archivePaths;
};

// Made on first use and taken down by main, while the queues it uses still run.
std::unique_ptr<Newspaper> theNewspaper;

Newspaper& newspaper()
{
    if (!theNewspaper)
        theNewspaper = std::make_unique<Newspaper>();
    return *theNewspaper;
}

void BM_SectionStoreLaunch(benchmark::State& state)
{
    auto& paper = newspaper();
    double first = 0, load = 0, bare = 0, libplist = 0;
    for (auto _ : state) {
        auto times = paper.launch();
        // Only the load counts as the iteration's time; the two parses below run beside it and go
        // into the counters alone.
        state.SetIterationTime(times.didLoad);
        first += times.firstUpdate;
        load += times.didLoad;
        bare += paper.bareParse();
        libplist += paper.libplistParse();
    }
    auto n = static_cast<double>(state.iterations());
    // The sums are in seconds: 3 s over 10 iterations gives 300 ms.
    state.counters["first_sectionsUpdated_ms"] = first / n * 1000;
    state.counters["didLoadSections_ms"] = load / n * 1000;
    state.counters["bare_parse_ms"] = bare / n * 1000;
    // A ratio of sums, so the iteration count cancels out: 2 s of loads over 0.5 s of parses gives
    // 4.
    state.counters["load_over_bare_parse"] = load / bare;
    state.counters["libplist_from_bin_ms"] = libplist / n * 1000;
    state.counters["load_over_libplist"] = load / libplist;
    state.counters["first_update_over_libplist"] = first / libplist;
}
BENCHMARK(BM_SectionStoreLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BareParseOfTheArchives(benchmark::State& state)
{
    auto& paper = newspaper();
    for (auto _ : state)
        state.SetIterationTime(paper.bareParse());
}
BENCHMARK(BM_BareParseOfTheArchives)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LibplistParseOfTheArchives(benchmark::State& state)
{
    auto& paper = newspaper();
    for (auto _ : state)
        state.SetIterationTime(paper.libplistParse());
}
BENCHMARK(BM_LibplistParseOfTheArchives)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Returns before any benchmark has made the fixture, so there is no folder to remove.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    theNewspaper.reset();
    benchmark::Shutdown();
    return 0;
}
