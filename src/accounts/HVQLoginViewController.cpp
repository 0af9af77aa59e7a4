/*
 * Drives a table form that logs in or creates an account, depending on m_mode. viewDidLoad makes
 * the text fields and the switch once and cells borrow them, while the two large buttons are made
 * anew with their cells. Edits lead to updateLoginAndCreateButtons, which asks the shouldEnable
 * methods. A request sets m_authenticationInProgress and locks the controls; its completion calls
 * networkActivityFinished first, then dismisses or shows an alert. toggleMode has to change the
 * table in step with numberOfRowsInSection. The static modal methods present the pager of
 * HVQAuthViewController, not this form.
 */
#include "accounts/HVQLoginViewController.h"

#include "accounts/HVQAccountEvents.h"
#include "accounts/HVQAuth.h"
#include "accounts/HVQAuthError.h"
#include "accounts/HVQForgotPassword.h"
#include "accounts/HVQLoginTableViewCells.h"
#include "accounts/HVQNativeAuthTextField.h"
#include "accounts/HVQOnePasswordHelper.h"
#include "accounts/HVQRegistrationManager.h"
#include "analytics/HVQAnalytics.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQBlockBasedActivityButton.h"
#include "foundation/HVQHUD.h"
#include "foundation/HVQNamedImages.h"
#include "foundation/ImageAdditions.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"

#include <fmt/format.h>

#include <cmath>

namespace {

// The app shell pauses playing videos when a screen like this appears.
constexpr std::string_view viewControllerDidAppearNotification = "HVQViewControllerDidAppearNotification";

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

// The thickness of one device pixel in points: 0.5 at scale 2. The lower bound of 1 keeps a scale
// of 0 from dividing by zero.
double hairline() { return 1.0 / std::max(1.0, ui::Screen::main().scale()); }

}

// The first argument has no effect. The pager opens on the social page in the given mode, and
// dismissBlock receives its dismiss status.
std::shared_ptr<ui::NavigationController> HVQLoginViewController::modalLoginViewControllerForType(
    long, HVQAuthMode initialMode, HVQAuthViewController::DismissCompletionHandler dismissBlock)
{
    auto pager = core::make<HVQAuthViewController>(HVQAuthPageSocial, initialMode);
    pager->setDismissCompletionHandler(std::move(dismissBlock));
    auto navigation = core::make<ui::NavigationController>(pager);
    navigation->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    // On the tablet the cross dissolve set above is replaced by a form sheet that slides up.
    if (isiPadUserInterface()) {
        navigation->setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    }
    return navigation;
}

std::shared_ptr<ui::NavigationController> HVQLoginViewController::modalLoginViewController()
{
    return modalLoginViewControllerForType(0, HVQAuthModeCreateAccount, {});
}

HVQLoginViewController::HVQLoginViewController(ui::TableViewStyle style)
    : ui::TableViewController(style)
{
}

HVQLoginViewController::~HVQLoginViewController()
{
    // A field is shared with the cell it sits in and may outlive the controller, so its delegate
    // is cleared. The fields are null if the view was never loaded.
    for (auto const& field : { m_username, m_password, m_confirmation })
        if (field)
            field->setDelegate({});
}

// Works only while a shared_ptr owns the controller, so it must not be called from the constructor
// or the destructor.
std::weak_ptr<HVQLoginViewController> HVQLoginViewController::weakSelf()
{
    return std::static_pointer_cast<HVQLoginViewController>(shared_from_this());
}

// Fetched on first use and kept from then on, so each request of this form goes to the same
// object.
std::shared_ptr<HVQAuth> const& HVQLoginViewController::authController()
{
    if (!m_authController)
        m_authController = HVQAuth::authController();
    return m_authController;
}

// The common base of the three fields: this controller as delegate, for the Return key, and a
// handler for edits. The frame stays empty until cellForRowAtIndexPath places the field.
std::shared_ptr<ui::TextField> HVQLoginViewController::defaultTextField()
{
    auto field = core::make<ui::TextField>(gfx::Rect {});
    field->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(
        std::static_pointer_cast<HVQLoginViewController>(shared_from_this())));
    // The controller owns the field and the field owns the handler, so the handler may hold the
    // controller only weakly.
    auto weak = weakSelf();
    field->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto self = weak.lock())
                self->textFieldChanged();
        },
        ui::ControlEventEditingChanged);
    return field;
}

void HVQLoginViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    setupNavigationItem();
    auto& table = tableView();
    table.setSeparatorColor(gfx::Color::clear());
    table.setBackgroundColor(hvqcolor::gray246Color());
    m_username = defaultTextField();
    m_username->setPlaceholder(localized("Email or Member ID"));
    // Next, because another field follows in both modes. The password field below starts with
    // Done, as it is the last one in log-in mode; toggleMode changes that.
    m_username->setReturnKeyType(ui::ReturnKeyType::Next);
    m_password = defaultTextField();
    m_password->setSecureTextEntry(true);
    m_password->setPlaceholder(localized("Password"));
    m_password->setReturnKeyType(ui::ReturnKeyType::Done);
    m_confirmation = defaultTextField();
    m_confirmation->setSecureTextEntry(true);
    m_confirmation->setPlaceholder(localized("Confirm Password"));
    m_confirmation->setReturnKeyType(ui::ReturnKeyType::Done);
    // Kept as a member, so the choice survives when the row's cell is made again. It starts
    // switched on.
    m_marketingSwitch = core::make<ui::Switch>();
    m_marketingSwitch->setOn(true);
    m_marketingSwitch->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    m_onePasswordHelper = std::make_unique<HVQOnePasswordHelper>();
    // The button exists only if the extension is available. Otherwise the pointer stays null and
    // the password field has no right view.
    if (m_onePasswordHelper->isAppExtensionAvailable()) {
        m_onePasswordButton = core::make<HVQBlockBasedButton>(gfx::Rect { 0, 0, 42, 42 }, 3);
        m_onePasswordButton->setImage(templateImageNamed("onepassword-button"), ui::ControlStateNormal);
        auto weak = weakSelf();
        m_onePasswordButton->addAction([weak] {
            auto self = weak.lock();
            if (!self)
                return;
            // The mode is read at the tap, so toggleMode does not have to touch this button.
            if (self->m_mode == HVQAuthModeLogin)
                self->findLoginDetailsFromOnePassword();
            else if (self->m_mode == HVQAuthModeCreateAccount)
                self->saveLoginDetailsToOnePassword();
        });
        m_password->setRightView(m_onePasswordButton);
        m_password->setRightViewMode(ui::TextFieldViewMode::Always);
    }
    // Has to be registered before the table asks for cells, since the instruction row is dequeued
    // under this identifier.
    table.registerCellClass<HVQLoginTitleTableViewCell>(titleReuseIdentifier);
    // setupNavigationItem has already built the screen name once, so it is built again now that
    // the mode is set.
    m_mode = HVQAuthModeLogin;
    updateTitle();
}

void HVQLoginViewController::viewWillLayoutSubviews()
{
    ui::TableViewController::viewWillLayoutSubviews();
    // The table starts below the navigation bar.
    auto& table = tableView();
    auto insets = table.contentInset();
    double top = topLayoutGuideLength();
    // Acts only when the guide has changed, so ordinary layout passes leave the scroll position
    // alone. If the inset goes from 0 to 64, an offset of 0 becomes -64 and the content moves down
    // with the bar.
    if (insets.top != top) {
        double shift = top - insets.top;
        insets.top = top;
        table.setContentInset(insets);
        table.setContentOffset({ table.contentOffset().x, table.contentOffset().y - shift });
    }
}

// The masthead becomes the title view everywhere but on the phone, where it is a bar button item
// at the left edge. Cancel stays on the right in both layouts.
void HVQLoginViewController::setupNavigationItem()
{
    auto weak = weakSelf();
    auto cancel = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Cancel, [weak](auto&) {
        if (auto self = weak.lock())
            self->cancelButtonTapped();
    });
    auto masthead = core::make<ui::ImageView>(HVQNamedImages::loginMastheadImage());
    if (!isiPhoneUserInterface()) {
        auto container = core::make<ui::View>(gfx::Rect {});
        container->addSubview(masthead);
        auto frame = masthead->frame();
        // The container has no size, so the image is centred on its origin and lowered by 2
        // points. An image of 200 by 40 is placed at x -100, y -18.
        masthead->setFrame({ -frame.width() / 2, -frame.height() / 2 + 2, frame.width(), frame.height() });
        container->setAccessibilityLabel(accessibilityTitle());
        navigationItem().setTitleView(container);
        navigationItem().setRightBarButtonItem(cancel);
    } else {
        auto space = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FixedSpace);
        space->setWidth(3);
        auto image = std::make_shared<ui::BarButtonItem>(masthead);
        image->setAccessibilityLabel(accessibilityTitle());
        navigationItem().setLeftBarButtonItems({ space, image });
        // Right bar items are laid out from the edge inwards, so the 3 point space lies between
        // Cancel and the edge.
        navigationItem().setRightBarButtonItems({ space, cancel });
    }
    updateTitle();
}

