/*
 * Checks the video playlist screen against a demo backend: where ad rows fall, that one player
 * plays at a time, how row texts are styled, and how scrolling changes volume and pausing. The row
 * rule is tested alone on made-up playlists; the other tests show the screen in a window and wait
 * until the expected number of rows has loaded. Loading and playback progress on the run loop, so
 * results are read after waiting on a condition or running until idle. Row 0 is the playlist's
 * summary, which puts the first video in row 1.
 */
#include "video/HVQPlaylistViewController.h"
#include "video/HVQTamselProvider.h"

#include "config/HVQRouter.h"
#include "foundation/ColorAdditions.h"
#include "network/HVQNetworkClient.h"
#include "text/HVQBrandFonts.h"

#include "demo/Backend.h"
#include "video/VideoTestBackend.h"

#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

// The demo encodes its ad and 360-degree clips on first use, which takes
// real seconds on a loaded machine: the wait allows them as much real time
// as virtual.
bool waitUntil(std::function<bool()> const& predicate, double seconds = 10)
{
    return core::RunLoop::main().runUntil(predicate, seconds, seconds);
}

// The IDs count from "1" in playlist order, so a row's video can be checked against its place
// without other data.
std::shared_ptr<HVQPlaylist const> playlistOf(int videos)
{
    auto playlist = std::make_shared<HVQPlaylist>();
    for (int i = 0; i < videos; ++i) {
        auto video = std::make_shared<HVQVideo>();
        video->videoID = std::to_string(i + 1);
        playlist->videos.push_back(video);
    }
    return playlist;
}

// Row 0 is the playlist, and ads stand in rows 3, 7, 11 and so on, as long as the row number is
// below the number of videos. With 3 videos, row 3 is not below 3 and there is no ad. With 8, rows
// 3 and 7 qualify: 1 + 8 + 2 = 11 rows. With 12, row 15 no longer does, which leaves three ads and
// 16 rows.
TEST(PlaylistRowsTest, anAdRowFollowsEveryThirdVideoRowBelowTheNumberOfVideos)
{
    struct Case {
        int videos;
        std::size_t rows;
        std::vector<std::size_t> adRows;
    } cases[] = { { 0, 1, {} }, { 3, 4, {} }, { 4, 6, { 3 } }, { 8, 11, { 3, 7 } }, { 12, 16, { 3, 7, 11 } } };
    for (auto const& c : cases) {
        auto rows = HVQPlaylistViewController::playlistDataSourceFromVideos(playlistOf(c.videos));
        ASSERT_EQ(rows.size(), c.rows) << c.videos;
        std::vector<std::size_t> ads;
        std::vector<std::string> order;
        // Ads are collected by row and videos by ID, so position and order are checked
        // independently.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (std::holds_alternative<std::shared_ptr<HVQPlaylistAdItem>>(rows[i]))
                ads.push_back(i);
            if (auto const* video = std::get_if<std::shared_ptr<HVQVideo const>>(&rows[i]))
                order.push_back((*video)->videoID);
        }
        EXPECT_EQ(ads, c.adRows) << c.videos;
        EXPECT_TRUE(std::holds_alternative<std::shared_ptr<HVQPlaylist const>>(rows[0]));
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(order[i], std::to_string(i + 1)) << "videos keep the playlist's order";
    }
    // Row 7 holds the second ad; positions count from one.
    EXPECT_EQ(HVQPlaylistViewController::adPositionForAdAtIndexPath(ui::IndexPath::forRow(7, 0)), 2);
}

class PlaylistTest : public ::testing::Test {
protected:
    // A fatal failure inside the helper only leaves the helper. The macro makes it end the set-up
    // too.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startVideoBackend(backend)); }
    void TearDown() override
    {
        // The screen goes first and the loop then runs until idle while the window and backend
        // still exist, so work the screen left queued does not meet destroyed objects.
        screen.reset();
        harness.runUntilIdle();
        net::Reachability::resetForTesting();
    }

    // Members are destroyed in reverse order, so the harness outlives the backend and the screen.
    ui::testing::Harness harness;
    std::unique_ptr<demo::Backend> backend;
    std::shared_ptr<HVQPlaylistViewController> screen;
};

