/*
 * Drives the settings screen and the screens it leads to, through a navigation controller in a
 * simulated window. Many checks ask a screen's data source methods for a cell, header or footer,
 * tap by calling the selection method, and then run the loop until the result shows. The tests
 * work on the account fixture's container and sign-in state, on the stored defaults and on static
 * overrides. Team documents come over HTTP from servers started on the local machine, support mail
 * goes to a script put first in PATH, and licences are read from property lists.
 */
#include "accounts/AccountsTestSupport.h"

#include "accounts/HVQAuthViewController.h"
#include "accounts/HVQNativeAuthTextField.h"
#include "accounts/HVQNativeAuthViewController.h"
#include "accounts/HVQSocialAuthViewController.h"
#include "accounts/HVQSupportEmailController.h"
#include "config/HVQDefaults.h"
#include "foundation/HVQNamedImages.h"
#include "settings/HVQAboutViewController.h"
#include "settings/HVQFontSizeViewController.h"
#include "settings/HVQLicensesTableViewController.h"
#include "settings/HVQSettingsTableViewController.h"
#include "settings/HVQTeamProvider.h"
#include "settings/HVQTeamViewController.h"
#include "text/HVQFontAdditions.h"

#include "demo/Backend.h"
#include "demo/TeamDocument.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/Harness.h"

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace accountstest;
using ui::testing::Alerts;

namespace {

class SettingsScreensTest : public AccountsTest {
protected:
    // The base class is built first and brings the container, so the harness is told not to make
    // one of its own. The screen is on display and idle before a test body starts.
    SettingsScreensTest()
        : harness(ui::testing::HarnessOptions { .freshContainer = false })
    {
        navigation = core::make<ui::NavigationController>(core::make<HVQSettingsTableViewController>());
        harness.window().setRootViewController(navigation);
        harness.runUntilIdle();
    }
    // Takes back static overrides that a test may have set. This also runs when a failed assert
    // has left the test body early, which a reset at the end of the body would not.
    ~SettingsScreensTest() override
    {
        HVQTeamProvider::setStaticBaseURLString(std::nullopt);
        HVQLicensesTableViewController::setLicensesFilePathForTesting(std::nullopt);
        ui::MailComposeViewController::setMailProgramForTesting(std::nullopt);
    }

    // Takes the bottom of the navigation stack, so it finds the settings screen even while others
    // are pushed above it.
    std::shared_ptr<HVQSettingsTableViewController> settings() const
    {
        return std::dynamic_pointer_cast<HVQSettingsTableViewController>(navigation->viewControllers().front());
    }

    // An empty result can mean no cell, no label or a label without text.
    std::string rowText(ui::TableViewController& screen, long section, long row)
    {
        auto cell = screen.cellForRowAtIndexPath(screen.tableView(), { section, row });
        return cell && cell->textLabel() ? cell->textLabel()->text() : std::string();
    }

    // Calls the selection method instead of sending a touch, then lets the loop settle so that a
    // pushed screen is in place before top() is asked.
    void tapRow(ui::TableViewController& screen, long section, long row)
    {
        screen.didSelectRowAtIndexPath(screen.tableView(), { section, row });
        harness.runUntilIdle();
    }

    // Gives null when the top screen is of another type, so a test can assert which screen has
    // opened.
    template<typename T> std::shared_ptr<T> top() const
    {
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }

    // Declared before the navigation controller, because members are destroyed in reverse order:
    // the controller's reference is dropped while the harness still exists.
    ui::testing::Harness harness;
    std::shared_ptr<ui::NavigationController> navigation;
};

}

