/*
 * Runs a log-in and sign-up form as a table of three sections: the instruction, the two fields and
 * the buttons. Fields and buttons are created on first access, kept by the controller and moved
 * into whichever cell the table hands out, so typed text survives a reload. The action button and
 * the return key of the password field both lead to submitActionButtonIfPossible, which locks the
 * form and calls login or createAccount. Their callbacks unlock it through
 * endAuthenticationProcessWithStatus, which on success asks the containing delegate to dismiss the
 * page.
 */
#include "accounts/HVQNativeAuthViewController.h"

#include "accounts/HVQAccountEvents.h"
#include "accounts/HVQAuth.h"
#include "accounts/HVQAuthError.h"
#include "accounts/HVQAuthViewController.h"
#include "accounts/HVQForgotPassword.h"
#include "accounts/HVQLoginTableViewCells.h"
#include "accounts/HVQNativeAuthTextField.h"
#include "accounts/HVQOnePasswordHelper.h"
#include "analytics/HVQAnalytics.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQBlockBasedActivityButton.h"
#include "foundation/HVQHUD.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <fmt/format.h>

#include <functional>

namespace {

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

// Left and right margin of the fields. The instruction text is measured with the same margin.
constexpr double fieldInset = 34;

// A row that places the control it holds each time it lays out, since its
// content view has its final size only then.
class HVQNativeAuthFormCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    // Replaced each time the cell is filled, so a reused cell places its new control and not the
    // earlier one. It may be empty, in which case the cell just does its normal layout.
    std::function<void(ui::View& content)> placeControl;
    void layoutSubviews() override
    {
        ui::TableViewCell::layoutSubviews();
        if (placeControl)
            placeControl(contentView());
    }
};
constexpr double fieldRowHeight = 50;

}

HVQNativeAuthViewController::HVQNativeAuthViewController(ui::TableViewStyle style)
    : ui::TableViewController(style)
{
}

HVQNativeAuthViewController::~HVQNativeAuthViewController()
{
    // Reads the members directly: the accessors would create a missing field, and they call
    // shared_from_this, which throws once the last owner is gone.
    if (m_usernameTextField)
        m_usernameTextField->setDelegate({});
    if (m_passwordTextField)
        m_passwordTextField->setDelegate({});
}

std::weak_ptr<HVQNativeAuthViewController> HVQNativeAuthViewController::weakSelf()
{
    // Needs a shared_ptr that already owns the controller, so neither this nor the accessors that
    // use it can run from the constructor.
    return std::static_pointer_cast<HVQNativeAuthViewController>(shared_from_this());
}

void HVQNativeAuthViewController::setInstructionText(std::optional<std::string> text)
{
    m_instructionText = std::move(text);
    // Before the view is loaded, storing the text is enough, since the table asks for it when it
    // builds its rows.
    if (isViewLoaded())
        tableView().reloadData();
}

void HVQNativeAuthViewController::setMode(HVQAuthMode mode)
{
    // Stored first, because the screen name, the row count and the button titles are all worked
    // out from m_mode.
    m_mode = mode;
    // Both calls create the field if it does not exist yet, so setting the mode early also builds
    // the fields.
    usernameTextField()->setAuthControllerMode(mode);
    passwordTextField()->setAuthControllerMode(mode);
    tagScreen();
    // The reload is needed because the last section has three rows for log-in and two otherwise,
    // and the button titles change too.
    if (isViewLoaded())
        tableView().reloadData();
}

std::shared_ptr<HVQNativeAuthTextField> const& HVQNativeAuthViewController::usernameTextField()
{
    if (!m_usernameTextField) {
        m_usernameTextField = core::make<HVQNativeAuthTextField>(HVQNativeAuthTextFieldTypeEmail, m_mode,
            std::static_pointer_cast<ui::TextFieldDelegate>(
                std::static_pointer_cast<HVQNativeAuthViewController>(shared_from_this())));
        // The controller owns the field and the field owns this handler, so a strong capture would
        // keep both alive for good.
        auto weak = weakSelf();
        m_usernameTextField->addTarget(
            [weak](ui::Control&, ui::Event*) {
                if (auto self = weak.lock())
                    self->textFieldChanged();
            },
            ui::ControlEventEditingChanged);
    }
    return m_usernameTextField;
}

