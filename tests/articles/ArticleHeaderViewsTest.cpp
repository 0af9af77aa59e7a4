/*
 * Checks the geometry and text of the views and strings that head an article: the author photo
 * column, blockquote rule, swipe reminder, pager title band, kicker and date line. The view tests
 * that measure anything give a view a fixed frame, call layoutSubviews() directly without a
 * window, and compare the frames with sums of the expected gaps. They keep a Harness alive for the
 * whole test body. The string tests read fonts and other attributes back at chosen indexes, mostly
 * through fontNameAt.
 */
#include "ArticleTestSupport.h"

#include "articles/HVQArticle+AttributedStrings.h"
#include "articles/HVQAuthorImageView.h"
#include "articles/HVQBlockquoteRuleView.h"
#include "articles/HVQSwipeReminderView.h"
#include "articles/HVQiPadArticleHeaderView.h"
#include "foundation/DeviceAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Clock.h"
#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/testing/Harness.h"

#include <type_traits>

namespace {

using ArticleHeaderViewsTest = ArticleTextTest;

// Gives an empty string when the attribute is absent or holds no font, so a missing font fails as
// a name mismatch instead of a null dereference. Callers that pass length() - 1 need a string that
// is not empty.
std::string fontNameAt(text::AttributedString const& string, std::size_t index)
{
    auto const* value = string.attribute(text::attr::Font, index);
    return value && value->font() ? value->font()->fontName() : std::string();
}

TEST_F(ArticleHeaderViewsTest, AuthorViewWithoutBylineIsPhotoGapHairlineAndMargin)
{
    ui::testing::Harness harness;
    auto author = core::make<HVQAuthorImageView>(gfx::Rect { 0, 0, 108, 200 });
    auto& view = *author;
    auto const size = view.sizeThatFits({ 108, 1000 });
    EXPECT_DOUBLE_EQ(size.width, 108);
    // Photo, gap, hairline and bottom margin. With a hairline of 0.5 the sum is 118.5.
    EXPECT_DOUBLE_EQ(size.height, 90 + 8 + pixelHeight() + 20);
    view.layoutSubviews();
    // Without a byline the label collapses to an empty rect and takes its gap with it, so the
    // hairline moves up to 90 + 8 = 98.
    EXPECT_EQ(view.bylineLabel()->frame(), gfx::Rect {});
    EXPECT_EQ(view.separator()->frame(), (gfx::Rect { 0, 98, 90, pixelHeight() }));
    EXPECT_EQ(view.imageView()->frame(), (gfx::Rect { 0, 0, 90, 90 }));
}

TEST_F(ArticleHeaderViewsTest, AuthorViewBylineSitsUnderThePhotoAndPushesTheHairline)
{
    ui::testing::Harness harness;
    auto author = core::make<HVQAuthorImageView>(gfx::Rect { 0, 0, 108, 300 });
    auto& view = *author;
    view.setBylineString("By A Columnist Of Some Length");
    view.layoutSubviews();
    auto const label = view.bylineLabel()->frame();
    EXPECT_DOUBLE_EQ(label.origin.y, 98);
    EXPECT_DOUBLE_EQ(label.size.width, 90);
    EXPECT_GT(label.size.height, 14); // wraps to more than one line at 90 points
    // The label starts at 98, where the hairline would otherwise be. A label 30 high ends at 128
    // and puts the hairline at 136.
    EXPECT_DOUBLE_EQ(view.separator()->frame().origin.y, label.maxY() + 8);
    // An empty proposed size still gives the full height, so the result follows the view's content
    // and not the space offered.
    EXPECT_DOUBLE_EQ(view.sizeThatFits({}).height, view.separator()->frame().maxY() + 20);
}

TEST_F(ArticleHeaderViewsTest, ColumnistKickerFitsWordByWord)
{
    ui::testing::Harness harness;
    EXPECT_TRUE(HVQAuthorImageView::columnistKickerFits(""));
    // Length alone does not matter, because the text can break between words. Only a single word
    // wider than the column, as in the next case, cannot be made to fit.
    EXPECT_TRUE(HVQAuthorImageView::columnistKickerFits("On the city and its many small winding streets"));
    EXPECT_FALSE(HVQAuthorImageView::columnistKickerFits("Counterrevolutionaries"));
}

TEST_F(ArticleHeaderViewsTest, AuthorPhotoThatIsNotOpaqueClearsTheBackground)
{
    ui::testing::Harness harness;
    auto author = core::make<HVQAuthorImageView>();
    auto& view = *author;
    ASSERT_TRUE(view.imageView()->backgroundColor());
    // Half alpha makes the image translucent; a background colour left behind it would show
    // through the photo.
    std::shared_ptr<gfx::Image const> image = gfx::Image::filled({ 10, 10 }, gfx::Color { 1, 0, 0, 0.5 });
    view.setupImageForImageView(image);
    EXPECT_EQ(view.imageView()->image(), image);
    EXPECT_EQ(view.imageView()->backgroundColor(), gfx::Color::clear());
}

TEST_F(ArticleHeaderViewsTest, BlockquoteRuleIsMadeOnlyFromItsRange)
{
    // Checked at compile time: adding a default or frame constructor stops the build, so no rule
    // view can exist without the range it marks. Its frame stays empty until something places it
    // beside the text.
    static_assert(!std::is_default_constructible_v<HVQBlockquoteRuleView>);
    static_assert(!std::is_constructible_v<HVQBlockquoteRuleView, gfx::Rect>);
    HVQBlockquoteRuleView rule({ 12, 40 });
    EXPECT_EQ(rule.range(), (core::Range { 12, 40 }));
    EXPECT_EQ(rule.frame(), gfx::Rect {});
}

TEST_F(ArticleHeaderViewsTest, SwipeReminderCentresTheTextBetweenItsArrows)
{
    ui::testing::Harness harness;
    auto reminder = core::make<HVQSwipeReminderView>(gfx::Rect { 0, 0, 768, 30 });
    auto& view = *reminder;
    view.textLabel()->setText("SWIPE ARTICLE TO ARTICLE");
    view.layoutSubviews();
    auto const label = view.textLabel()->frame();
    EXPECT_NEAR(label.midX(), 384, 0.01);
    EXPECT_NEAR(label.midY(), 15 - 0.5, 0.01);
    auto const left = view.leftArrowImageView()->frame();
    auto const right = view.rightArrowImageView()->frame();
    EXPECT_DOUBLE_EQ(left.maxX(), label.minX() - 10);
    EXPECT_DOUBLE_EQ(right.minX(), label.maxX() + 10);
    // The flag moves the text down by 3.5, from a centre of 14.5 to 18 in this 30-point view. It
    // takes effect at the next layout.
    view.setNeedsToAdjustVerticalAlignment(true);
    view.layoutSubviews();
    EXPECT_NEAR(view.textLabel()->frame().midY(), 15 - 0.5 + 3.5, 0.01);
}

TEST_F(ArticleHeaderViewsTest, KickerStringUsesTheStylesFace)
{
    // Empty text gives no string at all, so callers must test the result before using it.
    EXPECT_FALSE(kickerAttributedStringForPadAtFontSize(13, 0, ""));
    auto news = kickerAttributedStringForPadAtFontSize(13, 0, "WORLD");
    ASSERT_TRUE(news);
    EXPECT_EQ(fontNameAt(*news, 0), "HVQQuelmont-Medium");
    EXPECT_EQ(news->attribute(text::attr::Kern, 0), nullptr);
    auto magazine = kickerAttributedStringForPadAtFontSize(13, 1, "STYLE");
    ASSERT_TRUE(magazine);
    // Index 4 is the last letter of STYLE, so the magazine face is seen to reach the end of the
    // text. Style 1 also adds kerning, which style 0 leaves out entirely.
    EXPECT_EQ(fontNameAt(*magazine, 4), "HVQMagSansWEB-Bold");
    ASSERT_NE(magazine->attribute(text::attr::Kern, 0), nullptr);
    EXPECT_DOUBLE_EQ(*magazine->attribute(text::attr::Kern, 0)->number(), 0.75);
}

TEST_F(ArticleHeaderViewsTest, BylineAndDateLine)
{
    ui::testing::Harness harness;
    HVQArticle article;
    article.setByline("By Ann Writer");
    article.setLastUpdated(core::Clock::now().addingTimeInterval(-2 * 3600));
    // The expected text is built from the article's own display string, so the test does not
    // depend on how a two-hour-old time is worded.
    auto const updated = core::uppercased(article.lastUpdatedDisplayString());
    ASSERT_FALSE(updated.empty());

    struct Case {
        bool withByline;
        std::string byline;
        std::string expected;
        std::string firstFont;
    };
    // The byline comes first in bold, two spaces before the date. An empty byline must leave
    // neither the spaces nor the bold face, even when one is asked for.
    Case const cases[] = {
        { false, "By Ann Writer", "LAST UPDATED: " + updated, "HVQQuelmontSH-Regular" },
        { true, "By Ann Writer", "By Ann Writer  LAST UPDATED: " + updated, "HVQQuelmontSH-Bold" },
        { true, "", "LAST UPDATED: " + updated, "HVQQuelmontSH-Regular" },
    };
    for (auto const& c : cases) {
        article.setByline(c.byline);
        auto line = dateAttributedStringForPadAtFontSize(article, 11, c.withByline, 0);
        EXPECT_EQ(line.utf8(), c.expected);
        EXPECT_EQ(fontNameAt(line, 0), c.firstFont);
        EXPECT_EQ(fontNameAt(line, line.length() - 1), "HVQQuelmontSH-Regular");
    }

    // No date text: the byline alone, even when none was wanted.
    HVQArticle undated;
    undated.setByline("By Ann Writer");
    auto line = dateAttributedStringForPadAtFontSize(undated, 11, false, 0);
    EXPECT_EQ(line.utf8(), "By Ann Writer");
    EXPECT_EQ(fontNameAt(line, 0), "HVQQuelmontSH-Bold");
    auto const* paragraph = line.attribute(text::attr::ParagraphStyle, 0);
    ASSERT_TRUE(paragraph && paragraph->paragraphStyle());
    EXPECT_DOUBLE_EQ(paragraph->paragraphStyle()->lineSpacing(), 3);
}

}