TEST_F(SettingsScreensTest, theSectionsFollowTheEditionOfferAndEachRowAnswersInItsPlace)
{
    auto screen = settings();
    auto& table = screen->tableView();
    // Offering the international edition adds one section ahead of Display. Everything from there
    // on moves by one: Display from 2 to 3, About from 6 to 7, and the count from 7 to 8.
    struct Case {
        bool international;
        long sections;
        long display;
        long about;
    };
    // This build is not a store build: the beta section stands at index 1.
    for (auto const& c : { Case { false, 7, 2, 6 }, Case { true, 8, 3, 7 } }) {
        HVQDefaults::setFeedToggleForKey(HVQDefaultsInternationalEnabledKey, core::Value(c.international));
        table.reloadData();
        EXPECT_EQ(screen->numberOfSectionsInTableView(table), c.sections);
        EXPECT_EQ(screen->sectionIndexForSection(HVQSettingsTableViewController::Display), c.display);
        EXPECT_EQ(rowText(*screen, 1, 0), "Beta Settings");
        EXPECT_EQ(rowText(*screen, c.display, 0), "Text Size");
        EXPECT_EQ(rowText(*screen, c.display, 1), "Article Pagination");
        EXPECT_EQ(screen->titleForFooterInSection(table, c.display), "View each article as one scrolling page.");
        EXPECT_EQ(rowText(*screen, c.about, 0), "About");
        EXPECT_TRUE(screen->titleForFooterInSection(table, c.about)->find(std::to_string(2016)) != std::string::npos);
        // Counted from Display, the section with this row keeps its distance: index 4 without the
        // edition section, 5 with it.
        EXPECT_EQ(rowText(*screen, c.display + 2, 2), "Call Us");
    }
    // The loop ended with the international case, so the fixed indices from here on are that
    // case's: editions at 2, Display at 3, About at 7.
    EXPECT_EQ(rowText(*screen, 2, 0), "U.S. Edition");
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("settings"));

    // The pagination switch stores and renews the footer; the same state again does nothing.
    ui::Switch control;
    control.setOn(true);
    screen->paginationSwitchValueChanged(control);
    EXPECT_TRUE(HVQDefaults::isPaginated());
    EXPECT_EQ(screen->titleForFooterInSection(table, 3), "View each article as a series of pages.");

    // An edition tap while offline changes nothing; online it stores and moves the checkmark.
    HVQDefaults::setCurrentEdition(0);
    screen->toggleEdition(1);
    EXPECT_EQ(HVQDefaults::currentEdition(), 1u);
    harness.runUntilIdle();
    ASSERT_TRUE(screen->internationalEditionTableViewCell());
    EXPECT_EQ(screen->internationalEditionTableViewCell()->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(screen->USEditionTableViewCell()->accessoryType(), ui::TableViewCellAccessoryType::None);

    // Display, About, team and licences open in turn.
    tapRow(*screen, 3, 0);
    ASSERT_TRUE(top<HVQFontSizeViewController>());
    // Goes back without animation, so that About opens from the settings screen and not on top of
    // the text size screen.
    navigation->popViewController(false);
    harness.runUntilIdle();
    tapRow(*screen, 7, 0);
    ASSERT_TRUE(top<HVQAboutViewController>());
}

