/*
 * Shows alerts, action sheets and an alert controller in a test window, answers them and compares
 * what happened with an expected log. One recording delegate serves alert views and action sheets
 * and writes a line per callback, so a single comparison covers order, titles and button indexes.
 * Answers come by index or title through a helper, by a real touch, or by a tap outside the
 * popover. An alert view needs a turn of the run loop to appear, so the tests drain it between
 * showing and tapping.
 */
#include "ControllerTestSupport.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;
using ui::testing::Alerts;
using uitest::Log;

namespace {

class RecordingAlertDelegate : public AlertViewDelegate, public ActionSheetDelegate {
public:
    void clickedButtonAtIndex(AlertView& a, long i) override { note("clicked", a.title(), i); }
    void willDismissWithButtonIndex(AlertView& a, long i) override { note("willDismiss", a.title(), i); }
    void didDismissWithButtonIndex(AlertView& a, long i) override
    {
        note("didDismiss", a.title(), i);
        // The field is asked for only in the plain text style; for other styles the pointer is
        // null and no extra line is logged. Reading it this late shows that the typed text
        // outlives the dismissal.
        if (auto* field = a.alertViewStyle() == AlertViewStyle::PlainTextInput ? a.textFieldAtIndex(0) : nullptr)
            log.push_back("field " + field->text);
    }
    void clickedButtonAtIndex(ActionSheet& s, long i) override { note("clicked", s.title(), i); }
    void willDismissWithButtonIndex(ActionSheet& s, long i) override { note("willDismiss", s.title(), i); }
    void didDismissWithButtonIndex(ActionSheet& s, long i) override { note("didDismiss", s.title(), i); }
    Log log;

private:
    // Builds lines such as "clicked Offline 2": callback, title, button index.
    void note(char const* what, std::string const& title, long index)
    {
        log.push_back(std::string(what) + " " + title + " " + std::to_string(index));
    }
};

class AlertTest : public ::testing::Test {
protected:
    // Fixture members are constructed before SetUp, so the harness already exists when the
    // application is reset.
    void SetUp() override { Application::resetForTesting(); }
    ui::testing::Harness h;
    std::shared_ptr<RecordingAlertDelegate> delegate = std::make_shared<RecordingAlertDelegate>();
};

}

TEST_F(AlertTest, AlertViewsAppearOnTheNextTurnAndAreTappedByIndexOrTitle)
{
    // Cancel takes index 0 and the others follow in order: Retry 1, Settings 2. The delegate
    // reports these same numbers.
    auto alert = std::make_shared<AlertView>(
        "Offline", "Connect and try again.", delegate, "Cancel", std::vector<std::string> { "Retry", "Settings" });
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "Settings");
    alert->show();
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(Alerts::top(), nullptr);
    h.runUntilIdle();
    ASSERT_TRUE(alert->isVisible());
    auto top = Alerts::top();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->alertTitle(), "Offline");
    EXPECT_EQ(top->alertMessage(), "Connect and try again.");
    EXPECT_EQ(top->alertButtonTitles(), (std::vector<std::string> { "Cancel", "Retry", "Settings" }));
    EXPECT_TRUE(h.find<Button>([](Button& b) { return b.currentTitle() == "Retry"; }));

    ASSERT_TRUE(Alerts::tap("Settings"));
    // All three callbacks have arrived by the time tap returns, with no loop turn in between.
    EXPECT_EQ(delegate->log, (Log { "clicked Offline 2", "willDismiss Offline 2", "didDismiss Offline 2" }));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(Alerts::count(), 0u);
    EXPECT_FALSE(Alerts::tap(0));

    // One at a time: the second waits for the first.
    delegate->log.clear();
    auto first = std::make_shared<AlertView>("First", "", delegate, "OK");
    auto second = std::make_shared<AlertView>("Second", "", delegate, "OK");
    // Both are shown before the loop runs, so the alerts themselves must keep their order and not
    // appear together.
    first->show();
    second->show();
    h.runUntilIdle();
    EXPECT_EQ(Alerts::count(), 1u);
    EXPECT_EQ(Alerts::top()->alertTitle(), "First");
    // An unknown title returns false and leaves the alert up, as the tap by index below relies on.
    EXPECT_FALSE(Alerts::tap("Nope"));
    ASSERT_TRUE(Alerts::tap(0));
    h.runUntilIdle();
    ASSERT_TRUE(Alerts::top());
    EXPECT_EQ(Alerts::top()->alertTitle(), "Second");
    ASSERT_TRUE(Alerts::tap("OK"));
    EXPECT_EQ(delegate->log,
        (Log { "clicked First 0", "willDismiss First 0", "didDismiss First 0", "clicked Second 0",
            "willDismiss Second 0", "didDismiss Second 0" }));
}

