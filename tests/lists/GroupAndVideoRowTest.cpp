// The group row (a white card in the group's surround) and the video row
// (badge, share overlay, play button, inline player), and the heights the
// view-models measure through them.

#include "lists/HVQSectionFrontArticleItem.h"
#include "lists/HVQSectionFrontItem.h"
#include "lists/HVQTableViewGroupCell.h"
#include "lists/HVQTableViewVideoCell.h"

#include "foundation/ColorAdditions.h"
#include "foundation/HVQNamedImages.h"
#include "model/HVQImage.h"
#include "model/HVQNewsVideo.h"
#include "network/HVQNetworkClient.h"
#include "video/HVQVideoViewController.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Images from here differ only in width and height, since the loopback URL is the same on each
// call.
std::shared_ptr<HVQImage> image(double width, double height)
{
    auto i = std::make_shared<HVQImage>();
    i->setUrl("http://127.0.0.1/images/1/square320.jpg");
    i->setWidth(width);
    i->setHeight(height);
    return i;
}

// Each call builds its own video and item, so a test can change one without touching another. No
// kicker is set here, yet the tests below find a kicker line with a height: the item supplies its
// own.
std::shared_ptr<HVQSectionFrontVideoItem> videoItem()
{
    auto video = std::make_shared<HVQNewsVideo>();
    video->setTitle("Divers map the wreck beneath the harbour for the first time in a century");
    video->setCaption("A three-minute film from the survey boat.");
    video->setCredit("By A. Filmmaker");
    video->setPromotionalMediaSquareThumbnail(image(320, 320));
    return std::make_shared<HVQSectionFrontVideoItem>(video);
}

// Row must be constructible from style, group, a third number and a reuse identifier, and must
// offer the static height function. The row is configured and measured with the same style, group
// and width, so its frame has just the height that the measurement promised. Layout is called by
// hand, because the row is in no window yet and the frame must be in place before the pass that
// works from it.
template<typename Row>
std::shared_ptr<Row> laidOut(HVQSectionFrontItem const& item, std::int64_t style, std::uint64_t group, float width)
{
    auto row = core::make<Row>(style, group, 0, "HVQArticleCell");
    row->configureWithSectionFrontItem(item);
    // Static functions do not dispatch on the object. The Row qualifier is what makes a video row
    // use its own rule, where it declares one, instead of the plain row's.
    float height = Row::heightForSectionFrontItem(item, style, group, 0, width);
    row->setFrame({ 0, 0, width, height });
    row->layoutSubviews();
    return row;
}

// Counts the two callbacks apart, so a button that reports twice or not at all shows in the
// numbers.
struct Taps : HVQTableViewVideoCellDelegate {
    int play = 0, share = 0;
    void playButtonReceivedTap(HVQTableViewVideoCell&) override { ++play; }
    void shareButtonReceivedTap(HVQTableViewVideoCell&) override { ++share; }
};

}

TEST(GroupRow, AWhiteCardUnderTheContentInTheGroupsSurround)
{
    ui::testing::Harness harness;
    HVQSectionFrontItem item;
    item.setTitle("Ministers agree a budget after a night of talks");
    item.setKickerText("Politics");
    item.setImage(image(320, 320));
    auto row = laidOut<HVQTableViewGroupCell>(item, 15, HVQGroupTypeNews, 320);
    auto const& card = row->groupArticleBackground();
    // Taking front() of an empty list is undefined, so the test stops here if the row has no
    // content.
    ASSERT_FALSE(row->contentView().subviews().empty());
    // Subviews are drawn in order, the first beneath the rest. Further along the list, the card
    // would cover the content added before it.
    EXPECT_EQ(row->contentView().subviews().front(), card) << "lowest in the content view";
    EXPECT_EQ(card->backgroundColor(), gfx::Color::whiteColor());
    ASSERT_TRUE(row->backgroundView());
    auto const background = row->backgroundView()->frame();
    // The card starts at the origin and takes the background's size rounded up to whole points: a
    // background of 320 x 100.4 would give a card of 320 x 101.
    EXPECT_EQ(card->frame(), (gfx::Rect { 0, 0, std::ceil(background.width()), std::ceil(background.height()) }));

    // The colour must reach the content view at once; no layout pass runs between the setter and
    // the checks.
    row->setGroupBorderColor(hvqcolor::gray226Color());
    EXPECT_EQ(row->groupBorderColor(), hvqcolor::gray226Color());
    EXPECT_EQ(row->contentView().backgroundColor(), hvqcolor::gray226Color());

    // The card takes its size from the background during layout, so a second pass is needed before
    // its frame can become empty.
    row->setBackgroundView(nullptr);
    row->layoutSubviews();
    EXPECT_EQ(card->frame(), gfx::Rect {}) << "no background, no card";

    // A grouping-style item is measured through the group row, with its group.
    for (std::int64_t style = 13; style <= 17; ++style) {
        // A new item for each style, because an item keeps the height it has measured. A reused
        // one could answer for style 14 with the height of style 13.
        HVQSectionFrontItem measured;
        measured.setTitle(item.title());
        measured.setKickerText("Politics");
        measured.setImage(image(320, 320));
        EXPECT_EQ(measured.cellHeightForStyle(style, HVQGroupTypeOpinion, 0, 320),
            HVQTableViewCell::heightForSectionFrontItem(measured, style, HVQGroupTypeOpinion, 0, 320))
            << style;
    }
}