std::shared_ptr<HVQNativeAuthTextField> const& HVQNativeAuthViewController::passwordTextField()
{
    if (!m_passwordTextField) {
        // The kind is chosen once, when the field is created. A later change in the availability
        // of the extension does not alter the field.
        auto kind = onePasswordHelper().isAppExtensionAvailable() ? HVQNativeAuthTextFieldTypePasswordManager
                                                                  : HVQNativeAuthTextFieldTypePassword;
        m_passwordTextField = core::make<HVQNativeAuthTextField>(kind, m_mode,
            std::static_pointer_cast<ui::TextFieldDelegate>(
                std::static_pointer_cast<HVQNativeAuthViewController>(shared_from_this())));
        auto weak = weakSelf();
        m_passwordTextField->addTarget(
            [weak](ui::Control&, ui::Event*) {
                if (auto self = weak.lock())
                    self->textFieldChanged();
            },
            ui::ControlEventEditingChanged);
        // Must follow the assignment above, because the setup methods read m_passwordTextField
        // directly. Calling the accessor from there before the assignment would start creating the
        // field again.
        setupPasswordAccessoryButtonAction();
    }
    return m_passwordTextField;
}

std::shared_ptr<HVQBlockBasedActivityButton> const& HVQNativeAuthViewController::actionButton()
{
    if (!m_actionButton) {
        m_actionButton = core::make<HVQBlockBasedActivityButton>(gfx::Rect { 0, 0, 244, 42 }, 2);
        m_actionButton->titleLabel()->setFont(brasselMediumFontOfSize(17));
        m_actionButton->layer().setCornerRadius(4);
        auto weak = weakSelf();
        m_actionButton->addAction([weak] {
            if (auto self = weak.lock())
                self->submitActionButtonIfPossible();
        });
    }
    // The title is set on every access, not just at creation, so the cached button follows a
    // change of mode the next time someone asks for it.
    std::optional<std::string> title;
    if (m_mode == HVQAuthModeLogin)
        title = localized("Log In");
    else if (m_mode == HVQAuthModeCreateAccount)
        title = localized("Create Account");
    m_actionButton->setTitle(title, ui::ControlStateNormal);
    return m_actionButton;
}

std::shared_ptr<HVQBlockBasedButton> HVQNativeAuthViewController::blockBasedButtonWithText(
    std::optional<std::string> const& text, std::function<void()> action)
{
    auto button = core::make<HVQBlockBasedButton>(gfx::Rect {}, 3);
    button->setTitle(text, ui::ControlStateNormal);
    button->titleLabel()->setFont(brasselMediumFontOfSize(17));
    button->setTitleColor(hvqcolor::applicationTintColor(), ui::ControlStateNormal);
    button->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    button->addAction(std::move(action));
    button->setBackgroundColor(hvqcolor::gray246Color());
    button->titleLabel()->setBackgroundColor(hvqcolor::gray246Color());
    return button;
}

std::shared_ptr<HVQBlockBasedButton> const& HVQNativeAuthViewController::forgotPasswordButton()
{
    if (!m_forgotPasswordButton) {
        auto weak = weakSelf();
        m_forgotPasswordButton = blockBasedButtonWithText(localized("Forgot Password"), [weak] {
            if (auto self = weak.lock())
                self->showForgotPasswordPrompt();
        });
    }
    return m_forgotPasswordButton;
}

std::shared_ptr<HVQBlockBasedButton> const& HVQNativeAuthViewController::switchToSocialButton()
{
    if (!m_switchToSocialButton) {
        auto weak = weakSelf();
        // Starts without a title, as the code below sets the one for the current mode on each
        // access. The tap hands the change of page to the containing delegate and does nothing if
        // that has gone.
        m_switchToSocialButton = blockBasedButtonWithText(std::nullopt, [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto delegate = self->containingDelegate())
                delegate->changeContextFromAuthChildViewController(*self);
        });
    }
    m_switchToSocialButton->setTitle(
        localized(m_mode == HVQAuthModeCreateAccount ? "Create account using Facebook or Google"
                                                     : "Log in using Facebook or Google"),
        ui::ControlStateNormal);
    return m_switchToSocialButton;
}

