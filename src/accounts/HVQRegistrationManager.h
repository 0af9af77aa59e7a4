#pragma once

#include <functional>
#include <memory>
#include <string>

class HVQAuth;
namespace ui {
class ViewController;
}

// The one presenter of the log-in screen and the legal pages, over
// whatever screen is in front.
class HVQRegistrationManager {
public:
    using DismissCompletion = std::function<void(long status)>;

    virtual ~HVQRegistrationManager() = default;
    // Always the tablet presenter.
    static std::shared_ptr<HVQRegistrationManager> sharedManager();

    void presentLogin();
    void presentLoginWithDismissCompletion(DismissCompletion completion);
    virtual void presentTermsOfServiceFromViewController(ui::ViewController* viewController);
    virtual void presentPrivacyPolicyFromViewController(ui::ViewController* viewController);
    std::shared_ptr<ui::ViewController> viewControllerForPresentingModalViewController() const;
    std::shared_ptr<ui::ViewController> rootViewController() const;
    std::shared_ptr<HVQAuth> const& authController();

private:
    std::shared_ptr<HVQAuth> m_authController;
};

class HVQiPadRegistrationManager : public HVQRegistrationManager {
public:
    static std::shared_ptr<HVQRegistrationManager> sharedManager() { return HVQRegistrationManager::sharedManager(); }

    void presentWebViewWithURL(std::string const& url);
    void presentWebViewWithURL(std::string const& url, ui::ViewController* fromViewController);
    void presentViewController(std::shared_ptr<ui::ViewController> const& controller, ui::ViewController* from);
    void presentTermsOfServiceFromViewController(ui::ViewController* viewController) override;
    void presentPrivacyPolicyFromViewController(ui::ViewController* viewController) override;
};