// Builds the name that tagScreen logs, not a visible title. It depends on m_mode and must be
// called after each change of it.
void HVQLoginViewController::updateTitle()
{
    m_screenName = fmt::format(
        "{} - {}", accessibilityTitle(), m_mode == HVQAuthModeCreateAccount ? "Create Account" : "Log In");
}

void HVQLoginViewController::tagScreen() { logAccountScreen(m_screenName); }

void HVQLoginViewController::viewDidAppear(bool animated)
{
    ui::TableViewController::viewDidAppear(animated);
    tagScreen();
    // Only log-in mode opens with the cursor in the first field. The focus is requested in a later
    // main queue operation, which does nothing if the form is gone by then.
    if (m_mode == HVQAuthModeLogin) {
        auto weak = weakSelf();
        core::OperationQueue::mainQueue()->addOperation([weak] {
            if (auto self = weak.lock())
                self->m_username->becomeFirstResponder();
        });
    }
    core::NotificationCenter::defaultCenter().post(viewControllerDidAppearNotification);
}

void HVQLoginViewController::viewDidDisappear(bool animated)
{
    ui::TableViewController::viewDidDisappear(animated);
    core::NotificationCenter::defaultCenter().post(HVQLoginViewControllerDidDismissNotification);
}

// Switches the form between its modes inside one table update. Log-in has neither the confirmation
// row, row 2 of section 1, nor section 5, so these are removed or inserted and the remaining
// sections reloaded.
void HVQLoginViewController::toggleMode()
{
    auto& table = tableView();
    // Counted before the mode changes. Six sections before a switch to log-in become five, so 0 to
    // 4 are reloaded and the deleted one is left out. In the other direction the inserted section
    // is not in the count.
    long sections = numberOfSectionsInTableView(table);
    ui::ReturnKeyType passwordReturn;
    table.beginUpdates();
    if (m_mode == HVQAuthModeCreateAccount) {
        // Must change before endUpdates, when the table compares its new counts with the announced
        // edits: three rows less the deleted one have to equal the two that numberOfRowsInSection
        // now gives.
        m_mode = HVQAuthModeLogin;
        table.deleteRowsAtIndexPaths({ { 1, 2 } }, ui::TableViewRowAnimation::Fade);
        table.deleteSections({ 5 }, ui::TableViewRowAnimation::Fade);
        m_username->setPlaceholder(localized("Email or Member ID"));
        sections -= 1;
        passwordReturn = ui::ReturnKeyType::Done;
    } else {
        m_mode = HVQAuthModeCreateAccount;
        table.insertRowsAtIndexPaths({ { 1, 2 } }, ui::TableViewRowAnimation::Fade);
        table.insertSections({ 5 }, ui::TableViewRowAnimation::Fade);
        m_username->setPlaceholder(localized("Email"));
        // The confirmation field now follows the password, so Return moves on and no longer
        // finishes the form.
        passwordReturn = ui::ReturnKeyType::Next;
    }
    // The screen name has to be rebuilt before tagScreen, or the switch would be logged under the
    // old mode.
    updateTitle();
    tagScreen();
    std::vector<long> reloaded;
    for (long s = 0; s < sections; ++s)
        reloaded.push_back(s);
    table.reloadSections(reloaded, ui::TableViewRowAnimation::Automatic);
    table.endUpdates();
    // Focus waits until the update has ended and the username field sits in its reloaded row.
    if (m_mode == HVQAuthModeLogin)
        m_username->becomeFirstResponder();
    m_password->setReturnKeyType(passwordReturn);
    // A keyboard already on screen keeps its old Return key. Giving up the focus and taking it
    // back makes it pick up the new type.
    if (m_password->isFirstResponder()) {
        m_password->resignFirstResponder();
        m_password->becomeFirstResponder();
    }
}

// The flag applies to the fields and the switch. The two buttons follow m_authenticationInProgress
// and the texts instead, so callers have to set that member before calling this.
void HVQLoginViewController::setControlsEnabled(bool enabled)
{
    for (auto const& field : { m_username, m_password, m_confirmation })
        field->setEnabled(enabled);
    updateLoginAndCreateButtons();
    m_marketingSwitch->setEnabled(enabled);
}

