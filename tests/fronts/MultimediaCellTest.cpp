#include "fronts/HVQMultimediaSectionFrontCell.h"
#include "fronts/HVQMultimediaSectionFrontItem.h"

#include "model/HVQImage.h"
#include "model/HVQNewsVideo.h"
#include "video/HVQVideoShareOverlayView.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A cell with the tablet's picture height, as subclasses give it.
class PictureCell : public HVQMultimediaSectionFrontCell {
public:
    using HVQMultimediaSectionFrontCell::HVQMultimediaSectionFrontCell;
    double imageHeight() const override { return 90; }
};

}

TEST(MultimediaCell, ItemRecordsTakeTheirKickerFromTheSectionOrTheChannel)
{
    auto image = std::make_shared<HVQImage>();
    image->setParentSectionName("Arts");
    image->setTitle("A picture");
    HVQMultimediaSectionFrontItem item(image);
    EXPECT_EQ(item.kicker(), "Arts");
    EXPECT_EQ(item.title(), "A picture");
    EXPECT_EQ(item.activityItemProvider(), image);
    EXPECT_EQ(item.cellHeight(), -1);

    auto video = std::make_shared<HVQNewsVideo>();
    video->setParentSectionName("Video");
    video->setChannel("Science");
    video->setShow("Out There");
    HVQMultimediaSectionFrontVideoItem videoItem(video);
    EXPECT_EQ(videoItem.kicker(), "Science");
    EXPECT_EQ(videoItem.showTitle(), "Out There");
    EXPECT_EQ(videoItem.channelTitle(), "Science");

    HVQMultimediaSectionFrontItem none;
    EXPECT_EQ(none.multimedia(), nullptr);
    EXPECT_TRUE(none.kicker().empty());
}

TEST(MultimediaCell, KickerAndHeadlineHeightsAreCappedAndTheTabletCellIsNarrow)
{
    ui::testing::Harness harness;
    EXPECT_FALSE(HVQMultimediaSectionFrontCell::interfaceIsTall());
    EXPECT_EQ(HVQMultimediaSectionFrontCell::baseCellWidth(), 139);
    auto kicker
        = HVQMultimediaSectionFrontCell::kickerAttributesWithFont(HVQMultimediaSectionFrontCell::baseKickerFont());
    auto headline
        = HVQMultimediaSectionFrontCell::headlineAttributesWithFont(HVQMultimediaSectionFrontCell::baseHeadlineFont());
    std::string longText;
    for (int i = 0; i < 80; ++i)
        longText += "word ";
    // Only whole lines fit under the caps.
    double kickerHeight = HVQMultimediaSectionFrontCell::heightForKicker(longText, kicker, 139);
    EXPECT_LE(kickerHeight, 50);
    EXPECT_GT(kickerHeight, 30);
    double headlineHeight = HVQMultimediaSectionFrontCell::heightForHeadline(longText, headline, 139);
    EXPECT_LE(headlineHeight, 150);
    EXPECT_GT(headlineHeight, 120);
    EXPECT_EQ(HVQMultimediaSectionFrontCell::heightForHeadline(std::nullopt, headline, 139), 0);
    double one = HVQMultimediaSectionFrontCell::heightForHeadline("Short", headline, 139);
    EXPECT_GT(one, 0);
    EXPECT_EQ(one, std::ceil(one));

    auto image = std::make_shared<HVQImage>();
    image->setParentSectionName("Arts");
    image->setTitle("Short");
    HVQMultimediaSectionFrontItem item(image);
    EXPECT_EQ(HVQMultimediaSectionFrontCell::cellHeightForSectionFrontItem(item),
        6 + HVQMultimediaSectionFrontCell::heightForKicker("Arts", kicker, 139) + 4 + one + 12);
}

TEST(MultimediaCell, TheIconSitsOnThePictureAndGivesWayToTheShareOverlay)
{
    ui::testing::Harness harness;
    auto cell = core::make<PictureCell>(gfx::Rect { { 20, 20 }, { 139, 200 } });
    cell->setKickerText("ARTS");
    cell->setHeadlineText("A picture of the day in the city");
    cell->layoutSubviews();
    EXPECT_EQ(cell->overlayIconImageView()->frame(), (gfx::Rect {}));

    cell->imageView()->setImage(gfx::Image::filled({ 278, 180 }, gfx::Color::rgba(0.3, 0.5, 0.7), 2));
    cell->layoutSubviews();
    EXPECT_EQ(cell->overlayIconImageView()->frame(), (gfx::Rect { { 8, 90 - 38 }, { 29, 27 } }));
    EXPECT_EQ(cell->kickerLabel()->frame().minY(), 96);
    EXPECT_EQ(cell->headlineLabel()->frame().minY(), cell->kickerLabel()->frame().maxY() + 4);

    EXPECT_TRUE(cell->shareOverlayHidden());
    cell->setShareOverlayHidden(false);
    EXPECT_TRUE(cell->overlayIconImageView()->isHidden());
    cell->setShareOverlayHidden(true);
    EXPECT_FALSE(cell->overlayIconImageView()->isHidden());

    // An empty text keeps what the label showed.
    cell->setHeadlineText("");
    EXPECT_FALSE(cell->headlineLabel()->attributedText().string().empty());

    cell->setHighlighted(true);
    EXPECT_DOUBLE_EQ(cell->imageView()->alpha(), 0.87);
    EXPECT_DOUBLE_EQ(cell->headlineLabel()->alpha(), 0.55);
    cell->setHighlighted(false);
    EXPECT_DOUBLE_EQ(cell->headlineLabel()->alpha(), 1.0);

    harness.window().addSubview(cell);
    auto png = harness.writePNG("multimedia-cell");
    ASSERT_TRUE(png) << png.error().localizedDescription();
}
