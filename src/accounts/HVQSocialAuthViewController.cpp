/*
 * Runs the sign-in page that offers Facebook and Google, for both logging in and creating an
 * account. A tap starts the button's spinner, blocks touches and hands the provider to the shared
 * auth controller, which answers through a link-account prompt or a final completion. The
 * completion restores the page, then either tells the containing delegate of success or shows an
 * alert that may offer a support mail. Mode and instruction text can be set before the view
 * exists; they are stored and applied once it loads. Stored handlers hold the page weakly, so a
 * late reply does not keep it alive.
 */
#include "accounts/HVQSocialAuthViewController.h"

#include "accounts/HVQAccountEvents.h"
#include "accounts/HVQAuth.h"
#include "accounts/HVQAuthError.h"
#include "accounts/HVQAuthViewController.h"
#include "accounts/HVQNativeAuthTextField.h"
#include "accounts/HVQRegistrationManager.h"
#include "accounts/HVQSupportEmailController.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQBlockBasedActivityButton.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Bundle.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Make.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ScrollView.h"

#include <fmt/format.h>

namespace {

// The English text is itself the lookup key, so editing a literal in this file also changes which
// translation is found.
std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

// Replaces each %@ or %u with the next value, strictly from left to right: "Link your %@ account"
// with {"Google"} gives "Link your Google account". A placeholder without a value becomes empty
// and surplus values are ignored. Positional forms such as %1$@ are copied through unchanged, so
// translations must keep the order of the values.
std::string fill(std::string const& format, std::vector<std::string> const& values)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // The length check comes first, so a % at the very end is copied as ordinary text.
        // Inserted values go straight to the output and are not scanned, so a %@ inside an error
        // description stays as it is.
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == '@' || format[i + 1] == 'u')) {
            out += next < values.size() ? values[next] : std::string();
            ++next;
            ++i;
        } else {
            out.push_back(format[i]);
        }
    }
    return out;
}

constexpr double contentWidth = 320;

}

HVQSocialAuthViewController::HVQSocialAuthViewController() = default;

std::weak_ptr<HVQSocialAuthViewController> HVQSocialAuthViewController::weakSelf()
{
    // Works only while a shared_ptr already owns the page, so it cannot be called from the
    // constructor.
    return std::static_pointer_cast<HVQSocialAuthViewController>(shared_from_this());
}

std::string HVQSocialAuthViewController::providerName(std::int64_t provider)
{
    // Any value other than Facebook's is shown as Google, so a further provider needs its own
    // branch here.
    return provider == HVQSocialProviderTypeFacebook ? "Facebook" : "Google";
}

void HVQSocialAuthViewController::setInstructionText(std::optional<std::string> text)
{
    m_instructionText = std::move(text);
    // Before the view loads the label is still null, so only the text is stored; viewDidLoad()
    // applies it later.
    if (isViewLoaded())
        updateInstructionLabelText();
}

void HVQSocialAuthViewController::setMode(HVQAuthMode mode)
{
    m_mode = mode;
    // The same deferral as for the instruction text: a mode set early takes effect in
    // viewDidLoad().
    if (isViewLoaded())
        updateUIForCurrentMode();
}

std::shared_ptr<HVQAuth> const& HVQSocialAuthViewController::authController()
{
    // Fetched on first use and then kept. The returned reference points at the member, so it is
    // valid only as long as this page lives.
    if (!m_authController)
        m_authController = HVQAuth::authController();
    return m_authController;
}

std::shared_ptr<HVQSupportEmailController> const& HVQSocialAuthViewController::supportEmailController()
{
    // Kept in a member so that it is still alive after the alert action that uses it has returned.
    if (!m_supportEmailController)
        m_supportEmailController = std::make_shared<HVQSupportEmailController>();
    return m_supportEmailController;
}