TEST_F(AlertTest, APlainTextAlertIsReadInDidDismiss)
{
    auto alert = std::make_shared<AlertView>("Name", "", delegate, "Cancel", std::vector<std::string> { "Save" });
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    ASSERT_TRUE(alert->textFieldAtIndex(0));
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    alert->show();
    h.runUntilIdle();
    // Typed into the field of the alert on screen and read back by the delegate through the
    // AlertView, so both must reach the same field.
    Alerts::top()->alertTextFields()[0]->text = "Lunch";
    // A real tap on the button, through the window.
    auto save = h.find<Button>([](Button& b) { return b.currentTitle() == "Save"; });
    ASSERT_TRUE(save);
    ASSERT_TRUE(h.touches().tap(h.centerOf(*save)));
    h.finishTouches();
    EXPECT_EQ(delegate->log, (Log { "clicked Name 1", "willDismiss Name 1", "didDismiss Name 1", "field Lunch" }));
}

TEST_F(AlertTest, ActionSheetIndexesPutDestructiveFirstAndCancelLast)
{
    auto root = core::make<ViewController>();
    h.window().setRootViewController(root);
    h.runUntilIdle();
    auto sheet = std::make_shared<ActionSheet>(
        "Share", delegate, "Cancel", "Delete", std::vector<std::string> { "Mail", "Message" });
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    // The new button takes 3, where cancel was, and moves cancel to 4. An index stored before
    // adding a button can therefore be stale.
    EXPECT_EQ(sheet->addButtonWithTitle("Copy"), 3);
    EXPECT_EQ(sheet->cancelButtonIndex(), 4);
    sheet->showFromRect({ 100, 100, 40, 40 }, *root->view(), true);
    // Unlike an alert view, the sheet is visible as soon as the call returns.
    ASSERT_TRUE(sheet->isVisible());
    // On the tablet the cancel button is not drawn; a tap outside is the cancel.
    EXPECT_FALSE(h.find<Button>([](Button& b) { return b.currentTitle() == "Cancel"; }));
    ASSERT_TRUE(Alerts::tap("Message"));
    ASSERT_TRUE(sheet->isVisible() == false);
    // The same sheet can be shown again after a dismissal. The tap outside is logged with cancel's
    // current index, 4, not the 3 it had at first.
    sheet->showFromRect({ 100, 100, 40, 40 }, *root->view(), true);
    ui::testing::AppDriver driver;
    ASSERT_TRUE(driver.tapOutsidePopover());
    EXPECT_EQ(delegate->log,
        (Log { "clicked Share 2", "willDismiss Share 2", "didDismiss Share 2", "clicked Share 4", "willDismiss Share 4",
            "didDismiss Share 4" }));
}

TEST_F(AlertTest, AnAlertControllersHandlerRunsAfterItsDismissal)
{
    auto log = std::make_shared<Log>();
    auto root = uitest::probe("root", log);
    h.window().setRootViewController(root);
    h.runUntilIdle();
    // Drops whatever was logged while root was installed, so later comparisons see just what the
    // alert causes.
    log->clear();
    auto alert = core::make<AlertController>("Sign out?", "You can sign in again.", AlertControllerStyle::Alert);
    alert->addAction(std::make_shared<AlertAction>("Cancel", AlertActionStyle::Cancel));
    // Captures locals by reference, which holds because the alert is answered and the loop drained
    // before they go out of scope. The logged flag is 0 once root presents nothing, which proves
    // the order.
    alert->addAction(std::make_shared<AlertAction>("Sign Out", AlertActionStyle::Destructive, [&](AlertAction&) {
        log->push_back("handler, presented: " + std::to_string(root->presentedViewController() != nullptr));
    }));
    alert->addAction(std::make_shared<AlertAction>("Second cancel", AlertActionStyle::Cancel));
    EXPECT_EQ(alert->actions().size(), 2u) << "one cancel action only";
    root->presentViewController(alert, true);
    h.runUntilIdle();
    ASSERT_TRUE(Alerts::top());
    EXPECT_EQ(Alerts::top()->alertTitle(), "Sign out?");
    // The presenter stays on screen under an alert.
    EXPECT_EQ(*log, Log {});
    ASSERT_TRUE(Alerts::tap(1));
    EXPECT_EQ(Alerts::count(), 0u);
    h.runUntilIdle();
    EXPECT_EQ(*log, (Log { "handler, presented: 0" }));
}