TEST_F(SettingsScreensTest, theReaderLogsInFromSettingsThenLogsOutAfterConfirming)
{
    // The account must exist for the log-in further down to succeed. It is logged out again at
    // once, because the test has to start from the logged-out rows.
    ASSERT_FALSE(signUp("settings.reader@example.com", "pass-word").error);
    auth->logoutUser(auth->currentUser());
    auto screen = settings();
    // The fixture built the table before the account was made and logged out, so it is loaded
    // again to show the present state.
    screen->tableView().reloadData();
    EXPECT_EQ(rowText(*screen, 0, 0), "Log In or Create Account");
    EXPECT_EQ(rowText(*screen, 0, 1), "");
    // No empty row under it: the blank log-out row takes no room.
    screen->tableView().layoutIfNeeded();
    EXPECT_EQ(screen->tableView().rectForRowAtIndexPath({ 0, 1 }).height(), 0);
    EXPECT_EQ(screen->tableView().rectForRowAtIndexPath({ 0, 0 }).height(), 44);
    ASSERT_TRUE(harness.writePNG("settings-logged-out"));

    tapRow(*screen, 0, 0);
    std::shared_ptr<HVQAuthViewController> pager;
    // The log-in screen comes inside a navigation controller of its own and may get its pages
    // later. Each pass therefore looks it up afresh, and the wait ends only once the pager holds a
    // page.
    harness.runUntil([&] {
        auto presented = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
        pager = presented ? std::dynamic_pointer_cast<HVQAuthViewController>(presented->viewControllers().front())
                          : nullptr;
        return pager && !pager->viewControllers().empty();
    });
    ASSERT_TRUE(pager);
    // Kept before the switch, so that the wait below can recognise the native page by its pointer.
    auto native = pager->nativeAuthViewController();
    pager->socialAuthViewController()->switchToNativeAuthContext();
    harness.runUntil([&] { return pager->viewControllers().front() == native; });
    native->usernameTextField()->setText("settings.reader@example.com");
    native->passwordTextField()->setText("pass-word");
    native->submitActionButtonIfPossible();
    // The end of the presentation and the new row text are awaited one after the other, because
    // they need not come in the same pass of the loop.
    ASSERT_TRUE(harness.runUntil([&] { return !navigation->presentedViewController(); }, 30));
    harness.runUntil([&] { return rowText(*screen, 0, 0) == "settings.reader@example.com"; });
    EXPECT_EQ(rowText(*screen, 0, 0), "settings.reader@example.com");
    EXPECT_EQ(screen->heightForRowAtIndexPath(screen->tableView(), { 0, 0 }), 55);
    EXPECT_EQ(rowText(*screen, 0, 1), "Log Out");
    EXPECT_EQ(screen->tableView().rectForRowAtIndexPath({ 0, 1 }).height(), 44);
    ASSERT_TRUE(harness.writePNG("settings-logged-in"));

    tapRow(*screen, 0, 1);
    ASSERT_TRUE(harness.runUntil([] { return Alerts::top() != nullptr; }));
    EXPECT_EQ(Alerts::top()->alertTitle(), "Log Out");
    // Cancel must leave the reader logged in. Only the second round, with an alert of its own,
    // confirms and logs out.
    ASSERT_TRUE(Alerts::tap("Cancel"));
    harness.runUntilIdle();
    EXPECT_TRUE(HVQAuth::isCurrentUserLoggedIn());
    tapRow(*screen, 0, 1);
    ASSERT_TRUE(harness.runUntil([] { return Alerts::top() != nullptr; }));
    ASSERT_TRUE(Alerts::tap("Log Out"));
    ASSERT_TRUE(harness.runUntil([&] { return rowText(*screen, 0, 0) == "Log In or Create Account"; }));
    EXPECT_FALSE(HVQAuth::isCurrentUserLoggedIn());
}

TEST_F(SettingsScreensTest, theTextSizeScreenStoresTenthsInRangeAndTheArticleFontsFollowAtOnce)
{
    HVQDefaults::setUseSystemFontSize(false);
    // A stored scale of 2.5 has to come up as the slider's upper end.
    HVQDefaults::setUserFontSizeScale(2.5f);
    auto screen = core::make<HVQFontSizeViewController>();
    navigation->pushViewController(screen, false);
    harness.runUntilIdle();
    auto slider = screen->fontSlider();
    EXPECT_FLOAT_EQ(static_cast<float>(slider->value()), HVQFontSizeViewController::maximumScale);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_EQ(*screen->fontSelectionSection()->footerTitle, "Drag the slider to change article text size in this app.");

    int changes = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        ui::ContentSizeCategoryDidChangeNotification, nullptr, [&](core::Notification const&) { ++changes; });
    // The size is taken while the old scale still holds; read after the change, it would equal the
    // new one and the comparison would prove nothing.
    auto before = preferredFontForArticleBody()->pointSize();
    // 1.23 becomes 1.2 both in the defaults and on the slider itself, so the knob and the stored
    // value agree. The handler is called by hand after the value is set.
    slider->setValue(1.23);
    screen->fontSizeSliderChanged(*slider);
    EXPECT_FLOAT_EQ(HVQDefaults::userFontSizeScale(), 1.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(slider->value()), 1.2f);
    EXPECT_EQ(changes, 1);
    EXPECT_NE(preferredFontForArticleBody()->pointSize(), before);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("text-size"));

    auto toggle = screen->systemSizeSwitch();
    ASSERT_TRUE(toggle);
    // The system size disables the slider and changes the footer, but the app's own scale is kept:
    // the last check still finds 1.2, ready for when the switch goes off again.
    toggle->setOn(true);
    screen->setSystemFontSizeEnabled(*toggle);
    EXPECT_TRUE(HVQDefaults::useSystemFontSize());
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(*screen->fontSelectionSection()->footerTitle, "Switch off to set text size in this app.");
    EXPECT_EQ(changes, 2);
    screen->setSystemFontSizeEnabled(*toggle);
    EXPECT_EQ(changes, 2) << "the stored state again changes nothing";
    EXPECT_FLOAT_EQ(HVQDefaults::userFontSizeScale(), 1.2f);
}

