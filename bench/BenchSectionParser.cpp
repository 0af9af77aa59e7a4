// A section feed of 200 assets, from bytes in memory to an HVQSection, beside
// simdjson's bare parse of the same bytes (the target: the whole road at most
// eight times the bare parse), and the peak memory of reading the largest
// section of the demo backend.
#include "demo/ContentGenerator.h"
#include "model/HVQKAPISection.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "parsing/HVQKAPISectionTranslator.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionParser.h"

#include "platform/core/Json.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <new>

// Counting allocator: the bytes live now and the most ever live, so a bench
// can take the peak of one task, and the blocks handed out. It
// counts only while switched on: its atomic updates cost more than many of
// the allocations they count, so timed runs leave it off. Each block carries
// its size and whether it was counted in a 16-byte header, which keeps
// malloc's alignment.
namespace {
std::atomic<bool> counting { false };
std::atomic<std::int64_t> liveBytes { 0 };
std::atomic<std::int64_t> peakBytes { 0 };
std::atomic<std::int64_t> allocations { 0 };
constexpr std::size_t header = 16;

void* countedAllocate(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + header));
    if (!block)
        throw std::bad_alloc();
    auto* fields = reinterpret_cast<std::size_t*>(block);
    fields[0] = size;
    fields[1] = counting.load(std::memory_order_relaxed);
    if (fields[1]) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        auto now = liveBytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed)
            + static_cast<std::int64_t>(size);
        auto peak = peakBytes.load(std::memory_order_relaxed);
        while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) { }
    }
    return block + header;
}

void countedFree(void* pointer)
{
    if (!pointer)
        return;
    auto* block = static_cast<unsigned char*>(pointer) - header;
    auto const* fields = reinterpret_cast<std::size_t const*>(block);
    if (fields[1])
        liveBytes.fetch_sub(static_cast<std::int64_t>(fields[0]), std::memory_order_relaxed);
    std::free(block);
}

// Counts for as long as it lives.
struct CountingScope {
    CountingScope() { counting.store(true); }
    ~CountingScope() { counting.store(false); }
    CountingScope(CountingScope const&) = delete;
    CountingScope& operator=(CountingScope const&) = delete;
};
}