void HVQLoginViewController::networkActivityFinished()
{
    // Cleared before setControlsEnabled, because the buttons would otherwise find a request still
    // running and stay disabled.
    m_authenticationInProgress = false;
    setControlsEnabled(true);
    // Either button may be null if its cell has not been made, and either may be the one showing
    // the indicator, so both are handled.
    if (m_createAccountButton)
        m_createAccountButton->hideActivityIndicator();
    if (m_loginButton)
        m_loginButton->hideActivityIndicator();
}

// Reports false to the dismiss block once the dismissal has finished. The block is copied, so it
// still runs if the controller is gone by then.
void HVQLoginViewController::cancelButtonTapped()
{
    auto block = m_dismissBlock;
    dismissViewController(true, [block] {
        if (block)
            block(false);
    });
}

// The common end of log-in and account creation: the block receives true after the dismissal,
// while the event is logged at once.
void HVQLoginViewController::dismissWithSuccess()
{
    auto block = m_dismissBlock;
    dismissViewController(true, [block] {
        if (block)
            block(true);
    });
    HVQAnalytics::logEvent("Account Login Succeeded");
}

// The closure shares ownership of the alert and so keeps it alive until the main queue gets to it.
void HVQLoginViewController::showAlertOnMainQueue(std::shared_ptr<ui::AlertView> alert)
{
    core::OperationQueue::mainQueue()->addOperation([alert] { alert->show(); });
}

// Maps the rows of section 1 to the fields and returns null for everything else. Row 2 is mapped
// in both modes, but the table has that row only in create-account mode.
std::shared_ptr<ui::TextField> HVQLoginViewController::textFieldForIndexPath(ui::IndexPath indexPath) const
{
    if (indexPath.section != 1)
        return nullptr;
    switch (indexPath.row()) {
    case 0:
        return m_username;
    case 1:
        return m_password;
    case 2:
        return m_confirmation;
    default:
        return nullptr;
    }
}

// Outside log-in mode this button just switches the mode, so it stays enabled with empty fields.
// In log-in mode it needs both texts, and a running request disables it in either mode.
bool HVQLoginViewController::shouldEnableLoginButton() const
{
    if (m_authenticationInProgress)
        return false;
    if (m_mode != HVQAuthModeLogin)
        return true;
    return !m_username->text16().empty() && !m_password->text16().empty();
}

// The same rule for the other button, which needs three texts in create-account mode. Whether
// password and confirmation agree is not tested here; both go to the auth controller.
bool HVQLoginViewController::shouldEnableCreateAccountButton() const
{
    if (m_authenticationInProgress)
        return false;
    if (m_mode != HVQAuthModeCreateAccount)
        return true;
    return !m_username->text16().empty() && !m_password->text16().empty() && !m_confirmation->text16().empty();
}

// A button is null until its cell has been made. activityButtonForSection applies the same tests
// to a new button, so both ways agree.
void HVQLoginViewController::updateLoginAndCreateButtons()
{
    if (m_loginButton)
        m_loginButton->setEnabled(shouldEnableLoginButton());
    if (m_createAccountButton)
        m_createAccountButton->setEnabled(shouldEnableCreateAccountButton());
}

void HVQLoginViewController::textFieldChanged() { updateLoginAndCreateButtons(); }

// Return walks through the fields in order and submits from the last one, which is the
// confirmation or, in log-in mode, the password. It returns false because the key has been dealt
// with here.
bool HVQLoginViewController::textFieldShouldReturn(ui::TextField& field)
{
    if (&field == m_username.get()) {
        m_password->becomeFirstResponder();
    } else if (m_mode == HVQAuthModeCreateAccount && &field == m_password.get()) {
        m_confirmation->becomeFirstResponder();
    } else if (m_mode == HVQAuthModeCreateAccount && &field == m_confirmation.get()) {
        // The same test as for the button, so Return sends nothing while a text is missing or a
        // request is running. The keyboard goes away either way.
        if (shouldEnableCreateAccountButton())
            createAccount();
        m_confirmation->resignFirstResponder();
    } else if (m_mode == HVQAuthModeLogin && &field == m_password.get()) {
        if (shouldEnableLoginButton())
            login();
        m_password->resignFirstResponder();
    }
    return false;
}

