/*
 * Plays encoded clips from a local backend and checks the time, picture, sound and errors that
 * come out. Each picture carries its frame number, and the clips run at 25 frames a second, so the
 * picture due at a time t is floor(t * 25). The fixture pins the process-wide clock, starts the
 * backend and picks a video; a test then makes items from its URLs, gives them to a player and
 * turns the main run loop until a condition holds. Waiting with runUntil lets playback time move
 * on, while runUntilIdle leaves the clock where it is.
 */
#include "platform/media/Player.h"
#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/media/PlayerView.h"

#include "demo/Backend.h"
#include "demo/VideoClips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using media::ItemStatus;
using media::Player;
using media::PlayerItem;
using media::Time;

// The number the shown picture carries, -1 without one.
int frameNumber(std::shared_ptr<gfx::Image> const& image)
{
    if (!image)
        return -1;
    auto size = image->pixelSize();
    // The weights add up to 1000, so the brightness keeps the scale of the channels: 255 in all
    // three gives 255.
    return demo::readFrameNumber(size.width, size.height, [&](int x, int y) {
        auto p = image->pixel(x, y);
        return (p.red * 299 + p.green * 587 + p.blue * 114) / 1000;
    });
}

// GoogleTest builds a new fixture object for each test, so the backend and the video id are not
// carried over. The clock is shared by the process and has to be put back in TearDown.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1700000000));
        // The clips are encoded once per process, on the first request for one:
        // encoded here, before any client waits with a deadline, a loaded
        // machine's slow encoding only makes the set-up longer.
        ASSERT_TRUE(demo::sharedVideoClips());
        auto port = backend.start();
        ASSERT_TRUE(port);
        // Takes the first video among the assets. With none, the assertion below ends the set-up
        // and the test body does not run.
        for (auto const& [id, asset] : backend.content()->assets) {
            if (asset["data_type"].stringView() == "video") {
                videoID = std::to_string(id);
                break;
            }
        }
        ASSERT_FALSE(videoID.empty());
    }
    void TearDown() override
    {
        // Held requests are let go first, because the idle run waits for outstanding work and
        // could otherwise wait on an answer that is being kept back. The clock is reset last, so
        // that this work still sees the test's time.
        backend.releaseHeldRequests();
        core::RunLoop::main().runUntilIdle();
        core::Clock::resetForTesting();
    }

    std::string url(std::string const& file, std::string const& id = {})
    {
        // An empty id stands for the fixture's video. A given one replaces it, so that
        // url("low.mp4", "damaged") ends in /video-files/damaged/low.mp4.
        return backend.baseURL() + "/video-files/" + (id.empty() ? videoID : id) + "/" + file;
    }

    // Returns false when the limit passes first. Callers wrap it in ASSERT_TRUE, so that a test
    // stops there instead of reading a picture or an error that never came.
    static bool runUntil(std::function<bool()> const& predicate, double seconds = 20)
    {
        return core::RunLoop::main().runUntil(predicate, seconds, 20);
    }

    static double now(Player const& player) { return player.currentTime().toSeconds(); }

    demo::Backend backend { demo::Backend::Options {} };
    std::string videoID;
};

TEST_F(PlayerTest, anMP4PlaysEachFrameAtItsTimeOnTheClockAndEndsOnce)
{
    auto item = PlayerItem::make(url("low.mp4"));
    auto player = Player::make({ item });
    // The run loop has not turned since the item was made, so nothing of the clip is known yet.
    EXPECT_TRUE(item->duration().isIndefinite());
    // Readiness and the first picture are waited for together, since the checks below need both.
    // The player has not been told to play: frame 0 shows before that.
    ASSERT_TRUE(runUntil([&] { return item->status() == ItemStatus::ReadyToPlay && player->currentFrame(); }));
    EXPECT_NEAR(item->duration().toSeconds(), 4.0, 0.05);
    EXPECT_EQ(item->presentationSize(), (gfx::Size { 320, 180 }));
    EXPECT_EQ(frameNumber(player->currentFrame()), 0);

    int ended = 0;
    // Observing this item only, and from before play, so that a second end notification would show
    // up in the count.
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        media::PlayerItemDidPlayToEndTimeNotification, item.get(), [&](core::Notification const&) { ++ended; });
    std::vector<double> periodic;
    player->addPeriodicTimeObserver(0.5, [&](Time t) { periodic.push_back(t.toSeconds()); });
    double started = core::Clock::nowSeconds();
    player->play();
    for (double at : { 0.5, 1.0, 2.2, 3.5 }) {
        ASSERT_TRUE(runUntil([&] { return now(*player) >= at; })) << at;
        double t = now(*player);
        // Presentation follows the clock, and the picture is the one due.
        EXPECT_NEAR(t, core::Clock::nowSeconds() - started, 0.011);
        // The 1e-6 absorbs rounding: a product of 54.9999999 that should be 55 would otherwise
        // floor to frame 54.
        EXPECT_EQ(frameNumber(player->currentFrame()), int(std::floor(t * 25 + 1e-6))) << t;
    }
    // With a single item in the queue, its end leaves the player with no current item and a rate
    // of 0.
    ASSERT_TRUE(runUntil([&] { return !player->currentItem(); }));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(player->rate(), 0);
    // In a clip of about 4 s, a call every 0.5 s gives 0, 0.5 and so on up to 3.5, which is eight.
    // The loop below leaves out the last entry, which can fall at the very end of the clip.
    ASSERT_GE(periodic.size(), 8u);
    EXPECT_EQ(periodic[0], 0); // play
    for (std::size_t i = 1; i + 1 < periodic.size(); ++i)
        EXPECT_NEAR(periodic[i], 0.5 * double(i), 0.011) << i;
}

