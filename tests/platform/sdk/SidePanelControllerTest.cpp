/*
 * Drives a side panel container inside a test window and checks its state, its geometry and the
 * order of appearance events. The fixture wraps two logging view controllers in navigation
 * controllers; they and the container subclass push into one shared log, so a test can compare a
 * sequence that spans several objects. A test acts by a method call or a simulated touch, runs the
 * harness until it is idle, and then reads the state and takes the log. The last test needs no
 * window: it calls the SDK recorders and compares what they left in the process-wide call log.
 */
#include "platform/sdk/SidePanelController.h"
#include "platform/core/Make.h"
#include "platform/sdk/AppIndexing.h"
#include "platform/sdk/AudienceMeasurement.h"
#include "platform/sdk/CrashReporter.h"
#include "platform/sdk/FacebookSDK.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

using namespace ui;
using Log = std::vector<std::string>;

namespace {

// Logs each appearance callback as name plus event, for example "left.viewWillAppear". The
// overrides do not call the base class, yet the first test expects appearanceState() to be
// Appeared, so that state must not depend on them.
class Panel : public ViewController {
public:
    Panel(std::string name, std::shared_ptr<Log> log)
        : m_name(std::move(name))
        , m_log(std::move(log))
    {
    }
    void viewWillAppear(bool) override { m_log->push_back(m_name + ".viewWillAppear"); }
    void viewDidAppear(bool) override { m_log->push_back(m_name + ".viewDidAppear"); }
    void viewWillDisappear(bool) override { m_log->push_back(m_name + ".viewWillDisappear"); }
    void viewDidDisappear(bool) override { m_log->push_back(m_name + ".viewDidDisappear"); }

private:
    std::string m_name;
    std::shared_ptr<Log> m_log;
};

class ClosingPanel : public sdk::SidePanelController {
public:
    explicit ClosingPanel(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {
    }
    void panelsDidClose() override
    {
        // Logged before the base class runs, so whatever the base method causes to be logged comes
        // after this entry.
        m_log->push_back("panelsDidClose");
        SidePanelController::panelsDidClose();
    }

private:
    std::shared_ptr<Log> m_log;
};

class SidePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The numbers asserted in the tests follow from these four settings: the centre rests at 0
        // or 320, the left container is 320 wide, and a drag cannot go past either end.
        panel->setShouldResizeLeftPanel(true);
        panel->setLeftFixedWidth(320);
        panel->setAllowLeftOverpan(false);
        panel->setAllowRightOverpan(false);
        panel->setLeftPanel(core::make<NavigationController>(left));
        panel->setCenterPanel(core::make<NavigationController>(center));
        h.window().setRootViewController(panel);
        h.runUntilIdle();
        // Drops the events of the first appearance, so that a test's first take() holds only what
        // the test itself caused.
        log->clear();
    }
    Log take()
    {
        // Copies and then empties the same vector instead of replacing it, because the panels hold
        // a pointer to it.
        auto copy = *log;
        log->clear();
        return copy;
    }
    ui::testing::Harness h;
    // Must stay declared above the three members below: members are initialized in declaration
    // order, and each of those is handed this pointer.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<ClosingPanel> panel = core::make<ClosingPanel>(log);
    std::shared_ptr<Panel> left = core::make<Panel>("left", log);
    std::shared_ptr<Panel> center = core::make<Panel>("center", log);
};

}

TEST_F(SidePanelTest, TheLeftPanelOpensTo320PointsAndClosesAgain)
{
    EXPECT_EQ(panel->state(), sdk::SidePanelState::CenterVisible);
    EXPECT_FALSE(panel->leftPanel()->isViewLoaded()) << "the closed left panel is not loaded";
    EXPECT_EQ(center->appearanceState(), ViewController::AppearanceState::Appeared);

    panel->toggleLeftPanel();
    h.runUntilIdle();
    EXPECT_EQ(panel->state(), sdk::SidePanelState::LeftVisible);
    EXPECT_EQ(panel->visiblePanel(), panel->leftPanel());
    EXPECT_DOUBLE_EQ(panel->centerContainer()->frame().origin.x, 320);
    EXPECT_DOUBLE_EQ(panel->leftContainer()->frame().size.width, 320);
    EXPECT_EQ(take(), (Log { "left.viewWillAppear", "left.viewDidAppear" }));
    ASSERT_TRUE(h.writePNG("side-panel-open"));

    // A tap on the moved-aside centre closes it.
    ASSERT_TRUE(h.touches().tap({ 700, 400 }));
    h.finishTouches();
    h.runUntilIdle();
    EXPECT_EQ(panel->state(), sdk::SidePanelState::CenterVisible);
    EXPECT_DOUBLE_EQ(panel->centerContainer()->frame().origin.x, 0);
    // The container reports the close while the left panel is still between its will and did
    // events. The centre logs nothing in either direction, as it is only moved aside.
    EXPECT_EQ(take(), (Log { "left.viewWillDisappear", "panelsDidClose", "left.viewDidDisappear" }));
    EXPECT_TRUE(left->isViewLoaded()) << "the left panel is never unloaded";
}

