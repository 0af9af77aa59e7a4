/*
 * Checks fonts from three sources: a registered fixture file, the names listed in a resources
 * folder's FontMap.json, and faces installed on the machine. The registry and the resource path
 * are shared by the whole process, so the fixture sets the path and empties the registry before a
 * test and resets both after it. The tests go from a name to a face through FontRegistry, from a
 * face and a size to a Font, and from there to metrics, glyphs and shaped runs. Exact metrics come
 * from the box font, whose glyphs are as wide as the point size; other faces get looser checks.
 */
#include "platform/text/Font.h"
#include "platform/core/Bundle.h"
#include "platform/text/FontFace.h"
#include "platform/text/FontRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace text;

namespace {

// HVQ_FIXTURES_DIR must expand to a string literal, because it is joined to the rest of the path
// at compile time.
std::string const boxFontPath = HVQ_FIXTURES_DIR "/fonts/HVQTestBox.ttf";

// Starts each test with an emptied registry, so a test that needs the box font has to register it,
// directly or through boxFont().
class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is set before the reset, so that whatever the registry reads afterwards comes
        // from this folder. Tests that switch folders keep the same order.
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        FontRegistry::resetForTesting();
    }
    void TearDown() override
    {
        FontRegistry::resetForTesting();
        core::Bundle::resetForTesting();
    }

    // Registers the fixture file, then looks it up by PostScript name. A second call within a test
    // gets error 105, already registered, which is accepted. The check is an EXPECT because
    // gtest's ASSERT macros need a function that returns void, so callers test the pointer for
    // null themselves.
    std::shared_ptr<Font> boxFont(double size)
    {
        auto registered = FontRegistry::shared().registerFontFile(boxFontPath);
        EXPECT_TRUE(registered.ok() || registered.error().code() == 105);
        return Font::named("HVQTestBox-Regular", size);
    }

    // The process id keeps test programs that run at the same time apart, while tests in one
    // process share the path. create_directories accepts a folder that already exists, and the
    // callers remove the folder at their end so that its files do not reach a later test.
    std::filesystem::path temporaryFolder()
    {
        auto dir = std::filesystem::temp_directory_path() / ("hvq-font-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }
};

}

TEST_F(FontTest, RegistersFileUnderItsPostScriptName)
{
    // Also guards against remembering a failed lookup: the same name and size must succeed further
    // down, once the file is registered.
    EXPECT_EQ(Font::named("HVQTestBox-Regular", 12), nullptr);
    auto registered = FontRegistry::shared().registerFontFile(boxFontPath);
    ASSERT_TRUE(registered.ok()) << registered.error().localizedDescription();
    // Success yields a list of PostScript names, with one entry for this file.
    EXPECT_EQ(registered.value(), std::vector<std::string> { "HVQTestBox-Regular" });
    EXPECT_TRUE(FontRegistry::shared().isRegistered("HVQTestBox-Regular"));

    auto font = Font::named("HVQTestBox-Regular", 12);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->fontName(), "HVQTestBox-Regular");
    EXPECT_EQ(font->familyName(), "HVQTestBox");
    EXPECT_EQ(font->pointSize(), 12);
    // Lookups of the same name and size are the same object.
    EXPECT_EQ(Font::named("HVQTestBox-Regular", 12), font);

    // Registering the same file again is an error, not a silent success, and it is told apart by
    // domain and code.
    auto again = FontRegistry::shared().registerFontFile(boxFontPath);
    ASSERT_FALSE(again.ok());
    EXPECT_TRUE(again.error().is(FontManagerErrorDomain, 105));
}

