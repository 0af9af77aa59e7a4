// Text in scripts beyond Latin: right-to-left runs, fallback by run, colour
// emoji, kerning across spaces, narrow containers and hyphenation points,
// compared with Pango laying out the same text in the same font file.

#include "platform/core/Bundle.h"
#include "platform/core/Strings.h"
#include "platform/gfx/DisplayList.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageContext.h"
#include "platform/text/Font.h"
#include "platform/text/FontFace.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>

using namespace text;

namespace {

std::string const dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; // Latin, Hebrew, Arabic
std::string const liberationSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
// Latin whose kerning and ligatures leave the space alone.
std::string const notoSerif = "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf";
std::string const boxFontPath = HVQ_FIXTURES_DIR "/fonts/HVQTestBox.ttf";

struct PlacedGlyph {
    std::uint32_t glyph = 0;
    double x = 0;
};

struct Line {
    core::Range range; // UTF-16 units
    std::vector<PlacedGlyph> glyphs; // left to right, spaces left out
};

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Pango's lines as drawn: glyphs left to right, each run's spaces left out.
std::vector<Line> linesOf(PangoLayout* layout, std::string const& utf8)
{
    std::vector<Line> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        Line out;
        std::string_view all(utf8);
        out.range = { utf16Length(all.substr(0, std::size_t(line->start_index))),
            utf16Length(all.substr(std::size_t(line->start_index), std::size_t(line->length))) };
        int x = logical.x;
        for (GSList* r = line->runs; r; r = r->next) {
            auto* run = static_cast<PangoGlyphItem*>(r->data);
            hb_font_t* font = pango_font_get_hb_font(run->item->analysis.font);
            hb_codepoint_t space = 0;
            hb_font_get_nominal_glyph(font, U' ', &space);
            for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
                auto const& g = run->glyphs->glyphs[i];
                bool drawn = g.glyph != PANGO_GLYPH_EMPTY && !(g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) && g.glyph != space;
                if (drawn)
                    out.glyphs.push_back({ g.glyph, double(x + g.geometry.x_offset) / PANGO_SCALE });
                x += g.geometry.width;
            }
        }
        lines.push_back(std::move(out));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

// Pango's lines for the text in the families of a font description, in the
// language given (none: the locale's), unhinted, at 72 dpi, so its units are
// points. The font map's fontconfig configuration is taken over (and
// destroyed with it) when one is given, else the system's.
std::vector<Line> pangoLines(FcConfig* config, std::string const& families, double size, std::string const& utf8,
    double width, char const* language = nullptr)
{
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (config) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        FcConfigDestroy(config);
    }
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
    PangoContext* context = pango_font_map_create_context(map);
    if (language)
        pango_context_set_language(context, pango_language_from_string(language));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string(families.c_str());
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_width(layout, int(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    auto lines = linesOf(layout, utf8);
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
    return lines;
}

// Pango's lines for the text in the one face of a font file.
std::vector<Line> pangoLines(std::string const& fontFile, double size, std::string const& utf8, double width)
{
    FcConfig* config = FcConfigCreate();
    EXPECT_TRUE(FcConfigAppFontAddFile(config, reinterpret_cast<FcChar8 const*>(fontFile.c_str())));
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    FcChar8* family = nullptr;
    EXPECT_TRUE(
        fonts && fonts->nfont > 0 && FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &family) == FcResultMatch);
    std::string familyName = family ? reinterpret_cast<char const*>(family) : "";
    return pangoLines(config, familyName, size, utf8, width);
}

// Pango's lines for many paragraphs in one font map and context, as
// pangoLines() makes them, in the system's fonts.
class PangoSession {
public:
    explicit PangoSession(std::string const& families, double size)
    {
        m_map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(m_map), 72);
        m_context = pango_font_map_create_context(m_map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(m_context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(m_context, FALSE);
        m_description = pango_font_description_from_string(families.c_str());
        pango_font_description_set_absolute_size(m_description, size * PANGO_SCALE);
    }
    ~PangoSession()
    {
        pango_font_description_free(m_description);
        g_object_unref(m_context);
        g_object_unref(m_map);
    }
    PangoSession(PangoSession const&) = delete;
    PangoSession& operator=(PangoSession const&) = delete;
    std::vector<Line> lines(std::string const& utf8, double width)
    {
        PangoLayout* layout = pango_layout_new(m_context);
        pango_layout_set_font_description(layout, m_description);
        pango_layout_set_width(layout, int(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
        auto result = linesOf(layout, utf8);
        g_object_unref(layout);
        return result;
    }

private:
    PangoFontMap* m_map = nullptr;
    PangoContext* m_context = nullptr;
    PangoFontDescription* m_description = nullptr;
};

// Whether two lines are the same: their text, glyphs and glyph positions.
bool sameLine(Line const& a, Line const& b)
{
    if (a.range != b.range || a.glyphs.size() != b.glyphs.size())
        return false;
    for (std::size_t g = 0; g < a.glyphs.size(); ++g)
        if (a.glyphs[g].glyph != b.glyphs[g].glyph
            || std::abs((a.glyphs[g].x - a.glyphs[0].x) - (b.glyphs[g].x - b.glyphs[0].x)) > 0.02)
            return false;
    return true;
}

struct Stack {
    std::shared_ptr<TextStorage> storage;
    std::shared_ptr<LayoutManager> manager;
    std::shared_ptr<TextContainer> container;
};

Stack stack(AttributedString const& string, double width)
{
    Stack s;
    s.storage = std::make_shared<TextStorage>(string);
    s.manager = std::make_shared<LayoutManager>();
    s.container = std::make_shared<TextContainer>(gfx::Size { width, TextContainer::Unlimited });
    s.container->setLineFragmentPadding(0);
    s.manager->addTextContainer(s.container);
    s.storage->addLayoutManager(s.manager);
    return s;
}

Attributes fontAttributes(std::shared_ptr<Font const> font)
{
    return { { std::string(attr::Font), AttributeValue(std::move(font)) } };
}

// The engine's lines as drawn: each fragment's glyphs by x.
std::vector<Line> engineLines(Stack& s)
{
    std::vector<Line> lines;
    for (auto const& f : s.manager->layOutAll()) {
        Line line;
        line.range = { f.start, f.length };
        gfx::RecordingCanvas canvas;
        s.manager->drawGlyphsForGlyphRange({ f.start, f.length }, {}, canvas);
        for (auto const& op : canvas.displayList().opsOfType<gfx::op::DrawGlyphs>())
            for (auto const& g : op.glyphs)
                line.glyphs.push_back({ g.index, g.position.x });
        std::stable_sort(line.glyphs.begin(), line.glyphs.end(),
            [](PlacedGlyph const& a, PlacedGlyph const& b) { return a.x < b.x - 1e-6; });
        lines.push_back(std::move(line));
    }
    return lines;
}

void expectSameLines(std::vector<Line> const& engine, std::vector<Line> const& pango, std::string const& what)
{
    ASSERT_EQ(engine.size(), pango.size()) << what;
    for (std::size_t l = 0; l < engine.size(); ++l) {
        EXPECT_EQ(engine[l].range, pango[l].range) << what << ", line " << l;
        ASSERT_EQ(engine[l].glyphs.size(), pango[l].glyphs.size()) << what << ", line " << l;
        if (engine[l].glyphs.empty())
            continue;
        // Glyph order and positions from the line's first glyph: where a line
        // starts is the alignment's, checked on its own.
        double e0 = engine[l].glyphs.front().x, p0 = pango[l].glyphs.front().x;
        for (std::size_t g = 0; g < engine[l].glyphs.size(); ++g) {
            EXPECT_EQ(engine[l].glyphs[g].glyph, pango[l].glyphs[g].glyph) << what << ", line " << l << " glyph " << g;
            EXPECT_NEAR(engine[l].glyphs[g].x - e0, pango[l].glyphs[g].x - p0, 0.02)
                << what << ", line " << l << " glyph " << g;
        }
    }
}

class ScriptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        FontRegistry::resetForTesting();
    }
    void TearDown() override
    {
        LayoutManager::clearWordCacheForTesting();
        LayoutManager::clearParagraphCacheForTesting();
        FontRegistry::resetForTesting();
        core::Bundle::resetForTesting();
    }
    std::shared_ptr<Font const> fileFont(std::string const& path, double size)
    {
        auto registered = FontRegistry::shared().registerFontFile(path);
        EXPECT_TRUE(registered.ok()) << path;
        if (!registered.ok())
            return nullptr;
        return Font::named(registered.value().front(), size);
    }
};

TEST_F(ScriptsTest, LinesAgreeWithPangoInEveryDirectionAndAcrossSpaces)
{
    struct Case {
        std::string file;
        std::string text;
        double width;
    };
    std::vector<Case> cases {
        // Hebrew inside English, English inside Hebrew: runs reversed for display.
        { dejaVuSans, "The mayor of \u05ea\u05dc \u05d0\u05d1\u05d9\u05d1 said \u05e9\u05dc\u05d5\u05dd to all", 1000 },
        { dejaVuSans, "The mayor of \u05ea\u05dc \u05d0\u05d1\u05d9\u05d1 said \u05e9\u05dc\u05d5\u05dd to all", 150 },
        { dejaVuSans,
            "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd, hello world! \u05de\u05d4 "
            "\u05e9\u05dc\u05d5\u05de\u05da?",
            1000 },
        { dejaVuSans,
            "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd, hello world! \u05de\u05d4 "
            "\u05e9\u05dc\u05d5\u05de\u05da?",
            160 },
        // Arabic: joined letter forms, right to left.
        { dejaVuSans,
            "\u0642\u0627\u0644 \u0627\u0644\u0648\u0632\u064a\u0631 \u0625\u0646 \u0627\u0644\u0645\u062d\u0627\u062f"
            "\u062b\u0627\u062a \u0633\u062a\u0633\u062a\u0623\u0646\u0641 2024",
            1000 },
        { dejaVuSans,
            "\u0642\u0627\u0644 \u0627\u0644\u0648\u0632\u064a\u0631 \u0625\u0646 \u0627\u0644\u0645\u062d\u0627\u062f"
            "\u062b\u0627\u062a \u0633\u062a\u0633\u062a\u0623\u0646\u0641 2024",
            140 },
        // Kerning pairs with the space glyph.
        { liberationSerif, "AT TA AV YA WA LT TY AY", 1000 },
        { liberationSerif, "AT TA AV YA WA LT TY AY", 90 },
    };
    for (auto const& c : cases) {
        auto font = fileFont(c.file, 20);
        ASSERT_TRUE(font);
        auto s = stack(AttributedString(std::string_view(c.text), fontAttributes(font)), c.width);
        expectSameLines(
            engineLines(s), pangoLines(c.file, 20, c.text, c.width), c.text + " in " + std::to_string(c.width));
        FontRegistry::resetForTesting();
    }
}

TEST_F(ScriptsTest, KernsAcrossSpacesInTheBrandFacesAsHarfBuzzMeasures)
{
    // The brand serif keeps its kerning pairs with the space: the line is as
    // wide as the run shaped whole.
    auto font = Font::named("HVQQuelmontSH-Regular", 40);
    ASSERT_TRUE(font);
    std::u16string text = u"AT TA AV YA WA LT TY AY";
    auto s = stack(AttributedString(text, fontAttributes(font)), TextContainer::Unlimited);
    double whole = 0;
    for (auto const& run : font->shapeWithFallback(text))
        whole += run.width();
    double alone = 0;
    for (std::size_t i = 0; i < text.size(); i += 3)
        alone += font->shape(std::u16string_view(text).substr(i, std::min<std::size_t>(2, text.size() - i))).width()
            + (i + 2 < text.size() ? font->advance(font->glyph(U' ')) : 0);
    ASSERT_GT(std::abs(whole - alone), 1.0) << "the face has no kerning with the space";
    EXPECT_NEAR(s.manager->usedRectForTextContainer(*s.container).width(), whole, 1e-3);
}

TEST_F(ScriptsTest, RightToLeftParagraphsAlignToTheRightAndTakeTheStylesDirection)
{
    auto font = fileFont(dejaVuSans, 20);
    ASSERT_TRUE(font);
    std::string hebrew = "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd";
    auto s = stack(AttributedString(std::string_view(hebrew), fontAttributes(font)), 400);
    gfx::Rect used = s.manager->usedRectForTextContainer(*s.container);
    EXPECT_NEAR(used.maxX(), 400, 1e-6);
    EXPECT_GT(used.minX(), 200);
    // Left alignment stays left; a left-to-right base puts English first.
    ParagraphStyle left;
    left.setAlignment(TextAlignment::Left);
    Attributes a = fontAttributes(font);
    a[std::string(attr::ParagraphStyle)] = AttributeValue(left);
    auto l = stack(AttributedString(std::string_view(hebrew), a), 400);
    EXPECT_NEAR(l.manager->usedRectForTextContainer(*l.container).minX(), 0, 1e-6);

    std::string mixed = "\u05e9\u05dc\u05d5\u05dd abc";
    ParagraphStyle ltr;
    ltr.setBaseWritingDirection(WritingDirection::LeftToRight);
    Attributes b = fontAttributes(font);
    b[std::string(attr::ParagraphStyle)] = AttributeValue(ltr);
    auto natural = engineLines(
        *std::make_unique<Stack>(stack(AttributedString(std::string_view(mixed), fontAttributes(font)), 400)));
    auto forced = engineLines(*std::make_unique<Stack>(stack(AttributedString(std::string_view(mixed), b), 400)));
    ASSERT_EQ(natural.size(), 1u);
    ASSERT_EQ(forced.size(), 1u);
    // Natural: Hebrew first, so "abc" is drawn left of it; forced: right of it.
    auto a0 = font->glyph(U'a');
    auto xOf = [&](Line const& line) {
        return std::find_if(line.glyphs.begin(), line.glyphs.end(), [&](auto const& g) { return g.glyph == a0; })->x;
    };
    EXPECT_LT(xOf(natural[0]), natural[0].glyphs.back().x);
    EXPECT_GT(xOf(forced[0]), forced[0].glyphs.front().x);
}

TEST_F(ScriptsTest, ARightToLeftLineTruncatesAtItsLeftEnd)
{
    auto font = fileFont(dejaVuSans, 20);
    ASSERT_TRUE(font);
    ParagraphStyle style;
    style.setLineBreakMode(LineBreakMode::TruncatingTail);
    Attributes a = fontAttributes(font);
    a[std::string(attr::ParagraphStyle)] = AttributeValue(style);
    std::string text = "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u05de\u05d4 "
                       "\u05e9\u05dc\u05d5\u05de\u05da \u05d4\u05d9\u05d5\u05dd";
    auto s = stack(AttributedString(std::string_view(text), a), 150);
    gfx::RecordingCanvas canvas;
    s.manager->drawGlyphsForGlyphRange({ 0, s.storage->length() }, {}, canvas);
    auto ellipsisFont = font->fontForCharacter(U'\u2026');
    auto ellipsis = ellipsisFont->glyph(U'\u2026');
    std::optional<double> ellipsisX;
    std::vector<double> letters;
    for (auto const& op : canvas.displayList().opsOfType<gfx::op::DrawGlyphs>())
        for (auto const& g : op.glyphs) {
            if (g.index == ellipsis && op.face == ellipsisFont->face().glyphFace())
                ellipsisX = g.position.x;
            else
                letters.push_back(g.position.x);
        }
    ASSERT_TRUE(ellipsisX);
    ASSERT_FALSE(letters.empty());
    // The text keeps its start at the right edge; the ellipsis follows it on the left.
    EXPECT_GE(*ellipsisX, -1e-6);
    EXPECT_LT(*ellipsisX, *std::min_element(letters.begin(), letters.end()));
    EXPECT_NEAR(*ellipsisX + s.manager->usedRectForTextContainer(*s.container).width(), 150, 1e-6);
    auto first = font->glyph(U'\u05e9');
    gfx::RecordingCanvas again;
    s.manager->drawGlyphsForGlyphRange({ 0, 1 }, {}, again);
    auto ops = again.displayList().opsOfType<gfx::op::DrawGlyphs>();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front().glyphs.front().index, first);
    EXPECT_NEAR(ops.front().glyphs.front().position.x + font->advance(first), 150, 1e-6);
}

TEST_F(ScriptsTest, HitTestingCaretsAndSelectionFollowTheVisualOrder)
{
    auto font = fileFont(dejaVuSans, 20);
    ASSERT_TRUE(font);
    // Logical: a b c ' ' א ב ג ' ' d e f; drawn: abc גבא def.
    std::u16string text = u"abc \u05d0\u05d1\u05d2 def";
    auto s = stack(AttributedString(text, fontAttributes(font)), 1000);
    gfx::RecordingCanvas canvas;
    s.manager->drawGlyphsForGlyphRange({ 0, text.size() }, {}, canvas);
    std::map<std::uint32_t, double> xOfGlyph;
    for (auto const& op : canvas.displayList().opsOfType<gfx::op::DrawGlyphs>())
        for (auto const& g : op.glyphs)
            xOfGlyph[g.index] = g.position.x;
    auto x = [&](char16_t c) { return xOfGlyph.at(font->glyph(c)); };
    EXPECT_LT(x(u'c'), x(u'\u05d2'));
    EXPECT_LT(x(u'\u05d2'), x(u'\u05d1'));
    EXPECT_LT(x(u'\u05d1'), x(u'\u05d0'));
    EXPECT_LT(x(u'\u05d0'), x(u'd'));
    // A point a third into each glyph hits its character; in Hebrew the
    // fraction runs from the right edge.
    for (std::size_t i : { 0u, 2u, 4u, 5u, 6u, 8u, 10u }) {
        auto glyph = font->glyph(text[i]);
        double w = font->advance(glyph);
        double fraction = -1;
        std::size_t hit = s.manager->characterIndexForPoint({ xOfGlyph.at(glyph) + w / 3, 5 }, *s.container, &fraction);
        EXPECT_EQ(hit, i) << i;
        EXPECT_NEAR(fraction, text[i] >= 0x5d0 ? 2.0 / 3 : 1.0 / 3, 1e-6) << i;
    }
    // Carets: the leading edge, the right one in Hebrew.
    auto w = [&](char16_t c) { return font->advance(font->glyph(c)); };
    EXPECT_NEAR(s.manager->locationForGlyphAtIndex(4).x, x(u'\u05d0') + w(u'\u05d0'), 1e-6);
    EXPECT_NEAR(s.manager->locationForGlyphAtIndex(8).x, x(u'd'), 1e-6);
    // The Hebrew word selected is one rect over its glyphs; "c" with "א"
    // is two pieces, apart on the line.
    std::vector<gfx::Rect> rects;
    auto collect = [&](core::Range range) {
        rects.clear();
        s.manager->enumerateEnclosingRectsForGlyphRange(
            range, *s.container, [&](gfx::Rect r, bool&) { rects.push_back(r); });
    };
    collect({ 4, 3 });
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects[0].minX(), x(u'\u05d2'), 1e-6);
    EXPECT_NEAR(rects[0].maxX(), x(u'\u05d0') + w(u'\u05d0'), 1e-6);
    collect({ 2, 3 });
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects[0].minX(), x(u'c'), 1e-6);
    EXPECT_NEAR(rects[1].minX(), x(u'\u05d0'), 1e-6);
    EXPECT_NEAR(s.manager->boundingRectForGlyphRange({ 2, 3 }, *s.container).maxX(), x(u'\u05d0') + w(u'\u05d0'), 1e-6);
}

