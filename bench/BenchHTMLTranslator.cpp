// Translating an article body of 10,000 words to plain text with tag ranges,
// beside libxml2's bare parse of the same body (the target: translation at
// most twice the bare parse), and the styled-string build of the result.
// Argument 0 is a well-formed body; 1 the same body with an unclosed "<br>"
// and an "&nbsp;" in its last paragraph, which the strict reading refuses
// only at its end.
#include "config/HVQDefaults.h"
#include "platform/core/Container.h"
#include "platform/core/Log.h"
#include "platform/text/Attributes.h"
#include "platform/text/Font.h"
#include "text/HVQCoreTextHelper.h"
#include "text/HVQHTMLTranslator.h"

#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

namespace {

// Paragraphs of words with the markup article bodies carry: links, bold and
// italic runs, a subhead, lists, blockquotes, curly quotes and an entity.
std::string makeArticleBody(bool looseEnd)
{
    std::mt19937 random(7);
    char const* words[] = { "the", "council", "said", "on", "Tuesday", "that",
        "\xE2\x80\x9C"
        "funding\xE2\x80\x9D",
        "would", "rise", "by", "percent", "across", "every", "district", "and", "caf\xC3\xA9", "owners", "agreed" };
    std::string html = "<body>";
    int count = 0;
    int paragraph = 0;
    while (count < 10000) {
        ++paragraph;
        if (paragraph % 9 == 0) {
            html += "<subhead>A subhead for the section</subhead>";
            count += 5;
        }
        if (paragraph % 11 == 0) {
            html += "<ul><li>first item here</li><li>second item there</li></ul>";
            count += 6;
        }
        html += paragraph % 13 == 0 ? "<blockquote><p>" : "<p>";
        for (int w = 0; w < 60 && count < 10000; ++w, ++count) {
            std::string word = words[random() % std::size(words)];
            switch (random() % 23) {
            case 0:
                html += "<a href=\"http://example.com/news/" + std::to_string(count) + "\">" + word + "</a>";
                break;
            case 1:
                html += "<b>" + word + "</b>";
                break;
            case 2:
                html += "<em>" + word + "</em>";
                break;
            case 3:
                html += word + " &amp;";
                break;
            default:
                html += word;
            }
            html += ' ';
        }
        html += paragraph % 13 == 0 ? "</p></blockquote>" : "</p>";
    }
    if (looseEnd)
        html.insert(html.rfind("</p>"), "one more&nbsp;line<br>and the end");
    return html + "</body>";
}

std::string const& articleBody(bool looseEnd = false)
{
    static std::string const bodies[] = { makeArticleBody(false), makeArticleBody(true) };
    return bodies[looseEnd ? 1 : 0];
}

void bareParse(std::string const& body)
{
    htmlDocPtr document = htmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    benchmark::DoNotOptimize(document);
    xmlFreeDoc(document);
}

std::size_t translate(std::string const& body)
{
    HVQHTMLTranslator translator;
    auto helper = translator.coreTextHelperFromHTML(body);
    benchmark::DoNotOptimize(helper);
    return helper->attributes().size();
}

void BM_BareHTMLParse(benchmark::State& state)
{
    auto const& body = articleBody(state.range(0) != 0);
    for (auto _ : state)
        bareParse(body);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_BareHTMLParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TranslateHTML(benchmark::State& state)
{
    auto const& body = articleBody(state.range(0) != 0);
    std::size_t records = 0;
    for (auto _ : state)
        records = translate(body);
    state.counters["records"] = static_cast<double>(records);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_TranslateHTML)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The target itself: the bare parse and the translation of the same body in
// turn, so a load on the shared machine weighs on both alike. "ratio" is the
// translation's time over the bare parse's.
void BM_TranslationOverBareParse(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    auto const& body = articleBody(state.range(0) != 0);
    Clock::duration bare {};
    Clock::duration translation {};
    for (auto _ : state) {
        auto start = Clock::now();
        bareParse(body);
        auto parsed = Clock::now();
        translate(body);
        auto translated = Clock::now();
        bare += parsed - start;
        translation += translated - parsed;
    }
    state.counters["ratio"] = static_cast<double>(translation.count()) / static_cast<double>(bare.count());
}
BENCHMARK(BM_TranslationOverBareParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StyledBodyBuild(benchmark::State& state)
{
    static bool const ready = [] {
        auto home = std::filesystem::temp_directory_path() / "hvq-bench-text-home";
        std::filesystem::create_directories(home);
        core::Container::setHomeForTesting(home.string());
        HVQDefaults::loadDefaults();
        HVQDefaults::setUseSystemFontSize(false);
        return true;
    }();
    (void)ready;
    HVQHTMLTranslator translator;
    auto helper = translator.coreTextHelperFromHTML(articleBody());
    auto text = translator.parsedString();
    text::Attributes body { { std::string(text::attr::Font), text::AttributeValue(preferredFontForArticleBody()) } };
    for (auto _ : state) {
        helper->attributedStringAndAttributesForCoreTextWithBody(text, "By a reporter", body, {}, 17, 2, std::nullopt,
            false, [](auto styled, auto, auto, auto, auto) { benchmark::DoNotOptimize(styled); });
    }
}
BENCHMARK(BM_StyledBodyBuild)->Unit(benchmark::kMillisecond);

}