TEST_F(FontTest, RegistrationErrorsCarryTheFontManagerCodes)
{
    auto dir = temporaryFolder();
    // The unnamed stream is destroyed at the end of its statement, so the bytes are flushed and
    // the file is closed before the path is returned for registration.
    auto write = [&](std::string const& name, std::string const& bytes) {
        auto path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    std::string truncated;
    {
        std::ifstream in(boxFontPath, std::ios::binary);
        // Reads the file byte by byte up to the end; the empty braces make the end iterator.
        truncated.assign(std::istreambuf_iterator<char>(in), {});
        truncated.resize(200); // the table directory survives, the tables do not
    }
    struct Case {
        std::string path;
        std::int64_t code;
    };
    // The codes separate three stages of failure: 101 when there is no file, 103 when the bytes
    // are not a font at all (an empty file included), and 104 when the start looks like a font but
    // its tables cannot be used.
    Case const cases[] = {
        { (dir / "missing.ttf").string(), 101 },
        { write("garbage.ttf", "this is not a font at all, just some text"), 103 },
        { write("empty.ttf", ""), 103 },
        { write("truncated.ttf", truncated), 104 },
    };
    // The path is added to the failure messages because all the cases share these checks.
    for (auto const& c : cases) {
        auto result = FontRegistry::shared().registerFontFile(c.path);
        ASSERT_FALSE(result.ok()) << c.path;
        EXPECT_EQ(result.error().domain(), FontManagerErrorDomain);
        EXPECT_EQ(result.error().code(), c.code) << c.path << ": " << result.error().localizedDescription();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(FontTest, UnknownNamesGiveNull)
{
    EXPECT_EQ(Font::named("HVQNoSuchFace-Regular", 12), nullptr);
    // An empty name is an ordinary miss and gives null like an unknown one.
    EXPECT_EQ(Font::named("", 12), nullptr);
    EXPECT_EQ(FontRegistry::shared().face("HVQNoSuchFace-Regular"), nullptr);
}

TEST_F(FontTest, BoxFontMetricsAreExact)
{
    auto font = boxFont(10);
    ASSERT_NE(font, nullptr);
    // At 10 points the ascender is 0.8 and the descender 0.2 of the size. The descender is
    // negative because it lies below the baseline, so the line height is 8 + 2 + 0 = 10.
    EXPECT_DOUBLE_EQ(font->ascender(), 8);
    EXPECT_DOUBLE_EQ(font->descender(), -2);
    EXPECT_DOUBLE_EQ(font->leading(), 0);
    EXPECT_DOUBLE_EQ(font->lineHeight(), 10);
    EXPECT_DOUBLE_EQ(font->capHeight(), 7);
    EXPECT_DOUBLE_EQ(font->xHeight(), 5);
    EXPECT_DOUBLE_EQ(font->superscriptOffset(), 3.5);
    EXPECT_DOUBLE_EQ(font->subscriptOffset(), 0.75);
    EXPECT_EQ(font->symbolicTraits(), 0u);

    // Fractional sizes scale linearly, without rounding.
    auto odd = font->fontWithSize(10.625);
    EXPECT_EQ(odd->fontName(), "HVQTestBox-Regular");
    EXPECT_DOUBLE_EQ(odd->pointSize(), 10.625);
    // 10.625 × 0.8 = 8.5, and 10.625 × 0.2 = 2.125 below. Rounding to whole points anywhere on the
    // way would show here.
    EXPECT_DOUBLE_EQ(odd->ascender(), 8.5);
    EXPECT_DOUBLE_EQ(odd->descender(), -2.125);
    EXPECT_DOUBLE_EQ(odd->lineHeight(), 10.625);
    // These two lines compare by value, through operator==; the two after them compare pointers,
    // so fontWithSize must hand out the very object that a lookup by name gives.
    EXPECT_FALSE(*odd == *font);
    EXPECT_TRUE(*odd == *Font::named("HVQTestBox-Regular", 10.625));
    EXPECT_EQ(font->fontWithSize(10), font);
    EXPECT_EQ(font->fontWithSize(10.625), Font::named("HVQTestBox-Regular", 10.625));
}

TEST_F(FontTest, BoxFontGlyphsAndAdvances)
{
    auto font = boxFont(10);
    ASSERT_NE(font, nullptr);
    // Glyphs follow the characters' order after .notdef.
    EXPECT_EQ(font->glyph(U' '), 1u);
    // The space is glyph 1, so 'A', 33 characters later, is glyph 34. The 95 characters from
    // U+0020 to U+007E are followed by the 96 from U+00A0 to U+00FF, which puts U+00FF at 95 + 96
    // = 191.
    EXPECT_EQ(font->glyph(U'A'), 34u);
    EXPECT_EQ(font->glyph(U'\u00FF'), 191u);
    EXPECT_EQ(font->glyph(U'\u2026'), 196u);
    EXPECT_EQ(font->glyph(U'\uFFFC'), 198u);
    // Glyph 0 is .notdef, the answer for a character the face lacks; hasGlyph turns the same case
    // into false.
    EXPECT_EQ(font->glyph(U'\u4E00'), 0u);
    EXPECT_FALSE(font->hasGlyph(U'\U0001F600'));
    // A wide letter and a narrow one both advance by the full point size, which is what lets other
    // tests count widths in characters.
    EXPECT_DOUBLE_EQ(font->advance(font->glyph(U'W')), 10);
    EXPECT_DOUBLE_EQ(font->fontWithSize(25.5)->advance(font->glyph(U'i')), 25.5);

    auto run = font->shape(u"Hello, world");
    // One glyph for each of the 12 characters, 10 wide each, so the run is 120 wide and cluster i
    // belongs to character i.
    ASSERT_EQ(run.glyphs.size(), 12u);
    EXPECT_DOUBLE_EQ(run.width(), 120);
    for (std::size_t i = 0; i < run.glyphs.size(); ++i)
        EXPECT_EQ(run.glyphs[i].cluster, i);
}

TEST_F(FontTest, ShapingClustersCountUtf16Units)
{
    auto font = boxFont(10);
    ASSERT_NE(font, nullptr);
    // "a😀b": the emoji is a surrogate pair at units 1 and 2.
    std::u16string text = u"a\U0001F600b";
    // Four UTF-16 units for three characters. Clusters count units, so the letter after the emoji
    // is at 3, not 2.
    ASSERT_EQ(text.size(), 4u);

    auto single = font->shape(text);
    ASSERT_EQ(single.glyphs.size(), 3u);
    EXPECT_EQ(single.glyphs[0].cluster, 0u);
    EXPECT_EQ(single.glyphs[1].cluster, 1u);
    EXPECT_EQ(single.glyphs[1].glyph, 0u); // the box face has no emoji
    EXPECT_EQ(single.glyphs[2].cluster, 3u);

    // A sub-range keeps clusters in the whole text's positions.
    auto tail = font->shape(text, 3, 1);
    // Starting at unit 3 with length 1 takes just the "b". Its cluster stays 3 and does not
    // restart at 0, so callers can use it as an index into the full string.
    ASSERT_EQ(tail.glyphs.size(), 1u);
    EXPECT_EQ(tail.glyphs[0].cluster, 3u);
    EXPECT_EQ(tail.location, 3u);

    // Controls take no width.
    auto lines = font->shape(u"a\nb\tc\u2028");
    // The newline, the tab and the line separator keep a glyph entry each, so six units give six
    // glyphs, but just the three letters add width: 3 × 10 = 30.
    ASSERT_EQ(lines.glyphs.size(), 6u);
    EXPECT_DOUBLE_EQ(lines.width(), 30);
    EXPECT_EQ(lines.glyphs[1].xAdvance, 0);
    EXPECT_EQ(lines.glyphs[3].xAdvance, 0);
    EXPECT_EQ(lines.glyphs[5].glyph, 0u);

    // Positions past the end are clamped, never read.
    auto clamped = font->shape(text, 2, 100);
    // From position 2 two units are left, so a length of 100 is cut to 2. The range starts in the
    // middle of the surrogate pair, which must not upset the shaping either.
    EXPECT_EQ(clamped.location, 2u);
    EXPECT_EQ(clamped.length, 2u);
    EXPECT_TRUE(font->shape(text, 50, 3).glyphs.empty());
}

TEST_F(FontTest, FallbackFindsFacesForEmojiAndCjk)
{
    auto font = boxFont(10);
    ASSERT_NE(font, nullptr);
    // An emoji, a CJK ideograph, a dingbat and a Yi syllable, none of them in the box font. The
    // machine must have faces installed that cover them.
    for (char32_t c : { U'\U0001F600', U'\u4E00', U'\u2764', U'\uA000' }) {
        auto fallback = font->fontForCharacter(c);
        ASSERT_NE(fallback, nullptr);
        EXPECT_NE(fallback->fontName(), "HVQTestBox-Regular") << std::hex << unsigned(c);
        EXPECT_TRUE(fallback->hasGlyph(c)) << std::hex << unsigned(c);
        // The fallback keeps the size of the font it stands in for.
        EXPECT_EQ(fallback->pointSize(), 10);
        // The same answer every time (it is cached per character).
        EXPECT_EQ(font->fontForCharacter(c)->fontName(), fallback->fontName());
    }
    // A character the face has stays in the face.
    EXPECT_EQ(font->fontForCharacter(U'A').get(), font.get());
}

TEST_F(FontTest, APlainRunTakesAFallbackFaceOnlyWhereItsFaceLacksTheCharacter)
{
    // Latin and Greek without script runs: the box font has no Greek, so
    // the two Greek letters alone take another face.
    auto font = boxFont(10);
    ASSERT_NE(font, nullptr);
    // Guards the premise: if the box font gained this letter, the split expected below would no
    // longer arise.
    ASSERT_FALSE(font->hasGlyph(U'\u03bb'));
    std::u16string text = u"ab\u03bb\u03bcc d";
    auto runs = font->shapeWithFallback(text);
    ASSERT_EQ(runs.size(), 3u);
    struct Expected {
        std::size_t location, length;
        bool box;
    };
    // Both Greek letters share one run, and the space stays with the box font: units 0–1, 2–3 and
    // 4–6.
    Expected const expected[] = { { 0, 2, true }, { 2, 2, false }, { 4, 3, true } };
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(runs[r].location, expected[r].location) << r;
        EXPECT_EQ(runs[r].length, expected[r].length) << r;
        EXPECT_EQ(runs[r].font->fontName() == "HVQTestBox-Regular", expected[r].box) << r;
        // Glyph 0 would mean that a run was given to a face that cannot draw it.
        for (auto const& g : runs[r].glyphs)
            EXPECT_NE(g.glyph, 0u) << "cluster " << g.cluster;
    }
    // All of it in the face: one run.
    runs = font->shapeWithFallback(u"abc de");
    ASSERT_EQ(runs.size(), 1u);
    // The space is in the box font too, so nothing splits the six units: 6 × 10 = 60.
    EXPECT_EQ(runs.front().length, 6u);
    EXPECT_DOUBLE_EQ(runs.front().width(), 60);
}

TEST_F(FontTest, ShapeWithFallbackSplitsRunsByFace)
{
    auto font = boxFont(10);
    ASSERT_NE(font, nullptr);
    // Seven units: "ab" at 0 and 1, the emoji at 2 and 3, the ideograph at 4, "cd" at 5 and 6.
    std::u16string text = u"ab\U0001F600\u4E00cd";
    auto runs = font->shapeWithFallback(text);
    // The emoji and the ideograph may come from one installed face or from two, so the number of
    // middle runs is left open and just the first and last runs are fixed.
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs.front().font->fontName(), "HVQTestBox-Regular");
    EXPECT_EQ(runs.front().location, 0u);
    EXPECT_EQ(runs.front().length, 2u);
    EXPECT_EQ(runs.back().font->fontName(), "HVQTestBox-Regular");
    EXPECT_EQ(runs.back().location, 5u);
    EXPECT_EQ(runs.back().length, 2u);
    // Adds up the lengths while requiring each run to start where the one before it ended, so the
    // runs can neither overlap nor leave a gap, and together reach the end of the text.
    std::size_t covered = 0;
    for (auto const& run : runs) {
        EXPECT_EQ(run.location, covered);
        covered += run.length;
        for (auto const& g : run.glyphs) {
            EXPECT_NE(g.glyph, 0u) << "cluster " << g.cluster;
            EXPECT_GE(g.cluster, run.location);
            EXPECT_LT(g.cluster, run.location + run.length);
        }
    }
    EXPECT_EQ(covered, text.size());
    EXPECT_DOUBLE_EQ(runs.front().width(), 20);
}

TEST_F(FontTest, EveryMappedNameResolvesToAnInstalledFace)
{
    auto names = FontRegistry::shared().mappedPostScriptNames();
    // The 52 brand faces and the system faces the app names.
    EXPECT_GE(names.size(), 52u);
    std::size_t brand = 0;
    for (auto const& name : names) {
        auto font = Font::named(name, 17);
        ASSERT_NE(font, nullptr) << name;
        // The font reports the name it was asked for, even where another face stands in for it and
        // face().postScriptName() differs.
        EXPECT_EQ(font->fontName(), name);
        EXPECT_GT(font->ascender(), 0) << name;
        EXPECT_LT(font->descender(), 0) << name;
        EXPECT_TRUE(font->hasGlyph(U'A')) << name;
        EXPECT_TRUE(font->hasGlyph(U'\u2019')) << name;
        if (name.starts_with("HVQ")) {
            ++brand;
            // The family is the part before the hyphen: "HVQQuelmontSH-Bold" belongs to
            // "HVQQuelmontSH". A name without a hyphen would be compared whole.
            EXPECT_EQ(font->familyName(), name.substr(0, name.find('-'))) << name;
        }
    }
    EXPECT_EQ(brand, 52u);
    for (char const* name : { "HVQQuelmont-Medium", "HVQQuelmontSH-Bold", "HVQBrassel-MediumItalic",
             "HVQOrvane-Regular", "HVQMagSansWEB-Bold", "HVQDolvane-TextExtraBoldItal", "HVQTessaly-Text", "Helvetica",
             "Arial-BoldMT", "HelveticaNeue-Light" })
        EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end()) << name;
}

