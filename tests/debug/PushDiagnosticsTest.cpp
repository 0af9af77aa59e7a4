/*
 * Tests the screens that show a device's push subscription, mail it as a diagnostic and open the
 * service's record of it. A test prepares the shared manager first (device, tags, environment),
 * then calls show(), and follows the buttons through the navigation controller to the composer or
 * the record screen. The last test also fetches the record over HTTPS from the demo service, so
 * the address the screen builds is proved to lead to a real answer.
 */
#include "debug/HVQBetaSettingsPellinoDetailsTableViewController.h"

#include "alerts/PushTestSupport.h"
#include "debug/HVQDebugMail.h"

#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/core/Make.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "platform/web/WebView.h"

#include <httplib.h>

namespace {

// The screens on the push subscription of a device registered with the
// demo push service, as the shared manager has it.
class PushDiagnosticsTest : public pushtest::PushTest {
protected:
    // The base class is complete by now, so its members can be used. Sending mail is forced to be
    // possible, which makes the composer appear whether or not the machine has a mail account.
    PushDiagnosticsTest()
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        ui::MailComposeViewController::setCanSendMailForTesting(true);
        manager = HVQNewsPellinoSubscriptionManager::defaultManager();
    }
    // Passing nullopt lifts the forced answer, whichever value a test left there. The body runs
    // before the harness member and the base class are destroyed.
    ~PushDiagnosticsTest() override
    {
        ui::MailComposeViewController::setCanSendMailForTesting(std::nullopt);
        core::Bundle::resetForTesting();
    }
    // Each call builds a new screen and a new navigation controller and makes it the window's
    // root. The controller is kept in navigation, where tests look for what was pushed or
    // presented.
    std::shared_ptr<HVQBetaSettingsPellinoDetailsTableViewController> show()
    {
        auto screen = core::make<HVQBetaSettingsPellinoDetailsTableViewController>();
        navigation = core::make<ui::NavigationController>(screen);
        harness.window().setRootViewController(navigation);
        harness.runUntilIdle();
        return screen;
    }
    static std::shared_ptr<ui::TableViewCell> cell(
        HVQBetaSettingsPellinoDetailsTableViewController& screen, long section, long row = 0)
    {
        return screen.cellForRowAtIndexPath(screen.tableView(), ui::IndexPath::forRow(row, section));
    }

    // Built after the base fixture and with the fresh container option off, so the tests go on
    // with the storage already in place.
    ui::testing::Harness harness { ui::testing::HarnessOptions { .freshContainer = false } };
    std::shared_ptr<ui::NavigationController> navigation;
};

}

TEST_F(PushDiagnosticsTest, TheDetailsShowTheRegisteredDeviceAndMailThem)
{
    // Device, tags and environment are set before show(), so the screen is built over the finished
    // state.
    registerDevice();
    manager->subscription()->setTags(std::vector<std::string> { "breaking-news", "sports" });
    manager->setEnvironment(2);
    auto screen = show();
    auto& table = screen->tableView();
    EXPECT_EQ(screen->numberOfSectionsInTableView(table), 4);
    std::vector<std::optional<std::string>> headers;
    std::vector<long> rows;
    // Runs one past the four sections on purpose: section 4 must answer with no title and 0 rows.
    // Section 3 has no title either, but it has two rows.
    for (long section = 0; section < 5; ++section) {
        headers.push_back(screen->titleForHeaderInSection(table, section));
        rows.push_back(screen->numberOfRowsInSection(table, section));
    }
    EXPECT_EQ(headers,
        (std::vector<std::optional<std::string>> {
            "Device Token:", "Environment Details:", "Subscribed Tags:", std::nullopt, std::nullopt }));
    EXPECT_EQ(rows, (std::vector<long> { 1, 3, 1, 2, 0 }));

    std::string const type = HVQNewsPellinoSubscriptionManager::pellinoDeviceType();
    EXPECT_EQ(cell(*screen, 0)->textLabel()->text(), "a0a1b2");
    // Environment 2 reads "Development". The registration ID still reads "unregistered" although
    // registerDevice() has run and the token is known.
    std::pair<std::string, std::string> const details[]
        = { { "Environment:", "Development" }, { "Device Type:", type }, { "Registration ID:", "unregistered" } };
    for (long row = 0; row < 3; ++row) {
        EXPECT_EQ(cell(*screen, 1, row)->textLabel()->text(), details[row].first);
        EXPECT_EQ(cell(*screen, 1, row)->detailTextLabel()->text(), details[row].second);
    }
    // Tags share a single row, joined with a comma and a space, however many there are.
    EXPECT_EQ(cell(*screen, 2)->textLabel()->text(), "breaking-news, sports");
    // A null index path refuses the selection, so the information rows don't react to a tap, while
    // row 1 of the last section does.
    for (long section = 0; section < 3; ++section)
        EXPECT_FALSE(screen->willSelectRowAtIndexPath(table, ui::IndexPath::forRow(0, section)));
    EXPECT_TRUE(screen->willSelectRowAtIndexPath(table, ui::IndexPath::forRow(1, 3)));
    ASSERT_TRUE(harness.writePNG("push-details").ok());

    // The mail text holds the same values as the rows above, in the same order, and closes with an
    // end marker.
    EXPECT_EQ(screen->emailBody(),
        "Device Token:\na0a1b2\n\nEnvironment: Development\n\nDevice Type: " + type
            + "\n\nRegistration ID: unregistered\n\nSubscribed Tags:\nbreaking-news, sports\n\n---- end ----");
    auto button = harness.find<ui::Button>(
        [](ui::Button& b) { return b.titleForState(ui::ControlStateNormal) == "Send to iOS Team for Diagnostics"; });
    ASSERT_TRUE(button);
    // The button acts on touch down, so this is the event to send; the sheet is looked for after
    // the harness has gone idle.
    button->sendActionsForControlEvents(ui::ControlEventTouchDown);
    harness.runUntilIdle();
    // The composer sits inside a presented navigation controller, so it takes two casts to reach
    // it, each checked before the next step.
    auto sheet = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(sheet);
    auto mail = std::dynamic_pointer_cast<ui::MailComposeViewController>(sheet->topViewController());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject(), "[Pellino Diagnostic] APNS Details");
    EXPECT_EQ(mail->toRecipients(), std::vector { HVQDebugMail::teamAddress() });
    EXPECT_EQ(mail->messageBody(), screen->emailBody());
    EXPECT_FALSE(mail->isHTML());
}