TEST_F(ScriptsTest, ARunOfAScriptTakesOneFaceWithItsPunctuation)
{
    auto font = Font::named("HVQBrassel-Medium", 20);
    ASSERT_TRUE(font);
    // 「」『』。、 are shared with other scripts (Yi among them): they go with the Japanese around them.
    std::u16string text = u"Tokyo \u300c\u6771\u4eac\u300d\u3068\u300e\u5927\u962a\u300f\u3001\u6674\u308c\u3002 End";
    auto runs = font->shapeWithFallback(text);
    std::shared_ptr<Font const> cjk;
    for (auto const& run : runs)
        for (std::size_t u = run.location; u < run.location + run.length; ++u) {
            char16_t c = text[u];
            if (c < 0x3000)
                continue;
            if (!cjk)
                cjk = run.font;
            EXPECT_EQ(run.font->fontName(), cjk->fontName()) << "unit " << u;
        }
    ASSERT_TRUE(cjk);
    EXPECT_NE(cjk->familyName().find("CJK"), std::string::npos) << cjk->familyName();
    for (auto const& run : runs)
        for (auto const& g : run.glyphs)
            EXPECT_NE(g.glyph, 0u) << "unit " << g.cluster;
    // Latin stays in the brand face.
    EXPECT_EQ(runs.front().font->fontName(), "HVQBrassel-Medium");
}

