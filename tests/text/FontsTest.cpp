/*
 * Checks that the brand fonts load from the resources folder and that names and sizes follow the
 * section style, the reader's scale, the system text size and the device. SetUp fixes the scale at
 * 1 with the system size off, so tests start from a body size of 17 and change one setting at a
 * time. The last test swaps the bundle for a folder of its own to try the loader on good, broken
 * and missing files.
 */
#include "config/HVQDefaults.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/text/FontRegistry.h"
#include "support/TempContainer.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQFontAdditions.h"
#include "text/HVQFontLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class FontsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::UserDefaults::resetForTesting();
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        text::FontRegistry::resetForTesting();
        HVQDefaults::loadDefaults();
        HVQDefaults::setUseSystemFontSize(false);
        HVQDefaults::setUserFontSizeScale(1);
    }
    // Passing nullopt twice drops the device override that one of the tests sets; left in place,
    // it would change sizes and faces in later tests.
    void TearDown() override
    {
        setTextDeviceForTesting(std::nullopt, std::nullopt);
        text::FontRegistry::resetForTesting();
        core::Bundle::resetForTesting();
    }
    // A null font ends only this helper, before the font is used; the calling test goes on to its
    // next check. gtest's ASSERT macros need a function that returns void.
    static void expectFont(std::shared_ptr<text::Font> const& font, std::string const& name, double size)
    {
        ASSERT_TRUE(font) << name;
        EXPECT_EQ(font->fontName(), name);
        EXPECT_DOUBLE_EQ(font->pointSize(), size) << name;
    }
    hvq::testing::TempContainer container;
};

TEST_F(FontsTest, EveryBrandFaceIsFoundUnderItsName)
{
    // Pins the number of faces, since the loop would also pass on an empty or shortened list.
    ASSERT_EQ(allBrandFaces().size(), 52u);
    for (auto const& face : allBrandFaces())
        expectFont(face.fontOfSize(12), std::string(face.postScriptName), 12);
}

TEST_F(FontsTest, SizesFollowTheReadersScale)
{
    // At scale 1 the sizes are plain multiples of 17: the headline is 17 * 1.5 = 25.5 and the
    // byline 17 * 0.625 = 10.625.
    expectFont(preferredFontForArticleBody(), "HVQOrvane-Regular", 17);
    expectFont(preferredFontForArticleHeadline(), "HVQQuelmont-Medium", 25.5);
    expectFont(preferredFontForBylineWithSectionStyle(2), "HVQQuelmontSH-Bold", 10.625);
    expectFont(preferredFontForBylineWithSectionStyle(1), "HVQMagSansWEB-Bold", 17 * 0.5625);
    expectFont(preferredFontForArticleSubheadWithSectionStyle(0), "HVQQuelmont-Light", 17 * 1.625);
    expectFont(preferredFontForArticleSubheadWithSectionStyle(1), "HVQMagSlabWEB-Bold", 17 * 1.75);
    expectFont(preferredItalicFontForSummaryWithSectionStyle(1), "HVQMagSansWEB-Medium", 17 * 0.8125);
    expectFont(preferredFontForSectionFrontGroupTitle(), "HVQBrassel-Bold", 12);
    // Style 2 has no font for this headline, so callers must expect null.
    EXPECT_EQ(preferredFontForArticleSEOHeadlineWithSectionStyle(2), nullptr);
    expectFont(preferredFontForArticleSEOHeadlineWithSectionStyle(1), "HVQMagSansWEB-Medium", 17 * 0.875);
    EXPECT_FLOAT_EQ(lineSpacingForUserSelectedFont(), 10);
    EXPECT_FLOAT_EQ(paragraphSpacingForUserSelectedFont(), 21);

    // Below 1 everything shrinks together: 17 * 0.8 = 13.6, 10 * 0.8 = 8 and 21 * 0.8 = 16.8.
    HVQDefaults::setUserFontSizeScale(0.8f);
    EXPECT_FLOAT_EQ(preferredFontSizeForBodyText(), 13.6f);
    EXPECT_FLOAT_EQ(lineSpacingForUserSelectedFont(), 8);
    EXPECT_FLOAT_EQ(paragraphSpacingForUserSelectedFont(), 16.8f);
    // The product is a float on purpose: a double 13.6 would differ from the stored size by more
    // than the comparison allows.
    expectFont(preferredFontForArticleBody(), "HVQOrvane-Regular", 17 * 0.8f);
    HVQDefaults::setUserFontSizeScale(1.2f);
    // Above 1 the spacings stop growing: 10 and 21 remain, not 12 and 25.2.
    EXPECT_FLOAT_EQ(lineSpacingForUserSelectedFont(), 10);
    EXPECT_FLOAT_EQ(paragraphSpacingForUserSelectedFont(), 21);

    // The system's text size takes over, and the spacings stay.
    HVQDefaults::setUserFontSizeScale(0.8f);
    HVQDefaults::setUseSystemFontSize(true);
    text::setPreferredContentSizeCategory(text::ContentSizeCategory::ExtraExtraLarge);
    EXPECT_FLOAT_EQ(preferredFontSizeForBodyText(), 21);
    // The scale is still 0.8, yet the spacing is 10 and not 8: it ignores the reader's scale while
    // the system size is in use.
    EXPECT_FLOAT_EQ(lineSpacingForUserSelectedFont(), 10);
    // Other sizes grow in proportion to the body: 34 * 21 / 17 = 42.
    EXPECT_FLOAT_EQ(preferredFontSizeForStandardSize(34), 42);
}

