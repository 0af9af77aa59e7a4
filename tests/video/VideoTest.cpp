/*
 * Runs the video classes inside a test harness and checks them through public calls: deciding
 * whether a video may play, presenting and closing a full-screen player, and laying out the share
 * overlay and the section front cell. State flows in from outside the views, through process-wide
 * reachability and user defaults and through flags on the video and article, so the tests set it
 * before the call that reads it. Layout checks set a frame, run a layout pass and compare exact
 * points. Two tests also write a picture of what they built.
 */
#include "video/HVQInlineVideoPlayback.h"
#include "video/HVQNewsVideoMediaView.h"
#include "video/HVQVideoSectionFrontCell.h"
#include "video/HVQVideoShareOverlayView.h"
#include "video/HVQVideoViewController.h"

#include "config/HVQDefaults.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Gives each test a fresh harness and a titled video with a URL. GoogleTest builds a new fixture
// per test, so flags or stills set on the video in one test don't reach the next.
class VideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reachability is one shared object for the whole process. Starting online makes the
        // result independent of the machine's network, and the reset in TearDown keeps a test that
        // goes offline from affecting later ones.
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        video = std::make_shared<HVQNewsVideo>();
        video->setTitle("Launch day");
        // The URL is a loopback one, so no outside server is involved.
        video->setUrl("http://127.0.0.1:9/launch.m3u8");
    }
    void TearDown() override { net::Reachability::resetForTesting(); }

    ui::testing::Harness harness;
    std::shared_ptr<HVQNewsVideo> video;
};

}

TEST_F(VideoTest, PercentagePlayedIsZeroWithoutALength)
{
    // 30 of 120 is a quarter, hence 25. A length of 0 has to give 0 rather than reach a division.
    EXPECT_EQ(videoPercentagePlayed(30, 120), 25);
    EXPECT_EQ(videoPercentagePlayed(30, 0), 0);
}

TEST_F(VideoTest, CanPlayOnlineAndAlertsOffline)
{
    auto host = core::make<ui::ViewController>();
    EXPECT_TRUE(canPlayVideo(*host, *video));
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    EXPECT_FALSE(canPlayVideo(*host, *video));
    // The alert is counted once pending work has run. A count of exactly one also shows that the
    // earlier online call raised none.
    harness.runUntilIdle();
    EXPECT_EQ(ui::testing::Alerts::count(), 1u);
}

namespace {

// A screen that hears the player it presents.
struct PresentingScreen : ui::ViewController, HVQVideoViewControllerDelegate { };

}