TEST_F(ScriptsTest, CJKPunctuationBesideLatinTakesTheCJKFace)
{
    auto font = Font::named("HVQBrassel-Medium", 20);
    ASSERT_TRUE(font);
    for (std::u16string text : { u"\u300cTokyo\u300d", u"Tokyo\u3001Osaka\u3002", u"\u6771\u4eac\u3067 Tokyo\u3002",
             u"\u3002", u"Fans\u300c" }) {
        for (auto const& run : font->shapeWithFallback(text))
            for (std::size_t u = run.location; u < run.location + run.length; ++u) {
                if (text[u] < 0x3000)
                    continue;
                EXPECT_NE(run.font->familyName().find("CJK"), std::string::npos)
                    << core::fromU16(text) << " unit " << u << ": " << run.font->familyName();
            }
    }
}

TEST_F(ScriptsTest, HanTakesTheFaceOfTheLanguageItsParagraphIsWrittenIn)
{
    auto font = Font::named("NotoSerif-Regular", 20);
    ASSERT_TRUE(font);
    struct Case {
        std::string text;
        char const* language; // Pango's
        std::string families;
        // Pango gives a space after CJK text the CJK face's width, the engine
        // the text's own face's: where one follows, glyphs alone are compared.
        bool positions;
    };
    // 直 and 骨 are drawn differently in Chinese and Japanese, 漢 in Korean
    // and Japanese; the same words come first in a Chinese paragraph, then
    // in Japanese ones.
    std::vector<Case> cases {
        { "Mayor said \u674e\u660e\u76f4\u9aa8", "zh-cn", "Noto Serif", true },
        { "Li Ming said \u76f4\u9aa8", "zh-cn", "Noto Serif", true },
        { "\u6771\u4eac\u90fd\u306e\u77e5\u4e8b\u306f\u76f4\u9aa8\u3068\u8ff0\u3079\u305f\u3002", "ja", "Noto Serif",
            true },
        // Han words apart from the kana of their paragraph.
        { "Tokyo \u76f4\u9aa8 \u3067\u3059", "ja", "Noto Serif", false },
        // Pango gives Han no language of its own beside hangul: the Korean face is named.
        { "Seoul \ud55c\uad6d\u6f22\u5b57\u76f4\u9aa8", "ko", "Noto Serif, Noto Sans CJK KR", true },
    };
    for (auto const& c : cases) {
        auto s = stack(AttributedString(std::string_view(c.text), fontAttributes(font)), 1000);
        auto engine = engineLines(s);
        auto pango = pangoLines(nullptr, c.families, 20, c.text, 1000, c.language);
        std::string what = c.text + " in " + c.language;
        if (c.positions) {
            expectSameLines(engine, pango, what);
            continue;
        }
        auto glyphsOf = [](std::vector<Line> const& lines) {
            std::vector<std::uint32_t> glyphs;
            for (auto const& line : lines)
                for (auto const& g : line.glyphs)
                    glyphs.push_back(g.glyph);
            return glyphs;
        };
        EXPECT_EQ(glyphsOf(engine), glyphsOf(pango)) << what;
    }
}

