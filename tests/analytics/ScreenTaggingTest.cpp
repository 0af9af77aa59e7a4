/*
 * Checks which screen names the analytics providers are told of when one view controller presents
 * or dismisses another. The fixture makes a Front the root of the harness window, and the
 * presentations start there. After a step, screens() lets the run loop and the analytics queue go
 * idle, returns the names logged and empties the log, so an expectation covers only what happened
 * since the last look.
 */
#include "analytics/HVQAffiliateTracker.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQEventLogger.h"
#include "analytics/HVQKruxEventTracker.h"
#include "analytics/HVQScreenTaggableViewController.h"
#include "support/AnalyticsRecorder.h"

#include "platform/core/Make.h"
#include "platform/core/WorkTracker.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

namespace screentagging {

// A front that tags what it presents.
struct Front : HVQScreenTaggableViewController {
    std::string screenName() const override { return "Front"; }
};

// A sheet that names itself but is no taggable base.
struct Sheet : ui::ViewController, HVQTaggableScreen {
    std::string screenName() const override { return "Sheet"; }
    // Does nothing, so the "Sheet" that the tests find in the log cannot come from here; the
    // presenter has to log it.
    void tagScreen() override { }
};

// A screen with no analytics name at all.
struct Plain : ui::ViewController { };

// A presented screen that presents in its turn.
struct Picker : HVQScreenTaggableViewController {
    std::string screenName() const override { return "Picker"; }
};

}

namespace {

using namespace screentagging;

class ScreenTaggingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk::CallLog::shared().clear();
        hvq::testing::setupAnalyticsWithRecorder();
        front = core::make<Front>();
        harness.window().setRootViewController(front);
        harness.runUntilIdle();
        // Throws away what was logged while the Front appeared, so a test starts with an empty
        // log.
        screens();
    }
    void TearDown() override
    {
        // Work still in flight could reach the shared objects that are reset below, so it has to
        // end first.
        EXPECT_TRUE(harness.runUntil([] { return core::WorkTracker::inFlight() == 0; }));
        HVQAnalytics::resetForTesting();
        HVQKruxEventTracker::resetForTesting();
        HVQEventLogger::resetForTesting();
        HVQAffiliateTracker::resetForTesting();
        ui::Application::resetForTesting();
    }

    // The screens the providers were told of since the last look.
    std::vector<std::string> screens()
    {
        // Turns of the run loop can queue analytics calls, so the loop is drained before the
        // queue. The other way round, a late name could be missed.
        harness.runUntilIdle();
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        std::vector<std::string> names;
        for (auto const& call : sdk::CallLog::shared().calls("analytics"))
            if (call.call == "logScreen")
                names.emplace_back(call.args["name"].stringView());
        sdk::CallLog::shared().clear();
        return names;
    }

    ui::testing::Harness harness;
    std::shared_ptr<Front> front;
};

}

TEST_F(ScreenTaggingTest, aPresentedScreenIsNamedAtOnceAndThePresenterAgainOnceItIsDismissed)
{
    struct Case {
        std::shared_ptr<ui::ViewController> presented;
        std::string name;
    };
    // Plain has no analytics name, so its qualified class name is logged in its place:
    // "screentagging::Plain".
    for (auto const& c : { Case { core::make<Sheet>(), "Sheet" }, Case { core::make<Plain>(), "screentagging::Plain" },
             Case { core::make<Picker>(), "Picker" } }) {
        SCOPED_TRACE(c.name);
        front->presentViewController(c.presented, false);
        EXPECT_EQ(front->presentedViewController(), c.presented);
        // Asked about the presenter, the lookup answers with the name of what it presents. Once
        // nothing is presented, the same call gives "Front" again.
        EXPECT_EQ(HVQScreenTaggableViewController::screenNameForViewController(*front), c.name);
        EXPECT_EQ(screens(), (std::vector<std::string> { c.name }));
        front->dismissViewController(false);
        EXPECT_EQ(screens(), (std::vector<std::string> { "Front" }));
        front->dismissViewController(false);
        EXPECT_EQ(screens(), (std::vector<std::string> {})) << "a second dismissal has no presenter to name";
    }
    EXPECT_EQ(HVQScreenTaggableViewController::screenNameForViewController(*front), "Front");
}

TEST_F(ScreenTaggingTest, nestedPresentationsUnwindInOrder)
{
    auto picker = core::make<Picker>();
    front->presentViewController(picker, false);
    // Lets the first presentation finish without calling screens(), which would clear the log; the
    // check below can then see both names in order.
    harness.runUntilIdle();
    picker->presentViewController(core::make<Sheet>(), false);
    EXPECT_EQ(screens(), (std::vector<std::string> { "Picker", "Sheet" }));
    // Dismissing from picker removes the sheet and names picker; dismissing from front then
    // removes picker and names "Front".
    picker->dismissViewController(false);
    EXPECT_EQ(screens(), (std::vector<std::string> { "Picker" }));
    front->dismissViewController(false);
    EXPECT_EQ(screens(), (std::vector<std::string> { "Front" }));
    EXPECT_FALSE(front->presentedViewController());
}
