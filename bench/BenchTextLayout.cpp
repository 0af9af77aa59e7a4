// Lays out and paginates a 10,000-word styled article body into 1024 × 768
// pages with six exclusion rectangles each, beside Pango laying out the same
// text in the same face at the same width (Pango flows no text around
// rectangles, so it gets plain pages); then the measure of a three-line
// headline at 300 points, the relayout after one attachment is inserted, and
// a 100 KB text mixing Latin, Arabic, Hebrew, Japanese and emoji beside Pango,
// and the GPL-3 text cold (caches emptied, faces opened afresh) beside Pango.

#include "platform/core/Bundle.h"
#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// The rectangles in pageExclusions are written for this 1024 × 768 page (724 + 300 and 774 + 250
// reach its right edge, 620 + 148 its bottom), so a change of size here needs new rectangles
// there.
constexpr double pageWidth = 1024;
constexpr double pageHeight = 768;
constexpr char const* faceName = "NotoSerif-Regular"; // the face both engines find through fontconfig
constexpr char const* boldName = "NotoSerif-Bold";
constexpr char const* italicName = "NotoSerif-Italic";
constexpr double pointSize = 17;

// One styled word as a half-open range: end is the byte after its last letter. Runs are stored in
// text order, never overlap, and leave out the punctuation and space that follow the word.
struct Run {
    std::size_t start; // in UTF-8 bytes, for Pango
    std::size_t end;
    int kind; // 0 regular, 1 bold, 2 italic
};

struct Article {
    std::string utf8;
    std::vector<Run> runs;
};

// 10,000 words from a vocabulary of 3,000, in paragraphs of 60 to 140 words,
// with a bold or italic phrase now and then: repeated words, as real text has.
Article const& article()
{
    // Built on first use and kept for the life of the process. The seed is fixed and mt19937's
    // sequence is set by the standard, so the engine and Pango get the same bytes on each run.
    static Article const a = [] {
        std::mt19937 random(28);
        std::vector<std::string> vocabulary;
        char const* syllables[] = { "ta", "re", "mon", "ver", "si", "lo", "can", "dur", "pe", "st", "ing", "al", "ou",
            "ri", "ba", "ne", "tor", "ma", "el", "quin" };
        for (int i = 0; i < 3000; ++i) {
            std::string word;
            // One to four syllables, so no word is empty and word[0] can be read below. Entries
            // may repeat: there are 20 spellings of one syllable, and about a quarter of the 3,000
            // entries have just one.
            int count = 1 + int(random() % 4);
            for (int s = 0; s < count; ++s)
                word += syllables[random() % 20];
            vocabulary.push_back(word);
        }
        Article out;
        int words = 0;
        while (words < 10000) {
            // 60 to 139 words. The inner loop also stops at 10,000 words in total, so the last
            // paragraph may be cut short and end in a space or a comma instead of the full stop
            // and newline.
            int length = 60 + int(random() % 80);
            for (int w = 0; w < length && words < 10000; ++w, ++words) {
                std::size_t start = out.utf8.size();
                // The lower of two draws favours the front of the vocabulary: an index below 1500
                // comes up 1 − ½ × ½ = 75% of the time. Some words thus recur far more than
                // others, which gives a word cache something to hit.
                std::string word = vocabulary[std::min<std::size_t>(random() % 3000, random() % 3000)];
                if (w == 0)
                    word[0] = char(word[0] - 'a' + 'A');
                out.utf8 += word;
                // Bold for one word in 40; the second draw is made only when the first fails, so
                // italic comes to 39/1600. Over 10,000 words that is about 250 bold and 244 italic
                // runs.
                int kind = random() % 40 == 0 ? 1 : random() % 40 == 0 ? 2 : 0;
                if (kind)
                    out.runs.push_back({ start, out.utf8.size(), kind });
                out.utf8 += w + 1 == length ? ".\n" : random() % 12 == 0 ? ", " : " ";
            }
        }
        return out;
    }();
    return a;
}

// Holds only while the text is ASCII. styledArticle also takes run.end - run.start as a length in
// UTF-16 units, so a syllable outside ASCII would need both places changed.
std::size_t utf16Index(std::string const& utf8, std::size_t byte)
{
    // The vocabulary is ASCII, so bytes are units.
    (void)utf8;
    return byte;
}