// Presents one player per row and closes it again before the next, since the rows share a window,
// a video and a section. The last part repeats the presentation from a screen that doesn't
// implement the delegate.
TEST_F(VideoTest, aFullScreenPlayerTakesItsSourceAndDelegateAndDropsThePrerollWhereAdsAreOff)
{
    struct Case {
        bool videoAdsOff;
        std::optional<bool> articleAdsOff; // none: no related article
        bool serverSideAds;
        unsigned adType;
    };
    // Either flag alone turns the ad type to 0, as in the second and fourth rows. The server-side
    // setting outweighs both: the fifth row has both flags set and still expects 1.
    Case const cases[] = {
        { false, std::nullopt, false, 1 },
        { true, std::nullopt, false, 0 },
        { false, false, false, 1 },
        { false, true, false, 0 },
        { true, true, true, 1 },
        { false, true, true, 1 },
    };
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName("Science");
    for (auto const& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.videoAdsOff << " " << c.articleAdsOff.value_or(false) << " " << c.serverSideAds);
        // The setting lives in the standard defaults, which outlast the test, so it is written
        // anew for each row and removed after the loop.
        core::UserDefaults::standard().set(HVQDefaultsHandleVideoAdsServerSideKey, core::Value(c.serverSideAds));
        auto screen = core::make<PresentingScreen>();
        harness.window().setRootViewController(screen);
        harness.runUntilIdle();
        video->setAdsDisabled(c.videoAdsOff);
        std::shared_ptr<HVQArticle> article;
        // With no value the article pointer stays null, so the first two rows also cover playVideo
        // without a related article.
        if (c.articleAdsOff) {
            article = std::make_shared<HVQArticle>();
            article->setAdsDisabled(*c.articleAdsOff);
        }
        auto player = playVideo(*screen, video, section, article, 0, HVQVideoContextArticle, HVQVideoOriginRegular);
        ASSERT_TRUE(player);
        EXPECT_EQ(player->adType(), c.adType);
        EXPECT_EQ(player->videoSource(), "Science");
        EXPECT_EQ(player->style(), HVQVideoPlayerStyleFullScreen);
        // The cast picks out the delegate base of the screen. With two bases its address can
        // differ from that of the screen itself, and the player holds it weakly, hence the lock.
        EXPECT_EQ(player->delegate().lock().get(), static_cast<HVQVideoViewControllerDelegate*>(screen.get()));
        EXPECT_EQ(screen->presentedViewController(), player);
        // Stopping closes the player, so the opening transition is left to finish first.
        ASSERT_TRUE(harness.runUntil([] { return !ui::ViewController::isTransitionInProgress(); }));
        // Stopped, the full-screen player closes itself.
        player->stopCurrentAsset();
        ASSERT_TRUE(harness.runUntil([&] { return !screen->presentedViewController(); }));
    }
    core::UserDefaults::standard().remove(HVQDefaultsHandleVideoAdsServerSideKey);
    // A screen that is no delegate leaves the player without one.
    auto plain = core::make<ui::ViewController>();
    harness.window().setRootViewController(plain);
    harness.runUntilIdle();
    auto player = playVideo(*plain, video, section, nullptr, 0, HVQVideoContextArticle, HVQVideoOriginRegular);
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->delegate().lock());
    ASSERT_TRUE(harness.runUntil([] { return !ui::ViewController::isTransitionInProgress(); }));
    player->stopCurrentAsset();
    ASSERT_TRUE(harness.runUntil([&] { return !plain->presentedViewController(); }));
}

// Puts three views side by side without overlap: the cell ends at x 500 and the media view starts
// at 520, ending at y 290 above the overlay at 320. The two players are separate controllers for
// the same video.
TEST_F(VideoTest, PlaceholderPlayerCellAndOverlayRender)
{
    harness.window().setBackgroundColor(gfx::Color::whiteColor());
    auto cell = core::make<HVQVideoSectionFrontCell>(gfx::Rect { 20, 20, 480, 380 });
    cell->setVideoViewController(HVQVideoViewController::videoViewControllerForVideo(video, HVQVideoOriginRegular));
    cell->setChannelLabelText("SCIENCE");
    cell->setHeadlineLabelText("Launch day at the coast");
    cell->setShowLabelText("The Week in Space");
    harness.window().addSubview(cell);

    auto still = std::make_shared<HVQImage>();
    still->setWidth(480);
    still->setHeight(270);
    // The still is set before the media view and its player are made. The cell's player was
    // created earlier, when the video had none.
    video->setStills({ still });
    auto player = HVQVideoViewController::videoViewControllerForVideo(video, HVQVideoOriginRegular);
    auto mediaView = HVQNewsVideoMediaView::make(video, { 520, 20, 480, 270 }, player->view(), 10);
    harness.window().addSubview(mediaView);

    int plays = 0;
    auto overlay = core::make<HVQVideoShareOverlayView>();
    overlay->setFrame({ 520, 320, 200, 60 });
    overlay->setPlayButtonTappedBlock([&] { ++plays; });
    harness.window().addSubview(overlay);
    harness.runUntilIdle();
    overlay->playButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(plays, 1);
    // The media view was given the player's view at creation and has to have sized it to its own
    // 480 x 270.
    EXPECT_EQ(player->view()->frame().size, (gfx::Size { 480, 270 }));
    EXPECT_EQ(cell->headlineLabel()->text(), "Launch day at the coast");
    // This checks that the picture could be written; its pixels aren't compared here.
    ASSERT_TRUE(harness.writePNG("video-placeholders"));
}