// The page's interface: the instruction, the two provider buttons, the
// switch to the e-mail form, and the agreement with its legal button,
// one column in a scroll view.
void HVQSocialAuthViewController::loadView()
{
    auto view = core::make<ui::View>(gfx::Rect { 0, 0, 540, 576 });
    view->setBackgroundColor(hvqcolor::gray246Color());
    m_scrollView = core::make<ui::ScrollView>(view->bounds());
    m_scrollView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view->addSubview(m_scrollView);
    m_instructionLabel = core::make<ui::Label>(gfx::Rect {});
    m_facebookButton = core::make<HVQBlockBasedActivityButton>(gfx::Rect { 0, 0, 244, 42 }, 4);
    m_googleButton = core::make<HVQBlockBasedActivityButton>(gfx::Rect { 0, 0, 244, 42 }, 5);
    for (auto const& button : { m_facebookButton, m_googleButton })
        button->titleLabel()->setFont(brasselMediumFontOfSize(17));
    // The page owns these buttons and the buttons own their handlers, so a strong capture here
    // would form a cycle and the page would never be freed.
    auto weak = weakSelf();
    m_switchButton = core::make<ui::Button>(gfx::Rect {});
    m_switchButton->titleLabel()->setFont(brasselMediumFontOfSize(17));
    m_switchButton->setTitleColor(hvqcolor::applicationTintColor(), ui::ControlStateNormal);
    m_switchButton->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto self = weak.lock())
                self->switchToNativeAuthContext();
        },
        ui::ControlEventTouchUpInside);
    m_agreementLabel = core::make<ui::Label>(gfx::Rect {});
    // Zero lifts the limit on lines, letting the agreement wrap to whatever height
    // viewDidLayoutSubviews() measures.
    m_agreementLabel->setNumberOfLines(0);
    m_agreementLabel->setFont(brasselMediumFontOfSize(13));
    m_agreementLabel->setTextColor(hvqcolor::gray102Color());
    m_agreementLabel->setTextAlignment(text::TextAlignment::Center);
    m_termsButton = core::make<ui::Button>(gfx::Rect {});
    m_termsButton->setTitle(localized("Terms of Service & Privacy Policy"), ui::ControlStateNormal);
    m_termsButton->titleLabel()->setFont(brasselMediumFontOfSize(13));
    m_termsButton->setTitleColor(hvqcolor::applicationTintColor(), ui::ControlStateNormal);
    m_termsButton->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto self = weak.lock())
                self->showTermsOfServiceAndPrivacyPolicySheet();
        },
        ui::ControlEventTouchUpInside);
    // The element type is spelled out because the list mixes labels and two button classes, which
    // have to be converted to a common View pointer.
    for (std::shared_ptr<ui::View> subview : std::vector<std::shared_ptr<ui::View>> {
             m_instructionLabel, m_facebookButton, m_googleButton, m_switchButton, m_agreementLabel, m_termsButton })
        m_scrollView->addSubview(subview);
    // Installed last, so that code which finds the view loaded can use the labels and buttons
    // without null checks.
    setView(view);
}

void HVQSocialAuthViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // The order of these calls is free, but all of them need the controls from loadView(). The
    // last two also catch up on a mode or text that was set before the view existed.
    setupSocialButtons();
    updateUIForCurrentMode();
    updateInstructionLabelText();
}