TEST_F(ScriptsTest, EmojiSequencesAreOneClusterDrawnInColour)
{
    auto emoji = FontFace::load("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    ASSERT_TRUE(emoji.ok()) << emoji.error().localizedDescription();
    auto font = Font::named("HVQBrassel-Medium", 40);
    ASSERT_TRUE(font);
    // A thumb with a skin tone, a family of three, a flag.
    std::u16string text = u"\U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1E9\U0001F1EA";
    auto s = stack(AttributedString(text, fontAttributes(font)), 0);
    std::vector<core::Range> lines;
    for (auto const& f : s.manager->layOutAll())
        lines.push_back({ f.start, f.length });
    // At width 0 one cluster a line: each sequence whole (the space hangs after it).
    EXPECT_EQ(lines, (std::vector<core::Range> { { 0, 5 }, { 5, 9 }, { 14, 4 } }));
    gfx::RecordingCanvas recording;
    s.manager->drawGlyphsForGlyphRange({ 0, text.size() }, {}, recording);
    auto ops = recording.displayList().opsOfType<gfx::op::DrawGlyphs>();
    std::size_t glyphs = 0;
    for (auto const& op : ops)
        glyphs += op.glyphs.size();
    EXPECT_EQ(glyphs, 3u);

    // Drawn in colour: the thumb's pixels are not grey.
    auto w = stack(AttributedString(text, fontAttributes(font)), 400);
    gfx::ImageContext context({ 400, 60 }, true, 1);
    context.canvas().fill(gfx::Rect { 0, 0, 400, 60 }, gfx::Color::white(1));
    w.manager->drawGlyphsForGlyphRange({ 0, text.size() }, {}, context.canvas());
    auto image = context.image();
    ASSERT_TRUE(image);
    int coloured = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 50; ++x) {
            auto p = image->pixel(x, y);
            coloured += std::max({ p.red, p.green, p.blue }) - std::min({ p.red, p.green, p.blue }) > 60;
        }
    EXPECT_GT(coloured, 100);
}

