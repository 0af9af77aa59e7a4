/*
 * Loads the Watch's text tones from a property list in the bundle and checks how stories turn them
 * into font, line height and colour. Most tests write their own list through the fixture and point
 * the bundle at it; the last one reads the list the app ships. Tones load only on an explicit
 * refresh, so each test calls that after choosing its bundle and before asking for a tone.
 * Collection, bundle path and font registry are shared by the process, and the fixture resets them
 * so that no test sees another's tones.
 */
#include "extensions/HVQAppExtensionDefaults.h"
#include "extensions/HVQWatchArticle.h"
#include "extensions/HVQWatchTone.h"

#include "support/TempContainer.h"

#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/PropertyList.h"
#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A bundle of the test's own: the tones plist the test writes, beside the real bundle's faces.
class WatchToneTest : public ::testing::Test {
protected:
    WatchToneTest() { HVQWatchToneCollection::sharedManager().resetForTesting(); }
    ~WatchToneTest() override
    {
        HVQWatchToneCollection::sharedManager().resetForTesting();
        core::Bundle::resetForTesting();
        text::FontRegistry::resetForTesting();
    }

    // Makes a temporary folder the resource bundle, with the given text as its tones file. It
    // doesn't refresh the collection; the caller does that next. A second call in the same test
    // overwrites the list and keeps the link to the fonts.
    void useTones(std::string const& plist)
    {
        auto folder = container.root() + "/bundle";
        ASSERT_TRUE(core::FileManager::defaultManager().createDirectory(folder, true));
        ASSERT_TRUE(core::writeFileAtomically(folder + "/WatchArticleTones.plist", plist));
        // The faces stay the real bundle's.
        if (!std::filesystem::exists(folder + "/fonts")) {
            std::error_code error;
            std::filesystem::create_directory_symlink(
                std::string(HVQ_RESOURCES_DIR) + "/fonts", folder + "/fonts", error);
            ASSERT_FALSE(error) << error.message();
        }
        core::Bundle::setResourcePathForTesting(folder);
        // The registry is reset after the path changes, so that faces are looked up in the new
        // bundle and not taken from what was registered before.
        text::FontRegistry::resetForTesting();
    }

    // The elements are blank, since these tests depend on how many a story has and not on what
    // they hold.
    std::shared_ptr<HVQWatchArticle> article(char const* tone, std::size_t elements)
    {
        auto story = std::make_shared<HVQWatchArticle>();
        story->toneName = tone;
        for (std::size_t i = 0; i < elements; ++i)
            story->articleElements.push_back(std::make_shared<HVQWatchArticleElement>());
        return story;
    }

    hvq::testing::TempContainer container;
};

// The first tone is complete except for the blue part of its colour. The second leaves out colour
// and line height and gives one size as a word, to show what missing and mistyped values read as.
constexpr char const* twoTones = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>news</key><dict>
    <key>fontName</key><string>HVQBrassel-Semibold</string>
    <key>textColor</key><dict><key>red</key><integer>255</integer><key>green</key><integer>0</integer></dict>
    <key>lineHeight</key><real>1.25</real>
    <key>textSize38mm</key><real>14</real><key>textSize42mm</key><real>16</real>
  </dict>
  <key>opinion</key><dict>
    <key>fontName</key><string>HVQQuelmont-MediumItalic</string>
    <key>textSize38mm</key><real>13.5</real><key>textSize42mm</key><string>big</string>
  </dict>
</dict></plist>)";

}