TEST_F(PlaylistTest, thePlaylistLoadsInOrderWithItsAdRowsAndOnePlayerPlaysAtATime)
{
    screen = core::make<HVQPlaylistViewController>("8", 0, 0, 0, 0, HVQNetworkClient::sharedClient(), "front", "tap");
    harness.window().setRootViewController(screen);
    // Eight videos make 11 rows: the summary, the videos and two ads.
    ASSERT_TRUE(waitUntil([&] { return screen->tableView().numberOfRowsInSection(0) == 11; }, 20));
    EXPECT_EQ(screen->title(), "Watch");
    ASSERT_EQ(screen->playlist()->videos.size(), 8u);
    // The rows follow the service's order.
    std::vector<std::string> served, shown;
    // One list comes from the playlist and the other from the table's rows without the ads; equal
    // lists mean that inserting ads moved no video.
    for (auto const& video : screen->playlist()->videos)
        served.push_back(video->headline);
    for (auto const& row : screen->playlistDataSource()) {
        if (auto const* video = std::get_if<std::shared_ptr<HVQVideo const>>(&row))
            shown.push_back((*video)->headline);
    }
    EXPECT_EQ(shown, served);
    harness.runUntilIdle();
    auto& table = screen->tableView();
    auto first
        = std::dynamic_pointer_cast<HVQPlaylistTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->headlineLabel()->text(), served[0]);
    ASSERT_TRUE(first->videoViewController());

    // An ad row configured again while its ad is on the way asks once.
    int before = screen->adRequestCount();
    auto ad = ui::IndexPath::forRow(3, 0);
    screen->cellForRowAtIndexPath(table, ad);
    screen->cellForRowAtIndexPath(table, ad);
    // At most one rather than exactly one, because the table may have requested this ad before the
    // count was read.
    EXPECT_LE(screen->adRequestCount() - before, 1);

    // Holding the player here lets later steps compare it by identity, even after the cell has
    // been replaced.
    auto player = first->videoViewController();
    player->play();
    ASSERT_TRUE(waitUntil([&] { return player->isPlaying(); }, 20))
        << stringForPlayerState(player->playerState()) << " " << player->currentVideoAsset()->videoID();
    EXPECT_EQ(screen->currentlyActiveVideoViewController(), player);
    EXPECT_EQ(screen->indexPathForVideoViewController(*player), ui::IndexPath::forRow(1, 0));
    // The same row configured again keeps the playing player.
    table.reloadData();
    // The cell has to be fetched again after the reload, since the table may use another one for
    // the row. The player in it must be the same object and still playing.
    harness.runUntilIdle();
    auto again
        = std::dynamic_pointer_cast<HVQPlaylistTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->videoViewController(), player);
    EXPECT_TRUE(player->isPlaying());
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("video-playlist"));

    // The second video's row is brought into view first, so that the table has a cell for it.
    table.scrollToRowAtIndexPath(ui::IndexPath::forRow(2, 0), ui::TableViewScrollPosition::Top, false);
    harness.runUntilIdle();
    auto second
        = std::dynamic_pointer_cast<HVQPlaylistTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(second && second->videoViewController());
    second->videoViewController()->play();
    ASSERT_TRUE(waitUntil([&] { return second->videoViewController()->isPlaying(); }, 20));
    EXPECT_EQ(screen->currentlyActiveVideoViewController(), second->videoViewController());
    EXPECT_FALSE(player->isPlaying()) << "one video at a time";
}

}

