/*
 * Drives the log-in and create-account screens through a UI harness against the demo account
 * server, from field and button states to alerts, session and dismissal. LoginScreensTest presents
 * the paged screen over an empty root or works with single forms and fields, while
 * LoginTableScreenTest shows the table screen in a phone-sized window. Both build on the account
 * fixture, which supplies the server and the users. Work finishes asynchronously, so the tests
 * act, wait on a condition and then check. The password manager's outcome is set in advance, and
 * its call log shows when it was used.
 */
#include "accounts/AccountsTestSupport.h"

#include "accounts/HVQAuthError.h"
#include "accounts/HVQAuthViewController.h"
#include "accounts/HVQForgotPassword.h"
#include "accounts/HVQLoginTableViewCells.h"
#include "accounts/HVQLoginViewController.h"
#include "accounts/HVQNativeAuthTextField.h"
#include "accounts/HVQNativeAuthViewController.h"
#include "accounts/HVQOnePasswordHelper.h"
#include "accounts/HVQRegistrationManager.h"
#include "accounts/HVQSocialAuthViewController.h"
#include "accounts/HVQSupportEmailController.h"
#include "accounts/HVQiPadLegalWebViewController.h"
#include "config/HVQDefaults.h"
#include "foundation/HVQBlockBasedActivityButton.h"
#include "foundation/HVQHUD.h"
#include "foundation/HVQNamedImages.h"

#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/sdk/PasswordManagerExtension.h"
#include "platform/text/Font.h"
#include "platform/text/FontFace.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/Harness.h"

using namespace accountstest;
using sdk::PasswordManagerExtension;
using ui::testing::Alerts;

namespace {

class LoginScreensTest : public AccountsTest {
protected:
    // The base constructor has already made a container and started the server, so the harness is
    // told not to make a fresh one. The empty root controller is there for the screens to be
    // presented on.
    LoginScreensTest()
        : harness(ui::testing::HarnessOptions { .freshContainer = false })
    {
        root = core::make<ui::ViewController>();
        harness.window().setRootViewController(root);
        harness.runUntilIdle();
    }
    ~LoginScreensTest() override
    {
        // Runs before the base destructor, which doesn't reset these two. The root and the harness
        // are destroyed next, while the server still runs.
        PasswordManagerExtension::resetForTesting();
        ui::MailComposeViewController::setCanSendMailForTesting(std::nullopt);
    }

    // Presents the log-in screen and waits for its first page.
    std::shared_ptr<HVQAuthViewController> presentLogin(std::function<void(long)> completion = {})
    {
        HVQRegistrationManager::sharedManager()->presentLoginWithDismissCompletion(std::move(completion));
        // The outcome of the wait is dropped: after a timeout this returns null or a screen
        // without pages, so callers check the pointer before use.
        harness.runUntil([&] { return pager() && !pager()->viewControllers().empty(); });
        return pager();
    }

    // Walks from the root to the presented navigation controller and its first controller. A
    // missing step gives null, so it can be polled while the presentation is still under way.
    std::shared_ptr<HVQAuthViewController> pager() const
    {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
        if (!navigation || navigation->viewControllers().empty())
            return nullptr;
        return std::dynamic_pointer_cast<HVQAuthViewController>(navigation->viewControllers().front());
    }

    // Enters text in the order a reader would: focus, clear, insert, leave the field. Clearing
    // first lets a field be typed into twice, as after a wrong password. A failed focus ends this
    // helper but not the calling test.
    void type(HVQNativeAuthTextField& field, std::u16string const& text)
    {
        harness.runUntilIdle();
        ASSERT_TRUE(field.becomeFirstResponder());
        field.setText("");
        field.insertText(text);
        field.resignFirstResponder();
    }

    // Sign-up leaves the new reader logged in, so tests that start at the log-in form call this
    // first. With nobody logged in it does nothing.
    void logOut()
    {
        if (auto user = auth->currentUser())
            auth->logoutUser(user);
    }

    ui::testing::Harness harness;
    std::shared_ptr<ui::ViewController> root;
};

// A missing button and a button without a title both give an empty string, so a wrong button shows
// up as a failed comparison and not as a crash.
std::string titleOf(ui::Button const* button)
{
    return button ? button->titleForState(ui::ControlStateNormal).value_or("") : std::string();
}

}