TEST(VideoShareOverlayTest, theButtonsSitWhereThePositionSaysWithTheVariantsMargin)
{
    ui::testing::Harness harness;
    // The origins fit a 104 x 44 container. Position 0 centres it: (300 - 104) / 2 = 98 and (200 -
    // 44) / 2 = 78. Positions 1 to 4 are top left, bottom left, top right and bottom right, with a
    // margin of 16, or 10 for the small variant: 300 - 104 - 10 = 186.
    struct Case {
        bool small;
        unsigned position;
        gfx::Point origin; // of the container in a 300 x 200 overlay
    } cases[] = {
        { false, 0, { 98, 78 } },
        { false, 2, { 16, 140 } },
        { true, 2, { 10, 146 } },
        { false, 3, { 180, 16 } },
        { true, 4, { 186, 146 } },
        { true, 1, { 10, 10 } },
    };
    for (auto const& c : cases) {
        auto overlay
            = c.small ? HVQVideoShareOverlayView::makeForSmallDisplaySize() : core::make<HVQVideoShareOverlayView>();
        overlay->setFrame({ 0, 0, 300, 200 });
        overlay->setButtonPosition(c.position);
        overlay->layoutIfNeeded();
        // Called directly, so a layout pass runs whether or not one is still pending.
        overlay->layoutSubviews();
        EXPECT_EQ(overlay->containerView()->frame().origin, c.origin) << c.small << " " << c.position;
    }
    // Above 4 the placement stays.
    auto overlay = core::make<HVQVideoShareOverlayView>();
    overlay->setFrame({ 0, 0, 300, 200 });
    overlay->setButtonPosition(2);
    overlay->setButtonPosition(9);
    overlay->layoutSubviews();
    EXPECT_EQ(overlay->containerView()->frame().origin, (gfx::Point { 16, 140 }));
    // The value 9 is stored although the container didn't move, so the property can differ from
    // the placement on screen.
    EXPECT_EQ(overlay->buttonPosition(), 9u);
    // Laid out narrower than 139 points, the buttons draw closer, for good.
    overlay->setFrame({ 0, 0, 139, 60 });
    overlay->layoutSubviews();
    EXPECT_EQ(overlay->containerViewWidthConstant(), 16);
    overlay->setFrame({ 0, 0, 138, 60 });
    overlay->layoutSubviews();
    EXPECT_EQ(overlay->containerViewWidthConstant(), 10);
    // Widening again doesn't bring 16 back, so an overlay that was narrow once keeps the closer
    // spacing.
    overlay->setFrame({ 0, 0, 300, 60 });
    overlay->layoutSubviews();
    EXPECT_EQ(overlay->containerViewWidthConstant(), 10);
    EXPECT_EQ(overlay->playButton()->layer().cornerRadius(), 6) << "a tablet's buttons";
    // A tap without a block does nothing.
    overlay->shareButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
}

TEST(VideoSectionFrontCellTest, theShowSitsAboveThePlayerAndTheChannelAndHeadlineBelowDownToTheBottom)
{
    ui::testing::Harness harness;
    auto cell = core::make<HVQVideoSectionFrontCell>(gfx::Rect { 0, 0, 480, 400 });
    auto video = std::make_shared<HVQNewsVideo>();
    video->setAssetID(1);
    cell->setVideoViewController(HVQVideoViewController::videoViewControllerForVideo(video, HVQVideoOriginRegular));
    cell->setShowLabelText("The Week in Space");
    cell->setChannelLabelText("Science");
    cell->setHeadlineLabelText("Launch day at the coast");
    cell->layoutIfNeeded();
    cell->layoutSubviews();
    EXPECT_EQ(cell->showLabel()->text(), "THE WEEK IN SPACE");
    auto show = cell->showLabel()->frame(), channel = cell->channelLabel()->frame(),
         headline = cell->headlineLabel()->frame();
    ASSERT_TRUE(cell->videoView());
    auto player = cell->videoView()->frame();
    EXPECT_EQ(show.origin, (gfx::Point { 16, 16 }));
    EXPECT_EQ(show.size.width, 448);
    EXPECT_GT(show.size.height, 0);
    // The gaps add up down the cell: 16 above the show, 8 to the player, 10 to the channel and 8
    // to the headline. Widths are 480 less 16 on each side, 448.
    EXPECT_EQ(player.origin.y, show.maxY() + 8);
    EXPECT_EQ(player.size.width, 448);
    EXPECT_EQ(channel.origin.y, player.maxY() + 10);
    EXPECT_EQ(headline.origin.y, channel.maxY() + 8);
    EXPECT_EQ(headline.maxY(), 400) << "the headline ends at the bottom edge";

    // Reuse has to drop both the player's view and the texts, as the same cell is laid out again
    // below with a new player and no texts.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->videoView());
    EXPECT_TRUE(cell->headlineLabel()->text().empty());
    EXPECT_TRUE(cell->showLabel()->text().empty());
    // Without texts the player takes all but the margins: from y 24, H - 42 high.
    cell->setVideoViewController(HVQVideoViewController::videoViewControllerForVideo(video, HVQVideoOriginRegular));
    cell->layoutSubviews();
    // Empty labels take no height but their gaps remain: 16 + 8 puts the player at 24, and 16 + 8
    // + 10 + 8 = 42 leaves 400 - 42 = 358.
    EXPECT_EQ(cell->videoView()->frame(), (gfx::Rect { 16, 24, 448, 358 }));
}