// Three parts in turn: which views the constructor makes for a style, which badge and overlay the
// row's state selects, and how taps and highlighting come out. The second and third parts share
// one row of style 9, so the order in which its state is set matters.
TEST(VideoRow, SmallStylesHaveNoOverlayAndTheBadgeFollowsTheReadAndOverlayStates)
{
    ui::testing::Harness harness;
    struct Case {
        std::int64_t style;
        // One flag stands for three views: the overlay, the large play button and the share button
        // exist together or not at all. Code that touches them must allow for null in the small
        // styles.
        bool buttons;
    } const cases[] { { 4, false }, { 5, false }, { 8, false }, { 9, true }, { 1, true } };
    for (auto const& c : cases) {
        // The row is not configured with an item here: the views are there, or missing, from
        // construction on.
        auto row = core::make<HVQTableViewVideoCell>(c.style, "HVQVideoCell");
        EXPECT_TRUE(row->kickerImageView()) << c.style;
        EXPECT_EQ(row->overlayView() != nullptr, c.buttons) << c.style;
        EXPECT_EQ(row->largePlayButton() != nullptr, c.buttons) << c.style;
        EXPECT_EQ(row->shareButton() != nullptr, c.buttons) << c.style;
        EXPECT_EQ(row->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    }

    auto item = videoItem();
    auto row = laidOut<HVQTableViewVideoCell>(*item, 9, 0, 500);
    auto unread = HVQNamedImages::imageNamed(HVQTableViewVideoCell::kickerImageName);
    auto watched = HVQNamedImages::imageNamed(HVQTableViewVideoCell::watchedKickerImageName);
    // Were both images missing, the comparisons below could hold for a row that shows no badge at
    // all.
    ASSERT_TRUE(unread && watched);
    EXPECT_EQ(row->kickerImageView()->image(), unread);
    EXPECT_TRUE(row->overlayView()->isHidden());
    EXPECT_TRUE(row->shareButton()->isHidden());
    row->setRead(true);
    row->layoutSubviews();
    EXPECT_EQ(row->kickerImageView()->image(), watched);
    // The read state is taken back so that the watched badge, checked next, can only come from the
    // share overlay.
    row->setRead(false);

    row->setShouldShowShareOverlay(true);
    row->layoutSubviews();
    EXPECT_EQ(row->kickerImageView()->image(), watched);
    EXPECT_FALSE(row->overlayView()->isHidden());
    EXPECT_FALSE(row->shareButton()->isHidden());
    auto const picture = row->primaryImageView()->frame();
    // An empty picture frame would let the overlay's frame match it without proving anything.
    ASSERT_GT(picture.width(), 0);
    EXPECT_EQ(row->overlayView()->frame(), picture);
    auto const share = row->shareButton()->frame();
    EXPECT_EQ(share.size, (gfx::Size { 45, 45 }));
    // Half of 45 is 22.5, so this compares the two centres. For a picture at x 100 and 90 wide the
    // centre is 145, and the button starts at 122.5.
    EXPECT_DOUBLE_EQ(share.origin.x + 22.5, picture.origin.x + picture.width() / 2);
    EXPECT_DOUBLE_EQ(share.origin.y + 22.5, picture.origin.y + picture.height() / 2);
    EXPECT_TRUE(row->largePlayButton()->isHidden()) << "a thumbnail row has no large play button";

    // Without a picture the share button stays hidden.
    auto bare = videoItem();
    // The item comes with a square thumbnail, so the picture has to be taken away before the row
    // is configured.
    bare->setImage(nullptr);
    auto noPicture = laidOut<HVQTableViewVideoCell>(*bare, 9, 0, 500);
    noPicture->setShouldShowShareOverlay(true);
    noPicture->layoutSubviews();
    EXPECT_TRUE(noPicture->shareButton()->isHidden());

    // The local pointer keeps the counters alive for the checks, whatever hold the row has on its
    // delegate.
    auto taps = std::make_shared<Taps>();
    row->delegate = taps;
    // The event goes straight to the control, past any hit testing. That is why the play button
    // can report a tap although it was found hidden above.
    row->largePlayButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    row->shareButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps->play, 1);
    EXPECT_EQ(taps->share, 1);

    // The selection style is None, so the row has to paint its own background for both
    // highlighting and selection. The second argument turns animation off, and the colour can be
    // read right away.
    row->setHighlighted(true, false);
    EXPECT_EQ(row->backgroundColor(), hvqcolor::gray246Color());
    row->setHighlighted(false, false);
    EXPECT_EQ(row->backgroundColor(), gfx::Color::whiteColor());
    row->setSelected(true, false);
    EXPECT_EQ(row->backgroundColor(), hvqcolor::gray246Color());
}

