/*
 * Declares a table controller that is also the delegate of its own text fields, a page inside a
 * containing controller and a screen with a name for analytics. Its parts are made on demand: each
 * accessor fills its member on the first call and returns the same object afterwards. Several of
 * them need shared_from_this, so the controller has to be owned by a shared_ptr before they are
 * used. The mode and the progress flag are the shared state that decides which rows, titles and
 * enabled controls the form shows.
 */
#pragma once

#include "accounts/HVQAuthChildViewControllerProtocol.h"
#include "analytics/HVQScreenTaggableViewController.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

class HVQAuth;
class HVQBlockBasedActivityButton;
class HVQBlockBasedButton;
class HVQNativeAuthTextField;
class HVQOnePasswordHelper;
namespace ui {
class AlertController;
class AlertView;
}

// The e-mail page of the log-in pager: an instruction, the e-mail and
// password fields, and the buttons (log in or create account, forgot
// password, the social page). Only emptiness is checked here; the account
// server judges the rest.
class HVQNativeAuthViewController : public ui::TableViewController,
                                    public HVQAuthChildViewControllerProtocol,
                                    public ui::TextFieldDelegate,
                                    public HVQTaggableScreen {
public:
    // Each identifier is a reuse pool of its own. The cell classes behind them are registered in
    // viewDidLoad.
    static constexpr char const* headerReuseIdentifier
        = "HVQNativeAuthViewControllerTableViewSectionReuseIdentifierHeader";
    static constexpr char const* textInputReuseIdentifier
        = "HVQNativeAuthViewControllerTableViewSectionReuseIdentifierTextInput";
    static constexpr char const* buttonsReuseIdentifier
        = "HVQNativeAuthViewControllerTableViewSectionReuseIdentifierButtons";
    static constexpr char const* footerReuseIdentifier
        = "HVQNativeAuthViewControllerTableViewSectionReuseIdentifierFooter";

    explicit HVQNativeAuthViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    // Detaches the fields from this delegate, since other owners may keep them alive for longer.
    ~HVQNativeAuthViewController() override;
    std::string className() const override { return "HVQNativeAuthViewController"; }

    // HVQAuthChildViewControllerProtocol
    std::optional<std::string> const& instructionText() const override { return m_instructionText; }
    void setInstructionText(std::optional<std::string> text) override;
    HVQAuthMode mode() const override { return m_mode; }
    // Also passes the mode to both fields, reports the screen and reloads a loaded table, so it
    // does more than store a value even when the mode is the same.
    void setMode(HVQAuthMode mode) override;
    // Gives null once the container has gone, so callers must test the result before using it.
    std::shared_ptr<HVQAuthChildViewControllerContainingDelegate> containingDelegate() const override
    {
        return m_containingDelegate.lock();
    }
    void setContainingDelegate(std::weak_ptr<HVQAuthChildViewControllerContainingDelegate> delegate) override
    {
        m_containingDelegate = std::move(delegate);
    }

    // Returns a reference to the member itself; copy the pointer if it has to outlive the
    // controller.
    std::shared_ptr<HVQNativeAuthTextField> const& usernameTextField();
    std::shared_ptr<HVQNativeAuthTextField> const& passwordTextField();
    std::shared_ptr<HVQBlockBasedActivityButton> const& actionButton();
    std::shared_ptr<HVQBlockBasedButton> const& forgotPasswordButton();
    std::shared_ptr<HVQBlockBasedButton> const& switchToSocialButton();
    std::shared_ptr<HVQAuth> const& authController();
    HVQOnePasswordHelper& onePasswordHelper();
    bool authenticationInProgress() const { return m_authenticationInProgress; }

    // Builds a new button on each call; the accessors for the forgot password and social buttons
    // keep the result.
    std::shared_ptr<HVQBlockBasedButton> blockBasedButtonWithText(
        std::optional<std::string> const& text, std::function<void()> action);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    long numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

    bool textFieldShouldReturn(ui::TextField& field) override;
    // Run by the editing-changed event of either field to keep the action button in step with the
    // text.
    void textFieldChanged();

    void submitActionButtonIfPossible();
    bool canSubmitActionButton();
    void setupActionButtonEnabledStatus();
    void startAuthenticationProcess();
    // Counterpart of startAuthenticationProcess; true also asks the container to dismiss the page.
    void endAuthenticationProcessWithStatus(bool succeeded);
    void setControlsEnabled(bool enabled);
    void login();
    void createAccount();

    void showForgotPasswordPrompt();
    void showAlertOnMainQueue(std::shared_ptr<ui::AlertView> alert);

    // Adds a tap action each time it is called, so it is run once, when the password field is
    // created.
    void setupPasswordAccessoryButtonAction();
    void setupShowPasswordButtonAction();
    void setupOnePasswordButtonAction();

    std::string screenName() const override;
    void tagScreen() override;

private:
    std::weak_ptr<HVQNativeAuthViewController> weakSelf();

    std::optional<std::string> m_instructionText;
    HVQAuthMode m_mode = HVQAuthModeLogin;
    // Weak, so this page does not keep its container alive.
    std::weak_ptr<HVQAuthChildViewControllerContainingDelegate> m_containingDelegate;
    // Null until first asked for. Code that must not create a field, such as the destructor, tests
    // this member instead of calling the accessor.
    std::shared_ptr<HVQNativeAuthTextField> m_usernameTextField;
    std::shared_ptr<HVQNativeAuthTextField> m_passwordTextField;
    std::shared_ptr<HVQBlockBasedActivityButton> m_actionButton;
    std::shared_ptr<HVQBlockBasedButton> m_forgotPasswordButton;
    std::shared_ptr<HVQBlockBasedButton> m_switchToSocialButton;
    std::shared_ptr<HVQAuth> m_authController;
    std::unique_ptr<HVQOnePasswordHelper> m_onePasswordHelper;
    // True from the start of a request until its callback ends it; meanwhile the action button
    // stays disabled whatever the fields hold.
    bool m_authenticationInProgress = false;
};