TEST_F(WatchToneTest, TonesLoadOnlyWhenRefreshedAndFallBackToNews)
{
    useTones(twoTones);
    auto& tones = HVQWatchToneCollection::sharedManager();
    // Having the file in place is not enough: before the refresh there is no collection at all,
    // and even the fallback finds nothing.
    EXPECT_FALSE(tones.availableTones());
    EXPECT_FALSE(tones.toneWithName("news"));
    tones.refreshTones();
    ASSERT_TRUE(tones.availableTones());
    EXPECT_EQ(tones.availableTones()->size(), 2u);

    auto news = tones.toneWithName("news");
    ASSERT_TRUE(news);
    EXPECT_EQ(news->fontName, "HVQBrassel-Semibold");
    ASSERT_TRUE(news->textColor);
    // Components run from 0 to 255 in the file and from 0 to 1 in the colour, so red 255 becomes
    // 1. The absent blue reads as 0, and the colour is opaque.
    EXPECT_EQ(*news->textColor, gfx::Color::rgba(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(news->textLineHeight, 1.25);
    // An unknown name and an empty one both give the news tone.
    EXPECT_EQ(tones.toneWithName("sports"), news);
    EXPECT_EQ(tones.toneWithName(""), news);

    auto opinion = tones.toneWithName("opinion");
    ASSERT_TRUE(opinion);
    EXPECT_FLOAT_EQ(opinion->textSize38mm(), 13.5);
    // The size is the word "big", which reads as 0 and leaves the rest of the tone usable.
    EXPECT_EQ(opinion->textSize42mm(), 0);
    EXPECT_FALSE(opinion->textColor);
    EXPECT_EQ(opinion->textLineHeight, 0);

    // A tone survives an archive with the five coded values.
    HVQWatchTone::registerArchiveClass();
    auto data = core::KeyedArchiver::archivedData(news);
    ASSERT_TRUE(data);
    auto decoded = core::KeyedUnarchiver::unarchiveObject<HVQWatchTone>(*data);
    ASSERT_TRUE(decoded && *decoded);
    EXPECT_EQ((*decoded)->fontName, news->fontName);
    EXPECT_EQ((*decoded)->textColor, news->textColor);
    EXPECT_FLOAT_EQ((*decoded)->textLineHeight, 1.25);
    EXPECT_FLOAT_EQ((*decoded)->textSize42mm(), 16);
}

TEST_F(WatchToneTest, AMissingOrDamagedTonesFileLeavesNoTones)
{
    // The first text breaks off in the middle and cannot be parsed; the second is well formed, but
    // its root is an array instead of a dictionary.
    for (auto plist : { std::string("<plist><dict><key>news</key>"), std::string("<plist><array/></plist>") }) {
        useTones(plist);
        HVQWatchToneCollection::sharedManager().refreshTones();
        // After a failed refresh the collection exists and is empty, unlike before any refresh,
        // when there is none. With no news tone in it, the fallback has nothing to give either.
        ASSERT_TRUE(HVQWatchToneCollection::sharedManager().availableTones());
        EXPECT_TRUE(HVQWatchToneCollection::sharedManager().availableTones()->empty());
        EXPECT_FALSE(HVQWatchToneCollection::sharedManager().toneWithName("news"));
    }
}

TEST_F(WatchToneTest, TheOneLineTextTakesTheTonesLookAtTheWatchsSize)
{
    useTones(twoTones);
    HVQWatchToneCollection::sharedManager().refreshTones();
    struct Case {
        std::int64_t watchSize;
        char const* tone;
        char const* font;
        double size;
        double lineHeight;
        bool colour;
    };
    // Watch size 0 picks the 38 mm text size and 1 the 42 mm one, so news gives 14 and then 16.
    // The unknown tone takes news's look, while opinion has line height 0 and no colour.
    Case const cases[] = {
        { 0, "news", "HVQBrassel-Semibold", 14, 1.25, true },
        { 1, "news", "HVQBrassel-Semibold", 16, 1.25, true },
        { 0, "unknown", "HVQBrassel-Semibold", 14, 1.25, true },
        { 0, "opinion", "HVQQuelmont-MediumItalic", 13.5, 0, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.tone) + " " + std::to_string(c.watchSize));
        HVQAppExtensionDefaults::setWatchSize(c.watchSize);
        auto attributes = article(c.tone, 1)->onelineTextAttributes();
        auto const* font = text::findAttribute(attributes, text::attr::Font);
        ASSERT_TRUE(font && font->font());
        EXPECT_EQ(font->font()->fontName(), c.font);
        EXPECT_FLOAT_EQ(font->font()->pointSize(), c.size);
        auto const* style = text::findAttribute(attributes, text::attr::ParagraphStyle);
        ASSERT_TRUE(style && style->paragraphStyle());
        EXPECT_FLOAT_EQ(style->paragraphStyle()->lineHeightMultiple(), c.lineHeight);
        // A tone without a colour must leave the attribute out altogether, not set a default one.
        EXPECT_EQ(text::findAttribute(attributes, text::attr::ForegroundColor) != nullptr, c.colour);
    }

    // Missing text and empty text both give no line, even though the story has further elements
    // that would earn an arrow.
    EXPECT_FALSE(article("news", 2)->onelineAttributedStringWithString(std::nullopt, false));
    EXPECT_FALSE(article("news", 2)->onelineAttributedStringWithString("", false));
    struct Arrow {
        std::size_t elements;
        bool hide;
        char const* text;
    };
    // The arrow is added when a story has more than one element and hiding is not asked for; 2 and
    // 5 elements look the same.
    Arrow const arrows[] = { { 1, false, "Top story" }, { 2, false, "Top story \u2193" }, { 2, true, "Top story" },
        { 5, false, "Top story \u2193" } };
    for (auto const& a : arrows) {
        auto line = article("news", a.elements)->onelineAttributedStringWithString("Top story", a.hide);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->utf8(), a.text) << a.elements << " " << a.hide;
        // The arrow wears the tone too.
        auto const* colour = line->attribute(text::attr::ForegroundColor, line->length() - 1);
        // The last character is the arrow where there is one, so this catches an arrow appended
        // without the tone's attributes.
        EXPECT_TRUE(colour && colour->color());
    }
}

// Uses no list of its own, so a tone added to the shipped file is checked here without a change to
// the test.
TEST_F(WatchToneTest, TheBundlesTonesHaveTheNewsToneAndFacesThatExist)
{
    HVQWatchToneCollection::sharedManager().refreshTones();
    auto tones = HVQWatchToneCollection::sharedManager().availableTones();
    ASSERT_TRUE(tones);
    ASSERT_TRUE(tones->contains("news"));
    for (auto const& [name, tone] : *tones) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(tone->fontName);
        // Asking for the font by name at a real size shows that the named face can be found, and
        // not just that the tone has a name.
        EXPECT_TRUE(text::Font::named(*tone->fontName, tone->textSize42mm()));
        EXPECT_GT(tone->textSize38mm(), 0);
        // The larger watch must get larger text; equal sizes fail as well.
        EXPECT_GT(tone->textSize42mm(), tone->textSize38mm());
    }
    // Each tone the demo's Watch feed names, in lower case, is a tone of its own.
    for (auto name : { "news", "features", "opinion" })
        EXPECT_TRUE(tones->contains(name)) << name;
}