TEST_F(FontTest, MappedNamesCarryTraitsOfTheirStyle)
{
    struct Case {
        char const* name;
        unsigned traits;
    };
    // Italic is recognised in the short form "Ital" too. Bold is set for "Black" but not for
    // "Semibold", and a light weight sets no bit of its own.
    Case const cases[] = {
        { "HVQOrvane-Regular", 0 },
        { "HVQOrvane-Italic", Font::TraitItalic },
        { "HVQOrvane-BoldItalic", Font::TraitItalic | Font::TraitBold },
        { "HVQQuelmont-ExtraLightItal", Font::TraitItalic },
        { "HVQBrassel-Semibold", 0 },
        { "HVQDolvane-Black", Font::TraitBold },
        { "Helvetica-Bold", Font::TraitBold },
    };
    for (auto const& c : cases) {
        auto font = Font::named(c.name, 12);
        ASSERT_NE(font, nullptr) << c.name;
        EXPECT_EQ(font->symbolicTraits(), c.traits) << c.name;
    }
}

TEST_F(FontTest, ResourceFileReplacesTheStandIn)
{
    // A resources folder whose fonts folder holds a real file for a mapped name.
    auto dir = temporaryFolder();
    std::filesystem::create_directories(dir / "fonts");
    // The real map is copied along, because the whole resource path moves to this folder and the
    // mapped names must still be found.
    std::filesystem::copy_file(HVQ_RESOURCES_DIR "/fonts/FontMap.json", dir / "fonts" / "FontMap.json",
        std::filesystem::copy_options::overwrite_existing);
    // Its face is named HVQTestBox-Regular, not HVQOrvane-Regular: the stand-in stays.
    std::filesystem::copy_file(
        boxFontPath, dir / "fonts" / "HVQOrvane-Regular.ttf", std::filesystem::copy_options::overwrite_existing);
    core::Bundle::setResourcePathForTesting(dir.string());
    FontRegistry::resetForTesting();
    auto standIn = Font::named("HVQOrvane-Regular", 10);
    ASSERT_NE(standIn, nullptr);
    // The file's name matches the mapped name but the face inside does not, and it is the face's
    // own name that decides.
    EXPECT_NE(standIn->face().postScriptName(), "HVQTestBox-Regular");

    // Mapping a name to the box face's own name lets its real file win.
    {
        // Opening the stream empties the map copied earlier. The inner block closes it again, so
        // the new text is on disk before the registry is reset.
        std::ofstream map(dir / "fonts" / "FontMap.json");
        map << R"({"roles": {"serif": [{"file": "NotoSerif-Regular.ttf"}, {"file": "DejaVuSerif.ttf"}]},
                   "faces": {"HVQTestBox-Regular": {"family": "HVQTestBox", "role": "serif"}}})";
    }
    std::filesystem::copy_file(
        boxFontPath, dir / "fonts" / "HVQTestBox-Regular.ttf", std::filesystem::copy_options::overwrite_existing);
    FontRegistry::resetForTesting();
    // registerFontFile is not called in this test, so this face can come just from the fonts
    // folder.
    auto real = Font::named("HVQTestBox-Regular", 10);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->face().postScriptName(), "HVQTestBox-Regular");
    EXPECT_DOUBLE_EQ(real->lineHeight(), 10);
    std::filesystem::remove_all(dir);
}