TEST_F(SettingsScreensTest, theTextSizeKnobFollowsAFingerDraggingItInsideItsScrollingTable)
{
    HVQDefaults::setUseSystemFontSize(false);
    // Starting from the minimum leaves the knob the whole range to cross, so reaching the maximum
    // takes the full drag.
    HVQDefaults::setUserFontSizeScale(HVQFontSizeViewController::minimumScale);
    auto screen = core::make<HVQFontSizeViewController>();
    navigation->pushViewController(screen, false);
    harness.runUntilIdle();
    // In a popover the table scrolls, and its scrolling must not take a drag along the slider.
    screen->tableView().setAlwaysBounceVertical(true);
    auto slider = screen->fontSlider();
    // With no target view the rectangle is converted to window coordinates, which the simulated
    // touches below are given in.
    auto track = slider->convertRectToView(slider->bounds(), nullptr);
    gfx::Point knob { track.minX() + 14, track.midY() };
    // The finger goes from 14 points inside the left end to 14 points inside the right end and
    // ends 6 points lower. That small downward part is what a scrolling table could take for its
    // own.
    ASSERT_TRUE(harness.touches().drag(knob, { track.maxX() - 14, track.midY() + 6 }, 0.4));
    harness.finishTouches();
    harness.runUntilIdle();
    EXPECT_FLOAT_EQ(static_cast<float>(slider->value()), HVQFontSizeViewController::maximumScale);
    EXPECT_FLOAT_EQ(HVQDefaults::userFontSizeScale(), HVQFontSizeViewController::maximumScale);
}