void HVQLoginViewController::login()
{
    // Checked before any state changes, so the form stays usable after this early return.
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::displayCompletedWithMessage(localized("No Internet Connection"), nullptr);
        return;
    }
    // Set before setControlsEnabled, which works out the state of the buttons from it.
    m_authenticationInProgress = true;
    setControlsEnabled(false);
    if (m_loginButton)
        m_loginButton->displayActivityIndicator();
    // Closing the form does not cancel the request; its answer then finds no controller and is
    // dropped.
    auto weak = weakSelf();
    authController()->loginWithUsername(
        m_username->text(), m_password->text(), [weak](HVQUserPtr user, std::optional<core::Error>) {
            auto self = weak.lock();
            if (!self)
                return;
            // Comes first on both paths, so the form is unlocked again before the failure alert
            // appears.
            self->networkActivityFinished();
            // The user alone decides the outcome. The error is not looked at, so all failures show
            // the same message.
            if (user) {
                self->dismissWithSuccess();
                return;
            }
            HVQAnalytics::logEvent("Account Login Failed",
                core::Value::dictionary({ { "Account Failure Reason", core::Value(localized("Login Failed")) } }));
            self->showAlertOnMainQueue(HVQAlertView::alertWithOKButtonAndTitle(localized("Login Failed"),
                localized("Your email address or password may be incorrect. Please try again.")));
        });
}

void HVQLoginViewController::createAccount()
{
    // The same order as in login: the flag first, then the controls, then the indicator.
    m_authenticationInProgress = true;
    setControlsEnabled(false);
    if (m_createAccountButton)
        m_createAccountButton->displayActivityIndicator();
    auto weak = weakSelf();
    authController()->createAccountWithUsername(m_username->text(), m_password->text(), m_confirmation->text(),
        m_marketingSwitch->isOn(), [weak](HVQUserPtr user, std::optional<core::Error> error) {
            auto self = weak.lock();
            if (!self)
                return;
            self->networkActivityFinished();
            if (user) {
                // The switch was disabled during the request, so it still shows the setting that
                // was sent.
                HVQAnalytics::logEvent("Account Creation Succeeded",
                    core::Value::dictionary(
                        { { "Account Email Updates Setting", core::Value(self->m_marketingSwitch->isOn()) } }));
                self->dismissWithSuccess();
                return;
            }
            // Unlike at log-in, the text of the error is shown to the user and logged as the
            // reason. Without an error it is empty.
            std::string reason = error ? error->localizedDescription() : std::string();
            self->showAlertOnMainQueue(
                HVQAlertView::alertWithOKButtonAndTitle(localized("Could Not Create Account"), reason));
            HVQAnalytics::logEvent("Account Creation Failed",
                core::Value::dictionary({ { "Account Failure Reason", core::Value(reason) } }));
        });
}

void HVQLoginViewController::showForgotPasswordPrompt()
{
    // Whatever is in the username field becomes the starting text of the prompt, and the reset
    // goes through the same auth controller as log-in.
    presentForgotPasswordPrompt(weakSelf().lock(), m_username->text(), authController());
}

// Offers the terms and the privacy policy in an action sheet, which becomes a popover where the
// platform provides one.
void HVQLoginViewController::showLegalSheet()
{
    auto sheet = core::make<ui::AlertController>("", "", ui::AlertControllerStyle::ActionSheet);
    auto weak = weakSelf();
    // The sheet owns its actions and they own choose, so choose holds the sheet weakly.
    std::weak_ptr<ui::AlertController> weakSheet = sheet;
    auto choose = [weak, weakSheet](bool terms) {
        auto present = [weak, terms] {
            auto self = weak.lock();
            if (!self)
                return;
            auto manager = HVQRegistrationManager::sharedManager();
            if (terms)
                manager->presentTermsOfServiceFromViewController(self.get());
            else
                manager->presentPrivacyPolicyFromViewController(self.get());
        };
        // A controller presents one screen at a time, so the document waits until the sheet has
        // been dismissed. If the sheet is no longer on screen, there is nothing to wait for and it
        // is presented at once.
        auto sheet = weakSheet.lock();
        if (sheet && sheet->presentingViewController())
            sheet->dismissViewController(true, present);
        else
            present();
    };
    sheet->addAction(std::make_shared<ui::AlertAction>(
        localized("Terms of Service"), ui::AlertActionStyle::Default, [choose](ui::AlertAction&) { choose(true); }));
    sheet->addAction(std::make_shared<ui::AlertAction>(
        localized("Privacy Policy"), ui::AlertActionStyle::Default, [choose](ui::AlertAction&) { choose(false); }));
    // A popover is closed by a tap outside it, so only the phone needs a Cancel action.
    if (isiPhoneUserInterface())
        sheet->addAction(std::make_shared<ui::AlertAction>(
            localized("Cancel"), ui::AlertActionStyle::Cancel, [weakSheet](ui::AlertAction&) {
                if (auto sheet = weakSheet.lock(); sheet && sheet->presentingViewController())
                    sheet->dismissViewController(true);
            }));
    // A popover needs to know where it belongs before it is presented. On the tablet its arrow
    // points down at the first row of section 5, the row whose button opens this sheet.
    if (auto* popover = sheet->popoverPresentationController()) {
        popover->setSourceView(tableViewHandle());
        if (isiPadUserInterface()) {
            popover->setPermittedArrowDirections(ui::PopoverArrowDirectionDown);
            popover->setSourceRect(tableView().rectForRowAtIndexPath({ 5, 0 }));
        }
    }
    presentViewController(sheet, true);
}

