// Alerts sent by the demo backend's push service reach the app through the
// push channel's stream, in each state of the application.

#include "LinkTestSupport.h"

#include "accounts/HVQAccountSettings.h"
#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQInteractiveNotification.h"
#include "app/HVQPushServices.h"
#include "demo/Backend.h"
#include "demo/PushService.h"
#include "support/NotificationServer.h"
#include "support/TempContainer.h"

#include "platform/core/WorkTracker.h"
#include "platform/system/PushChannel.h"
#include "platform/ui/testing/Alerts.h"

#include <cstdlib>

using linktest::LinkTest;

namespace {

class PushChannelDeliveryTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // No session bus: alerts in the background go to the app itself.
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        HVQAppServices::install([](HVQAppServices& s) {
            s.fetchLatestArticleForBreakingNewsAlert = [](HVQBreakingNewsAlert const& alert, auto completion) {
                static auto const router = std::make_shared<linktest::DeviceRouter>();
                router->deepLinkArticleForID(alert.assetID(), true,
                    [completion](std::shared_ptr<HVQAsset> const& asset, std::optional<core::URL> const& url,
                        core::Error const* error) {
                        completion(std::dynamic_pointer_cast<HVQArticle>(asset), url, error);
                    });
            };
        });
        backend = std::make_unique<demo::Backend>(
            demo::Backend::Options { .seed = 1, .accountDataFolder = folder.root() + "/demo" });
        ASSERT_TRUE(backend->start(0).ok());
        auto* accounts = backend->accountService();
        HVQAccountSettings::Values values;
        values.trustedCertificateAuthorityFile = accounts->certificateAuthorityPath();
        HVQAccountSettings::setValues(values);
        sys::PushChannel::Options options;
        options.tokenURL = accounts->baseURL() + "/services/pushmobile/v1/token";
        options.streamBaseURL = accounts->baseURL() + "/services/pushmobile/v1/stream/";
        // Reconnects at once: the test's clock only moves when nothing is in flight.
        options.initialBackoffSeconds = 0;
        options.maximumBackoffSeconds = 0;
        channel = sys::PushChannel::make(options);
        connectPushChannel(channel);
    }
    void TearDown() override
    {
        channel->stop();
        channel.reset();
        backend->stop();
        HVQAccountSettings::resetForTesting();
        LinkTest::TearDown();
    }

    static bool runUntil(std::function<bool()> const& predicate)
    {
        return core::RunLoop::main().runUntil(predicate, 30, 30);
    }

    // An open stream is no work in flight: a wait for what the server sends
    // next counts as such itself, so the clock waits for it.
    static bool waitForServer(std::function<bool()> const& predicate)
    {
        core::WorkTracker::Scope expecting;
        return runUntil(predicate);
    }

    // Registers for remote notifications: the token comes from the service
    // and the stream opens.
    std::string registerDevice()
    {
        ui::Application::shared().registerForRemoteNotifications();
        EXPECT_TRUE(waitForServer([&] { return channel->isConnected(); }));
        auto tokens = backend->pushService()->tokens();
        EXPECT_EQ(tokens.size(), 1u);
        std::string token = tokens.empty() ? std::string() : tokens[0];
        EXPECT_TRUE(backend->pushService()->waitForStreams(token, 1, 10));
        return token;
    }

    static std::string article()
    {
        return R"({"aps":{"alert":"Europe votes","pubDate":"Dec 27","unixPubDate":1798000000,"content_id":"101","section":"world.europe"}})";
    }

    hvq::testing::TempContainer folder;
    std::unique_ptr<demo::Backend> backend;
    std::shared_ptr<sys::PushChannel> channel;
    std::string const story = std::string("article ") + linktest::storyURL + " in world.europe";
};

}

TEST_F(PushChannelDeliveryTest, AnAlertFromTheServiceOpensItsArticleWhileActiveAndInTheBackground)
{
    launch();
    linktest::storeSections();
    screens();
    auto token = registerDevice();
    EXPECT_TRUE(ui::Application::shared().isRegisteredForRemoteNotifications());

    // In front: the alert asks first, its button opens the article.
    ASSERT_TRUE(backend->pushService()->send(token, article()));
    ASSERT_TRUE(waitForServer([] { return ui::testing::Alerts::top() != nullptr; }));
    EXPECT_EQ(ui::testing::Alerts::top()->alertMessage(), "Europe votes");
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("push-alert-in-app").ok());
    ASSERT_TRUE(ui::testing::Alerts::tap(1));
    settle();
    EXPECT_EQ(screens(), (std::vector<std::string> { story }));

    // In the background the alert is processed as a launch: its article is shown.
    driver->application().enterBackground();
    ASSERT_TRUE(backend->pushService()->send(token, article()));
    std::vector<std::string> shown;
    ASSERT_TRUE(waitForServer([&] {
        for (auto const& screen : screens())
            shown.push_back(screen);
        return !shown.empty();
    }));
    EXPECT_EQ(shown, (std::vector<std::string> { story }));
}

