/*
 * Declares a table-based screen for logging in or creating an account, with static functions that
 * return a navigation controller for modal use. The current mode is the state that shapes the
 * table: it fixes the number of sections and which of the two submit buttons comes first. Text
 * fields report back through the delegate interface, and the table asks for its cells, heights,
 * headers and footers through the overrides. Fields, buttons and the switch are held as shared
 * pointers in members, so the table methods and the log-in actions work on the same objects.
 */
#pragma once

#include "accounts/HVQAuthViewController.h"
#include "analytics/HVQScreenTaggableViewController.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <string>

// Forward declarations are enough here because these types appear only behind smart pointers; code
// that calls into them needs their full headers.
class HVQAuth;
class HVQBlockBasedActivityButton;
class HVQBlockBasedButton;
class HVQOnePasswordHelper;
namespace ui {
class AlertView;
class NavigationController;
class Switch;
}

inline constexpr std::string_view HVQLoginViewControllerDidDismissNotification
    = "HVQLoginViewControllerDidDismissNotification";

// Its class side builds the modal log-in screen the app presents (the pager
// in a navigation controller, a form sheet on the tablet). An instance is a
// whole log-in / create-account screen on one table: title, fields, the two
// big buttons that swap with the mode, forgot password or e-mail updates,
// and the legal link. The tablet never presents one; the phone layout does.
class HVQLoginViewController : public ui::TableViewController, public ui::TextFieldDelegate, public HVQTaggableScreen {
public:
    using DismissBlock = std::function<void(bool success)>;
    static constexpr char const* titleReuseIdentifier = "titleReuseCell";

    static std::shared_ptr<ui::NavigationController> modalLoginViewControllerForType(
        long type, HVQAuthMode initialMode, HVQAuthViewController::DismissCompletionHandler dismissBlock);
    static std::shared_ptr<ui::NavigationController> modalLoginViewController();

    explicit HVQLoginViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    // Declared here and defined out of line because a unique_ptr member points to
    // HVQOnePasswordHelper, which is incomplete in this header. Defaulting the destructor inline
    // would fail to compile wherever the helper's definition is not included.
    ~HVQLoginViewController() override;
    std::string className() const override { return "HVQLoginViewController"; }

    HVQAuthMode mode() const { return m_mode; }
    std::string screenName() const override { return m_screenName; }
    std::string accessibilityTitle() const { return "Log In or Create Account"; }
    // Replaces any earlier block. An empty std::function is accepted, and calling one throws, so
    // test it before use. The controller owns the block, so a block that captures a shared pointer
    // to this controller keeps it alive in a cycle.
    void setDismissBlock(DismissBlock block) { m_dismissBlock = std::move(block); }
    std::shared_ptr<HVQAuth> const& authController();
    bool authenticationInProgress() const { return m_authenticationInProgress; }

    // These accessors return a reference to the member pointer, not a copy. The result is null
    // while the member is unset, and a caller that may outlast the controller must copy the
    // pointer.
    std::shared_ptr<ui::TextField> const& usernameTextField() const { return m_username; }
    std::shared_ptr<ui::TextField> const& passwordTextField() const { return m_password; }
    std::shared_ptr<ui::TextField> const& passwordConfirmationTextField() const { return m_confirmation; }
    std::shared_ptr<ui::Switch> const& marketingEmailSwitch() const { return m_marketingSwitch; }
    std::shared_ptr<HVQBlockBasedButton> const& onePasswordButton() const { return m_onePasswordButton; }
    std::shared_ptr<HVQBlockBasedActivityButton> const& loginButton() const { return m_loginButton; }
    std::shared_ptr<HVQBlockBasedActivityButton> const& createAccountButton() const { return m_createAccountButton; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void setupNavigationItem();
    void updateTitle();
    void tagScreen() override;
    void toggleMode();
    void setControlsEnabled(bool enabled);
    void networkActivityFinished();
    void cancelButtonTapped();
    void dismissWithSuccess();
    void showAlertOnMainQueue(std::shared_ptr<ui::AlertView> alert);

    // The button matching the mode takes section 2 and the other takes section 3. In log-in mode
    // this returns 2 and its counterpart 3; in create-account mode they swap. Compare sections
    // against these two functions rather than fixed numbers, and keep both conditions opposite, or
    // the two buttons would claim the same section.
    long sectionForLoginButton() const { return m_mode == HVQAuthModeCreateAccount ? 3 : 2; }
    long sectionForCreateAccountButton() const { return m_mode == HVQAuthModeCreateAccount ? 2 : 3; }
    std::shared_ptr<ui::TextField> textFieldForIndexPath(ui::IndexPath indexPath) const;
    bool shouldEnableLoginButton() const;
    bool shouldEnableCreateAccountButton() const;
    void updateLoginAndCreateButtons();
    void textFieldChanged();
    bool textFieldShouldReturn(ui::TextField& field) override;
    void login();
    void createAccount();
    void showForgotPasswordPrompt();
    void showLegalSheet();
    void findLoginDetailsFromOnePassword();
    void saveLoginDetailsToOnePassword();
    static std::string emailUpdatesExplanationLabelText();
    static gfx::EdgeInsets footerViewTextInsets();

    // Create-account mode has one section more, so a mode change alters both the count and the
    // button positions. Section indexes worked out before the change must not be reused after it.
    long numberOfSectionsInTableView(ui::TableView&) override { return m_mode == HVQAuthModeCreateAccount ? 6 : 5; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForFooterInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long section) override;

private:
    // For callbacks stored in objects this controller owns, such as button actions: a strong
    // capture there would form a cycle. Lock the result and check it for null before use.
    std::weak_ptr<HVQLoginViewController> weakSelf();
    std::shared_ptr<ui::TextField> defaultTextField();
    std::shared_ptr<HVQBlockBasedActivityButton> activityButtonForSection(long section);
    std::shared_ptr<HVQBlockBasedButton> buttonWithText(std::string const& text, std::function<void()> action);

    // Starting in log-in mode means five sections, with the log-in button in section 2, until the
    // mode changes.
    HVQAuthMode m_mode = HVQAuthModeLogin;
    std::string m_screenName;
    DismissBlock m_dismissBlock;
    std::shared_ptr<HVQAuth> m_authController;
    std::unique_ptr<HVQOnePasswordHelper> m_onePasswordHelper;
    bool m_authenticationInProgress = false;
    std::shared_ptr<ui::TextField> m_username;
    std::shared_ptr<ui::TextField> m_password;
    std::shared_ptr<ui::TextField> m_confirmation;
    std::shared_ptr<ui::Switch> m_marketingSwitch;
    std::shared_ptr<HVQBlockBasedButton> m_onePasswordButton;
    std::shared_ptr<HVQBlockBasedActivityButton> m_loginButton;
    std::shared_ptr<HVQBlockBasedActivityButton> m_createAccountButton;
};