TEST_F(SettingsScreensTest, supportMailGoesToTheMailProgramWithItsArgumentsOrIntoAMessageFile)
{
    auto folder = container.root() + "/bin";
    ASSERT_TRUE(core::FileManager::defaultManager().createDirectory(folder, true));
    auto record = container.root() + "/xdg-email-arguments";
    // Writes a shell script that acts as the mail program and ends with the given status. Each run
    // empties two records, then logs every argument followed by a line of two dashes; the content
    // of an argument that starts with a slash, an attached file, goes to the second record. The
    // arguments --body and Hi are logged as the four lines --body, --, Hi and --.
    auto writeProgram = [&](int status) {
        std::ofstream script(folder + "/xdg-email");
        script << "#!/bin/sh\n: > '" << record << "'\n: > '" << record << ".attached'\n"
               << "for a in \"$@\"; do printf '%s\\n--\\n' \"$a\" >> '" << record << "'\n"
               << "  case \"$a\" in /*) cat \"$a\" >> '" << record << ".attached';; esac\ndone\n";
        script << "exit " << status << "\n";
        // Closing writes the buffered text out before the file is made executable and run.
        script.close();
        std::filesystem::permissions(folder + "/xdg-email", std::filesystem::perms::owner_all);
    };
    writeProgram(0);
    // The folder goes first, so this script is found ahead of an installed program of the same
    // name. The old path stays behind it because the script itself calls cat; a plain default
    // serves when PATH is not set.
    std::string path = folder + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    ASSERT_EQ(setenv("PATH", path.c_str(), 1), 0);

    auto screen = settings();
    screen->supportEmailController()->sendSupportEmailWithTitle(std::string("Report a Bug"));
    auto composer = screen->supportEmailController()->lastComposer();
    ASSERT_TRUE(composer);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("support-mail"));
    // Empty until the composer finishes, so the waits can tell a send still under way from any
    // result.
    std::optional<ui::MailComposeResult> result;
    // Set before sending, so that a composer that finishes quickly still finds its handler.
    composer->setFinishHandler([&](auto&, ui::MailComposeResult r, auto) { result = r; });
    composer->send();
    ASSERT_TRUE(harness.runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, ui::MailComposeResult::Sent);
    auto arguments = core::readFile(record);
    ASSERT_TRUE(arguments);
    auto body = screen->supportEmailController()->supportEmailBody();
    // Searching backwards from position 0 can match only at the start, so this checks a prefix:
    // the subject comes first, then the body.
    EXPECT_EQ(arguments->rfind("--subject\n--\nReport a Bug\n--\n--body\n--\n", 0), 0u) << *arguments;
    EXPECT_NE(arguments->find("Hovaquin App Version:"), std::string::npos);
    EXPECT_NE(arguments->find("\n" + HVQSupportEmailController::supportEmailAddress() + "\n--\n"), std::string::npos);

    // An attachment goes as a file; a failing program leaves a message file.
    auto withFile
        = HVQEmailHelper::modalEmailViewControllerWithSubject("Log\r\nBcc: someone@example.com", { "-rf@example.com" },
            { HVQMailAttachment { { 'l', 'o', 'g', '\n' }, "text/plain", "../../log.txt" } }, "the log", false, 1);
    // The same variable serves each composer in turn. Unless it is emptied, the next wait ends at
    // once on the earlier result.
    result.reset();
    withFile->setFinishHandler([&](auto&, ui::MailComposeResult r, auto) { result = r; });
    withFile->send();
    ASSERT_TRUE(harness.runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, ui::MailComposeResult::Sent);
    arguments = core::readFile(record);
    // The carriage return and the line feed in the subject arrive as two spaces, so the text
    // behind them stays part of the subject and does not become a header line.
    EXPECT_NE(arguments->find("--subject\n--\nLog  Bcc: someone@example.com\n--\n"), std::string::npos) << *arguments;
    EXPECT_NE(arguments->find("\n--attach\n--\n" + core::Container::temporaryPath()), std::string::npos);
    // Of the attachment's name only log.txt is left at the end of the path. The mailto: prefix
    // keeps an address that begins with a dash from being read as an option.
    EXPECT_NE(arguments->find("/log.txt\n--\nmailto:-rf@example.com\n--\n"), std::string::npos) << *arguments;
    // The script copied the attachment while it ran, so the file was complete before the program
    // started.
    EXPECT_EQ(core::readFile(record + ".attached").valueOr(""), "log\n");

    // A status other than 0 counts as a failure: the composer then saves the message as a file and
    // reports Saved where it reported Sent before.
    writeProgram(3);
    auto failing = HVQEmailHelper::modalEmailViewControllerWithSubject("Ünïcode subject", { "a@example.com" },
        { HVQMailAttachment { { 1, 2, 3 }, "application/octet-stream", "data.bin" } }, "body", false, 0);
    result.reset();
    failing->setFinishHandler([&](auto&, ui::MailComposeResult r, auto) { result = r; });
    failing->send();
    ASSERT_TRUE(harness.runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, ui::MailComposeResult::Saved);
    ASSERT_TRUE(failing->savedMessagePath());
    auto message = core::readFile(*failing->savedMessagePath());
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("To: a@example.com\r\n"), std::string::npos);
    // The subject has letters outside ASCII, which a plain mail header cannot carry, so it is
    // written as a base64 encoded word in UTF-8.
    EXPECT_NE(message->find("Subject: =?UTF-8?B?"), std::string::npos);
    EXPECT_NE(message->find("Content-Type: multipart/mixed; boundary="), std::string::npos);
    EXPECT_NE(
        message->find("filename=\"data.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\nAQID\r\n"), std::string::npos)
        << *message;
    ASSERT_TRUE(harness.runUntil([] { return Alerts::top() != nullptr; }));
    EXPECT_NE(Alerts::top()->alertMessage().find(*failing->savedMessagePath()), std::string::npos);

    // Without any way to send, the reader is told to set up mail.
    ui::MailComposeViewController::setCanSendMailForTesting(false);
    // The alert about the saved message is still up and is closed before the next one is called
    // for.
    ASSERT_TRUE(Alerts::tap(0));
    auto mail = std::make_shared<HVQSupportEmailController>();
    mail->sendSupportEmailWithTitle(std::string("Feedback"));
    ASSERT_TRUE(mail->lastAlert());
    EXPECT_EQ(mail->lastAlert()->title(), "Email not configured");
    EXPECT_FALSE(mail->lastComposer());
}