std::shared_ptr<HVQAuth> const& HVQNativeAuthViewController::authController()
{
    if (!m_authController)
        m_authController = HVQAuth::authController();
    return m_authController;
}

HVQOnePasswordHelper& HVQNativeAuthViewController::onePasswordHelper()
{
    if (!m_onePasswordHelper)
        m_onePasswordHelper = std::make_unique<HVQOnePasswordHelper>();
    return *m_onePasswordHelper;
}

void HVQNativeAuthViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    tagScreen();
    auto& table = tableView();
    table.setBackgroundColor(hvqcolor::gray246Color());
    // The identifiers must be registered before the table asks for a cell, as
    // cellForRowAtIndexPath dequeues by them. The fields and the buttons use the same cell class
    // under two identifiers, so a cell that held a button does not come back for a field.
    table.registerCellClass<HVQLoginTitleTableViewCell>(headerReuseIdentifier);
    table.registerCellClass<HVQNativeAuthFormCell>(textInputReuseIdentifier);
    table.registerCellClass<HVQNativeAuthFormCell>(buttonsReuseIdentifier);
    table.registerCellClass<ui::TableViewCell>(footerReuseIdentifier);
    table.setSeparatorColor(gfx::Color::clear());
    table.setEstimatedRowHeight(100);
}

void HVQNativeAuthViewController::viewWillLayoutSubviews()
{
    ui::TableViewController::viewWillLayoutSubviews();
    auto insets = HVQAuthViewController::barInsetsForPage(*this);
    auto& table = tableView();
    // This runs on each layout pass, so the table is touched only when the insets really differ.
    if (table.contentInset() != insets) {
        // Has to be taken before the new inset is stored. If the top inset grows from 64 to 88,
        // the shift is 24 and an offset of -64 becomes -88, so a table resting at its top still
        // rests there below the larger inset.
        double shift = insets.top - table.contentInset().top;
        table.setContentInset(insets);
        table.setContentOffset({ table.contentOffset().x, table.contentOffset().y - shift });
    }
}

void HVQNativeAuthViewController::viewWillAppear(bool animated)
{
    ui::TableViewController::viewWillAppear(animated);
    // Lays the view out at once, so insets and rows are in place before the page appears.
    view()->layoutIfNeeded();
}

long HVQNativeAuthViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    switch (section) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        // Log-in shows the action, forgot password and social buttons; any other mode leaves out
        // forgot password. cellForRowAtIndexPath has to pick its buttons to match these counts.
        return m_mode == HVQAuthModeLogin ? 3 : 2;
    default:
        return 0;
    }
}

std::optional<double> HVQNativeAuthViewController::heightForHeaderInSection(ui::TableView&, long section)
{
    // The first section gets a small gap above the instruction, while 0.1 leaves the later ones
    // practically without a gap.
    return section == 0 ? 8 : 0.1;
}

std::optional<double> HVQNativeAuthViewController::heightForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    if (indexPath.section == 0) {
        // A throwaway label styled by the shared login helper gives the height of the wrapped
        // text. In a table 320 points wide it may use 320 - 68 = 252 points; 10000 stands for no
        // practical limit on height, and 24 points are added as padding.
        ui::Label measure;
        setAttributedTextForLoginWithString(measure, m_instructionText);
        return measure.sizeThatFits({ table.bounds().width() - 2 * fieldInset, 10000 }).height + 24;
    }
    if (indexPath.section == 1)
        return fieldRowHeight;
    // The action button is 42 points high, so its row of 70 leaves 14 above and below. The other
    // buttons fill their rows of 44.
    return indexPath.row() == 0 ? 70 : 44;
}