void* operator new(std::size_t size) { return countedAllocate(size); }
void* operator new[](std::size_t size) { return countedAllocate(size); }
void operator delete(void* pointer) noexcept { countedFree(pointer); }
void operator delete[](void* pointer) noexcept { countedFree(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { countedFree(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { countedFree(pointer); }
// Every form that pairs with the plain delete comes here too; otherwise an
// allocator that exports its own (mimalloc does) hands out blocks without
// the header.
void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    try {
        return countedAllocate(size);
    } catch (std::bad_alloc const&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::nothrow_t const& tag) noexcept { return operator new(size, tag); }
void operator delete(void* pointer, std::nothrow_t const&) noexcept { countedFree(pointer); }
void operator delete[](void* pointer, std::nothrow_t const&) noexcept { countedFree(pointer); }

namespace {

demo::ContentSet const& content()
{
    static demo::ContentSet const set = demo::ContentGenerator({ .seed = 3, .edition = 1 }).generate();
    return set;
}

// Two hundred asset documents of every kind the demo sections carry, with
// front groups over the first stories, as the content service sends them.
std::string const& feedOf200Assets()
{
    static std::string const bytes = [] {
        core::Array assets;
        core::Array entries;
        for (auto const& [id, document] : content().assets) {
            auto const* type = document["data_type"].asString();
            if (!type || *type == "image")
                continue;
            assets.push_back(document);
            if (entries.size() < 24)
                entries.push_back(core::Value::dictionary(
                    { { "data_id", id }, { "promotional_media_size", "LARGE" }, { "summary_hidden", true } }));
            if (assets.size() == 200)
                break;
        }
        auto feed = core::Value::dictionary({
            { "assets", core::Value(std::move(assets)) },
            { "section_front_groups",
                core::Value::array({ core::Value::dictionary({ { "id", "top" }, { "type", "NEWS" },
                    { "status", "LIVE" }, { "title", "Top" }, { "assets", core::Value(std::move(entries)) } }) }) },
            { "section", "World" },
        });
        return core::Json::write(feed);
    }();
    return bytes;
}

std::string const& largestDemoFeed(std::string* name = nullptr)
{
    static std::string feedName;
    static std::string const& bytes = []() -> std::string const& {
        std::string const* largest = nullptr;
        for (auto const& [file, feed] : content().feeds) {
            if (file != demo::sectionListFileName && (!largest || feed.size() > largest->size())) {
                largest = &feed;
                feedName = file.substr(0, file.size() - 5);
            }
        }
        return *largest;
    }();
    if (name)
        *name = feedName;
    return bytes;
}

std::shared_ptr<HVQSection> readSection(std::string const& bytes, std::string const& feedName)
{
    static auto const configuration = [] {
        HVQModelHooks::install([&](HVQModelHooks& model) { model.isPhoneUserInterface = [] { return false; }; });
        return HVQParserConfiguration::vestralConfiguration(
            { .isiPadUserInterface = true, .isiPhone6OrAboveSize = true });
    }();
    auto feed = core::Json::parse(bytes);
    auto metadata = std::make_shared<HVQSectionMetadata>();
    metadata->setUniqueFeedName(feedName);
    HVQSectionParser parser;
    return parser.sectionWithDictionary(feed.value(), metadata, configuration.get());
}

// The whole road once, the section dropped at the end as a reader drops
// it; kept out of line so a profiler can take exactly this. The assets kept.
[[gnu::noinline]] std::size_t feedToSectionAndBack(std::string const& bytes, std::string const& feedName)
{
    auto section = readSection(bytes, feedName);
    return section->articleSet().size() + section->slideshowSet().size() + section->interactiveSet().size();
}

void bareParse(simdjson::dom::parser& parser, simdjson::padded_string const& padded)
{
    auto document = parser.parse(padded);
    benchmark::DoNotOptimize(document.error());
}

void BM_BareSimdjsonParse(benchmark::State& state)
{
    simdjson::padded_string padded(feedOf200Assets());
    simdjson::dom::parser parser;
    for (auto _ : state)
        bareParse(parser, padded);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * feedOf200Assets().size()));
}
BENCHMARK(BM_BareSimdjsonParse)->Unit(benchmark::kMicrosecond);

void BM_SectionFeedToSection(benchmark::State& state)
{
    std::size_t assets = feedToSectionAndBack(feedOf200Assets(), "world"); // first use stays out
    for (auto _ : state)
        benchmark::DoNotOptimize(assets = feedToSectionAndBack(feedOf200Assets(), "world"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * feedOf200Assets().size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 200));
    state.counters["kept"] = static_cast<double>(assets);
}
BENCHMARK(BM_SectionFeedToSection)->Unit(benchmark::kMicrosecond);

// The road's parts: decoding into values, then reading into the content API.
void BM_JsonValueDecode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(core::Json::parse(feedOf200Assets()));
}
BENCHMARK(BM_JsonValueDecode)->Unit(benchmark::kMicrosecond);

void BM_ReadContentAPISection(benchmark::State& state)
{
    auto feed = core::Json::parse(feedOf200Assets());
    auto metadata = std::make_shared<HVQSectionMetadata>();
    metadata->setUniqueFeedName("world");
    auto configuration
        = HVQParserConfiguration::vestralConfiguration({ .isiPadUserInterface = true, .isiPhone6OrAboveSize = true });
    for (auto _ : state) {
        HVQSectionParser parser;
        benchmark::DoNotOptimize(parser.KAPISectionWithDictionary(feed.value(), metadata, configuration.get()));
    }
}
BENCHMARK(BM_ReadContentAPISection)->Unit(benchmark::kMicrosecond);

void BM_TranslateSection(benchmark::State& state)
{
    auto feed = core::Json::parse(feedOf200Assets());
    auto metadata = std::make_shared<HVQSectionMetadata>();
    metadata->setUniqueFeedName("world");
    auto configuration
        = HVQParserConfiguration::vestralConfiguration({ .isiPadUserInterface = true, .isiPhone6OrAboveSize = true });
    HVQSectionParser parser;
    auto section = parser.KAPISectionWithDictionary(feed.value(), metadata, configuration.get());
    for (auto _ : state) {
        HVQKAPISectionTranslator translator;
        benchmark::DoNotOptimize(translator.translateSection(section));
    }
}
BENCHMARK(BM_TranslateSection)->Unit(benchmark::kMicrosecond);

// Both in one run, interleaved, so the ratio compares like with like. The
// road ends with the section made, as the bare parse ends with its document;
// dropping the section later (when a newer one replaces it) is timed apart.
// The road reads a long feed on several threads: its processor time (of the
// whole process, every thread) stands beside its wall time, both against
// the bare parse's ("cpu_ratio" and "ratio").
double processSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_RoadAgainstBareParse(benchmark::State& state)
{
    simdjson::padded_string padded(feedOf200Assets());
    simdjson::dom::parser parser;
    using Clock = std::chrono::steady_clock;
    Clock::duration bare {}, road {}, drop {};
    double bareCpu = 0, roadCpu = 0;
    for (auto _ : state) {
        double const cpuStart = processSeconds();
        auto start = Clock::now();
        bareParse(parser, padded);
        auto middle = Clock::now();
        double const cpuMiddle = processSeconds();
        auto section = readSection(feedOf200Assets(), "world");
        auto end = Clock::now();
        double const cpuEnd = processSeconds();
        bareCpu += cpuMiddle - cpuStart;
        roadCpu += cpuEnd - cpuMiddle;
        benchmark::DoNotOptimize(section);
        section.reset();
        drop += Clock::now() - end;
        bare += middle - start;
        road += end - middle;
    }
    std::int64_t blocks = 0;
    {
        CountingScope scope;
        auto before = allocations.load();
        feedToSectionAndBack(feedOf200Assets(), "world");
        blocks = allocations.load() - before;
    }
    double bareSeconds = std::chrono::duration<double>(bare).count();
    double roadSeconds = std::chrono::duration<double>(road).count();
    auto iterations = static_cast<double>(state.iterations());
    state.counters["ratio"] = roadSeconds / bareSeconds;
    state.counters["bare_us"] = bareSeconds / iterations * 1e6;
    state.counters["road_us"] = roadSeconds / iterations * 1e6;
    state.counters["road_cpu_us"] = roadCpu / iterations * 1e6;
    state.counters["bare_cpu_us"] = bareCpu / iterations * 1e6;
    state.counters["cpu_ratio"] = bareCpu > 0 ? roadCpu / bareCpu : 0;
    state.counters["drop_us"] = std::chrono::duration<double>(drop).count() / iterations * 1e6;
    state.counters["us_per_asset"] = roadSeconds / iterations * 1e6 / 200;
    state.counters["feed_kB"] = static_cast<double>(feedOf200Assets().size()) / 1024;
    state.counters["allocs"] = static_cast<double>(blocks);
}
BENCHMARK(BM_RoadAgainstBareParse)->Unit(benchmark::kMicrosecond);

// The road's phases one after another as the road runs them, each timed on
// the wall, and the blocks each allocates (counted apart, untimed): where a
// change to the road lands.
void BM_RoadPhases(benchmark::State& state)
{
    auto configuration
        = HVQParserConfiguration::vestralConfiguration({ .isiPadUserInterface = true, .isiPhone6OrAboveSize = true });
    using Clock = std::chrono::steady_clock;
    enum { Decode, Read, Translate, DropRead, Phases };
    auto road = [&](auto&& mark) {
        auto feed = core::Json::parse(feedOf200Assets());
        mark(Decode);
        auto metadata = std::make_shared<HVQSectionMetadata>();
        metadata->setUniqueFeedName("world");
        HVQSectionParser parser;
        auto read = parser.KAPISectionWithDictionary(feed.value(), metadata, configuration.get());
        mark(Read);
        HVQKAPISectionTranslator translator;
        auto section = translator.translateSection(read);
        mark(Translate);
        read.reset();
        mark(DropRead);
        return section;
    };
    road([](int) {}); // first use stays out
    double seconds[Phases] = {};
    for (auto _ : state) {
        auto last = Clock::now();
        auto section = road([&](int phase) {
            auto now = Clock::now();
            seconds[phase] += std::chrono::duration<double>(now - last).count();
            last = now;
        });
        benchmark::DoNotOptimize(section);
    }
    std::int64_t blocks[Phases] = {};
    {
        CountingScope scope;
        auto last = allocations.load();
        road([&](int phase) {
            auto now = allocations.load();
            blocks[phase] = now - last;
            last = now;
        });
    }
    auto iterations = static_cast<double>(state.iterations());
    char const* names[Phases] = { "decode", "read", "translate", "drop_read" };
    for (int phase = 0; phase < Phases; ++phase) {
        state.counters[std::string(names[phase]) + "_us"] = seconds[phase] / iterations * 1e6;
        state.counters[std::string(names[phase]) + "_allocs"] = static_cast<double>(blocks[phase]);
    }
}
BENCHMARK(BM_RoadPhases)->Unit(benchmark::kMicrosecond);

// The most memory live at once while the largest demo section is read,
// above what was live before, and what the section keeps afterwards.
void BM_LargestDemoSectionPeakMemory(benchmark::State& state)
{
    std::string name;
    auto const& bytes = largestDemoFeed(&name);
    readSection(bytes, name); // first-use allocations stay out of the figure
    std::int64_t peak = 0, kept = 0;
    CountingScope scope;
    for (auto _ : state) {
        auto before = liveBytes.load();
        peakBytes.store(before);
        auto section = readSection(bytes, name);
        peak = peakBytes.load() - before;
        kept = liveBytes.load() - before;
        benchmark::DoNotOptimize(section);
    }
    state.SetLabel(name);
    state.counters["feed_kB"] = static_cast<double>(bytes.size()) / 1024;
    state.counters["peak_kB"] = static_cast<double>(peak) / 1024;
    state.counters["kept_kB"] = static_cast<double>(kept) / 1024;
}
BENCHMARK(BM_LargestDemoSectionPeakMemory)->Unit(benchmark::kMillisecond);

}