void HVQSocialAuthViewController::viewDidLayoutSubviews()
{
    auto bounds = view()->bounds();
    // Leaves at least 20 points on either side and caps the column at contentWidth. A 540-point
    // page gives width 320 and x 110; a 320-point page gives width 280 and x 20.
    double width = std::min(contentWidth, bounds.width() - 40);
    double x = (bounds.width() - width) / 2;
    auto insets = HVQAuthViewController::barInsetsForPage(*this);
    // Only the bottom bar goes into the scroll inset. The top bar is already part of the starting
    // y below, so adding it here as well would shift the column down twice.
    m_scrollView->setContentInset({ 0, 0, insets.bottom, 0 });
    double y = insets.top + 32;
    // The height of 10000 stands for no practical limit, so the label reports the full height of
    // its wrapped text at this width.
    auto instructionHeight = m_instructionLabel->sizeThatFits({ width, 10000 }).height;
    m_instructionLabel->setFrame({ x, y, width, instructionHeight });
    y += instructionHeight + 28;
    // 122 is half of the fixed 244-point button width, which centres the button whatever the
    // column width is.
    m_facebookButton->setFrame({ bounds.width() / 2 - 122, y, 244, 42 });
    y += 42 + 16;
    m_googleButton->setFrame({ bounds.width() / 2 - 122, y, 244, 42 });
    y += 42 + 24;
    m_switchButton->setFrame({ x, y, width, 30 });
    y += 30 + 24;
    auto agreementHeight = m_agreementLabel->sizeThatFits({ width, 10000 }).height;
    m_agreementLabel->setFrame({ x, y, width, agreementHeight });
    y += agreementHeight + 8;
    m_termsButton->setFrame({ x, y, width, 24 });
    // The final 20 is bottom padding. Together the fixed parts add up to 290 points, plus the top
    // inset and the two measured label heights. Hidden controls are not skipped, so login mode
    // still reserves the row of the terms button.
    y += 24 + 20;
    m_scrollView->setContentSize({ bounds.width(), y });
}

void HVQSocialAuthViewController::setupSocialButtons()
{
    auto weak = weakSelf();
    struct Entry {
        std::shared_ptr<HVQBlockBasedActivityButton> button;
        int colorType;
        std::int64_t provider;
    };
    for (auto const& entry : { Entry { m_facebookButton, 4, HVQSocialProviderTypeFacebook },
             Entry { m_googleButton, 5, HVQSocialProviderTypeGoogle } }) {
        entry.button->setColorType(entry.colorType);
        entry.button->layer().setCornerRadius(4);
        // The button stores this action, so holding the button strongly inside it would keep the
        // button alive for good.
        std::weak_ptr<HVQBlockBasedActivityButton> weakButton = entry.button;
        // Copied to a local because the entries are temporaries that end with the loop, while the
        // action runs much later.
        auto provider = entry.provider;
        entry.button->addAction([weak, weakButton, provider] {
            auto self = weak.lock();
            if (!self)
                return;
            // The spinner starts before the login call, so every path out of
            // loginToSocialProvider() has to end in hideActivityIndicators(), including the early
            // offline return.
            if (auto button = weakButton.lock())
                button->displayActivityIndicator();
            self->loginToSocialProvider(provider);
        });
    }
}

void HVQSocialAuthViewController::updateUIForCurrentMode()
{
    // A mode that matches neither branch leaves titles and visibility as they were.
    if (m_mode == HVQAuthModeLogin) {
        m_facebookButton->setTitle(localized("Log in with Facebook"), ui::ControlStateNormal);
        m_googleButton->setTitle(localized("Log in with Google"), ui::ControlStateNormal);
        m_switchButton->setTitle(localized("Log in using email instead"), ui::ControlStateNormal);
        m_agreementLabel->setHidden(true);
        m_termsButton->setHidden(true);
    } else if (m_mode == HVQAuthModeCreateAccount) {
        m_facebookButton->setTitle(localized("Sign up with Facebook"), ui::ControlStateNormal);
        m_googleButton->setTitle(localized("Sign up with Google"), ui::ControlStateNormal);
        m_switchButton->setTitle(localized("Create account using email instead"), ui::ControlStateNormal);
        m_agreementLabel->setHidden(false);
        m_agreementLabel->setText(localized("By signing up, you agree to receive updates and special offers from The "
                                            "Hovaquin’s products and services. You may unsubscribe at any time."));
        m_termsButton->setHidden(false);
    }
    // Changing the agreement text changes its measured height, so the frames below it and the
    // content size must be worked out again.
    view()->setNeedsLayout();
}

void HVQSocialAuthViewController::updateInstructionLabelText()
{
    // The text may be absent, and the optional is passed on as it is. The layout request follows
    // because every control below the label is placed from its height.
    setAttributedTextForLoginWithString(*m_instructionLabel, m_instructionText);
    view()->setNeedsLayout();
}