// Fills the two log-in fields from the password manager. An error or a missing username leaves
// them as they are, while a missing password empties the password field.
void HVQLoginViewController::findLoginDetailsFromOnePassword()
{
    auto weak = weakSelf();
    m_onePasswordHelper->findLoginDetailsWithViewController(this, m_onePasswordButton.get(),
        [weak](std::optional<std::string> username, std::optional<std::string> password,
            std::optional<core::Error> error) {
            auto self = weak.lock();
            if (!self || error || !username)
                return;
            self->m_username->setText(*username);
            self->m_password->setText(password.value_or(""));
            // Setting a text in code does not send the editing event, so the buttons have to be
            // updated by hand.
            self->updateLoginAndCreateButtons();
            log1PasswordLoginEvent();
        });
}

// Hands the typed details to the password manager and takes back what it returns, which may differ
// from what was typed.
void HVQLoginViewController::saveLoginDetailsToOnePassword()
{
    auto weak = weakSelf();
    m_onePasswordHelper->saveLoginDetailsWithEmail(m_username->text(), m_password->text(), this,
        m_onePasswordButton.get(),
        [weak](std::optional<std::string> username, std::optional<std::string> password,
            std::optional<core::Error> error) {
            auto self = weak.lock();
            if (!self || error || !username)
                return;
            self->m_username->setText(*username);
            self->m_password->setText(password.value_or(""));
            // Written to the confirmation as well, so that the two password fields agree after the
            // change.
            self->m_confirmation->setText(password.value_or(""));
            self->updateLoginAndCreateButtons();
        });
}

// Used both to measure the footer and to fill its label, which keeps the two in step.
std::string HVQLoginViewController::emailUpdatesExplanationLabelText()
{
    return localized("Receive occassional updates and offers for\nThe Hovaquin’s products and services.");
}

// The values run top, left, bottom, right: on the tablet 10 above and below and 16 at the sides.
gfx::EdgeInsets HVQLoginViewController::footerViewTextInsets()
{
    if (isiPhoneUserInterface())
        return { 10, 10, 10, 10 };
    if (isiPadUserInterface())
        return { 10, 16, 10, 16 };
    return {};
}

// Section 0 is the instruction, 1 the fields, 2 and 3 the large buttons, 4 the forgot-password or
// e-mail updates row and 5 the legal row. toggleMode inserts and deletes row 2 of section 1 to
// match the count given here.
long HVQLoginViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    switch (section) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
        return 1;
    case 1:
        return m_mode == HVQAuthModeCreateAccount ? 3 : 2;
    default:
        return 0;
    }
}

// The button keeps the action for as long as it lives, so callers capture the controller weakly in
// it.
std::shared_ptr<HVQBlockBasedButton> HVQLoginViewController::buttonWithText(
    std::string const& text, std::function<void()> action)
{
    auto button = core::make<HVQBlockBasedButton>(gfx::Rect {}, 3);
    button->setTitle(text, ui::ControlStateNormal);
    button->titleLabel()->setFont(helveticaNeueMediumFontOfSize(13));
    button->setTitleColor(hvqcolor::applicationTintColor(), ui::ControlStateNormal);
    button->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    button->addAction(std::move(action));
    return button;
}

