/*
 * Checks that a multimedia cell draws exactly what it measured, and where its labels fall around
 * the media. An item record is built for a width, the cell's height is measured from that record,
 * and the cell is laid out in a frame of that height. The tests then read the frames back. The
 * same path runs over hand-made items and over the media in the generated demo feeds, and a last
 * test follows an interactive from feed to view.
 */
#include "FrontsTestSupport.h"

#include "fronts/HVQMultimediaSectionFrontItem.h"
#include "fronts/HVQiPadMultimediaSectionFrontCell.h"

#include "demo/ContentGenerator.h"
#include "media/HVQMediaView.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSlideshow.h"
#include "parsing/HVQAssetParser.h"
#include "parsing/HVQParserConfiguration.h"
#include "web/HVQReusableInteractiveView.h"

#include "platform/core/Json.h"
#include "platform/core/Make.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

using Cell = HVQiPadMultimediaSectionFrontCell;
using fronts_test::FrontsTest;

namespace {

std::shared_ptr<HVQImage> imageOf(std::string url, double width = 600, double height = 400)
{
    auto image = std::make_shared<HVQImage>();
    image->setUrl(std::move(url));
    image->setWidth(width);
    image->setHeight(height);
    return image;
}

// The item record as the compositor builds it for a column width.
std::shared_ptr<HVQMultimediaSectionFrontItem> itemFor(std::shared_ptr<HVQMultimedia> const& media, double width,
    std::string headline, std::string kicker, HVQCustomAttributes const* attributes = nullptr)
{
    std::shared_ptr<HVQMultimediaSectionFrontItem> item;
    // A video needs its own record type, which carries the show's title; the kicker text goes in
    // as the channel title. Other media take it as a plain kicker.
    if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(media)) {
        auto videoItem = std::make_shared<HVQMultimediaSectionFrontVideoItem>(video);
        videoItem->setShowTitle(video->show());
        videoItem->setChannelTitle(kicker);
        item = videoItem;
    } else {
        item = std::make_shared<HVQMultimediaSectionFrontItem>(media);
        item->setKicker(kicker);
    }
    item->setHeadlineTitle(std::move(headline));
    // The image height is computed for the width inside the margins, 298 for a cell of 330, while
    // the maximum width below is the full 330. It has to be set before the cell's height is
    // measured from this record.
    item->setImageHeight(Cell::sizeForMultimedia(*media, Cell::widthExcludingMarginForWidth(width), false).height);
    item->setMaximumWidth(width);
    (void)attributes;
    return item;
}

std::shared_ptr<Cell> cellFor(std::shared_ptr<HVQMultimediaSectionFrontItem> const& item,
    std::optional<HVQCustomAttributes> attributes, double width)
{
    auto cell = core::make<Cell>();
    // The height is measured before the cell has any content, from the same item and attributes it
    // receives afterwards. Were they to differ, the measured and drawn heights could not be
    // compared.
    double height = Cell::cellHeightForSectionFrontItem(*item, attributes ? &*attributes : nullptr);
    cell->setFrame({ 0, 0, width, height });
    cell->setMultimedia(item->multimedia());
    cell->setCustomAttributes(attributes);
    cell->setSectionFrontItem(item);
    // Frames are read straight after this returns, so the layout has to be done by then.
    cell->layoutIfNeeded();
    return cell;
}

// The last thing shown ends 20 points above the cell's bottom, as measured.
void expectMeasuredAsDrawn(Cell& cell, std::string const& label)
{
    double bottom = 0;
    // A label that is not shown has an empty frame and must not count. The order in this list does
    // not matter, as the lowest bottom edge is kept.
    for (auto* view : std::initializer_list<ui::View*> { cell.showLabel().get(), cell.bylineLabel().get(),
             cell.kickerLabel().get(), cell.headlineLabel().get(), cell.summaryLabel().get() })
        if (!view->frame().isEmpty())
            bottom = std::max(bottom, view->frame().maxY());
    // The media counts as well, since it is the lowest thing in a cell that shows no text beneath
    // it.
    if (cell.mediaView())
        bottom = std::max(bottom, cell.mediaView()->frame().maxY());
    EXPECT_EQ(bottom + 20, cell.bounds().height()) << label;
    // Texts above their caps are cut at a whole line; the rest show whole.
    for (auto* label : { cell.bylineLabel().get(), cell.summaryLabel().get(), cell.kickerLabel().get() })
        if (!label->frame().isEmpty()) {
            // A height of 1e6 amounts to no limit, so the text reports all it needs at its present
            // width. The 0.01 allows for rounding.
            EXPECT_GE(label->frame().height(), label->sizeThatFits({ label->frame().width(), 1e6 }).height - 0.01)
                << label << " " << label->text();
        }
}