TEST_F(LoginScreensTest, theReaderLogsInByEmailFromThePresenterAfterAWrongPasswordAndTheCallerHearsSuccess)
{
    ASSERT_FALSE(signUp("reader@example.com", "right-pass").error);
    logOut();
    // Keeps every status the completion gets, so a second call would show as a second element.
    std::vector<long> statuses;
    auto screen = presentLogin([&](long status) { statuses.push_back(status); });
    ASSERT_TRUE(screen);
    auto social = screen->socialAuthViewController();
    EXPECT_EQ(screen->viewControllers().front(), social);
    EXPECT_EQ(screen->mode(), HVQAuthModeLogin);
    EXPECT_EQ(screen->navigationItem().title(), "Log In");
    EXPECT_EQ(screen->footerButton()->title(), "Don’t have an account? Create one");
    EXPECT_EQ(titleOf(social->facebookButton()), "Log in with Facebook");
    EXPECT_TRUE(social->agreementLabel()->isHidden());
    ASSERT_TRUE(harness.writePNG("login-social-log-in"));

    // The footer switches the mode on the page already shown. The native form isn't in front yet,
    // but it must follow the mode too, which the check on nativeAuthViewController covers.
    screen->footerButton()->trigger();
    EXPECT_EQ(screen->navigationItem().title(), "Create Account");
    EXPECT_EQ(titleOf(social->googleButton()), "Sign up with Google");
    EXPECT_FALSE(social->agreementLabel()->isHidden());
    EXPECT_FALSE(social->termsOfServiceButton()->isHidden());
    EXPECT_EQ(screen->nativeAuthViewController()->mode(), HVQAuthModeCreateAccount);
    ASSERT_TRUE(harness.writePNG("login-social-create-account"));
    screen->toggleMode();

    social->switchToNativeAuthContext();
    auto native = screen->nativeAuthViewController();
    // Waits for the new page and for user interaction to be on again, so typing doesn't start in
    // the middle of the swap.
    harness.runUntil(
        [&] { return screen->viewControllers().front() == native && screen->view()->isUserInteractionEnabled(); });
    ASSERT_EQ(screen->viewControllers().front(), native);
    // The action button follows the fields: off while they are empty, on once both have text,
    // whether or not the password is right.
    EXPECT_FALSE(native->actionButton()->isEnabled());
    type(*native->usernameTextField(), u"reader@example.com");
    type(*native->passwordTextField(), u"wrong-pass");
    EXPECT_TRUE(native->actionButton()->isEnabled());
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("login-native-form"));

    native->submitActionButtonIfPossible();
    // The server refuses the password, so the alert appears after a round trip. The screen stays
    // up with the email kept and the completion not called, which lets the reader try again.
    ASSERT_TRUE(harness.runUntil([] { return Alerts::top() != nullptr; }, 30));
    EXPECT_EQ(Alerts::top()->alertTitle(), "Login Failed");
    EXPECT_EQ(Alerts::top()->alertMessage(), "Your email address or password may be incorrect. Please try again.");
    ASSERT_TRUE(Alerts::tap(0));
    EXPECT_EQ(native->usernameTextField()->text(), "reader@example.com");
    EXPECT_TRUE(native->usernameTextField()->isEnabled());
    EXPECT_TRUE(statuses.empty());

    // Just the password is typed again; the email from the first attempt is reused.
    type(*native->passwordTextField(), u"right-pass");
    native->submitActionButtonIfPossible();
    // A successful log-in calls the completion once with the success status and closes the screen,
    // with no tap on Close.
    ASSERT_TRUE(harness.runUntil([&] { return !statuses.empty(); }, 30));
    EXPECT_EQ(statuses, (std::vector<long> { HVQAuthDismissStatusSucceeded }));
    EXPECT_TRUE(HVQAuth::isCurrentUserLoggedIn());
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(LoginScreensTest, closingCallsTheCompletionOnceWithZeroAndTheFormsRowsFollowTheMode)
{
    std::vector<long> statuses;
    auto screen = presentLogin([&](long status) { statuses.push_back(status); });
    ASSERT_TRUE(screen);
    auto native = screen->nativeAuthViewController();
    struct Case {
        HVQAuthMode mode;
        long buttonRows;
        std::string action;
        std::string switchTitle;
        std::string emailPlaceholder;
    };
    for (auto const& c :
        { Case { HVQAuthModeLogin, 3, "Log In", "Log in using Facebook or Google", "Email or Member ID" },
            Case {
                HVQAuthModeCreateAccount, 2, "Create Account", "Create account using Facebook or Google", "Email" } }) {
        screen->setMode(c.mode);
        EXPECT_EQ(native->numberOfRowsInSection(native->tableView(), 2), c.buttonRows);
        EXPECT_EQ(titleOf(native->actionButton().get()), c.action);
        EXPECT_EQ(titleOf(native->switchToSocialButton().get()), c.switchTitle);
        EXPECT_EQ(native->usernameTextField()->placeholder(), c.emailPlaceholder);
        // The screen name is a fixed start plus the action, for example "Log In or Create Account
        // - Log In".
        EXPECT_EQ(native->screenName(), "Log In or Create Account - " + c.action);
    }
    auto close = screen->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(close);
    close->trigger();
    harness.runUntil([&] { return !statuses.empty(); });
    // Running on until idle gives a wrongly repeated call the chance to arrive before the list is
    // compared.
    harness.runUntilIdle();
    EXPECT_EQ(statuses, (std::vector<long> { HVQAuthDismissStatusCancelled }));
}

