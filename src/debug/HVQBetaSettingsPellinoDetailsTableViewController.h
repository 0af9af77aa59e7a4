#pragma once

#include "debug/HVQDebugTableViewController.h"

#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Label;
}
namespace web {
class WebView;
}
class HVQNewsPellinoSubscriptionManager;

// "Push Notification Details": the device's push identity as the shared
// subscription manager has it, taken once at creation, with a mail of it to
// the development team and the service's own record of the device.
class HVQBetaSettingsPellinoDetailsTableViewController : public HVQDebugTableViewController {
public:
    explicit HVQBetaSettingsPellinoDetailsTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    std::string className() const override { return "HVQBetaSettingsPellinoDetailsTableViewController"; }

    // 1 "Staging", 2 "Development", any other value "Production".
    static std::string environmentStringForMessagingEnvironment(std::int64_t environment);

    std::string const& deviceToken() const { return m_deviceToken; }
    std::string const& environment() const { return m_environment; }
    std::string const& deviceType() const { return m_deviceType; }
    std::optional<std::string> const& registrationID() const { return m_registrationID; }
    std::vector<std::string> const& subscriptionTags() const { return m_subscriptionTags; }

    std::string emailBody() const;
    void sendToiOSTeam();
    void presentPellinoWebView();

    void viewDidLoad() override;
    long numberOfSectionsInTableView(ui::TableView&) override { return 4; }
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

private:
    std::string registrationText() const;
    std::string joinedTags() const;

    std::string m_deviceToken;
    std::string m_environment;
    std::string m_deviceType;
    std::optional<std::string> m_registrationID;
    std::vector<std::string> m_subscriptionTags;
};

// The push service's JSON record of this device, in a web view: always the
// production service's, with a label saying so when the app uses another.
class HVQBetaSettingsPellinoAPIViewController : public ui::ViewController {
public:
    explicit HVQBetaSettingsPellinoAPIViewController(std::shared_ptr<HVQNewsPellinoSubscriptionManager> manager);
    std::string className() const override { return "HVQBetaSettingsPellinoAPIViewController"; }

    std::shared_ptr<HVQNewsPellinoSubscriptionManager> const& subscriptionManager() const
    {
        return m_subscriptionManager;
    }
    ui::Label* environmentLabel() const { return m_environmentLabel.lock().get(); }
    web::WebView* pellinoWebView() const { return m_pellinoWebView.lock().get(); }
    std::string messagingAPIURL() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    std::shared_ptr<HVQNewsPellinoSubscriptionManager> m_subscriptionManager;
    std::weak_ptr<ui::Label> m_environmentLabel;
    std::weak_ptr<web::WebView> m_pellinoWebView;
};