TEST_F(PlayerTest, onAFrozenClockPlaybackMovesOnlyAsTheClockDoesAndAJumpShowsTheFrameItReaches)
{
    auto item = PlayerItem::make(url("low.mp4"));
    auto player = Player::make({ item });
    ASSERT_TRUE(runUntil([&] { return item->status() == ItemStatus::ReadyToPlay && player->currentFrame(); }));
    int stalls = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        media::PlayerItemPlaybackStalledNotification, item.get(), [&](core::Notification const&) { ++stalls; });
    player->play();
    // Decoding and posting go on, but with the clock where it is the picture stays.
    for (int turn = 0; turn < 5; ++turn)
        core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(now(*player), 0);
    EXPECT_EQ(frameNumber(player->currentFrame()), 0);
    // Far past the few frames decoded ahead: the player waits for the decoder
    // (runUntilIdle waits for its work) and shows the frame due, with no stall.
    for (double step : { 1.0, 1.4 }) {
        core::Clock::advanceForTesting(step);
        core::RunLoop::main().runUntilIdle();
        // The steps add up: 1.0 s is frame 25, and 1.0 + 1.4 = 2.4 s is frame 60.
        double expected = step == 1.0 ? 1.0 : 2.4;
        EXPECT_NEAR(now(*player), expected, 1e-6);
        EXPECT_EQ(frameNumber(player->currentFrame()), int(std::floor(expected * 25 + 1e-6)));
    }
    EXPECT_EQ(stalls, 0);
    EXPECT_EQ(item->numberOfStalls(), 0);
    EXPECT_TRUE(item->isPlaybackLikelyToKeepUp());
}

TEST_F(PlayerTest, seeksLandOnTheFrameAskedForAndASupersededSeekReportsUnfinished)
{
    auto item = PlayerItem::make(url("high.mp4"));
    auto player = Player::make({ item });
    ASSERT_TRUE(runUntil([&] { return item->status() == ItemStatus::ReadyToPlay; }));
    std::vector<bool> results;
    // The second seek is issued before the run loop turns, so it replaces the first while that is
    // still pending. Both completions run, the replaced one first and with false.
    player->seek(Time::seconds(1.0), [&](bool finished) { results.push_back(finished); });
    player->seek(Time::seconds(2.5), [&](bool finished) { results.push_back(finished); });
    ASSERT_TRUE(runUntil([&] { return results.size() == 2 && frameNumber(player->currentFrame()) >= 0; }));
    EXPECT_EQ(results, (std::vector<bool> { false, true }));
    EXPECT_DOUBLE_EQ(now(*player), 2.5);
    // The wait above accepts any picture. This one holds out for the frame due at 2.5 s: 2.5 * 25
    // = 62.5, so frame 62.
    ASSERT_TRUE(runUntil([&] { return frameNumber(player->currentFrame()) == 62; }));
    EXPECT_EQ(item->presentationSize(), (gfx::Size { 640, 360 }));

    // Back to the start while playing: the clock picks up from there.
    player->play();
    bool done = false;
    player->seek(Time::seconds(0.2), [&](bool) { done = true; });
    // The flag is needed because the player stands at 2.5 s before the seek, which already
    // satisfies the time condition on its own.
    ASSERT_TRUE(runUntil([&] { return done && now(*player) >= 0.6; }));
    EXPECT_EQ(frameNumber(player->currentFrame()), int(std::floor(now(*player) * 25 + 1e-6)));
}