std::shared_ptr<ui::TableViewCell> HVQNativeAuthViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    std::shared_ptr<ui::TableViewCell> cell;
    auto background = table.backgroundColor().value_or(hvqcolor::gray246Color());
    if (indexPath.section == 0) {
        cell = table.dequeueReusableCell(headerReuseIdentifier, indexPath);
        if (auto title = std::dynamic_pointer_cast<HVQLoginTitleTableViewCell>(cell))
            title->setTitleText(m_instructionText);
    } else if (indexPath.section == 1) {
        cell = table.dequeueReusableCell(textInputReuseIdentifier, indexPath);
        std::shared_ptr<ui::View> field = indexPath.row() == 0 ? usernameTextField() : passwordTextField();
        // A reused cell may still hold the other field, which has to go, while the wanted field
        // stays attached if it is already here. The loop runs over a copy because removing a
        // subview changes the list itself.
        for (auto const& subview : std::vector(cell->contentView().subviews()))
            if (subview != field)
                subview->removeFromSuperview();
        cell->contentView().addSubview(field);
        if (auto formCell = std::dynamic_pointer_cast<HVQNativeAuthFormCell>(cell))
            formCell->placeControl = [weakField = std::weak_ptr<ui::View>(field)](ui::View& content) {
                // An older cell can keep this function after the field has moved to another cell.
                // The superview test stops such a cell from moving a field it no longer holds.
                // With content 320 points wide the field starts at x 34 and is 252 wide.
                auto field = weakField.lock();
                if (!field || field->superview() != &content)
                    return;
                auto b = content.bounds();
                field->setFrame(
                    { b.minX() + fieldInset, b.minY(), std::max(0.0, b.width() - 2 * fieldInset), b.height() });
            };
    } else {
        cell = table.dequeueReusableCell(buttonsReuseIdentifier, indexPath);
        cell->setBackgroundView(core::make<ui::View>(gfx::Rect {}));
        for (auto const& subview : std::vector(cell->contentView().subviews()))
            subview->removeFromSuperview();
        std::shared_ptr<ui::Button> button;
        bool centred = indexPath.row() == 0;
        if (indexPath.row() == 0) {
            // Brings the enabled state up to date before the button is shown, so a reload in the
            // middle of a request does not offer it again.
            setupActionButtonEnabledStatus();
            button = actionButton();
        } else if (indexPath.row() == 1) {
            forgotPasswordButton()->setHidden(m_mode == HVQAuthModeCreateAccount);
            // Without the forgot password row, the social button moves up to row 1; for log-in it
            // sits in row 2.
            button = m_mode == HVQAuthModeLogin ? std::shared_ptr<ui::Button>(forgotPasswordButton())
                                                : std::shared_ptr<ui::Button>(switchToSocialButton());
        } else {
            button = switchToSocialButton();
        }
        cell->contentView().addSubview(button);
        if (auto formCell = std::dynamic_pointer_cast<HVQNativeAuthFormCell>(cell))
            formCell->placeControl = [weakButton = std::weak_ptr<ui::View>(button), centred](ui::View& content) {
                auto button = weakButton.lock();
                if (!button || button->superview() != &content)
                    return;
                auto b = content.bounds();
                // Half of 244 by 42 is 122 by 21, so this centres the action button at its fixed
                // size: in a row of 320 by 70 its origin is at 38, 14.
                if (centred)
                    button->setFrame({ b.midX() - 122, b.midY() - 21, 244, 42 });
                else
                    button->setFrame(b);
            };
    }
    cell->setBackgroundColor(background);
    cell->contentView().setBackgroundColor(background);
    // Only the instruction row has a text label; asking the others for one
    // would make an empty opaque label over their controls.
    if (indexPath.section == 0 && cell->textLabel())
        cell->textLabel()->setBackgroundColor(background);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

bool HVQNativeAuthViewController::textFieldShouldReturn(ui::TextField& field)
{
    // Compares with the members, not the accessors, so a call for some other field creates
    // nothing.
    if (&field == m_usernameTextField.get()) {
        passwordTextField()->becomeFirstResponder();
    } else if (&field == m_passwordTextField.get()) {
        // With an empty field or no connection nothing is sent, yet the keyboard still goes away.
        // Returning false afterwards means the return key has no further effect of its own.
        submitActionButtonIfPossible();
        m_passwordTextField->resignFirstResponder();
    }
    return false;
}

void HVQNativeAuthViewController::textFieldChanged() { setupActionButtonEnabledStatus(); }

bool HVQNativeAuthViewController::canSubmitActionButton()
{
    // Tests for emptiness alone: a single space counts as input, and the form of the address is
    // not looked at.
    return !usernameTextField()->text16().empty() && !passwordTextField()->text16().empty();
}