TEST_F(LoginScreensTest, thePasswordManagerFillsOrKeepsTheFieldsAsItAnswers)
{
    struct Case {
        char const* name;
        bool installed;
        HVQAuthMode mode;
        PasswordManagerExtension::Outcome outcome;
        std::string email;
        std::string password;
    };
    Case cases[] = {
        { "found in log-in mode", true, HVQAuthModeLogin, PasswordManagerExtension::Outcome::Found, "kept@example.com",
            "kept-pass" },
        { "cancelled find", true, HVQAuthModeLogin, PasswordManagerExtension::Outcome::Cancelled, "typed@example.com",
            "typed-pass" },
        { "saved in create mode", true, HVQAuthModeCreateAccount, PasswordManagerExtension::Outcome::Found,
            "typed@example.com", "typed-pass" },
        // A cancelled save hands back no log-in; the fields keep what the
        // reader typed instead of being emptied.
        { "cancelled save", true, HVQAuthModeCreateAccount, PasswordManagerExtension::Outcome::Cancelled,
            "typed@example.com", "typed-pass" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset has to come before the settings below, or it would undo them.
        PasswordManagerExtension::resetForTesting();
        auto& extension = PasswordManagerExtension::sharedExtension();
        extension.setInstalledForTesting(c.installed);
        extension.setNextOutcomeForTesting(c.outcome);
        extension.setStoredLoginForTesting(std::string(HVQOnePasswordHelper::webDomain),
            core::Value::dictionary(
                { { "username", core::Value("kept@example.com") }, { "password", core::Value("kept-pass") } }));
        // The form is created after the extension counts as installed, and its password field then
        // has the password-manager type. The form at the end of the test, made without the
        // extension, gets the plain password type.
        auto form = core::make<HVQNativeAuthViewController>();
        form->setMode(c.mode);
        root->view()->addSubview(form->view());
        auto field = form->passwordTextField();
        EXPECT_EQ(field->textFieldType(), HVQNativeAuthTextFieldTypePasswordManager);
        type(*form->usernameTextField(), u"typed@example.com");
        type(*field, u"typed-pass");
        // The call log can hold entries from earlier cases, so the wait compares it with the count
        // taken just before the press. With 2 calls so far, it ends at 3.
        auto calls = sdk::CallLog::shared().calls("password-manager").size();
        field->passwordAccessoryButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        harness.runUntil([&] { return sdk::CallLog::shared().calls("password-manager").size() > calls; });
        harness.runUntilIdle();
        EXPECT_EQ(form->usernameTextField()->text(), c.email);
        EXPECT_EQ(field->text(), c.password);
        EXPECT_TRUE(form->actionButton()->isEnabled());
    }

    // Without the extension the accessory shows and hides the password.
    PasswordManagerExtension::resetForTesting();
    auto form = core::make<HVQNativeAuthViewController>();
    root->view()->addSubview(form->view());
    auto field = form->passwordTextField();
    EXPECT_EQ(field->textFieldType(), HVQNativeAuthTextFieldTypePassword);
    type(*field, u"secret");
    EXPECT_TRUE(field->isSecureTextEntry());
    // The first press shows the password and marks the button as selected, the second hides it
    // again; the text is the same afterwards.
    field->passwordAccessoryButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(field->isSecureTextEntry());
    EXPECT_TRUE(field->passwordAccessoryButton()->isSelected());
    field->passwordAccessoryButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_EQ(field->text(), "secret");
}

TEST_F(LoginScreensTest, socialFailuresGetTheirTextsAndEmailUsMailsSupportWithTheDiagnostics)
{
    // This screen isn't presented; loading its view is enough to ask it for alerts.
    auto screen = core::make<HVQSocialAuthViewController>();
    screen->loadViewIfNeeded();
    auto underlying = std::make_shared<core::Error>("com.example.provider", 190, "Token expired");
    struct Case {
        HVQAuthMode mode;
        std::int64_t code;
        // Picks the provider named in the text: 0 gives Facebook and 1 gives Google.
        std::int64_t provider;
        std::string title;
        std::string message;
        // Two where the message names the support address, the second being "Email Us"; one
        // otherwise.
        std::size_t actions;
    };
    auto support = HVQSupportEmailController::supportEmailAddress();
    Case cases[] = {
        { HVQAuthModeLogin, HVQAuthErrorCodeLoginFailed, 1, "We couldn’t log you in",
            "Your email address or password may be incorrect. Please try again.", 1 },
        { HVQAuthModeLogin, HVQAuthErrorCodeSocialEmailMissing, 0, "We couldn’t log you in",
            "We could not log you in because your Facebook account is not linked to an email address. Please choose "
            "another log in method.",
            1 },
        { HVQAuthModeCreateAccount, HVQAuthErrorCodeSocialPermissionsDenied, 1, "We couldn’t create your account",
            "We could not create a Hovaquin account using Google because you did not grant required permissions. "
            "Please "
            "contact "
                + support + " for more help.",
            2 },
        { HVQAuthModeLogin, HVQAuthErrorCodeSocialFailed, 0, "We couldn’t log you in",
            "An error has occurred; please try again. If you continue to see this message, please email " + support
                + " for help.",
            2 },
    };
    for (auto const& c : cases) {
        screen->setMode(c.mode);
        auto alert = screen->loginFailedAlertControllerForError(
            core::Error(std::string(HVQAuthErrorDomain), c.code, "Failed", {}, underlying), c.provider);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->actions().size(), c.actions);
    }
    // A reader who cancelled gets no alert: the result is null for this code.
    EXPECT_FALSE(screen->loginFailedAlertControllerForError(
        core::Error(std::string(HVQAuthErrorDomain), HVQAuthErrorCodeSocialCancelled, "Cancelled"), 0));

    screen->setMode(HVQAuthModeLogin);
    auto alert = screen->loginFailedAlertControllerForError(
        core::Error(std::string(HVQAuthErrorDomain), HVQAuthErrorCodeSocialFailed, "Refused", {}, underlying), 0);
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[1]->title(), "Email Us");
    // The action is run directly because the alert was never put on screen.
    alert->actions()[1]->run();
    auto composer = screen->supportEmailController()->lastComposer();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->subject(), "Account Help");
    EXPECT_EQ(composer->toRecipients(), (std::vector<std::string> { support }));
    auto const& body = composer->messageBody();
    // rfind with start 0 can match only at the beginning, so this checks that the body starts with
    // the sentence.
    EXPECT_EQ(body.rfind("I can’t log in using Facebook.", 0), 0u) << body;
    // The diagnostics are lines of name and value, first for the outer error and then for the
    // underlying one. HVQAuthErrorCodeSocialFailed appears as 10, the provider's error as 190.
    EXPECT_NE(body.find("\nError Code: 10\nError Domain: " + std::string(HVQAuthErrorDomain)
                  + "\nError Description: Refused\n"),
        std::string::npos)
        << body;
    EXPECT_NE(
        body.find("\nUnderlying Code: 190\nUnderlying Domain: com.example.provider\nUnderlying Description: Token "
                  "expired\n"),
        std::string::npos)
        << body;
}

