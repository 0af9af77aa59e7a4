// The summary and headline style providers of the table rows: faces, sizes,
// colours and spacing by cell style, group, status and flags, and the
// reader's text size.

#include "lists/HVQSectionFrontCellAttributedHeadlineStyleProvider.h"
#include "lists/HVQSectionFrontCellAttributedSummaryStyleProvider.h"
#include "lists/HVQTableViewCell.h"

#include "config/HVQDefaults.h"
#include "foundation/ColorAdditions.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQFontAdditions.h"

#include "platform/ui/Screen.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Summary = HVQSectionFrontCellAttributedSummaryStyleProvider;
using Headline = HVQSectionFrontCellAttributedHeadlineStyleProvider;
using FontMaker = std::function<std::shared_ptr<text::Font const>()>;

// Fonts count as equal when name and point size agree, so two separate objects may pass. The
// assertions guard the dereferences, but they leave only this helper: the calling test goes on to
// its next check.
void expectSameFont(std::shared_ptr<text::Font const> const& actual, std::shared_ptr<text::Font const> const& expected,
    std::string const& what)
{
    ASSERT_TRUE(actual) << what;
    ASSERT_TRUE(expected) << what;
    EXPECT_EQ(actual->fontName(), expected->fontName()) << what;
    EXPECT_FLOAT_EQ(float(actual->pointSize()), float(expected->pointSize())) << what;
}

class StyleProvidersTest : public ::testing::Test {
protected:
    // The text size is a stored setting, and the first test ends with it at 1.2. Without this
    // reset the expected sizes of a later test would depend on the order of the tests.
    void SetUp() override { HVQDefaults::setUserFontSizeScale(1); }
    ui::testing::Harness harness;
};

}

TEST_F(StyleProvidersTest, SummaryFacesColoursAndSpacing)
{
    struct Case {
        std::int32_t cellStyle;
        std::uint32_t group, sectionStyle;
        bool bulleted, largeImage, read;
        // A maker instead of a font: the expected font is created at the moment of the comparison,
        // under the same text size as the provider's.
        FontMaker font;
        gfx::Color color;
        // Alignment 1 occurs once in the table, for group 2 with a large image. The same group
        // without one stays at 0, so it takes both.
        long alignment;
        // Paragraph spacing belongs to bulleted summaries: 10 in group 1, 7 in group 3, and 0 in
        // the rows without bullets.
        float lineSpacing, paragraphSpacing;
    } const cases[] {
        { 9, 0, 0, false, false, false, [] { return preferredFontForSummaryWithSectionStyle(0); },
            hvqcolor::gray102Color(), 0, 4, 0 },
        // Style 3 takes the magazine faces whatever the provider's section style; that one sets the colour.
        { 3, 0, 0, false, false, false, [] { return preferredFontForSummaryWithSectionStyle(1); },
            hvqcolor::gray102Color(), 0, 4, 0 },
        { 3, 0, 1, false, false, false, [] { return preferredFontForSummaryWithSectionStyle(1); },
            hvqcolor::gray51Color(), 0, 4, 0 },
        { 9, 0, 1, false, false, false, [] { return preferredFontForSummaryWithSectionStyle(0); },
            hvqcolor::gray51Color(), 0, 4, 0 },
        { 14, 0, 0, false, false, false, [] { return quelmontShortFontOfSize(16); }, gfx::Color::black(), 0, 3, 0 },
        { 14, 0, 0, false, false, true, [] { return quelmontShortFontOfSize(16); }, hvqcolor::gray165Color(), 0, 3, 0 },
        { 15, 1, 0, true, false, false, [] { return quelmontShortFontOfSize(14.5); }, hvqcolor::gray102Color(), 0, 4,
            10 },
        { 9, 3, 0, true, false, false, [] { return brasselMediumFontOfSize(15); }, hvqcolor::gray102Color(), 0, 0.7f,
            7 },
        { 15, 3, 0, false, false, false, [] { return brasselMediumFontOfSize(15); }, hvqcolor::gray102Color(), 0, 0.7f,
            0 },
        { 9, 2, 0, false, true, false, [] { return preferredFontForSummaryWithSectionStyle(0); },
            hvqcolor::gray102Color(), 1, 4, 0 },
        { 9, 2, 0, false, false, false, [] { return preferredFontForSummaryWithSectionStyle(0); },
            hvqcolor::gray102Color(), 0, 4, 0 },
    };
    int n = 0;
    for (auto const& c : cases) {
        // Numbers the cases from 0 in table order, so a failure message leads back to its row.
        std::string what = "case " + std::to_string(n++);
        Summary provider(c.cellStyle, c.group, c.sectionStyle, c.bulleted, c.largeImage, c.read);
        expectSameFont(provider.font(), c.font(), what);
        EXPECT_EQ(provider.color(), c.color) << what;
        EXPECT_EQ(provider.textAlignment(), c.alignment) << what;
        EXPECT_FLOAT_EQ(provider.lineSpacing(), c.lineSpacing) << what;
        EXPECT_FLOAT_EQ(provider.paragraphSpacing(), c.paragraphSpacing) << what;
    }
    // Group 3 has its own family, and bold and italic must come from it at the same 15 points.
    // This provider is used again below, after the text size has changed.
    Summary briefing(9, 3, 0, false, false, false);
    expectSameFont(briefing.boldFont(), brasselBoldFontOfSize(15), "briefing bold");
    expectSameFont(briefing.italicFont(), brasselMediumItalicFontOfSize(15), "briefing italic");
    Summary story(16, 0, 0, false, false, false);
    expectSameFont(story.boldFont(), quelmontShortBoldFontOfSize(14.5), "story bold");
    expectSameFont(story.italicFont(), quelmontShortItalicFontOfSize(14.5), "story italic");
    // A font style that the provider does not know gives no font at all, not a default one, so
    // callers have to check for null.
    EXPECT_FALSE(story.summaryFontForFontStyle(3));
    EXPECT_FALSE(Summary::preferredFontForSummaryWithFontStyle(-1, 0));

    // Every size follows the reader's text size.
    HVQDefaults::setUserFontSizeScale(1.2f);
    // The provider was built at scale 1 and is asked again at 1.2. It passes only if the size is
    // worked out when the font is requested, not fixed in the constructor.
    expectSameFont(briefing.font(), brasselMediumFontOfSize(preferredFontSizeForStandardSize(15)), "larger text");
    EXPECT_GT(briefing.font()->pointSize(), 15);
}