// Closing the faces opens each afresh on its next use and keeps registrations.
TEST_F(FontTest, ClosingFacesOpensThemAfreshAndKeepsRegistrations)
{
    // One font rests on a registered file, the other on an installed face. Closing the faces must
    // treat them differently.
    auto box = boxFont(12);
    ASSERT_NE(box, nullptr);
    auto serif = Font::named("NotoSerif-Regular", 12);
    ASSERT_NE(serif, nullptr);
    FontRegistry::closeFacesForTesting();
    // The old font keeps its face alive, so a new face cannot reuse its address.
    auto again = Font::named("NotoSerif-Regular", 12);
    ASSERT_NE(again, nullptr);
    // Both the Font and the face under it are new, so the font kept for this name and size was
    // dropped along with the face.
    EXPECT_NE(again, serif);
    EXPECT_NE(&again->face(), &serif->face());
    EXPECT_EQ(again->face().postScriptName(), "NotoSerif-Regular");
    EXPECT_TRUE(FontRegistry::shared().isRegistered("HVQTestBox-Regular"));
    auto boxAgain = Font::named("HVQTestBox-Regular", 12);
    ASSERT_NE(boxAgain, nullptr);
    // The registered face, by contrast, is still the very same object after the closing.
    EXPECT_EQ(&boxAgain->face(), &box->face());
}

