// core::Json::parse into Value beside simdjson's own DOM parse of the same
// bytes, on a generated section feed of about 1 MB.
#include "platform/core/Json.h"

#include "BenchGenerator.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace {

// Generates one random-looking but repeatable feed, then times readers on it. Json::parse and
// simdjson each run alone and then in turn, and a last benchmark times look-ups in a freshly
// parsed document. The benchmarks share the text that feed() builds on its first call. Each calls
// feed() before its loop, so generation is never timed. The tree is put together from crop and
// asset, which draw from one Generator, so adding, dropping or moving a draw changes everything
// generated after it.
char const* const vocabulary[] = { "market", "election", "storm", "council", "report", "season", "coach", "budget",
    "river", "city", "minister", "festival", "caf\u00e9", "\u201cquoted\u201d", "league", "court" };

// Ties the shared generator to this vocabulary. The base keeps only a span, so the words must
// outlive it, as the namespace-scope array does. Each instance starts from the same seed and so
// repeats the same sequence.
class Generator : public benchsupport::Generator {
public:
    Generator()
        : benchsupport::Generator(vocabulary)
    {
    }
};

// Takes three draws from g, in the order of the entries, since a braced list is evaluated left to
// right. The positions are fractions from 0 to 0.999: a draw of 250 gives 0.25.
core::Value crop(Generator& g, char const* name, int width, int height)
{
    return core::Value::dictionary({
        { "name", name },
        { "width", width },
        { "height", height },
        { "x", g.below(1000) / 1000.0 },
        { "y", g.below(1000) / 1000.0 },
        { "url", fmt::format("https://images.example.invalid/{}/{}x{}.jpg", g.next(), width, height) },
    });
}

core::Value asset(Generator& g, int index)
{
    core::Array tags;
    // The count, 1 to 4, is drawn once in the loop's initialiser. Drawn in the condition, it would
    // change at every turn and use up extra numbers.
    for (int t = 0, n = 1 + g.below(4); t < n; ++t)
        tags.push_back(
            core::Value::dictionary({ { "id", fmt::format("tag/{}", g.below(500)) }, { "name", g.words(2) } }));
    core::Array images;
    for (int i = 0, n = 1 + g.below(2); i < n; ++i) {
        images.push_back(core::Value::dictionary({
            { "caption", g.words(8 + g.below(10)) },
            { "credit", g.words(2) },
            { "crops",
                core::Value::array(
                    { crop(g, "square", 640, 640), crop(g, "wide", 1280, 720), crop(g, "thumb", 160, 120) }) },
        }));
    }
    // A draw below 5 is zero one time in five, so about four assets in five are articles. The two
    // dates are drawn apart, so "updated" may be earlier than "published". "related" is written as
    // an explicit null, which the look-up benchmark reads back.
    return core::Value::dictionary({
        { "id", fmt::format("asset-{}-{}", index, g.next()) },
        { "type", g.below(5) ? "article" : "gallery" },
        { "headline", g.words(6 + g.below(6)) },
        { "standfirst", g.words(20 + g.below(20)) },
        { "byline", g.words(2) },
        { "url", fmt::format("https://news.example.invalid/{}/{}", g.words(1), g.next()) },
        { "published", 1700000000LL + g.below(10000000) },
        { "updated", 1700000000LL + g.below(10000000) },
        { "isLive", g.below(10) == 0 },
        { "isPremium", g.below(3) == 0 },
        { "commentCount", g.below(2000) },
        { "score", g.below(100000) / 1000.0 },
        { "tags", core::Value(std::move(tags)) },
        { "images", core::Value(std::move(images)) },
        { "related", core::Value() },
    });
}

std::string const& feed()
{
    static std::string const document = [] {
        Generator g;
        core::Array sections;
        // Runs on across sections, so no two assets share an id: the second section starts at
        // asset-40.
        int index = 0;
        core::Value root;
        // Only the size check inside ends this loop. The length is known only once the document is
        // written, so the whole of it is written again after every 40 assets, and the result
        // passes 1,000,000 bytes by less than the last section adds.
        for (int s = 0;; ++s) {
            core::Array assets;
            for (int a = 0; a < 40; ++a)
                assets.push_back(asset(g, index++));
            sections.push_back(core::Value::dictionary({ { "name", g.words(2) },
                { "feedName", fmt::format("section-{}", s) }, { "assets", core::Value(std::move(assets)) } }));
            // The sections are passed without a move because the next round appends to the same
            // array. The assets above can be moved, being made anew each round.
            root = core::Value::dictionary({ { "generated", 1700000000 }, { "sections", core::Value(sections) } });
            std::string text = core::Json::write(root);
            if (text.size() >= 1000000)
                return text;
        }
    }();
    return document;
}