void HVQNativeAuthViewController::setupActionButtonEnabledStatus()
{
    auto const& button = actionButton();
    button->setEnabled(false);
    // The progress flag matters as well as the text, since a table reload during a request also
    // comes through here and would otherwise enable the button again.
    if (canSubmitActionButton() && !m_authenticationInProgress)
        button->setEnabled(true);
}

void HVQNativeAuthViewController::submitActionButtonIfPossible()
{
    // The return key can lead here while the button is disabled, so the check is repeated. Nothing
    // here tests for a running request; that relies on the controls being disabled meanwhile.
    if (!canSubmitActionButton())
        return;
    // Comes before the form is locked, because no callback would follow to unlock it.
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::displayCompletedWithMessage(localized("No Internet Connection"), nullptr);
        return;
    }
    startAuthenticationProcess();
    if (m_mode == HVQAuthModeLogin)
        login();
    else if (m_mode == HVQAuthModeCreateAccount)
        createAccount();
}

void HVQNativeAuthViewController::startAuthenticationProcess()
{
    usernameTextField()->resignFirstResponder();
    passwordTextField()->resignFirstResponder();
    // Set before the button status is worked out, which reads this flag. The callbacks of login
    // and createAccount must later call endAuthenticationProcessWithStatus, or the form stays
    // locked.
    m_authenticationInProgress = true;
    setupActionButtonEnabledStatus();
    actionButton()->displayActivityIndicator();
    setControlsEnabled(false);
}

void HVQNativeAuthViewController::endAuthenticationProcessWithStatus(bool succeeded)
{
    m_authenticationInProgress = false;
    setupActionButtonEnabledStatus();
    actionButton()->hideActivityIndicator();
    setControlsEnabled(true);
    // The delegate is told last, after the controls are restored, and on success alone. After a
    // failure the page stays open with the typed text for another try.
    if (succeeded)
        if (auto delegate = containingDelegate())
            delegate->authChildViewControllerDismissWithStatus(*this, HVQAuthDismissStatusSucceeded);
}

void HVQNativeAuthViewController::setControlsEnabled(bool enabled)
{
    usernameTextField()->setEnabled(enabled);
    passwordTextField()->setEnabled(enabled);
    // The button is worked out again instead of simply following the argument, so enabling the
    // form with an empty field leaves the button disabled.
    setupActionButtonEnabledStatus();
}

void HVQNativeAuthViewController::login()
{
    // A strong reference, unlike in the button handlers: it keeps the controller alive until the
    // request answers, so the callback can finish its work even if the page has been let go.
    auto self = std::static_pointer_cast<HVQNativeAuthViewController>(shared_from_this());
    authController()->loginWithUsername(
        usernameTextField()->text(), passwordTextField()->text(), [self](HVQUserPtr user, std::optional<core::Error>) {
            // A missing user is what counts as failure. The error is not read, so every failure
            // shows the same message whatever the cause.
            if (user) {
                logUserLoginEventWithMethod(0);
                self->endAuthenticationProcessWithStatus(true);
                return;
            }
            HVQAnalytics::logEvent("Account Login Failed",
                core::Value::dictionary({ { "Account Failure Reason", core::Value(localized("Login Failed")) } }));
            self->showAlertOnMainQueue(HVQAlertView::alertWithOKButtonAndTitle(localized("Login Failed"),
                localized("Your email address or password may be incorrect. Please try again.")));
            self->endAuthenticationProcessWithStatus(false);
        });
}

void HVQNativeAuthViewController::createAccount()
{
    auto self = std::static_pointer_cast<HVQNativeAuthViewController>(shared_from_this());
    authController()->createAccountWithUsername(usernameTextField()->text(), passwordTextField()->text(), true,
        [self](HVQUserPtr user, std::optional<core::Error> error) {
            if (user) {
                logUserCreateAccountEventWithMethod(0);
                self->endAuthenticationProcessWithStatus(true);
                return;
            }
            // Unlike log-in, this shows the description carried by the error, and logs the same
            // text. Without an error the alert has its title and an empty message.
            std::string reason = error ? error->localizedDescription() : std::string();
            self->showAlertOnMainQueue(
                HVQAlertView::alertWithOKButtonAndTitle(localized("Could Not Create Account"), reason));
            HVQAnalytics::logEvent("Account Creation Failed",
                core::Value::dictionary({ { "Account Failure Reason", core::Value(reason) } }));
            self->endAuthenticationProcessWithStatus(false);
        });
}