TEST_F(FontTest, SystemFonts)
{
    auto regular = Font::systemFont(15);
    auto bold = Font::boldSystemFont(15);
    auto italic = Font::italicSystemFont(15);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(italic, nullptr);
    EXPECT_EQ(regular->pointSize(), 15);
    EXPECT_EQ(regular->symbolicTraits(), 0u);
    // The whole mask is compared, so the bold font must not carry the italic bit, nor the italic
    // font the bold one.
    EXPECT_EQ(bold->symbolicTraits(), Font::TraitBold);
    EXPECT_EQ(italic->symbolicTraits(), Font::TraitItalic);
    EXPECT_NE(regular->fontName(), bold->fontName());
    EXPECT_EQ(Font::systemFont(15), regular);
}

TEST_F(FontTest, SystemFontsWithoutAMap)
{
    core::Bundle::setResourcePathForTesting("/nonexistent-hvq-resources");
    FontRegistry::resetForTesting();
    // Without a map the brand name is unknown and gives null, while the system font must still
    // come from what is installed.
    EXPECT_EQ(Font::named("HVQOrvane-Regular", 12), nullptr);
    auto font = Font::systemFont(12);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->hasGlyph(U'a'));
}

// The launch preloads on a worker while its own thread already asks for
// faces: both must end with the answers a registry that never preloaded gives.
TEST_F(FontTest, PreloadingOnAWorkerChangesNoAnswer)
{
    // Collects the PostScript names of the three system faces and one mapped face. A missing face
    // becomes an empty string, so two lists can be compared without touching a null.
    auto answers = [] {
        std::vector<std::string> names;
        for (auto style : { SystemFontStyle::Regular, SystemFontStyle::Bold, SystemFontStyle::Italic }) {
            auto face = FontRegistry::shared().systemFace(style);
            names.push_back(face ? face->postScriptName() : std::string());
        }
        auto mapped = FontRegistry::shared().face("HVQOrvane-Regular");
        names.push_back(mapped ? mapped->postScriptName() : std::string());
        return names;
    };
    auto expected = answers();
    // Keeps the comparisons below from passing with nothing but empty names on both sides.
    ASSERT_FALSE(expected.front().empty());

    // Drops the faces that the first call loaded, so the worker and this thread both begin with an
    // empty registry.
    FontRegistry::resetForTesting();
    std::thread worker([] { FontRegistry::shared().preload(); });
    // Runs while the worker may be at any point of its preload. The result is checked after the
    // join, and asked for once more when the preload is known to have finished.
    auto meanwhile = answers();
    worker.join();
    EXPECT_EQ(meanwhile, expected);
    EXPECT_EQ(answers(), expected);
}

