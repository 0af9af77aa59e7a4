/*
 * Compares the sizes that media cells report in advance with the frames and text they have once
 * laid out. The main path gives an article a picture, asks a static sizing call for a height, lays
 * out a real cell at that height, and lets expectTextFits draw the label to see that nothing is
 * cut off and no room is left over. Worked examples pin the numbers, and a sweep over generated
 * demo articles repeats the comparison on varied text. Touches, dimming and reuse are checked on
 * live views, with the shared animator in timed mode so that a fade takes time on the harness's
 * clock.
 */
#include "FrontsTestSupport.h"

#include "fronts/HVQFrontConstants.h"
#include "fronts/HVQReusableMediaView.h"
#include "fronts/HVQiPadSectionFrontFullMediaCell.h"

#include "demo/ContentGenerator.h"
#include "media/HVQMediaView.h"
#include "model/HVQImage.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSlideshow.h"
#include "parsing/HVQAssetParser.h"
#include "parsing/HVQParserConfiguration.h"

#include "platform/core/Json.h"
#include "platform/core/Make.h"
#include "platform/gfx/ImageContext.h"
#include "platform/text/LayoutManager.h"
#include "platform/ui/Animator.h"

#include <cmath>
#include <limits>

using fronts_test::articleWith;
using fronts_test::FrontsTest;
using fronts_test::sectionNamed;

namespace {

// Passed as the height bound when fitting media, so that the width alone limits the result.
constexpr double unlimited = std::numeric_limits<double>::max();

std::shared_ptr<HVQImage> imageOf(double width, double height, std::string url = "http://demo/image.jpg")
{
    auto image = std::make_shared<HVQImage>();
    image->setUrl(std::move(url));
    image->setWidth(width);
    image->setHeight(height);
    return image;
}

// Counts the taps a cell forwards, so a test can tell one delivery from none or two.
struct RichDelegate : HVQiPadSectionFrontRichMultimediaDelegate {
    int taps = 0;
    void richMediaViewWasTapped(HVQMediaView&) override { ++taps; }
};

class FrontMediaCellsTest : public FrontsTest {
protected:
    // The model hooks are global, so they are put back after each test and cannot reach the next
    // one.
    ~FrontMediaCellsTest() override { HVQModelHooks::resetForTesting(); }

    // The text the cell draws fits the height left below its media: every
    // glyph shows and the used height plus insets is what remains.
    static void expectTextFits(HVQiPadSectionFrontCell& cell, std::string const& label)
    {
        auto& host = *cell.labelView();
        auto& text = host.label();
        // At least one point each way, so that a label laid out with no width or height still gets
        // a canvas to draw on.
        gfx::ImageContext context(
            { std::max(1.0, host.bounds().width()), std::max(1.0, host.bounds().height()) }, false, 1);
        // The text gets the host's size but starts at zero, which puts its drawing at the canvas's
        // origin wherever the host sits in the cell.
        text.setBounds({ 0, 0, host.bounds().width(), host.bounds().height() });
        // Drawn before the layout manager is questioned below, so that the glyph range and used
        // height describe the text as it is drawn at these bounds.
        text.drawRect(context.canvas());
        auto* container = text.textContainer();
        // A failure here leaves only this helper, not the calling test; the label tells which
        // article and width it was.
        ASSERT_TRUE(container) << label;
        auto& manager = *text.layoutManager();
        auto shown = manager.glyphRangeForTextContainer(*container);
        // The end of the shown range must be the glyph count: with 120 glyphs, a range that starts
        // at 0 and stops at 110 means the last ten were cut off.
        EXPECT_EQ(shown.location + shown.length, manager.numberOfGlyphs()) << label;
        auto used = manager.usedRectForTextContainer(*container);
        auto insets = host.insets();
        // Both sides are rounded up, since callers may round a measured height up for the frame.
        // Text needing 120.3 points passes in a frame of 121, and fails in one of 120.
        EXPECT_LE(std::ceil(used.height() + insets.top + insets.bottom), std::ceil(host.frame().height())) << label;
        // The other bound: the frame may be at most one point taller than the text needs. With
        // 120.3 needed, a frame of 121 passes (121.3 against 121) and one of 122 fails, so an
        // overestimated height is caught too.
        EXPECT_GE(used.height() + insets.top + insets.bottom + 1, host.frame().height()) << label;
    }
};

// Runs generated feeds through the real asset parser, so the cells meet parsed articles and not
// just handmade ones. Assets that are not articles drop out at the cast, and articles without
// promotional media at the check after it.
std::vector<std::shared_ptr<HVQArticle>> demoArticlesWithMedia()
{
    auto config = HVQParserConfiguration::vestralConfiguration({ true, true, false });
    HVQAssetParser parser;
    // The seed and edition are fixed, so that a failing article can be looked up again by the
    // headline in its label.
    auto content = demo::ContentGenerator({ .seed = 7, .edition = 2 }).generate();
    std::vector<std::shared_ptr<HVQArticle>> articles;
    for (auto const& [name, bytes] : content.feeds) {
        auto feed = core::Json::parse(bytes);
        // A feed that does not parse, or has no array of assets, is skipped; the caller's check on
        // the number of articles notices if too many go this way.
        if (!feed.ok() || !feed.value()["assets"].asArray())
            continue;
        for (auto const& asset : *feed.value()["assets"].asArray())
            if (auto article = std::dynamic_pointer_cast<HVQArticle>(parser.assetWithDictionary(asset, config.get())))
                if (article->promotionalMedia())
                    articles.push_back(article);
    }
    return articles;
}

}