void HVQSocialAuthViewController::switchToNativeAuthContext()
{
    // Without a containing delegate the tap does nothing.
    if (auto delegate = containingDelegate())
        delegate->changeContextFromAuthChildViewController(*this);
}

void HVQSocialAuthViewController::showTermsOfServiceAndPrivacyPolicySheet()
{
    showTermsOfServiceAndPrivacyPolicyAlertController();
}

void HVQSocialAuthViewController::showTermsOfServiceAndPrivacyPolicyAlertController()
{
    auto sheet = core::make<ui::AlertController>("", "", ui::AlertControllerStyle::ActionSheet);
    auto weak = weakSelf();
    // The sheet owns its actions and they hold this closure, so a strong pointer back to the sheet
    // would be a cycle.
    std::weak_ptr<ui::AlertController> weakSheet = sheet;
    auto after = [weak, weakSheet](bool terms) {
        auto sheet = weakSheet.lock();
        // Kept as a closure so it can run either at once or as the completion of the dismissal. It
        // locks the page again because the page may go away while the sheet animates out.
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
        // A controller can present only one other at a time, so a sheet that is still up must be
        // gone before the document appears. If it has already been dismissed, no completion would
        // come, and the document is presented directly.
        if (sheet && sheet->presentingViewController())
            sheet->dismissViewController(true, present);
        else
            present();
    };
    sheet->addAction(std::make_shared<ui::AlertAction>(
        localized("Terms of Service"), ui::AlertActionStyle::Default, [after](ui::AlertAction&) { after(true); }));
    sheet->addAction(std::make_shared<ui::AlertAction>(
        localized("Privacy Policy"), ui::AlertActionStyle::Default, [after](ui::AlertAction&) { after(false); }));
    // On iPad the sheet appears as a popover, which a tap outside closes, so the explicit Cancel
    // is added only on the phone.
    if (isiPhoneUserInterface())
        sheet->addAction(std::make_shared<ui::AlertAction>(localized("Cancel"), ui::AlertActionStyle::Cancel));
    if (auto* popover = sheet->popoverPresentationController()) {
        popover->setSourceView(m_scrollView);
        if (isiPadUserInterface()) {
            popover->setPermittedArrowDirections(ui::PopoverArrowDirectionDown);
            // The frame is in the scroll view's coordinates, which fits because the scroll view is
            // the source view set above. The downward arrow places the popover above the button.
            popover->setSourceRect(m_termsButton ? m_termsButton->frame() : gfx::Rect {});
        }
    }
    presentViewController(sheet, true);
}

void HVQSocialAuthViewController::setModalInteractionEnabled(bool enabled)
{
    // Picks the outermost container found, so that the navigation bar is blocked along with the
    // page. Each call with false needs a later call with true, or the screen stays dead to
    // touches.
    if (auto* navigation = navigationController())
        navigation->view()->setUserInteractionEnabled(enabled);
    else if (auto* parent = parentViewController())
        parent->view()->setUserInteractionEnabled(enabled);
    else
        view()->setUserInteractionEnabled(enabled);
}

void HVQSocialAuthViewController::loginToSocialProvider(std::int64_t provider)
{
    // Checked before touches are blocked, so this path only has to stop the spinner that the tap
    // started.
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::displayCompletedWithMessage(localized("No Internet Connection"), nullptr);
        hideActivityIndicators();
        return;
    }
    setModalInteractionEnabled(false);
    auto weak = weakSelf();
    // The first callback asks for a password when a matching account exists and carries the means
    // to retry; the second delivers the final user or error.
    authController()->loginToSocialProvider(
        provider, this,
        [weak, provider](HVQAuth::Retry retry, std::optional<std::string> email) {
            if (auto self = weak.lock())
                self->showLinkSocialAccountAlertControllerWithSocialProvider(provider, std::move(retry), email);
        },
        [weak, provider](HVQUserPtr user, std::optional<core::Error> error) {
            // The outcome touches views, so it is moved to the main queue. Only the weak pointer
            // travels with it, and a page closed in the meantime ignores the result.
            core::DispatchQueue::main().async([weak, provider, user, error] {
                if (auto self = weak.lock())
                    self->handleLoginCompletionFromSocialProvider(provider, user, error);
            });
        });
}