TEST(VideoRow, TheBadgeStandsBeforeTheKickerAndTheHeightCountsTheKickerInEveryStyle)
{
    ui::testing::Harness harness;
    auto item = videoItem();
    // The plain row's own layout, for the kicker's place before the shift.
    auto plain = core::make<HVQTableViewCell>(9, 0, 0, "HVQArticleCell");
    plain->configureWithSectionFrontItem(*item);
    // The plain row gets the video row's height, so both layouts work with the same room and their
    // kicker positions can be compared.
    plain->setFrame({ 0, 0, 500, HVQTableViewVideoCell::heightForSectionFrontItem(*item, 9, 0, 0, 500) });
    plain->layoutSubviews();
    auto const before = plain->kickerLabel()->frame();
    ASSERT_GT(before.height(), 0);

    auto row = laidOut<HVQTableViewVideoCell>(*item, 9, 0, 500);
    auto const badge = row->kickerImageView()->frame();
    auto const after = row->kickerLabel()->frame();
    ASSERT_GT(badge.width(), 0);
    // The badge takes the kicker's old left edge and the kicker moves right by the badge's width
    // and a gap of 5. With a kicker at x 100 and a badge 12 wide, the badge stands at 100 and the
    // kicker at 117.
    EXPECT_EQ(badge.origin.x, before.origin.x);
    EXPECT_DOUBLE_EQ(badge.origin.y + badge.height() / 2, before.origin.y + before.height() / 2);
    EXPECT_DOUBLE_EQ(after.origin.x, before.origin.x + badge.width() + 5);
    EXPECT_EQ(after.origin.y, before.origin.y);
    // The measured height comes from a static function, the other from a real layout. If the two
    // drift apart, a list reserves the wrong room for the row.
    EXPECT_EQ(row->laidOutHeight(), HVQTableViewVideoCell::heightForSectionFrontItem(*item, 9, 0, 0, 500));

    // Style 13 shows no kicker in a table row, but a video row counts it.
    ASSERT_FALSE(HVQTableViewCell::shouldShowKickerForCellStyle(13, 0, 0));
    EXPECT_TRUE(HVQTableViewVideoCell::shouldShowKickerForCellStyle(13, 0, 0));
    float const asRow = HVQTableViewCell::heightForSectionFrontItem(*item, 13, 0, 0, 400);
    float const asVideo = HVQTableViewVideoCell::heightForSectionFrontItem(*item, 13, 0, 0, 400);
    EXPECT_GT(asVideo, asRow);
    // This is the test's first call of cellHeightForStyle on the item, so the height is measured
    // here and not read from the item's cache.
    EXPECT_EQ(item->cellHeightForStyle(13, 0, 0, 400), asVideo) << "the video item measures through the video row";
    auto grouped = laidOut<HVQTableViewVideoCell>(*item, 13, 0, 400);
    EXPECT_GT(grouped->kickerLabel()->frame().height(), 0);
    EXPECT_EQ(grouped->laidOutHeight(), asVideo);
}