// The worked example: a split cell of width 500 with insets of 16.
TEST_F(FrontMediaCellsTest, SplitGeometryOfTheWorkedExample)
{
    // One cell width with its insets and the numbers expected from them. The text layout width
    // includes the left and right insets, and the reported width leaves them out.
    struct Case {
        double width;
        gfx::EdgeInsets insets;
        gfx::Rect imageFrame; // height checked apart
        double textLayoutWidth;
        double reportedWidth;
    };
    // The columns meet around the middle with 10 points on each side: at 500 the text takes 250 -
    // 10 = 240, and the media starts at 260 and is 500 - 260 - 10 = 230 wide. The third case has
    // side insets of 20 yet keeps those figures; the insets only move the media's top to 10 and
    // cut the reported width to 240 - 40 = 200.
    for (auto const& c : {
             Case { 500, { 16, 16, 16, 16 }, { 260, 16, 230, 0 }, 240, 208 },
             Case { 700, { 16, 16, 16, 16 }, { 360, 16, 330, 0 }, 340, 308 },
             Case { 500, { 10, 20, 30, 20 }, { 260, 10, 230, 0 }, 240, 200 },
         }) {
        auto image = imageOf(600, 400);
        auto frame = HVQiPadSplitImageCell::mediaViewFrameForImage(image.get(), c.width, c.insets);
        EXPECT_EQ(frame.origin, c.imageFrame.origin);
        EXPECT_EQ(frame.width(), c.imageFrame.width());
        // The media height follows from the column's width and is rounded up to a whole point.
        EXPECT_EQ(frame.height(),
            std::ceil(HVQMediaView::sizeThatFits({ c.imageFrame.width(), unlimited }, *image, 2).height));
        EXPECT_EQ(HVQiPadSplitImageCell::textLayoutWidthForWidth(c.width), c.textLayoutWidth);

        auto article = articleWith("Split Headline Over Two Lines Perhaps", "A summary under it.", "By Someone");
        article->setPromotionalMedia(image);
        auto size = HVQiPadSplitImageCell::sizeWithArticle(*article, nullptr, nullptr, nullptr, c.insets, c.width, 0);
        EXPECT_EQ(size.width, c.reportedWidth);
        // The text is measured at the width the label view is drawn at.
        auto string = HVQiPadSectionFrontCell::attributedStringForArticle(*article, nullptr, nullptr, nullptr);
        auto text = HVQTextKitLabelView::sizeWithAttributedString(string, c.insets, {}, c.textLayoutWidth);
        // The taller column decides. The media counts with the top and bottom insets added, 10 +
        // 30 = 40 in the third case, while the text's measured height already holds them.
        EXPECT_EQ(size.height, std::max(text.height, c.insets.top + c.insets.bottom + frame.height()));

        auto cell = core::make<HVQiPadSplitImageCell>();
        cell->setInsets(c.insets);
        cell->setArticle(article);
        cell->setFrame({ 0, 0, c.width, size.height });
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->labelView()->frame().width(), c.textLayoutWidth);
        // The label keeps its own measured height even where the media makes the cell taller.
        EXPECT_EQ(cell->labelView()->frame().height(), text.height);
        ASSERT_TRUE(cell->mediaView());
        EXPECT_EQ(cell->mediaView()->frame().minX(), c.imageFrame.minX());
        // With its interaction off, the picture leaves touches to the cell around it.
        EXPECT_FALSE(cell->mediaView()->isUserInteractionEnabled());
        expectTextFits(*cell, "split");
        // An equal item keeps the view.
        auto view = cell->mediaView();
        cell->setMultimedia(image);
        EXPECT_EQ(cell->mediaView(), view);
    }
}

