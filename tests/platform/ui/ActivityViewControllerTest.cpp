/*
 * Drives a share sheet in a test window and checks which items reach which activity, when the
 * completion handler fires and how the sheet closes. The fixture anchors the sheet to a small view
 * and offers a title, a URL source and one app activity. The handler writes into a shared outcome,
 * which the tests read before and after draining the run loop, because completion must follow
 * dismissal. A sheet ends through a built-in activity, an app activity that reports back later, or
 * a tap outside.
 */
#include "platform/ui/ActivityViewController.h"
#include "platform/core/Make.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// A URL for every activity but AirDrop, as the article's provider does.
class URLSource : public ActivityItemSource {
public:
    ActivityValue placeholderItem() const override { return ActivityURL { "https://hovaquin.example/a" }; }
    std::optional<ActivityValue> itemForActivityType(std::string_view type) const override
    {
        // Returning nullopt drops the item for this one type, so AirDrop gets just the title, 1
        // item, while Mail gets 2.
        if (type == ActivityTypeAirDrop)
            return std::nullopt;
        return ActivityURL { "https://hovaquin.example/a" };
    }
};

// Records what the sheet asks of it. Performing does not report an end, so the sheet stays
// unfinished until a test calls activityDidFinish, which leaves a gap to check the state in
// between.
class FindActivity : public Activity {
public:
    std::string activityType() const override { return "com.hovaquin.activity.findInArticle"; }
    std::string activityTitle() const override { return "Find in Article"; }
    void prepareWithActivityItems(std::vector<ActivityValue> const& items) override { prepared = items.size(); }
    void performActivity() override { performed = true; }
    std::size_t prepared = 0;
    bool performed = false;
};

// What the completion handler last reported. A cancel leaves type empty and completed false, just
// like the initial state, so calls is needed to tell a cancel from a handler that never ran.
struct Outcome {
    std::optional<std::string> type;
    bool completed = false;
    int calls = 0;
};

class ActivityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.window().setRootViewController(root);
        h.runUntilIdle();
        root->view()->addSubview(source);
    }
    std::shared_ptr<ActivityViewController> sheet()
    {
        auto controller = core::make<ActivityViewController>(
            std::vector<ActivityItem> { std::string("Lead story"), std::make_shared<URLSource>() },
            std::vector<std::shared_ptr<Activity>> { find });
        controller->setExcludedActivityTypes({ std::string(ActivityTypePrint) });
        // The handler captures the fixture, so a sheet must not complete after its test has ended.
        // Sheets made in one test share the same outcome.
        controller->setCompletionWithItemsHandler(
            [this](std::optional<std::string> type, bool completed, auto const&, auto const&) {
                outcome.type = type;
                outcome.completed = completed;
                ++outcome.calls;
            });
        controller->popoverPresentationController()->setSourceView(source);
        return controller;
    }
    // Declared first, so it is built before the views and controllers below and destroyed after
    // them.
    ui::testing::Harness h;
    std::shared_ptr<ViewController> root = core::make<ViewController>();
    std::shared_ptr<View> source = core::make<View>(gfx::Rect { 900, 20, 44, 44 });
    std::shared_ptr<FindActivity> find = std::make_shared<FindActivity>();
    Outcome outcome;
};

}