TEST_F(LoginScreensTest, outlandishFieldTextsReachTheServerAndEndInTheLoginFailedAlert)
{
    ASSERT_FALSE(signUp("reader@example.com", "right-pass").error);
    logOut();
    std::u16string huge(100000, u'a');
    // Three odd inputs: 100,000 letters, five spaces, and UTF-16 text with a high surrogate that
    // has no partner, which has no valid UTF-8 form. Each is used as both email and password.
    std::u16string const texts[] = { huge, u"     ", std::u16string(u"ab") + char16_t(0xD800) + u"cd" };
    for (auto const& text : texts) {
        // Each text gets its own form, removed at the end of the pass, so no field text or
        // progress state carries over to the next.
        auto form = core::make<HVQNativeAuthViewController>();
        root->addChildViewController(form);
        root->view()->addSubview(form->view());
        type(*form->usernameTextField(), text);
        type(*form->passwordTextField(), text);
        form->submitActionButtonIfPossible();
        ASSERT_TRUE(harness.runUntil([] { return Alerts::top() != nullptr; }, 30));
        EXPECT_EQ(Alerts::top()->alertTitle(), "Login Failed");
        ASSERT_TRUE(Alerts::tap(0));
        harness.runUntilIdle();
        EXPECT_FALSE(form->authenticationInProgress());
        EXPECT_TRUE(form->passwordTextField()->isEnabled());
        EXPECT_FALSE(HVQAuth::isCurrentUserLoggedIn());
        form->view()->removeFromSuperview();
        form->removeFromParentViewController();
    }
}