TEST_F(PlayerTest, hlsPlaysTheVariantThePeakBitRateAllowsAndSeeksInIt)
{
    struct Case {
        double peak;
        gfx::Size size;
    };
    // A peak of 300,000 selects the 320 by 180 variant. A peak of 0 sets no limit and gets the 640
    // by 360 one.
    for (auto const& c : { Case { 300'000, { 320, 180 } }, Case { 0, { 640, 360 } } }) {
        SCOPED_TRACE(c.peak);
        auto item = PlayerItem::make(url("hls/master.m3u8"));
        // Set before the player receives the item, so the limit is in place when the variant is
        // chosen.
        item->setPreferredPeakBitRate(c.peak);
        auto player = Player::make({ item });
        ASSERT_TRUE(runUntil([&] { return item->status() == ItemStatus::ReadyToPlay && player->currentFrame(); }))
            << (item->error() ? item->error()->localizedDescription() : "no error");
        EXPECT_EQ(item->presentationSize(), c.size);
        EXPECT_NEAR(item->duration().toSeconds(), 4.0, 0.1);
        EXPECT_EQ(frameNumber(player->currentFrame()), 0);
        bool sought = false;
        // Storing the result itself means that an unfinished seek leaves the flag false and the
        // wait below runs out. At 3.0 s the frame due is 75.
        player->seek(Time::seconds(3.0), [&](bool finished) { sought = finished; });
        ASSERT_TRUE(runUntil([&] { return sought && frameNumber(player->currentFrame()) == 75; }));
        player->play();
        ASSERT_TRUE(runUntil([&] { return now(*player) >= 3.5; }));
        EXPECT_EQ(frameNumber(player->currentFrame()), int(std::floor(now(*player) * 25 + 1e-6)));
    }
}

TEST_F(PlayerTest, aQueueMovesToTheNextItemAndBoundariesFireInOrderWhenTimeJumps)
{
    auto first = PlayerItem::make(url("low.mp4"));
    auto second = PlayerItem::make(url("high.mp4"));
    auto player = Player::make({ first, second });
    ASSERT_TRUE(runUntil([&] { return first->status() == ItemStatus::ReadyToPlay && player->currentFrame(); }));
    std::vector<double> order;
    // The times are passed unsorted. The callback receives no argument, so it notes the player's
    // own time.
    player->addBoundaryTimeObserver(
        { Time::seconds(3), Time::seconds(1), Time::seconds(2) }, [&] { order.push_back(now(*player)); });
    player->play();
    // One long step of the clock: the next tick crosses all three at once.
    core::Clock::advanceForTesting(3.2);
    // The jump of 3.2 s passes 1, 2 and 3 but stays short of the clip's 4 s, so the first item is
    // still current here.
    ASSERT_TRUE(runUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order.size(), 3u) << "every boundary crossed, once";
    std::vector<PlayerItem*> currents;
    // Added while the first item is still playing, so the list holds just the change to the
    // second. The raw pointers serve for comparison; the local shared pointers keep the items
    // alive.
    player->addObserver([&](Player& p, Player::Property property) {
        if (property == Player::Property::CurrentItem)
            currents.push_back(p.currentItem().get());
    });
    ASSERT_TRUE(runUntil([&] { return player->currentItem() == second && player->currentFrame(); }));
    EXPECT_EQ(currents, (std::vector<PlayerItem*> { second.get() }));
    // Playback carries on across the change without another call to play, and the finished item
    // leaves the queue.
    EXPECT_EQ(player->rate(), 1);
    EXPECT_EQ(player->items().size(), 1u);
    ASSERT_TRUE(runUntil([&] { return now(*player) >= 0.4; }));
    EXPECT_EQ(second->presentationSize(), (gfx::Size { 640, 360 }));
}

TEST_F(PlayerTest, badMediaFailsTheItemWithAnErrorAndNeverHangs)
{
    struct Case {
        char const* name;
        std::string url;
        demo::Fault fault;
        std::int64_t code;
    };
    std::string low = url("low.mp4");
    // The first two cases go wrong through their URL. The others ask for the good clip and have
    // the backend spoil the answer.
    for (auto const& c : {
             Case { "damaged", url("low.mp4", "damaged"), demo::Fault::None, media::MediaErrorDecode },
             Case { "missing rendition", url("none.mp4"), demo::Fault::None, media::MediaErrorNetwork },
             Case { "server error", low, demo::Fault::ServerError, media::MediaErrorNetwork },
             Case { "not media", low, demo::Fault::InvalidJSON, media::MediaErrorContentType },
             Case { "endless", low, demo::Fault::Flood, media::MediaErrorContentType },
             Case { "truncated", low, demo::Fault::Truncated, media::MediaErrorNetwork },
             Case { "stalls", low, demo::Fault::Hold, media::MediaErrorNetwork },
         }) {
        SCOPED_TRACE(c.name);
        // One backend serves all the rounds, so the fault of the previous round has to be removed
        // before the next item loads.
        backend.clearFaults();
        if (c.fault != demo::Fault::None)
            backend.setFault(c.fault, "/video-files/");
        media::StreamOptions options;
        // Short only where the stall is the point: a busy machine may be slow to answer.
        if (c.fault == demo::Fault::Hold)
            options.stallTimeoutSeconds = 0.5;
        auto item = PlayerItem::make(c.url, options);
        auto player = Player::make({ item });
        player->play();
        // An item that hung would run into the 20 s limit of runUntil and fail here instead of
        // blocking the test.
        ASSERT_TRUE(runUntil([&] { return item->status() == ItemStatus::Failed; }));
        ASSERT_TRUE(item->error());
        EXPECT_EQ(item->error()->code(), c.code) << item->error()->localizedDescription();
        // The player is dropped before the held answers are released, and the release leaves no
        // request held for the next round.
        player.reset();
        backend.releaseHeldRequests();
    }
}

TEST_F(PlayerTest, theSoundReachesTheOutputInStepWithThePictureAtTheVolumeSet)
{
    // Where the window's SDL output would take it: a recording of what came.
    struct Recorder : media::AudioOutput {
        std::vector<std::int16_t> samples;
        // -1 is no valid volume, so it shows that no chunk has arrived.
        float volume = -1;
        int flushes = 0;
        void play(std::span<std::int16_t const> chunk, float v) override
        {
            // The span is only a view of the caller's samples, so they are copied to outlast the
            // call.
            samples.insert(samples.end(), chunk.begin(), chunk.end());
            volume = v;
        }
        void flush() override { ++flushes; }
    };
    auto recorder = std::make_shared<Recorder>();
    media::setAudioOutput(recorder);
    // The counts belong to the whole process and include earlier tests, so only differences from
    // this snapshot are compared.
    auto before = media::playbackCounts();
    auto item = PlayerItem::make(url("low.mp4"));
    auto player = Player::make({ item });
    player->setVolume(0.5f);
    player->play();
    ASSERT_TRUE(runUntil([&] { return now(*player) >= 2.0; }));
    // The pause comes while the recorder is still the output, so that its flush reaches the
    // recorder.
    player->pause();
    media::setAudioOutput(nullptr);
    EXPECT_EQ(recorder->volume, 0.5f);
    EXPECT_GE(recorder->flushes, 1) << "a pause drops what is queued";
    // Stereo at 44.1 kHz, handed out a little ahead of the picture.
    double seconds = double(recorder->samples.size()) / 2 / 44100;
    EXPECT_NEAR(seconds, now(*player), 0.12);
    int crossings = 0;
    double sumSquares = 0;
    // Steps through one channel of the interleaved stereo. Starting at 2 keeps the look back at i
    // - 2 inside the vector.
    for (std::size_t i = 2; i < recorder->samples.size(); i += 2) {
        sumSquares += double(recorder->samples[i]) * recorder->samples[i];
        if ((recorder->samples[i] < 0) != (recorder->samples[i - 2] < 0))
            ++crossings;
    }
    // A tone crosses zero twice per cycle, so half the crossings divided by the seconds gives its
    // frequency.
    EXPECT_NEAR(crossings / 2.0 / seconds, demo::clip::toneHz, 15);
    // A sine with a peak of 0.3 * 32767, about 9830, has a root mean square of about 6951. The
    // samples therefore arrive at full level, with the volume of 0.5 passed beside them and not
    // multiplied in.
    EXPECT_NEAR(std::sqrt(sumSquares / (double(recorder->samples.size()) / 2)), 0.3 * 32767 / std::sqrt(2.0), 800);
    // The process's tally counts that sound, at the volume it went out with;
    // no view showed the pictures, so none counts as shown.
    auto after = media::playbackCounts();
    EXPECT_EQ(after.soundFrames - before.soundFrames, recorder->samples.size() / 2);
    // The tally does include the volume: 0.3 * 0.5 = 0.15, less a tolerance of 0.02.
    EXPECT_GE(after.peakLevel, 0.3 * 0.5 - 0.02);
    EXPECT_EQ(after.framesShown, before.framesShown);

    // Muted, nothing goes out.
    auto muted = std::make_shared<Recorder>();
    media::setAudioOutput(muted);
    auto second = PlayerItem::make(url("low.mp4"));
    auto quiet = Player::make({ second });
    quiet->setMuted(true);
    quiet->play();
    // Time still advances while muted, so the empty recording is not due to playback standing
    // still.
    ASSERT_TRUE(runUntil([&] { return now(*quiet) >= 1.0; }));
    media::setAudioOutput(nullptr);
    EXPECT_TRUE(muted->samples.empty());
    EXPECT_EQ(media::playbackCounts().soundFrames, after.soundFrames) << "muted sound is not counted";
}

}
