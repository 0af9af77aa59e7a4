// Search as the reader types, over forty of the demo newspaper's sections
// as the device stores them (three seeds' papers): one keystroke's local search from the call to the
// ranked results on the main queue (target: within 16 ms), the ranking on
// its own, and the height of the search results' rows.

#include "BenchSupport.h"

#include "search/HVQSearchManager.h"

#include "data/HVQArticleProvider.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "demo/ContentGenerator.h"
#include "lists/HVQSectionFrontArticleItem.h"
#include "lists/HVQTableViewCell.h"
#include "model/HVQArticle.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "model/HVQSectionMetadata.h"
#include "network/HVQNetworkClient.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionParser.h"

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

struct Newspaper {
    std::vector<std::shared_ptr<HVQSection>> sections;
    std::vector<std::string> words; // headline words to type
    std::size_t articles = 0;
};

Newspaper const& newspaper()
{
    static Newspaper const paper = [] {
        benchsupport::makeTemporaryContainer();
        HVQModelHooks::install([&](HVQModelHooks& model) { model.isPhoneUserInterface = [] { return false; }; });
        auto configuration = HVQParserConfiguration::vestralConfiguration(
            { .isiPadUserInterface = true, .isiPhone6OrAboveSize = true });
        Newspaper result;
        // Newspapers of three seeds give forty sections of different stories.
        for (std::uint64_t seed = 1; seed <= 3 && result.sections.size() < 40; ++seed) {
            demo::ContentGenerator generator({ .seed = seed });
            auto content = generator.generate();
            for (auto const& info : demo::ContentGenerator::sections()) {
                if (result.sections.size() == 40)
                    break;
                auto const* bytes = content.feed((info.blog ? "blogs/" : "") + info.name + ".json");
                if (!bytes)
                    continue;
                auto feed = core::Json::parse(*bytes);
                auto metadata = std::make_shared<HVQSectionMetadata>();
                metadata->setUniqueFeedName(info.name + "-" + std::to_string(seed));
                HVQSectionParser parser;
                auto section = parser.sectionWithDictionary(feed.value(), metadata, configuration.get());
                if (!section)
                    continue;
                // Stored sections hold their articles' bodies: the feed's summary stands in where there is none.
                for (auto const& article : section->searchArticles()) {
                    if (article->body().empty())
                        article->setBody(article->summary() + " " + article->headline());
                    if (result.words.size() < 64 && article->headline().size() > 12)
                        result.words.push_back(article->headline().substr(0, article->headline().find(' ')));
                }
                result.articles += section->searchArticles().size();
                result.sections.push_back(section);
            }
        }
        return result;
    }();
    return paper;
}

struct Results : HVQSearchDelegate {
    bool done = false;
    std::size_t found = 0;
    void searchCompleted(std::vector<std::shared_ptr<HVQArticle>> const& articles, HVQSearchType) override
    {
        found = articles.size();
        done = true;
    }
    void searchFailedWithError(core::Error const&, HVQSearchType) override { done = true; }
};

// One keystroke: the manager queues the search, ranks on its serial queue
// and delivers on the main queue; the clock stops when the delegate has the results.
void BM_LocalSearchKeystroke(benchmark::State& state)
{
    auto const& paper = newspaper();
    auto manager = HVQDataManager::sharedDataManager();
    manager->loadLocalFiles();
    HVQQueueManager::feedsReadQueue()->sync([] {});
    manager->addSectionsToInternalSections(paper.sections);
    auto client = HVQNetworkClient::sharedClient();
    auto search = std::make_shared<HVQSearchManager>(client, std::make_shared<HVQArticleProvider>(client));
    auto results = std::make_shared<Results>();
    search->setDelegate(results);
    std::size_t i = 0;
    for (auto _ : state) {
        search->emptyLocalSearchResultsCache();
        results->done = false;
        auto started = std::chrono::steady_clock::now();
        search->searchForKeyword(paper.words[i++ % paper.words.size()], HVQSearchTypeLocal);
        core::RunLoop::main().runUntil([&] { return results->done; }, 10, 10);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        benchmark::DoNotOptimize(results->found);
    }
    state.counters["sections"] = double(paper.sections.size());
    state.counters["articles"] = double(paper.articles);
}
BENCHMARK(BM_LocalSearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

// The ranking alone, two-word queries with the phrase test.
void BM_LocalSearchRanking(benchmark::State& state)
{
    auto const& paper = newspaper();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string query = paper.words[i % paper.words.size()] + " " + paper.words[(i + 7) % paper.words.size()];
        ++i;
        benchmark::DoNotOptimize(HVQSearchManager::rankedResults(query, paper.sections));
    }
}
BENCHMARK(BM_LocalSearchRanking)->Unit(benchmark::kMillisecond);

// Heights of 1,000 search rows (cell style 9) at the popover's width; reported per row.
void BM_RowHeightStyle9(benchmark::State& state)
{
    auto const& paper = newspaper();
    std::vector<std::shared_ptr<HVQSectionFrontArticleItem>> items;
    while (items.size() < 1000)
        for (auto const& section : paper.sections)
            for (auto const& article : section->searchArticles())
                if (items.size() < 1000)
                    items.push_back(std::make_shared<HVQSectionFrontArticleItem>(article));
    for (auto _ : state) {
        float total = 0;
        for (auto const& item : items)
            total += HVQTableViewCell::heightForSectionFrontItem(*item, 9, 500);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(items.size()));
    state.counters["us_per_row"] = benchmark::Counter(
        double(items.size()) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RowHeightStyle9)->Unit(benchmark::kMillisecond);

}