namespace {

TEST_F(ArticleHeaderViewsTest, PagerTitleBandCentresOnTheBarsCentre)
{
    ui::testing::Harness harness;
    auto header = core::make<HVQiPadArticleHeaderView>(gfx::Rect { 0, 0, 400, 44 });
    auto world = std::make_shared<HVQSection>();
    world->setUniqueFeedName("world");
    world->setTitle("World");
    header->setSection(world);
    // Unset, the band's own centre.
    header->layoutSubviews();
    EXPECT_EQ(header->sectionLabel()->frame(), (gfx::Rect { 0, 0, 400, 44 }));
    header->setLayoutCenterX(180); // 20 points left of the band's centre
    header->layoutSubviews();
    auto const label = header->sectionLabel()->frame();
    EXPECT_FALSE(header->sectionLabel()->isHidden());
    // As wide as the nearer side leaves room for, so never past the band.
    EXPECT_DOUBLE_EQ(label.size.width, 360);
    EXPECT_DOUBLE_EQ(label.midX(), 180);
    EXPECT_EQ(header->articleHeaderLabel()->frame(), label);
    EXPECT_DOUBLE_EQ(header->articleHeaderLabel()->alpha(), 0);
    EXPECT_NEAR(header->sectionLabel()->font()->pointSize(), 22 * 1.1, 1e-5); // the news face at 1.1 x 22

    auto magazine = std::make_shared<HVQSection>();
    magazine->setUniqueFeedName(std::string(HVQMagazineFeedName));
    // The feed name is what swaps the text label for the nameplate. The layout centre set above
    // carries over to the new section.
    header->setSection(magazine);
    header->layoutSubviews();
    auto const nameplate = header->nameplateImageView()->frame();
    EXPECT_FALSE(header->nameplateImageView()->isHidden());
    EXPECT_TRUE(header->sectionLabel()->isHidden());
    EXPECT_DOUBLE_EQ(nameplate.origin.y, 0);
    EXPECT_DOUBLE_EQ(nameplate.midX(), 180);
    EXPECT_EQ(header->nameplateImageView()->contentMode(), ui::ContentMode::Center);
    EXPECT_EQ(header->articleHeaderLabel()->frame(), nameplate);
}

}