TEST_F(FontTest, InstalledFacesAnswerTheirOwnNames)
{
    auto font = Font::named("DejaVuSans", 12);
    ASSERT_NE(font, nullptr);
    // The family name is written with a space, the PostScript name without one.
    EXPECT_EQ(font->familyName(), "DejaVu Sans");
    EXPECT_EQ(font->fontName(), "DejaVuSans");
}

TEST_F(FontTest, PreferredBodySizeFollowsTheCategory)
{
    struct Case {
        ContentSizeCategory category;
        double size;
    };
    Case const cases[] = {
        { ContentSizeCategory::ExtraSmall, 14 },
        { ContentSizeCategory::Small, 15 },
        { ContentSizeCategory::Medium, 16 },
        { ContentSizeCategory::Large, 17 },
        { ContentSizeCategory::ExtraLarge, 19 },
        { ContentSizeCategory::ExtraExtraLarge, 21 },
        { ContentSizeCategory::ExtraExtraExtraLarge, 23 },
    };
    // The body size of 17 belongs to this default; the loop then changes a setting that is shared
    // by the process.
    EXPECT_EQ(preferredContentSizeCategory(), ContentSizeCategory::Large);
    for (auto const& c : cases) {
        setPreferredContentSizeCategory(c.category);
        auto font = Font::preferredFontForTextStyle(TextStyle::Body);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->pointSize(), c.size);
        EXPECT_EQ(font->fontName(), Font::systemFont(12)->fontName());
    }
    // Puts back the default that the first check above relies on.
    setPreferredContentSizeCategory(ContentSizeCategory::Large);
}