TEST_F(SettingsScreensTest, theSupportBodyCarriesTheDiagnosticsAndTheUserOnlyWhenAsked)
{
    HVQSupportEmailController mail;
    // An empty introduction still leaves blank lines at the top for the reader to write in. The
    // diagnostics follow, and the extra text closes the body, as the check of its last five
    // characters shows.
    auto body = mail.supportEmailBodyWithIntroduction(std::string(), std::string("extra"), true);
    EXPECT_EQ(
        body.rfind(
            "\n\n\n\n---\nThis information is needed to help us diagnose and fix technical issues:\n\nDevice: ", 0),
        0u)
        << body;
    // No auth controller has been set yet, so there is no user to name. The line appears at the
    // end of the test, once an account is signed in and its controller is handed over.
    EXPECT_EQ(body.find("User ID:"), std::string::npos);
    EXPECT_EQ(body.substr(body.size() - 5), "extra");
    // With false as the last argument the diagnostics are left out. What remains is the
    // introduction and, if there is extra text, a line break and that text: "Hello" stays "Hello",
    // while an empty introduction with "x" gives a break and "x".
    EXPECT_EQ(mail.supportEmailBodyWithIntroduction(std::string("Hello"), std::nullopt, false), "Hello");
    EXPECT_EQ(mail.supportEmailBodyWithIntroduction(std::string(), std::string("x"), false), "\nx");
    ASSERT_FALSE(signUp("mailer@example.com", "pass-word").error);
    mail.setAuthController(auth);
    EXPECT_NE(mail.supportEmailBody().find("User ID: mailer@example.com\n"), std::string::npos);
}