void HVQNativeAuthViewController::showForgotPasswordPrompt()
{
    // Hands over whatever the e-mail field holds at that moment, even if it is empty or
    // incomplete.
    presentForgotPasswordPrompt(weakSelf().lock(), usernameTextField()->text(), authController());
}

void HVQNativeAuthViewController::showAlertOnMainQueue(std::shared_ptr<ui::AlertView> alert)
{
    // The queued operation holds its own reference, so the alert lives until it is shown. The
    // caller goes on without waiting for it.
    core::OperationQueue::mainQueue()->addOperation([alert] { alert->show(); });
}

void HVQNativeAuthViewController::setupPasswordAccessoryButtonAction()
{
    // Asks the same question that chose the kind of the field, so that the icon and the action of
    // the button belong together.
    if (onePasswordHelper().isAppExtensionAvailable())
        setupOnePasswordButtonAction();
    else
        setupShowPasswordButtonAction();
}

void HVQNativeAuthViewController::setupShowPasswordButtonAction()
{
    auto weak = weakSelf();
    m_passwordTextField->passwordAccessoryButton()->addAction([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        auto const& field = self->m_passwordTextField;
        // Secure entry starts on and the button starts unselected. Both flip together on each tap,
        // so a selected button means the password is readable.
        field->setSecureTextEntry(!field->isSecureTextEntry());
        auto const& button = field->passwordAccessoryButton();
        button->setSelected(!button->isSelected());
        field->setFont(brasselMediumFontOfSize(17));
        // Writes the field's own text back after the switch, so toggling leaves the typed password
        // as it was.
        field->setText(field->text());
    });
}

void HVQNativeAuthViewController::setupOnePasswordButtonAction()
{
    auto weak = weakSelf();
    m_passwordTextField->passwordAccessoryButton()->addAction([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        auto sender = self->m_passwordTextField->passwordAccessoryButton();
        // The mode is read at the moment of the tap, so this one action serves both modes and need
        // not be replaced when the mode changes.
        if (self->m_mode == HVQAuthModeLogin) {
            self->onePasswordHelper().findLoginDetailsWithViewController(self.get(), sender.get(),
                [weak](std::optional<std::string> username, std::optional<std::string> password,
                    std::optional<core::Error> error) {
                    auto self = weak.lock();
                    // On an error the fields keep their content. Without one, a missing value
                    // becomes an empty string and clears its field.
                    if (!self || error)
                        return;
                    self->usernameTextField()->setText(username.value_or(""));
                    self->passwordTextField()->setText(password.value_or(""));
                    // Called directly, so the button does not depend on an editing event following
                    // text that was set by code.
                    self->setupActionButtonEnabledStatus();
                    log1PasswordLoginEvent();
                });
        } else if (self->m_mode == HVQAuthModeCreateAccount) {
            // A cancelled or failed save hands back nothing: the fields keep
            // what the reader typed rather than being emptied.
            self->onePasswordHelper().saveLoginDetailsWithEmail(self->usernameTextField()->text(),
                self->passwordTextField()->text(), self.get(), sender.get(),
                [weak](std::optional<std::string> username, std::optional<std::string> password,
                    std::optional<core::Error> error) {
                    auto self = weak.lock();
                    if (!self || error)
                        return;
                    self->usernameTextField()->setText(username.value_or(""));
                    self->passwordTextField()->setText(password.value_or(""));
                    self->setupActionButtonEnabledStatus();
                });
        }
    });
}

std::string HVQNativeAuthViewController::screenName() const
{
    // Any mode except account creation is reported as log-in, for example "Log In or Create
    // Account - Log In".
    return fmt::format(
        "{} - {}", "Log In or Create Account", m_mode == HVQAuthModeCreateAccount ? "Create Account" : "Log In");
}

void HVQNativeAuthViewController::tagScreen() { logAccountScreen(screenName()); }