TEST_F(FontTest, FontsAreSharedAcrossThreads)
{
    auto box = boxFont(10);
    ASSERT_NE(box, nullptr);
    std::u16string const text = u"Fallback \U0001F600 and \u4E00 in one run";
    // Computed before the threads start, after which they just read it.
    auto expected = box->shapeWithFallback(text);
    std::vector<std::thread> threads;
    std::atomic<int> mismatches { 0 };
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, since the loop goes on changing t while the
        // threads run. Everything else is shared by reference and outlives the joins.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // Two names at sizes 10 to 13 make eight different fonts, so the threads both
                // create new fonts and meet ones already there.
                auto font = Font::named(i % 2 ? "HVQOrvane-Regular" : "HVQTestBox-Regular", 10 + t);
                if (!font) {
                    ++mismatches;
                    continue;
                }
                auto runs = box->shapeWithFallback(text);
                // Compares the number of runs and the glyphs of the last one. Threads count
                // mismatches in the atomic, and the main thread checks the total once all have
                // joined.
                if (runs.size() != expected.size() || runs.back().glyphs.size() != expected.back().glyphs.size())
                    ++mismatches;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST_F(FontTest, LigatureOptionControlsStandardLigatures)
{
    auto font = Font::named("HVQOrvane-Regular", 17);
    ASSERT_NE(font, nullptr);
    std::u16string const text = u"office";
    auto plain = font->shape(text, ShapingOptions { .ligatures = 0 });
    // With ligatures switched off, each of the six letters keeps its own glyph.
    ASSERT_EQ(plain.glyphs.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(plain.glyphs[i].cluster, i);

    auto ligated = font->shape(text);
    ASSERT_LT(ligated.glyphs.size(), 6u);
    // "ffi" becomes one glyph whose cluster is its first unit; the rest follow.
    EXPECT_EQ(ligated.glyphs[0].cluster, 0u);
    EXPECT_EQ(ligated.glyphs[1].cluster, 1u);
    // The third glyph starts at 4 if one glyph covers "ffi" and at 3 if it covers "ff" alone; a
    // value of 2 would mean that nothing was joined.
    EXPECT_GE(ligated.glyphs[2].cluster, 3u);
    EXPECT_EQ(ligated.glyphs.back().cluster, 5u);
    for (std::size_t i = 1; i < ligated.glyphs.size(); ++i)
        EXPECT_GT(ligated.glyphs[i].cluster, ligated.glyphs[i - 1].cluster);
}

TEST_F(FontTest, RegisteredFileReplacesTheStandIn)
{
    auto dir = temporaryFolder();
    std::filesystem::create_directories(dir / "fonts");
    {
        std::ofstream map(dir / "fonts" / "FontMap.json");
        // The map gives the name a family that the real font does not have, so familyName() shows
        // which of the two answered.
        map << R"({"roles": {"serif": [{"file": "DejaVuSerif.ttf"}, {"file": "NotoSerif-Regular.ttf"}]},
                   "faces": {"HVQTestBox-Regular": {"family": "HVQStandIn", "role": "serif"}}})";
    }
    core::Bundle::setResourcePathForTesting(dir.string());
    FontRegistry::resetForTesting();
    auto standIn = Font::named("HVQTestBox-Regular", 10);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->familyName(), "HVQStandIn");
    EXPECT_NE(standIn->face().postScriptName(), "HVQTestBox-Regular");

    ASSERT_TRUE(FontRegistry::shared().registerFontFile(boxFontPath).ok());
    auto real = Font::named("HVQTestBox-Regular", 10);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->familyName(), "HVQTestBox");
    EXPECT_DOUBLE_EQ(real->lineHeight(), 10);
    // The font made before keeps its face.
    EXPECT_NE(standIn->face().postScriptName(), "HVQTestBox-Regular");
    std::filesystem::remove_all(dir);
}