namespace {

// The attributes expected at one character of a label's text.
struct TextRun {
    std::size_t at; // the run's first character
    std::shared_ptr<text::Font const> font;
    gfx::Color color;
    double lineSpacing, spacingBefore, kerning;
};

// Checks one character's attributes against the expected run. A failed `ASSERT` only returns from
// this helper, and the calling test goes on; `what` names the run in the message.
void expectRun(ui::Label const& label, TextRun const& run, std::string const& what)
{
    auto const& text = label.attributedText();
    ASSERT_LT(run.at, text.length()) << what;
    auto const& a = text.attributes(run.at);
    // Gives null for a missing attribute, which is why the three required ones are asserted before
    // they are dereferenced.
    auto value = [&](std::string_view name) { return a.count(name) ? &a.find(name)->second : nullptr; };
    ASSERT_TRUE(value(text::attr::Font) && value(text::attr::ForegroundColor) && value(text::attr::ParagraphStyle))
        << what;
    auto font = value(text::attr::Font)->font();
    EXPECT_EQ(font->fontName(), run.font->fontName()) << what;
    EXPECT_EQ(font->pointSize(), run.font->pointSize()) << what;
    EXPECT_EQ(value(text::attr::ForegroundColor)->color(), run.color) << what;
    auto style = value(text::attr::ParagraphStyle)->paragraphStyle();
    EXPECT_EQ(style->lineSpacing(), run.lineSpacing) << what;
    EXPECT_EQ(style->paragraphSpacingBefore(), run.spacingBefore) << what;
    // A missing kerning attribute counts as 0.
    EXPECT_EQ(value(text::attr::Kern) ? *value(text::attr::Kern)->number() : 0, run.kerning) << what;
}

}

