/*
 * Checks how the section front header arranges its nameplate, title label and two rules for
 * different feeds, styles and editions. Each test gets a view from the fixture's helper, which
 * sets the frame and the section and forces a layout pass, and then reads frames, hidden flags,
 * fonts and colours off the subviews. The edition is set through HVQDefaults and not on the view,
 * so a test that depends on it sets it before building the header. A view that changes later, by a
 * notification or a new section, has to be laid out again before its subviews are read.
 */
#include "FrontsTestSupport.h"

#include "fronts/HVQiPadSectionFrontHeaderView.h"

#include "foundation/ColorAdditions.h"
#include "model/HVQPackage.h"

#include "platform/core/Make.h"
#include "platform/ui/Screen.h"

using fronts_test::FrontsTest;
using fronts_test::sectionNamed;

namespace {

class SectionHeaderViewTest : public FrontsTest {
protected:
    // The frame and section are in place before the layout pass, so the subviews can be read as
    // soon as this returns. The expected frames in the tests assume the default width of 1024 and
    // the fixed height of 85.
    std::shared_ptr<HVQiPadSectionFrontHeaderView> header(std::shared_ptr<HVQSection> section, double width = 1024)
    {
        auto view = core::make<HVQiPadSectionFrontHeaderView>();
        view->setFrame({ 0, 0, width, 85 });
        view->setSection(std::move(section));
        view->layoutIfNeeded();
        return view;
    }
};

}

TEST_F(SectionHeaderViewTest, NameplatesFollowTheSectionAndTheEdition)
{
    struct Case {
        std::string feedName;
        std::uint64_t edition;
        // The frames are centred across the 1024-point header: 338 + 348 / 2 and 383 + 258 / 2
        // both give 512. The video nameplate has an odd width, so its whole-point origin puts its
        // middle at 420 + 183 / 2 = 511.5.
        gfx::Rect frame;
        bool topRuleHidden;
    };
    for (auto const& c : {
             Case { std::string(HVQTopNewsFeedName), HVQDefaults::EditionInternational, { 338, 26, 348, 33 }, false },
             Case { std::string(HVQTopNewsFeedName), HVQDefaults::EditionUS, { 383, 23, 258, 38 }, false },
             Case { std::string(HVQMagazineFeedName), HVQDefaults::EditionUS, { 366, 22, 292, 38 }, true },
             Case { std::string(HVQVideoSectionFeedName), HVQDefaults::EditionUS, { 420, 31, 183, 19 }, false },
         }) {
        // The first two cases share a feed name and differ in edition alone, so the edition must
        // be current before the helper lays the view out.
        HVQDefaults::setCurrentEdition(c.edition);
        auto view = header(sectionNamed(c.feedName, "Top"));
        EXPECT_TRUE(view->shouldShowNameplate()) << c.feedName;
        EXPECT_FALSE(view->nameplateImageView()->isHidden());
        EXPECT_TRUE(view->sectionLabel()->isHidden());
        EXPECT_TRUE(view->nameplateImageView()->image()) << c.feedName;
        EXPECT_EQ(view->nameplateImageView()->frame(), c.frame) << c.feedName;
        EXPECT_EQ(view->topLineView()->isHidden(), c.topRuleHidden) << c.feedName;
    }
}

TEST_F(SectionHeaderViewTest, AnEditionChangeRelaysOutTheTopNewsNameplate)
{
    HVQDefaults::setCurrentEdition(HVQDefaults::EditionInternational);
    auto view = header(sectionNamed(std::string(HVQTopNewsFeedName)));
    EXPECT_EQ(view->nameplateImageView()->frame().size, (gfx::Size { 348, 33 }));
    HVQDefaults::setCurrentEdition(HVQDefaults::EditionUS);
    core::NotificationCenter::defaultCenter().post(HVQEditionSelectedNotification);
    // The notification only marks the view as needing layout. The new frame can be read after the
    // next layout pass, which finds the edition already changed.
    EXPECT_TRUE(view->needsLayout());
    view->layoutIfNeeded();
    EXPECT_EQ(view->nameplateImageView()->frame(), (gfx::Rect { 383, 23, 258, 38 }));
}

TEST_F(SectionHeaderViewTest, TitlesAndRulesOfOtherSections)
{
    struct Case {
        std::string style;
        std::string font;
        double size;
        // The label runs from this offset down to the header's bottom edge, so 10 gives a height
        // of 75 and 9 gives 76.
        double labelTop;
    };
    for (auto const& c : { Case { "HVQMagazineStyle", "HVQTessaly-Text", 28, 10 },
             Case { "HVQFeaturesStyle", "HVQTessaly-Text", 28, 10 }, Case { "", "HVQQuelmont-Medium", 30.8, 9 },
             Case { "HVQNewsStyle", "HVQQuelmont-Medium", 30.8, 9 } }) {
        auto section = sectionNamed("world", "World");
        section->setSectionStyleString(c.style);
        auto view = header(section);
        auto font = view->sectionLabel()->font();
        ASSERT_TRUE(font) << c.style;
        EXPECT_EQ(font->fontName(), c.font) << c.style;
        // 30.8 has no exact binary form, so the size is compared within a tolerance.
        EXPECT_NEAR(font->pointSize(), c.size, 1e-5) << c.style;
        EXPECT_EQ(view->sectionLabel()->frame(), (gfx::Rect { 0, c.labelTop, 1024, 85 - c.labelTop })) << c.style;
        EXPECT_FALSE(view->sectionLabel()->isHidden());
        EXPECT_EQ(view->bottomLineView()->backgroundColor(), hvqcolor::gray204Color());
    }
    auto magazine = sectionNamed(std::string(HVQMagazineFeedName));
    EXPECT_EQ(header(magazine)->bottomLineView()->backgroundColor(), hvqcolor::gray51Color());
    auto cover = std::make_shared<HVQPackage>();
    cover->setType(int(HVQPackageType::CoverImage));
    magazine->setPackage(cover);
    // The same section gets another rule colour once its package is a cover image. A new header is
    // built for each check, so no colour can linger from the previous one.
    EXPECT_EQ(header(magazine)->bottomLineView()->backgroundColor(), gfx::Color::rgba(0.8, 0.8, 0.8, 0.3));
}

TEST_F(SectionHeaderViewTest, ReusedForTopNewsKeepsTheOldTitleHidden)
{
    auto view = header(sectionNamed("world", "World"));
    view->setSection(sectionNamed(std::string(HVQTopNewsFeedName), "Top Stories"));
    view->layoutIfNeeded();
    // The label keeps its stale text because the new title is not written to it. Only the hidden
    // flag keeps "World" off the screen.
    EXPECT_EQ(view->sectionLabel()->text(), "World");
    EXPECT_TRUE(view->sectionLabel()->isHidden());
}

TEST_F(SectionHeaderViewTest, RulesAreOneDevicePixel)
{
    auto view = header(sectionNamed("world"));
    // At a scale of 2 this is 0.5: the top rule then sits at -0.5, just above the header's bounds,
    // and the bottom rule at 84.5, just inside them.
    double p = 1 / ui::Screen::main().scale();
    EXPECT_EQ(view->topLineView()->frame(), (gfx::Rect { 0, -p, 1024, p }));
    EXPECT_EQ(view->bottomLineView()->frame(), (gfx::Rect { 0, 85 - p, 1024, p }));
}