TEST(VideoSectionFrontCellTest, theHeadlineIsTheBrandSerifWithLinesThreeAndAHalfPointsApart)
{
    ui::testing::Harness harness;
    harness.window().setBackgroundColor(gfx::Color::whiteColor());
    auto cell = core::make<HVQVideoSectionFrontCell>(gfx::Rect { 20, 20, 360, 420 });
    auto video = std::make_shared<HVQNewsVideo>();
    video->setAssetID(1);
    cell->setVideoViewController(HVQVideoViewController::videoViewControllerForVideo(video, HVQVideoOriginRegular));
    std::string headline = "Launch day at the coast";
    cell->setHeadlineLabelText(headline);
    cell->setChannelLabelText("Science");
    cell->setShowLabelText("The Week in Space");
    harness.window().addSubview(cell);
    harness.runUntilIdle();

    auto const& text = cell->headlineLabel()->attributedText();
    ASSERT_EQ(text.utf8(), headline);
    auto const* font = text.attribute(text::attr::Font, 0);
    auto const* style = text.attribute(text::attr::ParagraphStyle, 0);
    // Either attribute may be absent and come back null, so both are checked before they are used.
    ASSERT_TRUE(font && style);
    EXPECT_EQ(font->font()->fontName(), quelmontMediumFontOfSize(20)->fontName());
    EXPECT_EQ(font->font()->pointSize(), 20);
    EXPECT_EQ(style->paragraphStyle()->lineSpacing(), 3.5);
    EXPECT_FALSE(text.attribute(text::attr::ForegroundColor, 0)) << "the label's own colour";
    // The spacing is in the measured height, 3.5 points more than the font
    // alone takes; a longer headline keeps the lines that fit in 50 points.
    double width = 328;
    auto spaced = HVQVideoSectionFrontCell::heightForHeadlineLabel(headline, width);
    text::Attributes unspaced { { std::string(text::attr::Font), text::AttributeValue(quelmontMediumFontOfSize(20)) } };
    auto tight
        = std::ceil(text::StringDrawing::boundingRect(text::AttributedString(std::string_view(headline), unspaced),
            { width, 50 }, text::StringDrawing::UsesLineFragmentOrigin)
                        .height());
    // The range allows for rounding up to whole points. A bare height of 24.0 would go from 24 to
    // 28 with the 3.5 added, while 24.2 would go from 25 to 28.
    EXPECT_GE(spaced - tight, 3) << spaced << " " << tight;
    EXPECT_LE(spaced - tight, 4) << spaced << " " << tight;
    // Ties the measuring function to the layout: the label gets exactly the height that was
    // measured for its text and width.
    EXPECT_EQ(cell->headlineLabel()->frame().height(), spaced);
    EXPECT_EQ(cell->headlineLabel()->frame().maxY(), 420);
    EXPECT_LE(HVQVideoSectionFrontCell::heightForHeadlineLabel(headline
                      + ", as the rocket rises over the marshes and the "
                        "crowds watch from the dunes",
                  width),
        50);
    // The show is measured before it is upper-cased, and shown upper-cased.
    EXPECT_EQ(cell->showLabel()->text(), "THE WEEK IN SPACE");
    EXPECT_EQ(
        cell->showLabel()->frame().height(), HVQVideoSectionFrontCell::heightForShowLabel("The Week in Space", 328));
    EXPECT_EQ(HVQVideoSectionFrontCell::heightForShowLabel("", 328), 0);
    ASSERT_TRUE(harness.writePNG("video-section-front-cell"));
}
