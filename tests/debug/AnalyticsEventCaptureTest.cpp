/*
 * Follows analytics events from the HVQAnalytics facade to the debug tools: into the event
 * manager's list, onto the HUD, or to neither, depending on two switches and the build flavour.
 * SetUp installs the capture, starts analytics and empties the manager. Events may be delivered
 * later on the main run loop, so the tests run the harness before they read captured() or
 * hudText(). The last case inspects the HTML log page made from the captured events.
 */
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsHooks.h"
#include "analytics/HVQEventLogger.h"
#include "config/HVQConfiguration.h"
#include "debug/HVQAnalyticsEventManager.h"
#include "foundation/HVQAlertView.h"

#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/sdk/ProgressHUD.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The analytics facade with the debug tools' capture installed, as the app
// runs it outside store builds.
class AnalyticsEventCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        defaults.set("disableEventTracker", core::Value(true));
        HVQAnalyticsEventManager::installAnalyticsCapture();
        HVQAnalytics::setupAnalytics();
        // The manager is shared, so anything left by an earlier test or logged during the setup
        // above is dropped before the test counts events.
        if (auto* manager = HVQAnalyticsEventManager::sharedManager())
            manager->resetForTesting();
    }
    void TearDown() override
    {
        // The activity log writes on its own queue; it ends before the container goes.
        HVQEventLogger::sharedLogger().waitUntilIdleForTesting();
        HVQEventLogger::resetForTesting();
        HVQAnalytics::resetForTesting();
        HVQAnalyticsHooks::resetForTesting();
        HVQConfiguration::resetForTesting();
        core::Bundle::resetForTesting();
    }
    // Without a manager the list is empty, the same result as when nothing was captured.
    std::vector<std::string> captured() const
    {
        std::vector<std::string> names;
        if (auto* manager = HVQAnalyticsEventManager::sharedManager())
            for (auto const& event : manager->events())
                names.push_back(event.eventName);
        return names;
    }
    // Joins both label lines, so text on either one counts as shown. Without a HUD the result is
    // an empty string.
    std::string hudText()
    {
        auto hud = HVQAlertView::sharedHUD();
        return hud ? hud->labelText() + hud->detailsLabelText() : std::string();
    }

    ui::testing::Harness harness;
    core::UserDefaults& defaults = core::UserDefaults::standard();
};

}

TEST_F(AnalyticsEventCaptureTest, TheSwitchesDecideWhatIsCapturedAndShownAndStoreBuildsDoNeither)
{
    struct Case {
        HVQConfiguration::Flavour flavour;
        bool capture, hud;
    };
    using F = HVQConfiguration::Flavour;
    // Covers both switches off, each one on alone, and finally a store build with both on, where
    // neither may take effect.
    for (auto const& c : { Case { F::Debug, false, false }, Case { F::Debug, true, false },
             Case { F::Beta, false, true }, Case { F::Store, true, true } }) {
        bool store = c.flavour == F::Store;
        SCOPED_TRACE(std::string(HVQConfiguration::nameOfFlavour(c.flavour)) + (c.capture ? " capture" : "")
            + (c.hud ? " hud" : ""));
        // The flavour is set before the switches, as it decides what the getters below report for
        // them.
        HVQConfiguration::setFlavourForTesting(c.flavour);
        HVQAnalytics::setShouldCaptureEventLogs(c.capture);
        HVQAnalytics::setShouldShowHUDEventLogs(c.hud);
        EXPECT_EQ(HVQAnalytics::shouldCaptureEventLogs(), c.capture && !store);
        EXPECT_EQ(HVQAnalytics::shouldShowHUDEventLogs(), c.hud && !store);
        if (auto* manager = HVQAnalyticsEventManager::sharedManager())
            manager->resetForTesting();
        // The HUD is shared between the rounds. Without this, the "Section Viewed" shown in the
        // Beta round would still be there in the Store round, which expects no text.
        if (auto hud = HVQAlertView::sharedHUD())
            hud->setLabelText({});
        HVQAnalytics::logEvent("Section Viewed", core::Value::dictionary({ { "Section", core::Value("World") } }));
        // An event with an empty name must leave no trace, so the list checked below holds at most
        // the one named event.
        HVQAnalytics::logEvent("");
        harness.runUntilIdle();
        EXPECT_EQ(captured(),
            c.capture && !store ? std::vector<std::string> { "Section Viewed" } : std::vector<std::string> {});
        EXPECT_EQ(hudText(), c.hud && !store ? "Section Viewed" : "");
    }
}

TEST_F(AnalyticsEventCaptureTest, ScreensAndEventsFromOtherThreadsAreCapturedOnTheMainThread)
{
    HVQAnalytics::setShouldCaptureEventLogs(true);
    HVQAnalytics::logScreen("Front", core::Value());
    // The screen is logged before this thread starts, which fixes the expected order. The join
    // only proves that logEvent() has returned; the event itself still has to reach the main
    // thread.
    std::thread worker([] { HVQAnalytics::logEvent("Video Started"); });
    worker.join();
    // Running the main loop until both entries are there allows for that delivery. A screen is
    // told from an event by the "{{SCREEN}} " prefix.
    ASSERT_TRUE(harness.runUntil([&] { return captured().size() == 2; }));
    EXPECT_EQ(captured(), (std::vector<std::string> { "{{SCREEN}} Front", "Video Started" }));
}

TEST_F(AnalyticsEventCaptureTest, TheLogPageEscapesWhatEventsCarry)
{
    HVQAnalytics::setShouldCaptureEventLogs(true);
    // Both the event name and a parameter value carry markup, since each is written into the page.
    HVQAnalytics::logEvent("Article <i>opened</i>",
        core::Value::dictionary({ { "headline", core::Value("<b>Storm</b> & \"flood\" <script>alert(1)</script>") } }));
    auto html = HVQAnalyticsEventManager::sharedManager()->eventHTML(true);
    EXPECT_NE(html.find("Article &lt;i&gt;opened&lt;/i&gt;"), std::string::npos);
    EXPECT_NE(html.find("&lt;b&gt;Storm&lt;/b&gt; &amp;"), std::string::npos) << html;
    // The raw forms are searched for as well, because finding the escaped text would not rule out
    // an unescaped copy elsewhere in the page.
    EXPECT_EQ(html.find("<b>Storm"), std::string::npos);
    EXPECT_EQ(html.find("<script>alert"), std::string::npos);
}