void HVQSocialAuthViewController::handleLoginCompletionFromSocialProvider(
    std::int64_t provider, HVQUserPtr const& user, std::optional<core::Error> const& error)
{
    // Both outcomes restore touches and stop the spinners first, so the page is usable again
    // behind a failure alert.
    setModalInteractionEnabled(true);
    hideActivityIndicators();
    // Success needs a user as well as the absence of an error. With neither of them, the page is
    // restored but no alert appears, because the alert builder returns null without an error.
    if (!error && user) {
        logUserLoginEventWithSocialProvider(provider);
        if (auto delegate = containingDelegate())
            delegate->authChildViewControllerDismissWithStatus(*this, HVQAuthDismissStatusSucceeded);
        return;
    }
    // A null alert means there is nothing to tell the user, as after a cancelled provider login.
    if (auto alert = loginFailedAlertControllerForError(error, provider))
        presentViewController(alert, true);
}

void HVQSocialAuthViewController::showLinkSocialAccountAlertControllerWithSocialProvider(std::int64_t provider,
    std::function<void(std::string const&, std::string const&)> callback, std::optional<std::string> const& email)
{
    auto alert = core::make<ui::AlertController>(
        fill(localized("Link your %@ account to your Hovaquin account"), { providerName(provider) }),
        fill(localized("We found a matching Hovaquin account registered to %@. Log in to your Hovaquin account to link "
                       "both accounts. (You will only have to do this once)."),
            { email.value_or("") }),
        ui::AlertControllerStyle::Alert);
    // The password prompt is the alert's only text field, and the Log In action reads it back as
    // the first one.
    alert->addTextField([](ui::AlertTextField& field) {
        field.placeholder = localized("Password");
        field.secureTextEntry = true;
    });
    auto weak = weakSelf();
    // The Log In action needs the alert to read its field, but the alert owns that action, hence
    // the weak pointer.
    std::weak_ptr<ui::AlertController> weakAlert = alert;
    alert->addAction(
        std::make_shared<ui::AlertAction>(localized("Cancel"), ui::AlertActionStyle::Cancel, [weak](ui::AlertAction&) {
            // Cancel drops the retry without calling it, so the page is restored right here
            // instead of waiting for a login result.
            if (auto self = weak.lock()) {
                self->setModalInteractionEnabled(true);
                self->hideActivityIndicators();
            }
        }));
    alert->addAction(std::make_shared<ui::AlertAction>(
        localized("Log In"), ui::AlertActionStyle::Default, [weak, weakAlert, callback, email](ui::AlertAction&) {
            // Touches come back but the spinner stays on, since the login goes on with the
            // password and handleLoginCompletionFromSocialProvider() stops it at the end.
            if (auto self = weak.lock())
                self->setModalInteractionEnabled(true);
            auto prompt = weakAlert.lock();
            // Stays empty if the alert or its field is gone; the retry is still called with that
            // empty password.
            std::string password;
            if (prompt) {
                auto fields = prompt->textFields();
                if (!fields.empty() && fields.front())
                    password = fields.front()->text;
            }
            // Calling an empty std::function throws, hence the check. The call sits outside the
            // page check above, so the retry runs even if the page has been released.
            if (callback)
                callback(email.value_or(""), password);
        }));
    presentViewController(alert, true);
}