class MultimediaCellTest : public FrontsTest { };

}

TEST_F(MultimediaCellTest, StackingFollowsKickerBylineAndShow)
{
    auto image = imageOf("http://demo/mm/1");
    // With a kicker the headline sits 8 below it.
    auto kicked = cellFor(itemFor(image, 330, "A Headline", "Arts"), std::nullopt, 330);
    // The kicker starts 10 below the media. It is drawn in capitals, so "Arts" reads back as
    // "ARTS".
    EXPECT_EQ(kicked->kickerLabel()->frame().minY(), kicked->mediaView()->frame().maxY() + 10);
    EXPECT_EQ(kicked->headlineLabel()->frame().minY(), kicked->kickerLabel()->frame().maxY() + 8);
    EXPECT_EQ(kicked->kickerLabel()->text(), "ARTS");
    EXPECT_TRUE(kicked->showLabel()->frame().isEmpty());
    EXPECT_EQ(kicked->mediaView()->frame().origin, (gfx::Point { 16, 16 }));
    expectMeasuredAsDrawn(*kicked, "kicked");
    // Without kicker and byline, 20 below the media.
    auto plain = cellFor(itemFor(image, 330, "A Headline", ""), std::nullopt, 330);
    EXPECT_EQ(plain->headlineLabel()->frame().minY(), plain->mediaView()->frame().maxY() + 20);
    expectMeasuredAsDrawn(*plain, "plain");

    // A video whose show title is empty keeps a one-line show label.
    auto video = std::make_shared<HVQNewsVideo>();
    // No show title is set. The label then holds a single space, which keeps one line's height
    // above the media and so moves the media down.
    video->setUrl("http://demo/mm/video");
    auto videoCell = cellFor(itemFor(video, 330, "Video Headline", "Channel"), std::nullopt, 330);
    EXPECT_GT(videoCell->showLabel()->frame().height(), 0);
    EXPECT_EQ(videoCell->showLabel()->text(), " ");
    EXPECT_EQ(videoCell->mediaView()->frame().minY(), videoCell->showLabel()->frame().maxY() + 8);
    expectMeasuredAsDrawn(*videoCell, "video");

    // The lede shows its byline under the media, the headline 20 below it.
    auto lede = Cell::ledeCellAttributes();
    auto ledeItem = itemFor(image, 700, "The Lede", "");
    ledeItem->setBylineText("By Dana Roe");
    ledeItem->setSummary("A summary of the lede, long enough to run over more than one line of the cell's width.");
    auto ledeCell = cellFor(ledeItem, lede, 700);
    EXPECT_TRUE(ledeCell->isLede());
    // The byline is put in capitals for display, as the kicker is.
    EXPECT_EQ(ledeCell->bylineLabel()->text(), "BY DANA ROE");
    EXPECT_EQ(ledeCell->bylineLabel()->frame().minY(), ledeCell->mediaView()->frame().maxY() + 8);
    EXPECT_EQ(ledeCell->headlineLabel()->frame().minY(), ledeCell->bylineLabel()->frame().maxY() + 20);
    EXPECT_EQ(ledeCell->summaryLabel()->frame().minY(), ledeCell->headlineLabel()->frame().maxY() + 2);
    expectMeasuredAsDrawn(*ledeCell, "lede");
    // A non-lede cell shows neither byline nor summary.
    auto quiet = cellFor(ledeItem, std::nullopt, 700);
    // This cell got the same item, byline and summary included. The missing lede attributes alone
    // keep both out, and the measured height must leave no room for them.
    EXPECT_TRUE(quiet->bylineLabel()->frame().isEmpty());
    EXPECT_TRUE(quiet->summaryLabel()->frame().isEmpty());
    expectMeasuredAsDrawn(*quiet, "quiet");
}