TEST_F(StyleProvidersTest, HeadlineFacesIndentsAndSpacing)
{
    struct Case {
        std::int32_t cellStyle;
        // Status 3 brings the bold italic face only in styles 15 and 16 here. Style 13 keeps the
        // medium face and style 9 the bold one, even with status 3.
        std::uint32_t group, status;
        bool large;
        FontMaker font;
        // An indent of 2 goes with the italic faces in this table, and 0 with the upright ones.
        // Line spacing is mostly negative, which pulls the lines together; only style 3, and style
        // 9 in group 3, open them up.
        float indent, lineSpacing;
    } const cases[] {
        { 15, 1, 3, false, [] { return quelmontBoldItalicFontOfSize(26); }, 2, -2.8f },
        { 15, 1, 1, false, [] { return quelmontBoldFontOfSize(26); }, 0, -2.8f },
        { 16, 5, 3, false, [] { return quelmontBoldItalicFontOfSize(23); }, 2, -2.8f },
        { 16, 5, 1, false, [] { return quelmontBoldFontOfSize(22); }, 0, -2.8f },
        { 13, 1, 3, false, [] { return quelmontMediumFontOfSize(20); }, 0, -2.8f },
        { 9, 1, 0, false, [] { return quelmontBoldFontOfSize(20); }, 0, -2.8f },
        { 16, 4, 3, false, [] { return quelmontBoldItalicFontOfSize(28); }, 2, -2.8f },
        { 15, 4, 1, false, [] { return quelmontBoldFontOfSize(28); }, 0, -2.8f },
        { 13, 4, 3, false, [] { return quelmontMediumFontOfSize(20); }, 0, -2.8f },
        { 9, 4, 3, false, [] { return quelmontBoldFontOfSize(20); }, 0, -2.8f },
        { 15, 2, 0, false, [] { return quelmontLightFontOfSize(28); }, 0, -2.8f },
        { 13, 2, 0, false, [] { return quelmontMediumFontOfSize(20); }, 0, -2.8f },
        { 9, 2, 0, false, [] { return quelmontLightFontOfSize(24); }, 0, -2.8f },
        { 16, 3, 0, false, [] { return brasselBoldFontOfSize(21); }, 0, -0.8f },
        { 9, 3, 0, false, [] { return brasselBoldFontOfSize(17); }, 0, 0.7f },
        // The package face is an italic one.
        { 6, 0, 0, false, [] { return preferredFontForSectionFrontPackageHeadlineWithSectionStyle(0); }, 2, -2.8f },
        { 3, 0, 0, false, [] { return preferredFontForSectionFrontHeadlineWithSectionStyle(1); }, 0, 3.5f },
        { 9, 0, 0, true, [] { return preferredFontForSectionFrontHeadlineHeroWithSectionStyle(0); }, 0, -2.8f },
        { 9, 0, 0, false, [] { return preferredFontForSectionFrontHeadlineWithSectionStyle(0); }, 0, -2.8f },
    };
    int n = 0;
    for (auto const& c : cases) {
        std::string what = "case " + std::to_string(n++);
        // The last two arguments stay false throughout the table; their effects are checked one by
        // one after the loop.
        Headline provider(c.cellStyle, c.group, c.status, c.large, false, false);
        expectSameFont(provider.headlineFont(), c.font(), what);
        EXPECT_FLOAT_EQ(provider.headIndent(), c.indent) << what;
        EXPECT_FLOAT_EQ(provider.firstLineHeadIndent(), c.indent) << what;
        EXPECT_FLOAT_EQ(provider.lineSpacing(), c.lineSpacing) << what;
        // The paragraph style has to carry the same numbers as the provider's getters, since it is
        // the object that text layout receives.
        auto paragraph = provider.paragraphStyle();
        ASSERT_TRUE(paragraph);
        EXPECT_FLOAT_EQ(float(paragraph->lineSpacing()), c.lineSpacing) << what << ": negative values stay";
        EXPECT_FLOAT_EQ(float(paragraph->headIndent()), c.indent) << what;
    }

    // Colour by read state; features with large media are centred.
    EXPECT_EQ(Headline(9, 0, 0, false, false, false).headlineColor(), gfx::Color::black());
    EXPECT_EQ(Headline(9, 0, 0, false, false, true).headlineColor(), hvqcolor::defaultHeadlineReadColor());
    // Centring needs both group 2 and the fifth argument. The next two lines take away one
    // condition each, and the text goes back to the left.
    EXPECT_EQ(Headline(9, 2, 0, false, true, false).paragraphStyle()->alignment(), text::TextAlignment::Center);
    EXPECT_EQ(Headline(9, 2, 0, false, false, false).paragraphStyle()->alignment(), text::TextAlignment::Left);
    EXPECT_EQ(Headline(9, 1, 0, false, true, false).textAlignment(), 0);
    // The banner has a face of its own: for the same style 9, group 4 and status 3 the headline in
    // the table above is upright bold at 20, while the banner is bold italic at 28.
    expectSameFont(Headline(9, 4, 3, false, false, false).bannerFont(), quelmontBoldItalicFontOfSize(28), "banner");
}