TEST_F(ScriptsTest, EmojiTakeTheEmojiFaceAndTextAroundThemTheirOwn)
{
    auto font = Font::named("HVQBrassel-Medium", 30);
    ASSERT_TRUE(font);
    auto emojiFace = FontRegistry::shared().runFace("und-zsye", true);
    ASSERT_TRUE(emojiFace);
    struct Case {
        std::u16string text;
        std::u16string inEmojiFace; // the characters drawn from it
    };
    // Skin-toned bases that are text by default, after a letter and alone;
    // digits, "#" and "*" before an emoji at a paragraph's start.
    std::vector<Case> cases {
        { u"a\u261D\U0001F3FC", u"\u261D" },
        { u"x \u270C\U0001F3FD y", u"\u270C" },
        { u"a\U0001F3CC\U0001F3FB", u"\U0001F3CC" },
        { u"## \u26A1 Known limitations", u"\u26A1" },
        { u"1 \U0001F600 x", u"\U0001F600" },
        { u"* \U0001F600", u"\U0001F600" },
    };
    for (auto const& c : cases) {
        LayoutManager::clearWordCacheForTesting();
        LayoutManager::clearParagraphCacheForTesting();
        auto s = stack(AttributedString(c.text, fontAttributes(font)), 1000);
        gfx::RecordingCanvas canvas;
        s.manager->drawGlyphsForGlyphRange({ 0, c.text.size() }, {}, canvas);
        std::size_t fromEmoji = 0;
        for (auto const& op : canvas.displayList().opsOfType<gfx::op::DrawGlyphs>())
            for (auto const& g : op.glyphs) {
                EXPECT_NE(g.index, 0u) << "no .notdef";
                fromEmoji += op.face == emojiFace->glyphFace();
            }
        // One glyph a skin-toned emoji: base and tone are one cluster.
        EXPECT_EQ(fromEmoji, 1u) << core::fromU16(c.text);
    }
}

TEST_F(ScriptsTest, NoLayoutDependsOnWhatWasLaidOutBefore)
{
    // A face shaped by words, so words come from the cache.
    auto font = fileFont(notoSerif, 30);
    ASSERT_TRUE(font);
    ASSERT_TRUE(font->face().shapesSpaceAlone());
    auto drawn = [&](std::u16string const& text) {
        auto s = stack(AttributedString(text, fontAttributes(font)), 1000);
        gfx::RecordingCanvas canvas;
        s.manager->drawGlyphsForGlyphRange({ 0, text.size() }, {}, canvas);
        std::vector<std::pair<gfx::GlyphFace const*, std::uint32_t>> glyphs;
        for (auto const& op : canvas.displayList().opsOfType<gfx::op::DrawGlyphs>())
            for (auto const& g : op.glyphs)
                glyphs.emplace_back(op.face.get(), g.index);
        return glyphs;
    };
    struct Case {
        std::u16string before, after;
    };
    std::vector<Case> cases {
        { u"1 \U0001F600 x", u"page 1 of 2" },
        { u"# \u26A1 *", u"# and *" },
        { u"\uc11c\uc6b8 - 2024 \uc2dc\uc7a5", u"x - 2024 y" },
        { u"\u10d7\u10d1\u10d8\u10da\u10d8\u10e1\u10d8 ( 5 )", u"a ( 5 ) b" },
        // Quotes of a Greek paragraph around a Latin word, then the word in Latin text.
        { u"\u039f \u00abTower\u00bb. \u2018Tower\u2019.", u"A \u00abTower\u00bb. \u2018Tower\u2019." },
    };
    for (auto const& c : cases) {
        LayoutManager::clearWordCacheForTesting();
        LayoutManager::clearParagraphCacheForTesting();
        auto alone = drawn(c.after);
        LayoutManager::clearWordCacheForTesting();
        LayoutManager::clearParagraphCacheForTesting();
        drawn(c.before);
        EXPECT_EQ(drawn(c.after), alone) << core::fromU16(c.before) << " then " << core::fromU16(c.after);
    }
}

