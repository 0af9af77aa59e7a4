#include "accounts/HVQRegistrationManager.h"

#include "accounts/HVQAuth.h"
#include "accounts/HVQLoginViewController.h"
#include "accounts/HVQiPadLegalWebViewController.h"
#include "config/HVQConfiguration.h"
#include "config/HVQRouter.h"
#include "foundation/HVQAlertView.h"
#include "foundation/ViewControllerAdditions.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <mutex>

std::shared_ptr<HVQRegistrationManager> HVQRegistrationManager::sharedManager()
{
    static std::once_flag once;
    static std::shared_ptr<HVQRegistrationManager> shared;
    std::call_once(once, [] { shared = std::make_shared<HVQiPadRegistrationManager>(); });
    return shared;
}

void HVQRegistrationManager::presentLogin() { presentLoginWithDismissCompletion({}); }

void HVQRegistrationManager::presentLoginWithDismissCompletion(DismissCompletion completion)
{
    if (HVQConfiguration::isAppleDemoConfiguration()) {
        HVQAlertView::alertAppleDemoWithOKButton()->show();
        return;
    }
    auto login = HVQLoginViewController::modalLoginViewControllerForType(0, HVQAuthModeLogin, std::move(completion));
    if (auto presenter = viewControllerForPresentingModalViewController())
        presenter->presentViewController(login, true);
}

void HVQRegistrationManager::presentTermsOfServiceFromViewController(ui::ViewController*) { }

void HVQRegistrationManager::presentPrivacyPolicyFromViewController(ui::ViewController*) { }

std::shared_ptr<ui::ViewController> HVQRegistrationManager::viewControllerForPresentingModalViewController() const
{
    return ::viewControllerForPresentingModalViewController();
}

std::shared_ptr<ui::ViewController> HVQRegistrationManager::rootViewController() const
{
    auto* window = ui::Window::keyWindow();
    return window ? window->rootViewController() : nullptr;
}

std::shared_ptr<HVQAuth> const& HVQRegistrationManager::authController()
{
    if (!m_authController)
        m_authController = HVQAuth::authController();
    return m_authController;
}

void HVQiPadRegistrationManager::presentWebViewWithURL(std::string const& url)
{
    presentWebViewWithURL(url, viewControllerForPresentingModalViewController().get());
}

void HVQiPadRegistrationManager::presentWebViewWithURL(std::string const& url, ui::ViewController* fromViewController)
{
    presentViewController(
        HVQiPadLegalWebViewController::modalWebViewNavigationControllerWithURL(url), fromViewController);
}

void HVQiPadRegistrationManager::presentViewController(
    std::shared_ptr<ui::ViewController> const& controller, ui::ViewController* from)
{
    if (controller && from)
        from->presentViewController(controller, true);
}

void HVQiPadRegistrationManager::presentTermsOfServiceFromViewController(ui::ViewController* viewController)
{
    auto url = HVQRouter::termsOfServiceURL();
    presentWebViewWithURL(url ? url->absoluteString() : std::string(), viewController);
}

void HVQiPadRegistrationManager::presentPrivacyPolicyFromViewController(ui::ViewController* viewController)
{
    auto url = HVQRouter::privacyPolicyURL();
    presentWebViewWithURL(url ? url->absoluteString() : std::string(), viewController);
}
