/*
 * Shows the prompt, reads the address back when Submit is tapped and passes it to the reset
 * request, whose outcome decides between silence, an alert and a HUD. The presenter is held weakly
 * all the way, while the Submit action keeps the auth object alive.
 */
#include "accounts/HVQForgotPassword.h"

#include "accounts/HVQAuth.h"
#include "accounts/HVQAuthError.h"
#include "analytics/HVQAnalytics.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQHUD.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Device.h"

namespace {

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

void showInvalidEmailAlert()
{
    auto alert = HVQAlertView::alertWithTitle(
        localized("Invalid Email Address"), localized("Please try again."), localized("OK"));
    // Shown from the main queue because this is also called from the reset completion. The closure
    // keeps the alert alive until then.
    core::OperationQueue::mainQueue()->addOperation([alert] { alert->show(); });
}

void submitForgotPassword(std::weak_ptr<ui::ViewController> const& presenter, std::string const& username,
    std::shared_ptr<HVQAuth> const& auth)
{
    // An empty address is turned down here and no request is made.
    if (username.empty()) {
        showInvalidEmailAlert();
        return;
    }
    auth->resetPasswordForUsername(username, ui::Device::current().identifierForVendor(),
        [presenter](bool success, std::optional<core::Error> error) {
            // Success shows nothing, just like an answer that finds the presenter gone.
            if (success || !presenter.lock())
                return;
            // A failure that comes without an error object falls through to the HUD.
            if (error && error->code() == HVQAuthErrorCodeResetPasswordUnknownEmail)
                showInvalidEmailAlert();
            else
                HVQHUD::showWithMessage(localized("Failed to Send Forgot Password Email"), 0);
        });
}

}

void presentForgotPasswordPrompt(
    std::shared_ptr<ui::ViewController> const& presenter, std::string const& username, std::shared_ptr<HVQAuth> auth)
{
    HVQAnalytics::logEvent("Account Forgot Password Button Was Tapped");
    auto alert = core::make<ui::AlertController>(localized("Forgot Password"),
        localized("Enter your email address and we’ll send instructions to reset your password."),
        ui::AlertControllerStyle::Alert);
    alert->addTextField([username](ui::AlertTextField& field) {
        field.text = username;
        field.placeholder = localized("Email Address");
    });
    alert->addAction(std::make_shared<ui::AlertAction>(localized("Cancel"), ui::AlertActionStyle::Cancel));
    std::weak_ptr<ui::ViewController> weakPresenter = presenter;
    // The alert owns its actions, so a strong capture of it in the Submit closure would form a
    // cycle and keep it alive.
    std::weak_ptr<ui::AlertController> weakAlert = alert;
    alert->addAction(std::make_shared<ui::AlertAction>(localized("Submit"), ui::AlertActionStyle::Default,
        [weakPresenter, weakAlert, auth = std::move(auth)](ui::AlertAction&) {
            auto prompt = weakAlert.lock();
            if (!weakPresenter.lock() || !prompt)
                return;
            // The text is taken at the moment of the tap, so it includes whatever the user changed
            // in the prefilled address.
            auto fields = prompt->textFields();
            if (fields.empty() || !fields.front())
                return;
            submitForgotPassword(weakPresenter, fields.front()->text, auth);
        }));
    presenter->presentViewController(alert, true);
}