// The full-width cell puts the media on top and the text below, so its height is the text cell's
// height plus the bottom edge of the media.
TEST_F(FrontMediaCellsTest, FullMediaSizeStacksMediaAboveText)
{
    auto image = imageOf(600, 400);
    auto article = articleWith("Full Media Headline", "Summary text below.", "By Someone", "Kicker");
    article->setPromotionalMedia(image);
    auto insets = HVQSectionFrontDefaultInsets;
    auto text = HVQiPadSectionFrontCell::sizeWithArticle(*article, nullptr, nullptr, nullptr, insets, 400, 0);
    auto media = HVQiPadSectionFrontFullMediaCell::frameForMedia(*image, insets, 400);
    EXPECT_EQ(media.origin, (gfx::Point { 16, 16 }));
    // The width of 400 less 16 on either side.
    EXPECT_EQ(media.width(), 368);
    auto size = HVQiPadSectionFrontFullMediaCell::sizeWithArticle(*article, nullptr, nullptr, nullptr, insets, 400, 0);
    // The media's bottom edge already includes the top inset of 16, so that inset is not added a
    // second time.
    EXPECT_EQ(size.height, text.height + media.maxY());
    // Numbered: the media too sits inside the gutter, as it is drawn.
    auto numberedMedia = HVQiPadSectionFrontFullMediaCell::frameForMedia(*image, { 16, 48, 16, 16 }, 400);
    auto numbered
        = HVQiPadSectionFrontFullMediaCell::sizeWithArticle(*article, nullptr, nullptr, nullptr, insets, 400, 1);
    auto numberedText = HVQiPadSectionFrontCell::sizeWithArticle(*article, nullptr, nullptr, nullptr, insets, 400, 1);
    EXPECT_EQ(numbered.height, numberedText.height + numberedMedia.maxY());
    // No media: a text cell.
    auto plain = articleWith("No media");
    EXPECT_EQ(HVQiPadSectionFrontFullMediaCell::sizeWithArticle(*plain, nullptr, nullptr, nullptr, insets, 400, 0),
        HVQiPadSectionFrontCell::sizeWithArticle(*plain, nullptr, nullptr, nullptr, insets, 400, 0));
}

