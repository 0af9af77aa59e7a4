/*
 * Checks the memory tools: the text form of byte counts, the tracker that posts regular reports,
 * the overlay that shows them and the monster that fills memory until a warning arrives. The
 * tracker is shared by the process and the overlay switches it on and off, so each test must leave
 * it stopped. Time is moved on by the harness, which makes the number of reports and the countdown
 * exact. Memory warnings are posted by hand as notifications.
 */
#include "debug/HVQMemoryMonster.h"
#include "debug/HVQMemoryTracker.h"
#include "debug/HVQMemoryView.h"

#include "config/HVQConfiguration.h"
#include "support/TempContainer.h"

#include "platform/core/Bundle.h"
#include "platform/core/Cache.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberFormatter.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MemoryToolsTest : public ::testing::Test {
protected:
    void SetUp() override { core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR); }
    // Profiling is stopped before the tracker is reset, so no loop goes on into the next test.
    void TearDown() override
    {
        HVQMemoryTracker::stopProfilingMemory();
        HVQMemoryTracker::resetForTesting();
        HVQConfiguration::resetForTesting();
        core::Bundle::resetForTesting();
    }

    hvq::testing::TempContainer container;
    ui::testing::Harness harness;
};

}

TEST(MemoryUnitsTest, BytesReadWithBinaryPrefixesUpToY)
{
    // Grouping follows the locale: the one case with four digits is formatted as the locale does.
    core::NumberFormatter grouped;
    grouped.setNumberStyle(core::NumberFormatterStyle::Decimal);
    std::string const yotta = grouped.stringFromNumber(std::int64_t(1024)) + " YB";
    // Values are divided by 1024 until they fit a unit and shown with at most two decimals: 1536 /
    // 1024 is 1.5 kB, and 1234567 / 1048576 is about 1.177, shown as 1.18 MB. The sign does not
    // affect the choice of unit. Y is the last prefix, so 1024 to the ninth power stays 1024 YB.
    std::pair<double, std::string> const cases[] = { { 0, "0 B" }, { 512, "512 B" }, { 1024, "1 kB" },
        { 1536, "1.5 kB" }, { -2048, "-2 kB" }, { 1234567, "1.18 MB" }, { 3.0 * 1024 * 1024 * 1024, "3 GB" },
        { std::pow(1024.0, 8), "1 YB" }, { std::pow(1024.0, 9), yotta } };
    for (auto const& [bytes, text] : cases)
        EXPECT_EQ(unitStringFromBytes(bytes), text) << bytes;
}

TEST_F(MemoryToolsTest, ReportsComeOncePerSecondFromOneLoopAndTheFirstChangeIsTheUsedFigure)
{
    std::vector<core::Value> reports;
    auto token = core::NotificationCenter::defaultCenter().addObserver(HVQMemoryNotification,
        HVQMemoryTracker::notificationObject(), [&](core::Notification const& n) { reports.push_back(n.userInfo); });
    EXPECT_GT(HVQMemoryTracker::bytesOfMemoryInUse(), 1024.0f * 1024);
    EXPECT_GT(HVQMemoryTracker::bytesOfMemoryAvailable(), 0.0f);
    HVQMemoryTracker::startProfilingMemory();
    HVQMemoryTracker::startProfilingMemory();
    // The first report is posted during the start itself, and the second start adds none.
    ASSERT_EQ(reports.size(), 1u);
    for (char const* key : { "used", "free", "delta", "total" })
        EXPECT_TRUE(reports[0][key].asString()) << key;
    // With no earlier figure to compare with, the first change is counted from zero.
    EXPECT_EQ(*reports[0]["delta"].asString(), *reports[0]["used"].asString());
    harness.advance(3.0);
    // One report at the start and three for the three seconds make 4.
    EXPECT_EQ(reports.size(), 4u) << "one loop, one report a second";
    HVQMemoryTracker::stopProfilingMemory();
    HVQMemoryTracker::startProfilingMemory();
    harness.advance(2.0);
    // To the 4 reports so far the restart adds one at once and two for the two seconds, which
    // makes 7. An old loop still running would push the count higher.
    EXPECT_EQ(reports.size(), 7u) << "a restart does not leave the old loop running";
    HVQMemoryTracker::stopProfilingMemory();
    harness.advance(3.0);
    EXPECT_EQ(reports.size(), 7u);
}

TEST_F(MemoryToolsTest, TheOverlayShowsTheFiguresAndFlashesOnAWarning)
{
    auto root = core::make<ui::ViewController>();
    harness.window().setRootViewController(root);
    auto view = core::make<HVQMemoryView>(gfx::Rect { 10, 75, 5, 5 });
    // The view keeps the origin it is given but sets its own size, whatever is asked for.
    EXPECT_EQ(view->frame(), (gfx::Rect { 10, 75, 320, 60 }));
    harness.window().addSubview(view);
    view->enableTracking(true);
    EXPECT_TRUE(HVQMemoryTracker::isProfiling());
    harness.runUntilIdle();
    EXPECT_NE(view->usedLabel().text().find("MB"), std::string::npos) << view->usedLabel().text();
    EXPECT_FALSE(view->freeLabel().text().empty());
    core::NotificationCenter::defaultCenter().post(core::ApplicationDidReceiveMemoryWarningNotification);
    EXPECT_TRUE(view->isWarning());
    ASSERT_TRUE(harness.writePNG("memory-overlay-warning"));
    // The flash has to end by itself within a second, with no further notification.
    harness.advance(1.0);
    EXPECT_FALSE(view->isWarning());
    view->enableTracking(false);
    EXPECT_FALSE(HVQMemoryTracker::isProfiling());
    core::NotificationCenter::defaultCenter().post(core::ApplicationDidReceiveMemoryWarningNotification);
    EXPECT_FALSE(view->isWarning()) << "no longer observing";
}

// Follows the monster through rest, countdown, filling and release. Only a warning that arrives
// while it is at work counts.
TEST_F(MemoryToolsTest, TheMonsterCountsDownFillsUntilWarnedAndLetsGo)
{
    auto monster = std::make_shared<HVQMemoryMonster>();
    core::NotificationCenter::defaultCenter().post(core::ApplicationDidReceiveMemoryWarningNotification);
    EXPECT_FALSE(monster->didReceiveMemoryWarning()) << "a warning while resting is ignored";
    monster->gobbleMemory();
    EXPECT_TRUE(monster->isGobblingMemory());
    EXPECT_EQ(monster->numCountdownSecondsRemaining(), 10);
    harness.advance(9.5);
    // Nine whole seconds have passed after 9.5, so 10 - 9 leaves 1, and nothing may be held yet.
    EXPECT_EQ(monster->numCountdownSecondsRemaining(), 1);
    EXPECT_EQ(monster->bytesHeld(), 0u);
    harness.advance(0.6);
    // The first step ends the countdown at 10.1 seconds; this one leaves time for the filling to
    // begin.
    harness.advance(0.1);
    EXPECT_GT(monster->bytesHeld(), 0u);
    core::NotificationCenter::defaultCenter().post(core::ApplicationDidReceiveMemoryWarningNotification);
    // The memory is let go in a later turn of the loop, so a short advance is needed before
    // checking.
    harness.advance(0.05);
    EXPECT_FALSE(monster->isGobblingMemory());
    EXPECT_EQ(monster->bytesHeld(), 0u);

    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    EXPECT_EQ(HVQMemoryMonster::sharedMonster(), nullptr);
    // The Store flavour hands out no shared monster, and one made directly refuses to start as
    // well.
    monster->gobbleMemory();
    EXPECT_FALSE(monster->isGobblingMemory());
}