TEST_F(FontsTest, FacesByStyleAndDevice)
{
    EXPECT_TRUE(sectionStyleIsNewsOrOpinion(0));
    EXPECT_FALSE(sectionStyleIsNewsOrOpinion(3));
    expectFont(headerFontForSectionStyle(2, 20), "HVQQuelmont-Medium", static_cast<float>(1.1 * 20));
    expectFont(headerFontForSectionStyle(3, 20), "HVQTessaly-Text", 20);
    expectFont(headlineFontForSectionStyle(2, 30), "HVQQuelmont-BoldItalic", 30);
    expectFont(articleHeadlineFontWithSectionStyle(1), "HVQMagSlabWEB-Bold", 60);
    expectFont(articleHeadlineFontWithSectionStyle(4), "HVQQuelmont-Medium", 36);
    EXPECT_FLOAT_EQ(sectionFrontCellHeadlineLargeFontSize(), 27);
    EXPECT_FLOAT_EQ(sectionFrontCellNumberFontSize(), 26);
    // From here on the device is overridden. Style 2 loses its italic headline and the large
    // headline grows from 27 to 29, while the number size stays at 26.
    setTextDeviceForTesting(true, true);
    expectFont(headlineFontForSectionStyle(2, 30), "HVQQuelmont-Bold", 30);
    expectFont(preferredFontForArticleSubheadWithSectionStyle(2), "HVQQuelmont-Medium", 17 * 1.375);
    EXPECT_FLOAT_EQ(sectionFrontCellHeadlineLargeFontSize(), 29);
    EXPECT_FLOAT_EQ(sectionFrontCellNumberFontSize(), 26);
    expectFont(helveticaNeueBoldFontOfSize(9), "HelveticaNeue-Bold", 9);
}

TEST_F(FontsTest, LoaderRegistersBundleFilesOnce)
{
    // The folder lies in the temporary container, so it is removed with the fixture.
    auto folder = std::filesystem::path(container.root()) / "bundle";
    std::filesystem::create_directories(folder);
    // Needs this font on the machine: copy_file throws if it is missing, and the test fails.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder / "HVQTest-Face.ttf");
    std::ofstream(folder / "HVQBroken-Face.otf") << "not a font at all";
    core::Bundle::setResourcePathForTesting(folder.string());

    EXPECT_TRUE(HVQFontLoader::loadFontWithName("HVQTest-Face"));
    // The file is found by its file name, but the registry knows the font by the name stored
    // inside it.
    EXPECT_TRUE(text::FontRegistry::shared().isRegistered("DejaVuSans"));
    EXPECT_TRUE(HVQFontLoader::loadFontWithName("HVQTest-Face")); // already registered counts
    EXPECT_FALSE(HVQFontLoader::loadFontWithName("HVQMissing-Face"));
    // A file that exists but holds no font fails like a missing one, and asking for it by size
    // gives null.
    EXPECT_FALSE(HVQFontLoader::loadFontWithName("HVQBroken-Face"));
    EXPECT_EQ(HVQFontLoader::fontWithName("HVQBroken-Face", 12), nullptr);
    EXPECT_EQ(HVQFontLoader::fontWithName("HVQMissing-Face", 12), nullptr);

    // Codes 101 to 104 have a line of their own; 7 stands for a code without one and gets the
    // general line.
    std::vector<std::pair<std::int64_t, std::string>> const reasons = { { 101, "HVQFontError - File Not Found" },
        { 102, "HVQFontError - Insufficient Permissions" }, { 103, "HVQFontError - Unrecognized Format" },
        { 104, "HVQFontError - Invalid Font Data" }, { 7, "HVQFontError - General Error" } };
    for (auto const& [code, line] : reasons)
        EXPECT_EQ(HVQFontLoader::handleFontLoadingError(core::Error("FontManagerErrorDomain", code)), line);
}

}