// In group 0, styles 4 and 5 choose their face by how the device is held. In landscape style 4
// takes the package face and style 5 the hero face; in portrait both take the ordinary headline,
// unless the large flag asks style 4 for the hero face.
TEST_F(StyleProvidersTest, UngroupedHeadlinesFollowTheOrientation)
{
    struct Case {
        ui::InterfaceOrientation orientation;
        std::int32_t cellStyle;
        bool large;
        FontMaker font;
    } const cases[] {
        { ui::InterfaceOrientation::LandscapeLeft, 4, false,
            [] { return preferredFontForSectionFrontPackageHeadlineWithSectionStyle(1); } },
        { ui::InterfaceOrientation::Portrait, 4, false,
            [] { return preferredFontForSectionFrontHeadlineWithSectionStyle(1); } },
        { ui::InterfaceOrientation::Portrait, 4, true,
            [] { return preferredFontForSectionFrontHeadlineHeroWithSectionStyle(1); } },
        { ui::InterfaceOrientation::LandscapeRight, 5, false,
            [] { return preferredFontForSectionFrontHeadlineHeroWithSectionStyle(0); } },
        { ui::InterfaceOrientation::Portrait, 5, false,
            [] { return preferredFontForSectionFrontHeadlineWithSectionStyle(0); } },
    };
    int n = 0;
    for (auto const& c : cases) {
        // The orientation is set on the shared screen before either font is made, so the provider
        // and the expected font see the same state.
        ui::Screen::main().setInterfaceOrientation(c.orientation);
        expectSameFont(
            Headline(c.cellStyle, 0, 0, c.large, false, false).headlineFont(), c.font(), "case " + std::to_string(n++));
    }
}

TEST_F(StyleProvidersTest, TheRowsSummaryIsStyledByTheSummaryProvider)
{
    // The text carries its own bullet. The expected values are those of the bulleted case for
    // style 9 and group 3 in the first test, so a paragraph spacing of 7 instead of 0 shows that
    // the summary was styled as bulleted.
    auto styled = HVQTableViewCell::attributedSummary("\u2022 A bulleted point", false, 9, 3, 0, false, 0);
    ASSERT_TRUE(styled);
    // Attributes are read at the first character. They come back as raw pointers that may be null,
    // so each is asserted before use, and styled stays in scope while they are read.
    auto const* font = styled->attribute(text::attr::Font, 0);
    ASSERT_TRUE(font);
    expectSameFont(font->font(), brasselMediumFontOfSize(15), "briefing summary");
    auto const* value = styled->attribute(text::attr::ParagraphStyle, 0);
    ASSERT_TRUE(value);
    auto paragraph = value->paragraphStyle();
    ASSERT_TRUE(paragraph);
    EXPECT_FLOAT_EQ(float(paragraph->lineSpacing()), 0.7f);
    EXPECT_FLOAT_EQ(float(paragraph->paragraphSpacing()), 7);
}