TEST_F(PushChannelDeliveryTest, TheStreamComesBackAfterADropAndHostileAlertsAreSkipped)
{
    launch();
    linktest::storeSections();
    screens();
    auto token = registerDevice();
    backend->pushService()->dropStreams();
    ASSERT_TRUE(waitForServer([&] { return !channel->isConnected(); }));
    ASSERT_TRUE(waitForServer([&] { return channel->connectionCount() == 2 && channel->isConnected(); }))
        << channel->connectionCount() << " " << channel->isConnected() << " "
        << backend->pushService()->openStreamCount(token);
    ASSERT_TRUE(backend->pushService()->waitForStreams(token, 1, 10));
    std::string deep = "{\"aps\":" + std::string(400, '[') + std::string(400, ']') + "}";
    for (auto const& payload : { std::string(R"({"aps":{"alert":5,"content_id":[1]}})"),
             R"({"aps":{"alert":")" + std::string(1 << 20, 'x') + R"("}})", deep,
             std::string(R"({"aps":"nothing","tags":[3,{}]})") }) {
        ASSERT_TRUE(backend->pushService()->send(token, payload));
    }
    ASSERT_TRUE(backend->pushService()->send(token, article()));
    ASSERT_TRUE(waitForServer([] {
        auto alert = ui::testing::Alerts::top();
        return alert && alert->alertMessage() == "Europe votes";
    }));
    EXPECT_GE(channel->refusedEventCount(), 1u);
}

// In the background with a notification service on the session bus (one of
// the test's own), the alert waits there as a desktop notification with its
// category's actions; a click on it brings the app to the front with the
// article, and an action's click reaches the app as that action.
TEST_F(PushChannelDeliveryTest, InTheBackgroundTheAlertIsADesktopNotificationWhoseClicksReachTheApp)
{
    hvq::testing::NotificationServer desktop;
    ASSERT_TRUE(desktop.isRunning());
    launch();
    linktest::storeSections();
    screens();
    // The categories a logged-out reader's device registers, as the
    // subscription manager does.
    ui::UserNotificationSettings settings;
    settings.types = ui::UserNotificationTypeBadge | ui::UserNotificationTypeSound | ui::UserNotificationTypeAlert;
    HVQInteractiveNotification notifications;
    settings.categories = HVQInteractiveNotification::systemCategories(notifications.loggedOutCategorySet());
    ui::Application::shared().registerUserNotificationSettings(settings);
    auto token = registerDevice();
    ASSERT_TRUE(ui::Application::shared().currentUserNotificationSettings());
    std::string const withCategory
        = R"({"aps":{"alert":"Europe votes","pubDate":"Dec 27","unixPubDate":1798000000,"content_id":"101","section":"world.europe","category":"c"}})";

    struct Case {
        char const* clicked;
        bool share; // the article opens with its share sheet
    };
    for (auto const& c : { Case { "default", false }, Case { "Share", true } }) {
        SCOPED_TRACE(c.clicked);
        driver->application().enterBackground();
        auto before = desktop.shown().size();
        ASSERT_TRUE(backend->pushService()->send(token, withCategory));
        ASSERT_TRUE(waitForServer([&] { return desktop.shown().size() > before; }));
        auto shown = desktop.shown().back();
        EXPECT_EQ(shown.body, "Europe votes");
        EXPECT_EQ(shown.actions,
            (std::vector<std::string> { "default", "Open", "Share", "Share", "LoginAndSave", "Save for Later" }));
        EXPECT_TRUE(screens().empty()) << "nothing happens in the app before the reader clicks";

        sdk::CallLog::shared().clear();
        desktop.invoke(shown.id, c.clicked);
        std::optional<core::Value> presented;
        ASSERT_TRUE(waitForServer([&] {
            for (auto const& call : sdk::CallLog::shared().calls("fronts"))
                if (call.call == "presentArticle")
                    presented = call.args;
            return presented.has_value();
        }));
        EXPECT_EQ(driver->application().applicationState(), ui::ApplicationState::Active);
        EXPECT_EQ((*presented)["url"], core::Value(linktest::storyURL));
        EXPECT_EQ((*presented)["share"], core::Value(c.share));
        screens();
    }
}