// Makes a new button on each call and stores it in the matching member. Any section other than the
// log-in one is treated as create account, so callers check the section first.
std::shared_ptr<HVQBlockBasedActivityButton> HVQLoginViewController::activityButtonForSection(long section)
{
    bool isLogin = section == sectionForLoginButton();
    // The button that fits the current mode is made with 1, the other with 0. toggleMode reloads
    // these sections, and so the two swap.
    bool primary = isLogin ? m_mode == HVQAuthModeLogin : m_mode == HVQAuthModeCreateAccount;
    auto button = core::make<HVQBlockBasedActivityButton>(gfx::Rect {}, primary ? 1 : 0);
    button->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    button->titleLabel()->setFont(helveticaNeueMediumFontOfSize(16));
    button->setTitle(localized(isLogin ? "Log In" : "Create Account"), ui::ControlStateNormal);
    auto weak = weakSelf();
    // The mode is read at the tap: the button that fits it submits the form, the other one calls
    // toggleMode.
    button->addAction([weak, isLogin] {
        auto self = weak.lock();
        if (!self)
            return;
        if (isLogin)
            self->m_mode == HVQAuthModeLogin ? self->login() : self->toggleMode();
        else
            self->m_mode == HVQAuthModeCreateAccount ? self->createAccount() : self->toggleMode();
    });
    // The member always points at the newest button, so enabling and the activity indicator reach
    // the one in the current cell.
    if (isLogin) {
        m_loginButton = button;
        button->setEnabled(shouldEnableLoginButton());
    } else {
        m_createAccountButton = button;
        button->setEnabled(shouldEnableCreateAccountButton());
    }
    return button;
}

// Only the instruction row is reused. The other rows get a new cell each time, so the views added
// below do not pile up in a recycled one.
std::shared_ptr<ui::TableViewCell> HVQLoginViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    std::shared_ptr<ui::TableViewCell> cell;
    // Section 4 has two uses: the e-mail updates switch when creating an account, the
    // forgot-password button when logging in.
    bool marketing = indexPath.section == 4 && m_mode == HVQAuthModeCreateAccount;
    if (marketing) {
        cell = core::make<HVQLoginTableViewCell>(ui::TableViewCellStyle::Default, "");
    } else if (indexPath.section == 0) {
        cell = table.dequeueReusableCell(titleReuseIdentifier, indexPath);
        if (auto title = std::dynamic_pointer_cast<HVQLoginTitleTableViewCell>(cell))
            title->setTitleText(
                localized("To save articles and take advantage of other\n features, log in or create a free account."));
    } else {
        cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(table.backgroundColor());
    auto& content = cell->contentView();
    auto bounds = content.bounds();
    double h = hairline();
    if (indexPath.section == 1) {
        cell->setBackgroundColor(gfx::Color::whiteColor());
        if (auto field = textFieldForIndexPath(indexPath)) {
            // With a button in its right view the field reaches closer to the edge. In a row 320
            // wide it runs from 20 to 311, otherwise from 20 to 300.
            if (field->rightView())
                field->setFrame(
                    { bounds.minX() + 20, bounds.minY(), std::max(0.0, bounds.width() - 29), bounds.height() });
            else
                field->setFrame(bounds.inset(20, 0));
            // The field itself moves from its old cell into this one, so typed text survives a
            // reload.
            content.addSubview(field);
        }
        double w = bounds.width();
        // The first row has a full-width rule at its top, and the rows after it one that starts at
        // x 15.
        if (indexPath.row() == 0) {
            content.addSubview(core::make<HVQLoginCellRuleView>(gfx::Rect { 0, 0, w, h }));
        } else {
            // The last row also closes the group with a full-width rule at the bottom. In log-in
            // mode that is row 1, in create-account mode row 2. At a height of 44 and a hairline
            // of 0.5 it lies at y 43.
            if (indexPath.row() == numberOfRowsInSection(table, 1) - 1)
                content.addSubview(
                    core::make<HVQLoginCellRuleView>(gfx::Rect { 0, std::floor(bounds.height() - h), w, h }));
            content.addSubview(core::make<HVQLoginCellRuleView>(gfx::Rect { 15, 0, w - 15, h }));
        }
    } else if (indexPath.section == sectionForLoginButton() || indexPath.section == sectionForCreateAccountButton()) {
        auto button = activityButtonForSection(indexPath.section);
        button->setFrame(bounds.inset(isiPadUserInterface() ? 110 : 16, 0));
        content.addSubview(button);
    } else if (indexPath.section == 4 && !marketing) {
        auto weak = weakSelf();
        auto button = buttonWithText(localized("Forgot Password"), [weak] {
            if (auto self = weak.lock())
                self->showForgotPasswordPrompt();
        });
        button->setFrame({ 0, 0, bounds.width(), bounds.height() });
        cell->setBackgroundView(core::make<ui::View>(gfx::Rect {}));
        content.addSubview(button);
    } else if (marketing) {
        cell->setBackgroundColor(gfx::Color::whiteColor());
        // These rules go on the cell and not on its content view, which becomes narrower beside an
        // accessory view, so they also run past the switch.
        auto own = cell->bounds();
        cell->addSubview(core::make<HVQLoginCellRuleView>(gfx::Rect { 0, own.height() - h, own.width(), h }));
        cell->addSubview(core::make<HVQLoginCellRuleView>(gfx::Rect { 0, 0, own.width(), h }));
        cell->textLabel()->setText(localized("Email Updates"));
        cell->textLabel()->setFont(helveticaNeueMediumFontOfSize(15));
        cell->textLabel()->setTextColor(gfx::Color::white(0.35));
        cell->setAccessoryView(m_marketingSwitch);
        // The cast holds because the marketing case above made a cell of exactly this type.
        std::static_pointer_cast<HVQLoginTableViewCell>(cell)->setHorizontalMargin(16);
    } else if (indexPath.section == 5) {
        auto weak = weakSelf();
        auto button = buttonWithText(localized("Terms of Service & Privacy Policy"), [weak] {
            if (auto self = weak.lock())
                self->showLegalSheet();
        });
        button->setFrame({ 0, 0, bounds.width(), bounds.height() });
        cell->setBackgroundView(core::make<ui::View>(gfx::Rect {}));
        content.addSubview(button);
    }
    return cell;
}