TEST_F(ScriptsTest, ATabAfterAWordOfAFallbackScriptStaysATab)
{
    auto font = fileFont(notoSerif, 20);
    ASSERT_TRUE(font);
    std::u16string text = u"\uc11c\uc6b8\tx";
    auto s = stack(AttributedString(text, fontAttributes(font)), 1000);
    gfx::RecordingCanvas canvas;
    s.manager->drawGlyphsForGlyphRange({ 3, 1 }, {}, canvas);
    auto ops = canvas.displayList().opsOfType<gfx::op::DrawGlyphs>();
    ASSERT_EQ(ops.size(), 1u);
    ASSERT_EQ(ops.front().glyphs.size(), 1u);
    // The default stops are 28 points apart.
    EXPECT_NEAR(std::fmod(ops.front().glyphs.front().position.x, 28.0), 0, 1e-6);
}

TEST_F(ScriptsTest, AContainerOfWidthZeroPlacesOneClusterALine)
{
    auto registered = FontRegistry::shared().registerFontFile(boxFontPath);
    ASSERT_TRUE(registered.ok());
    auto box = Font::named("HVQTestBox-Regular", 10);
    for (double width : { 0.0, 0.5, 4.0 }) {
        auto s = stack(AttributedString(std::string_view("aaa bbb"), fontAttributes(box)), width);
        std::vector<core::Range> lines;
        for (auto const& f : s.manager->layOutAll())
            lines.push_back({ f.start, f.length });
        EXPECT_EQ(lines, (std::vector<core::Range> { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 4, 1 }, { 5, 1 }, { 6, 1 } }))
            << width;
        EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(6).minY(), 50) << width;
    }
}

TEST_F(ScriptsTest, AWordTooWideBreaksAtAHyphenationPoint)
{
    auto registered = FontRegistry::shared().registerFontFile(boxFontPath);
    ASSERT_TRUE(registered.ok());
    auto box = Font::named("HVQTestBox-Regular", 10);
    struct Case {
        std::string text;
        double width;
        std::vector<core::Range> lines;
    };
    // Box glyphs and the hyphen are 10 wide. The patterns break
    // "can-di-dates" and "hy-phen-ation"; a word whose points don't fit
    // breaks between letters as before.
    std::vector<Case> cases {
        { "Candidates", 90, { { 0, 5 }, { 5, 5 } } },
        { "Candidates", 50, { { 0, 3 }, { 3, 2 }, { 5, 5 } } },
        { "hyphenation", 80, { { 0, 6 }, { 6, 5 } } },
        { "Candidates", 35, { { 0, 2 }, { 2, 2 }, { 4, 2 }, { 6, 2 }, { 8, 2 } } },
    };
    for (auto const& c : cases) {
        auto s = stack(AttributedString(std::string_view(c.text), fontAttributes(box)), c.width);
        std::vector<core::Range> lines;
        for (auto const& f : s.manager->layOutAll())
            lines.push_back({ f.start, f.length });
        EXPECT_EQ(lines, c.lines) << c.text << " in " << c.width;
    }
}

TEST_F(ScriptsTest, HyphenationPointsComeFromTheLettersOfTheWordBeforeItsPunctuation)
{
    // The line is as wide as the part up to a wrong point with its hyphen:
    // the break must still be the patterns' last one that fits. "fi" is a
    // ligature in this face; the patterns break "de-fined", "un-de-fined"
    // and "be-low".
    auto font = fileFont(notoSerif, 20);
    ASSERT_TRUE(font);
    struct Case {
        std::string text;
        std::string wrong; // what fits the width, hyphen included
        std::size_t kept; // units on the first line
    };
    std::vector<Case> cases {
        { "defined", "defi-", 2 },
        { "undefined", "undefi-", 4 },
        { "below).", "bel-", 2 },
        { "below,", "bel-", 2 },
    };
    for (auto const& c : cases) {
        auto measure = stack(AttributedString(std::string_view(c.wrong), fontAttributes(font)), 1000);
        double width = measure.manager->usedRectForTextContainer(*measure.container).width() + 0.3;
        LayoutManager::clearParagraphCacheForTesting();
        auto s = stack(AttributedString(std::string_view(c.text), fontAttributes(font)), width);
        auto fragments = s.manager->layOutAll();
        ASSERT_GE(fragments.size(), 2u) << c.text;
        EXPECT_EQ(fragments.front().length, c.kept) << c.text << " in " << width;
    }
}

TEST_F(ScriptsTest, WordsBetweenOtherWhiteSpaceKeepTheirOwnGlyphs)
{
    // Words the cache lacks are shaped ahead together; each must still get
    // its own glyphs, whatever white space stands between them.
    auto font = Font::named("HVQOrvane-Regular", 20);
    ASSERT_TRUE(font);
    std::u16string text = u"ab\u00a0cde fgh\u2009ij\u3000klm ab\u00a0nop";
    auto s = stack(AttributedString(text, fontAttributes(font)), 1000);
    gfx::RecordingCanvas canvas;
    s.manager->drawGlyphsForGlyphRange({ 0, text.size() }, {}, canvas);
    std::vector<std::uint32_t> drawn, expected;
    for (auto const& op : canvas.displayList().opsOfType<gfx::op::DrawGlyphs>())
        for (auto const& g : op.glyphs)
            drawn.push_back(g.index);
    for (char16_t c : text)
        if (c >= u'a' && c <= u'z')
            expected.push_back(font->glyph(c));
    EXPECT_EQ(drawn, expected);
}

TEST_F(ScriptsTest, WordsShapedTogetherKeepTheGlyphsOfTheirRun)
{
    // In a face whose rules leave the space alone, the words the cache lacks
    // are shaped in one call, a space between each: kerning pairs and
    // ligatures inside words, marks, punctuation and repeated words must
    // still come out as Pango shapes the whole run.
    auto font = fileFont(notoSerif, 20);
    ASSERT_TRUE(font);
    ASSERT_TRUE(font->face().shapesSpaceAlone());
    std::string text = "AVATAR Tower office, Wave fluffy nai\u0308ve caf\u00e9 AVATAR Tyrol yacht Zo\u00eb "
                       "V.A.T. affluent \"Yes,\" Tower\u2014office Wave. LYNX y\u2019all To";
    for (double width : { 2000.0, 230.0, 120.0 }) {
        LayoutManager::clearWordCacheForTesting();
        LayoutManager::clearParagraphCacheForTesting();
        auto s = stack(AttributedString(std::string_view(text), fontAttributes(font)), width);
        expectSameLines(engineLines(s), pangoLines(notoSerif, 20, text, width), "in " + std::to_string(width));
    }
}

