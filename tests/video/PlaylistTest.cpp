#include "video/HVQPlaylistViewController.h"
#include "video/HVQTamselProvider.h"

#include "config/HVQRouter.h"
#include "network/HVQNetworkClient.h"

#include "demo/Backend.h"
#include "video/VideoTestBackend.h"

#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

// The demo encodes its ad and 360-degree clips on first use, which takes
// real seconds on a loaded machine: the wait allows them as much real time
// as virtual.
bool waitUntil(std::function<bool()> const& predicate, double seconds = 10)
{
    return core::RunLoop::main().runUntil(predicate, seconds, seconds);
}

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
    EXPECT_EQ(HVQPlaylistViewController::adPositionForAdAtIndexPath(ui::IndexPath::forRow(7, 0)), 2);
}

class PlaylistTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startVideoBackend(backend)); }
    void TearDown() override
    {
        screen.reset();
        harness.runUntilIdle();
        net::Reachability::resetForTesting();
    }

    ui::testing::Harness harness;
    std::unique_ptr<demo::Backend> backend;
    std::shared_ptr<HVQPlaylistViewController> screen;
};

TEST_F(PlaylistTest, thePlaylistLoadsInOrderWithItsAdRowsAndOnePlayerPlaysAtATime)
{
    screen = core::make<HVQPlaylistViewController>("8", 0, 0, 0, 0, HVQNetworkClient::sharedClient(), "front", "tap");
    harness.window().setRootViewController(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->tableView().numberOfRowsInSection(0) == 11; }, 20));
    EXPECT_EQ(screen->title(), "Watch");
    ASSERT_EQ(screen->playlist()->videos.size(), 8u);
    // The rows follow the service's order.
    std::vector<std::string> served, shown;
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
    EXPECT_LE(screen->adRequestCount() - before, 1);

    auto player = first->videoViewController();
    player->play();
    ASSERT_TRUE(waitUntil([&] { return player->isPlaying(); }, 20))
        << stringForPlayerState(player->playerState()) << " " << player->currentVideoAsset()->videoID();
    EXPECT_EQ(screen->currentlyActiveVideoViewController(), player);
    EXPECT_EQ(screen->indexPathForVideoViewController(*player), ui::IndexPath::forRow(1, 0));
    // The same row configured again keeps the playing player.
    table.reloadData();
    harness.runUntilIdle();
    auto again
        = std::dynamic_pointer_cast<HVQPlaylistTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->videoViewController(), player);
    EXPECT_TRUE(player->isPlaying());
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("video-playlist"));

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
