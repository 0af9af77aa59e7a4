/*
 * Declares the page that offers social log-in next to the e-mail form: its text and mode, its
 * views, and the two helpers for accounts and support mail. The container is held through a weak
 * reference, so the page can reach it without keeping it alive. The views are shared pointers that
 * start out null and are handed out as raw pointers, so callers only borrow them. The log-in
 * methods take the provider as a number instead of having one method per provider.
 */
#pragma once

#include "accounts/HVQAuthChildViewControllerProtocol.h"
#include "accounts/HVQUser.h"

#include "platform/core/Error.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class HVQAuth;
class HVQBlockBasedActivityButton;
class HVQSupportEmailController;
namespace ui {
class AlertController;
class Button;
class Label;
class ScrollView;
}

// The first page of the log-in pager: log in or sign up with Facebook or
// Google, or turn to the e-mail form; when signing up, the agreement and
// the way to the legal pages.
class HVQSocialAuthViewController : public ui::ViewController, public HVQAuthChildViewControllerProtocol {
public:
    HVQSocialAuthViewController();
    std::string className() const override { return "HVQSocialAuthViewController"; }

    std::optional<std::string> const& instructionText() const override { return m_instructionText; }
    void setInstructionText(std::optional<std::string> text) override;
    HVQAuthMode mode() const override { return m_mode; }
    void setMode(HVQAuthMode mode) override;
    // The weak reference is locked on each call, so the result is null when no delegate was set or
    // when it has since been destroyed. Test it before use, and don't store it, since the returned
    // pointer keeps the container alive.
    std::shared_ptr<HVQAuthChildViewControllerContainingDelegate> containingDelegate() const override
    {
        return m_containingDelegate.lock();
    }
    void setContainingDelegate(std::weak_ptr<HVQAuthChildViewControllerContainingDelegate> delegate) override
    {
        m_containingDelegate = std::move(delegate);
    }

    // A borrowed pointer, null until the view exists; the caller must not delete it or use it
    // after this controller is gone. The same holds for the view getters that follow.
    ui::ScrollView* scrollView() const { return m_scrollView.get(); }
    ui::Label* instructionLabel() const { return m_instructionLabel.get(); }
    HVQBlockBasedActivityButton* facebookButton() const { return m_facebookButton.get(); }
    HVQBlockBasedActivityButton* googleButton() const { return m_googleButton.get(); }
    ui::Button* switchToNativeAuthButton() const { return m_switchButton.get(); }
    ui::Button* termsOfServiceButton() const { return m_termsButton.get(); }
    ui::Label* agreementLabel() const { return m_agreementLabel.get(); }
    std::shared_ptr<HVQAuth> const& authController();
    std::shared_ptr<HVQSupportEmailController> const& supportEmailController();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void setupSocialButtons();
    void updateUIForCurrentMode();
    void updateInstructionLabelText();
    void switchToNativeAuthContext();
    void showTermsOfServiceAndPrivacyPolicySheet();
    void showTermsOfServiceAndPrivacyPolicyAlertController();

    void loginToSocialProvider(std::int64_t provider);
    void handleLoginCompletionFromSocialProvider(
        std::int64_t provider, HVQUserPtr const& user, std::optional<core::Error> const& error);
    void showLinkSocialAccountAlertControllerWithSocialProvider(std::int64_t provider,
        std::function<void(std::string const&, std::string const&)> callback, std::optional<std::string> const& email);
    std::shared_ptr<ui::AlertController> loginFailedAlertControllerForError(
        std::optional<core::Error> const& error, std::int64_t provider);
    // An empty result is a valid answer: the additionalDiagnosticInfo parameter of the support
    // mail has the same type and adds nothing to the body for it.
    static std::optional<std::string> additionalDiagnosticInfoForError(std::optional<core::Error> const& error);
    void logUserLoginEventWithSocialProvider(std::int64_t provider);
    void hideActivityIndicators();
    static std::string providerName(std::int64_t provider);

private:
    void setModalInteractionEnabled(bool enabled);
    std::weak_ptr<HVQSocialAuthViewController> weakSelf();

    std::optional<std::string> m_instructionText;
    // Gives mode() a defined answer before setMode is first called.
    HVQAuthMode m_mode = HVQAuthModeLogin;
    // Weak, because a container that owns this page would otherwise form a cycle with it, and
    // neither would be freed.
    std::weak_ptr<HVQAuthChildViewControllerContainingDelegate> m_containingDelegate;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::Label> m_instructionLabel;
    std::shared_ptr<HVQBlockBasedActivityButton> m_facebookButton;
    std::shared_ptr<HVQBlockBasedActivityButton> m_googleButton;
    std::shared_ptr<ui::Button> m_switchButton;
    std::shared_ptr<ui::Button> m_termsButton;
    std::shared_ptr<ui::Label> m_agreementLabel;
    std::shared_ptr<HVQAuth> m_authController;
    std::shared_ptr<HVQSupportEmailController> m_supportEmailController;
};
