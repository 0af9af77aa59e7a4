// The table row: its static height against its own layout for the demo
// newspaper's articles in every style, the height rules' edge cases, the
// view-models and groups, and a contact sheet of the styles.

#include "lists/HVQSectionFrontArticleItem.h"
#include "lists/HVQSectionFrontGroup.h"
#include "lists/HVQSectionFrontItem.h"
#include "lists/HVQTableViewCell.h"
#include "lists/HVQTextKitLabelHostView.h"

#include "demo/ContentGenerator.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sizes are handed on as they come, zero and negative ones included, because the edge-case test
// below needs them to reach the height rules.
std::shared_ptr<HVQImage> image(double width, double height)
{
    auto i = std::make_shared<HVQImage>();
    i->setUrl("http://127.0.0.1/images/1/square320.jpg");
    i->setWidth(width);
    i->setHeight(height);
    return i;
}

// A value that is not a string becomes an empty text, so the setters in demoItems can be called
// without a check for null.
std::string text(core::Value const& value, std::string_view key)
{
    auto const* s = value[key].asString();
    return s ? std::string(*s) : std::string();
}

// The demo newspaper's articles as row items: texts as served, the square
// thumbnail's pixel size as the picture.
std::vector<std::shared_ptr<HVQSectionFrontItem>> demoItems()
{
    demo::ContentGenerator generator({});
    auto content = generator.generate();
    std::vector<std::shared_ptr<HVQSectionFrontItem>> items;
    // Counts the items kept, not the assets seen: the increment stands after the skip, so n is
    // also the item's index in the result.
    int n = 0;
    for (auto const& [id, asset] : content.assets) {
        std::string type = text(asset, "data_type");
        if (type != "article" && type != "blogpost")
            continue;
        auto item = std::make_shared<HVQSectionFrontItem>();
        item->setTitle(text(asset, "headline"));
        item->setSubtitle(text(asset, "sub_headline"));
        item->setSummary(text(asset, "summary"));
        item->setKickerText(text(asset, "kicker"));
        item->setBylineText(text(asset, "byline"));
        // Every third without a picture, every fifth with a wide one.
        if (n % 3 != 0)
            item->setImage(n % 5 == 0 ? image(600, 400) : image(320, 320));
        // The divisors 3, 5, 7, 4 and 2 mix the features instead of letting them move together.
        // Item 28, for example, has a square picture, a raised margin and a banner but no credit,
        // while item 10 has a wide picture and none of the other three.
        item->setHasIncreasedTopMargin(n % 7 == 0);
        item->setDisplaysBanner(n % 4 == 0);
        item->setCreditText(n % 2 ? "Photo: A. Photographer" : "");
        items.push_back(item);
        ++n;
    }
    return items;
}

// The height comes from the caller and is not measured here, so a test can hold the promised
// height against the one the layout arrives at.
std::shared_ptr<HVQTableViewCell> laidOut(
    HVQSectionFrontItem const& item, std::int64_t style, std::uint64_t group, float width, float height)
{
    auto cell = core::make<HVQTableViewCell>(style, group, 0, "HVQArticleCell");
    cell->configureWithSectionFrontItem(item);
    cell->setFrame({ 0, 0, width, height });
    cell->layoutSubviews();
    return cell;
}

}