TEST_F(LoginScreensTest, theFieldsDrawOneOutlineAndTheTitleCellStylesOncePerText)
{
    auto email = core::make<HVQNativeAuthTextField>(
        HVQNativeAuthTextFieldTypeEmail, HVQAuthModeLogin, std::weak_ptr<ui::TextFieldDelegate> {});
    auto password = core::make<HVQNativeAuthTextField>(
        HVQNativeAuthTextFieldTypePassword, HVQAuthModeLogin, std::weak_ptr<ui::TextFieldDelegate> {});
    EXPECT_EQ(email->keyboardType(), HVQKeyboardType::EmailAddress);
    EXPECT_EQ(email->returnKeyType(), ui::ReturnKeyType::Next);
    EXPECT_FALSE(email->rightView());
    EXPECT_EQ(password->returnKeyType(), ui::ReturnKeyType::Done);
    EXPECT_TRUE(password->isSecureTextEntry());
    EXPECT_TRUE(password->rightView());
    for (auto const& field : { email, password }) {
        field->setFrame({ 0, 0, 300, 50 });
        // Laying out three times shows that the outline layer is reused; a new one in each pass
        // would leave three.
        for (int pass = 0; pass < 3; ++pass)
            field->layoutSubviews();
        std::vector<std::shared_ptr<ui::ShapeLayer>> outlines;
        for (auto const& sublayer : field->layer().sublayers())
            if (auto shape = std::dynamic_pointer_cast<ui::ShapeLayer>(sublayer))
                outlines.push_back(shape);
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_TRUE(field->layer().mask());
        // The outline runs round a 300 by 50 field, so its length is 2 * (300 + 50) = 700. The
        // password field's stroke starts at 300 / 700, about 0.43, which leaves a stretch as long
        // as one wide side undrawn; the email field's stroke starts at 0.
        EXPECT_DOUBLE_EQ(outlines[0]->strokeStart(), field == password ? 300.0 / 700.0 : 0.0);
    }

    auto cell = core::make<HVQLoginTitleTableViewCell>(ui::TableViewCellStyle::Default, "title");
    cell->setTitleText(std::string("Log in"));
    // The same text again must not style the label a second time, so the count stays at 1 until
    // the text changes.
    cell->setTitleText(std::string("Log in"));
    EXPECT_EQ(cell->styleCountForTesting(), 1);
    cell->setTitleText(std::string("Create"));
    EXPECT_EQ(cell->styleCountForTesting(), 2);
    EXPECT_EQ(cell->textLabel()->text(), "Create");
    ui::Label label;
    label.setText("kept");
    // An empty string leaves the label as it was instead of clearing it.
    setAttributedTextForLoginWithString(label, std::string());
    EXPECT_EQ(label.text(), "kept");
}

namespace {

// The table screen in a phone-sized window, as a phone would present it.
class LoginTableScreenTest : public AccountsTest {
protected:
    // Places the screen in a navigation controller as the window's root instead of presenting it,
    // so the tests go straight to the screen object. The container made by the base fixture is
    // kept here too.
    LoginTableScreenTest()
        : harness(ui::testing::HarnessOptions { .orientation = ui::InterfaceOrientation::Portrait,
            .idiom = ui::UserInterfaceIdiom::Phone,
            .screenSize = gfx::Size { 375, 667 },
            .freshContainer = false })
    {
        screen = core::make<HVQLoginViewController>();
        harness.window().setRootViewController(core::make<ui::NavigationController>(screen));
        harness.runUntilIdle();
    }

    ui::testing::Harness harness;
    std::shared_ptr<HVQLoginViewController> screen;
};

}

TEST_F(LoginTableScreenTest, theModesSwapTheButtonsAndAMismatchedConfirmationIsTheServersToRefuse)
{
    auto& table = screen->tableView();
    struct Case {
        HVQAuthMode mode;
        // One entry for each section, holding its row count. Section 1 has 2 rows when logging in
        // and 3 when creating an account, and the whole table has 5 and 6 sections.
        std::vector<long> rows;
        std::string placeholder;
        // Next when the confirmation field follows the password, Done when the password is the
        // last field.
        ui::ReturnKeyType passwordReturn;
        std::string picture;
    };
    std::vector<Case> cases { { HVQAuthModeLogin, { 1, 2, 1, 1, 1 }, "Email or Member ID", ui::ReturnKeyType::Done,
                                  "login-table-log-in" },
        { HVQAuthModeCreateAccount, { 1, 3, 1, 1, 1, 1 }, "Email", ui::ReturnKeyType::Next,
            "login-table-create-account" } };
    for (auto const& c : cases) {
        // Toggles only when needed, so the test doesn't depend on the mode the screen starts in.
        if (screen->mode() != c.mode)
            screen->toggleMode();
        harness.runUntilIdle();
        ASSERT_EQ(screen->numberOfSectionsInTableView(table), static_cast<long>(c.rows.size()));
        for (std::size_t s = 0; s < c.rows.size(); ++s)
            EXPECT_EQ(screen->numberOfRowsInSection(table, static_cast<long>(s)), c.rows[s]);
        EXPECT_EQ(screen->usernameTextField()->placeholder(), c.placeholder);
        EXPECT_EQ(screen->passwordTextField()->returnKeyType(), c.passwordReturn);
        // The current mode's action is the filled button in section 2.
        screen->cellForRowAtIndexPath(table, { 2, 0 });
        auto primary = c.mode == HVQAuthModeLogin ? screen->loginButton() : screen->createAccountButton();
        EXPECT_EQ(primary->colorType(), 1);
        EXPECT_EQ(screen->screenName(),
            std::string("Log In or Create Account - ") + (c.mode == HVQAuthModeLogin ? "Log In" : "Create Account"));
        ASSERT_TRUE(harness.writePNG(c.picture));
    }
    // The loop ends in create-account mode, which the checks from here on rely on.
    EXPECT_GT(screen->heightForFooterInSection(table, 4).value_or(0), 0);

    // Three filled fields enable "Create Account" even when the passwords differ;
    // the server's refusal shows in the alert.
    screen->usernameTextField()->setText("table@example.com");
    screen->passwordTextField()->setText("one-pass");
    // Called by hand after the texts are set from code, so the screen looks at its fields again.
    screen->textFieldChanged();
    EXPECT_FALSE(screen->shouldEnableCreateAccountButton());
    screen->passwordConfirmationTextField()->setText("other-pass");
    EXPECT_TRUE(screen->shouldEnableCreateAccountButton());
    EXPECT_TRUE(screen->shouldEnableLoginButton()) << "in create-account mode Log In only switches";
    screen->createAccount();
    ASSERT_TRUE(harness.runUntil([] { return Alerts::top() != nullptr; }, 30));
    EXPECT_EQ(Alerts::top()->alertTitle(), "Could Not Create Account");
    EXPECT_FALSE(Alerts::top()->alertMessage().empty());
    ASSERT_TRUE(Alerts::tap(0));
    EXPECT_FALSE(screen->authenticationInProgress());
    EXPECT_TRUE(screen->usernameTextField()->isEnabled());
    EXPECT_FALSE(HVQAuth::isCurrentUserLoggedIn());
}