TEST_F(PlaylistTest, theRowsSetTheirTextsInTheBrandsType)
{
    screen = core::make<HVQPlaylistViewController>("5", 0, 0, 0, 0, HVQNetworkClient::sharedClient(), "front", "tap");
    harness.window().setRootViewController(screen);
    // Five videos and one ad, in row 3, together with the summary make 7 rows.
    ASSERT_TRUE(waitUntil([&] { return screen->tableView().numberOfRowsInSection(0) == 7; }, 20));
    harness.runUntilIdle();
    auto& table = screen->tableView();
    auto summary = std::dynamic_pointer_cast<HVQPlaylistSummaryTableViewCell>(
        table.cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(summary && summary->playlistLabel());
    std::string name = "5 videos to watch";
    EXPECT_EQ(summary->playlistLabel()->text(), name + "\nThe day's stories in pictures that move.");
    EXPECT_TRUE(summary->headerImageView()->image()) << "the header image came";
    EXPECT_EQ(summary->headerImageView()->frame().size, (gfx::Size { 75, 75 }));
    expectRun(*summary->playlistLabel(), { 0, quelmontLightFontOfSize(21), gfx::Color::black(), 4, 0, 0 }, "name");
    // The description starts after the newline: the name has 17 characters, so its first character
    // is at 18. It alone has spacing before it, 5 points.
    expectRun(*summary->playlistLabel(),
        { name.size() + 1, brasselLightFontOfSize(11), hvqcolor::gray51Color(), 4, 5, 0 }, "description");

    auto row
        = std::dynamic_pointer_cast<HVQPlaylistTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(row);
    // `std::get` throws if row 1 is not a video, so a wrong row order would show here.
    auto const& video = *std::get<std::shared_ptr<HVQVideo const>>(screen->playlistDataSource()[1]);
    std::string section = video.sectionName;
    // Taking `unsigned char` matters: `std::toupper` is undefined for negative values, which a
    // plain `char` can hold.
    std::transform(section.begin(), section.end(), section.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_EQ(row->playlistLabel()->text(), section);
    EXPECT_EQ(row->headlineLabel()->text(), video.headline);
    EXPECT_EQ(row->summaryLabel()->text(), video.summary);
    gfx::Color grey = gfx::Color::white(0.5);
    struct Case {
        ui::Label* label;
        TextRun run;
    };
    // Only the section label is kerned, by 0.7, and only the summary has a line spacing of 4. The
    // label's own text identifies it in a failure message.
    for (auto const& [label, run] :
        { Case { row->playlistLabel(), { 0, brasselMediumFontOfSize(12), grey, 1, 0, 0.7 } },
            Case { row->headlineLabel(), { 0, quelmontBoldFontOfSize(24), gfx::Color::black(), 1, 0, 0 } },
            Case { row->summaryLabel(), { 0, brasselLightFontOfSize(13), grey, 4, 0, 0 } } })
        expectRun(*label, run, label->text());
    // The texts stack under the video without overlapping, inside the row.
    auto headline = row->headlineLabel()->frame(), summaryText = row->summaryLabel()->frame();
    // Each text starts at or below the end of the one above it, and at least 20 points remain
    // beneath the summary.
    EXPECT_GE(headline.minY(), row->playlistLabel()->frame().maxY());
    EXPECT_GE(summaryText.minY(), headline.maxY());
    EXPECT_GT(headline.height(), 0);
    EXPECT_LE(summaryText.maxY() + 20, row->bounds().height());
    ASSERT_TRUE(harness.writePNG("video-playlist-summary-and-rows"));
}

TEST_F(PlaylistTest, theActivePlayerQuietensAndPausesAsItScrollsAwayAndResumesWhenBack)
{
    screen = core::make<HVQPlaylistViewController>("5", 0, 0, 0, 0, HVQNetworkClient::sharedClient(), "front", "tap");
    harness.window().setRootViewController(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->tableView().numberOfRowsInSection(0) == 7; }, 20));
    harness.runUntilIdle();
    auto& table = screen->tableView();
    auto row
        = std::dynamic_pointer_cast<HVQPlaylistTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(row && row->videoViewController());
    auto player = row->videoViewController();
    player->play();
    ASSERT_TRUE(waitUntil([&] { return player->isPlaying(); }, 20));
    ASSERT_EQ(screen->currentlyActiveVideoViewController(), player);

    auto& view = *player->view();
    // The starting offset and the player's place in the window are measured before any scrolling;
    // the later offsets are computed from them.
    double base = table.contentOffset().y;
    double top = view.convertRectToView(view.bounds(), &harness.window()).minY();
    double height = view.bounds().height();
    ASSERT_GT(top, 0);
    ASSERT_LE(top + height, harness.window().bounds().height()) << "wholly shown at first";
    struct Case {
        double shown; // of the player's height, the rest above the window
        double volume;
        bool autopaused;
    };
    auto scrollTo = [&](double shown) {
        // An offset of `base + top` puts the player's upper edge at the top of the window.
        // Scrolling on by the hidden part leaves `shown` of it: for 0.3, another 70 percent of its
        // height moves out above.
        table.setContentOffset({ 0, base + top + (1 - shown) * height });
        harness.runUntilIdle();
    };
    // The cases run in order on one player, so each starts from the state the last one left.
    // Volume moves in steps: 0.95 still gives 0.5, and only full view gives 1 here. At 0.05 the
    // player pauses and keeps its volume of 0.5; at 0.3 the volume drops to 0.25 and it is still
    // paused.
    for (auto const& [shown, volume, autopaused] : { Case { 0.5, 0.5, false }, Case { 0.95, 0.5, false },
             Case { 0.05, 0.5, true }, Case { 0.3, 0.25, true }, Case { 1, 1, false } }) {
        scrollTo(shown);
        EXPECT_NEAR(player->volume(), volume, 1e-6) << shown;
        EXPECT_EQ(player->isAutopaused(), autopaused) << shown;
    }
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(harness.writePNG("video-playlist-playing"));

    // While autopause is prevented, scrolling leaves the player alone.
    screen->setPreventAutopause(true);
    // The same position paused the player in the cases above, so it is the setting that keeps it
    // playing at full volume.
    scrollTo(0.05);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->volume(), 1, 1e-6);
    screen->setPreventAutopause(false);

    // Scrolled out of sight and back, the same player keeps playing in the row.
    table.setContentOffset({ 0, base + top + height + 2000 });
    // The 2000 points beyond the player's lower edge put it well out of sight, not just at the
    // border.
    harness.runUntilIdle();
    EXPECT_TRUE(player->isAutopaused());
    // Back at the starting offset the player is wholly shown again, the condition under which the
    // last case resumed it at full volume.
    table.setContentOffset({ 0, base });
    harness.runUntilIdle();
    auto again
        = std::dynamic_pointer_cast<HVQPlaylistTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->videoViewController(), player);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->volume(), 1, 1e-6);

    // A memory warning leaves no active player to adjust.
    screen->didReceiveMemoryWarning();
    // The local `player` still holds the object, so what is checked is that the screen has let go
    // of it as the active one.
    EXPECT_FALSE(screen->currentlyActiveVideoViewController());
}