TEST(TableViewCellHeight, EqualsTheLaidOutHeightForEveryDemoArticleAndStyle)
{
    ui::testing::Harness harness;
    auto items = demoItems();
    // The sampling below depends on a good number of articles; with too few, some styles would
    // hardly be tried.
    ASSERT_GT(items.size(), 150u);
    std::size_t checked = 0;
    for (std::int64_t style = 1; style <= 17; ++style) {
        for (std::uint64_t group : { 0u, 1u, 2u, 3u, 4u, 5u }) {
            // Style 9, the search results' style, for every article; the
            // others for a spread of them in every group type.
            std::size_t step = style == 9 && group == 0 ? 1 : 23;
            // The start moves with style and group, so the combinations do not all sample the same
            // articles. Style 1 without a group takes 7, 30, 53 and so on, while style 2 in group
            // 3 begins at 17. For style 9 without a group the step is 1, the start is 0 and every
            // article is visited.
            for (std::size_t i = (style * 7 + group) % step; i < items.size(); i += step) {
                auto const& item = *items[i];
                // The step of 23 is odd, so the index changes between odd and even and each
                // sampled series meets both widths.
                float width = i % 2 ? 500 : 320;
                float height = HVQTableViewCell::heightForSectionFrontItem(item, style, group, 0, width);
                auto cell = laidOut(item, style, group, width, height);
                // Exact equality is meant: measuring and laying out have to round in the same way.
                // The assertion ends the test at the first mismatch, so one broken rule does not
                // flood the output.
                ASSERT_EQ(cell->laidOutHeight(), height)
                    << "style " << style << " group " << group << " width " << width << ": " << item.title();
                // Nothing spills past the row, except a summary the row cuts.
                for (auto const& view : cell->contentView().subviews()) {
                    if (!view->isHidden() && view->frame().height() > 0) {
                        // The small allowance absorbs rounding when an origin and a height are
                        // added up.
                        EXPECT_LE(view->frame().maxY(), height + 0.001) << view->className() << " style " << style;
                    }
                }
                ++checked;
            }
        }
    }
    // Guards against loops that pass because they ran too seldom. With 151 items, 101 combinations
    // give at least 6 checks each and style 9 adds 151, at least 757 in all.
    EXPECT_GT(checked, 600u);
}

TEST(TableViewCellHeight, RulesAtTheEdges)
{
    ui::testing::Harness harness;
    HVQSectionFrontItem empty;
    // A row without any content still takes 30 points, and the increased top margin adds 6 to
    // that.
    EXPECT_EQ(HVQTableViewCell::heightForSectionFrontItem(empty, 1, 320), 30);
    HVQSectionFrontItem raised;
    raised.setHasIncreasedTopMargin(true);
    EXPECT_EQ(HVQTableViewCell::heightForSectionFrontItem(raised, 1, 320), 36);

    // A short headline beside the tablet's 100-point search thumbnail.
    HVQSectionFrontItem search;
    search.setTitle("Short");
    search.setImage(image(200, 200));
    // The one-line title is too short to set the height, so the thumbnail has to: 19 above it, 100
    // for the picture and 6 below make at least 125.
    EXPECT_GE(HVQTableViewCell::heightForSectionFrontItem(search, 9, 500), 19 + 100 + 6);
    // Style 8 is never raised to a thumbnail.
    EXPECT_LT(HVQTableViewCell::heightForSectionFrontItem(search, 8, 500), 100);

    // A cover image 600 x 400 at 320 points: ceil(320 / 1.5) + 16, from a top of 0.
    HVQSectionFrontItem cover;
    cover.setImage(image(600, 400));
    // 600 / 400 is 1.5 and 320 / 1.5 is 213.3, rounded up to 214; with 16 more that makes 230. The
    // row adds 12 beneath the region, 242 in all.
    EXPECT_EQ(HVQTableViewCell::spanImageViewRegionHeightForImageSize({ 600, 400 }, "", 320, 7, 0, 0, false), 230);
    EXPECT_EQ(HVQTableViewCell::heightForSectionFrontItem(cover, 7, 320), 230 + 12);

    // A picture without a usable size takes no room and divides by nothing.
    struct Case {
        double width, height;
    } const sizes[] { { 0, 0 }, { 600, 0 }, { 0, 400 }, { -5, 400 }, { 600, -1 } };
    for (auto const& s : sizes) {
        HVQSectionFrontItem broken;
        broken.setImage(image(s.width, s.height));
        // A credit text is passed along on purpose: without a usable picture it must not open a
        // region of its own.
        EXPECT_EQ(HVQTableViewCell::spanImageViewRegionHeightForImageSize(
                      { s.width, s.height }, "credit", 320, 7, 0, 0, false),
            0);
        float height = HVQTableViewCell::heightForSectionFrontItem(broken, 7, 320);
        // Dividing by a zero side would yield infinity or NaN, and such a height would spoil every
        // position worked out from it. The layout must then reach the same finite height as the
        // measurement.
        EXPECT_TRUE(std::isfinite(height));
        EXPECT_EQ(laidOut(broken, 7, 0, 320, height)->laidOutHeight(), height) << s.width << "x" << s.height;
    }

    // A kicker of any length takes at most two lines.
    HVQSectionFrontItem kicker;
    kicker.setKickerText(std::string(2000, 'k') + " kicker");
    HVQSectionFrontItem shortKicker;
    shortKicker.setKickerText("kicker kicker");
    // A forced line break gives the height of exactly two lines, which serves as the limit for a
    // kicker that would otherwise run to a great many.
    float two = HVQTableViewCell::kickerLabelHeight("kicker\nkicker", 320, 1, 0, 0, 0);
    EXPECT_LE(HVQTableViewCell::kickerLabelHeight(*kicker.kickerText(), 100, 1, 0, 0, 0), two);

    // The bullet of a briefing summary starts it 3 lower; elsewhere 4.
    EXPECT_EQ(HVQTableViewCell::summaryLabelTopMarginOffsetForCellStyle(1, 3, 0, true), 3);
    EXPECT_EQ(HVQTableViewCell::summaryLabelTopMarginOffsetForCellStyle(1, 1, 0, true), 4);
    // Style 9 gets no footer even when both a timestamp and a summary are at hand.
    EXPECT_FALSE(HVQTableViewCell::shouldShowFooterViewForAssetWithTimestamp("now", "summary", 9, 0, 0, false));
}

