// The notification channels screen on the demo backend's push service.

#include "PushTestSupport.h"

#include "alerts/HVQMessagingTag.h"
#include "alerts/HVQMessagingTagController.h"
#include "alerts/HVQNotificationsTableViewController.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsHooks.h"
#include "analytics/HVQEventLogger.h"
#include "data/HVQMediaLoader.h"
#include "foundation/HVQNamedImages.h"
#include "model/HVQImage.h"

#include "platform/core/FileManager.h"
#include "platform/gfx/Image.h"

#include "platform/ui/ImageView.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/AnalyticsRecorder.h"
#include "support/CallLog.h"
#include <algorithm>

using pushtest::PushTest;

namespace {

// Adds a window to the push fixture, so that a screen can be laid out and switched against the
// demo service. The navigation controller is a member to keep it alive after show() returns.
class NotificationsScreenTest : public PushTest {
protected:
    // Puts the screen in a navigation controller of fixed size and lets the first layout finish.
    // The channel list may still be on its way then, which is why tests wait for its rows before
    // they look up cells.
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

    // Grants alerts the way the app does, settings first and then registration, and waits until
    // the subscription manager sees them. A failed assertion here leaves this helper only; the
    // calling test goes on.
    void allowAlerts()
    {
        auto& app = ui::Application::shared();
        app.registerUserNotificationSettings({ ui::UserNotificationTypeAlert | ui::UserNotificationTypeSound, {} });
        app.registerForRemoteNotifications();
        ASSERT_TRUE(runUntil([] { return HVQNewsPellinoSubscriptionManager::remoteNotificationAlertsEnabled(); }));
    }

