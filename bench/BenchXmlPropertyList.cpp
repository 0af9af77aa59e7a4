// core::XmlPropertyList::read beside libplist's XML reader on the same
// generated files: one heavy with strings (text with entities and non-ASCII
// letters), one heavy with base64 data.
#include "platform/core/XmlPropertyList.h"

#include "BenchGenerator.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Strings with entities and non-ASCII letters, as feeds carry them.
char const* const vocabulary[] = { "market", "election", "storm", "council", "report", "season", "coach", "budget",
    "river", "city", "minister", "festival", "caf\u00e9", "\u201cquoted\u201d", "R&D", "<b>court</b>" };

// Ties the shared generator to this file's word list, so that the texts hold characters the XML
// writer must escape.
class Generator : public benchsupport::Generator {
public:
    Generator()
        : benchsupport::Generator(vocabulary)
    {
    }
};

// Ends the program when a value cannot be written, so no bench ever times a reader on missing
// text.
std::string write(core::Value const& value)
{
    auto text = core::XmlPropertyList::write(value);
    if (!text)
        std::abort();
    return std::move(*text);
}

// About 2 MB of articles: titles, summaries, links.
std::string const& stringHeavy()
{
    // Built once, on the first call. The benches pass it as an argument, so the work is done
    // before their timed loops begin, and both readers get the very same bytes.
    static std::string const text = [] {
        Generator generator;
        core::Array articles;
        for (int i = 0; i < 3000; ++i) {
            articles.push_back(core::Value::dictionary({
                { "title", generator.words(8 + generator.below(12)) },
                { "summary", generator.words(40 + generator.below(60)) },
                { "url", "https://www.example.com/news/" + std::to_string(i) + "/story.html?ref=front&page=1" },
                { "section", generator.words(1) },
                { "rank", i },
            }));
        }
        return write(core::Value(std::move(articles)));
    }();
    return text;
}

// About 2 MB of pictures as data, a few keys each.
std::string const& dataHeavy()
{
    static std::string const text = [] {
        Generator generator;
        core::Array pictures;
        for (int i = 0; i < 300; ++i) {
            // At 5000 bytes a picture, 300 of them come to 1.5 MB, and base64's four characters
            // for three bytes make that 2 MB of text.
            core::Data bytes(static_cast<std::size_t>(2000 + generator.below(6000)));
            for (auto& byte : bytes)
                byte = static_cast<std::uint8_t>(generator.next());
            pictures.push_back(core::Value::dictionary({
                { "name", "picture-" + std::to_string(i) + ".jpg" },
                { "bytes", core::Value(std::move(bytes)) },
            }));
        }
        return write(core::Value(std::move(pictures)));
    }();
    return text;
}

// The value read is destroyed at the end of each iteration, so the time covers building the tree
// and freeing it, as it does in libplist() below.
void ours(benchmark::State& state, std::string const& text)
{
    for (auto _ : state) {
        auto value = core::XmlPropertyList::read(text);
        if (!value)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(value);
    }
    // Lets the library report bytes per second, which can be compared between the two texts
    // although their sizes differ.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void libplist(benchmark::State& state, std::string const& text)
{
    for (auto _ : state) {
        plist_t root = nullptr;
        // The length parameter is 32 bits wide, ample for texts of a few megabytes. The tree
        // handed back through root belongs to the caller.
        plist_from_xml(text.data(), static_cast<std::uint32_t>(text.size()), &root);
        if (!root)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(root);
        // Inside the loop on purpose: without it each iteration would leak a tree, and freeing
        // would be timed on one side only.
        plist_free(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Each text is read by both functions, so the results compare in pairs.
void BM_XmlStrings_Ours(benchmark::State& state) { ours(state, stringHeavy()); }
void BM_XmlStrings_Libplist(benchmark::State& state) { libplist(state, stringHeavy()); }
void BM_XmlData_Ours(benchmark::State& state) { ours(state, dataHeavy()); }
void BM_XmlData_Libplist(benchmark::State& state) { libplist(state, dataHeavy()); }

BENCHMARK(BM_XmlStrings_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlStrings_Libplist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlData_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlData_Libplist)->Unit(benchmark::kMillisecond);

}
