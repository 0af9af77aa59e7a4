#pragma once

#include "alerts/HVQNotificationsViewTableViewCell.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class HVQMediaLoader;
class HVQMessagingTag;
class HVQNewsPellinoSubscriptionManager;

namespace ui {
class NavigationController;
}

inline constexpr std::string_view HVQDeviceRegisteredForNotificationName = "HVQDeviceRegisteredForNotification";

// The notification channels with a switch each: switching one on adds its
// tag to the device's subscription, off removes it. When the system does
// not allow the app's notifications, a button leads to the settings and the
// channels show greyed out and off.
class HVQNotificationsTableViewController : public ui::TableViewController,
                                            public HVQNotificationsViewTableViewCellProtocol {
public:
    // Without a media loader the icons come through the manager's.
    explicit HVQNotificationsTableViewController(std::shared_ptr<HVQNewsPellinoSubscriptionManager> subscriptionManager,
        std::shared_ptr<HVQMediaLoader> mediaLoader = nullptr);
    ~HVQNotificationsTableViewController() override;
    std::string className() const override { return "HVQNotificationsTableViewController"; }

    // The screen on the app's manager inside a navigation controller, ready to present.
    static std::shared_ptr<ui::NavigationController> presentableNavigationControllerForNotifications();

    std::shared_ptr<HVQNewsPellinoSubscriptionManager> const& subscriptionManager() const { return m_manager; }
    // The rows: the manager's channel list, else its built-in channels.
    std::vector<std::shared_ptr<HVQMessagingTag>> const& channelsArray();
    std::shared_ptr<HVQMessagingTag> tagForIndexPath(ui::IndexPath indexPath);
    bool channelShouldShowSubscribedForTag(std::string const& tag) const;
    // `applied` runs once the manager has answered, whether or not the
    // change went through (right away when there is nothing to change).
    void updateSubscriptionByAddingTag(std::string const& tag, std::function<void()> const& applied = {});
    void updateSubscriptionByRemovingTag(std::string const& tag, std::function<void()> const& applied = {});
    void updateDataSource();
    std::shared_ptr<HVQMediaLoader> const& mediaLoader() const { return m_mediaLoader; }
    // The channel's icon from the disk when it is there; else the
    // "homepage" placeholder until its download brings it.
    void setupImageForCell(HVQNotificationsViewTableViewCell& cell, ui::IndexPath indexPath);
    // Where the settings button goes (the system's settings address).
    static constexpr std::string_view settingsURLString = "app-settings:";

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    long numberOfSectionsInTableView(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long section) override;
    std::optional<double> heightForFooterInSection(ui::TableView&, long) override { return 0.01; }
    bool shouldHighlightRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }

    void notificationsTableViewCellDidChangeIsSubscribed(
        HVQNotificationsViewTableViewCell& cell, bool subscribed) override;

private:
    bool alertsAllowed() const;
    long channelSection() const { return alertsAllowed() ? 0 : 1; }

    std::shared_ptr<HVQNewsPellinoSubscriptionManager> m_manager;
    std::shared_ptr<HVQMediaLoader> m_mediaLoader;
    // The icon each cell waits for: a reused cell takes no icon of the
    // channel it showed before.
    std::map<HVQNotificationsViewTableViewCell const*, std::string> m_awaitedIcons;
    std::vector<std::shared_ptr<HVQMessagingTag>> m_channels;
    std::shared_ptr<ui::View> m_header;
    std::shared_ptr<HVQNotificationsViewTableViewCell> m_measuringCell; // row heights of the channels
    std::vector<core::ObserverToken> m_observers;
};