TEST_F(MultimediaCellTest, LedeAttributesAndContexts)
{
    auto lede = Cell::ledeCellAttributes();
    struct Case {
        std::string_view key;
        std::string font;
        double size;
    };
    // Pairs each text key with the font and size it must carry; the paragraph values checked below
    // are the same for all three.
    for (auto c : { Case { HVQiPadMultimediaSectionFrontCellHeadlineAttributeKey, "HVQQuelmont-Medium", 32 },
             Case { HVQiPadMultimediaSectionFrontCellSectionBylineAttributeKey, "HVQBrassel-Medium", 10 },
             Case { HVQiPadMultimediaSectionFrontCellSectionSummaryAttributeKey, "HVQOrvane-Regular", 14 } }) {
        auto const& attributes = lede.at(std::string(c.key));
        auto const* font = text::findAttribute(attributes, text::attr::Font);
        // Stops the test when the font is missing, because the next lines dereference it.
        ASSERT_TRUE(font && font->font()) << c.key;
        EXPECT_EQ(font->font()->fontName(), c.font);
        EXPECT_EQ(font->font()->pointSize(), c.size);
        auto style = text::findAttribute(attributes, text::attr::ParagraphStyle)->paragraphStyle();
        EXPECT_EQ(style->firstLineHeadIndent(), 1);
        EXPECT_EQ(style->paragraphSpacing(), 1);
    }
    // The lede is marked by the key being present; its value is not looked at here.
    EXPECT_TRUE(lede.count(std::string(HVQiPadMultimediaSectionFrontCellIsLedeKey)));
    auto video = std::make_shared<HVQNewsVideo>();
    EXPECT_EQ(Cell::contextForMultimedia(*video), 10);
    EXPECT_EQ(Cell::contextForMultimedia(*imageOf("x")), 8);
    // The margin is 16 on each side: 330 less 32 is 298. It matches the media's origin at 16 in
    // the stacking test.
    EXPECT_EQ(Cell::widthExcludingMarginForWidth(330), 298);
}

TEST_F(MultimediaCellTest, SameURLKeepsTheMediaViewAndOverlayHidesThePlayArrow)
{
    auto video = std::make_shared<HVQNewsVideo>();
    video->setUrl("http://demo/mm/v");
    auto cell = cellFor(itemFor(video, 330, "Video", "Channel"), std::nullopt, 330);
    auto view = cell->mediaView();
    ASSERT_TRUE(view);
    // A second object with the same URL stands for the same media arriving again. The cell keeps
    // both its view and its first object, so the new one is not taken over.
    auto again = std::make_shared<HVQNewsVideo>();
    again->setUrl("http://demo/mm/v");
    cell->setMultimedia(again);
    EXPECT_EQ(cell->mediaView(), view);
    EXPECT_EQ(cell->multimedia(), video);
    cell->setShareOverlayHidden(false);
    // The media view may have no play arrow, in which case there is nothing to check.
    if (view->playArrowView()) {
        EXPECT_TRUE(view->playArrowView()->isHidden());
    }
    cell->setShareOverlayHidden(true);
    if (view->playArrowView()) {
        EXPECT_FALSE(view->playArrowView()->isHidden());
    }
    // Reuse has to clear the item and the headline, or an old story would show until the next one
    // is set.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->sectionFrontItem());
    EXPECT_TRUE(cell->headlineLabel()->text().empty());
}