TEST_F(PushDiagnosticsTest, NoTagsGiveAnEmptyLineAndNoMailAccountSendsNothing)
{
    auto screen = show();
    // Only 1 and 2 have names of their own here; a number without one, such as 7, falls back to
    // "Production".
    EXPECT_EQ(screen->environmentStringForMessagingEnvironment(1), "Staging");
    EXPECT_EQ(screen->environmentStringForMessagingEnvironment(2), "Development");
    EXPECT_EQ(screen->environmentStringForMessagingEnvironment(7), "Production");
    EXPECT_EQ(cell(*screen, 2)->textLabel()->text(), "");
    // The heading's line break, the empty tag line and the blank line before the end marker make
    // three line breaks in a row.
    EXPECT_NE(screen->emailBody().find("Subscribed Tags:\n\n\n---- end ----"), std::string::npos);
    // Changed after the screen is up, so the answer has to be asked for when sending, not
    // remembered from when the screen was built.
    ui::MailComposeViewController::setCanSendMailForTesting(false);
    screen->sendToiOSTeam();
    harness.runUntilIdle();
    EXPECT_FALSE(navigation->presentedViewController());
}

TEST_F(PushDiagnosticsTest, TheRecordScreenLoadsTheProductionRecordTheDemoServiceServes)
{
    registerDevice();
    // The record address stays that of environment 0 in all three cases. The label is hidden only
    // when the manager's environment is 0 too, and shown when the two differ.
    struct Case {
        std::int64_t environment;
        bool labelShown;
    } const cases[] = { { 0, false }, { 1, true }, { 2, true } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.environment);
        manager->setEnvironment(c.environment);
        auto screen = show();
        auto button = harness.find<ui::Button>(
            [](ui::Button& b) { return b.titleForState(ui::ControlStateNormal) == "View Pellino API Output"; });
        ASSERT_TRUE(button);
        button->sendActionsForControlEvents(ui::ControlEventTouchDown);
        harness.runUntilIdle();
        // The record screen is pushed, not presented, so it is the top of the same navigation
        // controller.
        auto record
            = std::dynamic_pointer_cast<HVQBetaSettingsPellinoAPIViewController>(navigation->topViewController());
        ASSERT_TRUE(record);
        std::string const url = record->messagingAPIURL();
        EXPECT_EQ(url,
            HVQMessagingEnvironmentProvider::messagingAPIBaseURLStringForEnvironment(0)
                + "/services/pushmobile/v1/device/" + HVQNewsPellinoSubscriptionManager::pellinoDeviceType()
                + "/a0a1b2.json");
        ASSERT_TRUE(record->environmentLabel() && record->pellinoWebView());
        EXPECT_EQ(!record->environmentLabel()->isHidden(), c.labelShown);
        if (c.labelShown) {
            ASSERT_TRUE(harness.writePNG("push-record-staging").ok());
        }
    }
    // What the page shows: the service's record of this device.
    auto* accounts = backend->accountService();
    // The address needs only the manager, so a controller that is never shown will do. The manager
    // is still at environment 2 from the last case.
    auto parsed = core::URL::parse(HVQBetaSettingsPellinoAPIViewController(manager).messagingAPIURL());
    // The port is needed separately, because the client takes host and port apart and the request
    // below passes only the path.
    ASSERT_TRUE(parsed && parsed->port());
    httplib::SSLClient client("127.0.0.1", *parsed->port());
    // The client verifies the server's certificate by default, so it needs the authority that the
    // demo service's certificate comes from.
    client.set_ca_cert_path(accounts->certificateAuthorityPath().c_str());
    auto answer = client.Get(parsed->path().c_str());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    auto json = core::Json::parse(answer->body);
    ASSERT_TRUE(json.ok());
    // A missing or non-string status becomes an empty string, so the comparison fails instead of
    // an empty optional being dereferenced.
    EXPECT_EQ((*json)["status"].asString() ? std::string(*(*json)["status"].asString()) : "", "OK");
    EXPECT_NE(answer->body.find("a0a1b2"), std::string::npos);
}