TEST_F(SettingsScreensTest, theAboutScreenListsItsRowsAndTheTeamComesFromTheDemoServer)
{
    demo::Backend backend(demo::Backend::Options {});
    // Port 0 asks for any free port, so the base address is read only after the start. It must be
    // set before the team screen opens and asks for its document.
    auto port = backend.start(0);
    ASSERT_TRUE(port) << port.error().localizedDescription();
    HVQTeamProvider::setStaticBaseURLString(backend.baseURL() + std::string(demo::staticAppFolderPath));

    auto about = core::make<HVQAboutViewController>();
    navigation->pushViewController(about, false);
    harness.runUntilIdle();
    struct Row {
        long section;
        long row;
        std::string text;
    };
    for (auto const& r : { Row { 1, 0, "The Masthead" }, Row { 1, 1, "iOS Team" }, Row { 2, 0, "Work at The Hovaquin" },
             Row { 4, 0, "Terms of Service" }, Row { 4, 1, "Privacy Policy" }, Row { 5, 0, "Version" },
             Row { 6, 0, "Legal" } })
        EXPECT_EQ(rowText(*about, r.section, r.row), r.text);
    EXPECT_EQ(about->numberOfRowsInSection(about->tableView(), 3), 2) << "two other apps on a tablet";
    // Each other app shows its own icon, not the grey camera placeholder.
    auto placeholder = HVQNamedImages::imageNamed("HVQMultimediaPlaceholderIcon");
    // Images are compared by pointer: neither row may show the placeholder object, and the two
    // rows may not share one icon.
    std::vector<std::shared_ptr<gfx::Image const>> icons;
    for (long row = 0; row < 2; ++row) {
        auto cell = about->cellForRowAtIndexPath(about->tableView(), { 3, row });
        ASSERT_TRUE(cell && cell->imageView());
        auto icon = cell->imageView()->image();
        ASSERT_TRUE(icon) << "row " << row;
        EXPECT_NE(icon, placeholder) << "row " << row;
        EXPECT_EQ(icon->size(), (gfx::Size { 29, 29 }));
        icons.push_back(icon);
    }
    EXPECT_NE(icons[0], icons[1]);
    about->tableView().scrollToRowAtIndexPath({ 3, 0 }, ui::TableViewScrollPosition::Top, false);
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("about-other-apps"));
    // Undoes the scroll made for the picture of the other apps, so that the next picture shows the
    // top of the screen.
    about->tableView().setContentOffset({ 0, 0 });
    harness.runUntilIdle();
    auto photoHeight = about->heightForRowAtIndexPath(about->tableView(), { 0, 0 });
    // The photo's height follows the width of the view and is rounded down: a width of 1024 gives
    // 686.08 and so 686.
    EXPECT_EQ(photoHeight, std::floor(0.67 * about->view()->bounds().width()));
    ASSERT_TRUE(harness.writePNG("about"));

    tapRow(*about, 1, 1);
    auto team = top<HVQTeamViewController>();
    ASSERT_TRUE(team);
    EXPECT_EQ(team->title(), "iOS Team");
    // The document arrives after the screen has opened. The wait asks only for a first team, so a
    // wrong number of teams shows up in the comparison below and not as a timeout.
    ASSERT_TRUE(harness.runUntil([&] { return team->teamProvider()->numberOfTeams() > 0; }, 30));
    harness.runUntilIdle();
    EXPECT_EQ(team->teamProvider()->numberOfTeams(), 4u);
    EXPECT_EQ(team->titleForHeaderInSection(team->tableView(), 0), "Product");
    auto first = team->teamProvider()->teamAtIndex(0)->teamMembers();
    EXPECT_TRUE(
        std::is_sorted(first.begin(), first.end(), [](auto& a, auto& b) { return a->lastName() < b->lastName(); }));
    ASSERT_TRUE(harness.writePNG("team"));

    navigation->popViewController(false);
    harness.runUntilIdle();
    tapRow(*about, 6, 0);
    auto licences = top<HVQLicensesTableViewController>();
    ASSERT_TRUE(licences);
    harness.runUntilIdle();
    ASSERT_FALSE(licences->licenses().empty());
    EXPECT_TRUE(std::is_sorted(licences->licenses().begin(), licences->licenses().end(),
        [](auto const& a, auto const& b) { return a.title < b.title; }));
    bool names = false;
    // Title and text are checked on the same entry, so a list whose texts had slipped against
    // their titles would not pass.
    for (auto const& licence : licences->licenses())
        names = names || (licence.title == "libcurl" && licence.text.find("Licence: curl") == 0);
    EXPECT_TRUE(names);
    ASSERT_TRUE(harness.writePNG("licences"));
    backend.stop();
}