TEST_F(ActivityTest, ChoosingACopyPutsTheItemsOnThePasteboardAndCompletesAfterTheDismissal)
{
    auto controller = sheet();
    auto types = controller->availableActivityTypes();
    EXPECT_EQ(types.front(), "com.hovaquin.activity.findInArticle");
    EXPECT_EQ(std::count(types.begin(), types.end(), ActivityTypePrint), 0) << "excluded";
    EXPECT_EQ(controller->itemsForActivityType(ActivityTypeAirDrop).size(), 1u) << "the source gives no URL to AirDrop";
    EXPECT_EQ(controller->itemsForActivityType(ActivityTypeMail).size(), 2u);
    EXPECT_EQ(controller->modalPresentationStyle(), ModalPresentationStyle::Popover);

    root->presentViewController(controller, true);
    h.runUntilIdle();
    ASSERT_EQ(root->presentedViewController(), controller);
    ASSERT_TRUE(h.writePNG("share-sheet"));
    ASSERT_TRUE(controller->chooseActivity(ActivityTypeCopyToPasteboard));
    // Choosing has already returned true, yet the handler runs only when the loop below has taken
    // the sheet down.
    EXPECT_EQ(outcome.calls, 0) << "the completion waits for the dismissal";
    h.runUntilIdle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.type, std::string(ActivityTypeCopyToPasteboard));
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(Pasteboard::general().url(), "https://hovaquin.example/a");
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ActivityTest, AnAppActivityFinishesWhenItSaysSoAndATapOutsideCancels)
{
    auto controller = sheet();
    root->presentViewController(controller, false);
    h.runUntilIdle();
    ASSERT_TRUE(controller->chooseActivity("com.hovaquin.activity.findInArticle"));
    EXPECT_TRUE(find->performed);
    EXPECT_EQ(find->prepared, 2u);
    h.runUntilIdle();
    // Draining the loop is not enough here: performActivity just set a flag, so the sheet has no
    // result to report yet.
    EXPECT_EQ(outcome.calls, 0);
    find->activityDidFinish(true);
    h.runUntilIdle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.type, "com.hovaquin.activity.findInArticle");

    auto second = sheet();
    // Clears the first sheet's result; without this the single call expected below would read as
    // 2.
    outcome = {};
    root->presentViewController(second, false);
    h.runUntilIdle();
    ui::testing::AppDriver driver;
    ASSERT_TRUE(driver.tapOutsidePopover());
    h.runUntilIdle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.type);
    EXPECT_FALSE(outcome.completed);
    // A cancelled sheet refuses later choices.
    EXPECT_FALSE(second->chooseActivity(ActivityTypeMail));
}

// Shown by a popover controller the sheet has no presenter: finishing an
// activity closes the popover itself, then completes once.
TEST_F(ActivityTest, InAPopoverControllerAFinishedActivityClosesThePopover)
{
    struct Case {
        char const* name;
        // Drives the sheet to its end: copy needs one call, the app activity needs the choice and
        // then its own finish report.
        std::function<void(ActivityViewController&)> finish;
        std::string type;
    };
    Case const cases[] = {
        { "copy", [](ActivityViewController& c) { EXPECT_TRUE(c.chooseActivity(ActivityTypeCopyToPasteboard)); },
            std::string(ActivityTypeCopyToPasteboard) },
        { "app activity",
            [this](ActivityViewController& c) {
                EXPECT_TRUE(c.chooseActivity("com.hovaquin.activity.findInArticle"));
                find->activityDidFinish(true);
            },
            "com.hovaquin.activity.findInArticle" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        outcome = {};
        auto controller = sheet();
        auto popover = std::make_shared<PopoverController>(controller);
        // The rect goes with the view passed beside it, hence bounds and not frame, whose origin
        // is 900, 20 in the root view.
        popover->presentPopoverFromRect(source->bounds(), *source, PopoverArrowDirectionAny, true);
        h.runUntilIdle();
        ASSERT_TRUE(popover->isPopoverVisible());
        // Sized to the rows, which the sheet knows once its view is loaded.
        EXPECT_DOUBLE_EQ(controller->view()->bounds().height(), 56.0 * controller->availableActivityTypes().size());
        bool copy = c.type == ActivityTypeCopyToPasteboard;
        if (copy) {
            ASSERT_TRUE(h.writePNG("share-sheet-popover"));
        }
        c.finish(*controller);
        h.runUntilIdle();
        EXPECT_FALSE(popover->isPopoverVisible());
        EXPECT_TRUE(PopoverController::visiblePopovers().empty());
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.type, c.type);
        EXPECT_TRUE(outcome.completed);
        if (copy) {
            ASSERT_TRUE(h.writePNG("share-sheet-popover-after-copy"));
        }
    }
}