void BM_SimdjsonDom(benchmark::State& state)
{
    std::string const& text = feed();
    // Kept outside the loop so its buffers are reused from one parse to the next. The parsed
    // element points into the parser's memory and holds only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root))
            state.SkipWithError("simdjson refused the document");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonDom)->Unit(benchmark::kMillisecond);

void BM_JsonParseValue(benchmark::State& state)
{
    std::string const& text = feed();
    for (auto _ : state) {
        // The result dies at the end of each iteration, so this benchmark's time includes freeing
        // the tree.
        auto value = core::Json::parse(text);
        if (!value.ok())
            state.SkipWithError("Json refused the document");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseValue)->Unit(benchmark::kMillisecond);

// Processor time of the whole process, every thread.
double processSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Both in the same iterations; "ratio" is Value time over simdjson time,
// "cpu_ratio" the same in processor time of every thread.
void BM_ValueOverSimdjson(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    std::string const& text = feed();
    simdjson::dom::parser parser;
    double simdjsonSeconds = 0;
    double valueSeconds = 0;
    double simdjsonCpu = 0;
    double valueCpu = 0;
    for (auto _ : state) {
        // Readings are nested: c0, t0, simdjson, t1, c1, Value, t2, c2. The middle pair closes one
        // parse and opens the other. The tree is freed after c2, so the counters leave out that
        // cost, unlike BM_JsonParseValue.
        double const c0 = processSeconds();
        auto t0 = Clock::now();
        simdjson::dom::element root;
        auto error = parser.parse(text).get(root);
        benchmark::DoNotOptimize(root);
        auto t1 = Clock::now();
        double const c1 = processSeconds();
        auto value = core::Json::parse(text);
        benchmark::DoNotOptimize(value);
        auto t2 = Clock::now();
        double const c2 = processSeconds();
        if (error || !value.ok())
            state.SkipWithError("a parser refused the document");
        simdjsonSeconds += std::chrono::duration<double>(t1 - t0).count();
        valueSeconds += std::chrono::duration<double>(t2 - t1).count();
        simdjsonCpu += c1 - c0;
        valueCpu += c2 - c1;
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(text.size());
    // Total seconds to milliseconds per iteration: 0.5 s over 100 iterations gives 5.
    state.counters["simdjson_ms"] = simdjsonSeconds / n * 1e3;
    state.counters["value_ms"] = valueSeconds / n * 1e3;
    state.counters["value_cpu_ms"] = valueCpu / n * 1e3;
    // Both sums cover the same iterations, so the count cancels out: 6 ms over 4 ms gives 1.5. A
    // zero divisor reports 0.
    state.counters["ratio"] = simdjsonSeconds > 0 ? valueSeconds / simdjsonSeconds : 0;
    state.counters["cpu_ratio"] = simdjsonCpu > 0 ? valueCpu / simdjsonCpu : 0;
}
BENCHMARK(BM_ValueOverSimdjson)->Unit(benchmark::kMillisecond);

// The first look-ups in a freshly decoded document, as a feed's readers make
// them with literal keys: what a look-up costs is mostly the memory it
// touches. The decode is not timed.
void BM_FirstLookUpsInADecodedDocument(benchmark::State& state)
{
    std::string const& text = feed();
    std::int64_t found = 0;
    core::Value document;
    for (auto _ : state) {
        state.PauseTiming();
        auto value = core::Json::parse(text);
        if (!value.ok())
            state.SkipWithError("Json refused the document");
        document = std::move(*value); // the last one goes here, untimed
        state.ResumeTiming();
        // The arrays are dereferenced unchecked, which relies on feed() and asset() writing these
        // keys as arrays. Rename a key in both places.
        for (auto const& section : *document["sections"].asArray()) {
            for (auto const& asset : *section["assets"].asArray()) {
                // "kicker" here and "focus" below are keys the generator does not write, so they
                // time look-ups that miss. The sum has no meaning of its own; it keeps the
                // look-ups from being optimised away.
                found += asset["id"].isString() + asset["headline"].isString() + asset["isLive"].boolValue()
                    + asset["kicker"].isNull() + asset["related"].isNull();
                for (auto const& image : *asset["images"].asArray()) {
                    found += image["credit"].isString() + image["caption"].isString();
                    for (auto const& crop : *image["crops"].asArray())
                        found += crop["url"].isString() + crop["width"].integerValue() + crop["focus"].isNull();
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FirstLookUpsInADecodedDocument)->Unit(benchmark::kMicrosecond);

}
