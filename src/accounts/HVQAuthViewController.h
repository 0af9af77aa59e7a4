#pragma once

#include "accounts/HVQAuthChildViewControllerProtocol.h"

#include "platform/ui/PageViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class HVQAuth;
class HVQNativeAuthViewController;
class HVQSocialAuthViewController;
namespace ui {
class BarButtonItem;
}

// The modal log-in screen of the tablet: a pager of the social page and the
// e-mail form under a bar with a close button and a title, over a toolbar
// whose one button switches between logging in and creating an account.
// The pager owns the mode and hands it to both pages.
class HVQAuthViewController : public ui::PageViewController,
                              public ui::PageViewControllerDataSource,
                              public HVQAuthChildViewControllerContainingDelegate {
public:
    using DismissCompletionHandler = std::function<void(HVQAuthDismissStatus status)>;

    HVQAuthViewController(HVQAuthPage initialPage, HVQAuthMode initialMode);
    // The page view controller's own initializer: the social page in
    // create-account mode, whatever it is given.
    HVQAuthViewController(ui::PageViewControllerTransitionStyle, ui::PageViewControllerNavigationOrientation);
    std::string className() const override { return "HVQAuthViewController"; }

    HVQAuthPage initialPage() const { return m_initialPage; }
    HVQAuthMode mode() const { return m_mode; }
    void setMode(HVQAuthMode mode);
    void toggleMode();
    std::shared_ptr<HVQSocialAuthViewController> const& socialAuthViewController() const { return m_social; }
    std::shared_ptr<HVQNativeAuthViewController> const& nativeAuthViewController() const { return m_native; }
    std::shared_ptr<HVQAuth> const& authController() const { return m_authController; }
    std::shared_ptr<ui::BarButtonItem> const& footerButton() const { return m_footerButton; }
    void setDismissCompletionHandler(DismissCompletionHandler handler) { m_dismissCompletion = std::move(handler); }
    std::optional<std::string> const& didAppearHUDMessageText() const { return m_hudMessage; }
    void setDidAppearHUDMessageText(std::optional<std::string> text) { m_hudMessage = std::move(text); }

    void dismissButtonTapped();
    void dismissWithCompletionStatus(HVQAuthDismissStatus status);
    std::shared_ptr<ui::ViewController> viewControllerForInitialPage() const;
    void updateUIForCurrentMode();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // What the navigation bar and the toolbar cover of a page.
    static gfx::EdgeInsets barInsetsForPage(ui::ViewController const& page);

    void changeContextFromAuthChildViewController(HVQAuthChildViewControllerProtocol& page) override;
    void authChildViewControllerDismissWithStatus(
        HVQAuthChildViewControllerProtocol& page, HVQAuthDismissStatus status) override;

    std::shared_ptr<ui::ViewController> viewControllerBeforeViewController(
        ui::PageViewController&, ui::ViewController& controller) override;
    std::shared_ptr<ui::ViewController> viewControllerAfterViewController(
        ui::PageViewController&, ui::ViewController& controller) override;

private:
    std::shared_ptr<ui::ViewController> otherPage() const;

    HVQAuthPage m_initialPage;
    HVQAuthMode m_mode;
    std::shared_ptr<HVQSocialAuthViewController> m_social;
    std::shared_ptr<HVQNativeAuthViewController> m_native;
    std::shared_ptr<HVQAuth> m_authController;
    std::shared_ptr<ui::BarButtonItem> m_footerButton;
    DismissCompletionHandler m_dismissCompletion;
    std::optional<std::string> m_hudMessage;
};
