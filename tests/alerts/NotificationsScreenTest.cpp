// The notification channels screen on the demo backend's push service.

#include "PushTestSupport.h"

#include "alerts/HVQMessagingTag.h"
#include "alerts/HVQNotificationsTableViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

using pushtest::PushTest;

namespace {

class NotificationsScreenTest : public PushTest {
protected:
    std::shared_ptr<HVQNotificationsTableViewController> show()
    {
        auto screen = core::make<HVQNotificationsTableViewController>(manager);
        navigation = core::make<ui::NavigationController>(screen);
        navigation->navigationBar().setTranslucent(false);
        navigation->view()->setFrame(gfx::Rect { 0, 0, 375, 520 });
        harness.window().addSubview(navigation->view());
        harness.runUntilIdle();
        return screen;
    }

    void allowAlerts()
    {
        auto& app = ui::Application::shared();
        app.registerUserNotificationSettings({ ui::UserNotificationTypeAlert | ui::UserNotificationTypeSound, {} });
        app.registerForRemoteNotifications();
        ASSERT_TRUE(runUntil([] { return HVQNewsPellinoSubscriptionManager::remoteNotificationAlertsEnabled(); }));
    }

    HVQNotificationsViewTableViewCell* channelCell(
        HVQNotificationsTableViewController& screen, std::string const& title)
    {
        for (long row = 0; row < screen.tableView().numberOfRowsInSection(screen.tableView().numberOfSections() - 1);
             ++row) {
            auto cell
                = std::dynamic_pointer_cast<HVQNotificationsViewTableViewCell>(screen.tableView().cellForRowAtIndexPath(
                    ui::IndexPath::forRow(row, screen.tableView().numberOfSections() - 1)));
            if (cell && cell->channelTitleLabel().text() == title)
                return cell.get();
        }
        return nullptr;
    }

    ui::testing::Harness harness;
    std::shared_ptr<ui::NavigationController> navigation;
};

}

TEST_F(NotificationsScreenTest, ListsTheServicesChannelsAndASwitchChangesTheSubscription)
{
    allowAlerts();
    registerDevice();
    auto screen = show();
    ASSERT_TRUE(runUntil([&] { return screen->tableView().numberOfRowsInSection(0) == 5; }));
    harness.runUntilIdle();
    EXPECT_EQ(screen->tableView().numberOfSections(), 1);
    auto* top = channelCell(*screen, "Top Stories");
    auto* sports = channelCell(*screen, "Sports");
    ASSERT_TRUE(top && sports);
    EXPECT_TRUE(top->activationSwitch().isOn());
    EXPECT_FALSE(sports->activationSwitch().isOn());
    EXPECT_TRUE(sports->activationSwitch().isEnabled());
    EXPECT_DOUBLE_EQ(sports->channelTitleLabel().alpha(), 1.0);
    ASSERT_TRUE(harness.writePNG("notification-channels").ok());

    sports->activationSwitch().setOn(true);
    sports->activationSwitch().sendActionsForControlEvents(ui::ControlEventValueChanged);
    ASSERT_TRUE(runUntil([&] { return storedDevice()->tags.size() == 2; }));
    EXPECT_EQ(storedDevice()->tags, (std::vector<std::string> { "breaking-news", "sports-bna" }));
    top->activationSwitch().setOn(false);
    top->activationSwitch().sendActionsForControlEvents(ui::ControlEventValueChanged);
    ASSERT_TRUE(runUntil([&] { return storedDevice()->tags.size() == 1; }));
    EXPECT_EQ(storedDevice()->tags, (std::vector<std::string> { "sports-bna" }));
    EXPECT_TRUE(manager->subscription()->isSubscribedToTag("sports-bna"));
}

TEST_F(NotificationsScreenTest, WithoutPermissionTheChannelsAreGreyedOutBehindASettingsButton)
{
    registerDevice();
    auto screen = show();
    ASSERT_TRUE(runUntil([&] { return screen->tableView().numberOfRowsInSection(1) == 5; }));
    harness.runUntilIdle();
    EXPECT_EQ(screen->tableView().numberOfSections(), 2);
    EXPECT_EQ(screen->tableView().numberOfRowsInSection(0), 1);
    auto* top = channelCell(*screen, "Top Stories");
    ASSERT_TRUE(top);
    // Subscribed, yet shown off while the system allows no alerts.
    EXPECT_TRUE(manager->subscription()->isSubscribedToTag("breaking-news"));
    EXPECT_FALSE(top->activationSwitch().isOn());
    EXPECT_FALSE(top->activationSwitch().isEnabled());
    EXPECT_DOUBLE_EQ(top->channelTitleLabel().alpha(), 0.5);
    EXPECT_DOUBLE_EQ(top->channelIconImageView().alpha(), 0.5);
    ASSERT_TRUE(harness.writePNG("notification-channels-not-allowed").ok());
}

TEST_F(NotificationsScreenTest, WithoutAChannelListTheBuiltInChannelsShow)
{
    backend->pushService()->setChannelList("{}");
    auto screen = show();
    harness.runUntilIdle();
    ASSERT_EQ(screen->channelsArray().size(), 5u);
    EXPECT_EQ(screen->channelsArray()[4]->tag(), "sports-bna");
    EXPECT_EQ(screen->channelsArray()[3]->tagDescription(), "Election 2016: races, personalities and results.");
}
