// Find in a 100 KB article body: each keystroke of a phrase runs the
// search, rebuilds the highlighted text from the original, lays the view out
// and draws what is on screen, as the find bar's text change does on the
// device. The phrase is a common word, so hundreds of matches are lit.
// Argument 0 shows the body in the article text view (which lays the whole
// text out at every invalidation, as its layout-manager delegate must), 1 in
// the plain text view the tablet article page uses. Highlights only change
// colours, so neither lays a line out again: "lines" counts those laid out
// per iteration.
#include "config/HVQDefaults.h"
#include "platform/core/Container.h"
#include "platform/core/Make.h"
#include "platform/text/Attributes.h"
#include "platform/text/Font.h"
#include "platform/text/LayoutManager.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "text/HVQCoreTextHelper.h"
#include "text/HVQFontAdditions.h"
#include "text/HVQHTMLTranslator.h"
#include "text/HVQTextSearchController.h"
#include "text/HVQTextSearchView.h"
#include "text/HVQTextView.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

constexpr std::size_t bodyBytes = 100 * 1024;

// Paragraphs of news prose with links and emphasis, up to 100 KB of markup.
std::string makeBody()
{
    std::mt19937 random(30);
    char const* words[] = { "the", "mayor", "said", "that", "the", "city", "would", "open", "new", "schools", "in",
        "the", "spring", "while", "residents", "there", "asked", "for", "more", "buses", "and", "safer", "streets",
        "\xE2\x80\x9C"
        "soon\xE2\x80\x9D",
        "don\xE2\x80\x99t", "caf\xC3\xA9" };
    std::string html = "<body>";
    int paragraph = 0;
    while (html.size() < bodyBytes) {
        html += ++paragraph % 12 == 0 ? "<blockquote><p>" : "<p>";
        for (int w = 0; w < 80; ++w) {
            std::string word = words[random() % std::size(words)];
            switch (random() % 31) {
            case 0:
                html += "<a href=\"https://hovaquin.example/n/" + std::to_string(w) + "\">" + word + "</a>";
                break;
            case 1:
                html += "<em>" + word + "</em>";
                break;
            default:
                html += word;
            }
            html += ' ';
        }
        html += paragraph % 12 == 0 ? "</p></blockquote>" : "</p>";
    }
    return html + "</body>";
}

struct Screen {
    ui::testing::Harness harness { [] {
        ui::testing::HarnessOptions options;
        options.name = "BenchFindInArticle";
        return options;
    }() };
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<HVQTextSearchView> bar;
    std::shared_ptr<HVQTextSearchController> controller;
    std::size_t length = 0;

    explicit Screen(bool plainTextView)
    {
        HVQDefaults::loadDefaults();
        HVQDefaults::setUseSystemFontSize(false);
        HVQHTMLTranslator translator;
        auto helper = translator.coreTextHelperFromHTML(makeBody());
        auto plain = translator.parsedString();
        text::Attributes body { { std::string(text::attr::Font),
            text::AttributeValue(preferredFontForArticleBody()) } };
        text::AttributedString styled;
        helper->attributedStringAndAttributesForCoreTextWithBody(
            plain, "By a reporter", body, {}, 17, 2, std::nullopt, false, [&](auto s, auto, auto, auto, auto) {
                if (s)
                    styled = *s;
            });
        length = styled.length();
        if (plainTextView)
            textView = core::make<ui::TextView>(gfx::Rect { 0, 0, 1024, 704 });
        else
            textView = core::make<HVQTextView>(gfx::Rect { 0, 0, 1024, 704 });
        harness.window().addSubview(textView);
        textView->setAttributedText(styled);
        bar = HVQTextSearchView::textSearchViewFromNibWithFrame({ 0, 704, 1024, 64 });
        harness.window().addSubview(bar);
        harness.runUntilIdle();
        controller = core::make<HVQTextSearchController>(textView, bar, "Article Find");
    }
    void keystroke(std::string const& text)
    {
        controller->textSearchViewDidRequestNewSearchWithText(*bar, text);
        textView->layoutIfNeeded();
        textView->displayIfNeeded();
    }
};

Screen& screen(benchmark::State const& state)
{
    // One at a time: each has its own window and clock.
    static std::unique_ptr<Screen> s;
    static long kind = -1;
    if (kind != state.range(0)) {
        s.reset();
        s = std::make_unique<Screen>(state.range(0) == 1);
        kind = state.range(0);
    }
    return *s;
}

// One keystroke: "t", "th", "the" in turn (the last with every "the" lit).
void BM_FindKeystroke(benchmark::State& state)
{
    auto& s = screen(state);
    std::string const phrase = "the";
    std::size_t n = 0;
    auto linesBefore = s.textView->layoutManager().linesLaidOutForTesting();
    for (auto _ : state)
        s.keystroke(phrase.substr(0, 1 + n++ % phrase.size()));
    state.counters["lines"] = benchmark::Counter(
        double(s.textView->layoutManager().linesLaidOutForTesting() - linesBefore), benchmark::Counter::kAvgIterations);
    s.keystroke(phrase);
    state.counters["matches"] = double(s.controller->highlightedRanges().size());
    state.counters["characters"] = double(s.length);
}
BENCHMARK(BM_FindKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Next: the current match moves, the highlighting is rebuilt and scrolled to.
void BM_FindNextMatch(benchmark::State& state)
{
    auto& s = screen(state);
    s.keystroke("the");
    auto linesBefore = s.textView->layoutManager().linesLaidOutForTesting();
    for (auto _ : state) {
        if (s.controller->currentHighlightedRangeIndex() + 1 >= s.controller->highlightedRanges().size())
            s.controller->didRequestFirstMatchInTextSearchView(*s.bar);
        else
            s.controller->didRequestNextMatchInTextSearchView(*s.bar);
        s.textView->layoutIfNeeded();
        s.textView->displayIfNeeded();
    }
    state.counters["lines"] = benchmark::Counter(
        double(s.textView->layoutManager().linesLaidOutForTesting() - linesBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindNextMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}

namespace {

// What one keystroke is made of: the highlighted text set on the view and
// laid out, and the search alone.
void BM_SetHighlightedText(benchmark::State& state)
{
    auto& s = screen(state);
    s.keystroke("the");
    auto highlighted = s.textView->attributedText();
    for (auto _ : state) {
        s.textView->setAttributedText(highlighted);
        s.textView->layoutIfNeeded();
    }
}
BENCHMARK(BM_SetHighlightedText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HighlightBuild(benchmark::State& state)
{
    auto& s = screen(state);
    s.keystroke("the");
    for (auto _ : state)
        benchmark::DoNotOptimize(HVQTextSearchController::highlightedAttributedStringFromAttributedString(
            s.controller->originalAttributedString(), s.controller->highlightedRanges(), 0));
}
BENCHMARK(BM_HighlightBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}
