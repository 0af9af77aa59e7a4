#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

class HVQBreakingNewsAlert;

namespace ui {
class Label;
class NavigationController;
}

// The bell's list: the breaking-news alerts that are still current, newest
// last as the alert store keeps them, refreshed when an alert's article is.
class HVQNotificationsTableViewController : public ui::TableViewController {
public:
    HVQNotificationsTableViewController();
    ~HVQNotificationsTableViewController() override;
    std::string className() const override { return "HVQNotificationsTableViewController"; }

    // The list inside a navigation controller, ready for a popover.
    static std::shared_ptr<ui::NavigationController> presentableNavigationControllerForNotifications();

    std::vector<std::shared_ptr<HVQBreakingNewsAlert>> const& alerts() const { return m_alerts; }
    std::shared_ptr<ui::Label> const& emptyLabel() const { return m_emptyLabel; }
    void reloadAlerts();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }

private:
    std::vector<std::shared_ptr<HVQBreakingNewsAlert>> m_alerts;
    std::shared_ptr<ui::Label> m_emptyLabel;
    core::ObserverToken m_observer;
};