// With a field focused nothing is drawn for the keyboard and the table keeps
// its room; the nameplate in the bar is set in a face that has its letters.
TEST_F(LoginTableScreenTest, aFocusedFieldLeavesTheTableWholeAndTheNameplateIsInLetters)
{
    auto& table = screen->tableView();
    // Copies, taken before the tap, so they can be compared after the focus has changed.
    auto const frame = static_cast<ui::View&>(table).frame();
    auto const insets = table.contentInset();
    auto field = screen->usernameTextField();
    ASSERT_TRUE(harness.touches().tap(ui::testing::Harness::centerOf(*field)));
    ASSERT_TRUE(harness.finishTouches());
    harness.runUntilIdle();
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_EQ(ui::Keyboard::shared().frame().height(), 0);
    EXPECT_EQ(static_cast<ui::View&>(table).frame(), frame);
    EXPECT_EQ(table.contentInset().bottom, insets.bottom);
    // No overlay view and an overlay view without subviews both count as nothing drawn. The left
    // side comes first, so overlayView() is asked for only when there is one.
    EXPECT_TRUE(!harness.window().hasOverlayView() || harness.window().overlayView().subviews().empty())
        << "something is drawn over the form";

    auto const& items = screen->navigationItem().leftBarButtonItems();
    ASSERT_EQ(items.size(), 2u);
    // Item 1 carries the nameplate as a custom view; the cast gives null if it is another kind of
    // view.
    auto plate = std::dynamic_pointer_cast<ui::ImageView>(items[1]->customView());
    ASSERT_TRUE(plate);
    EXPECT_EQ(plate->image(), HVQNamedImages::loginMastheadImage());
    auto font = HVQNamedImages::loginMastheadFont();
    ASSERT_TRUE(font);
    // A face without one of these letters couldn't draw the name as written, so coverage of the
    // full string is checked.
    EXPECT_TRUE(font->face().hasGlyphsForAll(u"The Hovaquin")) << font->fontName();
    ASSERT_TRUE(harness.writePNG("login-table-focused"));
}

TEST_F(LoginScreensTest, theForgotPasswordPromptSendsTheResetMailAndRefusesAnEmptyAddress)
{
    ASSERT_FALSE(signUp("reset@example.com", "right-pass").error);
    logOut();
    // Opens the prompt with an address and returns it as an alert controller. The expectation
    // inside doesn't stop the test, so each caller asserts the pointer.
    auto prompt = [&](std::string const& address) {
        presentForgotPasswordPrompt(root, address, auth);
        harness.runUntil([&] { return Alerts::top() != nullptr; }, 30);
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(root->presentedViewController());
        EXPECT_TRUE(alert);
        return alert;
    };

    auto alert = prompt("reset@example.com");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Forgot Password");
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_EQ(alert->textFields().front()->text, "reset@example.com") << "the address typed so far";
    ASSERT_TRUE(Alerts::tap("Submit"));
    ASSERT_TRUE(runUntil([&] { return service->resetMails().size() == 1; }));
    EXPECT_EQ(service->resetMails()[0].email, "reset@example.com");
    harness.runUntilIdle();
    EXPECT_FALSE(Alerts::top()) << "a sent mail needs no alert";

    alert = prompt("");
    ASSERT_TRUE(alert);
    ASSERT_TRUE(Alerts::tap("Submit"));
    // The prompt is itself an alert, so waiting for any alert could end at once; the wait looks
    // for a title other than "Forgot Password".
    ASSERT_TRUE(harness.runUntil([] { return Alerts::top() && Alerts::top()->alertTitle() != "Forgot Password"; }, 30));
    EXPECT_EQ(Alerts::top()->alertTitle(), "Invalid Email Address");
    EXPECT_EQ(service->resetMails().size(), 1u) << "nothing is sent for an empty address";
    ASSERT_TRUE(Alerts::tap(0));
}