// Lays the regular font over the whole text first, then replaces it run by run, so a word without
// a run keeps the regular face. The two styled fonts are made once and shared by their runs.
text::AttributedString styledArticle()
{
    auto const& a = article();
    text::Attributes regular { { std::string(text::attr::Font),
        text::AttributeValue(text::Font::named(faceName, pointSize)) } };
    text::AttributedString string(std::string_view(a.utf8), regular);
    auto bold = text::Font::named(boldName, pointSize);
    auto italic = text::Font::named(italicName, pointSize);
    for (auto const& run : a.runs) {
        // A range is a start and a length, not a start and an end: a run over bytes 120 to 126
        // becomes { 120, 6 }.
        core::Range range { utf16Index(a.utf8, run.start), run.end - run.start };
        string.addAttribute(text::attr::Font, text::AttributeValue(run.kind == 1 ? bold : italic), range);
    }
    text::ParagraphStyle style;
    // BM_PangoLayout sets the same 2 between lines but nothing between paragraphs, so the two
    // layouts differ in height by more than the exclusions.
    style.setParagraphSpacing(8);
    style.setLineSpacing(2);
    string.addAttribute(text::attr::ParagraphStyle, text::AttributeValue(style), { 0, string.length() });
    return string;
}

std::vector<gfx::Path> pageExclusions()
{
    // The rectangles leave room in the middle or at both sides. From y = 60 to 200 the first two
    // leave x = 300 to 724 free; from 260 to 410 the third leaves 362 on either side.
    return { gfx::Path::rect({ 0, 0, 300, 200 }), gfx::Path::rect({ 724, 60, 300, 180 }),
        gfx::Path::rect({ 362, 260, 300, 150 }), gfx::Path::rect({ 0, 430, 250, 120 }),
        gfx::Path::rect({ 774, 470, 250, 140 }), gfx::Path::rect({ 312, 620, 400, 148 }) };
}

// The engine's benchmarks call this before they name a font, so the resource path is in place by
// then. The static makes later calls do nothing, whichever benchmark runs first.
void setUp()
{
    static bool done = [] {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        return true;
    }();
    (void)done;
}

// Keeps the storage and its manager alive together after paginate returns, since callers go on to
// read the fragments or edit the text.
struct Paginated {
    std::shared_ptr<text::TextStorage> storage;
    std::shared_ptr<text::LayoutManager> manager;
    std::size_t pages = 0;
};

Paginated paginate(text::AttributedString const& string)
{
    Paginated p;
    p.storage = std::make_shared<text::TextStorage>(string);
    p.manager = std::make_shared<text::LayoutManager>();
    auto exclusions = pageExclusions();
    // A fixed supply of 80 pages, each with the same exclusions, attached before the text. A
    // longer article may need more: the page count below cannot pass the number of containers.
    for (int i = 0; i < 80; ++i) {
        auto page = std::make_shared<text::TextContainer>(gfx::Size { pageWidth, pageHeight });
        page->setExclusionPaths(exclusions);
        p.manager->addTextContainer(page);
    }
    p.storage->addLayoutManager(p.manager);
    auto const& fragments = p.manager->layOutAll();
    // The last fragment's container index counts from zero, so a last fragment in container 11
    // means 12 pages. Text that yields no fragment gives 0, which also keeps back() off an empty
    // list.
    p.pages = fragments.empty() ? 0 : fragments.back().container + 1;
    return p;
}

