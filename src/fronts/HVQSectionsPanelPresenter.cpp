/*
 * Toggling and opening go first to the application's delegate if it implements the presenter
 * interface; closing and measuring the bar read the side panel directly. The panel is looked up
 * afresh on each call and never stored, so a replaced root controller is picked up by the next
 * one.
 */
#include "fronts/HVQSectionsPanelPresenter.h"

#include "fronts/HVQiPadSectionListViewController.h"

#include "foundation/ObjectAdditions.h"

#include "platform/sdk/SidePanelController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>

namespace {

sdk::SidePanelController* sidePanel()
{
    auto* window = ui::Window::keyWindow();
    if (!window)
        return nullptr;
    return dynamic_cast<sdk::SidePanelController*>(window->rootViewController().get());
}

std::shared_ptr<HVQSectionsPanelPresenter> panelPresenter()
{
    return std::dynamic_pointer_cast<HVQSectionsPanelPresenter>(ui::Application::shared().delegate());
}

}

double HVQSectionsPanelPresenter::navigationBarHeight()
{
    auto* panel = sidePanel();
    if (!panel)
        return 0;
    auto* navigation = dynamic_cast<ui::NavigationController*>(panel->leftPanel().get());
    return navigation ? navigation->navigationBar().frame().height() : 0;
}

void HVQSectionsPanelPresenter::closeIfOpen()
{
    // A toggle would open a hidden panel, so the state is checked first.
    if (auto* panel = sidePanel(); panel && panel->state() == sdk::SidePanelState::LeftVisible)
        panel->toggleLeftPanel();
}

void HVQSectionsPanelPresenter::toggle()
{
    if (auto presenter = panelPresenter()) {
        presenter->toggleSectionsPanel();
        return;
    }
    if (auto* panel = sidePanel())
        panel->toggleLeftPanel();
}

void HVQSectionsPanelPresenter::open(bool edit)
{
    if (auto presenter = panelPresenter()) {
        presenter->openSectionsPanel(edit);
        return;
    }
    auto* panel = sidePanel();
    if (!panel)
        return;
    // Toggling while the left panel is already visible would hide it, so that case is left alone.
    if (panel->state() != sdk::SidePanelState::LeftVisible)
        panel->toggleLeftPanel();
    if (!edit)
        return;
    auto* navigation = dynamic_cast<ui::NavigationController*>(panel->leftPanel().get());
    auto root = navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().front() : nullptr;
    // Held weakly because the delayed block outlives this call: if the list is gone by then, or
    // the root was of another type or absent, the lock yields null and no tap is shown.
    std::weak_ptr<HVQiPadSectionListViewController> list
        = std::dynamic_pointer_cast<HVQiPadSectionListViewController>(root);
    dispatchAfter(1.0, [list] {
        if (auto shown = list.lock())
            shown->fakeTapEditButton();
    });
}