namespace {

// The table screen's own buttons are text links in their cells.
std::shared_ptr<ui::Button> linkTitled(ui::testing::Harness& harness, std::string const& title)
{
    // Compares the full title, so the caller has to pass it exactly and check the result for null.
    return harness.find<ui::Button>([&](ui::Button& button) { return titleOf(&button) == title; });
}

}

TEST_F(LoginTableScreenTest, theForgotPasswordLinkPromptsWithTheTypedAddressAndAFailedResetSaysSo)
{
    ASSERT_FALSE(signUp("table-reset@example.com", "right-pass").error);
    if (auto user = auth->currentUser())
        auth->logoutUser(user);
    screen->usernameTextField()->setText("table-reset@example.com");
    // Taps the link through the touch path and waits for the prompt. An ASSERT inside a lambda
    // leaves just the lambda, so the calls are wrapped in ASSERT_NO_FATAL_FAILURE to stop the test
    // as well.
    auto tapLink = [&] {
        auto link = linkTitled(harness, "Forgot Password");
        ASSERT_TRUE(link);
        ASSERT_TRUE(harness.touches().tap(ui::testing::Harness::centerOf(*link)));
        ASSERT_TRUE(harness.finishTouches());
        ASSERT_TRUE(harness.runUntil([] { return Alerts::top() != nullptr; }, 30));
    };
    ASSERT_NO_FATAL_FAILURE(tapLink());
    EXPECT_EQ(Alerts::top()->alertTitle(), "Forgot Password");
    EXPECT_EQ(
        Alerts::top()->alertMessage(), "Enter your email address and we’ll send instructions to reset your password.");
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(Alerts::top());
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_EQ(alert->textFields().front()->text, "table-reset@example.com");
    EXPECT_EQ(alert->textFields().front()->placeholder, "Email Address");
    ASSERT_TRUE(harness.writePNG("login-table-forgot-password"));
    ASSERT_TRUE(Alerts::tap("Submit"));
    ASSERT_TRUE(runUntil([&] { return service->resetMails().size() == 1; }));
    EXPECT_EQ(service->resetMails()[0].email, "table-reset@example.com");
    harness.runUntilIdle();
    EXPECT_FALSE(Alerts::top()) << "a sent mail needs no alert";
    // No toast may be showing here, because the next part waits for one and would otherwise accept
    // the old one.
    EXPECT_FALSE(HVQHUD::current());

    // With the account server out of reach the reset fails, and a toast says so.
    service->stop();
    // The server is down before the second prompt opens. The fixture's destructor calls stop()
    // once more, so stopping twice has to be allowed.
    ASSERT_NO_FATAL_FAILURE(tapLink());
    ASSERT_TRUE(Alerts::tap("Submit"));
    ASSERT_TRUE(harness.runUntil([] { return HVQHUD::current() != nullptr; }, 30));
    EXPECT_EQ(harness.textOf(*HVQHUD::current()->messageLabel()), "Failed to Send Forgot Password Email");
    EXPECT_FALSE(Alerts::top());
    ASSERT_TRUE(harness.writePNG("login-table-reset-failed"));
}

TEST_F(LoginTableScreenTest, theLegalLinkOffersBothPagesAndCancelOnThePhoneAndOpensTheChosenOneOverTheScreen)
{
    core::UserDefaults::standard().set(HVQDefaultsPrivacyPolicyURLKey, core::Value(service->baseURL() + "/privacy"));
    // The legal row closes the create-account form.
    screen->toggleMode();
    harness.runUntilIdle();
    auto& table = screen->tableView();
    // Scrolls to the bottom, where the legal row is. A table 900 high in 600 of view gives an
    // offset of 300; one 500 high would give -100, which max turns into 0.
    table.setContentOffset({ 0, std::max(0.0, table.contentSize().height - table.bounds().height()) });
    harness.runUntilIdle();
    auto openSheet = [&] {
        auto link = linkTitled(harness, "Terms of Service & Privacy Policy");
        ASSERT_TRUE(link);
        ASSERT_TRUE(harness.touches().tap(ui::testing::Harness::centerOf(*link)));
        ASSERT_TRUE(harness.finishTouches());
        ASSERT_TRUE(harness.runUntil([] { return Alerts::top() != nullptr; }, 30));
    };
    ASSERT_NO_FATAL_FAILURE(openSheet());
    auto sheet = std::dynamic_pointer_cast<ui::AlertController>(Alerts::top());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->preferredStyle(), ui::AlertControllerStyle::ActionSheet);
    std::vector<std::string> titles;
    for (auto const& action : sheet->actions())
        titles.push_back(action->title());
    EXPECT_EQ(titles, (std::vector<std::string> { "Terms of Service", "Privacy Policy", "Cancel" }));
    ASSERT_TRUE(harness.writePNG("login-table-legal-sheet"));

    // Cancel closes the sheet and opens nothing.
    ASSERT_TRUE(Alerts::tap("Cancel"));
    // The sheet must be gone before the root controller is asked what it presents, or the sheet
    // itself could be the answer.
    ASSERT_TRUE(harness.runUntil([] { return Alerts::top() == nullptr; }, 30));
    harness.runUntilIdle();
    EXPECT_FALSE(harness.window().rootViewController()->presentedViewController());

    // The privacy page comes once the sheet has gone, over the log-in screen.
    ASSERT_NO_FATAL_FAILURE(openSheet());
    ASSERT_TRUE(Alerts::tap("Privacy Policy"));
    // (The screen's navigation controller presents for it.)
    auto presented = [&] { return harness.window().rootViewController()->presentedViewController(); };
    // Polls for the legal browser inside a navigation controller. While something else or nothing
    // is presented, a cast gives null and the wait goes on. The class name after it is printed
    // only if the wait fails.
    ASSERT_TRUE(harness.runUntil(
        [&] {
            auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presented());
            return navigation
                && std::dynamic_pointer_cast<HVQiPadLegalWebViewController>(navigation->topViewController());
        },
        30))
        << (presented() ? presented()->className() : std::string("nothing presented"));
    EXPECT_FALSE(Alerts::top());
    ASSERT_TRUE(harness.runUntil([] { return !ui::ViewController::isTransitionInProgress(); }));
    ASSERT_TRUE(harness.writePNG("login-table-privacy-page"));
    harness.window().rootViewController()->dismissViewController(false);
    ASSERT_TRUE(harness.runUntil([&] { return !presented(); }));
}