// The styled string is built once outside the loop; the timed work is making the storage, manager
// and 80 containers, laying out, and tearing them down again.
void BM_EnginePaginate(benchmark::State& state)
{
    setUp();
    auto string = styledArticle();
    bool cold = state.range(0) == 1;
    std::size_t pages = 0, lines = 0;
    for (auto _ : state) {
        // Emptying the caches is part of the timed work. Faces already opened stay open here,
        // unlike in BM_EngineLicenceCold.
        if (cold) {
            text::LayoutManager::clearWordCacheForTesting();
            text::LayoutManager::clearParagraphCacheForTesting();
        }
        auto p = paginate(string);
        pages = p.pages;
        // Read inside the loop because p, and the fragments with it, is gone at the end of the
        // iteration.
        lines = p.manager->fragmentsForTesting().size();
        benchmark::DoNotOptimize(pages);
    }
    // Counts the UTF-8 source bytes, not the engine's UTF-16 units, so the throughput compares
    // directly with Pango's.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(article().utf8.size()));
    state.counters["pages"] = double(pages);
    state.counters["fragments"] = double(lines);
    state.SetLabel(cold ? "word and paragraph caches cleared each time" : "caches warm");
}
BENCHMARK(BM_EnginePaginate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Pango on the same text, faces and width; pages cut by line position.
void BM_PangoLayout(benchmark::State& state)
{
    auto const& a = article();
    // The map and context outlive the iterations, so fonts loaded in the first layout are there
    // for the next. The fair counterpart is the engine's run with warm caches.
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* description = pango_font_description_from_string("Noto Serif");
    // An absolute size is in device units times PANGO_SCALE and is not scaled by the screen's
    // resolution, as a size in points would be: 17 becomes 17 × 1024 = 17408.
    pango_font_description_set_absolute_size(description, pointSize * PANGO_SCALE);
    int lines = 0;
    for (auto _ : state) {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_width(layout, int((pageWidth - 10) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_spacing(layout, 2 * PANGO_SCALE);
        PangoAttrList* attributes = pango_attr_list_new();
        for (auto const& run : a.runs) {
            PangoAttribute* attribute
                = run.kind == 1 ? pango_attr_weight_new(PANGO_WEIGHT_BOLD) : pango_attr_style_new(PANGO_STYLE_ITALIC);
            // Pango indexes attributes by UTF-8 byte with an exclusive end, which is the form Run
            // already has. Left unset, the range would cover the whole text.
            attribute->start_index = unsigned(run.start);
            attribute->end_index = unsigned(run.end);
            // The list takes ownership of the attribute, so it must not be freed here.
            pango_attr_list_insert(attributes, attribute);
        }
        pango_layout_set_attributes(layout, attributes);
        // The layout holds its own reference by now; this drops ours, and the list goes with the
        // layout.
        pango_attr_list_unref(attributes);
        pango_layout_set_text(layout, a.utf8.data(), int(a.utf8.size()));
        PangoRectangle logical;
        // Pango lays out lazily: the setters above only store their values. Asking for the extents
        // is what makes the lines get broken and shaped inside the timed loop.
        pango_layout_get_extents(layout, nullptr, &logical);
        lines = pango_layout_get_line_count(layout);
        benchmark::DoNotOptimize(logical);
        g_object_unref(layout);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(a.utf8.size()));
    state.counters["lines"] = lines;
    pango_font_description_free(description);
    g_object_unref(context);
    g_object_unref(map);
}
BENCHMARK(BM_PangoLayout)->Unit(benchmark::kMillisecond);

void BM_HeadlineMeasure(benchmark::State& state)
{
    setUp();
    auto font = text::Font::named("HVQQuelmont-Bold", 28);
    text::AttributedString headline("Flood town rebuilds its market square twenty metres uphill",
        { { std::string(text::attr::Font), text::AttributeValue(font) } });
    gfx::Rect rect;
    // Font, string and caches are kept between iterations, so after the first one this times a
    // repeated measure, not a cold one.
    for (auto _ : state) {
        rect = text::StringDrawing::boundingRect(headline, { 300, text::TextContainer::Unlimited },
            text::StringDrawing::UsesLineFragmentOrigin | text::StringDrawing::UsesFontLeading);
        benchmark::DoNotOptimize(rect);
    }
    state.counters["height"] = rect.height();
    // Derived from the height, as boundingRect gives no line count. Rounding absorbs small extras:
    // a height of 106 over a line height of 35 is 3.03, reported as 3.
    state.counters["lines"] = std::round(rect.height() / font->lineHeight());
}
BENCHMARK(BM_HeadlineMeasure)->Unit(benchmark::kMicrosecond);

// One attachment inserted at the end of a paragraph in the middle of the
// paginated body, and the layout brought up to date.
void BM_RelayoutAfterAttachmentInsert(benchmark::State& state)
{
    setUp();
    auto p = paginate(styledArticle());
    auto const& text = p.storage->string();
    // The first newline at or after the middle. Inserting at its index puts the attachment after
    // the paragraph's full stop and before the newline, so it joins that paragraph instead of
    // starting the next.
    std::size_t at = text.find(u'\n', text.size() / 2);
    auto attachment = std::make_shared<text::TextAttachment>();
    attachment->setBounds({ 0, 0, 300, 200 });
    auto inserted = text::AttributedString::withAttachment(attachment);
    for (auto _ : state) {
        p.storage->replaceCharacters({ at, 0 }, inserted);
        p.manager->layOutAll();
        // Taking the attachment out again is not timed, but it must include its own layOutAll;
        // otherwise the next timed layout would also pay for the removal.
        state.PauseTiming();
        // The attachment occupies one character, so a length of 1 restores the text exactly and
        // the index stays right for the next iteration.
        p.storage->replaceCharacters({ at, 1 }, std::u16string_view {});
        p.manager->layOutAll();
        state.ResumeTiming();
    }
    // Counted after the last removal, so this is the page count of the body without the
    // attachment.
    state.counters["pages"] = double(p.manager->fragmentsForTesting().back().container + 1);
}
BENCHMARK(BM_RelayoutAfterAttachmentInsert)->Unit(benchmark::kMillisecond);

// About 100 KB of news text in several scripts: English sentences with
// Arabic and Hebrew names and quotes, Japanese sentences with their
// punctuation, and emoji (a skin tone, a family, a flag) in between.
std::string const& mixedText()
{
    static std::string const text = [] {
        char const* pieces[] = {
            "The minister said on Tuesday that talks would resume. ",
            "\u0642\u0627\u0644 \u0627\u0644\u0648\u0632\u064a\u0631 \u0625\u0646 "
            "\u0627\u0644\u0645\u062d\u0627\u062f\u062b\u0627\u062a \u0633\u062a\u0633\u062a\u0623\u0646\u0641. ",
            "Residents of \u05ea\u05dc \u05d0\u05d1\u05d9\u05d1 gathered in the square. ",
            "\u6771\u4eac\u90fd\u306e\u77e5\u4e8b\u306f\u300c\u6539\u9769\u3092\u9032\u3081\u308b\u300d\u3068\u8ff0"
            "\u3079\u305f\u3002 ",
            "Fans cheered \U0001F44D\U0001F3FD and posted \U0001F468\u200D\U0001F469\u200D\U0001F467 photos "
            "\U0001F1E9\U0001F1EA. ",
            "Markets closed higher after a volatile week of trading. ",
        };
        std::mt19937 random(48);
        std::string out;
        // The size is checked between paragraphs, so the text runs past 102,400 bytes by less than
        // one paragraph of four to nine sentences.
        while (out.size() < 100 * 1024) {
            int sentences = 4 + int(random() % 6);
            for (int i = 0; i < sentences; ++i)
                out += pieces[random() % 6];
            out += "\n";
        }
        return out;
    }();
    return text;
}

void BM_EngineMixedScripts(benchmark::State& state)
{
    setUp();
    auto const& utf8 = mixedText();
    // One face is asked for throughout, though Noto Serif lacks Arabic, Hebrew, Japanese and emoji
    // glyphs, so the figure includes finding other faces for them.
    text::AttributedString string(std::string_view(utf8),
        { { std::string(text::attr::Font), text::AttributeValue(text::Font::named(faceName, pointSize)) } });
    std::size_t lines = 0;
    for (auto _ : state) {
        text::LayoutManager::clearWordCacheForTesting();
        text::LayoutManager::clearParagraphCacheForTesting();
        auto storage = std::make_shared<text::TextStorage>(string);
        auto manager = std::make_shared<text::LayoutManager>();
        // One page of unlimited height without exclusions, the same shape of task as Pango's
        // single layout. No rectangle splits a line here, so the fragment count is reported as
        // lines.
        manager->addTextContainer(
            std::make_shared<text::TextContainer>(gfx::Size { pageWidth, text::TextContainer::Unlimited }));
        storage->addLayoutManager(manager);
        lines = manager->layOutAll().size();
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(utf8.size()));
    state.counters["lines"] = double(lines);
    state.SetLabel("caches cleared each time");
}
BENCHMARK(BM_EngineMixedScripts)->Unit(benchmark::kMillisecond);

// Pango on the same text, face and width.
void BM_PangoMixedScripts(benchmark::State& state)
{
    auto const& utf8 = mixedText();
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* description = pango_font_description_from_string("Noto Serif");
    pango_font_description_set_absolute_size(description, pointSize * PANGO_SCALE);
    int lines = 0;
    // The context is kept between iterations, whereas BM_EngineMixedScripts empties its word and
    // paragraph caches each time; bear this in mind when comparing the two.
    for (auto _ : state) {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_width(layout, int((pageWidth - 10) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        lines = pango_layout_get_line_count(layout);
        benchmark::DoNotOptimize(logical);
        g_object_unref(layout);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(utf8.size()));
    state.counters["lines"] = lines;
    pango_font_description_free(description);
    g_object_unref(context);
    g_object_unref(map);
}
BENCHMARK(BM_PangoMixedScripts)->Unit(benchmark::kMillisecond);

// The GPL-3 text (Debian's copy), laid out whole at the page's width, cold:
// both caches emptied and the faces opened afresh each time, so the figure
// includes the engine's first use of each face. Fontconfig's catalogue is
// read once, as a process reads it once.
std::string const& licenceText()
{
    // A file that cannot be opened reads as an empty string, which BM_EngineLicenceCold checks for
    // before it starts.
    static std::string const text = [] {
        std::ifstream in("/usr/share/common-licenses/GPL-3", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return text;
}

void BM_EngineLicenceCold(benchmark::State& state)
{
    setUp();
    auto const& utf8 = licenceText();
    if (utf8.empty()) {
        state.SkipWithError("no /usr/share/common-licenses/GPL-3");
        return;
    }
    std::size_t lines = 0;
    for (auto _ : state) {
        text::LayoutManager::clearWordCacheForTesting();
        text::LayoutManager::clearParagraphCacheForTesting();
        // The faces are closed before the font is named below, which puts their reopening in the
        // timed work. String, storage and manager are locals of the iteration, so none of them
        // carries a font across this call.
        text::FontRegistry::closeFacesForTesting();
        text::AttributedString string(std::string_view(utf8),
            { { std::string(text::attr::Font), text::AttributeValue(text::Font::named(faceName, pointSize)) } });
        auto storage = std::make_shared<text::TextStorage>(string);
        auto manager = std::make_shared<text::LayoutManager>();
        manager->addTextContainer(
            std::make_shared<text::TextContainer>(gfx::Size { pageWidth, text::TextContainer::Unlimited }));
        storage->addLayoutManager(manager);
        lines = manager->layOutAll().size();
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(utf8.size()));
    state.counters["lines"] = double(lines);
    state.SetLabel("caches emptied and faces opened afresh each time");
}
BENCHMARK(BM_EngineLicenceCold)->Unit(benchmark::kMillisecond);

// Pango on the same text, face and width: its context kept (0) or a fresh
// font map each time (1).
void BM_PangoLicence(benchmark::State& state)
{
    auto const& utf8 = licenceText();
    bool fresh = state.range(0) == 1;
    PangoFontDescription* description = pango_font_description_from_string("Noto Serif");
    pango_font_description_set_absolute_size(description, pointSize * PANGO_SCALE);
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    int lines = 0;
    for (auto _ : state) {
        // Old pair released, new pair made, so one map and one context exist at a time and the two
        // unrefs after the loop free the last. The first fresh iteration discards the pair made
        // above. The description belongs to no map and is kept.
        if (fresh) {
            g_object_unref(context);
            g_object_unref(map);
            map = pango_cairo_font_map_new();
            context = pango_font_map_create_context(map);
        }
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, description);
        // The full 1024 units, where the other two Pango benchmarks take 10 off the width.
        pango_layout_set_width(layout, int(pageWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        lines = pango_layout_get_line_count(layout);
        benchmark::DoNotOptimize(logical);
        g_object_unref(layout);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(utf8.size()));
    state.counters["lines"] = lines;
    state.SetLabel(fresh ? "a fresh font map each time" : "context kept");
    pango_font_description_free(description);
    g_object_unref(context);
    g_object_unref(map);
}
BENCHMARK(BM_PangoLicence)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}