TEST_F(ScriptsTest, DrawsAParagraphInFiveScripts)
{
    auto font = Font::named("HVQBrassel-Medium", 26);
    ASSERT_TRUE(font);
    std::string text = "Election night \U0001F5F3\uFE0F: the mayor of \u05ea\u05dc \u05d0\u05d1\u05d9\u05d1 "
                       "said \u00ab\u05e9\u05dc\u05d5\u05dd\u00bb, the minister \u0642\u0627\u0644 "
                       "\u0627\u0644\u0648\u0632\u064a\u0631 \u0625\u0646 \u0627\u0644\u0645\u062d\u0627\u062f"
                       "\u062b\u0627\u062a \u0633\u062a\u0633\u062a\u0623\u0646\u0641, and Tokyo's governor "
                       "wrote \u300c\u6539\u9769\u3092\u9032\u3081\u308b\u300d\u3002 Fans \U0001F44D\U0001F3FD "
                       "\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1E9\U0001F1EA cheered.\n"
                       "\u05d4\u05e2\u05d9\u05e8 \u05ea\u05dc \u05d0\u05d1\u05d9\u05d1 (Tel Aviv) "
                       "\u05d7\u05d2\u05d2\u05d4 2024 \u05e2\u05dd \U0001F389.\n"
                       // Han without kana: the Chinese face.
                       "Beijing: \u5e02\u957f\u8bf4\u6539\u9769\u5c06\u7ee7\u7eed\u3002";
    Attributes a = fontAttributes(font);
    a[std::string(attr::ForegroundColor)] = AttributeValue(gfx::Color::rgba(0.1, 0.1, 0.2, 1));
    auto s = stack(AttributedString(std::string_view(text), a), 560);
    gfx::Rect used = s.manager->usedRectForTextContainer(*s.container);
    EXPECT_GT(used.height(), 4 * font->lineHeight());
    gfx::ImageContext context({ 600, std::ceil(used.height()) + 40 }, true, 2);
    context.canvas().fill(gfx::Rect { 0, 0, 600, std::ceil(used.height()) + 40 }, gfx::Color::white(1));
    s.manager->drawGlyphsForGlyphRange({ 0, s.storage->length() }, { 20, 20 }, context.canvas());
    auto png = context.image()->encodePNG();
    ASSERT_TRUE(png);
    char const* env = std::getenv("HVQ_TEST_ARTIFACTS");
    std::filesystem::path folder = std::filesystem::path(env && *env ? env : HVQ_TEST_ARTIFACTS_DIR)
        / "ScriptsTest.DrawsAParagraphInFiveScripts";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / "FiveScripts.png", std::ios::binary);
    out.write(reinterpret_cast<char const*>(png->data()), std::streamsize(png->size()));
    EXPECT_TRUE(out.good());
    // Nothing drawn from .notdef.
    gfx::RecordingCanvas recording;
    s.manager->drawGlyphsForGlyphRange({ 0, s.storage->length() }, {}, recording);
    for (auto const& op : recording.displayList().opsOfType<gfx::op::DrawGlyphs>())
        for (auto const& g : op.glyphs)
            EXPECT_NE(g.index, 0u);
}

TEST_F(ScriptsTest, LinesOfFallbackScriptsAgreeWithPangoOverACorpus)
{
    // Paragraphs made from a few dozen everyday words of each script, with
    // its comma and full stop, numbers and a Latin name now and then, in a
    // Latin face without the script: every line comes from fallback faces
    // and must match Pango's, breaks, glyphs and positions.
    struct Script {
        char const* name;
        std::string words;
        std::string comma;
        std::string stop;
    };
    std::vector<Script> scripts {
        { "Arabic",
            "قال الوزير إن المحادثات ستستأنف في العاصمة يوم الأحد مع وفد من الحكومة الجديدة وأضاف أن الاقتصاد ينمو "
            "بسرعة هذا العام كتب الصحفي تقريرا عن الانتخابات والمدينة الكبيرة",
            "،", "." },
        { "Persian",
            "وزیر گفت که مذاکرات در پایتخت روز یکشنبه ادامه خواهد یافت این کتاب را دیروز خواندم شهر تهران بزرگ است "
            "مردم می‌گویند اقتصاد امسال رشد کرد",
            "،", "." },
        { "Korean",
            "서울 시장은 오늘 기자회견에서 새로운 정책을 발표했다 경제 성장률이 올해 크게 늘어날 것으로 보인다 정부는 "
            "국민의 안전을 위해 노력하고 있다 학생들이 도서관에서 책을 읽었다",
            ",", "." },
        { "Sinhala",
            "ශ්‍රී ලංකාව රජය අද නව නීතියක් ඉදිරිපත් "
            "කළේය "
            "කොළඹ නගරයේ මිනිසුන් පොත කියවයි ආර්ථිකය "
            "වර්ධනය වේ පාසල ළමයි ගෙදර යනවා මම ඔබ අපි",
            ",", "." },
        { "Gujarati",
            "ગુજરાત સરકાર આજે નવી યોજના જાહેર કરી અમદાવાદ શહેરમાં લોકો વરસાદ પડ્યો બાળકો શાળામાં ભણે છે અને મુખ્યમંત્રી કહ્યું કે વિકાસ "
            "થશે",
            ",", "." },
        { "Georgian",
            "თბილისი საქართველოს მთავრობამ დღეს ახალი კანონი მიიღო ქალაქში ხალხი წიგნს კითხულობს ეკონომიკა იზრდება და "
            "მინისტრმა განაცხადა რომ მოლაპარაკებები გაგრძელდება კვირას",
            ",", "." },
        { "Armenian",
            "Երևան Հայաստանի կառավարությունը այսօր նոր օրենք ընդունեց քաղաքում մարդիկ գիրք կարդում են տնտեսությունը "
            "աճում է և նախարարը հայտարարեց որ բանակցությունները կշարունակվեն կիրակի",
            ",", "։" },
    };
    auto font = Font::named("NotoSerif-Regular", 20);
    ASSERT_TRUE(font);
    PangoSession pango("Noto Serif", 20);
    for (auto const& script : scripts) {
        std::vector<std::string> words;
        for (std::size_t at = 0; at < script.words.size();) {
            std::size_t end = std::min(script.words.find(' ', at), script.words.size());
            words.push_back(script.words.substr(at, end - at));
            at = end + 1;
        }
        std::uint32_t seed = 12345;
        auto next = [&](std::uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };
        std::size_t lines = 0, same = 0;
        std::string firstDifferent;
        for (int paragraph = 0; paragraph < 36; ++paragraph) {
            std::string text;
            std::size_t count = 6 + next(30);
            for (std::size_t w = 0; w < count; ++w) {
                if (w > 0)
                    text += ' ';
                std::uint32_t pick = next(40);
                text += pick == 0 ? std::to_string(1900 + next(130))
                    : pick == 1   ? "Reuters"
                                  : words[next(std::uint32_t(words.size()))];
                if (w + 1 < count && next(7) == 0)
                    text += script.comma;
            }
            text += script.stop;
            // Every word fits these widths: a word wider than its line the
            // engine breaks with a hyphen, where Pango lets it run over.
            double width = std::array { 240.0, 320.0, 420.0 }[paragraph % 3];
            LayoutManager::clearParagraphCacheForTesting();
            auto s = stack(AttributedString(std::string_view(text), fontAttributes(font)), width);
            auto engine = engineLines(s);
            auto expected = pango.lines(text, width);
            lines += std::max(engine.size(), expected.size());
            for (std::size_t l = 0; l < std::min(engine.size(), expected.size()); ++l) {
                bool match = sameLine(engine[l], expected[l]);
                same += match;
                if (!match && firstDifferent.empty())
                    firstDifferent = text + " at " + std::to_string(width) + ", line " + std::to_string(l);
            }
        }
        double share = double(same) / double(lines);
        std::cout << script.name << ": " << same << " of " << lines << " lines the same as Pango's\n";
        EXPECT_GE(share, 0.95) << script.name << "; first different: " << firstDifferent;
    }
}

}