std::shared_ptr<ui::AlertController> HVQSocialAuthViewController::loginFailedAlertControllerForError(
    std::optional<core::Error> const& error, std::int64_t provider)
{
    // Backing out of the provider's own login is a choice and not a failure, so it produces no
    // alert.
    if (!error || error->code() == HVQAuthErrorCodeSocialCancelled)
        return nullptr;
    auto title
        = localized(m_mode == HVQAuthModeCreateAccount ? "We couldn’t create your account" : "We couldn’t log you in");
    auto support = HVQSupportEmailController::supportEmailAddress();
    std::string message;
    // Mail is offered by default, so a new error code gets the general message with a support
    // button. The cases that clear the flag tell the user to try again or to pick another log in
    // method.
    bool offerMail = true;
    switch (error->code()) {
    case HVQAuthErrorCodeLoginFailed:
        message = localized("Your email address or password may be incorrect. Please try again.");
        offerMail = false;
        break;
    case HVQAuthErrorCodeSocialEmailMissing:
        message = fill(localized("We could not log you in because your %@ account is not linked to an email address. "
                                 "Please choose another log in method."),
            { providerName(provider) });
        offerMail = false;
        break;
    case HVQAuthErrorCodeSocialPermissionsDenied:
        // The two placeholders are filled by position: the provider name must come first and the
        // support address second.
        message = fill(localized("We could not create a Hovaquin account using %@ because you did not grant required "
                                 "permissions. Please contact %@ for more help."),
            { providerName(provider), support });
        break;
    default:
        message = fill(localized("An error has occurred; please try again. If you continue to see this message, please "
                                 "email %@ for help."),
            { support });
        break;
    }
    auto alert = core::make<ui::AlertController>(title, message, ui::AlertControllerStyle::Alert);
    alert->addAction(std::make_shared<ui::AlertAction>(localized("Cancel"), ui::AlertActionStyle::Cancel));
    if (offerMail) {
        auto weak = weakSelf();
        // Built now, because the error is only a reference that may be gone by the time the button
        // is tapped. The action captures the finished text by value.
        auto diagnostics = additionalDiagnosticInfoForError(error);
        alert->addAction(std::make_shared<ui::AlertAction>(localized("Email Us"), ui::AlertActionStyle::Default,
            [weak, provider, support, diagnostics](ui::AlertAction&) {
                auto self = weak.lock();
                if (!self)
                    return;
                self->supportEmailController()->sendEmailWithTitle(localized("Account Help"),
                    fill(localized("I can’t log in using %@."), { providerName(provider) }), support, true,
                    diagnostics);
            }));
    }
    return alert;
}

std::optional<std::string> HVQSocialAuthViewController::additionalDiagnosticInfoForError(
    std::optional<core::Error> const& error)
{
    if (!error)
        return std::nullopt;
    // Codes are printed as unsigned 32-bit numbers, so a negative one wraps: -1 appears in the
    // mail as 4294967295. The values must stay in the order code, domain, description to match the
    // format.
    auto text = fill(localized("\nError Code: %u\nError Domain: %@\nError Description: %@\n"),
        { std::to_string(static_cast<std::uint32_t>(error->code())), error->domain(), error->localizedDescription() });
    // Goes one level deep: the cause of the underlying error itself is not listed.
    if (auto const* underlying = error->underlyingError())
        text += fill(localized("\nUnderlying Code: %u\nUnderlying Domain: %@\nUnderlying Description: %@\n"),
            { std::to_string(static_cast<std::uint32_t>(underlying->code())), underlying->domain(),
                underlying->localizedDescription() });
    return text;
}

void HVQSocialAuthViewController::logUserLoginEventWithSocialProvider(std::int64_t provider)
{
    // Facebook is logged as method 1 and every other provider as 2. Both event calls share this
    // numbering.
    long method = provider == HVQSocialProviderTypeFacebook ? 1 : 2;
    // Any mode other than login is counted as an account creation.
    if (m_mode == HVQAuthModeLogin)
        logUserLoginEventWithMethod(method);
    else
        logUserCreateAccountEventWithMethod(method);
}

void HVQSocialAuthViewController::hideActivityIndicators()
{
    // The buttons are null until loadView() has run, so this can be called at any point in the
    // page's life.
    if (m_facebookButton)
        m_facebookButton->hideActivityIndicator();
    if (m_googleButton)
        m_googleButton->hideActivityIndicator();
}