TEST_F(MultimediaCellTest, MeasuredEqualsDrawnForEveryDemoMediaItem)
{
    auto config = HVQParserConfiguration::vestralConfiguration({ true, true, false });
    HVQAssetParser parser;
    auto content = demo::ContentGenerator({ .seed = 7, .edition = 2 }).generate();
    std::vector<std::shared_ptr<HVQMultimedia>> items;
    // A feed that does not parse, or has no list of assets, is passed over.
    for (auto const& [name, bytes] : content.feeds) {
        auto feed = core::Json::parse(bytes);
        if (!feed.ok() || !feed.value()["assets"].asArray())
            continue;
        for (auto const& asset : *feed.value()["assets"].asArray()) {
            auto translated = parser.assetWithDictionary(asset, config.get());
            // Media standing alone in a feed is taken as it is. For an article it is the
            // promotional media that counts, and articles without any add nothing.
            if (auto media = std::dynamic_pointer_cast<HVQMultimedia>(translated))
                items.push_back(media);
            else if (auto article = std::dynamic_pointer_cast<HVQArticle>(translated);
                     article && article->promotionalMedia())
                items.push_back(article->promotionalMedia());
        }
    }
    // Without this floor, a feed format that stopped parsing would leave the loops below with
    // nothing to do and the test would pass.
    ASSERT_GT(items.size(), 20u);
    auto lede = Cell::ledeCellAttributes();
    // Each item is drawn at two widths, with and without the lede attributes, so four cells are
    // checked for each. A caption may be empty, which tests the lede without a summary.
    for (double width : { 330.0, 700.0 })
        for (auto const& media : items) {
            auto item = itemFor(media, width, "A Headline That Runs Over Two Lines At The Narrow Width", "Kicker");
            item->setBylineText("By A. Photographer");
            item->setSummary(media->caption());
            expectMeasuredAsDrawn(*cellFor(item, std::nullopt, width), media->url());
            expectMeasuredAsDrawn(*cellFor(item, lede, width), "lede " + media->url());
        }
}

TEST_F(MultimediaCellTest, TheDemosInteractivePromoShowsItsTitleWithoutItsHeights)
{
    auto config = HVQParserConfiguration::vestralConfiguration({ true, true, false });
    HVQAssetParser parser;
    auto content = demo::ContentGenerator({ .seed = 7, .edition = 2 }).generate();
    std::shared_ptr<HVQInteractive> promo;
    for (auto const& [name, bytes] : content.feeds) {
        auto feed = core::Json::parse(bytes);
        if (!feed.ok() || !feed.value()["assets"].asArray())
            continue;
        // Only the promos' own headlines carry heights; links to them name the title alone.
        std::size_t heights = 0, promos = 0;
        // Counts occurrences in the raw text, moving on one character after each find so that the
        // search ends.
        for (auto at = bytes.find("HeightTablet"); at != std::string::npos; at = bytes.find("HeightTablet", at + 1))
            ++heights;
        for (auto const& asset : *feed.value()["assets"].asArray())
            if (auto const* type = asset["data_type"].asString(); type && *type == "promo")
                ++promos;
        // Equal totals show that nothing beyond the promos carries the word: with two promos and
        // one link that repeated it, the counts would be 3 and 2.
        EXPECT_EQ(heights, promos) << name;
        for (auto const& asset : *feed.value()["assets"].asArray()) {
            auto const* type = asset["data_type"].asString();
            // The first promo that translates to an interactive is kept. If the cast gives null,
            // promo stays empty and the search goes on.
            if (promo || !type || *type != "promo")
                continue;
            // The raw headline must contain the heights, or finding none in the translated title
            // would prove nothing.
            EXPECT_NE(asset["headline"].asString()->find("HeightTablet"), std::string::npos);
            promo = std::dynamic_pointer_cast<HVQInteractive>(parser.assetWithDictionary(asset, config.get()));
        }
    }
    ASSERT_TRUE(promo);
    // The tablet's height read from the headline, which is shown without it.
    EXPECT_GE(promo->size().height, 300);
    EXPECT_EQ(promo->body().find("Height"), std::string::npos) << promo->body();
    EXPECT_EQ(promo->title().find("Height"), std::string::npos) << promo->title();
    EXPECT_FALSE(promo->title().empty());
    EXPECT_FALSE(promo->body().empty());
    // Its cell: the web page's box, named by the title alone.
    auto cell = core::make<HVQReusableInteractiveView>(gfx::Rect { 0, 0, 330, promo->size().height });
    // The frame's height comes from the promo itself, so the view is laid out at the size read
    // from the feed.
    cell->setInteractive(promo);
    harness.window().addSubview(cell);
    cell->layoutIfNeeded();
    // Gathers the text found in the view, so a height left in any label it shows would turn up
    // here.
    auto shown = ui::testing::Harness::textOf(*cell);
    EXPECT_EQ(shown.find("Height"), std::string::npos) << shown;
    ASSERT_TRUE(harness.writePNG("interactive-cell").ok());
}