TEST(VideoRow, TheInlinePlayerTakesThePicturesPlaceUntilItLeaves)
{
    ui::testing::Harness harness;
    auto item = videoItem();
    // The flag has to be set before laidOut, which copies the item's state into the row by
    // configuring it.
    item->setDisplaysLargerTopImage(true);
    auto row = laidOut<HVQTableViewVideoCell>(*item, 9, 0, 500);
    ASSERT_TRUE(row->displaysLargerTopImage());
    auto const picture = row->primaryImageView()->frame();
    ASSERT_GT(picture.width(), 0);
    EXPECT_FALSE(row->largePlayButton()->isHidden());
    // A video item gives no kicker text while it displays a larger top image, which leaves the
    // badge no line to stand on. Its frame is emptied; the view itself need not be hidden.
    EXPECT_EQ(row->kickerImageView()->frame(), gfx::Rect {}) << "no kicker line, no badge";
    EXPECT_GT(row->largePlayButton()->frame().width(), 0);

    auto player = core::make<HVQVideoViewController>(
        std::vector<std::shared_ptr<HVQVideoAsset>> { item->video() }, 0, 0, HVQNetworkClient::sharedClient());
    // The overlay is asked for before the player arrives, so the check below shows that taking the
    // player is what switches it off.
    row->setShouldShowShareOverlay(true);
    row->setVideoViewController(player);
    ASSERT_EQ(row->videoView(), player->view().get());
    EXPECT_FALSE(row->shouldShowShareOverlay()) << "no overlay while a player shows";
    row->layoutSubviews();
    EXPECT_TRUE(row->primaryImageView()->isHidden());
    EXPECT_EQ(player->view()->frame(), picture);
    // The accessors return different pointer types, and a braced list needs a single one, hence
    // the casts to the common base. The views give way by losing their frames.
    for (ui::View* view : { static_cast<ui::View*>(row->overlayView()), static_cast<ui::View*>(row->kickerImageView()),
             static_cast<ui::View*>(row->largePlayButton()), static_cast<ui::View*>(row->shareButton()) })
        EXPECT_EQ(view->frame(), gfx::Rect {});
    row->setFrame({ 20, 20, 500, row->frame().height() });
    harness.window().addSubview(row);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("video-row-player").ok());
    row->removeFromSuperview();

    // Recycling must let go of the player's view. The local pointer still holds the player, so its
    // view can be asked for a superview afterwards.
    row->prepareForReuse();
    EXPECT_FALSE(row->videoView());
    EXPECT_FALSE(player->view()->superview());
    row->setVideoViewController(nullptr);
    EXPECT_FALSE(row->videoView()) << "nil again changes nothing";
    // A recycled row is configured and laid out again before its picture and play button are
    // checked, as it would be for its next item.
    row->configureWithSectionFrontItem(*item);
    row->layoutSubviews();
    EXPECT_FALSE(row->primaryImageView()->isHidden()) << "the picture is back once the player left";
    EXPECT_FALSE(row->largePlayButton()->isHidden());
    EXPECT_FALSE(row->kickerImageView()->isHidden());
}

TEST(VideoRow, ContactSheetsOfVideoAndGroupRowsOnAPhone)
{
    ui::testing::HarnessOptions options;
    options.idiom = ui::UserInterfaceIdiom::Phone;
    options.orientation = ui::InterfaceOrientation::Portrait;
    // The width matches the 375 points given to the rows, so they run from edge to edge.
    options.screenSize = gfx::Size { 375, 667 };
    ui::testing::Harness harness(options);
    harness.window().setBackgroundColor(gfx::Color::white(0.85));
    auto still = gfx::Image::filled({ 64, 64 }, gfx::Color::rgba255(90, 130, 170));
    double const width = 375;
    // The list is copied before the loop, because each removal changes the window's own list. The
    // copy also keeps the views alive while they are taken out.
    auto clear = [&] {
        auto shown = harness.window().subviews();
        for (auto const& view : shown)
            view->removeFromSuperview();
    };
    // Puts a row below the previous one and moves y past it: a row 100 high placed at 20 leaves y
    // at 126. The row keeps the height it was measured with. The layout pass here also applies
    // state set after laidOut, such as the share overlay.
    auto place = [&](std::shared_ptr<HVQTableViewCell> const& row, double& y) {
        if (auto* picture = row->primaryImageView())
            picture->setImage(still);
        row->setFrame({ 0, y, width, row->frame().height() });
        row->layoutSubviews();
        harness.window().addSubview(row);
        y += row->frame().height() + 6;
    };

    // Video rows: unread, then with the share overlay (watched badge).
    double y = 20;
    for (int k = 0; k < 2; ++k) {
        auto item = videoItem();
        auto row = laidOut<HVQTableViewVideoCell>(*item, 9, 0, float(width));
        row->setShouldShowShareOverlay(k == 1);
        place(row, y);
    }
    ASSERT_TRUE(harness.writePNG("phone-video-rows").ok());

    // A video row with a large top image and its play button.
    clear();
    y = 20;
    auto large = videoItem();
    large->setDisplaysLargerTopImage(true);
    place(laidOut<HVQTableViewVideoCell>(*large, 9, 0, float(width)), y);
    ASSERT_TRUE(harness.writePNG("phone-video-row-large").ok());

    // Group rows in their surround.
    clear();
    y = 20;
    for (std::int64_t style : { 13, 15 }) {
        HVQSectionFrontItem item;
        item.setTitle("A council votes to rebuild the old bridge by the spring");
        item.setSummary("The plan, two years in the making, keeps the arches.");
        item.setKickerText("Local");
        item.setImage(image(320, 320));
        auto row = laidOut<HVQTableViewGroupCell>(item, style, HVQGroupTypeNews, float(width));
        row->setGroupBorderColor(hvqcolor::gray226Color());
        place(row, y);
    }
    ASSERT_TRUE(harness.writePNG("phone-group-rows").ok());
}