namespace {

TEST_F(ScriptsTest, QuotesBetweenGreekCyrillicAndLatinAgreeWithPango)
{
    // Paragraphs of one script quoting words of another in every kind of
    // quote and bracket: a quote or bracket takes the script of the run
    // around it, a closing one its opening partner's, so its kerning with
    // the word inside is the same as Pango's, or none.
    std::vector<std::string> greek { "Ο", "υπουργός", "είπε", "ότι", "οι", "συνομιλίες", "θα", "συνεχιστούν", "στην",
        "Αθήνα", "την", "Κυριακή", "με", "την", "κυβέρνηση", "και", "η", "οικονομία", "αναπτύσσεται", "γρήγορα",
        "φέτος", "έγραψε", "ο", "δημοσιογράφος", "για", "τις", "εκλογές", "Θεσσαλονίκη" };
    std::vector<std::string> cyrillic { "Министр", "сказал", "что", "переговоры", "продолжатся", "в", "Москве", "Уфа",
        "ТАСС", "Ярославль", "экономика", "растёт", "быстро", "Год", "Тверь", "газета", "написала" };
    std::vector<std::string> latin { "Reuters", "Tower", "Yes", "AVATAR", "Wave", "Tokyo", "Financial", "Times", "VAT",
        "Athens", "LYNX", "Today", "Voyage", "Pay", "To", "Yale", "AP", "Whitehall" };
    struct Mix {
        std::vector<std::string> const& base;
        std::vector<std::string> const& quoted;
    };
    std::vector<Mix> mixes { { greek, latin }, { latin, greek }, { cyrillic, latin }, { latin, cyrillic },
        { greek, cyrillic } };
    std::vector<std::pair<std::string, std::string>> quotes { { "\u00ab", "\u00bb" }, { "\u201c", "\u201d" },
        { "\u2018", "\u2019" }, { "\"", "\"" }, { "(", ")" }, { "\u201e", "\u201c" }, { "\u2039", "\u203a" },
        { "[", "]" } };
    auto font = Font::named("NotoSerif-Regular", 20);
    ASSERT_TRUE(font);
    PangoSession pango("Noto Serif", 20);
    std::uint32_t seed = 777;
    auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    std::size_t lines = 0, same = 0;
    std::string firstDifferent;
    for (int paragraph = 0; paragraph < 100; ++paragraph) {
        auto const& mix = mixes[std::size_t(paragraph) % mixes.size()];
        std::string text;
        std::size_t count = 8 + next(24);
        for (std::size_t w = 0; w < count; ++w) {
            if (w > 0)
                text += ' ';
            if (next(4) == 0) {
                auto const& q = quotes[next(std::uint32_t(quotes.size()))];
                std::size_t inner = 1 + next(3);
                text += q.first;
                for (std::size_t i = 0; i < inner; ++i)
                    text += (i ? " " : "") + mix.quoted[next(std::uint32_t(mix.quoted.size()))];
                text += q.second;
                if (next(3) == 0)
                    text += next(2) ? "," : ".";
            } else {
                text += mix.base[next(std::uint32_t(mix.base.size()))];
            }
        }
        text += ".";
        double width = std::array { 240.0, 320.0, 420.0 }[paragraph % 3];
        LayoutManager::clearParagraphCacheForTesting();
        auto s = stack(AttributedString(std::string_view(text), fontAttributes(font)), width);
        auto engine = engineLines(s);
        auto expected = pango.lines(text, width);
        lines += std::max(engine.size(), expected.size());
        for (std::size_t l = 0; l < std::min(engine.size(), expected.size()); ++l) {
            bool match = sameLine(engine[l], expected[l]);
            same += match;
            if (!match && firstDifferent.empty())
                firstDifferent = text + " at " + std::to_string(width) + ", line " + std::to_string(l);
        }
    }
    // What still differs is where a line breaks in a run no break may enter
    // (a quote, spaces and an opening bracket): the lines' glyphs agree.
    std::cout << same << " of " << lines << " lines the same as Pango's\n";
    EXPECT_GE(double(same) / double(lines), 0.99) << "first different: " << firstDifferent;
}

}