TEST_F(FrontMediaCellsTest, FullMediaTapsAndHighlights)
{
    // With timed animation the presentation alpha trails the alpha that was set, so the fade back
    // can be followed on the harness's clock.
    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    auto delegate = std::make_shared<RichDelegate>();
    auto slideshow = std::make_shared<HVQSlideshow>();
    slideshow->setUrl("http://demo/slideshow");
    slideshow->setSlides({ imageOf(600, 400, "http://demo/slide1.jpg") });
    auto article = articleWith("Slideshow Story", "Summary.");
    article->setPromotionalMedia(slideshow);
    auto cell = core::make<HVQiPadSectionFrontFullMediaCell>();
    cell->setRichMediaDelegate(delegate);
    cell->setFrame({ 0, 0, 400, 500 });
    cell->setArticle(article);
    cell->layoutIfNeeded();
    ASSERT_TRUE(cell->mediaView());
    // Unlike a picture, a slideshow takes touches itself, which is how its tap can reach the
    // delegate.
    EXPECT_TRUE(cell->mediaView()->isUserInteractionEnabled());
    EXPECT_EQ(cell->labelView()->frame().minY(), cell->mediaView()->frame().maxY());
    cell->beginSlideshowWithMediaView(*cell->mediaView());
    EXPECT_EQ(delegate->taps, 1);
    // Same item: the view stays.
    auto view = cell->mediaView();
    cell->setMultimedia(slideshow);
    EXPECT_EQ(cell->mediaView(), view);

    // Pressed on the text: only the text dims.
    cell->setHighlighted(true);
    EXPECT_DOUBLE_EQ(cell->labelView()->alpha(), HVQSectionFrontTextHighlightedAlpha);
    EXPECT_DOUBLE_EQ(cell->mediaView()->alpha(), 1.0);
    cell->setHighlighted(false);
    // Just past the end of the fade; the presentation alpha is what is on screen, as opposed to
    // the value already set.
    harness.advance(0.31);
    EXPECT_DOUBLE_EQ(cell->labelView()->presentationAlpha(), 1.0);

    // A picture dims with the text and takes no touches of its own.
    auto pictured = articleWith("Picture Story", "Summary.");
    pictured->setPromotionalMedia(imageOf(600, 400, "http://demo/picture.jpg"));
    // The same cell goes from the slideshow to a picture, so the interaction and dimming rules
    // must follow the new item.
    cell->setArticle(pictured);
    ASSERT_TRUE(cell->mediaView());
    EXPECT_FALSE(cell->mediaView()->isUserInteractionEnabled());
    cell->setHighlighted(true);
    EXPECT_DOUBLE_EQ(cell->mediaView()->alpha(), HVQSectionFrontHighlightedAlpha);
    EXPECT_DOUBLE_EQ(cell->labelView()->alpha(), HVQSectionFrontTextHighlightedAlpha);
    // The cell itself stays opaque. Its alpha would multiply with that of the media and the text
    // and dim both twice.
    EXPECT_DOUBLE_EQ(cell->alpha(), 1.0);
}

// Each article is measured and drawn in a plain and a numbered section at two widths, as both
// kinds of cell. The drawn frame takes the measured height rounded up.
TEST_F(FrontMediaCellsTest, MeasuredEqualsDrawnForEveryDemoArticleWithMedia)
{
    auto articles = demoArticlesWithMedia();
    // Without enough articles the loops below would pass while checking little or nothing.
    ASSERT_GT(articles.size(), 20u);
    auto news = sectionNamed("world");
    auto numbered = sectionNamed(std::string(HVQMostEmailedFeedName));
    for (auto const& section : { news, numbered })
        for (double width : { 330.0, 500.0 })
            for (auto const& article : articles) {
                int type = section->isNumberedSection() ? 1 : 0;
                auto label = article->headline() + " @" + std::to_string(int(width)) + " " + section->uniqueFeedName();
                {
                    auto size = HVQiPadSectionFrontFullMediaCell::sizeWithArticle(
                        *article, section.get(), nullptr, nullptr, HVQSectionFrontDefaultInsets, width, type);
                    auto cell = core::make<HVQiPadSectionFrontFullMediaCell>();
                    cell->setDisplayedSection(section);
                    if (type == 1)
                        cell->setNumberText("1.");
                    cell->setFrame({ 0, 0, width, std::ceil(size.height) });
                    cell->setArticle(article);
                    cell->layoutIfNeeded();
                    expectTextFits(*cell, "full " + label);
                }
                {
                    auto size = HVQiPadSplitImageCell::sizeWithArticle(
                        *article, section.get(), nullptr, nullptr, HVQSectionFrontDefaultInsets, width, type);
                    auto cell = core::make<HVQiPadSplitImageCell>();
                    cell->setDisplayedSection(section);
                    if (type == 1)
                        cell->setNumberText("1.");
                    cell->setFrame({ 0, 0, width, std::ceil(size.height) });
                    cell->setArticle(article);
                    cell->layoutIfNeeded();
                    expectTextFits(*cell, "split " + label);
                    // The text check above looks only at the label's own frame, so this one makes
                    // sure that the label also ends inside the cell.
                    EXPECT_LE(cell->labelView()->frame().maxY(), std::ceil(size.height)) << label;
                    if (cell->mediaView()) {
                        // The 16 is the inset below the media; one more point is allowed for
                        // rounding.
                        EXPECT_LE(cell->mediaView()->frame().maxY() + 16, std::ceil(size.height) + 1) << label;
                    }
                }
            }
}