std::optional<double> HVQLoginViewController::heightForHeaderInSection(ui::TableView&, long section)
{
    return section == 0 ? 10 : 1;
}

std::shared_ptr<ui::View> HVQLoginViewController::viewForHeaderInSection(ui::TableView&, long)
{
    return core::make<ui::View>(gfx::Rect {});
}

std::optional<double> HVQLoginViewController::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    if (indexPath.section == 0) {
        // Measures with the same text and styling the instruction cell shows, so a change to
        // either must be made in both places. A measured height of 35.2 is rounded up to 36 and
        // gives a row of 56.
        ui::Label measure;
        setAttributedTextForLoginWithString(measure,
            localized("To save articles and take advantage of other\n features, log in or create a free account."));
        return std::ceil(measure.sizeThatFits({ table.bounds().width() - 30, 10000 }).height) + 20;
    }
    if (indexPath.section == 4 && m_mode == HVQAuthModeLogin)
        return 34;
    return table.rowHeight();
}

// Only the e-mail updates row has a footer, so the height is 0 elsewhere and in log-in mode. On a
// tablet table 540 wide the text gets 508 points; if it measures 28.6 high, the footer is 10 + 29
// + 10 = 49.
std::optional<double> HVQLoginViewController::heightForFooterInSection(ui::TableView& table, long section)
{
    if (section != 4 || m_mode != HVQAuthModeCreateAccount)
        return 0;
    auto insets = footerViewTextInsets();
    double width = static_cast<ui::View&>(table).frame().width() - insets.left - insets.right;
    text::AttributedString string(emailUpdatesExplanationLabelText(),
        text::Attributes { { std::string(text::attr::Font), text::Font::systemFont(12) } });
    auto rect = text::StringDrawing::boundingRect(
        string, { std::max(0.0, width), 500 }, text::StringDrawing::UsesLineFragmentOrigin);
    return insets.top + std::ceil(rect.height()) + insets.bottom;
}

std::shared_ptr<ui::View> HVQLoginViewController::viewForFooterInSection(ui::TableView& table, long section)
{
    // The same condition as in heightForFooterInSection, so a view is made exactly where the
    // height is worked out from the text.
    if (section != 4 || m_mode != HVQAuthModeCreateAccount)
        return nullptr;
    auto insets = footerViewTextInsets();
    // That method returns a value on each of its paths, so it can be dereferenced without a test.
    double height = *heightForFooterInSection(table, section);
    auto footer = core::make<ui::View>(gfx::Rect { 0, 0, static_cast<ui::View&>(table).frame().width(), height });
    footer->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // One inset serves both sides and one serves top and bottom, which relies on
    // footerViewTextInsets giving equal values for opposite edges.
    auto label = core::make<ui::Label>(footer->bounds().inset(insets.right, insets.top));
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    label->setText(emailUpdatesExplanationLabelText());
    label->setBackgroundColor(table.backgroundColor());
    label->setTextColor(gfx::Color::white(0.5));
    // Zero lifts the line limit; with a limit the text could be cut short of the height measured
    // for it.
    label->setNumberOfLines(0);
    label->setTextAlignment(text::TextAlignment::Center);
    label->setLineBreakMode(text::LineBreakMode::WordWrapping);
    // Must stay the font used in heightForFooterInSection, or the label no longer fits its footer.
    label->setFont(text::Font::systemFont(12));
    footer->addSubview(label);
    return footer;
}