TEST_F(LoginTableScreenTest, thePasswordManagerButtonFillsTheTableWithoutSubmittingAndIsAbsentWithoutTheExtension)
{
    EXPECT_FALSE(screen->onePasswordButton()) << "no extension installed";
    EXPECT_FALSE(screen->passwordTextField()->rightView());

    auto& extension = PasswordManagerExtension::sharedExtension();
    extension.setInstalledForTesting(true);
    extension.setStoredLoginForTesting(std::string(HVQOnePasswordHelper::webDomain),
        core::Value::dictionary(
            { { "username", core::Value("kept@example.com") }, { "password", core::Value("kept-pass") } }));
    // The first screen was made without the extension and has no button, so a new one is built now
    // that the extension counts as installed. It replaces the fixture's screen, and the checks
    // below go to it.
    screen = core::make<HVQLoginViewController>();
    harness.window().setRootViewController(core::make<ui::NavigationController>(screen));
    harness.runUntilIdle();
    auto button = screen->onePasswordButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(screen->passwordTextField()->rightView(), button);
    EXPECT_EQ(static_cast<ui::View&>(*button).frame().size, (gfx::Size { 42, 42 }));
    ASSERT_TRUE(harness.writePNG("login-table-password-manager"));

    // Counts the calls before the press and waits for one more, then lets the answer reach the
    // fields. The same button object serves both modes.
    auto press = [&] {
        auto calls = sdk::CallLog::shared().calls("password-manager").size();
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        ASSERT_TRUE(
            harness.runUntil([&] { return sdk::CallLog::shared().calls("password-manager").size() > calls; }, 30));
        harness.runUntilIdle();
    };
    // Log-in mode: found details fill both fields and enable Log In; nothing is sent.
    ASSERT_NO_FATAL_FAILURE(press());
    EXPECT_EQ(screen->usernameTextField()->text(), "kept@example.com");
    EXPECT_EQ(screen->passwordTextField()->text(), "kept-pass");
    EXPECT_TRUE(screen->loginButton()->isEnabled());
    EXPECT_FALSE(screen->authenticationInProgress());
    EXPECT_FALSE(HVQAuth::isCurrentUserLoggedIn());

    // Create mode: the stored log-in also fills the confirmation.
    screen->toggleMode();
    harness.runUntilIdle();
    // These differ from the stored log-in, so the checks can tell that the confirmation gets
    // new-pass and not the earlier kept-pass.
    screen->usernameTextField()->setText("new@example.com");
    screen->passwordTextField()->setText("new-pass");
    screen->passwordConfirmationTextField()->setText("");
    ASSERT_NO_FATAL_FAILURE(press());
    EXPECT_EQ(screen->usernameTextField()->text(), "new@example.com");
    EXPECT_EQ(screen->passwordTextField()->text(), "new-pass");
    EXPECT_EQ(screen->passwordConfirmationTextField()->text(), "new-pass");
    EXPECT_TRUE(screen->shouldEnableCreateAccountButton());
    EXPECT_TRUE(screen->createAccountButton()->isEnabled());

    // A cancelled find leaves what was typed.
    screen->toggleMode();
    harness.runUntilIdle();
    extension.setNextOutcomeForTesting(PasswordManagerExtension::Outcome::Cancelled);
    screen->usernameTextField()->setText("typed@example.com");
    ASSERT_NO_FATAL_FAILURE(press());
    EXPECT_EQ(screen->usernameTextField()->text(), "typed@example.com");
}