TEST_F(FrontMediaCellsTest, ReusableMediaViewSizesAndDimsWithItsCell)
{
    auto image = imageOf(736, 368);
    // The view's width of 400 less insets of 16 on both sides leaves 368 for the picture.
    auto fitted = HVQMediaView::sizeThatFits({ 368, unlimited }, *image, 4);
    auto size = HVQReusableMediaView::sizeWithMedia(*image, HVQReusableMediaView::edgeInsets(), 400);
    EXPECT_EQ(size.width, 32 + fitted.width);
    EXPECT_EQ(size.height, 32 + fitted.height);

    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    auto view = core::make<HVQReusableMediaView>();
    view->setFrame({ 0, 0, 400, size.height });
    view->setInsets(HVQReusableMediaView::edgeInsets());
    // The highlight notifications below reach the view wherever it is, and it answers only those
    // that carry this index path.
    view->setIndexPath(ui::IndexPath { 2, 3 });
    view->configureMediaViewWithMultimedia(image);
    ASSERT_TRUE(view->mediaView());
    EXPECT_EQ(view->mediaView()->frame().origin, (gfx::Point { 16, 16 }));
    EXPECT_FALSE(view->mediaView()->isUserInteractionEnabled());
    auto& centre = core::NotificationCenter::defaultCenter();
    centre.post(
        HVQReusableMediaViewHighlightedNotification, nullptr, HVQReusableMediaView::highlightUserInfo(true, { 2, 4 }));
    // Item 4 is the neighbour of the view's item 3, so nothing dims.
    EXPECT_DOUBLE_EQ(view->alpha(), 1.0);
    centre.post(
        HVQReusableMediaViewHighlightedNotification, nullptr, HVQReusableMediaView::highlightUserInfo(true, { 2, 3 }));
    EXPECT_DOUBLE_EQ(view->alpha(), HVQSectionFrontHighlightedAlpha);
    centre.post(
        HVQReusableMediaViewHighlightedNotification, nullptr, HVQReusableMediaView::highlightUserInfo(false, { 2, 3 }));
    // Dimming applied at once, but the way back is a fade: 0.15 seconds in it is still under way,
    // and 0.2 later it is done.
    harness.advance(0.15);
    EXPECT_LT(view->presentationAlpha(), 1.0);
    harness.advance(0.2);
    EXPECT_DOUBLE_EQ(view->presentationAlpha(), 1.0);

    // A slideshow does not dim with its cell.
    auto slideshow = std::make_shared<HVQSlideshow>();
    slideshow->setSlides({ imageOf(600, 400, "http://demo/s.jpg") });
    // The index path stays at item 3, so only the kind of media can keep the view from dimming
    // now.
    view->configureMediaViewWithMultimedia(slideshow);
    centre.post(
        HVQReusableMediaViewHighlightedNotification, nullptr, HVQReusableMediaView::highlightUserInfo(true, { 2, 3 }));
    EXPECT_DOUBLE_EQ(view->alpha(), 1.0);

    // A reused view lets its player go.
    auto player = std::make_shared<ui::ViewController>();
    auto parent = std::make_shared<ui::ViewController>();
    parent->addChildViewController(player);
    view->setAssociatedViewController(player);
    view->prepareForReuse();
    EXPECT_EQ(view->associatedViewController(), nullptr);
    EXPECT_EQ(player->parentViewController(), nullptr);
    // One another view took over meanwhile (a reload shows the playing video in another view) stays there.
    auto taken = std::make_shared<ui::ViewController>();
    parent->addChildViewController(taken);
    view->setAssociatedViewController(taken);
    view->addSubview(taken->view());
    auto other = core::make<HVQReusableMediaView>();
    // A view has one superview, so adding it here takes it out of the first view, which still
    // names the same player as its own.
    other->addSubview(taken->view());
    other->setAssociatedViewController(taken);
    // The first view must notice that the player's view now sits elsewhere; removing the player
    // from its parent here would take the video away from the view that is showing it.
    view->prepareForReuse();
    EXPECT_EQ(taken->parentViewController(), parent.get());
    EXPECT_EQ(taken->view()->superview(), other.get());
}