    // Finds a channel's row by its title. It searches the last section because a section with the
    // settings button comes first when alerts are not allowed. The table owns the cell, so the
    // pointer is good only as long as the table keeps it; null means no row has that title.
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

// Compares the switches with the device the service has stored, then turns one channel on and
// another off and waits for the service to follow.
TEST_F(NotificationsScreenTest, ListsTheServicesChannelsAndASwitchChangesTheSubscription)
{
    allowAlerts();
    registerDevice();
    auto screen = show();
    // The channels arrive from the service, so cells are looked up only once the five rows exist.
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

    // The value-changed action is sent by hand after the switch is set, in place of the reader's
    // tap.
    sports->activationSwitch().setOn(true);
    sports->activationSwitch().sendActionsForControlEvents(ui::ControlEventValueChanged);
    // Watches the device on the service, not the switch, so it passes only when the change has
    // arrived there. The device starts with "breaking-news" and gains "sports-bna" at the end of
    // its list.
    ASSERT_TRUE(runUntil([&] { return storedDevice()->tags.size() == 2; }));
    EXPECT_EQ(storedDevice()->tags, (std::vector<std::string> { "breaking-news", "sports-bna" }));
    top->activationSwitch().setOn(false);
    top->activationSwitch().sendActionsForControlEvents(ui::ControlEventValueChanged);
    ASSERT_TRUE(runUntil([&] { return storedDevice()->tags.size() == 1; }));
    EXPECT_EQ(storedDevice()->tags, (std::vector<std::string> { "sports-bna" }));
    // The local copy of the subscription must agree with the service after both changes.
    EXPECT_TRUE(manager->subscription()->isSubscribedToTag("sports-bna"));
}

// The profile refresh that follows a switch reads the subscription as the
// service left it, not as it was before the change went out.
TEST_F(NotificationsScreenTest, TheProfileAfterASwitchShowsTheChannelsNewState)
{
    sdk::CallLog::shared().clear();
    // The second hook looks at the manager's subscription each time it is called, so a profile
    // built too early would report the old state. Both are set before analytics starts.
    HVQAnalyticsHooks::install([this](HVQAnalyticsHooks& hooks) {
        hooks.channelTags = [] { return std::vector<std::string> { "sports-bna" }; };
        hooks.isSubscribedToTag = [this](std::string const& tag) {
            return manager && manager->subscription() && manager->subscription()->isSubscribedToTag(tag);
        };
    });
    hvq::testing::setupAnalyticsWithRecorder();
    allowAlerts();
    registerDevice();
    auto screen = show();
    ASSERT_TRUE(runUntil([&] { return screen->tableView().numberOfRowsInSection(0) == 5; }));
    harness.runUntilIdle();
    auto* sports = channelCell(*screen, "Sports");
    ASSERT_TRUE(sports);
    // Keeps the last matching value, since the attribute can be set several times and the latest
    // is what the profile ends up with. Analytics is drained first, or a call still pending would
    // be missed. No match gives an empty optional.
    auto lastSportsAttribute = [] {
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        std::optional<std::string> value;
        for (auto const& call : sdk::CallLog::shared().calls("analytics"))
            if (call.call == "setProfileAttribute"
                && call.args["attribute"].stringView() == "Push Channel Enabled: sports-bna")
                value = std::string(call.args["value"].stringView());
        return value;
    };
    // Counts logged events by name; the profile attribute has the same name, so the kind of call
    // has to be compared too.
    auto enabledEvents = [] {
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        auto calls = sdk::CallLog::shared().calls("analytics");
        return std::count_if(calls.begin(), calls.end(), [](auto const& call) {
            return call.call == "logEvent" && call.args["name"].stringView() == "Push Channel Enabled: sports-bna";
        });
    };

    struct Case {
        bool on;
        char const* attribute;
    };
    // Switching on must set "YES" and log one event; switching off must set "NO" and log none.
    for (auto const& c : { Case { true, "YES" }, Case { false, "NO" } }) {
        // Without clearing, the event from switching on would still be counted in the second case,
        // which expects 0.
        sdk::CallLog::shared().clear();
        sports->activationSwitch().setOn(c.on);
        sports->activationSwitch().sendActionsForControlEvents(ui::ControlEventValueChanged);
        ASSERT_TRUE(runUntil([&] { return manager->subscription()->isSubscribedToTag("sports-bna") == c.on; }))
            << c.attribute;
        // The subscription changes first and the profile refresh follows, so the remaining work is
        // run before the log is read.
        harness.runUntilIdle();
        EXPECT_EQ(lastSportsAttribute(), std::optional<std::string>(c.attribute));
        EXPECT_EQ(enabledEvents(), c.on ? 1 : 0);
    }

    HVQAnalytics::resetForTesting();
    HVQEventLogger::resetForTesting();
    // The hooks hold a pointer to this fixture and must be removed before it is destroyed.
    HVQAnalyticsHooks::resetForTesting();
}

// Leaves out allowAlerts(), so the channels move to section 1 and a single row takes section 0.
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
    // The switch shows what would reach the reader, not what is stored: on needs both the
    // subscription and the permission.
    EXPECT_FALSE(top->activationSwitch().isOn());
    EXPECT_FALSE(top->activationSwitch().isEnabled());
    EXPECT_DOUBLE_EQ(top->channelTitleLabel().alpha(), 0.5);
    EXPECT_DOUBLE_EQ(top->channelIconImageView().alpha(), 0.5);
    ASSERT_TRUE(harness.writePNG("notification-channels-not-allowed").ok());
}

TEST_F(NotificationsScreenTest, WithoutAChannelListTheBuiltInChannelsShow)
{
    // Valid JSON that names no channels, so the screen has to fall back on its own list.
    backend->pushService()->setChannelList("{}");
    auto screen = show();
    harness.runUntilIdle();
    // Stops here if the count is wrong, as the indices 3 and 4 below would then reach past the
    // end.
    ASSERT_EQ(screen->channelsArray().size(), 5u);
    EXPECT_EQ(screen->channelsArray()[4]->tag(), "sports-bna");
    EXPECT_EQ(screen->channelsArray()[3]->tagDescription(), "Election 2016: races, personalities and results.");
}

// The list's download primes each channel's icon into the image folder; the
// screen then shows every channel with its own icon, and a channel whose
// icon is not there yet shows the placeholder until its download brings it.
TEST_F(NotificationsScreenTest, EachChannelShowsItsOwnIconFromTheService)
{
    allowAlerts();
    registerDevice();
    auto loader = manager->mediaLoader();
    ASSERT_TRUE(loader);
    auto const listed = manager->tagController()->tagsArray();
    ASSERT_TRUE(listed);
    auto const channels = *listed;
    ASSERT_EQ(channels.size(), 5u);
    // Looks for the stored picture of a tag through the same item and loader as the app, so the
    // test does not need to know the file's name.
    auto onDisk = [&](HVQMessagingTag const& tag) {
        auto item = HVQNewsPellinoSubscriptionManager::iconImageItemForTag(tag);
        return HVQNewsPellinoSubscriptionManager::downloadedImage(*loader, *item) != nullptr;
    };
    ASSERT_TRUE(runUntil([&] { return std::ranges::all_of(channels, [&](auto const& t) { return onDisk(*t); }); }))
        << "the list's download primes every icon";
    for (auto const& tag : channels)
        ASSERT_TRUE(tag->iconImageURL()
            && tag->iconImageURL()->absoluteString().find("/icons/" + tag->tag() + ".png") != std::string::npos)
            << tag->tag();

    // One icon taken off the disk: its row fetches it.
    auto sports = std::ranges::find_if(channels, [](auto const& t) { return t->tag() == "sports-bna"; });
    ASSERT_NE(sports, channels.end());
    auto sportsItem = HVQNewsPellinoSubscriptionManager::iconImageItemForTag(**sports);
    // Must happen after the icons are primed and before the screen is shown; otherwise the row
    // would find its picture and have nothing to fetch.
    ASSERT_TRUE(
        core::FileManager::defaultManager().removeItem(loader->pathForImageWithURLString(sportsItem->url())).ok());
    auto screen = show();
    // Kept for comparison by pointer, which works as long as the same name gives the same image
    // object.
    auto placeholder = HVQNamedImages::imageNamed("homepage");
    ASSERT_TRUE(placeholder);
    auto* sportsCell = channelCell(*screen, "Sports");
    ASSERT_TRUE(sportsCell);
    // The screen fetched it again (the file is back) and shows it.
    ASSERT_TRUE(runUntil([&] { return onDisk(**sports); }));
    // The file is back before the cell has to show it, so the picture gets a wait of its own. Size
    // alone would not do, hence the comparison with the placeholder as well.
    ASSERT_TRUE(runUntil([&] {
        auto icon = sportsCell->channelIconImageView().image();
        return icon && icon != placeholder && icon->size() == gfx::Size { 18, 18 };
    }));
    harness.runUntilIdle();

    // Five rows, five different pictures, none of them the placeholder.
    std::vector<std::uint32_t> centres;
    for (auto const& tag : channels) {
        auto* cell = channelCell(*screen, tag->title());
        ASSERT_TRUE(cell) << tag->title();
        auto icon = cell->channelIconImageView().image();
        ASSERT_TRUE(icon && icon != placeholder) << tag->title();
        EXPECT_EQ(icon->size(), (gfx::Size { 18, 18 })) << tag->title();
        // Samples one pixel near the left edge at half height; in a picture 18 pixels high that is
        // x 2, y 9.
        auto pixel = icon->pixel(2, icon->pixelSize().height / 2);
        // Packs the colour into one number that can be sorted: red 1, green 2, blue 3 become
        // 0x010203.
        centres.push_back((std::uint32_t(pixel.red) << 16) | (std::uint32_t(pixel.green) << 8) | pixel.blue);
    }
    // Sorting brings equal colours together, which unique needs as it compares neighbours only. It
    // returns the leftover tail, so a tail that begins at the end means there were no duplicates.
    std::ranges::sort(centres);
    EXPECT_EQ(std::ranges::unique(centres).begin(), centres.end()) << "two channels share an icon colour";
    ASSERT_TRUE(harness.writePNG("notification-channel-icons").ok());
}