// Top news takes a tall picture across the row; other sections only a wide one.
TEST(TableViewCellRules, ALargerTopImageNeedsFourToThreeOrInTopNewsThreeToFive)
{
    HVQSection topNews, international, business;
    topNews.setUniqueFeedName(std::string(HVQTopNewsFeedName));
    international.setUniqueFeedName(std::string(HVQInternationalTopNewsFeedName));
    business.setUniqueFeedName("business");
    struct Case {
        gfx::Size size;
        // The section may be null, and then the rule for ordinary sections applies: a square
        // picture is refused.
        HVQSection const* section;
        // Several sizes sit right at a limit. 1333 / 1000 is 1.333, just short of 4 / 3, and 599 /
        // 1000 is 0.599, just short of 0.6. A size with a zero side is refused even in top news,
        // as it has no usable ratio.
        bool larger;
    } const cases[] {
        { { 4, 3 }, &business, true }, // exactly 4/3: at least
        { { 1333, 1000 }, &business, false },
        { { 1600, 900 }, &business, true },
        { { 600, 600 }, &business, false },
        { { 600, 600 }, nullptr, false },
        { { 600, 600 }, &topNews, true },
        { { 3, 5 }, &topNews, true }, // exactly 0.6
        { { 599, 1000 }, &topNews, false },
        { { 600, 1000 }, &international, true },
        { { 600, 0 }, &topNews, false },
        { { 0, 0 }, &business, false },
        { { 0, 400 }, &topNews, false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(HVQTableViewCell::shouldDisplayLargerTopImageForSize(c.size, c.section), c.larger)
            << c.size.width << "x" << c.size.height << " in " << (c.section ? c.section->uniqueFeedName() : "none");
}

TEST(TableViewCellHeight, AnInteractiveKickerIsMeasuredBesideItsBadgeAndMagazineGapsCount)
{
    ui::testing::Harness harness;
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://127.0.0.1/interactive");
    article->setHeadline("A headline");
    // Just too long for one line once the badge takes its room.
    std::string kicker = "INTERACTIVE GRAPHIC OF THE ELECTION RESULTS BY COUNTY AND BY STATE";
    article->setKicker(kicker);
    article->setIsInteractive(true);
    HVQSectionFrontArticleItem item(article);
    for (std::uint64_t sectionStyle : { 0u, 1u }) {
        // Several widths, so that the kicker is tried with different amounts of room beside the
        // badge. If one side measured over the full width and the other over the narrower one, the
        // line counts could differ and the heights with them.
        for (float width : { 240.0f, 260.0f, 300.0f, 340.0f }) {
            float height = HVQTableViewCell::heightForSectionFrontItem(item, 1, 0, 0, width, sectionStyle);
            auto cell = core::make<HVQTableViewCell>(1, 0, 0, "HVQArticleCell");
            // The static function gets the section style as an argument, but the cell has to be
            // told separately. It is set before configuring, so that the texts are built with it;
            // otherwise the two heights would belong to different styles.
            cell->setSectionStyle(sectionStyle);
            cell->configureWithSectionFrontItem(item);
            cell->setFrame({ 0, 0, width, height });
            cell->layoutSubviews();
            EXPECT_EQ(cell->laidOutHeight(), height) << width << " section style " << sectionStyle;
            // The kicker starts at the left margin of 18 plus the room kept for the badge.
            EXPECT_EQ(cell->kickerLabel()->frame().origin.x, 18 + HVQTableViewCell::interactiveBadgeOffset());
        }
    }
}

TEST(SectionFrontItems, VideoSquarePictureAndCachedHeight)
{
    ui::testing::Harness harness;
    auto video = std::make_shared<HVQNewsVideo>();
    video->setGeometry(1);
    auto shared = image(300, 200);
    video->setPromotionalMediaSquareThumbnail(shared);
    HVQSectionFrontVideoItem item(video);
    // The 300 x 200 thumbnail counts as a 300 square, with its width as the side. The item keeps
    // this size to itself: the image object may be in use elsewhere and must still say 200.
    EXPECT_EQ(item.imageSize().width, 300);
    EXPECT_EQ(item.imageSize().height, 300);
    EXPECT_EQ(shared->height(), 200) << "the shared image keeps the size the feed gave";
    item.setDisplaysLargerTopImage(true);
    // The kicker depends on the flag at the moment of asking, so it comes back as soon as the
    // larger picture is switched off.
    EXPECT_FALSE(item.kickerText());
    item.setDisplaysLargerTopImage(false);
    EXPECT_TRUE(item.kickerText());

    HVQSectionFrontItem plain;
    plain.setTitle("A headline that wraps onto a second line at a narrow width, surely");
    // -1 marks a height that has not been measured yet, as 0 could be mistaken for a real one.
    EXPECT_EQ(plain.cellHeight(), -1);
    float first = plain.cellHeightForStyle(1, 320);
    // The cache ignores the width: asked at 900, the item still returns the height for 320.
    // Whoever changes the width has to call uncacheCellHeight first, after which the title needs
    // fewer lines and the row gets lower.
    EXPECT_EQ(plain.cellHeightForStyle(1, 900), first);
    plain.uncacheCellHeight();
    EXPECT_LT(plain.cellHeightForStyle(1, 900), first);

    plain.setKickerText("mixed Case");
    EXPECT_EQ(plain.kickerText(), "MIXED CASE");
}

TEST(SectionFrontItems, ArticleItemThumbnailsBylinesAndGroups)
{
    ui::testing::Harness harness;
    struct Case {
        double width, height;
        // A thumbnail of 100 x 100 is refused, while one longer side of 200 is enough, whichever
        // side it is.
        bool valid;
    } const thumbnails[] { { 100, 100, false }, { 200, 100, true }, { 100, 200, true } };
    for (auto const& c : thumbnails) {
        auto article = std::make_shared<HVQArticle>();
        article->setPromotionalMediaSquareThumbnail(image(c.width, c.height));
        EXPECT_EQ(HVQSectionFrontArticleItem(article).thumbnailIsValidForCellStyle(1), c.valid)
            << c.width << "x" << c.height;
    }

    auto contributor = std::make_shared<HVQArticle>();
    contributor->setKicker("op-ed contributor");
    contributor->setByline("By A Writer");
    HVQSectionFrontArticleItem item(contributor);
    EXPECT_FALSE(item.showBylineText());
    // A contributor's byline needs permission as well as the kicker. The columnist kicker, set on
    // the article after the item was built, withdraws it again, so the item must consult the
    // article on each call.
    item.setCanShowBylineText(true);
    EXPECT_TRUE(item.showBylineText());
    contributor->setColumnistKicker("Columnist");
    EXPECT_FALSE(item.showBylineText());

    HVQSectionFrontGroup::Items items { std::make_shared<HVQSectionFrontItem>() };
    HVQSectionFrontGroup group(5, items);
    // The group holds its own copy of the list, so an item added afterwards must not appear in it.
    items.push_back(std::make_shared<HVQSectionFrontItem>());
    EXPECT_EQ(group.sectionFrontItems().size(), 1u);
    EXPECT_EQ(group.title(), "On my iPad");
    EXPECT_EQ(HVQSectionFrontGroup(4, items).title(), "On the Blogs");
    EXPECT_EQ(HVQSectionFrontGroup(6, items).title(), "On " + HVQSectionFrontGroup::websiteName());
    // A group type without a known title gives an empty optional, which callers have to allow for.
    EXPECT_FALSE(HVQSectionFrontGroup(7, items).title());
}

TEST(TableViewCellContactSheet, EveryStyleInAndOutOfGroups)
{
    ui::testing::Harness harness;
    harness.window().setBackgroundColor(gfx::Color::white(0.85));
    auto items = demoItems();
    // Columns: styles; rows: no group, then the "NEWS" group.
    double const width = 250, gap = 4;
    std::int64_t const styles[] { 1, 2, 3, 5, 6, 7, 9, 13, 15, 16 };
    double x = gap;
    int column = 0;
    for (auto style : styles) {
        double y = gap;
        for (std::uint64_t group : { 0u, 1u }) {
            for (int k = 0; k < 2; ++k) {
                // Each column draws on four articles of its own: the first uses 1 and 3 without a
                // group and 2 and 4 in group 1, the second 5 to 8. The last column reaches index
                // 40, so the demo content must supply at least 41 items.
                auto const& item = *items[std::size_t(column * 4 + k * 2 + 1 + group)];
                float height = HVQTableViewCell::heightForSectionFrontItem(item, style, group, 0, float(width));
                // This leaves only the inner loop. The next group still gets its turn in the space
                // that remains, since y has not moved.
                if (y + height > 768)
                    break;
                auto cell = laidOut(item, style, group, float(width), height);
                // The date and the picture are filled in after measuring, so they have no part in
                // the row's height.
                if (auto* date = cell->publishedDateLabel())
                    date->setText("Mar 5, 2016 \u2013 By A Reporter");
                if (auto* picture = cell->primaryImageView())
                    picture->setImage(gfx::Image::filled({ 64, 64 }, gfx::Color::rgba255(90, 130, 170)));
                cell->setFrame({ x, y, width, height });
                harness.window().addSubview(cell);
                y += height + gap;
            }
        }
        x += width + gap;
        ++column;
        // Ten styles make two full sheets and a rest of two columns, which the call after the loop
        // writes as the third. The window is emptied and x set back, or the next columns would
        // land outside the sheet.
        if (column % 4 == 0) {
            ASSERT_TRUE(harness.writePNG("row-styles-" + std::to_string(column / 4)));
            auto shown = harness.window().subviews();
            for (auto const& view : shown)
                view->removeFromSuperview();
            x = gap;
        }
    }
    ASSERT_TRUE(harness.writePNG("row-styles-3"));
}