TEST_F(SidePanelTest, ASwipeOpensItAndNeverOverpans)
{
    // A start offset plus a distance, held between 0 and 320: 0 + 500 is cut to 320, 0 - 80 is
    // raised to 0, and 320 - 100 = 220 is kept.
    EXPECT_DOUBLE_EQ(panel->clampedCenterOffset(0, 500), 320);
    EXPECT_DOUBLE_EQ(panel->clampedCenterOffset(0, -80), 0);
    EXPECT_DOUBLE_EQ(panel->clampedCenterOffset(320, -100), 220);
    // The finger travels 600 points, well over the fixed width, and the centre still has to rest
    // at 320.
    ASSERT_TRUE(h.touches().drag({ 100, 400 }, { 700, 400 }, 0.3));
    h.finishTouches();
    h.runUntilIdle();
    EXPECT_EQ(panel->state(), sdk::SidePanelState::LeftVisible);
    EXPECT_DOUBLE_EQ(panel->centerContainer()->frame().origin.x, 320);
    // Going 400 points left from 320 would end at -80, so the centre has to stop at 0.
    ASSERT_TRUE(h.touches().drag({ 600, 400 }, { 200, 400 }, 0.3));
    h.finishTouches();
    h.runUntilIdle();
    EXPECT_EQ(panel->state(), sdk::SidePanelState::CenterVisible);
    EXPECT_DOUBLE_EQ(panel->centerContainer()->frame().origin.x, 0);
}

TEST_F(SidePanelTest, TheCentresRootGetsTheToggleButton)
{
    // The fixture sets no bar button, so the one found here was installed by the side panel
    // controller.
    auto button = center->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(button);
    button->trigger();
    h.runUntilIdle();
    EXPECT_EQ(panel->state(), sdk::SidePanelState::LeftVisible);
    EXPECT_EQ(panel->supportedInterfaceOrientations(), left->supportedInterfaceOrientations());
}

TEST(LaunchRecorders, KeepWhatTheLaunchAskedInOrder)
{
    // The call log is shared by the whole process; entries left by an earlier test would break the
    // comparison of names below.
    sdk::CallLog::shared().clear();
    sdk::AppIndexing::sharedInstance().registerApp(284862083);
    auto& audience = sdk::AudienceMeasurement::shared();
    audience.setAppContext();
    audience.setAppName("Hovaquin");
    audience.setPublisherSecret("s3cret");
    auto& crash = sdk::CrashReporter::sharedManager();
    // This early call leaves no entry: the expected list has a single startManager, placed after
    // configure.
    crash.startManager();
    EXPECT_FALSE(crash.isStarted()) << "not before it is configured";
    crash.configure("beta", "live", {});
    crash.startManager();
    sdk::FacebookSDK::sharedInstance().setLaunchAnswerForTesting(false);
    EXPECT_FALSE(sdk::FacebookSDK::sharedInstance().applicationDidFinishLaunching(core::Value::dictionary({})));
    EXPECT_TRUE(sdk::FacebookSDK::sharedInstance().applicationOpenURL("fb12345://authorize", "x"));
    // A refused URL is recorded too, which is why applicationOpenURL is listed twice although only
    // the first one is accepted.
    EXPECT_FALSE(sdk::FacebookSDK::sharedInstance().applicationOpenURL("hovaquin://x", "x"));

    EXPECT_EQ(sdk::CallLog::shared().names(),
        (Log { "appindexing.registerApp", "audiencemeasurement.setAppContext", "audiencemeasurement.setAppName",
            "audiencemeasurement.setPublisherSecret", "crashreporter.configure", "crashreporter.startManager",
            "facebook.applicationDidFinishLaunching", "facebook.applicationOpenURL", "facebook.applicationOpenURL" }));
    auto calls = sdk::CallLog::shared().calls("audiencemeasurement");
    // Fatal on a mismatch, since the next lines index into the result: 1 is setAppName and 2 is
    // setPublisherSecret, in call order.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(*calls[1].args.asString(), "Hovaquin");
    EXPECT_TRUE(calls[2].args.isNull()) << "the secret is not logged";
    EXPECT_EQ(sdk::CallLog::shared().count("crashreporter", "startManager"), 1u);
}
