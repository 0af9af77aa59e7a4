#include "accounts/HVQLoginViewController.h"

#include "foundation/DeviceAdditions.h"

#include "platform/core/Make.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<ui::NavigationController> HVQLoginViewController::modalLoginViewControllerForType(
    long, HVQAuthMode initialMode, HVQAuthViewController::DismissCompletionHandler dismissBlock)
{
    auto pager = core::make<HVQAuthViewController>(HVQAuthPageSocial, initialMode);
    pager->setDismissCompletionHandler(std::move(dismissBlock));
    auto navigation = core::make<ui::NavigationController>(pager);
    navigation->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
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