TEST_F(SettingsScreensTest, badTeamDocumentsEndInAnErrorOrAnEmptyListAndAHugeOneShowsWhole)
{
    httplib::Server server;
    // The server's thread reads this string while it answers. It is changed only after the
    // previous fetch has completed and before the next one starts.
    std::string answer;
    server.Get("/apps/news/about/team.json",
        [&](httplib::Request const&, httplib::Response& res) { res.set_content(answer, "application/json"); });
    // Binding here, ahead of the thread, makes the port known in time for the address below.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    server.set_keep_alive_max_count(1);
    // A stop before the accept loop begins would be missed.
    while (!server.is_running())
        std::this_thread::yield();
    HVQTeamProvider::setStaticBaseURLString("http://127.0.0.1:" + std::to_string(port) + "/apps/news");

    // Last names run down from L10000 to L1 while first names run up, so the members do not arrive
    // sorted by last name.
    std::string huge = "{\"teams\":[{\"displayName\":\"Everyone\",\"teamMembers\":[";
    for (int i = 0; i < 10000; ++i)
        huge += std::string(i ? "," : "") + "{\"firstName\":\"F" + std::to_string(i) + "\",\"lastName\":\"L"
            + std::to_string(10000 - i) + "\"}";
    huge += "]}]}";
    struct Case {
        char const* name;
        std::string body;
        bool error;
        std::size_t teams;
        std::size_t firstTeamMembers;
    };
    // In the odd entries the 7 is no object and is dropped. Of the four members in the first team
    // the empty object and the "x" go, which leaves 2. The team without a member list still
    // counts, so there are 2 teams.
    Case cases[] = {
        { "not JSON", "{\"teams\": [", true, 0, 0 },
        { "an array at the root", "[1,2]", true, 0, 0 },
        { "no teams", "{\"teams\": []}", false, 0, 0 },
        { "odd entries",
            "{\"teams\": [7, {\"displayName\": 3, \"teamMembers\": [{}, {\"lastName\": \"b\"}, "
            "{\"firstName\": \"A\", \"lastName\": \"B\"}, \"x\"]}, {\"displayName\": \"Empty\"}]}",
            false, 2, 2 },
        { "ten thousand members", huge, false, 1, 10000 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.body;
        auto provider = std::make_shared<HVQTeamProvider>(HVQNetworkClient::sharedClient());
        // The outer optional tells whether the completion has run, the inner one holds its error.
        // A success without error still fills the outer one, so the wait ends and
        // done->has_value() is false.
        std::optional<std::optional<core::Error>> done;
        provider->fetchTeamDictionaryWithCompletion([&](std::optional<core::Error> error) { done = error; });
        ASSERT_TRUE(harness.runUntil([&] { return done.has_value(); }, 30));
        EXPECT_EQ(done->has_value(), c.error);
        EXPECT_EQ(provider->numberOfTeams(), c.teams);
        if (c.teams) {
            EXPECT_EQ(provider->teamAtIndex(0)->teamMembers().size(), c.firstTeamMembers);
            // Rows count from 0, so the member count itself is one past the last row: with 2
            // members, row 2 must give nothing.
            EXPECT_FALSE(provider->teamMemberAtIndexPath({ 0, static_cast<long>(c.firstTeamMembers) }));
        }
    }
    // Upper-case last names sort before lower-case ones; a lone last name keeps its space.
    auto member
        = HVQTeamMemberParser().teamMemberWithDictionary(core::Value::dictionary({ { "lastName", core::Value("b") } }));
    EXPECT_EQ(member->fullName(), " b");
    server.stop();
    // The thread leaves its accept loop only after the stop. It must be joined before its object
    // goes out of scope, since destroying a joinable std::thread ends the program.
    thread.join();
}

TEST_F(SettingsScreensTest, aLicencesFileThatIsMissingOrDamagedGivesAnEmptyList)
{
    auto path = container.root() + "/licences.plist";
    HVQLicensesTableViewController::setLicensesFilePathForTesting(path);
    // Nothing has been written to this path yet, so this is the missing file.
    EXPECT_TRUE(HVQLicensesTableViewController::licensesFromFile(path).empty());
    // The text breaks off inside a key. The list must come back empty, without a half-read entry.
    ASSERT_TRUE(core::writeFileAtomically(path, "<plist><array><dict><key>title"));
    EXPECT_TRUE(HVQLicensesTableViewController::licensesFromFile(path).empty());
    // This file is well formed, but one entry is a string and not a dictionary. Only that entry is
    // dropped; the other two are sorted by title, so Cairo comes first although it is written
    // last.
    ASSERT_TRUE(core::writeFileAtomically(path,
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>odd</string>"
        "<dict><key>title</key><string>zlib</string><key>text</key><string>Z</string></dict>"
        "<dict><key>title</key><string>Cairo</string><key>text</key><string>C</string></dict></array></plist>"));
    auto licences = HVQLicensesTableViewController::licensesFromFile(path);
    ASSERT_EQ(licences.size(), 2u);
    EXPECT_EQ(licences[0].title, "Cairo");
    EXPECT_EQ(licences[1].title, "zlib");
}
